// Ellipses, circles and arcs: the listed points, fills against outlines, clipping, arcs as parts of
// the circle, radii past 16 bits, and the fixed-point cosine table.
#include "draw_fixture.h"

#include <draw/ellipse_walk.h>
#include <draw/fixsincos.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

using namespace kt;

namespace {

using Offsets = std::vector<std::pair<int, int>>;

class Ellipses : public DrawTest {
protected:
    // Offsets mirrored into the four quadrants about (cx, cy).
    static Picture mirrored(const Offsets& quadrant, int cx, int cy, uint32_t v, Picture p) {
        for (auto [x, y] : quadrant)
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) p.set(cx + sx * x, cy + sy * y, v);
        return p;
    }
    Picture circle(int r, int cx, int cy) {
        clear(0);
        kt_move(cx, cy);
        kt_circle(r);
        return read();
    }
};

TEST_P(Ellipses, SmallCirclesAndTheListedEllipse) {
    uint32_t c = use_colour(colour());
    const Picture empty(kWidth, kHeight);
    Picture got = circle(1, 10, 7);
    EXPECT_EQ(got.changed(0).size(), 4u);
    EXPECT_PICTURE(got, mirrored({{0, 1}, {1, 0}}, 10, 7, c, empty));
    got = circle(2, 10, 7);
    EXPECT_EQ(got.changed(0).size(), 12u);
    EXPECT_PICTURE(got, mirrored({{0, 2}, {1, 2}, {2, 1}, {2, 0}}, 10, 7, c, empty));

    const Offsets ellipse53 = {{0, 3}, {1, 3}, {2, 3}, {3, 2}, {4, 2}, {5, 1}, {5, 0}};
    clear(0);
    kt_move(10, 7);
    kt_ellipse(5, 3);
    EXPECT_PICTURE(read(), mirrored(ellipse53, 10, 7, c, empty));
    expect_position(10, 7);
    // Ellipses whose walk meets a tie: region 1 steps y on it (3, 2), region 2 keeps x (6, 5).
    const std::pair<int, int> tie_radii[] = {{3, 2}, {6, 5}};
    const Offsets tie_points[] = {{{0, 2}, {1, 2}, {2, 1}, {3, 0}},
                                  {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 4}, {5, 3}, {5, 2}, {6, 1}, {6, 0}}};
    for (int i = 0; i < 2; ++i) {
        clear(0);
        kt_ellipse(tie_radii[i].first, tie_radii[i].second);
        EXPECT_PICTURE(read(), mirrored(tie_points[i], 10, 7, c, empty)) << tie_radii[i].first;
    }
    // Filled, each row spans its longest emitted point.
    clear(0);
    kt_ellipsef(5, 3);
    Picture want = empty;
    for (auto [x, y] : ellipse53)
        for (int dx = -x; dx <= x; ++dx) want = mirrored({{dx, y}}, 10, 7, c, want);
    EXPECT_PICTURE(read(), want);
    expect_position(10, 7);
}

