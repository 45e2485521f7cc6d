// World coordinates: the conversions' rounding, zero extents and out-of-range values, and the world
// forms of the drawing routines, each checked against the integer routine called with the
// buffer values worked out by hand.
#include "../draw/draw_fixture.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

using namespace kt;

namespace {

class WorldConversions : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        kt_initw();
    }

    // The conversions read only the size of the buffer opened last.
    void buffer_size(int width, int height) {
        graphics.width = width;
        graphics.height = height;
    }
};

TEST_F(WorldConversions, MapTheWorldOntoTheBufferWithYUp) {
    buffer_size(101, 101);
    kt_setworld(0.0, 10.0, 0.0, 10.0);
    EXPECT_EQ(kt_xscreen(5.0), 50);
    EXPECT_EQ(kt_yscreen(10.0), 0);
    EXPECT_EQ(kt_yscreen(0.0), 100);
    EXPECT_EQ(kt_xworld(50), 5.0);
    EXPECT_EQ(kt_yworld(0), 10.0);
    EXPECT_EQ(kt_yworld(100), 0.0);

    // Adding 0.5 and truncating toward zero: halves round up, -1.5 < v < 0.5 gives 0.
    struct Case {
        int (*convert)(double);
        double in;
        int out;
        const char* what;
    } cases[] = {
        {kt_xscreen, 0.05, 1, "0.5 rounds up"},
        {kt_xscreen, 0.04, 0, "0.4"},
        {kt_xscreen, 9.96, 100, "99.6"},
        {kt_xscreen, -0.12, 0, "-1.2 + 0.5 truncates to 0"},
        {kt_xscreen, -0.16, -1, "-1.6 + 0.5 truncates to -1"},
        {kt_xscreen, -0.26, -2, "-2.6 + 0.5 truncates to -2"},
        {kt_yscreen, 10.12, 0, "-1.2 + 0.5 truncates to 0"},
        {kt_yscreen, 9.94, 1, "0.6"},
        {kt_yscreen, -0.5, 105, "below the world: past the last row"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.what;
}

TEST_F(WorldConversions, FollowTheBufferSizeAndExtentsAtEachCall) {
    kt_setworld(-2.0, 2.0, 100.0, 300.0);
    buffer_size(41, 21);
    EXPECT_EQ(kt_xscreen(1.0), 30);
    EXPECT_EQ(kt_yscreen(200.0), 10);
    EXPECT_DOUBLE_EQ(kt_xworld(10), -1.0);
    EXPECT_DOUBLE_EQ(kt_yworld(5), 250.0);
    buffer_size(81, 41);
    EXPECT_EQ(kt_xscreen(1.0), 60);
    EXPECT_EQ(kt_yscreen(200.0), 20);

    double v[4] = {};
    kt_getworld(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(v[0], -2.0);
    EXPECT_EQ(v[1], 2.0);
    EXPECT_EQ(v[2], 100.0);
    EXPECT_EQ(v[3], 300.0);
}

TEST_F(WorldConversions, InitwClearsTheWorldAndSetsStrokeText) {
    kt_setworld(1, 2, 3, 4);
    world.x = 5, world.y = 6;
    stroke_text = {7, 8, 9};
    EXPECT_EQ(kt_initw(), 0);
    double v[4] = {1, 1, 1, 1};
    kt_getworld(&v[0], &v[1], &v[2], &v[3]);
    for (double e : v) EXPECT_EQ(e, 0.0);
    EXPECT_EQ(world.x, 0.0);
    EXPECT_EQ(world.y, 0.0);
    EXPECT_EQ(stroke_text.ratio, 1.0);
    EXPECT_EQ(stroke_text.size, 1.0);
    EXPECT_EQ(stroke_text.angle, 0.0);

    kt_setworld(1, 2, 3, 4);
    ASSERT_GE(kt_vbinit(), 0);  // start-up leaves the world alone
    kt_getworld(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(v[3], 4.0);
}

// Equal extents and one-pixel buffers divide by zero; huge, infinite and NaN values cannot become
// integers as they stand. None of them may stop the program or leave the 32-bit range.
TEST_F(WorldConversions, ZeroDivisorsAndOutOfRangeValuesStayDefined) {
    buffer_size(101, 101);
    kt_setworld(3.0, 3.0, -1.0, -1.0);
    EXPECT_EQ(kt_xscreen(5.0), 0);
    EXPECT_EQ(kt_yscreen(5.0), 0);

    buffer_size(1, 1);
    kt_setworld(2.0, 4.0, 6.0, 8.0);
    EXPECT_EQ(kt_xworld(0), 2.0);
    EXPECT_EQ(kt_yworld(7), 8.0);
    EXPECT_EQ(kt_xscreen(3.0), 0);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    buffer_size(101, 101);
    kt_setworld(0.0, 1e-300, 0.0, 10.0);
    EXPECT_EQ(kt_xscreen(1.0), INT_MAX);
    EXPECT_EQ(kt_xscreen(-1.0), INT_MIN);
    EXPECT_EQ(kt_xscreen(nan), 0);
    EXPECT_EQ(kt_yscreen(inf), INT_MIN);
    EXPECT_EQ(kt_yscreen(-inf), INT_MAX);
    EXPECT_EQ(kt_yscreen(nan), 0);
    kt_setworld(0.0, 10.0, 0.0, 10.0);
    EXPECT_EQ(kt_xscreen(214748364.0), 2147483640);  // in range: exact
    EXPECT_EQ(kt_xscreen(214748365.0), INT_MAX);
    EXPECT_EQ(kt_xscreen(-214748364.0), -2147483639);  // -2147483639.5 toward zero
    EXPECT_EQ(kt_xscreen(-214748365.0), INT_MIN);
}

// A 24 x 16 buffer holding the world x 0 .. 5.75, y -7.5 .. 0: a buffer x is 4 x + 0.5 and a buffer y
// -2 y + 0.5, truncated; a length along x is 24 / 5.75 = 4.17 per unit, along y 16 / 7.5 = 2.13.
class WorldDrawing : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        kt_initw();
        kt_setworld(0.0, 5.75, -7.5, 0.0);
        kt_setcolor(static_cast<int>(colour()));
    }

    struct Result {
        Picture picture;
        int status, x, y;
    };

    // Runs the calls on the patterned background with the whole buffer as clip rectangle and the
    // graphics position at the centre.
    Result run(const std::function<int()>& calls) {
        write(patterned());
        kt_setclip(0, kWidth - 1, 0, kHeight - 1);
        kt_move(12, 8);
        int status = calls();
        return {read(), status, graphics.x, graphics.y};
    }
};

TEST_P(WorldDrawing, EntriesCallTheIntegerRoutinesWithConvertedValues) {
    static const unsigned char matrix[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        std::function<int()> world, integer;
    } cases[] = {
        {"movew draww", [] { kt_movew(0.3, -0.8); return kt_draww(4.9, -6.2); },
         [] { kt_move(1, 2); return kt_draw(20, 12); }},
        {"moverw drawrw", [] { kt_movew(0.3, -0.8); kt_moverw(1.0, -1.0); return kt_drawrw(2.4, -2.0); },
         [] { kt_move(5, 4); return kt_draw(15, 8); }},
        {"drawxw", [] { kt_movew(0.3, -0.8); return kt_drawxw(4.9, -6.2); },
         [] { kt_move(1, 2); return kt_drawx(20, 12); }},
        {"drawrxw", [] { kt_movew(0.3, -0.8); kt_drawrxw(1.0, -1.0); return kt_drawrxw(2.4, -2.0); },
         [] { kt_move(1, 2); kt_drawx(5, 4); return kt_drawx(15, 8); }},
        {"dashw", [] { kt_movew(0.3, -0.8); return kt_dashw(4.9, -6.2, 0x33CC); },
         [] { kt_move(1, 2); return kt_dash(20, 12, 0x33CC); }},
        {"dashrw", [] { kt_movew(0.3, -0.8); kt_dashrw(1.0, -1.0, 0x7777); return kt_dashrw(2.4, -2.0, 0x7777); },
         [] { kt_move(1, 2); kt_dash(5, 4, 0x7777); return kt_dash(15, 8, 0x7777); }},
        {"pointw", [] { return kt_pointw(1.4, -4.4); }, [] { return kt_point(6, 9); }},
        {"pointxw", [] { return kt_pointxw(1.4, -4.4); }, [] { return kt_pointx(6, 9); }},
        {"rectw", [] { return kt_rectw(0.6, 4.4, -6.6, -1.4); }, [] { return kt_rect(2, 18, 3, 13); }},
        {"boxw", [] { return kt_boxw(0.6, 4.4, -6.6, -1.4); }, [] { return kt_box(2, 18, 3, 13); }},
        {"boxxw", [] { return kt_boxxw(0.6, 4.4, -6.6, -1.4); }, [] { return kt_boxx(2, 18, 3, 13); }},
        {"clprectw", [] { return kt_clprectw(0.6, 4.4, -6.6, -1.4); }, [] { return kt_clprect(2, 18, 3, 13); }},
        {"drectw", [] { return kt_drectw(0.6, 4.4, -6.6, -1.4, matrix); },
         [] { return kt_drect(2, 18, 3, 13, matrix); }},
        {"setclipw", [] { kt_setclipw(0.6, 4.4, -6.6, -1.4); return kt_clprect(0, 23, 0, 15); },
         [] { kt_setclip(2, 18, 3, 13); return kt_clprect(0, 23, 0, 15); }},
        // Radii are lengths: 1.2 along x is 5.5 -> 5 (along y it would be 3).
        {"circlew", [] { return kt_circlew(1.2); }, [] { return kt_circle(5); }},
        {"circlefw", [] { return kt_circlefw(1.2); }, [] { return kt_circlef(5); }},
        {"arcw", [] { return kt_arcw(1.2, 450, 2250); }, [] { return kt_arc(5, 450, 2250); }},
        // Lengths scale by the width and height (24, 16), not the last column and row (23, 15):
        // 2.8 along x is 12.19 -> 12 (11.7 -> 11 by 23), 3.6 along y is 8.18 -> 8 (7.7 -> 7 by 15).
        {"ellipsew", [] { return kt_ellipsew(2.8, 3.6); }, [] { return kt_ellipse(12, 8); }},
        {"ellipsfw", [] { return kt_ellipsfw(2.8, 3.6); }, [] { return kt_ellipsef(12, 8); }},
    };
    const Picture background = patterned();
    for (const Case& c : cases) {
        Result w = run(c.world);
        Result i = run(c.integer);
        EXPECT_PICTURE(w.picture, i.picture) << c.name;
        EXPECT_EQ(w.status, i.status) << c.name;
        EXPECT_EQ(w.x, i.x) << c.name;
        EXPECT_EQ(w.y, i.y) << c.name;
        bool drawn = !(w.picture == background);
        if (std::string(c.name) == "drectw" && GetParam().bits > 8) drawn = true;  // 8 bits only
        EXPECT_TRUE(drawn) << c.name << " drew nothing";
    }
}

TEST_P(WorldDrawing, RelativeFormsAddInWorldUnitsNotPixels) {
    // 0.2 world units is 0.8 pixels: added up in the world, five steps from 0.1 reach 4.4 + 0.5 -> 4
    // pixels; a step rounded to whole pixels on its own (1.3 -> 1) would reach 5.
    kt_movew(0.1, -0.1);
    for (int i = 0; i < 5; ++i) kt_moverw(0.2, 0.0);
    EXPECT_DOUBLE_EQ(world.x, 1.1);
    EXPECT_DOUBLE_EQ(world.y, -0.1);
    expect_position(4, 0);
    kt_pointw(7.0, 7.0);  // points leave the world position alone
    EXPECT_DOUBLE_EQ(world.x, 1.1);
}

TEST_P(WorldDrawing, PolygonwClosesTheOutlineAndEndsAtTheFirstPoint) {
    const double x[] = {0.3, 4.9, 2.4};
    const double y[] = {-0.8, -6.2, -7.0};
    Result w = run([&] { return kt_polygonw(x, y, 3); });
    Result i = run([] {
        kt_move(1, 2);
        kt_draw(20, 12);
        kt_draw(10, 14);
        return kt_draw(1, 2);
    });
    EXPECT_PICTURE(w.picture, i.picture);
    EXPECT_EQ(w.x, 1);
    EXPECT_EQ(w.y, 2);
    EXPECT_EQ(world.x, 0.3);
    EXPECT_EQ(world.y, -0.8);

    // One point draws that point back to itself; none draws nothing and reads nothing.
    Result one = run([&] { return kt_polygonw(x + 1, y + 1, 1); });
    Result dot = run([] { return kt_point(20, 12); });
    EXPECT_PICTURE(one.picture, dot.picture);
    Result none = run([] { return kt_polygonw(nullptr, nullptr, 0); });
    EXPECT_PICTURE(none.picture, patterned());
    EXPECT_EQ(none.x, 12);
}

// A box outline around the converted seed (6, 9), and a clip rectangle cutting it at row 9: the
// flood stops at the clip, the paint only at the outline.
TEST_P(WorldDrawing, FloodwAndPaintwFillFromTheConvertedSeed) {
    const int fill = static_cast<int>(colour() ^ 0x0F0F0F0F);
    auto outlined = [&](const std::function<int()>& calls) {
        return run([&] {
            clear(0);
            kt_setcolor(static_cast<int>(colour()));
            kt_box(2, 18, 3, 13);
            kt_setclip(0, kWidth - 1, 0, 9);
            kt_setcolor(fill);
            return calls();
        });
    };
    Result floodw = outlined([] { return kt_floodw(1.4, -4.4); });
    Result flood = outlined([] { return kt_flood(6, 9); });
    Result paintw = outlined([] { return kt_paintw(1.4, -4.4); });
    Result paint = outlined([] { return kt_paint(6, 9); });
    EXPECT_PICTURE(floodw.picture, flood.picture);
    EXPECT_PICTURE(paintw.picture, paint.picture);
    EXPECT_EQ(floodw.status, flood.status);
    EXPECT_EQ(paintw.status, paint.status);
    EXPECT_FALSE(flood.picture == paint.picture);
    EXPECT_FALSE(flood.picture == outlined([] { return 0; }).picture);
    EXPECT_EQ(floodw.x, 12);  // the position stays
}

DRAW_SUITE(WorldDrawing);

}  // namespace
