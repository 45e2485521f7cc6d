// Palette changes in the native variant: the library palette, the active 8-bit buffer's colour
// table, the realized palette on the display and the colour value table.
#include "core/colors.h"
#include "dib_header.h"

using namespace kt;

namespace {

// Carries changed entries to the active buffer and the display. An 8-bit buffer made with RGB
// colours gets them in its BITMAPINFO (all of them, or just the changed ones); one made with
// palette indices shows them through the realized palette.
void publish_entries(const PaletteRange& range, bool whole_table) {
    const BufferSlot& slot = buffers[active.handle];
    if ((graphics.depth & 0xFF) <= 8 && slot.depth == 8 && !slot.palette_indices) {
        auto* info = reinterpret_cast<unsigned char*>(slot.bitmapinfo);
        if (whole_table) write_color_table(info, false);
        else copy_mirror_entries(info, range.first, range.count);
    }
    AnimatePalette(graphics.palette, static_cast<UINT>(range.first), static_cast<UINT>(range.count),
                   &palette.entries[range.first]);
    update_color_value_table(range.first, range.count);
}

}  // namespace

namespace kt {

int palette_display_depth() { return kt_colors(); }

}  // namespace kt

extern "C" {

int KT_API kt_setdacs(int first, int count, const unsigned char* rgb) {
    const PaletteRange range = palette_range(first, count);
    if (active.handle == -1 || range.count == 0) return 0;
    store_palette_entries(range, rgb, false);
    publish_entries(range, true);
    return 0;
}

int KT_API kt_setrgb(int index, int red, int green, int blue) {
    const PaletteRange range = palette_range(index, 1);
    if (active.handle == -1 || range.count == 0) return 0;
    const unsigned char rgb[3] = {static_cast<unsigned char>(component(red)), static_cast<unsigned char>(component(green)),
                                  static_cast<unsigned char>(component(blue))};
    store_palette_entries(range, rgb, true);
    publish_entries(range, false);
    return 0;
}

}  // extern "C"
