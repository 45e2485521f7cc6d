// Scratch memory of the 3D drawing calls. Each call overwrites it; nothing is kept between calls.
#include "pipeline.h"

#include <cstdint>
#include <new>

namespace kt {

namespace {

constexpr size_t kWorkAreaSize = 10240;
alignas(8) unsigned char work_area[kWorkAreaSize];

// The area of `bytes` bytes: `fixed` when it fits there, else memory of the call's own (null when
// there is none to be had). Sizes are 64-bit so that no count wraps them.
unsigned char* area_for(uint64_t bytes, unsigned char* fixed, uint64_t fixed_size, std::unique_ptr<unsigned char[]>& own) {
    if (bytes <= fixed_size) return fixed;
    if (bytes > SIZE_MAX) return nullptr;
    own.reset(new (std::nothrow) unsigned char[static_cast<size_t>(bytes)]);
    return own.get();
}

}  // namespace

// A clipped polygon has at most two vertices for each one it had.
PolygonScratch::PolygonScratch(size_t count, bool clipping, size_t attribute_bytes) {
    const uint64_t n = count;
    const uint64_t in_use = clipping ? 2 * n : n;
    const uint64_t view_bytes = 24 * n;
    const uint64_t clipped_bytes = clipping ? 24 * in_use : 0;
    const uint64_t geometry = view_bytes + clipped_bytes + 8 * in_use;
    unsigned char* base = area_for(geometry, work_area, kWorkAreaSize, own_geometry_);
    if (!base) return;
    unsigned char* extra = nullptr;
    if (clipping && attribute_bytes != 0) {
        extra = area_for(attribute_bytes * in_use, image_buffer.internal, kImageBufferSize, own_attributes_);
        if (!extra) return;
    }
    view = reinterpret_cast<double*>(base);
    clipped = clipping ? reinterpret_cast<double*>(base + view_bytes) : nullptr;
    points = reinterpret_cast<int32_t*>(base + view_bytes + clipped_bytes);
    attributes = extra;
}

}  // namespace kt
