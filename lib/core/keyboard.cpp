// Testing keys by their keyboard scan codes.
#include "state.h"

extern "C" {

// Scan code 0 asks whether any key is down; virtual keys 0 to 3 (the left and right mouse buttons
// and cancel) are not keys for this purpose.
int KT_API kt_kbtest(int scancode) {
    if (scancode == 0) {
        BYTE state[256] = {};
        if (!GetKeyboardState(state)) return 0;
        for (int vk = 4; vk < 256; ++vk)
            if (state[vk] & 0x80) return 1;
        return 0;
    }
    UINT code = static_cast<UINT>(scancode);
    UINT vk = MapVirtualKeyA(code, MAPVK_VSC_TO_VK_EX);
    if (vk == 0) vk = MapVirtualKeyA(code, MAPVK_VSC_TO_VK);
    return (static_cast<uint16_t>(GetAsyncKeyState(static_cast<int>(vk))) & 0x8000) ? 1 : 0;
}

}  // extern "C"
