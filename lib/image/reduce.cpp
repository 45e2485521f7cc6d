// Colour reduction of an 8-bit buffer: the colours used inside the clip rectangle are fitted into
// count palette entries from offset on, by repeatedly merging the two closest used colours.
#include "../draw/raster.h"

#include <cstdint>
#include <cstring>

using namespace kt;

namespace {

// Pixel counts and the index map, cleared and made the identity on every call.
uint32_t counts[256];
uint8_t index_map[256];

// Squared RGB distance of entries a and b, or something above best once the partial sum passes it.
uint32_t distance(const unsigned char* palette, int a, int b, uint32_t best) {
    uint32_t d = 0;
    for (int k = 0; k < 3; ++k) {
        const int diff = palette[3 * a + k] - palette[3 * b + k];
        d += static_cast<uint32_t>(diff * diff);
        if (d > best) return d;
    }
    return d;
}

// Merges the closest pair of used colours: the rarer one (the lower index when equally common) is
// removed, the other keeps its own colour. At least two colours must be in use.
void merge_closest(const unsigned char* palette) {
    uint32_t best = UINT32_MAX;
    int best_a = -1, best_b = -1;
    for (int a = 0; a < 255; ++a) {
        if (!counts[a]) continue;
        for (int b = a + 1; b < 256; ++b) {
            if (!counts[b]) continue;
            const uint32_t d = distance(palette, a, b, best);
            const bool closer = d < best;
            const bool rarer_tie = d == best && best_a >= 0 &&
                                   (counts[best_a] < counts[best_b] ? counts[best_a] : counts[best_b]) > counts[b];
            if (closer || rarer_tie) {
                best = d;
                best_a = a;
                best_b = b;
            }
        }
    }
    const int removed = counts[best_b] < counts[best_a] ? best_b : best_a;
    const int survivor = removed == best_a ? best_b : best_a;
    for (uint8_t& m : index_map)
        if (m == removed) m = static_cast<uint8_t>(survivor);
    counts[survivor] += counts[removed];
    counts[removed] = 0;
}

// Runs f(pixel address) for every pixel of the clip rectangle (cut to the buffer).
template <class F>
void for_each_clip_pixel(F&& f) {
    const Box clip = drawing_clip();
    if (clip.empty()) return;
    for (int64_t y = clip.miny; y <= clip.maxy; ++y) {
        unsigned char* p = pixel_address(clip.minx, y, 1);
        for (int64_t x = clip.minx; x <= clip.maxx; ++x) f(p++);
    }
}

}  // namespace

extern "C" {

// The offset is taken modulo 256, as the pixels take it, and the count is kept to 1..256 - offset
// so that every colour left lands inside the palette with its pixels.
int KT_API kt_reduce(int offset, int count, unsigned char* palette) {
    PixelLock lock;
    if (!lock || bytes_per_pixel() != 1) return 0;
    const int base = static_cast<int>(static_cast<uint32_t>(offset) & 0xFF);
    const int room = count < 1 ? 1 : count > 256 - base ? 256 - base : count;

    std::memset(counts, 0, sizeof counts);
    for (int i = 0; i < 256; ++i) index_map[i] = static_cast<uint8_t>(i);
    for_each_clip_pixel([](unsigned char* p) { ++counts[*p]; });

    int used = 0;
    for (uint32_t c : counts) used += c != 0;
    for (; used > room; --used) merge_closest(palette);

    // Pack the survivors into entries 0, 1, ... in index order; the rest keep the caller's colours.
    uint8_t packed_index[256] = {};
    int packed = 0;
    for (int i = 0; i < 256; ++i) {
        if (!counts[i]) continue;
        packed_index[i] = static_cast<uint8_t>(packed);
        std::memmove(palette + 3 * packed, palette + 3 * i, 3);
        ++packed;
    }
    // An index never used keeps its own value: no pixel carries it.
    for (uint8_t& m : index_map)
        if (counts[m]) m = packed_index[m];

    if (base != 0) {
        unsigned char moved[768] = {};
        std::memcpy(moved + 3 * base, palette, static_cast<size_t>(3 * room));
        std::memcpy(palette, moved, sizeof moved);
    }
    for_each_clip_pixel([base](unsigned char* p) { *p = static_cast<uint8_t>(index_map[*p] + base); });
    return 0;
}

}  // extern "C"
