// Showing buffers in the window: the source and destination regions both variants' transfers share.
#pragma once

#include <cstdint>

namespace kt {

// An inclusive region: minimum and maximum x and y.
struct Region {
    int64_t minx = 0, maxx = 0, miny = 0, maxy = 0;
    int64_t width() const { return maxx - minx + 1; }
    int64_t height() const { return maxy - miny + 1; }
};

// Clips a paste's source region to the active buffer and moves its destination point (where the
// region's lower-left pixel lands) by what was cut off the left and bottom. False when nothing is
// left, or when the destination lies beyond 32-bit coordinates.
bool clip_paste(Region* source, int64_t* x, int64_t* y);

// Clips a scale's source region to the active buffer and shrinks its destination to the pixels
// that showed the part kept (destination pixel i of n shows source pixel i * m / n of m). False
// when either region is empty or wider than 31 bits, nothing is left, or the destination lies
// beyond 32-bit coordinates.
bool clip_scale(Region* source, Region* destination);

// True when every value fits the 32-bit coordinates the platform takes.
bool fits_32(const Region& r);

}  // namespace kt
