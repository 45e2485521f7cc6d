// Copies between virtual buffers named by handle: whole pages, rectangles, and rectangles with a
// transparent value (by the transparency table, by a colour key, by zero).
//
// Nothing here clips: a copy whose rectangle leaves either buffer, or between buffers of different
// depths, is refused whole, as DirectDraw's own blits refuse it, so that the memory path and the
// blit path agree and neither touches memory outside a buffer.
#include "keyed_pixels.h"
#include "slot_pixels.h"

#include "core/buffers.h"
#include "core/colors.h"
#include "core/pixels.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace kt;

namespace {

// The destination's bytes per pixel decide the copy's pixel size.
int pixel_bytes(int depth) { return depth <= 8 ? 1 : depth <= 16 ? 2 : depth <= 24 ? 3 : 4; }

// A rectangle copy checked against both buffers, in top-down rows.
struct Copy {
    int source = 0, dest = 0;
    int64_t sx = 0, sy = 0;  // source top-left
    int64_t dx = 0, dy = 0;  // destination top-left
    int64_t width = 0, height = 0;
    int bytes = 1;
    // In one buffer, rows and pixels are walked so that each is read before it is overwritten.
    bool rows_backward() const { return source == dest && dy > sy; }
    bool pixels_backward() const { return source == dest && dy == sy && dx > sx; }
};

bool inside(const BufferSlot& slot, int64_t x, int64_t y, int64_t width, int64_t height) {
    return x >= 0 && y >= 0 && x + width <= slot.width && y + height <= slot.height;
}

// The source rectangle minx..maxx, miny..maxy with the destination's lower-left corner at (x, y).
bool plan_copy(int minx, int maxx, int miny, int maxy, int x, int y, int source, int dest, Copy* c) {
    if (!slot_in_use(source) || !slot_in_use(dest) || maxx < minx || maxy < miny) return false;
    const BufferSlot& from = buffers[source];
    const BufferSlot& to = buffers[dest];
    if (from.depth != to.depth) return false;
    c->source = source;
    c->dest = dest;
    c->width = int64_t{maxx} - minx + 1;
    c->height = int64_t{maxy} - miny + 1;
    c->sx = minx;
    c->sy = miny;
    c->dx = x;
    c->dy = int64_t{y} - (c->height - 1);
    c->bytes = pixel_bytes(to.depth);
    return inside(from, c->sx, c->sy, c->width, c->height) && inside(to, c->dx, c->dy, c->width, c->height);
}

// copy_row(destination row start, source row start) for every row of the copy.
template <class CopyRow>
void for_each_row(const Copy& c, const SlotHold& hold, CopyRow copy_row) {
    const bool backward = c.rows_backward();
    for (int64_t n = 0; n < c.height; ++n) {
        const int64_t i = backward ? c.height - 1 - n : n;
        copy_row(hold.dest().row(c.dy + i) + c.dx * c.bytes, hold.source().row(c.sy + i) + c.sx * c.bytes);
    }
}

void copy_opaque(const Copy& c) {
    SlotHold hold(c.source, c.dest);
    if (!hold) return;
    const auto row_bytes = static_cast<size_t>(c.width * c.bytes);
    for_each_row(c, hold, [&](unsigned char* to, const unsigned char* from) { std::memmove(to, from, row_bytes); });
}

template <class F>
void with_bytes(int bytes, F&& f) {
    switch (bytes) {
        case 1: f.template operator()<1>(); break;
        case 2: f.template operator()<2>(); break;
        case 3: f.template operator()<3>(); break;
        default: f.template operator()<4>(); break;
    }
}

// A pixel as the keyed copies compare it: as stored (24 bits as 0x00RRGGBB), and at 32 bits
// without its top byte, which every pixel they write loses.
template <int Bytes>
uint32_t keyed_value(const unsigned char* p) {
    const uint32_t v = load_pixel<Bytes>(p);
    return Bytes == 4 ? v & 0x00FFFFFF : v;
}

// Copies the pixels for which transparent(value) is false; a transparent pixel's destination is
// stored back as it was. Rows and pixels that overlap in one buffer keep the order that reads each
// pixel before it is overwritten.
template <class Transparent>
void copy_keyed(const Copy& c, Transparent transparent) {
    SlotHold hold(c.source, c.dest);
    if (!hold) return;
    const bool backward = c.pixels_backward();
    with_bytes(c.bytes, [&]<int Bytes>() {
        for_each_row(c, hold, [&](unsigned char* to, const unsigned char* from) {
            auto copy_pixel = [&](int64_t i) {
                const uint32_t value = keyed_value<Bytes>(from + i * Bytes);
                store_unless<Bytes>(to + i * Bytes, value, transparent(value));
            };
            if (backward) {
                for (int64_t i = c.width - 1; i >= 0; --i) copy_pixel(i);
            } else {
                for (int64_t i = 0; i < c.width; ++i) copy_pixel(i);
            }
        });
    });
}

constexpr uint32_t kNoPixel = 0xFFFFFFFF;  // above any pixel value the keyed copies compare

// Up to K values, compared with every pixel all at once: no branch and no lookup per pixel, so the
// compiler does several pixels at a time. Places left over hold a value no pixel has.
template <int K>
struct AnyOf {
    uint32_t keys[K];
    bool operator()(uint32_t value) const {
        bool found = false;
        for (uint32_t key : keys) found |= value == key;
        return found;
    }
};

// A set of up to 256 values in 512 slots, probed linearly from a hash of the value.
class ValueSet {
public:
    ValueSet() { std::fill(std::begin(keys_), std::end(keys_), kNoPixel); }

