// Dashed lines: a 16-bit pattern walked point by point through kt_point, which clips each pixel.
#include "raster.h"
#include "wide_int.h"

#include <algorithm>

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

    const uint32_t bits = static_cast<uint32_t>(pattern) & 0xFFFF;
    auto bit = [bits](int64_t i) { return ((bits >> (15 - i % 16)) & 1) != 0; };

    // Only the points whose major coordinate lies within the clip rectangle can show, so the walk
    // runs over those alone: ends far apart would otherwise mean billions of points. It starts at
    // the first of them with the state the walk has there: after i steps it has taken
    // k = floor((2 minor i + major) / (2 major)) of them diagonally, and e = 2 minor (i + 1) - major -
    // 2 major k (products of up to 65 bits).
    const Box clip = drawing_clip();
    const int64_t from = x_major ? graphics.x : graphics.y, step = x_major ? sx : sy;
    const int64_t lo = x_major ? clip.minx : clip.miny, hi = x_major ? clip.maxx : clip.maxy;
    const int64_t first = std::max<int64_t>(step > 0 ? lo - from : from - hi, 0);
    const int64_t last = std::min<int64_t>(step > 0 ? hi - from : from - lo, major - 1);
    if (first <= last) {
        const int64_t k = wide_quotient(wide_product(2 * minor, first) + Int128(major), 2 * major);
        int64_t e = (wide_product(2 * minor, first + 1) - Int128(major) - wide_product(2 * major, k)).low64();
        int64_t px = graphics.x + (x_major ? sx * first : sx * k), py = graphics.y + (x_major ? sy * k : sy * first);
        for (int64_t i = first; i <= last; ++i) {
            if (bit(i)) kt_point(static_cast<int>(px), static_cast<int>(py));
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
    }
    graphics.x = x;
    graphics.y = y;
    if (bit(major)) kt_point(x, y);
    return 0;
}

int KT_API kt_dashrel(int dx, int dy, int pattern) {
    return kt_dash(wrap_add(graphics.x, dx), wrap_add(graphics.y, dy), pattern);
}

}  // extern "C"
