// Palette changes in the DirectX variant: the library palette, then the display (the realized
// palette in a window, the DirectDraw palette in an 8-bit full-screen mode), then the colour value
// table.
#include "colors.h"
#include "directdraw_state.h"

using namespace kt;

namespace {

void publish_entries(const PaletteRange& range) {
    PALETTEENTRY* entries = &palette.entries[range.first];
    if (dd.fullscreen_depth == 0) {
        AnimatePalette(graphics.palette, static_cast<UINT>(range.first), static_cast<UINT>(range.count), entries);
    } else if (dd.fullscreen_depth <= 8) {
        if (dd.palette) dd.palette->SetEntries(0, static_cast<DWORD>(range.first), static_cast<DWORD>(range.count), entries);
        return;  // an 8-bit mode has no direct-colour buffers to update
    }
    update_color_value_table(range.first, range.count);
}

}  // namespace

namespace kt {

int palette_display_depth() { return dd.fullscreen_depth ? dd.fullscreen_depth : kt_colors(); }

}  // namespace kt

extern "C" {

int KT_API kt_setdacs(int first, int count, const unsigned char* rgb) {
    const PaletteRange range = palette_range(first, count);
    if (active.handle == -1 || range.count == 0) return 0;
    store_palette_entries(range, rgb, false);
    publish_entries(range);
    return 0;
}

int KT_API kt_setrgb(int index, int red, int green, int blue) {
    const PaletteRange range = palette_range(index, 1);
    if (active.handle == -1 || range.count == 0) return 0;
    const unsigned char rgb[3] = {static_cast<unsigned char>(component(red)), static_cast<unsigned char>(component(green)),
                                  static_cast<unsigned char>(component(blue))};
    store_palette_entries(range, rgb, true);
    publish_entries(range);
    return 0;
}

}  // extern "C"
