#include "state.h"

namespace kt {

GraphicsState graphics;
ActiveBuffer active;
AviEntryPoints avi;
BufferSlot buffers[kBufferSlots];
ImageBuffer image_buffer;
uint8_t transparency[256];
HGLOBAL texture_units = nullptr;

}  // namespace kt
