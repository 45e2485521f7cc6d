// The decoder's persistent tables and the segments that fill them: Huffman tables (DHT) and
// quantisation tables (DQT).
#include "jpeg_decode.h"

namespace kt::jpeg {

Tables tables;

namespace {

// Canonical codes: counts[l - 1] codes of length l in ascending order, each length starting at the
// previous length's next code shifted left once.
void build_huffman(HuffmanTable& table, const int32_t counts[16]) {
    int32_t code = 0;
    int32_t index = 0;
    for (int l = 0; l < 16; ++l) {
        if (counts[l] == 0) {
            table.maxcode[l] = -1;
        } else {
            table.valptr[l] = index;
            table.mincode[l] = code;
            code += counts[l];
            index += counts[l];
            table.maxcode[l] = code - 1;
        }
        code <<= 1;
    }
    table.maxcode[16] = 0xFFFFF;
}

}  // namespace

// Coefficients are coded along the anti-diagonals of the 8x8 block, alternating direction.
const uint8_t zigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Each table must fit the segment and the slot it names; a table that does not, or a segment
// length that does not cover its tables, makes the file unusable.
int read_huffman_tables(ChunkReader& in) {
    int32_t remaining = next_word(in) - 2;
    if (remaining < 0) return kBadFile;
    while (remaining > 0) {
        if (remaining < 17) return kBadFile;
        const uint8_t which = next_byte(in);
        const int table_class = which >> 4, id = which & 0x0F;
        if (table_class > 1 || id > 1) return kBadFile;
        HuffmanTable& table = tables.huffman[table_class * 2 + id];
        int32_t counts[16];
        int32_t total = 0;
        for (int32_t& c : counts) {
            c = next_byte(in);
            total += c;
        }
        remaining -= 17 + total;
        if (total > 256 || remaining < 0) return kBadFile;
        for (int32_t i = 0; i < total; ++i) table.values[i] = next_byte(in);
        if (in.ended()) return kBadFile;
        build_huffman(table, counts);
    }
    return in.ended() ? kBadFile : kDone;
}

int read_quant_tables(ChunkReader& in) {
    int32_t remaining = next_word(in) - 2;
    if (remaining < 0) return kBadFile;
    while (remaining > 0) {
        if (remaining < 65) return kBadFile;
        const uint8_t which = next_byte(in);
        if ((which & 0xF0) != 0 || (which & 0x0F) > 3) return kBadFile;  // 16-bit entries, or no such table
        uint8_t* table = tables.quant + (which & 0x0F) * 64;
        for (int k = 0; k < 64; ++k) table[zigzag[k]] = next_byte(in);
        remaining -= 65;
    }
    return in.ended() ? kBadFile : kDone;
}

}  // namespace kt::jpeg
