// Virtual buffers of the native variant: DIB sections, selected into the memory DC while open.
#include "core/buffers.h"
#include "core/colors.h"
#include "dib_header.h"

using namespace kt;

namespace {

bool valid_depth(int depth) { return depth == 8 || depth == 16 || depth == 24 || depth == 32; }

void release_dib(BufferSlot& slot, intptr_t) {
    DeleteObject(slot.bitmap);
    GlobalUnlock(slot.memory);
    GlobalFree(slot.memory);
    slot.bitmap = nullptr;
    slot.memory = nullptr;
    slot.bitmapinfo = nullptr;
}

}  // namespace

extern "C" {

// The BITMAPINFO is sized for the depth it describes, and an 8-bit buffer records the colour-table
// form it was made with, which stays its own for life.
int KT_API kt_vballoc(int width, int height) {
    const int handle = free_slot();
    if (handle < 0) return -1;
    const int depth = active.new_depth;
    BufferShape shape;
    if (!valid_depth(depth) || !buffer_shape(width, height, depth / 8, &shape)) return -2;
    const bool palette_indices = depth == 8 && active.palette_indices != 0;

    HGLOBAL memory = GlobalAlloc(GHND, static_cast<SIZE_T>(bitmapinfo_size(depth, palette_indices)));
    auto* info = static_cast<unsigned char*>(memory ? GlobalLock(memory) : nullptr);
    if (!info) {
        if (memory) GlobalFree(memory);
        return -2;
    }
    fill_bitmapinfo(info, depth, shape.width, height, palette_indices, graphics.nt != 0);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(graphics.window_dc, reinterpret_cast<BITMAPINFO*>(info),
                                      palette_indices ? DIB_PAL_COLORS : DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap || !pixels) {
        if (bitmap) DeleteObject(bitmap);
        GlobalUnlock(memory);
        GlobalFree(memory);
        return -2;
    }
    BufferSlot& slot = buffers[handle];
    slot.memory = memory;
    slot.bitmap = bitmap;
    slot.bitmapinfo = reinterpret_cast<BITMAPINFO*>(info);
    slot.palette_indices = palette_indices ? 1 : 0;
    fill_slot(handle, reinterpret_cast<intptr_t>(pixels), depth, shape, height);
    return handle;
}

int KT_API kt_vbopen(int handle) {
    if (static_cast<uint32_t>(handle) >= kBufferSlots) return -1;
    if (!slot_in_use(handle)) return -2;
    BufferSlot& slot = buffers[handle];
    if (slot.bitmap) {
        HGDIOBJ previous = SelectObject(active.memory_dc, slot.bitmap);
        if (!active.first_bitmap) active.first_bitmap = previous;
    }
    // The palette-index flag follows the display, for the buffers made next; the buffer itself keeps
    // the colour table it was made with, and the BITMAPINFO size is that of its own block.
    activate_slot(handle, kt_colors() <= 8);
    active.bitmapinfo_size = bitmapinfo_size(slot.depth, slot.palette_indices != 0);
    active.row0 = reinterpret_cast<unsigned char*>(slot.surface);
    if (slot.depth == 8 && !slot.palette_indices)
        write_color_table(reinterpret_cast<unsigned char*>(slot.bitmapinfo), false);
    return 0;
}

int KT_API kt_vbclose(void) {
    active.handle = -1;
    active.row0 = nullptr;
    if (active.first_bitmap) {
        SelectObject(active.memory_dc, active.first_bitmap);
        active.first_bitmap = nullptr;
    }
    return 0;
}

int KT_API kt_vbfree(int handle) {
    free_slots(handle, release_dib);
    return 0;
}

int KT_API kt_vbcolors(void) {
    if (active.handle != -1 && (graphics.depth & 0xFF) == 8) {
        const BufferSlot& slot = buffers[active.handle];
        write_color_table(reinterpret_cast<unsigned char*>(slot.bitmapinfo), slot.palette_indices != 0);
    }
    return 0;
}

}  // extern "C"
