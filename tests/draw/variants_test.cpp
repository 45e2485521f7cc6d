// Both variants draw the same page for the same calls: each renders it at every depth and checks
// the hash of its top-down pixels against one expected value per depth, shared by both.
#include "draw_fixture.h"

#include <map>

using namespace kt;

namespace {

// FNV-1a over the pixels row by row from the top, each as the four bytes of its stored value.
uint64_t hash(const Picture& p) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t v : p.pixels)
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
    return h;
}

// One call of every drawing routine, solid and XOR, with and without a clip rectangle.
void draw_page(uint32_t c1, uint32_t c2, uint32_t c3) {
    kt_setcolor(static_cast<int>(c1));
    kt_fillpage();
    kt_setcolor(static_cast<int>(c2));
    kt_move(0, 0);
    kt_draw(63, 47);
    kt_draw(0, 47);
    kt_drawrel(30, -40);
    kt_drawx(70, 20);
    kt_drawrelx(-75, 5);
    kt_move(2, 45);
    kt_dash(61, 30, 0xF0CC);
    kt_dashrel(-50, -25, 0x5555);
    kt_setclip(4, 59, 3, 44);
    kt_rect(1, 9, 1, 6);
    kt_rectx(5, 14, 4, 12);
    kt_clprect(-10, 6, 38, 60);
    kt_setcolor(static_cast<int>(c3));
    kt_box(20, 43, 5, 20);
    kt_boxdepth(3, 2);
    kt_boxx(30, 62, 10, 30);
    // Rows 0 and 3, 1 and 2 alike: the native variant anchors the pattern to the bottom row, and a
    // height that is a multiple of 4 then maps row r to row 3 - r.
    const unsigned char matrix[8] = {1, 2, 3, 4, 3, 4, 1, 2};
    kt_drect(45, 52, 33, 41, matrix);
    kt_move(32, 24);
    kt_circle(20);
    kt_circlef(6);
    kt_ellipse(30, 12);
    kt_move(50, 40);
    kt_ellipsef(9, 4);
    kt_move(32, 24);
    kt_arc(15, 450, 2250);
    kt_point(4, 3);
    kt_pointx(59, 44);
    kt_putpixel(0, 47);
    kt_setclip(0, 63, 0, 47);
    kt_move(10, 40);
    kt_draw(60, 2);
}

class Variants : public DrawTest {};

TEST_P(Variants, PageHashIsTheSameInBothVariants) {
    open_buffer(GetParam(), 64, 48);
    const uint32_t c1 = 0x1F2E3D4C & mask(), c2 = 0xA1B2C3D4 & mask(), c3 = 0x55667788 & mask();
    draw_page(c1, c2, c3);
    const std::map<int, uint64_t> expected = {
        {8, 0xdfb8578685f5f8fdull}, {16, 0x4d82d1ccca09866aull}, {24, 0x8c7c905146d3fb98ull}, {32, 0x4321ab5ac19b1831ull},
    };
    EXPECT_EQ(hash(read()), expected.at(GetParam().bits));
}

DRAW_SUITE(Variants);

}  // namespace
