// The integer midpoint walk over one quadrant of an axis-aligned ellipse, shared by the outline
// and the fill.
#pragma once

#include "wide_int.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace kt {

template <class Int>
inline Int walk_product(int64_t a, int64_t b) {
    if constexpr (std::is_same_v<Int, int64_t>)
        return a * b;
    else
        return wide_product(a, b);
}

// What the walk may leave out, as a Visible type tells it: next_x(x) is the smallest offset from
// the centre at or after x whose points can show (kNoOffset when none), next_y(y) the largest at or
// below y (-1 when none), and row_ends() whether only the last point of each row matters (a fill
// spans out to it). EveryOffset leaves out nothing.
constexpr int64_t kNoOffset = INT64_MAX;

struct EveryOffset {
    static int64_t next_x(int64_t x) { return x; }
    static int64_t next_y(int64_t y) { return y; }
    static bool row_ends() { return false; }
};

// The walk's decision values as exact polynomials in the point it is at, so that the walk can be
// resumed at a point further on without visiting the points between.
class EllipseJumps {
public:
    EllipseJumps(int64_t a, int64_t b) : a_(a), b_(b), A_(a * a), B_(b * b), AB_(wide_product(A_, B_)) {}

    // Region 1, at column x with row y: p = g(x + 1, y), where g(x, y) < 0 says the midpoint
    // (x, y - 1/2) lies inside.
    Int128 g(int64_t x, int64_t y) const {
        return wide_product(B_, x * x) + wide_product(A_, y * y - y) + Int128(A_ >> 2) - AB_;
    }
    // Region 2: p = k(x, y) + the constant the change of region leaves.
    Int128 k(int64_t x, int64_t y) const {
        return wide_product(B_, x * x + x) + wide_product(A_, (y - 1) * (y - 1)) - AB_;
    }

