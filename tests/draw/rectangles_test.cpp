// Rectangles, dithered rectangles, boxes and page fills against pictures built by rule.
#include "draw_fixture.h"

#include <climits>

using namespace kt;

namespace {

class Rectangles : public DrawTest {
protected:
    // The rectangle's pixels within the buffer, painted with v (or XORed in).
    static Picture painted(Picture p, int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint32_t v, bool xor_mode = false) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1) p.at(x, y) = xor_mode ? p.at(x, y) ^ v : v;
        return p;
    }
};

// Every start and width within a word, so the byte runs meet every alignment and tail.
TEST_P(Rectangles, RectFillsExactlyItsPixelsAtEveryAlignment) {
    uint32_t c = use_colour(colour());
    for (int x0 = 0; x0 < 4; ++x0)
        for (int w = 1; w <= 7; ++w) {
            clear(0);
            kt_rect(x0, x0 + w - 1, 2, 4);
            Picture got = read(), want = painted(Picture(kWidth, kHeight), x0, x0 + w - 1, 2, 4, c);
            ASSERT_TRUE(got == want) << x0 << " width " << w << describe(got, want);
        }
}

// Rows long enough to be filled many bytes at a time, from every start within 8 bytes, with short
// and long tails: the pixels beside the rectangle keep their values and the pattern keeps its
// phase. The page fills cover such a buffer whole (at 8 and 24 bits its rows are no whole number
// of 8-byte words).
TEST_P(Rectangles, LongRowsAtEveryAlignmentLeaveTheirNeighbours) {
    constexpr int kWide = 148;
    kt_vbclose();
    kt_vbfree(-1);
    open_buffer(GetParam(), kWide, 3);
    const uint32_t c = use_colour(colour());
    const Picture background = patterned();
    for (int x0 = 0; x0 < 9; ++x0)
        for (int w : {1, 2, 3, 5, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 100, kWide - 9, kWide - x0}) {
            write(background);
            kt_rect(x0, x0 + w - 1, 1, 2);
            Picture got = read(), want = painted(background, x0, x0 + w - 1, 1, 2, c);
            ASSERT_TRUE(got == want) << x0 << " width " << w << describe(got, want);
        }
    write(background);
    kt_fillpage();
    EXPECT_PICTURE(read(), Picture(kWide, 3, c));
    write(background);
    kt_erase();
    EXPECT_PICTURE(read(), Picture(kWide, 3, 0));
}

TEST_P(Rectangles, RectxXorsOnceAndTwiceRestores) {
    Picture background = patterned();
    write(background);
    uint32_t c = use_colour(colour());
    kt_rectx(1, 6, 3, 9);
    EXPECT_PICTURE(read(), painted(background, 1, 6, 3, 9, c, true));
    kt_rectx(1, 6, 3, 9);
    EXPECT_PICTURE(read(), background);
}

