// Rotation of images in caller memory by tenths of a degree, nearest neighbour, in 16.16 fixed
// point. The destination is sized to hold the whole turned picture; what falls outside the source
// is 0, which the transparent transfers leave unpainted.
#include <core/state.h>
#include <draw/fixsincos.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace kt;

namespace {

// All 16.16 work is 64-bit: a width of 32768 already overflows 32 bits once shifted.
int64_t fixmul(int64_t a, int64_t b) { return (a * b + 0x8000) >> 16; }
int64_t rnd(int64_t v) { return (v + 0x8000) >> 16; }
int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

struct Turn {
    int64_t cosv, sinv;  // cos(angle) and -sin(angle)
};

Turn turn_for(int32_t angle) {
    // Reduced first so that negating the most negative angle cannot overflow.
    int32_t c, s;
    fixsincos(-(angle % 3600), &c, &s);
    return {c, s};
}

struct Size {
    int64_t width, height;
};

// The extent of the four corners, turned about the image centre.
Size rotated_size(int64_t width, int64_t height, const Turn& t) {
    const int64_t x0 = -(width * 0x8000), x1 = width * 0x10000 + x0;
    const int64_t y0 = -(height * 0x8000), y1 = height * 0x10000 + y0;
    auto X = [&](int64_t x, int64_t y) { return rnd(fixmul(x, t.cosv) - fixmul(y, t.sinv)); };
    auto Y = [&](int64_t x, int64_t y) { return rnd(fixmul(x, t.sinv) - fixmul(y, t.cosv)); };
    const int64_t w1 = magnitude(X(x1, y1) - X(x0, y0)), w2 = magnitude(X(x0, y1) - X(x1, y0));
    const int64_t h1 = magnitude(Y(x1, y1) - Y(x0, y0)), h2 = magnitude(Y(x0, y1) - Y(x1, y0));
    return {w1 > w2 ? w1 : w2, h1 > h2 ? h1 : h2};
}

// floor(n / d) and ceil(n / d) for d > 0.
int64_t floor_div(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
int64_t ceil_div(int64_t n, int64_t d) { return -floor_div(-n, d); }

// The pixels x of a row, 0 <= x < count, whose 16.16 position start + x * step has its integer
// part within 0 to size - 1: one run [first, end), empty when first = end. It is found by exact
// integer division, so no pixel of the run samples outside the source.
struct Run {
    int64_t first, end;
};
Run within(int64_t start, int64_t step, int64_t size, int64_t count) {
    const int64_t limit = size * 0x10000 - 1;  // the largest position inside
    int64_t first = 0, last = count - 1;
    if (step == 0) {
        if (start < 0 || start > limit) return {0, 0};
    } else if (step > 0) {
        first = std::max(first, ceil_div(-start, step));
        last = std::min(last, floor_div(limit - start, step));
    } else {
        first = std::max(first, ceil_div(start - limit, -step));
        last = std::min(last, floor_div(start, -step));
    }
    first = std::min(first, count);
    return {first, std::clamp(last + 1, first, count)};
}

// One destination row's run of source pixels, each of Bytes bytes, all inside the source.
template <int Bytes>
void copy_turned(const unsigned char* source, size_t pitch, unsigned char* out, int64_t u, int64_t v, int64_t du,
                 int64_t dv, int64_t count) {
    for (int64_t i = 0; i < count; ++i, out += Bytes, u += du, v += dv) {
        const unsigned char* pixel =
            source + static_cast<size_t>(v >> 16) * pitch + static_cast<size_t>(u >> 16) * Bytes;
        std::memcpy(out, pixel, Bytes);
    }
}

// Inverse mapping: each destination pixel looks up its source pixel, stepping exactly by the
// cosine and sine along a row and across rows. The pixels of a row that fall inside the source
// form one run (the source is convex), found per row, so the pixel loop tests no bounds.
template <int Bytes>
void rotate_pixels(const unsigned char* source, unsigned char* dest, int32_t width, int32_t height, int32_t angle) {
    if (width < 1 || height < 1) return;
    const Turn t = turn_for(angle);
    const Size size = rotated_size(width, height, t);
    // A size the caller could not have been told (kt_rotsize stops at the largest integer).
    if (size.width > INT32_MAX || size.height > INT32_MAX) return;
    const int64_t a = size.width * 0x8000 - 0x8000, b = size.height * 0x8000 - 0x8000;
    int64_t row_u = int64_t{width} * 0x8000 - fixmul(a, t.cosv) + fixmul(b, t.sinv);
    int64_t row_v = int64_t{height} * 0x8000 - fixmul(a, t.sinv) - fixmul(b, t.cosv);
    const size_t source_pitch = static_cast<size_t>(width) * Bytes;
    const size_t dest_pitch = static_cast<size_t>(size.width) * Bytes;
    unsigned char* out = dest;
    for (int64_t y = 0; y < size.height; ++y, out += dest_pitch) {
        const Run across = within(row_u, t.cosv, width, size.width);
        const Run up = within(row_v, t.sinv, height, size.width);
        const int64_t first = std::max(across.first, up.first);
        const int64_t end = std::max(first, std::min(across.end, up.end));
        std::memset(out, 0, static_cast<size_t>(first) * Bytes);
        // The position after first steps is the exact sum of those steps.
        copy_turned<Bytes>(source, source_pitch, out + static_cast<size_t>(first) * Bytes, row_u + first * t.cosv,
                           row_v + first * t.sinv, t.cosv, t.sinv, end - first);
        std::memset(out + static_cast<size_t>(end) * Bytes, 0, static_cast<size_t>(size.width - end) * Bytes);
        row_u -= t.sinv;
        row_v += t.cosv;
    }
}

}  // namespace

extern "C" {

// The size of the image turned by angle; a size past the largest integer is given as that.
int KT_API kt_rotsize(int width, int height, int angle, int* nwidth, int* nheight) {
    const Size size = rotated_size(width, height, turn_for(angle));
    *nwidth = static_cast<int>(size.width > INT32_MAX ? INT32_MAX : size.width);
    *nheight = static_cast<int>(size.height > INT32_MAX ? INT32_MAX : size.height);
    return 0;
}

int KT_API kt_rotate(const unsigned char* source, unsigned char* dest, int width, int height, int angle) {
    rotate_pixels<1>(source, dest, width, height, angle);
    return 0;
}

// Pixels of 2 bytes at active depths 16 to 23 and of 3 bytes from 24 up; nothing below 16.
int KT_API kt_rotdcb(const unsigned char* source, unsigned char* dest, int width, int height, int angle) {
    const int depth = graphics.depth & 0xFF;
    if (depth >= 24)
        rotate_pixels<3>(source, dest, width, height, angle);
    else if (depth >= 16)
        rotate_pixels<2>(source, dest, width, height, angle);
    return 0;
}

}  // extern "C"
