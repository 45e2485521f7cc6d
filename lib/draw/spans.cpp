// Row fills shared by rectangles, boxes, filled ellipses and page fills.
#include "raster.h"

#include <bit>
#include <cstring>

namespace kt {

static_assert(std::endian::native == std::endian::little, "pixel words are stored little-endian");

void fill_bytes(unsigned char* p, size_t count, uint32_t value) {
    for (; count >= 4; count -= 4, p += 4) std::memcpy(p, &value, 4);
    if (count >= 2) {
        uint16_t word = static_cast<uint16_t>(value);
        std::memcpy(p, &word, 2);
        p += 2;
        count -= 2;
    }
    if (count) *p = static_cast<unsigned char>(value);
}

void fill_span(int64_t y, int64_t x0, int64_t x1) {
    int bytes = bytes_per_pixel();
    unsigned char* p = pixel_address(x0, y, bytes);
    size_t pixels = static_cast<size_t>(x1 - x0 + 1);
    if (bytes != 3) {
        fill_bytes(p, pixels * static_cast<size_t>(bytes), graphics.color_value);
        return;
    }
    uint32_t value = value_pixel(3);
    for (size_t i = 0; i < pixels; ++i, p += 3) put_pixel<3>(p, value);
}

void xor_span(int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
    with_pixel_size([&]<int Bytes>() {
        unsigned char* p = pixel_address(x0, y, Bytes);
        for (int64_t x = x0; x <= x1; ++x, p += Bytes) xor_pixel<Bytes>(p, pixel);
    });
}

}  // namespace kt
