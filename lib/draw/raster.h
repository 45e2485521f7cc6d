// What the raster routines share: the rectangle drawing actually meets, the pixel values each
// family writes, per-depth dispatch and the row fills. Every function here expects the caller to
// hold a PixelLock and to pass coordinates inside the active buffer unless it says otherwise.
#pragma once

#include "../core/pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kt {

// An inclusive rectangle wide enough for any sum of two 32-bit coordinates; empty when a minimum
// exceeds its maximum.
struct Box {
    int64_t minx, maxx, miny, maxy;
    bool empty() const { return minx > maxx || miny > maxy; }
    bool contains(int64_t x, int64_t y) const { return x >= minx && x <= maxx && y >= miny && y <= maxy; }
};

inline Box intersect(const Box& a, const Box& b) {
    return {std::max(a.minx, b.minx), std::min(a.maxx, b.maxx), std::max(a.miny, b.miny), std::min(a.maxy, b.maxy)};
}

// The whole active buffer.
inline Box buffer_box() { return {0, int64_t{graphics.width} - 1, 0, int64_t{graphics.height} - 1}; }

// The clip rectangle as drawing meets it: a clip rectangle reaching past the buffer is cut to the
// buffer, so that no clipped routine can address memory outside it.
inline Box drawing_clip() {
    const ClipRect& c = graphics.clip;
    return intersect({c.minx, c.maxx, c.miny, c.maxy}, buffer_box());
}

// The colour value cut to the pixel width: what rectangles, spans and page fills store or XOR.
inline uint32_t value_pixel(int bytes) {
    return bytes >= 4 ? graphics.color_value : graphics.color_value & ((1u << (8 * bytes)) - 1);
}

// a + b wrapping around the 32-bit range, as the relative forms promise.
inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline unsigned char* pixel_address(int64_t x, int64_t y, int bytes) {
    return row_address(static_cast<int>(y)) + static_cast<ptrdiff_t>(x) * bytes;
}

template <int Bytes>
inline void put_pixel(unsigned char* p, uint32_t value) {
    write_pixel(p, Bytes, value);
}

template <int Bytes>
inline void xor_pixel(unsigned char* p, uint32_t value) {
    write_pixel(p, Bytes, read_pixel(p, Bytes) ^ value);
}

// Runs f.template operator()<Bytes>() with the active pixel size as a constant, so that each
// routine's inner loop is written once and compiled per depth.
template <class F>
inline void with_pixel_size(F&& f) {
    switch (bytes_per_pixel()) {
        case 1: f.template operator()<1>(); break;
        case 2: f.template operator()<2>(); break;
        case 3: f.template operator()<3>(); break;
        default: f.template operator()<4>(); break;
    }
}

// fill_bytes for values that are not one byte four times.
void fill_pattern(unsigned char* p, size_t count, uint32_t value);

// Stores value over count bytes: its four bytes in order, over and over, ending where the length
// ends (as 32-bit words, then a 16-bit word, then a byte would); right at any alignment when value
// repeats the pixel. Four equal bytes (every 8-bit fill, and erasing) make a byte fill, which
// memset does with the widest stores the processor has.
inline void fill_bytes(unsigned char* p, size_t count, uint32_t value) {
    if (value == (value & 0xFF) * 0x01010101u)
        std::memset(p, static_cast<int>(value & 0xFF), count);
    else
        fill_pattern(p, count, value);
}

// fill_pixels at 24 bits.
void fill_triples(unsigned char* p, size_t count, uint32_t value);

// count pixels from p with value: a byte run of value at 8, 16 and 32 bits (where value repeats
// the pixel), its low three bytes B, G, R pixel by pixel at 24.
inline void fill_pixels(unsigned char* p, size_t count, int bytes, uint32_t value) {
    if (bytes == 3)
        fill_triples(p, count, value);
    else
        fill_bytes(p, count * static_cast<size_t>(bytes), value);
}

// The active buffer's rows, addressed without a call once made, for routines that visit many.
struct Rows {
    unsigned char* row0 = row_address(0);
    ptrdiff_t step = row_step();
    unsigned char* operator()(int64_t y) const { return row0 + static_cast<ptrdiff_t>(y) * step; }
};

// The part of area inside the active buffer, as fill_pixels stores value; nothing when it is empty.
void fill_area(const Box& area, uint32_t value);

// XORs pixel into every pixel of row y from x0 to x1 (inside the buffer).
void xor_span(int64_t y, int64_t x0, int64_t x1, uint32_t pixel);

// Fills (or XORs with the colour value) the part of r inside the active buffer; nothing when r is
// empty or inverted.
inline void fill_rect(const Box& r) { fill_area(r, graphics.color_value); }
void xor_rect(const Box& r);

// The ellipse of radii rx, ry >= 1 about the graphics position, outline or filled, clipped to clip
// (which must lie inside the buffer).
void draw_ellipse(int64_t rx, int64_t ry, bool filled, const Box& clip);

}  // namespace kt
