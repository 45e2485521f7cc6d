#include "state.h"

namespace kt {

namespace {

// The NT flag holds from load on, before any start-up: a shut-down without a successful start-up
// must know whether the system keeps DirectDraw loaded.
GraphicsState initial_graphics() {
    GraphicsState g;
    g.nt = (GetVersion() & 0x80000000u) == 0 ? 1 : 0;
    return g;
}

}  // namespace

GraphicsState graphics = initial_graphics();
ActiveBuffer active;
AviEntryPoints avi;
BufferSlot buffers[kBufferSlots];
ImageBuffer image_buffer;
uint8_t transparency[256];
HGLOBAL texture_units = nullptr;
uint32_t pixel_layout16 = 0;
LogicalPalette palette;
uint32_t color_value_table[256];
Scene3D scene;
WorldCoordinates world;
StrokeTextSettings stroke_text;

}  // namespace kt
