// Flood fills and solid fills beside Allegro 4 and memset. Every run starts from the state the last
// one left: the fills alternate between two colours, so each run repaints the same pixels.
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

// A buffer beside the one peer_bench's open_buffer makes; the rows of one family keep theirs.
int add_buffer(int depth, int width, int height) {
    kt_vbdepth(depth);
    return kt_vballoc(width, height);
}

void use(int handle) {
    if (kt_vbhandle() != handle) kt_vbopen(handle);
}

std::string size_text(int width, int height, int depth) {
    return std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(depth) + "-bit";
}

// Two pixel values of the depth, both different from the walls.
uint32_t fill_colour(int depth, int which) {
    if (depth == 8) return which ? 0x5A : 0xA5;
    return which ? 0x00345678 : 0x00876543;
}
const uint32_t kWall8 = 0x11, kWall32 = 0x00101010;

// Scattered walls (about one pixel in one_in, never at the seed in the middle) in the library's
// active buffer and the bitmap alike.
void put_walls(a4::Bitmap* b, int depth, int width, int height, int one_in) {
    uint32_t state = 12345;
    const int bytes = depth / 8;
    const uint32_t wall = depth == 8 ? kWall8 : kWall32;
    for (int y = 0; y < height; ++y) {
        auto* ours = reinterpret_cast<unsigned char*>(kt_getline(y));
        unsigned char* theirs = a4::row(b, y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            if (one_in == 0 || (state >> 16) % one_in != 0 || (x == width / 2 && y == height / 2)) continue;
            std::memcpy(ours + x * bytes, &wall, bytes);
            std::memcpy(theirs + x * bytes, &wall, bytes);
        }
    }
}

// kt_flood or kt_paint from the middle of a buffer of one colour (walls: none) or with walls.
Comparison flood_row(bool paint, int depth, int width, int height, int one_in) {
    const int handle = add_buffer(depth, width, height);
    a4::Bitmap* peer = a4::make_bitmap(depth, width, height);
    use(handle);
    kt_setcolor(static_cast<int>(fill_colour(depth, 0)));
    kt_fillpage();
    a4::clear_to_colour(peer, static_cast<int>(fill_colour(depth, 0)));
    put_walls(peer, depth, width, height, one_in);
    const int x = width / 2, y = height / 2;
    auto ours_turn = std::make_shared<int>(0), theirs_turn = std::make_shared<int>(0);
    const std::string ground = one_in ? "walled (1 in " + std::to_string(one_in) + ")" : "open";
    return {std::string(paint ? "kt_paint " : "kt_flood ") + ground + " " + size_text(width, height, depth),
            "Allegro 4 floodfill",
            [=] {
                use(handle);
                *ours_turn ^= 1;
                kt_setcolor(static_cast<int>(fill_colour(depth, *ours_turn)));
                paint ? kt_paint(x, y) : kt_flood(x, y);
            },
            [=] {
                *theirs_turn ^= 1;
                a4::floodfill(peer, x, y, static_cast<int>(fill_colour(depth, *theirs_turn)));
            }};
}

std::vector<Comparison> flood_rows() {
    start_library();
    kt_vbclose();
    kt_vbfree(-1);
    std::vector<Comparison> rows;
    for (bool paint : {false, true}) {
        rows.push_back(flood_row(paint, 8, 640, 480, 0));
        rows.push_back(flood_row(paint, 32, 1920, 1080, 0));
    }
    rows.push_back(flood_row(true, 8, 640, 480, 8));
    rows.push_back(flood_row(true, 32, 1920, 1080, 8));
    return rows;
}

// One shape drawn on an 8-bit (or deeper) buffer and an Allegro bitmap of the same size, each run
// in the other of two colours.
struct FillRow {
    int handle;
    a4::Bitmap* peer;
    int depth, width, height;
};

FillRow fill_buffers(int depth, int width, int height) {
    return {add_buffer(depth, width, height), a4::make_bitmap(depth, width, height), depth, width, height};
}

template <class Ours, class Theirs>
Comparison shape_row(const FillRow& f, const std::string& operation, const std::string& peer, Ours ours,
                     Theirs theirs) {
    auto ours_turn = std::make_shared<int>(0), theirs_turn = std::make_shared<int>(0);
    return {operation + " " + size_text(f.width, f.height, f.depth), peer,
            [=] {
                use(f.handle);
                *ours_turn ^= 1;
                kt_setcolor(static_cast<int>(fill_colour(f.depth, *ours_turn)));
                ours();
            },
            [=] {
                *theirs_turn ^= 1;
                theirs(f.peer, static_cast<int>(fill_colour(f.depth, *theirs_turn)));
            }};
}

