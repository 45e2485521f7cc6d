// Flood fill (bounded by the clip rectangle) and paint (bounded by the buffer): scanline fills of
// the 4-connected region of the seed's colour, with the runs still to fill kept on a stack.
#include "raster.h"

#include <new>
#include <utility>
#include <vector>

using namespace kt;

namespace {

struct Pending {
    int32_t row, x;
};

// The region's pixels: the seed colour, inside the bounds. The bounds lie inside the buffer, so a
// run can never be walked off a row's ends.
template <int Bytes>
struct Region {
    Box bounds;
    uint32_t seed;

    bool matches(int64_t x, int64_t y) const {
        return bounds.contains(x, y) && read_pixel(pixel_address(x, y, Bytes), Bytes) == seed;
    }
};

// The fill colour repeated over four bytes, for block stores of whole pixels.
uint32_t repeated(uint32_t pixel, int bytes) {
    switch (bytes) {
        case 1: return pixel * 0x01010101u;
        case 2: return pixel * 0x00010001u;
        default: return pixel;
    }
}

template <int Bytes>
void fill_run(int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
    unsigned char* p = pixel_address(x0, y, Bytes);
    const size_t count = static_cast<size_t>(x1 - x0 + 1);
    if constexpr (Bytes == 3) {
        for (size_t i = 0; i < count; ++i, p += 3) put_pixel<3>(p, pixel);
    } else {
        fill_bytes(p, count * Bytes, repeated(pixel, Bytes));
    }
}

// Pushes the first matching pixel of each run that row y has within columns l to r, left to right.
// A run found there is skipped to its end, even past r, so that it is pushed once.
template <int Bytes>
void push_runs(std::vector<Pending>& stack, const Region<Bytes>& region, int64_t y, int64_t l, int64_t r) {
    for (int64_t k = l; k <= r;) {
        if (region.matches(k, y)) {
            stack.push_back({static_cast<int32_t>(y), static_cast<int32_t>(k)});
            while (region.matches(k, y)) ++k;
        }
        ++k;
    }
}

// Runs are filled depth first: the last run pushed (the rightmost of the row below) is the next.
// The seed itself is filled without a bounds test; only the pixels the fill spreads to are tested.
template <int Bytes>
void fill_region(const Region<Bytes>& region, int32_t x, int32_t y, uint32_t pixel) {
    std::vector<Pending> stack;
    Pending at{y, x};
    const int64_t last_row = int64_t{graphics.height} - 1;
    try {
        for (;;) {
            int64_t l = at.x, r = at.x;
            while (region.matches(l - 1, at.row)) --l;
            while (region.matches(r + 1, at.row)) ++r;
            fill_run<Bytes>(at.row, l, r, pixel);
            if (at.row - 1 >= 0) push_runs(stack, region, at.row - 1, l, r);
            if (int64_t{at.row} + 1 <= last_row) push_runs(stack, region, int64_t{at.row} + 1, l, r);
            if (stack.empty()) return;
            at = stack.back();
            stack.pop_back();
        }
    } catch (const std::bad_alloc&) {
        // The pending runs cannot be kept: the fill stops where it is, with what it filled so far.
    }
}

// The seed must lie in the buffer: its pixel is read and filled. Nothing is done when the seed
// already shows the pixel the fill would write, since every filled pixel would go on matching.
void flood(int x, int y, bool clipped) {
    PixelLock lock;
    if (!lock || !buffer_box().contains(x, y)) return;
    with_pixel_size([&]<int Bytes>() {
        const uint32_t pixel = value_pixel(Bytes);
        const uint32_t seed = read_pixel(pixel_address(x, y, Bytes), Bytes);
        if (seed == pixel) return;
        const Region<Bytes> region{clipped ? drawing_clip() : buffer_box(), seed};
        fill_region(region, x, y, pixel);
    });
}

}  // namespace

extern "C" {

int KT_API kt_flood(int x, int y) {
    flood(x, y, true);
    return 0;
}

int KT_API kt_paint(int x, int y) {
    flood(x, y, false);
    return 0;
}

}  // extern "C"