    // The row region 1 has at column x: the highest y >= 1 with g(x, y) < 0; -1 when none.
    int64_t row_at(int64_t x) const {
        if (!(g(x, 1) < Int128(0))) return -1;
        int64_t lo = 1, hi = b_;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo + 1) / 2;
            if (g(x, mid) < Int128(0))
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }

    // The last column region 1 may jump to. Up to the point where the ellipse's slope reaches 1
    // (x^2 (A + B) <= A^2) its row falls by at most one per column, so the walk, which falls by at
    // most one, keeps to row_at; and every column before the one jumped to must still be in region 1.
    int64_t region1_reach() {
        if (reach_ >= 0) return reach_;
        auto fits = [&](int64_t x) {
            if (!(wide_product(x * x, A_ + B_) <= wide_product(A_, A_)) || row_at(x) < 1) return false;
            if (x == 0) return true;
            const int64_t before = row_at(x - 1);
            return wide_product(B_, x - 1) < wide_product(A_, before);
        };
        int64_t lo = 0, hi = a_;  // fits(0) holds
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        return reach_ = lo;
    }

    // The last column of region 1 that row y has, from x on: the column whose midpoint below turns
    // outside, or the last one still in region 1 (B x < A y).
    int64_t row_end(int64_t x, int64_t y) const {
        int64_t lo = x, hi = a_;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (g(mid + 1, y) >= Int128(0) || !(wide_product(B_, mid + 1) < wide_product(A_, y)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // The first column, from x to limit, whose row is at most y (limit when none before it).
    int64_t column_below(int64_t x, int64_t limit, int64_t y) const {
        int64_t lo = x, hi = limit;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (g(mid, y + 1) >= Int128(0))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

private:
    int64_t a_, b_, A_, B_;
    Int128 AB_;
    int64_t reach_ = -1;
};

// The midpoint walk over one quadrant, emitting (x, y) offsets from the centre: region 1 while the
// slope is shallow, region 2 down to y = 0. A tie steps y in region 1 but not x in region 2. Int
// holds the decision value and its terms: 64 bits are exact for radii up to 32,767; larger radii
// take the 128-bit type, so the walk is the same exact integer walk at any radius.
//
// In 128 bits the walk leaves out points that visible says cannot show, jumping over them where
// it can resume exactly; otherwise a huge ellipse whose visible part is small would still take
// billions of steps.
template <class Int, class Emit, class Visible = EveryOffset>
void midpoint_walk(int64_t a, int64_t b, Emit&& emit, const Visible& visible = {}) {
    constexpr bool jumps = std::is_same_v<Int, Int128> && !std::is_same_v<Visible, EveryOffset>;
    const int64_t A = a * a, B = b * b, A2 = 2 * A, B2 = 2 * B;
    int64_t x = 0, y = b;
    Int px = 0, py = walk_product<Int>(A2, b);
    Int p = Int(A >> 2) + Int(B) - walk_product<Int>(A, b);
    [[maybe_unused]] EllipseJumps terms(jumps ? a : 0, jumps ? b : 0);
    while (px - py < Int(0)) {
        if constexpr (jumps) {
            const int64_t nx = visible.next_x(x), ny = visible.next_y(y);
            if (nx == kNoOffset || ny < 0) return;  // x only grows and y only falls from here
            // Region 1 keeps to row_at from the start; jump to the first column that can show.
            if ((nx != x || ny != y) && terms.g(x, y) < Int128(0) && terms.g(x, y + 1) >= Int128(0)) {
                const int64_t reach = terms.region1_reach();
                int64_t to = nx < reach ? nx : reach;
                if (ny < y) {
                    const int64_t below = terms.column_below(x, reach, ny);
                    if (below > to) to = below;
                }
                if (to > x) {
                    x = to;
                    y = terms.row_at(x);
                    px = wide_product(B2, x);
                    py = wide_product(A2, y);
                    p = terms.g(x + 1, y);
                    continue;
                }
            }
            if (visible.row_ends() && p < Int128(0)) {
                // The row goes on: only its last point in region 1 matters.
                const int64_t to = terms.row_end(x, y);
                if (to > x) {
                    x = to;
                    px = wide_product(B2, x);
                    p = terms.g(x + 1, y);
                    continue;
                }
            }
        }
        emit(x, y);
        if (p >= Int(0)) {
            --y;
            py -= Int(A2);
            p -= py;
        }
        ++x;
        px += Int(B2);
        p += px + Int(B);
    }
    const int64_t d = A - B;
    p += (Int((d >> 1) + d) - px - py) >> 1;
    [[maybe_unused]] Int128 c(0);  // p - k(x, y), the same at every point of region 2
    if constexpr (jumps) c = p - terms.k(x, y);
    do {
        if constexpr (jumps) {
            const int64_t nx = visible.next_x(x), ny = visible.next_y(y);
            if (nx == kNoOffset || ny < 0) return;
            // While the midpoint at x lies outside, x stays: skip down the rows to the first (the
            // highest) whose midpoint at x lies inside, or to 0 when none does.
            if ((nx != x || ny != y) && !(p < Int128(0))) {
                int64_t lo = 0, hi = y;
                while (lo < hi) {
                    const int64_t mid = lo + (hi - lo + 1) / 2;
                    if (terms.k(x, mid) + c < Int128(0))
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                if (lo == 0 && nx > x) return;  // x stays to the end and never reaches nx
                const int64_t to = nx > x ? lo : std::max(lo, ny);
                if (to < y) {
                    y = to;
                    py = wide_product(A2, y);
                    p = terms.k(x, y) + c;
                    continue;
                }
            }
            // Once x is the first column whose midpoint lies outside, and the slope is at least 1,
            // the walk keeps to that column: it steps x at most once per row, and so does the column.
            if ((nx != x || ny != y) && terms.k(x, y + 1) + c >= Int128(0) &&
                (x == 0 || terms.k(x - 1, y + 1) + c < Int128(0)) &&
                wide_product(B2, x + 1) >= wide_product(A, 2 * y - 1)) {
                int64_t to = ny;  // the row to jump to
                if (nx > x) {
                    // The highest row whose column reaches nx: k(nx - 1, row + 1) < 0 from there down.
                    // x never gets there: it ends at most one past the radius.
                    if (nx > a + 1 || !(terms.k(nx - 1, 1) + c < Int128(0))) return;
                    int64_t lo = 0, hi = y;
                    while (lo < hi) {
                        const int64_t mid = lo + (hi - lo + 1) / 2;
                        if (terms.k(nx - 1, mid + 1) + c < Int128(0))
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    if (lo < to) to = lo;
                }
                if (to < y) {
                    int64_t lo = x, hi = std::min(x + (y - to), a + 1);
                    while (lo < hi) {
                        const int64_t mid = lo + (hi - lo) / 2;
                        if (terms.k(mid, to + 1) + c >= Int128(0))
                            hi = mid;
                        else
                            lo = mid + 1;
                    }
                    x = lo;
                    y = to;
                    px = wide_product(B2, x);
                    py = wide_product(A2, y);
                    p = terms.k(x, y) + c;
                    continue;
                }
            }
        }
        emit(x, y);
        if (p < Int(0)) {
            ++x;
            px += Int(B2);
            p += px;
        }
        --y;
        py -= Int(A2);
        p -= py - Int(A);
    } while (y >= 0);
}

}  // namespace kt
