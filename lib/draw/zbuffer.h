// The software z-buffer: one 32-bit word per pixel of the active buffer, holding the depth of what
// the pixel shows plus the frame stamp of the frame that drew it. Depth is 1 / |z| in 8.24 fixed
// point, so nearer is larger; the stamp (a multiple of 2^24 in the top 8 bits) makes every word of
// an earlier frame lose against any depth of the current one without clearing the buffer.
#pragma once

#include "../core/state.h"

#include <cstddef>
#include <cstdint>

namespace kt {

// The depth word of a view-space z: floor(2^24 / |z|), wrapped to 32 bits (for |z| below 1 the
// whole part reaches into the stamp bits). z 0 gives the largest word, a z that is not a number 0.
uint32_t depth_of(double z);

// The words of the current z-buffer when there is one and it holds a word for every pixel of the
// active buffer; null otherwise, and then nothing z-buffered is drawn.
uint32_t* zbuffer_words();

inline uint32_t zbuffer_stamp() { return static_cast<uint32_t>(graphics.zframe); }

// The word of pixel (x, y) of the active buffer. Its rows follow the pixel rows: top-down in the
// DirectX variant, bottom-up in the native one.
inline size_t zbuffer_index(int64_t x, int64_t y) {
    const int64_t row = kDirectX ? y : int64_t{graphics.maxy} - y;
    return static_cast<size_t>(row * graphics.width + x);
}

// Words from one pixel's word to the word of the pixel below it.
inline ptrdiff_t zbuffer_row_step() { return kDirectX ? graphics.width : -static_cast<ptrdiff_t>(graphics.width); }

// (to - from) / steps truncated toward zero, the difference taken as a signed 32-bit value, for
// depths carried over a number of steps; 0 over no steps.
inline uint32_t depth_step(uint32_t from, uint32_t to, int64_t steps) {
    return steps ? static_cast<uint32_t>(int64_t{static_cast<int32_t>(to - from)} / steps) : 0;
}

// The depth test: a pixel at this depth shows when its word (depth plus stamp) is above the stored
// word as unsigned values; the word is then stored. Equal depths keep what is there.
inline bool depth_passes(uint32_t* word, uint32_t depth, uint32_t stamp) {
    const uint32_t w = depth + stamp;
    if (w <= *word) return false;
    *word = w;
    return true;
}

// The depth a polygon walker carries (its Values): from the exact depth of the edge's first vertex,
// one truncated step per row. depths holds a record of three doubles (x, y, z) per vertex.
struct EdgeDepth {
    const double* depths = nullptr;
    uint32_t depth = 0, step = 0;

    uint32_t at(int vertex) const { return depth_of(depths[3 * static_cast<size_t>(vertex) + 2]); }
    void begin(int from, int to, int64_t rows) {
        depth = at(from);
        step = depth_step(depth, at(to), rows);
    }
    void advance(int64_t rows) { depth += step * static_cast<uint32_t>(rows); }
};

}  // namespace kt
