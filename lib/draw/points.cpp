// Single pixels and the graphics position.
#include "raster.h"

using namespace kt;

namespace {

// The pixel's address when (x, y) lies in the box, else null.
unsigned char* address_in(const Box& box, int x, int y) {
    return box.contains(x, y) ? pixel_address(x, y, bytes_per_pixel()) : nullptr;
}

}  // namespace

extern "C" {

int KT_API kt_point(int x, int y) {
    PixelLock lock;
    if (!lock) return 0;
    if (unsigned char* p = address_in(drawing_clip(), x, y)) write_pixel(p, bytes_per_pixel(), current_pixel());
    return 0;
}

int KT_API kt_pointx(int x, int y) {
    PixelLock lock;
    if (!lock) return 0;
    if (unsigned char* p = address_in(drawing_clip(), x, y)) {
        int bytes = bytes_per_pixel();
        write_pixel(p, bytes, read_pixel(p, bytes) ^ current_pixel());
    }
    return 0;
}

// The unclipped forms still stay inside the buffer: a point outside it is neither written nor read.
int KT_API kt_putpixel(int x, int y) {
    PixelLock lock;
    if (!lock) return 0;
    if (unsigned char* p = address_in(buffer_box(), x, y)) write_pixel(p, bytes_per_pixel(), current_pixel());
    return 0;
}

int KT_API kt_getpixel(int x, int y) {
    PixelLock lock;
    if (!lock) return 0;
    unsigned char* p = address_in(buffer_box(), x, y);
    return p ? static_cast<int>(read_pixel(p, bytes_per_pixel())) : 0;
}

int KT_API kt_move(int x, int y) {
    graphics.x = x;
    graphics.y = y;
    return 0;
}

// The position wraps around the 32-bit range, as the interface promises.
int KT_API kt_moverel(int dx, int dy) {
    graphics.x = wrap_add(graphics.x, dx);
    graphics.y = wrap_add(graphics.y, dy);
    return 0;
}

}  // extern "C"
