// Dashed lines: a 16-bit pattern walked point by point through kt_point, which clips each pixel.
#include "raster.h"

using namespace kt;

extern "C" {

// The i-th point from the graphics position (i = 0 up to the major length) uses pattern bit
// 15 - (i mod 16); the pattern restarts with every call.
int KT_API kt_dash(int x, int y, int pattern) {
    const int64_t dx = int64_t{x} - graphics.x, dy = int64_t{y} - graphics.y;
    const int64_t sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const int64_t adx = dx * sx, ady = dy * sy;
    const bool x_major = adx >= ady;
    const int64_t major = x_major ? adx : ady, minor = x_major ? ady : adx;
    const int64_t straight_x = x_major ? sx : 0, straight_y = x_major ? 0 : sy;

    uint32_t bits = static_cast<uint32_t>(pattern) & 0xFFFF;
    auto next_bit = [&bits] {
        bits = ((bits << 1) | (bits >> 15)) & 0xFFFF;
        return (bits & 1) != 0;
    };
    int64_t e = 2 * minor - major;
    int64_t px = graphics.x, py = graphics.y;
    for (int64_t i = 0; i < major; ++i) {
        if (next_bit()) kt_point(static_cast<int>(px), static_cast<int>(py));
        if (e < 0) {
            px += straight_x;
            py += straight_y;
            e += 2 * minor;
        } else {
            px += sx;
            py += sy;
            e += 2 * minor - 2 * major;
        }
    }
    graphics.x = x;
    graphics.y = y;
    if (next_bit()) kt_point(x, y);
    return 0;
}

int KT_API kt_dashrel(int dx, int dy, int pattern) {
    return kt_dash(wrap_add(graphics.x, dx), wrap_add(graphics.y, dy), pattern);
}

}  // extern "C"