    // False when the value was there already.
    bool insert(uint32_t value) {
        size_t slot = first_slot(value);
        for (; keys_[slot] != kNoPixel; slot = (slot + 1) % kSlots)
            if (keys_[slot] == value) return false;
        keys_[slot] = value;
        return true;
    }

    bool operator()(uint32_t value) const {
        for (size_t slot = first_slot(value); keys_[slot] != kNoPixel; slot = (slot + 1) % kSlots)
            if (keys_[slot] == value) return true;
        return false;
    }

private:
    static constexpr size_t kSlots = 512;
    static size_t first_slot(uint32_t value) { return (value * 0x9E3779B1u) >> 23; }
    uint32_t keys_[kSlots];
};

// The direct-colour values that are transparent: the value of each palette index whose
// transparency flag is set, in the active buffer, except where an earlier index has that value.
struct TransparentValues {
    uint32_t values[256];
    int count = 0;
};

TransparentValues transparent_values() {
    TransparentValues t;
    ValueSet seen;
    for (int i = 0; i < 256; ++i) {
        const uint32_t value = palette_pixel(static_cast<uint8_t>(i));
        if (seen.insert(value) && transparency[i]) t.values[t.count++] = value;
    }
    return t;
}

// Copies with the transparent values compared all at once where there are few (most palettes make
// one value transparent, or none), else looked up in a set.
void copy_by_values(const Copy& c, const TransparentValues& t) {
    auto compare_all = [&]<int K>() {
        AnyOf<K> any;
        std::fill(std::begin(any.keys), std::end(any.keys), kNoPixel);
        std::copy(t.values, t.values + t.count, any.keys);
        copy_keyed(c, any);
    };
    if (t.count <= 1) return compare_all.template operator()<1>();
    if (t.count <= 4) return compare_all.template operator()<4>();
    if (t.count <= 16) return compare_all.template operator()<16>();
    ValueSet set;
    for (int i = 0; i < t.count; ++i) set.insert(t.values[i]);
    copy_keyed(c, set);
}

}  // namespace

