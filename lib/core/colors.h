// Colour values and the library palette, shared by the colour, palette and buffer routines.
#pragma once

#include "state.h"

#include <cstdint>

namespace kt {

// A colour component as the library stores it: 0 to 255, anything outside clamped to that range.
inline uint32_t component(int value) { return value < 0 ? 0u : value > 255 ? 255u : static_cast<uint32_t>(value); }

// The 16-bit pixel of an RGB triple (components 0-255) in the layout of PixelLayout16; 5-6-5 unless
// the layout says 5-5-5 (so also while it is still 0, and always in the native variant).
uint32_t pack16(uint32_t red, uint32_t green, uint32_t blue);

// The palette index whose colour lies nearest the triple; on equal distances the lowest index.
int nearestcolor(uint32_t red, uint32_t green, uint32_t blue);

// The 8-bit value of a 5- or 6-bit field, rounded: round(k * 255 / 31) and round(k * 255 / 63).
uint32_t expand5(uint32_t k);
uint32_t expand6(uint32_t k);

// The display depth palettes are built for: a full-screen mode's (DirectX variant), else the
// desktop's (kt_colors).
int palette_display_depth();

// The part of a caller's run of palette entries first .. first + count - 1 that lies inside the
// palette, and how many of the caller's entries come before it. A negative count is 0.
struct PaletteRange {
    int first = 0;
    int count = 0;
    int skipped = 0;
};
PaletteRange palette_range(int first, int count);

// Sets library palette entries (and their mirror) from RGB triplets, the caller's first triplet
// belonging to range.first - range.skipped. The entries' flags become PC_RESERVED, or are kept.
void store_palette_entries(const PaletteRange& range, const unsigned char* rgb, bool keep_flags);

// Carries changed palette entries to the display, the active buffer and ColorValueTable, as each
// variant shows them. whole_table: a native 8-bit buffer with RGB colours takes its whole colour
// table, not just the changed entries.
void publish_palette_entries(const PaletteRange& range, bool whole_table);

// Recomputes ColorValueTable entries from the library palette for the active depth (16, 24 or 32
// bits; nothing at other depths).
void update_color_value_table(int first, int count);
inline void rebuild_color_value_table() { update_color_value_table(0, 256); }

// The pixel of palette index i in the active direct-colour buffer, read from ColorValueTable.
inline uint32_t palette_pixel(uint8_t index) {
    uint32_t v = color_value_table[index];
    if ((graphics.depth & 0xFF) == 16) return v & 0xFFFF;
    return (v >> 8 & 0xFF) << 16 | (v >> 16 & 0xFF) << 8 | (v >> 24);  // bytes 0, red, green, blue
}

}  // namespace kt
