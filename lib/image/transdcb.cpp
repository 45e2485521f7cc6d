// Conversion of direct-colour pixel arrays between 5-5-5 words (format 15), 5-6-5 words (16) and
// B, G, R byte triplets (24). Each pixel is read whole before its result is stored, so converting
// in place works whenever the result pixel is no larger than the source pixel.
#include <KTWIN.H>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A pixel as its three components at their stored precision.
struct Components {
    uint32_t r, g, b;
};

int pixel_bytes(int format) {
    switch (format & 0xFF) {
        case 15: case 16: return 2;
        case 24: return 3;
        default: return 0;
    }
}

Components read_components(const unsigned char* p, int format) {
    const uint32_t w = static_cast<uint32_t>(p[0] | (p[1] << 8));
    switch (format) {
        case 15: return {(w >> 10) & 0x1F, (w >> 5) & 0x1F, w & 0x1F};
        case 16: return {(w >> 11) & 0x1F, (w >> 5) & 0x3F, w & 0x1F};
        default: return {p[2], p[1], p[0]};
    }
}

// Widens or narrows a component from `from` bits to `to` bits: narrowing keeps the top bits,
// widening to 8 bits stretches the range so that the largest value becomes 255, and 5 to 6 bits
// shifts up with a 0 below.
uint32_t rescale(uint32_t c, int from, int to) {
    if (from == to) return c;
    if (from > to) return c >> (from - to);
    if (to == 8) return 255 * c / ((1u << from) - 1);
    return c << (to - from);
}

void write_components(unsigned char* p, int format, Components c, int sformat) {
    const int green_from = sformat == 16 ? 6 : sformat == 15 ? 5 : 8;
    const int other_from = sformat == 24 ? 8 : 5;
    uint32_t r = rescale(c.r, other_from, format == 24 ? 8 : 5);
    uint32_t b = rescale(c.b, other_from, format == 24 ? 8 : 5);
    uint32_t g = rescale(c.g, green_from, format == 24 ? 8 : format == 16 ? 6 : 5);
    if (format == 24) {
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
        return;
    }
    const uint32_t w = format == 16 ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b;
    p[0] = static_cast<unsigned char>(w);
    p[1] = static_cast<unsigned char>(w >> 8);
}

}  // namespace

extern "C" {

// A count of 0 or less converts nothing (a negative count is not a huge one).
int KT_API kt_transdcb(const unsigned char* source, unsigned char* dest, int sformat, int dformat, int count) {
    const int sb = pixel_bytes(sformat), db = pixel_bytes(dformat);
    if (sb == 0 || db == 0 || count <= 0) return 0;
    sformat &= 0xFF;
    dformat &= 0xFF;
    if (sformat == dformat) {
        if (source != dest) std::memmove(dest, source, static_cast<size_t>(count) * sb);
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        const Components c = read_components(source + static_cast<ptrdiff_t>(i) * sb, sformat);
        write_components(dest + static_cast<ptrdiff_t>(i) * db, dformat, c, sformat);
    }
    return 0;
}

}  // extern "C"
