// Circular arcs: the circle's own pixels, one quadrant piece at a time, kept to the bounding box of
// the piece's two end points.
#include "fixsincos.h"
#include "raster.h"

#include <algorithm>

using namespace kt;

namespace {

// r times a 16.16 value, rounded half up; 64-bit, so any radius is exact.
int64_t scaled(int64_t r, int32_t fixed) { return (r * fixed + 0x8000) >> 16; }

}  // namespace

extern "C" {

// From start counter-clockwise to end, in tenths of a degree. A start outside 0..3599 is taken as
// the same direction within it, with end moved by the same whole turns; past one turn and a
// quadrant beyond it nothing new is drawn, so the end is held there and any call stays bounded.
int KT_API kt_arc(int r, int start, int end) {
    PixelLock lock;
    if (!lock || r <= 0) return 0;
    int64_t a = ((int64_t{start} % 3600) + 3600) % 3600;
    int64_t last = int64_t{end} - (int64_t{start} - a);
    if (a > last) last += 3600;
    last = std::min<int64_t>(last, 7199);

    const Box clip = drawing_clip();
    const int64_t cx = graphics.x, cy = graphics.y;
    int q = static_cast<int>(a / 900);
    while (a <= last) {
        const int64_t e = std::min<int64_t>(last, 900 * q + 899);
        int32_t cos_a, sin_a, cos_e, sin_e;
        fixsincos(static_cast<int32_t>(a), &cos_a, &sin_a);
        fixsincos(static_cast<int32_t>(e), &cos_e, &sin_e);
        const int64_t xa = scaled(r, cos_a), ya = scaled(r, sin_a), xe = scaled(r, cos_e), ye = scaled(r, sin_e);
        // The piece's box, y measured upward: x falls through quadrants 0 and 1 and rises through
        // 2 and 3; y rises through 0 and 3 and falls through 1 and 2.
        const bool x_falls = q < 2, y_rises = q == 0 || q == 3;
        const int64_t x0 = x_falls ? xe : xa, x1 = x_falls ? xa : xe;
        const int64_t up0 = y_rises ? ya : ye, up1 = y_rises ? ye : ya;
        draw_ellipse(r, r, false, intersect(clip, {cx + x0, cx + x1, cy - up1, cy - up0}));
        if (q < 3) {
            ++q;
            a = 900 * q;
        } else {
            q = 0;
            a = 0;
            last -= 3600;
        }
    }
    return 0;
}

}  // extern "C"
