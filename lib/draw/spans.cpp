// Row fills shared by rectangles, boxes, filled ellipses, polygons, flood fills and page fills.
#include "raster.h"

#include <bit>
#include <cstring>

namespace kt {

static_assert(std::endian::native == std::endian::little, "pixel words are stored little-endian");

// Eight bytes at a time, which the compiler widens further, then the tail.
void fill_pattern(unsigned char* p, size_t count, uint32_t value) {
    const uint64_t wide = uint64_t{value} << 32 | value;
    for (; count >= 8; count -= 8, p += 8) std::memcpy(p, &wide, 8);
    if (count >= 4) {
        std::memcpy(p, &value, 4);
        p += 4;
        count -= 4;
    }
    if (count >= 2) {
        uint16_t word = static_cast<uint16_t>(value);
        std::memcpy(p, &word, 2);
        p += 2;
        count -= 2;
    }
    if (count) *p = static_cast<unsigned char>(value);
}

void fill_triples(unsigned char* p, size_t count, uint32_t value) {
    const uint32_t pixel = value & 0xFFFFFF;
    if (pixel == (pixel & 0xFF) * 0x010101u) {  // B, G and R alike: a byte run
        std::memset(p, static_cast<int>(pixel & 0xFF), count * 3);
        return;
    }
    // Eight pixels (24 bytes) at a time from a block of them, then the rest one by one.
    unsigned char block[24];
    for (int i = 0; i < 8; ++i) put_pixel<3>(block + 3 * i, pixel);
    for (; count >= 8; count -= 8, p += 24) std::memcpy(p, block, 24);
    for (; count > 0; --count, p += 3) put_pixel<3>(p, pixel);
}

void fill_area(const Box& area, uint32_t value) {
    const Box b = intersect(area, buffer_box());
    if (b.empty()) return;
    const int bytes = bytes_per_pixel();
    const auto pixels = static_cast<size_t>(b.maxx - b.minx + 1);
    int64_t rows = b.maxy - b.miny + 1;
    unsigned char* p = pixel_address(b.minx, b.miny, bytes);
    const ptrdiff_t step = row_step();
    // A run as long as the pitch is a whole row of a buffer without padding: the rows follow each
    // other in memory (upward where they are stored bottom-up) and make one run.
    if (pixels * static_cast<size_t>(bytes) == static_cast<size_t>(step < 0 ? -step : step)) {
        fill_pixels(step < 0 ? p + (rows - 1) * step : p, pixels * static_cast<size_t>(rows), bytes, value);
        return;
    }
    for (; rows > 0; --rows, p += step) fill_pixels(p, pixels, bytes, value);
}

void xor_span(int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
    with_pixel_size([&]<int Bytes>() {
        unsigned char* p = pixel_address(x0, y, Bytes);
        for (int64_t x = x0; x <= x1; ++x, p += Bytes) xor_pixel<Bytes>(p, pixel);
    });
}

}  // namespace kt
