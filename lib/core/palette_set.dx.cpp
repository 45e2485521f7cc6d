// How palette changes reach the display in the DirectX variant: the realized palette in a window,
// the DirectDraw palette in an 8-bit full-screen mode, and the colour value table.
#include "colors.h"
#include "directdraw_state.h"

using namespace kt;

namespace kt {

// The whole-table choice concerns only the native buffers' own colour tables.
void publish_palette_entries(const PaletteRange& range, bool) {
    PALETTEENTRY* entries = &palette.entries[range.first];
    if (dd.fullscreen_depth == 0) {
        AnimatePalette(graphics.palette, static_cast<UINT>(range.first), static_cast<UINT>(range.count), entries);
    } else if (dd.fullscreen_depth <= 8) {
        if (dd.palette) dd.palette->SetEntries(0, static_cast<DWORD>(range.first), static_cast<DWORD>(range.count), entries);
        return;  // an 8-bit mode has no direct-colour buffers to update
    }
    update_color_value_table(range.first, range.count);
}

int palette_display_depth() { return dd.fullscreen_depth ? dd.fullscreen_depth : kt_colors(); }

}  // namespace kt
