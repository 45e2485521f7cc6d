// Colour values and palettes.
#include "state.h"

using namespace kt;

extern "C" {

int KT_API kt_colors(void) {
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits == 15 ? 16 : bits;
}

}  // extern "C"
