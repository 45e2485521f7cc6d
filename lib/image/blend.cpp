// Blending a foreground colour over a background with an opacity, for single colour values, bitmap
// pixel arrays and regions of the active buffer, and the plain average of two colour values.
#include "filter_pixels.h"

using namespace kt;

namespace {

// The integer nearest to (f x a + b x (255 - a)) / 255, without a division: opacity 255 gives f
// exactly and 0 gives b.
uint32_t blend_component(uint32_t f, uint32_t b, uint32_t a) {
    const uint32_t t = f * a + b * (255 - a) + 128;
    return (t + (t >> 8)) >> 8;
}

Rgb blend(Rgb f, Rgb b, uint32_t a) {
    return {blend_component(f.r, b.r, a), blend_component(f.g, b.g, a), blend_component(f.b, b.b, a)};
}

// The opacity of pixel i: the current one, or the caller's byte for it.
struct Opacity {
    const unsigned char* bytes;  // null: the current opacity for every pixel
    uint32_t at(int64_t i) const { return bytes ? bytes[i] : graphics.opacity; }
};

void blend_bitmaps(const unsigned char* fg, const unsigned char* bg, Opacity opacity, unsigned char* result,
                   int count) {
    with_bitmap_form([&]<Form F>() {
        for (int64_t i = 0; i < count; ++i) {
            const int64_t at = i * kPixelStep<F>;
            store<F>(result + at, blend(load<F>(fg + at), load<F>(bg + at), opacity.at(i)));
        }
    });
}

// The background is the second bitmap, or with none the region's own pixels.
void blend_region(const unsigned char* fg, const unsigned char* bg, Opacity opacity, int width, int height) {
    PixelLock lock;
    if (!lock) return;
    with_buffer_form([&]<Form F>() {
        constexpr Form B = kBitmapForm<F>;
        for_each_region_pixel<kPixelStep<F>>(width, height, [&](unsigned char* p, int64_t i) {
            const int64_t at = i * kPixelStep<B>;
            const Rgb back = bg ? load<B>(bg + at) : load<F>(p);
            store<F>(p, blend(load<B>(fg + at), back, opacity.at(i)));
        });
    });
}

// The fields of a colour value at the active depth, as (shift, mask); none below 16 bits.
struct Field {
    int shift;
    uint32_t mask;
};

}  // namespace

extern "C" {

// Colour values as the active depth stores them (0x00RRGGBB from 24 bits up); 0 below 16 bits.
int KT_API kt_blend(int fg, int bg) {
    uint32_t out = 0;
    with_bitmap_form([&]<Form F>() {
        out = pack<F>(blend(unpack<F>(static_cast<uint32_t>(fg)), unpack<F>(static_cast<uint32_t>(bg)),
                            graphics.opacity));
    });
    return static_cast<int>(out);
}

// The average of the stored fields themselves, truncated: 16-bit fields are not widened first.
int KT_API kt_blend50(int value1, int value2) {
    static constexpr Field k565[] = {{11, 0x1F}, {5, 0x3F}, {0, 0x1F}};
    static constexpr Field k555[] = {{10, 0x1F}, {5, 0x1F}, {0, 0x1F}};
    static constexpr Field k888[] = {{16, 0xFF}, {8, 0xFF}, {0, 0xFF}};
    const int depth = graphics.depth & 0xFF;
    const Field* fields = depth >= 24 ? k888 : depth != 16 ? nullptr : layout_is_555() ? k555 : k565;
    if (!fields) return 0;
    const uint32_t v1 = static_cast<uint32_t>(value1), v2 = static_cast<uint32_t>(value2);
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const Field f = fields[k];
        out |= ((((v1 >> f.shift) & f.mask) + ((v2 >> f.shift) & f.mask)) >> 1) << f.shift;
    }
    return static_cast<int>(out);
}

int KT_API kt_blenddcb(const unsigned char* fg, const unsigned char* bg, unsigned char* result, int count) {
    blend_bitmaps(fg, bg, Opacity{nullptr}, result, count);
    return 0;
}

int KT_API kt_blendvar(const unsigned char* fg, const unsigned char* bg, const unsigned char* opacity,
                       unsigned char* result, int count) {
    blend_bitmaps(fg, bg, Opacity{opacity}, result, count);
    return 0;
}

int KT_API kt_blendvb(const unsigned char* fg, const unsigned char* bg, int width, int height) {
    blend_region(fg, bg, Opacity{nullptr}, width, height);
    return 0;
}

int KT_API kt_blendvbv(const unsigned char* fg, const unsigned char* bg, const unsigned char* opacity, int width,
                       int height) {
    blend_region(fg, bg, Opacity{opacity}, width, height);
    return 0;
}

}  // extern "C"