extern "C" {

// Both buffers must have the same depth, width and height.
int KT_API kt_copypage(int source, int dest) {
    if (!slot_in_use(source) || !slot_in_use(dest)) return 0;
    const BufferSlot& from = buffers[source];
    const BufferSlot& to = buffers[dest];
    const int64_t row_bytes = int64_t{from.depth / 8} * from.width;
    if (from.depth != to.depth || row_bytes != int64_t{to.depth / 8} * to.width || from.height != to.height) return 0;
    if constexpr (kDirectX) {
        if (blitting_on()) {
            blit_between(source, dest, 0, 0, nullptr, false);
            return 0;
        }
    }
    SlotHold hold(source, dest);
    if (!hold) return 0;
    for (int64_t y = 0; y < from.height; ++y)
        std::memmove(hold.dest().row(y), hold.source().row(y), static_cast<size_t>(row_bytes));
    return 0;
}

int KT_API kt_vbcopy(int minx, int maxx, int miny, int maxy, int x, int y, int source, int dest) {
    Copy c;
    if (!plan_copy(minx, maxx, miny, maxy, x, y, source, dest, &c)) return 0;
    if constexpr (kDirectX) {
        if (blitting_on()) {
            RECT rect{minx, miny, maxx + 1, maxy + 1};
            blit_between(source, dest, static_cast<DWORD>(c.dx), static_cast<DWORD>(c.dy), &rect, false);
            return 0;
        }
    }
    copy_opaque(c);
    return 0;
}

// At 8 bits the pixel itself indexes the transparency table; direct-colour pixels go by the
// palette index whose colour value they are, in the colour value table of the active buffer.
int KT_API kt_vbtccopy(int minx, int maxx, int miny, int maxy, int x, int y, int source, int dest) {
    Copy c;
    if (!plan_copy(minx, maxx, miny, maxy, x, y, source, dest, &c)) return 0;
    if (c.bytes == 1) {
        copy_keyed(c, [](uint32_t v) { return transparency[v] != 0; });
        return 0;
    }
    copy_by_values(c, transparent_values());
    return 0;
}

// The key is compared as each depth reads it: its low byte at 8 bits, its low 24 bits at 32 bits,
// and the whole key at 16 and 24 bits (so a key with high bits set there matches nothing).
int KT_API kt_vbtcopy(int minx, int maxx, int miny, int maxy, int x, int y, int key, int source, int dest) {
    Copy c;
    if (!plan_copy(minx, maxx, miny, maxy, x, y, source, dest, &c)) return 0;
    const auto k = static_cast<uint32_t>(key);
    const uint32_t wanted = c.bytes == 1 ? k & 0xFF : c.bytes == 4 ? k & 0x00FFFFFF : k;
    copy_keyed(c, [&](uint32_t v) { return v == wanted; });
    return 0;
}

// With blitting on, a source colour key of 0 lets DirectDraw skip the zero pixels; a surface that
// takes no colour key is copied through memory instead. DirectDraw compares a key on the colour
// bits alone, so memory does too: a 5-5-5 word with only its unused top bit set (what kt_photovb
// makes of white) is zero on both paths, as a 32-bit pixel with only its top byte set is.
int KT_API kt_vbtzcopy(int minx, int maxx, int miny, int maxy, int x, int y, int source, int dest) {
    Copy c;
    if (!plan_copy(minx, maxx, miny, maxy, x, y, source, dest, &c)) return 0;
    if constexpr (kDirectX) {
        if (blitting_on()) {
            const DDCOLORKEY zero{0, 0};
            if (SUCCEEDED(set_source_key(source, &zero))) {
                RECT rect{minx, miny, maxx + 1, maxy + 1};
                blit_between(source, dest, static_cast<DWORD>(c.dx), static_cast<DWORD>(c.dy), &rect, true);
                set_source_key(source, nullptr);
                return 0;
            }
        }
    }
    const uint32_t colour_bits = c.bytes == 2 && layout_is_555() ? 0x7FFF : 0xFFFFFFFF;
    copy_keyed(c, [colour_bits](uint32_t v) { return (v & colour_bits) == 0; });
    return 0;
}

}  // extern "C"
