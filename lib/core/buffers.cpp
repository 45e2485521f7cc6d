// The virtual buffer manager: the parts both variants share (the table, header sizes, clip
// rectangles, the hidden page and row addresses).
#include "buffers.h"

#include "colors.h"

using namespace kt;

namespace kt {

int32_t bitmapinfo_size(int depth, bool palette_indices) {
    switch (depth & 0xFF) {
        case 16:
        case 32: return kBitmapInfoMasks;
        case 24: return kBitmapInfoPlain;
        default: return palette_indices ? kBitmapInfoIndices : kBitmapInfoColors;
    }
}

int free_slot() {
    for (int i = 0; i < kBufferSlots; ++i)
        if (buffers[i].surface == 0) return i;
    return -1;
}

bool buffer_shape(int width, int height, int bytes_per_pixel, BufferShape* shape) {
    if (width <= 0 || height <= 0) return false;
    const int64_t rounded = (int64_t{width} + 3) & ~int64_t{3};
    const int64_t pitch = rounded * (bytes_per_pixel > 0 ? bytes_per_pixel : 1);
    if (rounded > INT32_MAX || pitch > INT32_MAX || pitch * height > INT32_MAX) return false;
    shape->width = static_cast<int32_t>(rounded);
    shape->pitch = static_cast<int32_t>(pitch);
    return true;
}

void fill_slot(int handle, intptr_t surface, int depth, const BufferShape& shape, int height) {
    BufferSlot& slot = buffers[handle];
    slot.surface = surface;
    slot.depth = depth;
    slot.pitch = shape.pitch;
    slot.width = shape.width;
    slot.height = height;
    slot.clip = {0, shape.width - 1, 0, height - 1};
}

void activate_slot(int handle, bool palette_display) {
    const BufferSlot& slot = buffers[handle];
    active.handle = handle;
    graphics.depth = slot.depth;
    active.pitch = slot.pitch;
    graphics.width = slot.width;
    graphics.height = slot.height;
    graphics.maxy = slot.height - 1;
    graphics.clip = slot.clip;
    active.bitmapinfo = slot.bitmapinfo;
    active.size = static_cast<int32_t>(int64_t{slot.pitch} * slot.height);
    set_header_sizes(slot.depth, palette_display);
    const int depth = slot.depth & 0xFF;
    if (depth == 16 || depth == 24 || depth == 32) rebuild_color_value_table();
}

void set_header_sizes(int depth, bool palette_display) {
    const int low = depth & 0xFF;
    const bool indices = low != 16 && low != 24 && low != 32 && palette_display;
    active.dib_header_size = low == 16 || low == 32 ? kBitmapInfoMasks : kBitmapInfoPlain;
    active.palette_indices = indices ? 1 : 0;
    active.bitmapinfo_size = bitmapinfo_size(depth, indices);
}

}  // namespace kt

extern "C" {

int KT_API kt_vbdepth(int depth) {
    active.new_depth = depth;
    const int low = depth & 0xFF;
    set_header_sizes(depth, low != 16 && low != 24 && low != 32 && kt_colors() <= 8);
    return 0;
}

int KT_API kt_vbhandle(void) { return active.handle; }

intptr_t KT_API kt_vbaddr(int handle) {
    return static_cast<uint32_t>(handle) < kBufferSlots ? buffers[handle].surface : 0;
}

// A new buffer's pixel bytes, rows padded to 4 bytes, with the BITMAPINFO it is made with. The
// result is a 32-bit count, so sizes too large for it wrap (unsigned) instead of overflowing.
int KT_API kt_vbsize(int width, int height) {
    const uint32_t row = (static_cast<uint32_t>(width) * static_cast<uint32_t>(active.new_depth / 8) + 3) & ~3u;
    const uint32_t info = static_cast<uint32_t>(bitmapinfo_size(active.new_depth, active.palette_indices != 0));
    return static_cast<int>(row * static_cast<uint32_t>(height) + info);
}

// The rectangle is kept inside the active buffer so that no drawing routine can reach outside it;
// a rectangle that misses the buffer stays empty (minimum above maximum).
int KT_API kt_setclip(int minx, int maxx, int miny, int maxy) {
    ClipRect clip{minx, maxx, miny, maxy};
    if (active.handle != -1) {
        auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
        clip.minx = clamp(minx, 0, graphics.width);
        clip.maxx = clamp(maxx, -1, graphics.width - 1);
        clip.miny = clamp(miny, 0, graphics.height);
        clip.maxy = clamp(maxy, -1, graphics.height - 1);
        buffers[active.handle].clip = clip;
    }
    graphics.clip = clip;
    if constexpr (kDirectX) clip_viewport(clip);
    return 0;
}

int KT_API kt_sethpage(int handle) {
    active.hidden_page = handle;
    return 0;
}

// Row y's address, computed without touching memory; 0 while no pixels are addressable (no
// buffer active, or a surface not locked).
intptr_t KT_API kt_getline(int y) {
    if (active.handle == -1 || !active.row0) return 0;
    const int64_t row = kDirectX ? int64_t{y} : int64_t{graphics.maxy} - y;
    const uintptr_t address = reinterpret_cast<uintptr_t>(active.row0) + static_cast<uintptr_t>(row * active.pitch);
    return static_cast<intptr_t>(address);
}

}  // extern "C"