// A fill covers, on every row, exactly the span between that row's outermost outline pixels.
TEST_P(Ellipses, FillSpansTheOutlineOnEveryRow) {
    uint32_t c = use_colour(colour());
    const int radii[][2] = {{1, 1}, {7, 7}, {11, 3}, {2, 7}, {10, 6}, {1, 7}, {11, 1}};
    for (auto& r : radii) {
        clear(0);
        kt_move(11, 7);
        kt_ellipse(r[0], r[1]);
        Picture outline = read();
        Picture want(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            int lo = kWidth, hi = -1;
            for (int x = 0; x < kWidth; ++x)
                if (outline.at(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
            for (int x = lo; x <= hi; ++x) want.at(x, y) = c;
        }
        clear(0);
        kt_ellipsef(r[0], r[1]);
        EXPECT_PICTURE(read(), want) << r[0] << "," << r[1];
    }
}

// Clipped drawings are the unclipped ones cut to the clip rectangle; nothing for radii below 1.
TEST_P(Ellipses, ClippedToTheClipRectangle) {
    use_colour(colour());
    struct Case {
        int cx, cy, rx, ry;
        bool filled;
    };
    const Case cases[] = {{5, 8, 4, 3, false}, {5, 8, 4, 3, true}, {12, 3, 6, 5, true}, {12, 3, 6, 5, false},
                          {0, 0, 30, 30, false}, {40, 8, 3, 3, true}};
    for (const Case& k : cases) {
        kt_setclip(0, kWidth - 1, 0, kHeight - 1);
        clear(0);
        kt_move(k.cx, k.cy);
        k.filled ? kt_ellipsef(k.rx, k.ry) : kt_ellipse(k.rx, k.ry);
        Picture want = read();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (x < 5 || y < 3 || x > 19 || y > 11) want.at(x, y) = 0;
        kt_setclip(5, 19, 3, 11);  // the first centre lies on the left edge: only its right half shows
        clear(0);
        k.filled ? kt_ellipsef(k.rx, k.ry) : kt_ellipse(k.rx, k.ry);
        EXPECT_PICTURE(read(), want) << k.cx << "," << k.cy;
    }
    clear(0);
    for (int r : {0, -1, INT_MIN}) {
        kt_ellipse(r, 3);
        kt_ellipsef(3, r);
        kt_circle(r);
        kt_circlef(r);
        kt_arc(r, 0, 3599);
    }
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
}

// An arc is the circle's pixels within the bounding boxes of its quadrant pieces.
TEST_P(Ellipses, ArcsArePartsOfTheCircle) {
    use_colour(colour());
    const int cx = 11, cy = 7, r = 6;
    Picture full = circle(r, cx, cy);
    auto arc = [&](int start, int end) {
        clear(0);
        kt_arc(r, start, end);
        return read();
    };
    auto part = [&](auto keep) {
        Picture p = full;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!keep(x - cx, cy - y)) p.at(x, y) = 0;
        return p;
    };
    EXPECT_PICTURE(arc(0, 900), part([](int x, int y) { return x >= 0 && y >= 0; }));
    EXPECT_PICTURE(arc(2700, 900), part([](int x, int) { return x >= 0; }));
    EXPECT_PICTURE(arc(900, 2700), part([](int x, int) { return x <= 0; }));
    EXPECT_PICTURE(arc(0, 0), part([&](int x, int y) { return x == r && y == 0; }));
    EXPECT_PICTURE(arc(0, 3599), full);
    // Angles outside one turn: the same directions within it, and never more than the circle.
    EXPECT_PICTURE(arc(-900, 0), arc(2700, 3600));
    EXPECT_PICTURE(arc(3600 + 900, 3600 + 1800), arc(900, 1800));
    EXPECT_PICTURE(arc(0, INT_MAX), full);
    EXPECT_PICTURE(arc(INT_MIN, INT_MAX), arc(INT_MIN % 3600 + 3600, 3600 + 3599));
    for (auto [s, e] : {std::pair{100, 200}, {850, 950}, {1799, 2701}, {3000, 100}, {-5000, 77}}) {
        Picture a = arc(s, e);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (a.at(x, y)) {
                    EXPECT_EQ(a.at(x, y), full.at(x, y)) << s << "-" << e << " at " << x << "," << y;
                }
    }
    // The clip rectangle and the position are as before.
    kt_setclip(1, 20, 2, 13);
    kt_move(cx, cy);
    kt_arc(r, 300, 2000);
    EXPECT_EQ(graphics.clip.minx, 1);
    EXPECT_EQ(graphics.clip.maxx, 20);
    EXPECT_EQ(graphics.clip.miny, 2);
    EXPECT_EQ(graphics.clip.maxy, 13);
    expect_position(cx, cy);
}

// Radii of 32,768 and more walk in wider arithmetic: still the circle, and no overflow. The largest
// radius shows only a few pixels here, and the walk goes only over those.
TEST_P(Ellipses, RadiiBeyondSixteenBits) {
    uint32_t c = use_colour(colour());
    for (int r : {32767, 32768, 100000, INT_MAX}) {
        const int64_t cx = 12 - int64_t{r}, cy = 8;
        clear(0);
        kt_move(static_cast<int>(cx), static_cast<int>(cy));
        kt_circle(r);
        Picture got = read();
        EXPECT_EQ(got.at(12, 8), c) << r;  // the rightmost point of the circle
        EXPECT_FALSE(got.changed(0).empty());
        for (auto [x, y] : got.changed(0)) {
            double d = std::hypot(double(x - cx), double(y - cy));
            EXPECT_NEAR(d, r, 1.0) << r << " at " << x << "," << y;
        }
        clear(0);
        kt_circlef(r);
        for (auto [x, y] : read().changed(0)) EXPECT_LE(std::hypot(double(x - cx), double(y - cy)), r + 1.0);

        // Arcs take their end points as r times a 16.16 cosine, past 32 bits here. The first
        // quadrant, and its first degree (about r / 57 rows high), are the circle's pixels on and
        // above the centre row; the left half lies far outside; every other arc is part of the circle.
        auto arc = [&](int start, int end) {
            clear(0);
            kt_arc(r, start, end);
            return read();
        };
        Picture upper = got;
        for (int y = 9; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) upper.at(x, y) = 0;
        EXPECT_PICTURE(arc(0, 900), upper);
        EXPECT_PICTURE(arc(0, 10), upper);
        EXPECT_PICTURE(arc(1800, 2700), Picture(kWidth, kHeight));
        for (auto [s, e] : {std::pair{-900, 0}, {3590, 3610}}) {
            const Picture a = arc(s, e);
            for (auto [x, y] : a.changed(0)) EXPECT_EQ(a.at(x, y), got.at(x, y)) << r << " " << s << "-" << e;
        }
        EXPECT_EQ(arc(-900, 0).at(12, 8), c) << r;
    }
    // A flat ellipse far wider than the buffer: its rows at the centre and one above and below. A
    // tall one three pixels wide: its outline is the columns 3 left and right of the centre on
    // every row, its fill the columns between.
    for (int r : {200000, INT_MAX}) {
        clear(0);
        kt_move(12, 8);
        kt_ellipsef(r, 1);
        Picture want(kWidth, kHeight);
        for (int x = 0; x < kWidth; ++x) want.at(x, 7) = want.at(x, 8) = want.at(x, 9) = c;
        EXPECT_PICTURE(read(), want) << r;
        for (bool filled : {false, true}) {
            clear(0);
            filled ? kt_ellipsef(3, r) : kt_ellipse(3, r);
            want = Picture(kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 9; x <= 15; ++x)
                    if (filled || x == 9 || x == 15) want.at(x, y) = c;
            EXPECT_PICTURE(read(), want) << r << (filled ? " filled" : "");
        }
    }
}

// With radii past 16 bits the walk leaves out the points that cannot show in the clip rectangle
// and resumes exactly where the whole walk would be: the pixels are those of the whole walk.
TEST_P(Ellipses, WideWalksDrawTheWholeWalksPixels) {
    const uint32_t c = use_colour(colour());
    struct Case {
        int rx, ry, cx, cy;
    };
    // Circles and ellipses, flat and tall, whose right, top or bottom end, a diagonal stretch, or
    // their centre rows cross the buffer.
    const Case cases[] = {{40000, 40000, 12 - 40000, 8}, {36000, 34000, -25444, 24050},
                          {40000, 3, 12, 8},             {3, 40000, 12, 40005},
                          {40000, 32768, 12, -32760},    {60000, 40000, -51950, 20008}};
    for (const Case& k : cases) {
        Picture outline(kWidth, kHeight), fill(kWidth, kHeight);
        midpoint_walk<Int128>(k.rx, k.ry, [&](int64_t x, int64_t y) {
            for (int64_t row : {int64_t{k.cy} - y, int64_t{k.cy} + y}) {
                if (row < 0 || row >= kHeight) continue;
                outline.set(k.cx - x, row, c);
                outline.set(k.cx + x, row, c);
                const int64_t left = std::max<int64_t>(k.cx - x, 0), right = std::min<int64_t>(k.cx + x, kWidth - 1);
                for (int64_t col = left; col <= right; ++col) fill.set(col, row, c);
            }
        });
        EXPECT_FALSE(outline.changed(0).empty()) << k.rx << "," << k.ry;
        clear(0);
        kt_move(k.cx, k.cy);
        kt_ellipse(k.rx, k.ry);
        EXPECT_PICTURE(read(), outline) << k.rx << "," << k.ry;
        clear(0);
        kt_ellipsef(k.rx, k.ry);
        EXPECT_PICTURE(read(), fill) << k.rx << "," << k.ry;
    }
}

DRAW_SUITE(Ellipses);

TEST(FixSinCos, TableFollowsItsRule) {
    for (int k = 0; k <= 900; ++k)
        EXPECT_EQ(cosine_table[k], static_cast<int32_t>(std::floor(65536.0 * std::cos(k * M_PI / 1800.0) + 0.5))) << k;
    EXPECT_EQ(cosine_table[0], 65536);
    EXPECT_EQ(cosine_table[900], 0);
}

TEST(FixSinCos, QuadrantsAndWholeTurns) {
    struct Case {
        int angle, cosine, sine;
    };
    const Case cases[] = {{0, 65536, 0},     {900, 0, 65536},   {-900, 0, -65536}, {1800, -65536, 0},
                          {2700, 0, -65536}, {3600, 65536, 0},  {-3600, 65536, 0}, {300, cosine_table[300], cosine_table[600]},
                          {1200, -cosine_table[600], cosine_table[300]}, {2100, -cosine_table[300], -cosine_table[600]},
                          {3300, cosine_table[300], -cosine_table[600]}};
    for (const Case& k : cases) {
        int32_t c = 0, s = 0;
        fixsincos(k.angle, &c, &s);
        EXPECT_EQ(c, k.cosine) << k.angle;
        EXPECT_EQ(s, k.sine) << k.angle;
    }
    // Any angle gives what the same direction within one turn gives.
    for (int64_t a : {int64_t{INT_MIN}, int64_t{INT_MAX}, int64_t{-1}, int64_t{3601}, int64_t{7200}, int64_t{-7199}}) {
        int32_t c1, s1, c2, s2;
        fixsincos(static_cast<int32_t>(a), &c1, &s1);
        fixsincos(static_cast<int32_t>(((a % 3600) + 3600) % 3600), &c2, &s2);
        EXPECT_EQ(c1, c2) << a;
        EXPECT_EQ(s1, s2) << a;
    }
}

}  // namespace
