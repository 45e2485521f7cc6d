// From samples to buffer pixels: YCbCr to RGB through tables, with each chroma sample repeated
// across the pixels it covers, and grey samples, packed for each depth straight into buffer rows.
#include "jpeg_decode.h"

#include "../core/pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kt::jpeg {

namespace {

// factor * (v - 128) + 1/2, truncated toward zero; the factor is given in units of 10^-5.
constexpr std::array<int32_t, 256> chroma_table(int32_t factor) {
    std::array<int32_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = (factor * (v - 128) + 50000) / 100000;
    return t;
}

// Y plus or minus a chroma term lies within -256 to 767 (no term passes 226 either way): clamped to
// 0..255 by look-up at index value + kClampOffset, which keeps the pixel loops free of branches.
constexpr int kClampOffset = 256;
constexpr std::array<uint8_t, 1024> clamp_table() {
    std::array<uint8_t, 1024> t{};
    for (int i = 0; i < 1024; ++i) t[i] = static_cast<uint8_t>(std::clamp(i - kClampOffset, 0, 255));
    return t;
}
constexpr std::array<uint8_t, 1024> kClamp = clamp_table();

inline uint16_t pack16(bool layout555, uint8_t r, uint8_t g, uint8_t b) {
    if (layout555) return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

inline void store16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

// Factors in units of 10^-5.
constexpr int32_t kCrToRed = 140200, kCbToGreen = 34414, kCrToGreen = 71414, kCbToBlue = 177200;
const std::array<int32_t, 256> cr_to_red = chroma_table(kCrToRed);
const std::array<int32_t, 256> cb_to_green = chroma_table(kCbToGreen);
const std::array<int32_t, 256> cr_to_green = chroma_table(kCrToGreen);
const std::array<int32_t, 256> cb_to_blue = chroma_table(kCbToBlue);

PixelFormat pixel_format() {
    const int bytes = bytes_per_pixel();
    return {bytes, bytes == 2 && layout_is_555()};
}

namespace {

// Pixel stores for each depth, from clamped R, G, B. At 32 bits only B, G, R are written; the fourth
// byte of each pixel keeps its value.
struct Store565 {
    static constexpr int bytes = 2;
    static void put(unsigned char* p, uint8_t r, uint8_t g, uint8_t b) { store16(p, pack16(false, r, g, b)); }
};
struct Store555 {
    static constexpr int bytes = 2;
    static void put(unsigned char* p, uint8_t r, uint8_t g, uint8_t b) { store16(p, pack16(true, r, g, b)); }
};
struct Store24 {
    static constexpr int bytes = 3;
    static void put(unsigned char* p, uint8_t r, uint8_t g, uint8_t b) { p[0] = b, p[1] = g, p[2] = r; }
};
struct Store32 {
    static constexpr int bytes = 4;
    static void put(unsigned char* p, uint8_t r, uint8_t g, uint8_t b) {
        if constexpr (std::endian::native == std::endian::little) {
            // B and G in one 16-bit write, R in a byte: the fourth byte is not touched.
            const uint16_t blue_green = static_cast<uint16_t>(b | g << 8);
            std::memcpy(p, &blue_green, 2);
            p[2] = r;
        } else {
            p[0] = b, p[1] = g, p[2] = r;
        }
    }
};

// The chroma tables moved into the clamp table's index range, so that Y plus a term indexes it
// directly: R = clamp[Y + red[Cr]], G = clamp[Y + green_cb[Cb] + green_cr[Cr]], B = clamp[Y +
// blue[Cb]]. Green subtracts its terms, which the two green tables hold negated.
using IndexTable = std::array<uint32_t, 256>;
constexpr IndexTable index_table(int32_t factor, int32_t sign, int32_t offset) {
    const std::array<int32_t, 256> terms = chroma_table(factor);
    IndexTable t{};
    for (int v = 0; v < 256; ++v) t[v] = static_cast<uint32_t>(offset + sign * terms[v]);
    return t;
}
constexpr IndexTable red_index = index_table(kCrToRed, 1, kClampOffset);
constexpr IndexTable blue_index = index_table(kCbToBlue, 1, kClampOffset);
constexpr IndexTable green_cb_index = index_table(kCbToGreen, -1, kClampOffset / 2);
constexpr IndexTable green_cr_index = index_table(kCrToGreen, -1, kClampOffset / 2);

// What a pair of chroma samples adds to luma, as clamp table indices less Y.
struct ChromaTerms {
    uint32_t red, green, blue;
};
inline ChromaTerms terms(uint8_t cb, uint8_t cr) {
    return {red_index[cr], green_cb_index[cb] + green_cr_index[cr], blue_index[cb]};
}

template <class Store>
inline void put_pixel(unsigned char* p, uint32_t y, const ChromaTerms& t) {
    Store::put(p, kClamp[y + t.red], kClamp[y + t.green], kClamp[y + t.blue]);
}

template <class Store>
void colour_row(const uint8_t* luma, const ChromaRows& chroma, int64_t first, int64_t count, unsigned char* out) {
    const uint8_t* y = luma + first;
    if (chroma.cb_repeat == 1 && chroma.cr_repeat == 1) {
        const uint8_t* cb = chroma.cb + first;
        const uint8_t* cr = chroma.cr + first;
        for (int64_t i = 0; i < count; ++i, out += Store::bytes) put_pixel<Store>(out, y[i], terms(cb[i], cr[i]));
        return;
    }
    if (chroma.cb_repeat == 2 && chroma.cr_repeat == 2) {
        // Pixel first + i takes chroma sample (first + i) / 2.
        const uint8_t* cb = chroma.cb + first / 2;
        const uint8_t* cr = chroma.cr + first / 2;
        int64_t i = 0;
        if (first % 2 != 0 && count > 0) {
            put_pixel<Store>(out, y[0], terms(cb[0], cr[0]));
            out += Store::bytes;
            ++cb, ++cr, i = 1;
        }
        for (; i + 1 < count; i += 2, ++cb, ++cr, out += 2 * Store::bytes) {
            const ChromaTerms t = terms(*cb, *cr);
            put_pixel<Store>(out, y[i], t);
            put_pixel<Store>(out + Store::bytes, y[i + 1], t);
        }
        if (i < count) put_pixel<Store>(out, y[i], terms(*cb, *cr));
        return;
    }
    for (int64_t i = 0; i < count; ++i, out += Store::bytes) {
        const int64_t x = first + i;
        put_pixel<Store>(out, y[i], terms(chroma.cb[x / chroma.cb_repeat], chroma.cr[x / chroma.cr_repeat]));
    }
}

template <class Store>
void grey_row(const uint8_t* samples, int64_t count, unsigned char* out) {
    for (int64_t i = 0; i < count; ++i, out += Store::bytes) Store::put(out, samples[i], samples[i], samples[i]);
}

}  // namespace

void write_colour_row(const PixelFormat& format, const uint8_t* luma, const ChromaRows& chroma, int64_t first,
                      int64_t count, unsigned char* row) {
    switch (format.buffer_bytes) {
        case 2:
            if (format.layout555) return colour_row<Store555>(luma, chroma, first, count, row);
            return colour_row<Store565>(luma, chroma, first, count, row);
        case 3: return colour_row<Store24>(luma, chroma, first, count, row);
        default: return colour_row<Store32>(luma, chroma, first, count, row);
    }
}

void write_grey_row(const PixelFormat& format, const uint8_t* samples, int64_t count, unsigned char* row) {
    switch (format.buffer_bytes) {
        case 2:
            if (format.layout555) return grey_row<Store555>(samples, count, row);
            return grey_row<Store565>(samples, count, row);
        case 3: return grey_row<Store24>(samples, count, row);
        default: return grey_row<Store32>(samples, count, row);
    }
}

}  // namespace kt::jpeg
