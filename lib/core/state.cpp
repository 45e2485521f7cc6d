#include "state.h"

namespace kt {

GraphicsState graphics;
ActiveBuffer active;
AviEntryPoints avi;
BufferSlot buffers[kBufferSlots];
ImageBuffer image_buffer;
uint8_t transparency[256];
HGLOBAL texture_units = nullptr;
uint32_t pixel_layout16 = 0;
LogicalPalette palette;
uint32_t color_value_table[256];

}  // namespace kt
