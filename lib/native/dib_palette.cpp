// How palette changes reach the display in the native variant: the active 8-bit buffer's colour
// table, the realized palette and the colour value table.
#include "core/colors.h"
#include "dib_header.h"

using namespace kt;

namespace kt {

// Carries changed entries to the active buffer and the display. An 8-bit buffer made with RGB
// colours gets them in its BITMAPINFO (all of them, or just the changed ones); one made with
// palette indices shows them through the realized palette.
void publish_palette_entries(const PaletteRange& range, bool whole_table) {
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

int palette_display_depth() { return kt_colors(); }

}  // namespace kt
