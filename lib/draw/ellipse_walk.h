// The integer midpoint walk over one quadrant of an axis-aligned ellipse, shared by the outline
// and the fill.
#pragma once

#include "wide_int.h"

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

// The midpoint walk over one quadrant, emitting (x, y) offsets from the centre: region 1 while the
// slope is shallow, region 2 down to y = 0. A tie steps y in region 1 but not x in region 2. Int
// holds the decision value and its terms: 64 bits are exact for radii up to 32,767; larger radii
// take the 128-bit type, so the walk is the same exact integer walk at any radius.
template <class Int, class Emit>
void midpoint_walk(int64_t a, int64_t b, Emit&& emit) {
    const int64_t A = a * a, B = b * b, A2 = 2 * A, B2 = 2 * B;
    int64_t x = 0, y = b;
    Int px = 0, py = walk_product<Int>(A2, b);
    Int p = Int(A >> 2) + Int(B) - walk_product<Int>(A, b);
    while (px - py < Int(0)) {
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
    do {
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
