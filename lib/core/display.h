// Showing buffers in the window: the source and destination regions both variants' transfers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
// that showed the part kept. The part is then stretched on its own, so its pixels may round
// otherwise than the whole region's would. False when either region is empty or wider than 31
// bits, nothing is left, or the destination lies beyond 32-bit coordinates.
bool clip_scale(Region* source, Region* destination);

// True when a scale's source and destination regions are both non-empty and at most 31 bits wide
// and high; a scale of any other regions shows nothing.
bool scale_regions_valid(const Region& source, const Region& destination);

// True when a region lies wholly inside the active buffer.
bool inside_buffer(const Region& r);

// The source pixel that destination pixel i of n shows when the system stretches m pixels onto n,
// columns or rows: each variant gives the rule of the blitter that shows its buffers, so that a
// scale the library draws itself shows what the system would.
int64_t stretch_source(int64_t i, int64_t m, int64_t n, bool columns);

// A scale whose source region reaches past the active buffer shows the buffer's part exactly where
// and as the whole region would: destination pixel i of n shows source pixel stretch_source(i, m,
// n) of m. A blitter given only the part would stretch it from the part's own edge, so such a scale
// is drawn pixel by pixel at the destination's size: `dest` is the part of the destination that shows the
// buffer and lies in the visible region, `columns` and `rows` the buffer column and row that each
// of its columns and rows shows.
struct ExactScale {
    Region dest;
    std::vector<int32_t> columns, rows;
};

// Plans such a scale of regions that scale_regions_valid accepts; false when no pixel of the
// buffer would show inside `visible`.
bool plan_exact_scale(const Region& source, const Region& destination, const Region& visible, ExactScale* plan);

// Writes the planned pixels in the active buffer's format into rows of `pitch` bytes (negative for
// rows stored bottom-up), the destination's top row at `top`. Only inside a PixelLock.
void draw_exact_scale(const ExactScale& plan, unsigned char* top, ptrdiff_t pitch);

// True when every value fits the 32-bit coordinates the platform takes.
bool fits_32(const Region& r);

}  // namespace kt
