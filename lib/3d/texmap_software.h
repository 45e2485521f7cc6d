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
// indefinite".
inline uint32_t to_fixed(double value, bool truncate) {
    const double whole = truncate ? std::trunc(value) : std::nearbyint(value);
    if (!(whole > -9.2e18 && whole < 9.2e18)) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int64_t>(whole));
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

// The two ways a run walks the texture. Inside: every sample of the run lies in the texture, so
// the walk keeps a byte offset into it plus 16-bit fractions of u and v whose carries add one texel
// or one row, additions only. Clamped: each sample is looked up and held to the edge texels.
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
};

// The per-pixel walk of one run: U and V in 16.16 (already rounded by the caller's 0x8000), the
// depth word's value when testing depth. A transparent texel (all bytes 0) writes neither the
// pixel nor its word.
template <int Bytes, bool Transparent, bool Depth, bool Inside>
void texel_run(const Run& run, const Texels& t, TexelWalk w, uint32_t depth, uint32_t ddepth) {
    unsigned char* p = run.pixel;
    uint32_t* word = run.word;
    const uint32_t stamp = zbuffer_stamp();
    // Inside walk: the offset of the current texel, the fractions, and the whole steps in bytes.
    const int64_t row_bytes = t.width * t.bytes;
    int64_t offset = 0;
    uint32_t fu = 0, fv = 0;
    const uint32_t dfu = w.du & 0xFFFF, dfv = w.dv & 0xFFFF;
    const int64_t whole_u = int64_t{static_cast<int32_t>(w.du) >> 16} * t.bytes;
    const int64_t whole_v = int64_t{static_cast<int32_t>(w.dv) >> 16} * row_bytes;
    if constexpr (Inside) {
        offset = int64_t{static_cast<int32_t>(w.v) >> 16} * row_bytes + int64_t{static_cast<int32_t>(w.u) >> 16} * t.bytes;
        fu = w.u & 0xFFFF;
        fv = w.v & 0xFFFF;
    }
    for (int64_t i = 0; i < run.count; ++i, p += Bytes) {
        const unsigned char* texel;
        if constexpr (Inside) {
            texel = t.base + offset;
            offset += whole_u + whole_v;
            fu += dfu;
            if (fu > 0xFFFF) fu -= 0x10000, offset += t.bytes;
            fv += dfv;
            if (fv > 0xFFFF) fv -= 0x10000, offset += row_bytes;
        } else {
            texel = t.at(w.u, w.v);
            w.u += w.du;
            w.v += w.dv;
        }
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
        p[0] = texel[0];
        if constexpr (Bytes >= 2) p[1] = texel[1];
        if constexpr (Bytes >= 3) p[2] = texel[2];
        if constexpr (Bytes == 4) p[3] = 0;
    }
}

// texel_run for the active depth, transparency setting and walk.
template <bool Depth>
void draw_run(const Run& run, const Texels& t, uint32_t u, uint32_t du, uint32_t v, uint32_t dv, uint32_t depth,
              uint32_t ddepth) {
    const bool transparent = textures.transparent != 0;
    const TexelWalk w{u, du, v, dv};
    const bool inside = w.inside(t, run.count);
    with_pixel_size([&]<int Bytes>() {
        if (transparent) {
            if (inside)
                texel_run<Bytes, true, Depth, true>(run, t, w, depth, ddepth);
            else
                texel_run<Bytes, true, Depth, false>(run, t, w, depth, ddepth);
        } else {
            if (inside)
                texel_run<Bytes, false, Depth, true>(run, t, w, depth, ddepth);
            else
                texel_run<Bytes, false, Depth, false>(run, t, w, depth, ddepth);
        }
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
