// From samples to buffer pixels: YCbCr to RGB through tables, grey samples, pixel packing for
// each depth, and the copy of strip rows into the buffer.
#include "jpeg_decode.h"

#include "../core/pixels.h"

#include <array>
#include <cstring>

namespace kt::jpeg {

namespace {

// factor * (v - 128) + 1/2, truncated toward zero; the factor is given in units of 10^-5.
constexpr std::array<int32_t, 256> chroma_table(int32_t factor) {
    std::array<int32_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = (factor * (v - 128) + 50000) / 100000;
    return t;
}
inline uint8_t clamp255(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

inline uint16_t pack16(bool layout555, uint8_t r, uint8_t g, uint8_t b) {
    if (layout555) return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

inline void store16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

const std::array<int32_t, 256> cr_to_red = chroma_table(140200);
const std::array<int32_t, 256> cb_to_green = chroma_table(34414);
const std::array<int32_t, 256> cr_to_green = chroma_table(71414);
const std::array<int32_t, 256> cb_to_blue = chroma_table(177200);

PixelFormat pixel_format() {
    const int bytes = bytes_per_pixel();
    return {bytes, bytes == 2 ? 2 : 3, bytes == 2 && layout_is_555()};
}

// In place: each packed pixel is no longer than the three samples it comes from, so the write
// position never passes the read position.
void convert_colour(const PixelFormat& format, unsigned char* strip, int64_t count) {
    const unsigned char* from = strip;
    unsigned char* to = strip;
    for (int64_t i = 0; i < count; ++i, from += 3) {
        const int32_t y = from[0], cb = from[1], cr = from[2];
        const uint8_t r = clamp255(y + cr_to_red[cr]);
        const uint8_t g = clamp255(y - cb_to_green[cb] - cr_to_green[cr]);
        const uint8_t b = clamp255(y + cb_to_blue[cb]);
        if (format.strip_bytes == 2) {
            store16(to, pack16(format.layout555, r, g, b));
            to += 2;
        } else {
            to[0] = b, to[1] = g, to[2] = r;
            to += 3;
        }
    }
}

void write_grey_block(const PixelFormat& format, const uint8_t samples[64], unsigned char* block, int64_t stride) {
    for (int row = 0; row < 8; ++row, block += stride) {
        const uint8_t* s = samples + row * 8;
        if (format.strip_bytes == 2) {
            for (int i = 0; i < 8; ++i) store16(block + 2 * i, pack16(format.layout555, s[i], s[i], s[i]));
        } else {
            for (int i = 0; i < 8; ++i) std::memset(block + 3 * i, s[i], 3);
        }
    }
}

// At 32 bits only B, G, R are written; the fourth byte of each pixel keeps its value.
void copy_row(const PixelFormat& format, const unsigned char* strip, unsigned char* row, int64_t count) {
    if (format.buffer_bytes != 4) {
        std::memcpy(row, strip, static_cast<size_t>(count) * format.buffer_bytes);
        return;
    }
    for (int64_t i = 0; i < count; ++i, strip += 3, row += 4) std::memcpy(row, strip, 3);
}

}  // namespace kt::jpeg
