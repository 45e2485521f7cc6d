// The DIB headers the library hands to the printer and the clipboard: sizes, colour masks and the
// little-endian fields they are written with.
#pragma once

#include "pixels.h"

#include <cstdint>
#include <cstring>

namespace kt {

inline void put_dib32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void put_dib16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline uint32_t get_dib32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t get_dib16(const unsigned char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// 16- and 32-bit DIBs describe their pixels with masks: on the 95 family inside a 108-byte header,
// on the NT family in three fields after a 40-byte one. Other depths have a bare 40-byte header.
struct DibHeaderShape {
    int header = 40;  // biSize
    int total = 40;   // header and the masks after it
    bool bit_fields = false;
};

inline DibHeaderShape dib_header_shape(int depth) {
    DibHeaderShape s;
    s.bit_fields = depth == 16 || depth == 32;
    if (s.bit_fields) {
        s.header = graphics.nt ? 40 : 108;
        s.total = graphics.nt ? 52 : 108;
    }
    return s;
}

// Writes the header fields of a DIB of the active buffer's pixel format into a zeroed header area:
// size, width, height, one plane, the depth, and for 16 and 32 bits BI_BITFIELDS with the masks at
// offset 40 (the alpha mask too where the header has room for it). 16-bit pixels are described in
// the layout the library draws them in, the display's.
inline void write_dib_header(unsigned char* info, const DibHeaderShape& shape, int depth, int32_t width,
                             int32_t height) {
    put_dib32(info + 0, static_cast<uint32_t>(shape.header));
    put_dib32(info + 4, static_cast<uint32_t>(width));
    put_dib32(info + 8, static_cast<uint32_t>(height));
    put_dib16(info + 12, 1);
    put_dib16(info + 14, static_cast<uint16_t>(depth));
    put_dib32(info + 16, shape.bit_fields ? BI_BITFIELDS : BI_RGB);
    if (depth == 32) {
        put_dib32(info + 40, 0x00FF0000);
        put_dib32(info + 44, 0x0000FF00);
        put_dib32(info + 48, 0x000000FF);
        if (shape.header == 108) put_dib32(info + 52, 0xFF000000);
    } else if (depth == 16) {
        const bool five = layout_is_555();
        put_dib32(info + 40, five ? 0x7C00 : 0xF800);
        put_dib32(info + 44, five ? 0x03E0 : 0x07E0);
        put_dib32(info + 48, 0x001F);
    }
}

}  // namespace kt