// The unclipped forms keep to the buffer: the part inside is filled, the rest is not touched, and
// inverted bounds fill nothing.
TEST_P(Rectangles, UnclippedFormsStayInsideTheBuffer) {
    uint32_t c = use_colour(colour());
    struct Case {
        int x0, x1, y0, y1;
    };
    const Case cases[] = {{-3, 2, -4, 1},   {20, 40, 10, 30},  {INT_MIN, INT_MAX, INT_MIN, INT_MAX},
                          {-9, -1, 0, 5},   {kWidth, 90, 0, 5}, {5, 4, 0, 5},
                          {0, 5, 7, 6},     {INT_MAX, INT_MIN, 0, 0}};
    for (const Case& k : cases) {
        Picture background = patterned();
        write(background);
        kt_rect(k.x0, k.x1, k.y0, k.y1);
        EXPECT_PICTURE(read(), painted(background, k.x0, k.x1, k.y0, k.y1, c)) << k.x0 << " " << k.x1;
        write(background);
        kt_rectx(k.x0, k.x1, k.y0, k.y1);
        EXPECT_PICTURE(read(), painted(background, k.x0, k.x1, k.y0, k.y1, c, true)) << k.x0 << " " << k.x1;
        if (bytes() == 1) {
            const unsigned char matrix[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            write(background);
            kt_drect(k.x0, k.x1, k.y0, k.y1, matrix);
            Picture got = read();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (!(x >= k.x0 && x <= k.x1 && y >= k.y0 && y <= k.y1)) {
                        EXPECT_EQ(got.at(x, y), background.at(x, y));
                    }
        }
    }
}

TEST_P(Rectangles, ClprectFillsTheOverlapWithTheClipRectangle) {
    kt_setclip(3, 20, 2, 12);
    uint32_t c = use_colour(colour());
    struct Case {
        int x0, x1, y0, y1;
    };
    // One side overlapping, each edge one pixel in and one out, wholly outside.
    // Bounds given maximum first fill nothing, even where both lie inside the clip rectangle.
    const Case cases[] = {{0, 5, 4, 6},  {18, 30, 4, 6}, {5, 6, -3, 2}, {5, 6, 12, 40}, {0, 2, 4, 6},
                          {21, 22, 4, 6}, {5, 6, 0, 1},  {5, 6, 13, 15}, {0, 23, 0, 15}, {9, 5, 4, 6},
                          {5, 9, 8, 4},   {20, 3, 12, 2}, {INT_MAX, INT_MIN, INT_MAX, INT_MIN}};
    for (const Case& k : cases) {
        clear(0);
        kt_clprect(k.x0, k.x1, k.y0, k.y1);
        Picture want = painted(Picture(kWidth, kHeight), std::max(k.x0, 3), std::min(k.x1, 20), std::max(k.y0, 2),
                               std::min(k.y1, 12), c);
        EXPECT_PICTURE(read(), want) << k.x0 << " " << k.x1 << " " << k.y0 << " " << k.y1;
        kt_clprectx(k.x0, k.x1, k.y0, k.y1);
        EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
    }
}

// The dither pattern: matrix row by the stored row (top-down in the DirectX variant, bottom-up in
// the native one), bytes alternating from minimum x on, even where the rectangle starts outside.
TEST_P(Rectangles, DrectAnchorsItsPatternAtMinimumXAndTheStoredRow) {
    const unsigned char m[8] = {10, 11, 20, 21, 30, 31, 40, 41};
    Picture background = patterned();
    write(background);
    kt_drect(3, 8, 1, 6, m);
    kt_drect(-3, 1, 9, 10, m);
    if (bytes() != 1) {
        EXPECT_PICTURE(read(), background);
        return;
    }
    Picture want = background;
    auto expect_rect = [&](int x0, int x1, int y0, int y1) {
        for (int y = std::max(y0, 0); y <= y1; ++y) {
            int r = (kDirectX ? y : kHeight - 1 - y) % 4;
            for (int x = std::max(x0, 0); x <= x1; ++x) want.at(x, y) = m[2 * r + ((x - x0) % 2)];
        }
    };
    expect_rect(3, 8, 1, 6);
    expect_rect(-3, 1, 9, 10);
    EXPECT_PICTURE(read(), want);
    // No matrix: nothing to draw with, so nothing is drawn.
    kt_drect(0, kWidth - 1, 0, kHeight - 1, nullptr);
    EXPECT_PICTURE(read(), want);
}

// The box border by its own rule: a pixel of the rectangle within the band widths of an edge.
Picture box_rule(int x0, int x1, int y0, int y1, int bx, int by, uint32_t v, Picture p) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x < x0 + bx || x > x1 - bx || y < y0 + by || y > y1 - by) p.set(x, y, p.inside(x, y) ? v : 0);
    return p;
}

