// The native buffers' BITMAPINFO blocks.
#include "dib_header.h"

#include <cstring>

namespace kt {
namespace {

// Writes the header, bit-field masks and colour table by byte offset into a block the caller owns,
// and tells GDI callers which table form it holds. fill_bitmapinfo hands 8-bit tables to
// write_color_table; copy_mirror_entries patches part of an RGB table, whose entries take four
// bytes where palette indices take two.
constexpr int kHeader = 40;  // the colour table and the bit fields start here

// Copying the bytes puts no alignment demand on p.
void put32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
void put16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, 2); }

}  // namespace

void fill_bitmapinfo(unsigned char* info, int depth, int width, int height, bool palette_indices, bool nt) {
    const bool bit_fields = depth == 16 || depth == 32;
    // Either header size leaves the masks at offset 40, so the writes below need no test of nt.
    put32(info + 0, bit_fields && !nt ? 108 : 40);
    put32(info + 4, static_cast<uint32_t>(width));
    put32(info + 8, static_cast<uint32_t>(height));
    put16(info + 12, 1);
    put16(info + 14, static_cast<uint16_t>(depth));
    put32(info + 16, bit_fields ? BI_BITFIELDS : BI_RGB);
    if (depth == 16) {
        put32(info + 40, 0xF800);
        put32(info + 44, 0x07E0);
        put32(info + 48, 0x001F);
    } else if (depth == 32) {
        put32(info + 40, 0x00FF0000);
        put32(info + 44, 0x0000FF00);
        put32(info + 48, 0x000000FF);
        put32(info + 52, 0xFF000000);
    } else if (depth == 8) {
        write_color_table(info, palette_indices);
    }
}

void write_color_table(unsigned char* info, bool palette_indices) {
    if (palette_indices) {
        for (int i = 0; i < 256; ++i) put16(info + kHeader + 2 * i, static_cast<uint16_t>(i));
    } else {
        std::memcpy(info + kHeader, palette.mirror, sizeof palette.mirror);
    }
}

void copy_mirror_entries(unsigned char* info, int first, int count) {
    std::memcpy(info + kHeader + 4 * first, &palette.mirror[first], 4 * static_cast<size_t>(count));
}

int active_color_usage() {
    // The -1 test comes first, so buffers is not indexed when no buffer is active.
    return active.handle != -1 && buffers[active.handle].palette_indices ? DIB_PAL_COLORS : DIB_RGB_COLORS;
}

}  // namespace kt
