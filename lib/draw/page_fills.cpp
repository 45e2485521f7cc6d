// Fills of the whole active buffer: with 0 (kt_erase) or the colour value (kt_fillpage).
#include "directx_paths.h"
#include "raster.h"

using namespace kt;

extern "C" {

// Every row of the buffer, its padding left alone: one run when rows follow each other without
// padding, else row by row; at 24 bits the colour goes pixel by pixel as bytes B, G, R. With the
// blit setting on (DirectX variant) the device fills the surface instead.
int KT_API kt_erase(void) {
    if constexpr (kDirectX) {
        if (colour_fill_blit(0)) return 0;
    }
    PixelLock lock;
    if (lock) fill_area(buffer_box(), 0);
    return 0;
}

int KT_API kt_fillpage(void) {
    if constexpr (kDirectX) {
        if (colour_fill_blit(graphics.color_value)) return 0;
    }
    PixelLock lock;
    if (lock) fill_area(buffer_box(), graphics.color_value);
    return 0;
}

}  // extern "C"
