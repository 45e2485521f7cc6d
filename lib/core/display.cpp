// Showing buffers in the window: the window device context.
#include "state.h"

using namespace kt;

extern "C" {

int KT_API kt_setdc(intptr_t dc) {
    graphics.window_dc = reinterpret_cast<HDC>(dc);
    graphics.text_dc = graphics.window_dc;
    SetStretchBltMode(graphics.window_dc, COLORONCOLOR);
    return 0;
}

}  // extern "C"
