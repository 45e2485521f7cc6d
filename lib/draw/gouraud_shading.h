// What the Gouraud-shaded fills share (flat and z-buffered): red, green and blue as 16.16
// fixed-point values carried down the polygon's edges and across each span, and the pixel each
// depth packs from them.
#pragma once

#include "../core/pixels.h"

#include <cstddef>
#include <cstdint>

namespace kt {

// The three components of a row end or a pixel, and their steps. Fixed-point sums wrap as 32-bit
// values would; for colours within 0 to 255 they never come near doing so.
struct Rgb {
    uint32_t c[3] = {};
};

// A component step: the difference over `steps`, truncated toward zero.
inline uint32_t component_step(uint32_t from, uint32_t to, int64_t steps) {
    return static_cast<uint32_t>(static_cast<int64_t>(static_cast<int32_t>(to - from)) / steps);
}

struct EdgeColours {
    const unsigned char* rgb = nullptr;
    Rgb value, step;

    void begin(int from, int to, int64_t rows) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = uint32_t{rgb[3 * static_cast<size_t>(from) + k]} << 16;
            const uint32_t b = uint32_t{rgb[3 * static_cast<size_t>(to) + k]} << 16;
            value.c[k] = a;
            step.c[k] = component_step(a, b, rows);
        }
    }
    void advance(int64_t rows) {
        for (int k = 0; k < 3; ++k) value.c[k] += step.c[k] * static_cast<uint32_t>(rows);
    }
};

template <int Bytes, bool Layout555>
inline void put_shaded(unsigned char* p, const Rgb& v) {
    const uint32_t r = v.c[0], g = v.c[1], b = v.c[2];
    if constexpr (Bytes == 2) {
        const uint32_t word = Layout555 ? (r >> 19) << 10 | (g >> 19) << 5 | (b >> 19)
                                        : (r >> 19) << 11 | (g >> 18) << 5 | (b >> 19);
        write_pixel(p, 2, word);
    } else if constexpr (Bytes == 3) {
        p[0] = static_cast<unsigned char>(b >> 16);
        p[1] = static_cast<unsigned char>(g >> 16);
        p[2] = static_cast<unsigned char>(r >> 16);
    } else {
        write_pixel(p, 4, (r & 0xFFFF0000u) | ((g >> 8) & 0xFF00u) | ((b >> 16) & 0xFFu));
    }
}

}  // namespace kt
