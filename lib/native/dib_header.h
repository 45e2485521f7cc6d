// The BITMAPINFO each native buffer carries: made with the buffer, passed to every GDI transfer.
#pragma once

#include "core/state.h"

namespace kt {

// Fills a zeroed BITMAPINFO block of bitmapinfo_size(depth, palette_indices) bytes for a buffer of
// depth 8, 16, 24 or 32: bottom-up rows, bit fields at 16 and 32 bits (after a 40-byte header on
// the NT family, inside a 108-byte one elsewhere), at 8 bits a colour table of palette indices or
// of the library palette's colours.
void fill_bitmapinfo(unsigned char* info, int depth, int width, int height, bool palette_indices, bool nt);

// Rewrites an 8-bit buffer's colour table: the indices 0-255, or the library palette's mirror.
void write_color_table(unsigned char* info, bool palette_indices);

// Copies mirror entries first .. first + count - 1 into an 8-bit buffer's RGB colour table.
void copy_mirror_entries(unsigned char* info, int first, int count);

// The colour usage GDI transfers of the active buffer pass with its BITMAPINFO: the form its
// colour table was made with.
int active_color_usage();

}  // namespace kt
