// The virtual buffer table, shared by both variants' buffer routines.
#pragma once

#include "state.h"

#include <cstdint>

namespace kt {

// BITMAPINFO sizes: a 40-byte header with 256 two-byte palette indices or 256 RGBQUAD colours, a
// 108-byte header (16 and 32 bits, its masks inside), a bare 40-byte header (24 bits).
constexpr int32_t kBitmapInfoIndices = 40 + 256 * 2;
constexpr int32_t kBitmapInfoColors = 40 + 256 * 4;
constexpr int32_t kBitmapInfoMasks = 108;
constexpr int32_t kBitmapInfoPlain = 40;

// The BITMAPINFO size of a buffer of this depth (by its low byte; other values count as 8).
int32_t bitmapinfo_size(int depth, bool palette_indices);

// The lowest free slot, or -1.
int free_slot();

// A buffer's width rounded up to a multiple of 4 and its pitch without gaps; false for a width or
// height of 0 or less, or a size whose bytes do not fit in 31 bits.
struct BufferShape {
    int32_t width = 0;
    int32_t pitch = 0;
};
bool buffer_shape(int width, int height, int bytes_per_pixel, BufferShape* shape);

// Fills a slot just made: the whole buffer as its clip rectangle.
void fill_slot(int handle, intptr_t surface, int depth, const BufferShape& shape, int height);

// Makes a slot the active buffer: its geometry, clip rectangle and BITMAPINFO, the header sizes for
// its depth and, for direct colour, the colour value table. The row-0 address is the caller's.
void activate_slot(int handle, bool palette_display);

// The DIB header size, BITMAPINFO size and palette-index flag for buffers of this depth (by its low
// byte; other values count as 8): 8-bit buffers carry palette indices on a palette display.
void set_header_sizes(int depth, bool palette_display);

// The slots kt_vbfree releases for this handle: one buffer that is not active, or every buffer
// when the handle is negative and none is active.
template <class Release>
void free_slots(int handle, Release release) {
    auto free_one = [&](int i) {
        BufferSlot& slot = buffers[i];
        const intptr_t surface = slot.surface;
        slot.surface = 0;
        if (surface) release(slot, surface);
    };
    if (handle >= 0 && handle < kBufferSlots && handle != active.handle) {
        free_one(handle);
    } else if (handle < 0 && active.handle == -1) {
        for (int i = 0; i < kBufferSlots; ++i) free_one(i);
    }
}

// DirectX variant: with buffer 0 active and Direct3D in use, the Direct3D viewport becomes the clip
// rectangle (the call's result is the last status).
void clip_viewport(const ClipRect& clip);

// True when the handle names a slot in use; handles are compared unsigned, so negatives are not.
inline bool slot_in_use(int handle) {
    return static_cast<uint32_t>(handle) < kBufferSlots && buffers[handle].surface != 0;
}

}  // namespace kt
