// What the software texture mappers share: the caller's vertex arrays, the selected texture, the
// fixed-point conversions and the per-pixel loops (one per depth, transparency and depth test).
// Affine mapping lives in texmap_affine.cpp, perspective-correct mapping in texmap_projective.cpp; both
// walk the polygon with the edge walkers of the polygon fills.
#pragma once

#include "texture_state.h"

#include "../core/pixels.h"
#include "../draw/polygon_edge.h"
#include "../draw/raster.h"
#include "../draw/zbuffer.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kt::texmap {

// The four mappers: perspective or affine texture coordinates, with or without the z-buffer.
struct Kind {
    bool perspective;
    bool depth;
};

// The caller's arrays, all indexed by vertex number: (x, y) points, (u, v) texture coordinates as
// 32-bit integers or floats, and for all but the plain affine mapper (x, y, z) doubles of which z
// is read.
struct Vertices {
    const int* points;
    const unsigned char* coordinates;
    bool float_coordinates;
    const double* depths;

    // Coordinate k (0: u, 1: v) of vertex i as the caller stored it.
    int32_t integer(int i, int k) const {
        int32_t value;
        std::memcpy(&value, coordinates + 8 * static_cast<size_t>(i) + 4 * k, sizeof value);
        return value;
    }
    float real(int i, int k) const {
        float value;
        std::memcpy(&value, coordinates + 8 * static_cast<size_t>(i) + 4 * k, sizeof value);
        return value;
    }
    // The exact coordinate, integers converted exactly and floats widened.
    double coordinate(int i, int k) const { return float_coordinates ? real(i, k) : integer(i, k); }
    double z(int i) const { return depths[3 * static_cast<size_t>(i) + 2]; }
};

// A double as a 32-bit integer, rounded to nearest (ties to even) or toward zero, kept modulo 2^32.
// A value no 64-bit integer holds (or not a number) gives 0x80000000, the processor's "integer
// indefinite". The perspective mappers do this several times for every few pixels, so it is worked
// out without the C library: from the value truncated and the part truncation drops, which is
// exact. Every double beyond 2^53 is whole, so testing the value's range tests its rounding's.
inline uint32_t to_fixed_by_parts(double value, bool truncate) {
    if (!(value > -9.2e18 && value < 9.2e18)) return 0x80000000u;
    int64_t whole = static_cast<int64_t>(value);
    if (!truncate) {
        // Comparisons rather than branches: which way a value rounds is as good as random.
        const double rest = value - static_cast<double>(whole);
        const int64_t odd = whole & 1;
        whole += static_cast<int64_t>(rest > 0.5) | (static_cast<int64_t>(rest == 0.5) & odd);
        whole -= static_cast<int64_t>(rest < -0.5) | (static_cast<int64_t>(rest == -0.5) & odd);
    }
    return static_cast<uint32_t>(whole);
}

inline uint32_t to_fixed(double value, bool truncate) {
#if FLT_EVAL_METHOD == 0
    // Where doubles are computed as doubles: adding 1.5 x 2^52 to a value below 2^51 in size gives a
    // number whose unit is 1, so the addition itself rounds to nearest with ties to even, and the
    // low 32 bits of its significand are that whole number modulo 2^32.
    if (!truncate && value > -0x1p51 && value < 0x1p51) {
        const double shifted = value + 0x1.8p52;
        uint64_t bits;
        std::memcpy(&bits, &shifted, sizeof bits);
        return static_cast<uint32_t>(bits);
    }
#endif
    return to_fixed_by_parts(value, truncate);
}

// The selected texture as the software mappers read it.
struct Texels {
    const unsigned char* base;
    int64_t width;
    int64_t height;
    int bytes;  // per texel: 1 at 8 bits, 2 at 16, 3 (B, G, R) at 24 and 32

    // The texel of 16.16 coordinates (integer part taken toward minus infinity). Coordinates
    // outside the texture are held to its edge texels: nothing outside the array is ever read.
    const unsigned char* at(uint32_t u, uint32_t v) const {
        int64_t column = static_cast<int32_t>(u) >> 16, row = static_cast<int32_t>(v) >> 16;
        column = column < 0 ? 0 : column >= width ? width - 1 : column;
        row = row < 0 ? 0 : row >= height ? height - 1 : row;
        return base + (row * width + column) * bytes;
    }
};

// The selected texture when the software path may draw from it: a pixel array of at least one
// texel; a Direct3D texture, or no selection, gives nothing.
inline bool selected_texels(Texels* t) {
    if (textures.current == 0 || textures.direct3d || textures.width <= 0 || textures.height <= 0) return false;
    const int bytes = bytes_per_pixel();
    *t = {reinterpret_cast<const unsigned char*>(textures.current), textures.width, textures.height,
          bytes >= 3 ? 3 : bytes};
    return true;
}

// Where a run of pixels starts: its first pixel, and its first z-buffer word when the mapper
// tests depth.
struct Run {
    unsigned char* pixel;
    uint32_t* word;
    int64_t count;
};

// The ways a run walks the texture. Inside: every sample of the run lies in the texture, so the
// integer parts of u and v are its column and row. Words: inside, and no sample is the texture's
// last texel, so a 3-byte texel may be read as a 4-byte word. Clamped: each sample is looked up
// and held to the edge texels.
enum class Walk { kClamped, kInside, kWords };

struct TexelWalk {
    uint32_t u, du, v, dv;

