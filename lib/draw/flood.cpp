// Flood fill (bounded by the clip rectangle) and paint (bounded by the buffer): scanline fills of
// the 4-connected region of the seed's colour, with the runs still to fill kept on a stack.
#include "raster.h"

#include <bit>
#include <cstring>
#include <new>
#include <vector>

using namespace kt;

namespace {

// A run still to fill: the pixel of row `row` at x that matched when it was pushed, the run it
// belonged to then (l to r), and the run of the row it was found from (parent_row, parent_l to
// parent_r), filled by then.
//
// A run is always filled whole: a fill takes the popped pixel's run to its ends. So a pushed run
// is either untouched when it is popped, and still ends where it ended, or filled whole, and its
// pixel no longer matches; then the pixel alone is filled again and its column looked at above and
// below, as widening it would find.
struct Pending {
    int32_t row, x, l, r;
    int32_t parent_row, parent_l, parent_r;
};

// The pixels of one depth compared with the seed colour along a row. Rows are scanned eight bytes
// at a time where the pixel size divides a word, so a long run costs one test per word; each scan
// stays between the columns it is given, which the caller keeps inside the buffer.
template <int Bytes>
class RowScan {
public:
    explicit RowScan(uint32_t seed) : seed_(seed), seed_word_(uint64_t{seed} * kOnes) {}
    uint32_t seed() const { return seed_; }

    static uint32_t pixel(const unsigned char* row, int64_t x) { return read_pixel(row + x * Bytes, Bytes); }

    // The first column from x on, before end, whose pixel is not the seed colour; end if none.
    int64_t first_other(const unsigned char* row, int64_t x, int64_t end) const {
        if constexpr (kWords) {
            for (; x + kLanes <= end; x += kLanes) {
                const uint64_t diff = word(row, x) ^ seed_word_;
                if (diff) return x + std::countr_zero(diff) / kLaneBits;
            }
        }
        for (; x < end; ++x)
            if (pixel(row, x) != seed_) return x;
        return end;
    }

    // The first column from x on, before end, whose pixel is the seed colour; end if none. A lane
    // that is zero after the XOR is the lowest one flagged: borrows only start at a zero lane.
    int64_t first_seed(const unsigned char* row, int64_t x, int64_t end) const {
        if constexpr (kWords) {
            for (; x + kLanes <= end; x += kLanes) {
                const uint64_t diff = word(row, x) ^ seed_word_;
                const uint64_t zero_lanes = (diff - kOnes) & ~diff & kHighs;
                if (zero_lanes) return x + std::countr_zero(zero_lanes) / kLaneBits;
            }
        }
        for (; x < end; ++x)
            if (pixel(row, x) == seed_) return x;
        return end;
    }

    // The last column from x down to begin whose pixel is not the seed colour; begin - 1 if none.
    int64_t last_other(const unsigned char* row, int64_t x, int64_t begin) const {
        if constexpr (kWords) {
            for (; x - kLanes + 1 >= begin; x -= kLanes) {
                const uint64_t diff = word(row, x - kLanes + 1) ^ seed_word_;
                if (diff) return x - kLanes + 1 + (63 - std::countl_zero(diff)) / kLaneBits;
            }
        }
        for (; x >= begin; --x)
            if (pixel(row, x) != seed_) return x;
        return begin - 1;
    }

private:
    static constexpr bool kWords = Bytes != 3;
    static constexpr int kLanes = 8 / Bytes;
    static constexpr int kLaneBits = 8 * Bytes;
    static constexpr uint64_t kOnes = ~uint64_t{0} / ((uint64_t{1} << kLaneBits) - 1);  // 1 in every lane
    static constexpr uint64_t kHighs = kOnes << (kLaneBits - 1);

    // Pixels x to x + kLanes - 1, the lowest in the lowest bits (pixels are stored little-endian).
    static uint64_t word(const unsigned char* row, int64_t x) {
        uint64_t v;
        std::memcpy(&v, row + x * Bytes, 8);
        return v;
    }

    uint32_t seed_;
    uint64_t seed_word_;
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
void fill_run(unsigned char* row, int64_t x0, int64_t x1, uint32_t pixel) {
    fill_pixels(row + x0 * Bytes, static_cast<size_t>(x1 - x0 + 1), Bytes, repeated(pixel, Bytes));
}

// The region's pixels are the seed colour inside the bounds, which lie inside the buffer. Runs are
// filled depth first: the last run pushed (the rightmost of the row below) is the next. The seed
// itself is filled without a bounds test; only the pixels the fill spreads to are tested.
template <int Bytes>
class RegionFill {
public:
    RegionFill(const Box& bounds, uint32_t seed, uint32_t pixel)
        : bounds_(bounds), scan_(seed), pixel_(pixel), row0_(row_address(0)), step_(row_step()) {}

