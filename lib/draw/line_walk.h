// The line walk shared by the solid, XOR and z-buffered lines: the cut at a clip box and the
// Bresenham walk of what is left.
#pragma once

#include "raster.h"

#include <cstdint>
#include <utility>

namespace kt {

struct LinePoint {
    int64_t x, y;
};

// Cohen-Sutherland: cuts p and q to the clip box, p first while it is outside, then q; each end
// stays the end it was. False when nothing of the line is inside. The cut points are where the
// visible part is walked from, so pixels near a cut can differ by one from those of the unclipped
// line.
bool clip_line(LinePoint& p, LinePoint& q, const Box& c);

// Bresenham from the upper end (from p when both ends share a row), so that a line has the same
// pixels whichever end is given first; a tie steps the minor axis. Calls cursor.plot() at every
// pixel, both ends included, each exactly once, and cursor.step(sx, sy) between two pixels, with
// sx -1, 0 or 1 and sy 0 or 1 (rows only go down).
template <class Cursor>
void walk_line(LinePoint p, LinePoint q, Cursor& cursor) {
    if (q.y < p.y) std::swap(p, q);
    const int64_t dy = q.y - p.y;
    const int64_t dx = q.x - p.x;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int sx = dx < 0 ? -1 : 1;
    if (adx >= dy) {
        int64_t e = 2 * dy - adx;
        for (int64_t i = 0; i < adx; ++i) {
            cursor.plot();
            if (e < 0) {
                e += 2 * dy;
                cursor.step(sx, 0);
            } else {
                e += 2 * dy - 2 * adx;
                cursor.step(sx, 1);
            }
        }
        cursor.plot();
    } else {
        cursor.plot();
        int64_t e = 2 * adx - dy;
        for (int64_t i = 0; i < dy; ++i) {
            if (e >= 0) {
                e += 2 * adx - 2 * dy;
                cursor.step(sx, 1);
            } else {
                e += 2 * adx;
                cursor.step(0, 1);
            }
            cursor.plot();
        }
    }
}

}  // namespace kt