    // True when all `count` samples lie inside t (the 16.16 walk then never wraps: its values are
    // the exact sums, all within 0 to 2^31).
    bool inside(const Texels& t, int64_t count) const {
        auto within = [&](uint32_t start, uint32_t step, int64_t size) {
            const int64_t limit = std::min<int64_t>(size * 65536, int64_t{1} << 31);
            const int64_t first = static_cast<int32_t>(start);
            const int64_t last = first + (count - 1) * int64_t{static_cast<int32_t>(step)};
            return first >= 0 && first < limit && last >= 0 && last < limit;
        };
        return count > 0 && within(u, du, t.width) && within(v, dv, t.height);
    }

    // For a run inside t: true when no sample reaches both the last column and the last row.
    bool clear_of_last_texel(const Texels& t, int64_t count) const {
        auto highest = [&](uint32_t start, uint32_t step) {
            const int64_t first = static_cast<int32_t>(start);
            const int64_t last = first + (count - 1) * int64_t{static_cast<int32_t>(step)};
            return std::max(first, last) >> 16;
        };
        return highest(u, du) < t.width - 1 || highest(v, dv) < t.height - 1;
    }
};

// Words are read only where they make 32-bit pixels from 3-byte texels in one load and one store.
template <int Bytes>
constexpr bool kWordTexels = Bytes == 4 && std::endian::native == std::endian::little;

// The per-pixel walk of one run: U and V in 16.16 (already rounded by the caller's 0x8000), the
// depth word's value when testing depth. A transparent texel (all bytes 0) writes neither the
// pixel nor its word.
template <int Bytes, bool Transparent, bool Depth, Walk How>
void texel_run(const Run& run, const Texels& t, TexelWalk w, uint32_t depth, uint32_t ddepth) {
    constexpr int TexelBytes = Bytes >= 3 ? 3 : Bytes;  // the texture's format follows the buffer's
    unsigned char* p = run.pixel;
    uint32_t* word = run.word;
    const uint32_t stamp = zbuffer_stamp();
    const unsigned char* const base = t.base;
    const size_t row_bytes = static_cast<size_t>(t.width) * TexelBytes;
    unsigned char* const end = p + run.count * Bytes;
    for (; p < end; p += Bytes) {
        const unsigned char* texel;
        if constexpr (How == Walk::kClamped) {
            texel = t.at(w.u, w.v);
        } else {
            texel = base + (w.v >> 16) * row_bytes + (w.u >> 16) * TexelBytes;
        }
        w.u += w.du;
        w.v += w.dv;
        if constexpr (Transparent) {
            if (texel[0] == 0 && (Bytes == 1 || texel[1] == 0) && (Bytes <= 2 || texel[2] == 0)) {
                if constexpr (Depth) depth += ddepth, ++word;
                continue;
            }
        }
        if constexpr (Depth) {
            const bool shows = depth_passes(word, depth, stamp);
            depth += ddepth;
            ++word;
            if (!shows) continue;
        }
        if constexpr (kWordTexels<Bytes>) {
            // 0x00RRGGBB in one store rather than four byte stores.
            uint32_t value;
            if constexpr (How == Walk::kWords) {
                std::memcpy(&value, texel, 4);
                value &= 0xFFFFFF;
            } else {
                uint16_t low;
                std::memcpy(&low, texel, 2);
                value = low | texel[2] << 16;
            }
            std::memcpy(p, &value, 4);
        } else {
            std::memcpy(p, texel, TexelBytes);
            if constexpr (Bytes == 4) p[3] = 0;
        }
    }
}

// texel_run with the walk that suits the run's samples. Kept inline, so that the perspective
// mapper's divisions for its next chunk can run while this run's pixels are drawn.
template <int Bytes, bool Transparent, bool Depth>
[[gnu::always_inline]] inline void walk_run(const Run& run, const Texels& t, const TexelWalk& w, uint32_t depth,
                                            uint32_t ddepth) {
    if (!w.inside(t, run.count)) {
        texel_run<Bytes, Transparent, Depth, Walk::kClamped>(run, t, w, depth, ddepth);
        return;
    }
    if constexpr (kWordTexels<Bytes>) {
        if (w.clear_of_last_texel(t, run.count)) {
            texel_run<Bytes, Transparent, Depth, Walk::kWords>(run, t, w, depth, ddepth);
            return;
        }
    }
    texel_run<Bytes, Transparent, Depth, Walk::kInside>(run, t, w, depth, ddepth);
}

// Runs f.template operator()<Bytes, Transparent>() for the active depth and transparency setting,
// so that a mapper chooses its pixel loop once.
template <class F>
void with_texel_loop(F&& f) {
    const bool transparent = textures.transparent != 0;
    with_pixel_size([&]<int Bytes>() {
        if (transparent)
            f.template operator()<Bytes, true>();
        else
            f.template operator()<Bytes, false>();
    });
}

// texel_run for the active depth, transparency setting and walk.
template <bool Depth>
void draw_run(const Run& run, const Texels& t, uint32_t u, uint32_t du, uint32_t v, uint32_t dv, uint32_t depth,
              uint32_t ddepth) {
    with_texel_loop([&]<int Bytes, bool Transparent>() {
        walk_run<Bytes, Transparent, Depth>(run, t, TexelWalk{u, du, v, dv}, depth, ddepth);
    });
}

// The run of row `row` from column `start`, count pixels, inside the buffer.
inline Run run_at(int64_t row, int64_t start, int64_t count, uint32_t* words) {
    return {pixel_address(start, row, bytes_per_pixel()), words ? words + zbuffer_index(start, row) : nullptr, count};
}

// The software mappers, called inside the lock bracket with at least two vertices; words is the
// z-buffer for the depth-testing forms.
void affine_map(const Vertices& vertices, int count, bool depth, const Texels& t, uint32_t* words);
void perspective_map(const Vertices& vertices, int count, bool depth, const Texels& t, uint32_t* words);

}  // namespace kt::texmap