TEST_P(Rectangles, BoxWritesTheBorderAndBoxxXorsItOnce) {
    uint32_t c = use_colour(colour());
    kt_box(2, 11, 3, 12);  // 10 by 10, widths 1 and 1 after start-up
    Picture got = read();
    EXPECT_EQ(got.changed(0).size(), 36u);
    EXPECT_PICTURE(got, box_rule(2, 11, 3, 12, 1, 1, c, Picture(kWidth, kHeight)));

    struct Widths {
        int bx, by;
    };
    // Thin, thick, and wider than half the box (the bands merge and fill the middle once).
    for (Widths w : {Widths{1, 1}, Widths{2, 3}, Widths{6, 1}, Widths{1, 7}, Widths{9, 9}}) {
        kt_boxdepth(w.bx, w.by);
        clear(0);
        kt_box(2, 11, 3, 12);
        Picture want = box_rule(2, 11, 3, 12, w.bx, w.by, c, Picture(kWidth, kHeight));
        EXPECT_PICTURE(read(), want) << w.bx << "," << w.by;
        clear(0);
        kt_boxx(2, 11, 3, 12);
        EXPECT_PICTURE(read(), want) << "xor " << w.bx << "," << w.by;
        kt_boxx(2, 11, 3, 12);
        EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
    }
}

TEST_P(Rectangles, BoxesAreClippedAndLeaveThePositionAlone) {
    uint32_t c = use_colour(colour());
    kt_setclip(4, 15, 5, 20);
    kt_move(-7, 9);
    kt_boxdepth(2, 2);
    kt_box(1, 9, 1, 9);
    Picture want = box_rule(1, 9, 1, 9, 2, 2, c, Picture(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x < 4 || x > 15 || y < 5) want.at(x, y) = 0;
    EXPECT_PICTURE(read(), want);
    clear(0);
    kt_boxx(1, 9, 1, 9);
    EXPECT_PICTURE(read(), want);
    expect_position(-7, 9);
    // Extreme widths and bounds need 64-bit band arithmetic. Both forms then cover the whole clip
    // rectangle with their right band (x from 1 on), so the XOR undoes the fill.
    clear(0);
    kt_boxdepth(INT_MAX, INT_MIN);
    kt_box(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
    EXPECT_EQ(read().changed(0).size(), 12u * 11u);
    kt_boxx(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
}

TEST_P(Rectangles, PageFillsCoverTheWholeBuffer) {
    uint32_t c = use_colour(colour());
    write(patterned());
    kt_move(3, 4);
    kt_fillpage();
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight, c));
    kt_erase();
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight, 0));
    expect_position(3, 4);
}

DRAW_SUITE(Rectangles);

// With no buffer active every shape routine draws nothing (the buffer last active stays clear) and
// leaves the position alone.
TEST_F(MachineTest, ShapesWithoutABufferDrawNothing) {
    ASSERT_GE(kt_vbinit(), 0);
    kt_vbdepth(32);
    const int handle = kt_vballoc(16, 8);
    ASSERT_EQ(kt_vbopen(handle), 0);
    kt_erase();
    kt_vbclose();
    kt_setcolor(0x00FFFFFF);
    kt_move(8, 4);
    const unsigned char matrix[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int result : {kt_rect(0, 15, 0, 7), kt_rectx(0, 15, 0, 7), kt_clprect(0, 15, 0, 7), kt_clprectx(0, 15, 0, 7),
                       kt_drect(0, 15, 0, 7, matrix), kt_box(0, 15, 0, 7), kt_boxx(0, 15, 0, 7), kt_fillpage(),
                       kt_erase(), kt_ellipse(5, 3), kt_ellipsef(5, 3), kt_circle(3), kt_circlef(3), kt_arc(3, 0, 3599)})
        EXPECT_EQ(result, 0);
    EXPECT_EQ(graphics.x, 8);
    EXPECT_EQ(graphics.y, 4);
    ASSERT_EQ(kt_vbopen(handle), 0);
    PixelLock lock;
    ASSERT_TRUE(lock);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(read_pixel(row_address(y) + 4 * x, 4), 0u) << x << "," << y;
}

}  // namespace
