// Solid, XOR and dithered rectangles.
#include "raster.h"

using namespace kt;

namespace kt {

void xor_rect(const Box& r) {
    Box b = intersect(r, buffer_box());
    if (b.empty()) return;
    uint32_t pixel = value_pixel(bytes_per_pixel());
    for (int64_t y = b.miny; y <= b.maxy; ++y) xor_span(y, b.minx, b.maxx, pixel);
}

}  // namespace kt

extern "C" {

// The unclipped forms keep to the buffer all the same: whatever lies outside it, or a rectangle
// given with a maximum below its minimum, is not touched.
int KT_API kt_rect(int minx, int maxx, int miny, int maxy) {
    PixelLock lock;
    if (lock) fill_rect({minx, maxx, miny, maxy});
    return 0;
}

int KT_API kt_rectx(int minx, int maxx, int miny, int maxy) {
    PixelLock lock;
    if (lock) xor_rect({minx, maxx, miny, maxy});
    return 0;
}

int KT_API kt_clprect(int minx, int maxx, int miny, int maxy) {
    PixelLock lock;
    if (lock) fill_rect(intersect({minx, maxx, miny, maxy}, drawing_clip()));
    return 0;
}

int KT_API kt_clprectx(int minx, int maxx, int miny, int maxy) {
    PixelLock lock;
    if (lock) xor_rect(intersect({minx, maxx, miny, maxy}, drawing_clip()));
    return 0;
}

// 8-bit buffers only. Each row takes the matrix row of its stored row (top-down in the DirectX
// variant, bottom-up in the native one) and alternates its two bytes from minimum x on, so the
// pattern keeps its phase even where the rectangle is cut to the buffer.
int KT_API kt_drect(int minx, int maxx, int miny, int maxy, const unsigned char* matrix) {
    PixelLock lock;
    if (!lock || (graphics.depth & 0xFF) > 8 || !matrix) return 0;
    Box b = intersect({minx, maxx, miny, maxy}, buffer_box());
    if (b.empty()) return 0;
    for (int64_t y = b.miny; y <= b.maxy; ++y) {
        int64_t stored_row = kDirectX ? y : int64_t{graphics.height} - 1 - y;
        const unsigned char* pair = matrix + 2 * (stored_row % 4);
        unsigned char* p = pixel_address(b.minx, y, 1);
        for (int64_t x = b.minx; x <= b.maxx; ++x) *p++ = pair[(x - minx) & 1];
    }
    return 0;
}

}  // extern "C"
