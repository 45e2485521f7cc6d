// What the colour filters share: the pixel forms they read and write, and the walks over triplet
// arrays, direct-colour bitmaps and buffer regions that every filter runs its per-pixel rule in.
//
// A filter sees a pixel as three 8-bit components. 16-bit words are widened field by field through
// fixed tables (the largest field value becomes 255) and cut back by a right shift afterwards, so
// that one rule serves every depth.
#pragma once

#include "image_placement.h"

#include <array>
#include <cstdint>

namespace kt {

struct Rgb {
    uint32_t r, g, b;  // 0..255 each
};

// Word565 and Word555: 16-bit words. Bgr: bytes B, G, R (the value 0x00RRGGBB). Bgrx: a 32-bit
// buffer pixel whose top byte the filters leave alone.
enum class Form { Word565, Word555, Bgr, Bgrx };

template <Form F>
constexpr int kPixelStep = F == Form::Bgrx ? 4 : F == Form::Bgr ? 3 : 2;  // bytes from pixel to pixel
template <Form F>
constexpr int kColourBytes = F == Form::Bgrx ? 3 : kPixelStep<F>;  // bytes a filter reads and writes
template <Form F>
constexpr Form kBitmapForm = F == Form::Bgrx ? Form::Bgr : F;  // a bitmap's pixels beside such a buffer

// Field value c of `bits` bits widened to the nearest of 0..255 (255 x c / max never falls on a half).
template <int Bits>
constexpr std::array<uint8_t, (1 << Bits)> kWiden = [] {
    std::array<uint8_t, (1 << Bits)> t{};
    constexpr uint32_t max = (1u << Bits) - 1;
    for (uint32_t c = 0; c <= max; ++c) t[c] = static_cast<uint8_t>((255 * c + max / 2) / max);
    return t;
}();

template <Form F>
inline Rgb unpack(uint32_t v) {
    if constexpr (F == Form::Word565)
        return {kWiden<5>[(v >> 11) & 0x1F], kWiden<6>[(v >> 5) & 0x3F], kWiden<5>[v & 0x1F]};
    else if constexpr (F == Form::Word555)
        return {kWiden<5>[(v >> 10) & 0x1F], kWiden<5>[(v >> 5) & 0x1F], kWiden<5>[v & 0x1F]};
    else
        return {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
}

template <Form F>
inline uint32_t pack(Rgb c) {
    if constexpr (F == Form::Word565)
        return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
    else if constexpr (F == Form::Word555)
        return ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
    else
        return (c.r << 16) | (c.g << 8) | c.b;
}

template <Form F>
inline Rgb load(const unsigned char* p) {
    return unpack<F>(read_pixel(p, kColourBytes<F>));
}

template <Form F>
inline void store(unsigned char* p, Rgb c) {
    write_pixel(p, kColourBytes<F>, pack<F>(c));
}

inline Form word_form() { return layout_is_555() ? Form::Word555 : Form::Word565; }

// Runs fn.template operator()<F>() with the form of direct-colour bitmaps at the active depth
// (3 bytes from 24 bits up, words at exactly 16); false, and nothing run, at any other depth.
template <class Fn>
inline bool with_bitmap_form(Fn&& fn) {
    const int depth = graphics.depth & 0xFF;
    if (depth >= 24) {
        fn.template operator()<Form::Bgr>();
    } else if (depth == 16) {
        if (word_form() == Form::Word555)
            fn.template operator()<Form::Word555>();
        else
            fn.template operator()<Form::Word565>();
    } else {
        return false;
    }
    return true;
}

// The same for the pixels of the active buffer: 32 bits, then 24 or more, then 16. The caller
// holds a PixelLock.
template <class Fn>
inline bool with_buffer_form(Fn&& fn) {
    if ((graphics.depth & 0xFF) == 32) {
        fn.template operator()<Form::Bgrx>();
        return true;
    }
    return with_bitmap_form(fn);
}

// Calls fn(pixel address, pixel index) for each pixel of the width x height region whose lower-left
// corner is the graphics position, bottom row first; the index counts pixels the same way through
// the caller's arrays (row by row upward). Pixels outside the buffer are skipped, their index with
// them. The caller holds a PixelLock.
template <int Step, class Fn>
inline void for_each_region_pixel(int width, int height, Fn&& fn) {
    const ImagePlacement p = place_image(width, height, buffer_box());
    for (int64_t r = 0; r < p.height; ++r) {
        unsigned char* pixel = pixel_address(p.x, p.y - r, Step);
        int64_t index = (p.first_row + r) * width + p.left;
        for (int64_t c = 0; c < p.width; ++c, pixel += Step, ++index) fn(pixel, index);
    }
}

// Replaces each of count R, G, B triplets by fn(colour).
template <class Fn>
inline void filter_rgb(unsigned char* rgb, int count, Fn&& fn) {
    for (int64_t i = 0; i < count; ++i) {
        unsigned char* t = rgb + 3 * i;
        const Rgb c = fn(Rgb{t[0], t[1], t[2]});
        t[0] = static_cast<unsigned char>(c.r);
        t[1] = static_cast<unsigned char>(c.g);
        t[2] = static_cast<unsigned char>(c.b);
    }
}

// result pixel i = fn(source pixel i) for count bitmap pixels of the active depth's form; result
// may be source. Nothing at a depth without a bitmap form.
template <class Fn>
inline void filter_dcb(const unsigned char* source, unsigned char* result, int count, Fn&& fn) {
    with_bitmap_form([&]<Form F>() {
        for (int64_t i = 0; i < count; ++i) {
            const int64_t at = i * kPixelStep<F>;
            store<F>(result + at, fn(load<F>(source + at)));
        }
    });
}

// Each pixel of the buffer region becomes fn(pixel); nothing without an active buffer or at 8 bits.
template <class Fn>
inline void filter_vb(int width, int height, Fn&& fn) {
    PixelLock lock;
    if (!lock) return;
    with_buffer_form([&]<Form F>() {
        for_each_region_pixel<kPixelStep<F>>(width, height,
                                             [&](unsigned char* p, int64_t) { store<F>(p, fn(load<F>(p))); });
    });
}

// Each component through a 256-entry table.
struct TableRule {
    const uint8_t* table;
    Rgb operator()(Rgb c) const { return {table[c.r], table[c.g], table[c.b]}; }
};

}  // namespace kt
