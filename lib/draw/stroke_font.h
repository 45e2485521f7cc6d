// The stroke fonts: glyph records of signed bytes reached through a table of offsets.
//
// A record is left, right, point count n, then n points (x, y). An x of kPenUp lifts the pen: the
// next point is reached by a move. Font units: x to the right, y downward, the baseline at y = 9,
// a capital 21 units high; the glyph's origin is (left, 9) and its advance right - left. Entries
// without a drawing share the blank glyph at offset 0 (left -8, right 8, no points).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kt {

struct StrokeFont {
    const signed char* glyphs;
    size_t size;  // bytes of glyph records
    const uint32_t* offsets;
    int entries;
};

constexpr int kPenUp = -64;
constexpr int kStrokeBaseline = 9;
constexpr int kStrokeCapital = 21;
constexpr int kAlternateSet = 96;  // entry offset of font 1's alternate set

// Font 1: entries 32-127 the standard set, 128-223 the alternate set (codes 32-127 plus 96).
extern const StrokeFont stroke_font1;
// Font 1's (left, right) of entries 32 to 223, equal to the glyph headers.
extern const signed char stroke_font1_widths[192][2];
// Font 2: entries 32-126, the glyphs of font 1's standard set.
extern const StrokeFont stroke_font2;

}  // namespace kt