// memset over the same bytes as an 8-bit fill: whole rows as one run, or each row's part x0..x1.
Comparison memset_row(const FillRow& f, const std::string& operation, int x0, int x1, void (*library)(int, int, int)) {
    auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(f.width) * f.height);
    auto ours_turn = std::make_shared<int>(0), theirs_turn = std::make_shared<int>(0);
    const bool whole = x1 - x0 + 1 == f.width;
    return {operation + " " + size_text(f.width, f.height, 8), whole ? "memset" : "memset per row",
            [=] {
                use(f.handle);
                *ours_turn ^= 1;
                kt_setcolor(static_cast<int>(fill_colour(8, *ours_turn)));
                library(x0, x1, f.height);
            },
            [=] {
                *theirs_turn ^= 1;
                const int c = static_cast<int>(fill_colour(8, *theirs_turn));
                if (whole) {
                    std::memset(bytes->data(), c, bytes->size());
                    return;
                }
                for (int y = 0; y < f.height; ++y)
                    std::memset(bytes->data() + static_cast<size_t>(y) * f.width + x0, c,
                                static_cast<size_t>(x1 - x0 + 1));
            }};
}

void fill_page(int, int, int) { kt_fillpage(); }
void erase_page(int, int, int) { kt_erase(); }
void fill_rect(int x0, int x1, int height) { kt_rect(x0, x1, 0, height - 1); }

std::vector<Comparison> fill_rows() {
    start_library();
    kt_vbclose();
    kt_vbfree(-1);
    std::vector<Comparison> rows;
    for (auto [w, h] : {std::pair{640, 480}, {1920, 1080}}) {
        const FillRow f = fill_buffers(8, w, h);
        rows.push_back(memset_row(f, "kt_fillpage", 0, w - 1, fill_page));
        rows.push_back(memset_row(f, "kt_erase", 0, w - 1, erase_page));
        rows.push_back(memset_row(f, "kt_rect whole", 0, w - 1, fill_rect));
        rows.push_back(memset_row(f, "kt_rect x=1..w-2", 1, w - 2, fill_rect));
        rows.push_back(shape_row(
            f, "kt_rect whole", "Allegro 4 rectfill", [=] { kt_rect(0, w - 1, 0, h - 1); },
            [=](a4::Bitmap* b, int c) { a4::rectfill(b, 0, 0, w - 1, h - 1, c); }));
        const int r = h / 2 - 1;
        rows.push_back(shape_row(
            f, "kt_circlef r=" + std::to_string(r), "Allegro 4 circlefill",
            [=] {
                kt_move(w / 2, h / 2);
                kt_circlef(r);
            },
            [=](a4::Bitmap* b, int c) { a4::circlefill(b, w / 2, h / 2, r, c); }));
        rows.push_back(shape_row(
            f, "kt_ellipsef full", "Allegro 4 ellipsefill",
            [=] {
                kt_move(w / 2, h / 2);
                kt_ellipsef(w / 2 - 1, h / 2 - 1);
            },
            [=](a4::Bitmap* b, int c) { a4::ellipsefill(b, w / 2, h / 2, w / 2 - 1, h / 2 - 1, c); }));
        // The library's spans end before the right edge and its last row is the bottom vertex's
        // row, which it leaves out; Allegro's include both, so each gets the corners that cover
        // the whole buffer.
        auto ours_quad = std::make_shared<std::vector<int>>(std::vector<int>{0, 0, w, 0, w, h, 0, h});
        auto theirs_quad = std::make_shared<std::vector<int>>(std::vector<int>{0, 0, w - 1, 0, w - 1, h - 1, 0, h - 1});
        rows.push_back(shape_row(
            f, "kt_polyfill whole-buffer quad", "Allegro 4 polygon", [=] { kt_polyfill(ours_quad->data(), 0, 4); },
            [=](a4::Bitmap* b, int c) { a4::polygon(b, 4, theirs_quad->data(), c); }));
        auto hexagon = std::make_shared<std::vector<int>>(
            std::vector<int>{w / 4, 0, 3 * w / 4, 0, w - 1, h / 2, 3 * w / 4, h - 1, w / 4, h - 1, 0, h / 2});
        rows.push_back(shape_row(
            f, "kt_polyfill hexagon", "Allegro 4 polygon", [=] { kt_polyfill(hexagon->data(), 0, 6); },
            [=](a4::Bitmap* b, int c) { a4::polygon(b, 6, hexagon->data(), c); }));
    }
    const FillRow deep = fill_buffers(32, 1920, 1080);
    rows.push_back(shape_row(
        deep, "kt_fillpage", "Allegro 4 clear_to_color", [] { kt_fillpage(); },
        [](a4::Bitmap* b, int c) { a4::clear_to_colour(b, c); }));
    rows.push_back(shape_row(
        deep, "kt_rect whole", "Allegro 4 rectfill", [] { kt_rect(0, 1919, 0, 1079); },
        [](a4::Bitmap* b, int c) { a4::rectfill(b, 0, 0, 1919, 1079, c); }));
    return rows;
}

KT_PEER_ROWS("flood", flood_rows);
KT_PEER_ROWS("fills", fill_rows);

}  // namespace