    // The seed's run is found here: the seed may lie outside the bounds, which only the pixels
    // beside it must respect.
    void run(int32_t x, int32_t y) {
        unsigned char* line = row(y);
        int64_t l = x, r = x;
        if (row_inside(y)) {
            if (column_inside(l - 1)) l = scan_.last_other(line, l - 1, bounds_.minx) + 1;
            if (column_inside(r + 1)) r = scan_.first_other(line, r + 1, bounds_.maxx + 1) - 1;
        }
        Pending at{y, x, static_cast<int32_t>(l), static_cast<int32_t>(r), y, 1, 0};  // found from no run
        try {
            for (;;) {
                fill_from(at);
                if (stack_.empty()) return;
                at = stack_.back();
                stack_.pop_back();
                if (RowScan<Bytes>::pixel(row(at.row), at.x) != scan_.seed()) at.l = at.r = at.x;
            }
        } catch (const std::bad_alloc&) {
            // The pending runs cannot be kept: the fill stops where it is, with what it filled so far.
        }
    }

private:
    unsigned char* row(int64_t y) const { return row0_ + static_cast<ptrdiff_t>(y) * step_; }
    bool row_inside(int64_t y) const { return y >= bounds_.miny && y <= bounds_.maxy; }
    bool column_inside(int64_t x) const { return x >= bounds_.minx && x <= bounds_.maxx; }

    // Fills the run and pushes the runs it touches in the row above and then the row below, each
    // left to right.
    void fill_from(const Pending& at) {
        fill_run<Bytes>(row(at.row), at.l, at.r, pixel_);
        for (const int64_t next : {int64_t{at.row} - 1, int64_t{at.row} + 1}) {
            if (!row_inside(next)) continue;
            // The run this one was found from is filled: its columns need no test.
            const bool parent = next == at.parent_row;
            push_runs(next, at, parent ? at.parent_l : 1, parent ? at.parent_r : 0);
        }
    }

    // Pushes each run that row y has within the columns of the filled run `from`, at its first
    // matching pixel there, skipping the filled columns skip_l to skip_r. A run is taken to its
    // ends, even beyond those columns, so that it is pushed once. Only a run met at the first
    // column scanned can reach further left: any other has a non-matching pixel just before it.
    void push_runs(int64_t y, const Pending& from, int64_t skip_l, int64_t skip_r) {
        const unsigned char* line = row(y);
        const int64_t first = std::max(int64_t{from.l}, bounds_.minx);
        const int64_t last = std::min(int64_t{from.r}, bounds_.maxx);
        int64_t k = first;
        while (k <= last) {
            if (k >= skip_l && k <= skip_r) {
                k = skip_r + 1;
                continue;
            }
            const int64_t stop = k < skip_l && skip_l <= last ? skip_l : last + 1;
            k = scan_.first_seed(line, k, stop);
            if (k == stop) continue;
            const int64_t l = k == first && k > bounds_.minx ? scan_.last_other(line, k - 1, bounds_.minx) + 1 : k;
            const int64_t end = scan_.first_other(line, k + 1, bounds_.maxx + 1);
            stack_.push_back({static_cast<int32_t>(y), static_cast<int32_t>(k), static_cast<int32_t>(l),
                              static_cast<int32_t>(end - 1), from.row, from.l, from.r});
            k = end + 1;
        }
    }

    Box bounds_;
    RowScan<Bytes> scan_;
    uint32_t pixel_;
    unsigned char* row0_;
    ptrdiff_t step_;
    std::vector<Pending> stack_;
};

// The seed must lie in the buffer: its pixel is read and filled. Nothing is done when the seed
// already shows the pixel the fill would write, since every filled pixel would go on matching.
void flood(int x, int y, bool clipped) {
    PixelLock lock;
    if (!lock || !buffer_box().contains(x, y)) return;
    with_pixel_size([&]<int Bytes>() {
        const uint32_t pixel = value_pixel(Bytes);
        const uint32_t seed = read_pixel(pixel_address(x, y, Bytes), Bytes);
        if (seed == pixel) return;
        RegionFill<Bytes>(clipped ? drawing_clip() : buffer_box(), seed, pixel).run(x, y);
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
