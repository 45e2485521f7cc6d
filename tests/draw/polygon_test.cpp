// Convex polygon fills and outlines against pictures built from the exact edge crossings, at every
// depth of both variants.
#include "draw_fixture.h"
#include "polygon_oracle.h"

#include <climits>

using namespace kt;

namespace {

class Polygons : public DrawTest {
protected:
    void TearDown() override {
        kt_polyoff(0, 0);
        kt_polyedge(1);
        DrawTest::TearDown();
    }

    // The fill of v with offset and flag, within the clip box, painted with value c over `p`.
    static Picture filled(Picture p, const Vertices& v, uint32_t c, int64_t xoff = 0, int64_t yoff = 0, int flag = 1,
                          int minx = 0, int maxx = INT_MAX, int miny = 0, int maxy = INT_MAX) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (x >= minx && x <= maxx && y >= miny && y <= maxy && covered(v, x, y, xoff, yoff, flag)) p.at(x, y) = c;
        return p;
    }

    static void fill(const Vertices& v) { kt_polyfill(v.data(), 12345, int(v.size() / 2)); }
    static void fill(const Vertices& v, int count) { kt_polyfill(v.data(), 12345, count); }
};

// The triangle of the examples, its rows counted by hand: row k is x 0 to 9 - k with flag 1, 0 to
// 10 - k with flag 0, and row 10 never; either vertex order, a square of exactly 100 pixels.
TEST_P(Polygons, SmallShapesCoverTheirRowsExactly) {
    const uint32_t c = use_colour(colour());
    const Vertices triangle = {0, 0, 10, 0, 0, 10}, other_order = {0, 0, 0, 10, 10, 0};
    for (int flag : {1, 0})
        for (const Vertices& v : {triangle, other_order}) {
            clear(0);
            kt_polyedge(flag);
            fill(v);
            Picture want(kWidth, kHeight);
            for (int k = 0; k < 10; ++k)
                for (int x = 0; x <= 9 - k + (flag ^ 1); ++x) want.at(x, k) = c;
            ASSERT_TRUE(read() == want) << "flag " << flag << describe(read(), want);
        }
    kt_polyedge(1);
    clear(0);
    fill({0, 0, 10, 0, 10, 10, 0, 10});
    EXPECT_EQ(read().changed(0).size(), 100u);
    EXPECT_PICTURE(read(), filled(Picture(kWidth, kHeight), {0, 0, 10, 0, 10, 10, 0, 10}, c));
}

// Random convex polygons reaching past the buffer, in both orders, both flags, with offsets and an
// inner clip rectangle: the pixels are exactly those the edge crossings give.
TEST_P(Polygons, RandomConvexPolygonsMatchTheEdgeCrossings) {
    const uint32_t c = use_colour(colour());
    std::mt19937 rng(2120);
    const Picture background = patterned();
    for (int round = 0; round < 60; ++round) {
        Vertices v = random_convex(rng, 3 + round % 9, -8, kWidth + 8, -6, kHeight + 6, round % 2 == 1);
        if (v.size() < 6) continue;
        const int flag = round % 3 == 0 ? 0 : 1;
        const int xoff = round % 4 == 0 ? -3 : round % 4 == 1 ? 5 : 0, yoff = round % 5 == 0 ? 4 : 0;
        const bool clipped = round % 3 == 2;
        if (clipped) kt_setclip(3, 17, 2, 11);
        kt_polyedge(flag);
        kt_polyoff(xoff, yoff);
        write(background);
        fill(v);
        const Picture want = clipped ? filled(background, v, c, xoff, yoff, flag, 3, 17, 2, 11)
                                     : filled(background, v, c, xoff, yoff, flag);
        ASSERT_TRUE(read() == want) << "round " << round << describe(read(), want);
        kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    }
}

// A negative count asks for the back-face test on the vertices as given (the offset plays no
// part): clockwise on the screen passes, counter-clockwise and degenerate polygons do not.
TEST_P(Polygons, BackFaceTestAndCountsThatDrawNothing) {
    const uint32_t c = use_colour(colour());
    const Vertices cw = {0, 0, 10, 0, 0, 10}, ccw = {0, 0, 0, 10, 10, 0};
    kt_polyoff(5, 7);
    fill(cw, -3);
    EXPECT_PICTURE(read(), filled(Picture(kWidth, kHeight), cw, c, 5, 7));
    clear(0);
    fill(ccw, -3);
    fill({0, 0, 10, 0, 20, 0}, -3);  // on one line
    kt_polyoff(0, 0);
    for (int count : {0, 1, -1, -2, INT_MIN}) fill(cw, count);
    kt_polyedge(1);
    fill({0, 3, 9, 3, 20, 3, 4, 3});  // all on one row
    fill({2, 1, 2, 9});               // a segment: nothing with flag 1
    kt_polyfill(nullptr, 0, 3);
    EXPECT_EQ(read().changed(0).size(), 0u);

    // With flag 0 a segment fills one pixel per row, from its upper end down to the row above its lower end.
    kt_polyedge(0);
    fill({2, 9, 2, 1});
    Picture want(kWidth, kHeight);
    for (int y = 1; y < 9; ++y) want.at(2, y) = c;
    EXPECT_PICTURE(read(), want);
}

