// Mono bitmaps: one bit per pixel, eight to a byte with the most significant bit leftmost, rows
// stored from the bottom up; the graphics position is the map's lower-left corner.
#include "draw/raster.h"

using namespace kt;

namespace {

// Draws the map's set bits in the current colour where they fall inside box, which must lie inside
// the buffer. The rows outside the box are cut off whole; across a row the bytes wholly outside are
// skipped and the two edge bytes masked, so only each row's own stored bytes are ever read.
void draw_map(const unsigned char* map, int64_t bytes_per_row, int64_t rows, const Box& box) {
    if (box.empty()) return;
    const int64_t x = graphics.x, y = graphics.y;
    const int64_t first_row = std::max<int64_t>(0, y - box.maxy);
    const int64_t last_row = std::min<int64_t>(rows - 1, y - box.miny);
    const int64_t last_column = x + 8 * bytes_per_row - 1;
    if (first_row > last_row || x > box.maxx || last_column < box.minx) return;

    int64_t first_byte = 0, last_byte = bytes_per_row - 1;
    unsigned left_mask = 0xFF, right_mask = 0xFF;
    if (const int64_t cut = box.minx - x; cut > 0) {
        first_byte = cut / 8;
        left_mask = 0xFFu >> (cut % 8);
    }
    if (const int64_t cut = last_column - box.maxx; cut > 0) {
        last_byte -= cut / 8;
        right_mask = (0xFFu << (cut % 8)) & 0xFF;
    }
    const uint32_t value = current_pixel();
    with_pixel_size([&]<int Bytes>() {
        for (int64_t i = first_row; i <= last_row; ++i) {
            const unsigned char* stored = map + i * bytes_per_row;
            unsigned char* row = row_address(static_cast<int>(y - i));
            for (int64_t j = first_byte; j <= last_byte; ++j) {
                unsigned bits = stored[j];
                if (j == first_byte) bits &= left_mask;
                if (j == last_byte) bits &= right_mask;
                for (int k = 0; bits != 0; ++k, bits = (bits << 1) & 0xFF)
                    if (bits & 0x80) put_pixel<Bytes>(row + (x + 8 * j + k) * Bytes, value);
            }
        }
    });
}

}  // namespace

extern "C" {

// The unclipped form keeps to the buffer all the same: bits that fall outside it are not drawn.
int KT_API kt_drawmap(const unsigned char* map, int width, int height) {
    PixelLock lock;
    if (lock && map && width > 0 && height > 0) draw_map(map, width, height, buffer_box());
    return 0;
}

int KT_API kt_clipmap(const unsigned char* map, int width, int height) {
    PixelLock lock;
    if (lock && map && width > 0 && height > 0) draw_map(map, width, height, drawing_clip());
    return 0;
}

// A bit is set where the pixel equals the current colour as the depth stores it (the whole dword
// at 32 bits). Pixels outside the buffer are not read; their bits come out clear.
int KT_API kt_getmap(unsigned char* map, int width, int height) {
    PixelLock lock;
    if (!lock || !map || width <= 0 || height <= 0) return 0;
    const int64_t x = graphics.x, y = graphics.y, bytes_per_row = width;
    const Box buffer = buffer_box();
    const uint32_t value = current_pixel();
    with_pixel_size([&]<int Bytes>() {
        for (int64_t i = 0; i < height; ++i) {
            unsigned char* stored = map + i * bytes_per_row;
            const int64_t by = y - i;
            const bool row_inside = by >= buffer.miny && by <= buffer.maxy;
            const unsigned char* row = row_inside ? row_address(static_cast<int>(by)) : nullptr;
            for (int64_t j = 0; j < bytes_per_row; ++j) {
                unsigned bits = 0;
                for (int k = 0; k < 8; ++k) {
                    const int64_t bx = x + 8 * j + k;
                    const bool set = row && bx >= buffer.minx && bx <= buffer.maxx &&
                                     read_pixel(row + bx * Bytes, Bytes) == value;
                    bits = bits << 1 | (set ? 1u : 0u);
                }
                stored[j] = static_cast<unsigned char>(bits);
            }
        }
    });
    return 0;
}

}  // extern "C"
