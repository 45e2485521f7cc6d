// Ellipses and circles about the graphics position, outlines and fills, by an integer midpoint walk.
#include "ellipse_walk.h"
#include "raster.h"

#include <algorithm>

using namespace kt;

namespace {

// The offsets from the centre whose points can reach the clip box: rows cy - y or cy + y inside
// it, and columns cx - x or cx + x (an outline's pixels) or a span from cx - x to cx + x meeting it
// (a fill's).
class ClipOffsets {
public:
    ClipOffsets(int64_t cx, int64_t cy, const Box& clip, bool filled)
        : rows_{{cy - clip.maxy, cy - clip.miny}, {clip.miny - cy, clip.maxy - cy}},
          columns_{{cx - clip.maxx, cx - clip.minx}, {clip.minx - cx, clip.maxx - cx}},
          filled_(filled) {
        if (filled) columns_[0] = columns_[1] = {std::max(clip.minx - cx, cx - clip.maxx), kNoOffset};
    }

    // A fill's row is the span out to its last point; the points before it add nothing.
    bool row_ends() const { return filled_; }

    int64_t next_x(int64_t x) const {
        int64_t best = kNoOffset;
        for (const Range& r : columns_)
            if (r.lo <= r.hi && x <= r.hi) best = std::min(best, std::max(x, r.lo));
        return best;
    }

    int64_t next_y(int64_t y) const {
        int64_t best = -1;
        for (const Range& r : rows_)
            if (r.lo <= r.hi && y >= r.lo && r.hi >= 0) best = std::max(best, std::min(y, r.hi));
        return best;
    }

private:
    struct Range {
        int64_t lo, hi;
    };
    Range rows_[2], columns_[2];
    bool filled_;
};

template <class Emit>
void walk(int64_t a, int64_t b, const ClipOffsets& visible, Emit&& emit) {
    if (a <= 32767 && b <= 32767)
        midpoint_walk<int64_t>(a, b, emit);
    else
        midpoint_walk<Int128>(a, b, emit, visible);
}

}  // namespace

namespace kt {

void draw_ellipse(int64_t rx, int64_t ry, bool filled, const Box& clip) {
    if (clip.empty()) return;
    const int64_t cx = graphics.x, cy = graphics.y;
    const ClipOffsets visible(cx, cy, clip, filled);
    if (filled) {
        // Region 1 emits a row several times with ever longer spans; only the longest is filled.
        int64_t pending_x = -1, pending_y = 0;
        const Rows rows;
        const int bytes = bytes_per_pixel();
        const uint32_t value = graphics.color_value;
        auto flush = [&] {
            if (pending_x < 0) return;
            for (int64_t row : {cy - pending_y, cy + pending_y}) {
                Box span = intersect({cx - pending_x, cx + pending_x, row, row}, clip);
                if (span.empty()) continue;
                const auto count = static_cast<size_t>(span.maxx - span.minx + 1);
                fill_pixels(rows(row) + span.minx * bytes, count, bytes, value);
            }
        };
        walk(rx, ry, visible, [&](int64_t x, int64_t y) {
            if (y != pending_y) flush();
            pending_x = x;
            pending_y = y;
        });
        flush();
        return;
    }
    const uint32_t pixel = current_pixel();
    with_pixel_size([&]<int Bytes>() {
        walk(rx, ry, visible, [&](int64_t x, int64_t y) {
            for (int64_t row : {cy - y, cy + y}) {
                if (row < clip.miny || row > clip.maxy) continue;
                const int64_t left = cx - x, right = cx + x;
                if (right < clip.minx || left > clip.maxx) continue;
                if (left >= clip.minx) put_pixel<Bytes>(pixel_address(left, row, Bytes), pixel);
                if (right <= clip.maxx) put_pixel<Bytes>(pixel_address(right, row, Bytes), pixel);
            }
        });
    });
}

}  // namespace kt

extern "C" {

int KT_API kt_ellipse(int rx, int ry) {
    PixelLock lock;
    if (lock && rx > 0 && ry > 0) draw_ellipse(rx, ry, false, drawing_clip());
    return 0;
}

int KT_API kt_ellipsef(int rx, int ry) {
    PixelLock lock;
    if (lock && rx > 0 && ry > 0) draw_ellipse(rx, ry, true, drawing_clip());
    return 0;
}

int KT_API kt_circle(int r) { return kt_ellipse(r, r); }

int KT_API kt_circlef(int r) { return kt_ellipsef(r, r); }

}  // extern "C"
