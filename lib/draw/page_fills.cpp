// Fills of the whole active buffer: with 0 (kt_erase) or the colour value (kt_fillpage).
#include "directx_paths.h"
#include "raster.h"

using namespace kt;

namespace {

// Every row of the buffer, its padding left alone: one run when rows follow each other without
// padding, else row by row. At 24 bits the colour goes pixel by pixel as bytes B, G, R.
void fill_page(uint32_t value, bool pixelwise) {
    const int bytes = bytes_per_pixel();
    const size_t row_bytes = static_cast<size_t>(graphics.width) * static_cast<size_t>(bytes);
    const int height = graphics.height;
    if (graphics.width <= 0 || height <= 0) return;
    if (pixelwise) {
        for (int y = 0; y < height; ++y) fill_span(y, 0, graphics.width - 1);
        return;
    }
    const ptrdiff_t step = row_step();
    if (static_cast<size_t>(step < 0 ? -step : step) == row_bytes) {
        unsigned char* lowest = step < 0 ? row_address(height - 1) : row_address(0);
        fill_bytes(lowest, row_bytes * static_cast<size_t>(height), value);
        return;
    }
    for (int y = 0; y < height; ++y) fill_bytes(row_address(y), row_bytes, value);
}

}  // namespace

extern "C" {

// With the blit setting on (DirectX variant) the device fills the surface instead.
int KT_API kt_erase(void) {
    if constexpr (kDirectX) {
        if (colour_fill_blit(0)) return 0;
    }
    PixelLock lock;
    if (lock) fill_page(0, false);
    return 0;
}

int KT_API kt_fillpage(void) {
    if constexpr (kDirectX) {
        if (colour_fill_blit(graphics.color_value)) return 0;
    }
    PixelLock lock;
    if (lock) fill_page(graphics.color_value, bytes_per_pixel() == 3);
    return 0;
}

}  // extern "C"