// Vertices near the ends of the 32-bit range: nothing overflows, rows far above the clip rectangle
// are passed over at once, and the visible part is exactly the edge crossings'.
TEST_P(Polygons, HugeCoordinatesAndOffsetsFillTheVisiblePart) {
    const uint32_t c = use_colour(colour());
    const Vertices huge = {INT_MIN, INT_MIN, INT_MAX, -7, 3, INT_MAX};
    fill(huge);
    EXPECT_PICTURE(read(), filled(Picture(kWidth, kHeight), huge, c));
    EXPECT_GT(read().changed(0).size(), 0u);

    clear(0);
    const Vertices steep = {-2000000000, 5, 2000000000, 4, 11, 20};
    kt_polyoff(INT_MIN + 5, 0);
    fill(steep);  // moved wholly left of the buffer
    EXPECT_EQ(read().changed(0).size(), 0u);
    kt_polyoff(0, INT_MAX);
    fill(steep);  // wholly below
    EXPECT_EQ(read().changed(0).size(), 0u);
    kt_polyoff(0, -5);
    fill(steep);
    EXPECT_PICTURE(read(), filled(Picture(kWidth, kHeight), steep, c, 0, -5));
}

// Clip rectangles inverted in x or y meet no pixel, even when the polygon's rows reach past both
// of their sides; one reaching past the buffer fills only the buffer's part.
TEST_P(Polygons, InvertedAndOversizedClipRectangles) {
    const uint32_t c = use_colour(colour());
    const Vertices cover = {-30, -20, 60, -20, 60, 40, -30, 40};
    const Picture background = patterned();
    struct Case {
        int minx, maxx, miny, maxy;
        bool draws;
    };
    const Case cases[] = {
        {1, -1, 0, kHeight - 1, false},     {12, 11, 2, 9, false},  {kWidth, 0, 0, kHeight - 1, false},
        {0, kWidth - 1, 9, 8, false},       {5, 3, 7, 2, false},    {-5, kWidth + 5, -3, kHeight + 3, true},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX, true},
    };
    for (const Case& k : cases) {
        write(background);
        kt_setclip(k.minx, k.maxx, k.miny, k.maxy);
        fill(cover);
        const Picture want = k.draws ? filled(background, cover, c) : background;
        EXPECT_PICTURE(read(), want) << "clip " << k.minx << ".." << k.maxx << " x " << k.miny << ".." << k.maxy;
    }
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
}

TEST_P(Polygons, NoActiveBufferDrawsNothingAndOutlinesStillMove) {
    kt_vbclose();
    const Vertices v = {1, 1, 9, 2, 4, 8};
    EXPECT_EQ(kt_polyfill(v.data(), 0, 3), 0);
    kt_polyoff(2, 3);
    EXPECT_EQ(kt_polyline(v.data(), 3), 0);
    expect_position(3, 4);
    const int xs[] = {7, 8}, ys[] = {9, 10};
    EXPECT_EQ(kt_polygon(xs, ys, 2), 0);
    expect_position(7, 9);
}

// Outlines are kt_draw's lines through the vertices and back to the first; kt_polyline adds the
// offset, kt_polygon does not. Compared with the same lines drawn one by one.
TEST_P(Polygons, OutlinesAreTheLinesThroughTheVertices) {
    const uint32_t c = use_colour(colour());
    const Vertices v = {2, 1, 20, 3, 15, 14, -4, 9};
    const int xs[] = {2, 20, 15, -4}, ys[] = {1, 3, 14, 9};
    auto by_lines = [&](int dx, int dy) {
        clear(0);
        kt_move(v[0] + dx, v[1] + dy);
        for (int i : {1, 2, 3, 0}) kt_draw(v[2 * i] + dx, v[2 * i + 1] + dy);
        return read();
    };
    const Picture plain = by_lines(0, 0), moved = by_lines(3, -2);
    EXPECT_GT(plain.changed(0).size(), 40u);
    for (uint32_t p : plain.pixels) ASSERT_TRUE(p == 0 || p == c);

    kt_polyoff(3, -2);
    clear(0);
    kt_polyline(v.data(), 4);
    EXPECT_PICTURE(read(), moved);
    expect_position(5, -1);
    clear(0);
    kt_polygon(xs, ys, 4);
    EXPECT_PICTURE(read(), plain);
    expect_position(2, 1);

    // One vertex: its single pixel; no vertices: nothing, position kept.
    clear(0);
    kt_polyoff(1, 2);
    kt_polyline(v.data(), 1);
    kt_polygon(xs + 2, ys + 2, 1);
    Picture want(kWidth, kHeight);
    want.at(3, 3) = c;
    want.at(15, 14) = c;
    EXPECT_PICTURE(read(), want);
    kt_polyline(v.data(), 0);
    kt_polygon(xs, ys, 0);
    expect_position(15, 14);
    // Negative counts and missing arrays draw nothing and keep the position too.
    for (int count : {-1, -4, INT_MIN}) {
        kt_polyline(v.data(), count);
        kt_polygon(xs, ys, count);
    }
    kt_polyline(nullptr, 4);
    kt_polygon(nullptr, ys, 4);
    kt_polygon(xs, nullptr, 4);
    kt_polygon(nullptr, nullptr, 4);
    EXPECT_PICTURE(read(), want);
    expect_position(15, 14);
}

TEST_P(Polygons, OffsetAndFlagAreStoredAndResetByStartUp) {
    kt_polyoff(-4, 9);
    kt_polyedge(7);
    EXPECT_EQ(graphics.polygon_xoff, -4);
    EXPECT_EQ(graphics.polygon_yoff, 9);
    EXPECT_EQ(graphics.polygon_edge, 7);
    kt_vbfin();
    kt_vbinit();
    EXPECT_EQ(graphics.polygon_xoff, 0);
    EXPECT_EQ(graphics.polygon_yoff, 0);
    EXPECT_EQ(graphics.polygon_edge, 1);
}

DRAW_SUITE(Polygons);

}  // namespace
