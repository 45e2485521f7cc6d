// Direct-colour bitmaps moved between caller memory and the active buffer: 2-byte words in the
// buffer's own 16-bit layout, or 3 bytes B, G, R for 24- and 32-bit buffers (a 32-bit pixel is
// 0x00RRGGBB). 8-bit buffers have no such form and are left alone.
//
// The unclipped forms are cut to the buffer itself: pixels of the bitmap that would fall outside
// it are neither written nor read (kt_getdcb stores 0 for them), so a misplaced bitmap cannot reach
// memory the buffer does not own.
#include "image_placement.h"
#include "keyed_pixels.h"

#include <cstdint>
#include <cstring>

using namespace kt;

namespace {

enum class Mode { Opaque, Transparent };

// Bytes per bitmap pixel for a buffer pixel of Bytes bytes.
template <int Bytes>
constexpr int kBitmapBytes = Bytes == 2 ? 2 : 3;

// A bitmap larger than any memory is refused before its offsets are formed, so that no row or size
// arithmetic below can overflow.
bool bitmap_fits(int width, int height) { return int64_t{width} * int64_t{height} <= INT64_MAX / 8; }

// Start of stored row i of a bitmap width pixels wide.
template <class Byte>
Byte* bitmap_row(Byte* bitmap, int width, int64_t row, int pixel_bytes) {
    return bitmap + static_cast<ptrdiff_t>(row * width * pixel_bytes);
}

// One displayed row of width pixels, the first at src and the next step bytes on. Words go
// whole, zero words in the transparent forms skipped by a select that the compiler does several at
// a time. B, G, R pixels are read with one 4-byte load, whose fourth byte is the first of the pixel
// displayed next (before it, when mirrored) and so within the row; only the row's last (first)
// pixel is read in three. A transparent one is skipped by a branch: a select would have to read
// the buffer pixel too.
template <int Bytes, Mode mode, bool mirrored>
void draw_row(unsigned char* dst, const unsigned char* src, int64_t width) {
    constexpr int sb = kBitmapBytes<Bytes>;
    constexpr int64_t step = mirrored ? -sb : sb;
    auto put = [&](int64_t c, uint32_t v) {
        if constexpr (mode == Mode::Opaque)
            store_pixel<Bytes>(dst + c * Bytes, v);
        else if constexpr (sb == 2)
            store_unless<Bytes>(dst + c * Bytes, v, v == 0);
        else if (v != 0)
            store_pixel<Bytes>(dst + c * Bytes, v);
    };
    if constexpr (sb == 2) {
        for (int64_t c = 0; c < width; ++c) put(c, load_pixel<2>(src + c * step));
    } else {
        auto whole_load = [&](int64_t c) { return load_pixel<4>(src + c * step) & 0x00FFFFFF; };
        if constexpr (mirrored) {
            put(0, load_pixel<3>(src));
            for (int64_t c = 1; c < width; ++c) put(c, whole_load(c));
        } else {
            for (int64_t c = 0; c + 1 < width; ++c) put(c, whole_load(c));
            put(width - 1, load_pixel<3>(src + (width - 1) * step));
        }
    }
}

// Draws the placed part of the bitmap. Mirrored bitmaps show their stored columns right to left, so
// the first displayed column is cut from the end of each stored row.
template <int Bytes, Mode mode, bool mirrored>
void draw_rows(const unsigned char* bitmap, int width, const ImagePlacement& p) {
    constexpr int sb = kBitmapBytes<Bytes>;
    const int64_t first = mirrored ? width - 1 - p.left : p.left;
    for (int64_t r = 0; r < p.height; ++r) {
        const unsigned char* row = bitmap_row(bitmap, width, p.first_row + r, sb);
        unsigned char* dst = pixel_address(p.x, p.y - r, Bytes);
        if constexpr (mode == Mode::Opaque && !mirrored && Bytes == sb)
            std::memcpy(dst, row + p.left * sb, static_cast<size_t>(p.width * sb));
        else
            draw_row<Bytes, mode, mirrored>(dst, row + first * sb, p.width);
    }
}

template <int Bytes>
void draw_rows(const unsigned char* bitmap, int width, const ImagePlacement& p, Mode mode, bool mirrored) {
    if (mode == Mode::Opaque && mirrored)
        draw_rows<Bytes, Mode::Opaque, true>(bitmap, width, p);
    else if (mode == Mode::Opaque)
        draw_rows<Bytes, Mode::Opaque, false>(bitmap, width, p);
    else if (mirrored)
        draw_rows<Bytes, Mode::Transparent, true>(bitmap, width, p);
    else
        draw_rows<Bytes, Mode::Transparent, false>(bitmap, width, p);
}

// The shared body of the five transfers into the buffer.
int draw_bitmap(const unsigned char* bitmap, int width, int height, Mode mode, bool mirrored, bool clipped) {
    PixelLock lock;
    if (!lock) return 0;
    const int bytes = bytes_per_pixel();
    if (bytes == 1 || !bitmap_fits(width, height)) return 0;
    const ImagePlacement p = place_image(width, height, clipped ? drawing_clip() : buffer_box());
    if (p.empty()) return 0;
    switch (bytes) {
        case 2: draw_rows<2>(bitmap, width, p, mode, mirrored); break;
        case 3: draw_rows<3>(bitmap, width, p, mode, mirrored); break;
        default: draw_rows<4>(bitmap, width, p, mode, mirrored); break;
    }
    return 0;
}

template <int Bytes>
void read_rows(unsigned char* bitmap, int width, const ImagePlacement& p) {
    constexpr int sb = kBitmapBytes<Bytes>;
    for (int64_t r = 0; r < p.height; ++r) {
        unsigned char* out = bitmap_row(bitmap, width, p.first_row + r, sb) + p.left * sb;
        const unsigned char* src = pixel_address(p.x, p.y - r, Bytes);
        if constexpr (Bytes == sb) {
            std::memcpy(out, src, static_cast<size_t>(p.width * sb));
        } else {
            for (int64_t c = 0; c < p.width; ++c, src += Bytes, out += sb) write_pixel(out, sb, read_pixel(src, Bytes));
        }
    }
}

}  // namespace

