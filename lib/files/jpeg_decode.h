// The baseline JPEG decoder's stages: the persistent tables, bit input and table-driven Huffman
// decoding, block decoding, the integer inverse DCT, and the writers that convert and pack pixels
// for each depth.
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
    int32_t step_right, step_down;      // bytes to the next block across and down in its sample rows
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

// The entropy-coded data, most significant bit first, read ahead into a 64-bit window. Reading
// ahead stops at a marker: a marker clears every DC predictor at the moment the first bit after it
// is taken, not when it is seen. Once the data has run out the bits are zeros, and taking one of
// them marks the data as overrun.
struct BitInput {
    ChunkReader& in;
    uint64_t window = 0;      // the next bit at the top; the bits below `count` are zero
    int count = 0;            // bits in the window
    bool at_marker = false;   // reading ahead stopped at a marker that has not been passed yet
    bool exhausted = false;   // the data has run out: every bit past the window is 0
    bool overrun = false;     // a bit from past the end of the data has been taken

    // Tops the window up to at least 57 bits, short of a marker or the end of the data.
    void fill() {
        if (at_marker || exhausted) return;
        uint64_t bits = window;  // kept in registers while the bytes come in
        int bit_count = count;
        while (bit_count <= 56) {
            const int b = in.next();
            if (b == 0xFF) {
                const int code = in.next();
                if (code != 0) {
                    if (code < 0) exhausted = true;
                    else at_marker = true;  // restarts and stray markers alike
                    break;
                }
            } else if (b < 0) {
                exhausted = true;
                break;
            }
            bits |= uint64_t(static_cast<uint8_t>(b)) << (56 - bit_count);
            bit_count += 8;
        }
        window = bits;
        count = bit_count;
    }
    // Makes n bits (at most 57) ready to be taken, passing markers: only for bits that will be taken.
    void need(int n) {
        if (count >= n) return;
        fill();
        while (count < n && at_marker) pass_marker();
    }
    void pass_marker();
    // The next n bits (1 to 32) without taking them; past the window they read as zeros.
    uint32_t peek(int n) const { return static_cast<uint32_t>(window >> (64 - n)); }
    void take(int n) {  // n from 0 to 32
        if (n > count) {
            overrun = true;
            window = 0;
            count = 0;
            return;
        }
        window <<= n;
        count -= n;
    }
    int next_bit() {
        need(1);
        const int bit = static_cast<int>(window >> 63);
        take(1);
        return bit;
    }
    // 0 to 16 bits as an unsigned value.
    int receive(int bits) {
        if (bits == 0) return 0;
        need(bits);
        const int value = static_cast<int>(peek(bits));
        take(bits);
        return value;
    }
    // Drops the rest of the byte being read (at the end of a restart interval).
    void drop_partial_byte() { take(count % 8); }
};

// How many leading bits the Huffman look-up tables resolve at once.
constexpr int kLookaheadBits = 10;

// For every pattern of the next kLookaheadBits bits, what the bit-serial search against
// mincode/maxcode/valptr would find: the code's length (0 when the code is longer than the
// pattern) and its symbol, or kNoSymbol when the code matches no entry. `step` holds the whole
// decoding step where the code and the value bits after it both lie in the pattern: the value
// (extended, before dequantising) in the high 16 bits, the zero run before it in bits 8 to 11 (AC
// only), kEndOfBlock or kSixteenZeros for those AC symbols, and the bits taken in the low byte; 0
// where there is no such step. Slots 0 and 1 hold DC tables, 2 and 3 AC tables. Derived from a
// slot's tables when a scan starts.
constexpr uint16_t kNoSymbol = 0x100;
constexpr int32_t kEndOfBlock = 0x1000;
constexpr int32_t kSixteenZeros = 0x2000;
struct HuffmanLookup {
    uint8_t length[1 << kLookaheadBits];
    uint16_t symbol[1 << kLookaheadBits];
    int32_t step[1 << kLookaheadBits];
};
void build_lookup(const HuffmanTable& table, bool ac, HuffmanLookup& lookup);

// Decodes one block of the component into natural-order coefficients, dequantised. Returns -1 when
// the data cannot be a baseline block (a code matching no table entry, a difference too large, or a
// run past the last coefficient), 0 when every coefficient but the first is 0, 1 otherwise.
int decode_block(BitInput& bits, const HuffmanLookup lookups[4], Component& component, int16_t coefficients[64]);

// The separable 8-point integer inverse DCT: coefficients in, 8 rows of 8 samples out, rows stride
// bytes apart. `flat` says that every coefficient but the first is 0.
void inverse_dct(const int16_t coefficients[64], bool flat, uint8_t* samples, int64_t stride);

// What the active depth needs to turn samples into pixels.
struct PixelFormat {
    int buffer_bytes;  // 2, 3 or 4 bytes per pixel in the buffer
    bool layout555;    // 16 bits only
};
PixelFormat pixel_format();

// Writes count pixels into a buffer row from rows of Y, Cb and Cr samples, starting at pixel first
// of the Y row; each chroma sample covers cb_repeat or cr_repeat pixels across.
struct ChromaRows {
    const uint8_t* cb;
    const uint8_t* cr;
    int cb_repeat, cr_repeat;
};
void write_colour_row(const PixelFormat& format, const uint8_t* luma, const ChromaRows& chroma, int64_t first,
                      int64_t count, unsigned char* row);
// Writes count grey pixels into a buffer row.
void write_grey_row(const PixelFormat& format, const uint8_t* samples, int64_t count, unsigned char* row);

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
