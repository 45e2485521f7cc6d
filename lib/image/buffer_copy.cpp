// Copies between virtual buffers named by handle: whole pages, rectangles, and rectangles with a
// transparent value (by the transparency table, by a colour key, by zero).
//
// Nothing here clips: a copy whose rectangle leaves either buffer, or between buffers of different
// depths, is refused whole, as DirectDraw's own blits refuse it, so that the memory path and the
// blit path agree and neither touches memory outside a buffer.
#include "slot_pixels.h"

#include "core/buffers.h"
#include "core/colors.h"
#include "core/pixels.h"

#include <cstring>
#include <unordered_map>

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

// Copies the pixels for which transparent(value) is false. The value is the pixel as stored, read
// at 24 bits as 0x00RRGGBB, and at 32 bits without its top byte, which every written pixel loses.
template <class Transparent>
void copy_keyed(const Copy& c, Transparent transparent) {
    SlotHold hold(c.source, c.dest);
    if (!hold) return;
    const bool backward = c.pixels_backward();
    with_bytes(c.bytes, [&]<int Bytes>() {
        for_each_row(c, hold, [&](unsigned char* to, const unsigned char* from) {
            for (int64_t n = 0; n < c.width; ++n) {
                const int64_t i = backward ? c.width - 1 - n : n;
                uint32_t value = read_pixel(from + i * Bytes, Bytes);
                if constexpr (Bytes == 4) value &= 0x00FFFFFF;
                if (!transparent(value)) write_pixel(to + i * Bytes, Bytes, value);
            }
        });
    });
}

// Whether each direct-colour value is transparent: by the first palette index whose colour value
// it is; a value that is no index's colour is never transparent.
std::unordered_map<uint32_t, bool> transparent_colours() {
    std::unordered_map<uint32_t, bool> colours;
    for (int i = 0; i < 256; ++i) colours.emplace(palette_pixel(static_cast<uint8_t>(i)), transparency[i] != 0);
    return colours;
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
    const auto colours = transparent_colours();
    copy_keyed(c, [&](uint32_t v) {
        const auto found = colours.find(v);
        return found != colours.end() && found->second;
    });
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
// takes no colour key is copied through memory instead.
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
    copy_keyed(c, [](uint32_t v) { return v == 0; });
    return 0;
}

}  // extern "C"