extern "C" {

int KT_API kt_putdcb(const unsigned char* bitmap, int width, int height) {
    return draw_bitmap(bitmap, width, height, Mode::Opaque, false, false);
}

int KT_API kt_drawdcb(const unsigned char* bitmap, int width, int height) {
    return draw_bitmap(bitmap, width, height, Mode::Transparent, false, false);
}

int KT_API kt_revdcb(const unsigned char* bitmap, int width, int height) {
    return draw_bitmap(bitmap, width, height, Mode::Transparent, true, false);
}

int KT_API kt_clipdcb(const unsigned char* bitmap, int width, int height) {
    return draw_bitmap(bitmap, width, height, Mode::Transparent, false, true);
}

int KT_API kt_flipdcb(const unsigned char* bitmap, int width, int height) {
    return draw_bitmap(bitmap, width, height, Mode::Transparent, true, true);
}

// Reads the buffer rectangle into the bitmap; 32-bit pixels lose their top byte.
int KT_API kt_getdcb(unsigned char* bitmap, int width, int height) {
    PixelLock lock;
    if (!lock || width < 1 || height < 1) return 0;
    const int bytes = bytes_per_pixel();
    if (bytes == 1 || !bitmap_fits(width, height)) return 0;
    const ImagePlacement p = place_image(width, height, buffer_box());
    if (p.width != width || p.height != height) {
        const int sb = bytes == 2 ? 2 : 3;
        std::memset(bitmap, 0, static_cast<size_t>(int64_t{width} * height * sb));
    }
    if (p.empty()) return 0;
    switch (bytes) {
        case 2: read_rows<2>(bitmap, width, p); break;
        case 3: read_rows<3>(bitmap, width, p); break;
        default: read_rows<4>(bitmap, width, p); break;
    }
    return 0;
}

}  // extern "C"
