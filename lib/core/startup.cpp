// Start-up and shut-down: kt_vbinit resets the state and binds the platform libraries, kt_vbfin
// releases what the library holds.
#include "buffers.h"
#include "directdraw.h"
#include "state.h"
#include "../3d/texture_state.h"

#include <cstring>

using namespace kt;

namespace {

void reset_state() {
    GraphicsState& g = graphics;
    g.color_index = 0;
    g.color_value = 0;
    g.polygon_xoff = 0;
    g.polygon_yoff = 0;
    g.printer_dc = nullptr;
    g.view.vminx = g.view.vminy = 0;  // the four minima; maxima, widths and heights stay
    g.view.bminx = g.view.bminy = 0;
    g.x = g.y = 0;
    g.xbox = g.ybox = 1;
    g.polygon_edge = 1;
    g.xjust = g.yjust = -1;
    active.handle = -1;
    active.hidden_page = -1;
    active.new_depth = 8;
    active.dib_header_size = 40;
}

// Binds the AVI file library by name. Its absence is not an error: the AVI functions then find
// no addresses.
void bind_avi() {
    if (avi.module) FreeLibrary(avi.module);  // a second start-up must not hold the library twice
    avi.module = LoadLibraryA(avi.library);
    for (auto& entry : avi.entries) entry.address = avi.module ? GetProcAddress(avi.module, entry.name) : nullptr;
}

}  // namespace

extern "C" {

int KT_API kt_vbinit(void) {
    image_buffer.data = image_buffer.internal;
    image_buffer.size = kImageBufferSize;
    kt_fontload(OEM_FIXED_FONT);
    for (auto& slot : buffers) slot.surface = 0;
    std::memset(transparency, 0, sizeof transparency);
    SetKeyboardState(transparency);
    bool palette_display = kt_colors() <= 8;
    active.palette_indices = palette_display ? 1 : 0;
    active.bitmapinfo_size = palette_display ? kBitmapInfoIndices : kBitmapInfoColors;
    reset_state();

    int usage = 0;
    if constexpr (kDirectX) {
        usage = directdraw_startup();
        if (usage < 0) return usage;
    }

    active.first_bitmap = nullptr;
    if (active.memory_dc) DeleteDC(active.memory_dc);  // the DC of an earlier start-up without shut-down
    active.memory_dc = CreateCompatibleDC(nullptr);
    graphics.nt = (GetVersion() & 0x80000000u) == 0 ? 1 : 0;
    bind_avi();
    return usage;
}

int KT_API kt_vbfin(void) {
    active.handle = -1;
    if (texture_units) {
        release_texture_units();  // no texture surface may outlive the DirectDraw object
        GlobalFree(texture_units);
        texture_units = nullptr;
    }
    if (graphics.previous_palette) SelectPalette(graphics.window_dc, graphics.previous_palette, FALSE);
    if (avi.module) {
        FreeLibrary(avi.module);
        avi.module = nullptr;
    }
    if constexpr (kDirectX) directdraw_shutdown();
    if (active.memory_dc) {
        DeleteDC(active.memory_dc);
        active.memory_dc = nullptr;
    }
    return 0;
}

}  // extern "C"
