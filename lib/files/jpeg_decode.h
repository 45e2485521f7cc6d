// The baseline JPEG decoder's stages: the persistent tables, bit-serial Huffman input, block decoding,
// the integer inverse DCT, colour conversion and the writers that pack pixels for each depth.
#pragma once

#include "file_access.h"

#include <array>
#include <cstdint>

namespace kt::jpeg {

// Results of kt_showjpeg.
constexpr int kDone = 0;
constexpr int kCannotOpen = 1;
constexpr int kNotJpeg = 2;
constexpr int kBadFile = 3;
constexpr int kNoMemory = 4;

// One Huffman table: slot = class * 2 + identifier. Codes of length l (1..16, index l - 1) run from
// mincode to maxcode and map to values[valptr + code - mincode]; maxcode is -1 where no code has
// that length, and the 17th entry stops any search.
struct HuffmanTable {
    uint8_t values[256];
    int32_t mincode[16];
    int32_t valptr[16];
    int32_t maxcode[17];
};

// Decoding state of the component with identifier index + 1.
struct Component {
    int32_t ac_slot, dc_slot;
    int32_t predictor;
    int32_t quant_offset;  // table number * 64
    int32_t h, v;          // sampling factors
    int32_t hrepeat, vrepeat;           // pixels each sample covers across and down
    int32_t block_width, block_height;  // pixels one block covers
    int32_t step_right, step_down;      // strip bytes to the next block across and down
};

// Tables filled by the segments of each file and kept from one file to the next: a file without
// table segments decodes with those of the last file that had them.
struct Tables {
    HuffmanTable huffman[4];
    uint8_t quant[4 * 64];  // natural order
    Component components[3];
};
extern Tables tables;

extern const uint8_t zigzag[64];  // natural position of the k-th coefficient in coding order

// Segment readers, each called after its marker. They return kDone or kBadFile.
int read_huffman_tables(ChunkReader& in);
int read_quant_tables(ChunkReader& in);

// The next byte of the file; once the data has run out every byte reads as 0xFF.
inline uint8_t next_byte(ChunkReader& in) {
    const int b = in.next();
    return b < 0 ? 0xFF : static_cast<uint8_t>(b);
}
inline int next_word(ChunkReader& in) {
    const int high = next_byte(in);
    return (high << 8) | next_byte(in);
}

// The entropy-coded data, most significant bit first. Markers met inside it clear every DC
// predictor and are passed over; once the data has run out the bits are zeros.
struct BitInput {
    ChunkReader& in;
    uint8_t mask = 0x80;  // 0x80: the next bit needs a new byte
    uint8_t byte = 0;

    int next_bit();
    int receive(int bits);  // 0 to 16 bits as an unsigned value
};

// Decodes one block of the component into natural-order coefficients, dequantised. False when the
// data cannot be a baseline block (a code matching no table entry, a difference too large, or a
// run past the last coefficient).
bool decode_block(BitInput& bits, Component& component, int16_t coefficients[64]);

// The separable 8-point integer inverse DCT: coefficients in, 64 samples row by row out.
void inverse_dct(const int16_t coefficients[64], uint8_t samples[64]);

// What the active depth needs to turn samples into pixels, and the strip layout that goes with it.
struct PixelFormat {
    int buffer_bytes;  // 2, 3 or 4 bytes per pixel in the buffer
    int strip_bytes;   // 2 or 3 bytes per pixel in the converted strip
    bool layout555;    // 16 bits only
};
PixelFormat pixel_format();

// Converts count Y, Cb, Cr pixels at the start of the strip in place into packed pixels.
void convert_colour(const PixelFormat& format, unsigned char* strip, int64_t count);
// Writes one block of grey samples into the strip at block, rows stride bytes apart.
void write_grey_block(const PixelFormat& format, const uint8_t samples[64], unsigned char* block, int64_t stride);
// Copies count packed pixels from the strip into a buffer row.
void copy_row(const PixelFormat& format, const unsigned char* strip, unsigned char* row, int64_t count);

// The frame as the scan needs it: the image, where it lands, and the part of it inside the buffer.
// Image rows below end_row are decoded; rows from first_row and columns first_col to end_col - 1
// are copied (more than 0 of each).
struct Frame {
    int64_t x = 0, y = 0;  // buffer position of the image's top-left pixel
    int32_t width = 0, height = 0;
    int32_t mcu_width = 8, mcu_height = 8;
    bool grey = false;
    int64_t first_row = 0, end_row = 0;
    int64_t first_col = 0, end_col = 0;
};

// Decodes the first scan into the active buffer (the caller holds the pixel lock). kBadFile when the
// data is corrupt or ends early (what was decoded before is drawn), kNoMemory without a strip.
int decode_scan(ChunkReader& in, const Frame& frame, int32_t restart_interval);

// The colour conversion tables, exposed for the tests: Cr to red, Cb to green, Cr to green, Cb to blue.
extern const std::array<int32_t, 256> cr_to_red, cb_to_green, cr_to_green, cb_to_blue;

}  // namespace kt::jpeg
