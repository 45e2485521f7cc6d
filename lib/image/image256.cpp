// 256-colour images (one palette index per pixel) moved between caller memory and the active
// buffer. An 8-bit buffer takes the index bytes as they are; a direct-colour buffer takes each
// index's pixel from ColorValueTable, and kt_getimage maps its pixels back to the first index of
// that colour. Index 0 is the transparent index of the transparent forms.
//
// The unclipped forms are cut to the buffer itself: pixels of the image that would fall outside it
// are neither written nor read (kt_getimage stores index 0 for them), so a misplaced image cannot
// reach memory the buffer does not own.
#include "image_placement.h"

#include "../core/colors.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace kt;

namespace {

enum class Mode { Opaque, Transparent };

// The pixel of every index at the active depth, so that each image byte costs one table read.
std::array<uint32_t, 256> index_pixels(int bytes) {
    std::array<uint32_t, 256> pixels;
    for (int i = 0; i < 256; ++i) pixels[i] = bytes == 1 ? uint32_t(i) : palette_pixel(static_cast<uint8_t>(i));
    return pixels;
}

const unsigned char* image_row(const unsigned char* image, int width, int64_t row) {
    return image + static_cast<ptrdiff_t>(row * width);
}

template <int Bytes>
void draw_rows(const unsigned char* image, int width, const ImagePlacement& p, Mode mode, bool mirrored) {
    const std::array<uint32_t, 256> pixels = index_pixels(Bytes);
    const int64_t first = mirrored ? width - 1 - p.left : p.left;
    const int64_t step = mirrored ? -1 : 1;
    for (int64_t r = 0; r < p.height; ++r) {
        const unsigned char* src = image_row(image, width, p.first_row + r) + first;
        unsigned char* dst = pixel_address(p.x, p.y - r, Bytes);
        if (Bytes == 1 && mode == Mode::Opaque && !mirrored) {
            std::memcpy(dst, src, static_cast<size_t>(p.width));
            continue;
        }
        for (int64_t c = 0; c < p.width; ++c, src += step, dst += Bytes) {
            if (mode == Mode::Transparent && *src == 0) continue;
            put_pixel<Bytes>(dst, pixels[*src]);
        }
    }
}

// The shared body of the five transfers into the buffer.
int draw_image(const unsigned char* image, int width, int height, Mode mode, bool mirrored, bool clipped) {
    PixelLock lock;
    if (!lock || image == nullptr) return 0;
    const ImagePlacement p = place_image(width, height, clipped ? drawing_clip() : buffer_box());
    if (p.empty()) return 0;
    with_pixel_size([&]<int Bytes>() { draw_rows<Bytes>(image, width, p, mode, mirrored); });
    return 0;
}

// Direct-colour pixels back to indices: the table's pixels sorted by value, ties kept in index
// order, so the first entry found for a value is its lowest index.
class IndexLookup {
public:
    explicit IndexLookup(int bytes) {
        const std::array<uint32_t, 256> pixels = index_pixels(bytes);
        for (int i = 0; i < 256; ++i) entries_[i] = {pixels[i], static_cast<uint8_t>(i)};
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.pixel < b.pixel; });
    }

    // The first index whose pixel is the value, or 0 when none is.
    uint8_t operator()(uint32_t value) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), value,
                                   [](const Entry& e, uint32_t v) { return e.pixel < v; });
        return it != entries_.end() && it->pixel == value ? it->index : 0;
    }

private:
    struct Entry {
        uint32_t pixel;
        uint8_t index;
    };
    std::array<Entry, 256> entries_{};
};

template <int Bytes>
void read_rows(unsigned char* image, int width, const ImagePlacement& p) {
    const IndexLookup lookup(Bytes);
    for (int64_t r = 0; r < p.height; ++r) {
        unsigned char* out = image + static_cast<ptrdiff_t>((p.first_row + r) * width + p.left);
        const unsigned char* src = pixel_address(p.x, p.y - r, Bytes);
        if constexpr (Bytes == 1) {
            std::memcpy(out, src, static_cast<size_t>(p.width));
        } else {
            for (int64_t c = 0; c < p.width; ++c, src += Bytes) *out++ = lookup(read_pixel(src, Bytes));
        }
    }
}

}  // namespace

extern "C" {

int KT_API kt_putimage(const unsigned char* image, int width, int height) {
    return draw_image(image, width, height, Mode::Opaque, false, false);
}

int KT_API kt_drwimage(const unsigned char* image, int width, int height) {
    return draw_image(image, width, height, Mode::Transparent, false, false);
}

int KT_API kt_revimage(const unsigned char* image, int width, int height) {
    return draw_image(image, width, height, Mode::Transparent, true, false);
}

int KT_API kt_clpimage(const unsigned char* image, int width, int height) {
    return draw_image(image, width, height, Mode::Transparent, false, true);
}

int KT_API kt_flpimage(const unsigned char* image, int width, int height) {
    return draw_image(image, width, height, Mode::Transparent, true, true);
}

// Reads the buffer rectangle into the image, as indices.
int KT_API kt_getimage(unsigned char* image, int width, int height) {
    PixelLock lock;
    if (!lock || image == nullptr || width < 1 || height < 1) return 0;
    const ImagePlacement p = place_image(width, height, buffer_box());
    if (p.width != width || p.height != height)
        std::memset(image, 0, static_cast<size_t>(int64_t{width} * height));
    if (p.empty()) return 0;
    with_pixel_size([&]<int Bytes>() { read_rows<Bytes>(image, width, p); });
    return 0;
}

}  // extern "C"
