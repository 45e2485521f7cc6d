// Transparent copies beside Allegro 4's masked_blit over the same picture: the same pixels are
// transparent on both sides (the library's transparent value there, Allegro's mask colour here).
#include "peer_bench.h"
#include "peers_allegro.h"

#include <KTWIN.H>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace peerbench;
namespace a4 = peerbench::allegro4;

// Blocks of about a third of the picture, and single pixels scattered among the rest.
bool transparent_at(int x, int y) { return (x / 40 + y / 24) % 3 == 0 || (x * 7 + y * 13) % 11 == 0; }

// An opaque 24-bit colour for (x, y) that is neither 0 nor in avoid.
uint32_t colour_at(int x, int y, const std::vector<uint32_t>& avoid) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    uint32_t c = h & 0x00FFFFFF;
    for (;;) {
        bool clash = c == 0;
        for (uint32_t a : avoid) clash = clash || c == a;
        if (!clash) return c;
        c = (c + 0x010203) & 0x00FFFFFF;
    }
}

struct Pictures {
    int source, dest;    // library buffers of 32 bits
    a4::Bitmap *from, *to;  // Allegro bitmaps of 32 bits
    int width, height;
};

// The source picture: transparent pixels are transparent_value in the library's buffer and the mask
// colour in Allegro's bitmap; the rest carry the same colours on both sides.
Pictures make_pictures(int width, int height, uint32_t transparent_value, const std::vector<uint32_t>& avoid) {
    Pictures p{};
    p.width = width;
    p.height = height;
    kt_vbdepth(32);
    p.source = kt_vballoc(width, height);
    p.dest = kt_vballoc(width, height);
    p.from = a4::make_bitmap(32, width, height);
    p.to = a4::make_bitmap(32, width, height);
    const uint32_t mask = static_cast<uint32_t>(a4::mask_colour(p.from));
    std::vector<uint32_t> taken = avoid;
    taken.push_back(mask);
    kt_vbopen(p.source);
    for (int y = 0; y < height; ++y) {
        auto* ours = reinterpret_cast<uint32_t*>(kt_getline(y));
        auto* theirs = reinterpret_cast<uint32_t*>(a4::row(p.from, y));
        for (int x = 0; x < width; ++x) {
            const bool clear = transparent_at(x, y);
            const uint32_t c = clear ? 0 : colour_at(x, y, taken);
            ours[x] = clear ? transparent_value : c;
            theirs[x] = clear ? mask : c;
        }
    }
    kt_vbopen(p.dest);
    kt_setcolor(0x00204060);
    kt_fillpage();
    a4::clear_to_colour(p.to, 0x00204060);
    return p;
}

std::string size_text(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height) + " 32-bit";
}

using CopyCall = int (*)(int, int, int, int, int, int, int, int);

Comparison masked_row(const Pictures& p, const std::string& operation, CopyCall copy) {
    return {operation + " " + size_text(p.width, p.height), "Allegro 4 masked_blit",
            [=] { copy(0, p.width - 1, 0, p.height - 1, 0, p.height - 1, p.source, p.dest); },
            [=] { a4::masked_blit(p.from, p.to, 0, 0, 0, 0, p.width, p.height); }};
}

// The colour of palette index i in a 32-bit buffer: 0x00RRGGBB of the library palette.
uint32_t index_colour(int i) {
    int red = 0, green = 0, blue = 0;
    kt_getrgb(i, &red, &green, &blue);
    return static_cast<uint32_t>(red << 16 | green << 8 | blue);
}

// The transparency table with indices first .. first + count - 1 transparent.
void flag_indices(int first, int count) {
    for (int i = 0; i < 256; ++i) kt_tcdefine(i, (i >= first && i < first + count) ? 1 : 0);
}

std::vector<Comparison> copy_rows() {
    start_library();
    kt_vbclose();
    kt_vbfree(-1);
    // Distinct colours for indices 200 to 215, which the rows with several transparent indices flag.
    kt_vbdepth(32);
    kt_vbopen(kt_vballoc(4, 4));
    for (int i = 0; i < 16; ++i) kt_setrgb(200 + i, 255 - i, 3 * i, 7);
    std::vector<uint32_t> palette_colours;
    for (int i = 0; i < 256; ++i) palette_colours.push_back(index_colour(i));
    std::vector<Comparison> rows;
    for (auto [w, h] : {std::pair{640, 480}, {1920, 1080}}) {
        const Pictures zero = make_pictures(w, h, 0, {});
        rows.push_back(masked_row(zero, "kt_vbtzcopy", kt_vbtzcopy));
        rows.push_back(masked_row(zero, "kt_vbtcopy (key 0)", [](int a, int b, int c, int d, int x, int y, int s, int t) {
            return kt_vbtcopy(a, b, c, d, x, y, 0, s, t);
        }));

        // Transparent by the table: index 0 alone, whose colour the transparent pixels carry, or
        // four or sixteen indices with distinct colours, of which the pixels carry the first.
        for (int count : {1, 4, 16}) {
            const int first = count == 1 ? 0 : 200;
            const Pictures table = make_pictures(w, h, index_colour(first), palette_colours);
            rows.push_back({"kt_vbtccopy (" + std::to_string(count) + " transparent) " + size_text(w, h),
                            "Allegro 4 masked_blit",
                            [=] {
                                // The copy reads the colour value table of the active buffer.
                                if (kt_vbhandle() != table.dest) kt_vbopen(table.dest);
                                flag_indices(first, count);
                                kt_vbtccopy(0, w - 1, 0, h - 1, 0, h - 1, table.source, table.dest);
                            },
                            [=] { a4::masked_blit(table.from, table.to, 0, 0, 0, 0, w, h); }});
        }

        // kt_drawdcb of a B, G, R bitmap onto the 32-bit buffer.
        const Pictures dcb = make_pictures(w, h, 0, {});
        auto bitmap = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(w) * h * 3);
        kt_vbopen(dcb.source);
        for (int y = 0; y < h; ++y) {  // stored rows run from the bottom up
            auto* pixels = reinterpret_cast<const uint32_t*>(kt_getline(h - 1 - y));
            for (int x = 0; x < w; ++x)
                std::memcpy(bitmap->data() + (static_cast<size_t>(y) * w + x) * 3, &pixels[x], 3);
        }
        rows.push_back({"kt_drawdcb " + size_text(w, h), "Allegro 4 masked_blit",
                        [=] {
                            if (kt_vbhandle() != dcb.dest) kt_vbopen(dcb.dest);
                            kt_move(0, h - 1);
                            kt_drawdcb(bitmap->data(), w, h);
                        },
                        [=] { a4::masked_blit(dcb.from, dcb.to, 0, 0, 0, 0, w, h); }});
    }
    return rows;
}

KT_PEER_ROWS("copies", copy_rows);

}  // namespace
