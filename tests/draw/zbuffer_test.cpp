// The software z-buffer and the z-buffered line and fills, at every depth of both variants: the
// depth of a z against the exact quotient, allocation, frames and their stamp, the depth test,
// coverage against the flat and shaded fills and the line walk, and the depth carried along edges,
// spans and lines (read back from the z-buffer's words by a layout computed here).
#include "draw_fixture.h"

#include <draw/raster.h>
#include <draw/zbuffer.h>

#include <climits>
#include <cmath>
#include <vector>

using namespace kt;

namespace {

// floor(2^24 / |z|) mod 2^32 by 128-bit division of the exact binary value of z.
uint32_t exact_depth(double z) {
    int e = 0;
    const double f = std::frexp(std::fabs(z), &e);
    const auto m = static_cast<unsigned __int128>(std::ldexp(f, 53));  // |z| = m * 2^(e - 53)
    const int shift = 77 - e;
    if (shift < 0) return 0;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(1) << shift) / m);
}

TEST(DepthOf, MatchesTheExactQuotient) {
    const struct {
        double z;
        uint32_t depth;
    } listed[] = {{1.0, 16777216},       {2.0, 8388608},          {4.0, 4194304},   {1000.0, 16777},
                  {-2.0, 8388608},       {0.5, 33554432},         {0.1, 0x09FFFFFF}, {0.2, 0x04FFFFFF},
                  {3.0, 5592405},        {1.0 / 256, 0},          {16777216.0, 1},  {16777217.0, 0},
                  {1e300, 0},            {INFINITY, 0},           {NAN, 0},         {0.0, 0xFFFFFFFF}};
    for (auto [z, depth] : listed) EXPECT_EQ(depth_of(z), depth) << z;
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        const double z = std::ldexp(1.0 + (state >> 8) / double(1 << 24), int(state % 48) - 24) * ((state & 1) ? -1 : 1);
        ASSERT_EQ(depth_of(z), exact_depth(z)) << z;
    }
}

class ZBuffer : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        handle = kt_zballoc(kWidth, kHeight);
        ASSERT_NE(handle, 0);
        ASSERT_EQ(kt_zbopen(handle), 0);
    }
    void TearDown() override {
        kt_zbfree(handle);
        DrawTest::TearDown();
    }

    // The word of (x, y): rows as the pixel rows are stored, bottom-up in the native variant.
    static uint32_t& word(int x, int y) {
        const int row = kDirectX ? y : kHeight - 1 - y;
        return reinterpret_cast<uint32_t*>(graphics.zbuffer)[row * kWidth + x];
    }
    static std::vector<uint32_t> words() {
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(word(x, y));
        return out;
    }

    // A square of side 8 at (x, y), all four vertices at depth z, in the current colour.
    static void square(int x, int y, double z) {
        const int v[] = {x, y, x + 8, y, x + 8, y + 8, x, y + 8};
        const double d[] = {0, 0, z, 0, 0, z, 0, 0, z, 0, 0, z};
        kt_polyfilz(v, d, 4);
    }

    intptr_t handle = 0;
};

TEST_P(ZBuffer, AllocationIsZeroedRowsRoundedToFourAndFailsCleanly) {
    const intptr_t h = kt_zballoc(21, 5);
    ASSERT_NE(h, 0);
    ASSERT_EQ(GlobalSize(reinterpret_cast<HGLOBAL>(h)), 24u * 5 * 4);
    const auto* p = static_cast<const uint32_t*>(GlobalLock(reinterpret_cast<HGLOBAL>(h)));
    for (int i = 0; i < 24 * 5; ++i) ASSERT_EQ(p[i], 0u);
    GlobalUnlock(reinterpret_cast<HGLOBAL>(h));
    const int globals = standin::live_objects("global");
    EXPECT_EQ(kt_zbfree(h), 0);
    EXPECT_EQ(standin::live_objects("global"), globals - 1);
    EXPECT_EQ(kt_zbfree(0), 0);

    EXPECT_EQ(kt_zballoc(-9, 4), 0);
    EXPECT_EQ(kt_zballoc(70000, 70000), 0);
    EXPECT_EQ(kt_zballoc(INT32_MAX, INT32_MAX), 0);
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(kt_zballoc(8, 8), 0);
}

TEST_P(ZBuffer, OpenClearsTheActiveBuffersWordsAndTheStamp) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) word(x, y) = 0xABCDEF01u;
    graphics.zframe = 7 << 24;
    EXPECT_EQ(kt_zbopen(handle), 0);
    EXPECT_EQ(graphics.zframe, 0);
    EXPECT_EQ(words(), std::vector<uint32_t>(kWidth * kHeight, 0u));
}

// A z-buffer smaller than the active buffer is never addressed past its end: it is cleared as far
// as it goes and nothing is drawn against it. A handle that is no z-buffer leaves none current.
TEST_P(ZBuffer, TooSmallOrForeignZBuffersDrawNothing) {
    use_colour(colour());
    const intptr_t small = kt_zballoc(8, 4);
    for (intptr_t h : {small, intptr_t{0}, intptr_t{0x7777}}) {
        EXPECT_EQ(kt_zbopen(h), 0);
        EXPECT_EQ(kt_zbframe(), 0);
        square(2, 2, 1.0);
        kt_move(0, 0);
        kt_drawz(10, 10, 1.0, 1.0);
        const int v[] = {0, 0, 9, 0, 0, 9};
        const unsigned char rgb[9] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
        const double d[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        kt_gouraudz(v, rgb, d, 3);
        EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
    }
    kt_zbfree(small);
}

// 256 frames between clears: the stamp rises by 2^24 each frame and the words stay, until the
// frame whose stamp would wrap clears them.
TEST_P(ZBuffer, EveryTwoHundredFiftySixthFrameClears) {
    use_colour(colour());
    square(2, 2, 1.0);
    const std::vector<uint32_t> drawn = words();
    EXPECT_EQ(word(3, 3), 16777216u);
    for (uint32_t frame = 1; frame <= 255; ++frame) {
        EXPECT_EQ(kt_zbframe(), 0);
        ASSERT_EQ(uint32_t(graphics.zframe), frame << 24);
    }
    EXPECT_EQ(words(), drawn);
    EXPECT_EQ(kt_zbframe(), 0);
    EXPECT_EQ(graphics.zframe, 0);
    EXPECT_EQ(words(), std::vector<uint32_t>(kWidth * kHeight, 0u));
}

// Within a frame the nearer pixel stays; a new frame lets anything replace the last frame's pixels.
// A z below 1 reaches into the stamp bits and so outlasts one frame change, but not two.
TEST_P(ZBuffer, TheStampLetsANewFrameDrawOverTheLast) {
    const uint32_t near_colour = use_colour(colour());
    square(2, 2, 1.0);
    use_colour(0x11223344);
    square(2, 2, 2.0);
    EXPECT_EQ(read().at(5, 5), near_colour);
    kt_zbframe();
    const uint32_t far_colour = use_colour(0x11223344);
    square(2, 2, 1000.0);
    EXPECT_EQ(read().at(5, 5), far_colour);
    EXPECT_EQ(word(5, 5), 16777u + (1u << 24));

    use_colour(colour());
    square(12, 2, 0.5);  // 33554432 plus the stamp
    EXPECT_EQ(word(13, 3), 33554432u + (1u << 24));
    kt_zbframe();
    use_colour(0x11223344);
    for (double z : {1.0, -1.0, 2.0}) square(12, 2, z);
    EXPECT_EQ(read().at(13, 3), near_colour);
    kt_zbframe();
    square(12, 2, 1e6);
    EXPECT_EQ(read().at(13, 3), far_colour);
}

TEST_P(ZBuffer, TheNearerPolygonWinsWhicheverIsDrawnFirstAndEqualDepthKeepsTheFirst) {
    const uint32_t a = colour() & mask(), b = 0x11223344 & mask();
    for (bool near_first : {true, false}) {
        kt_zbopen(handle);
        clear(0);
        for (int i = 0; i < 2; ++i) {
            const bool nearer = (i == 0) == near_first;
            use_colour(nearer ? a : b);
            square(nearer ? 2 : 6, nearer ? 2 : 5, nearer ? 2.0 : 4.0);
        }
        Picture want(kWidth, kHeight);
        for (int y = 5; y < 13; ++y)
            for (int x = 6; x < 14; ++x) want.at(x, y) = b;
        for (int y = 2; y < 10; ++y)
            for (int x = 2; x < 10; ++x) want.at(x, y) = a;
        EXPECT_PICTURE(read(), want) << near_first;
    }
    kt_zbopen(handle);
    use_colour(a);
    square(2, 2, 3.0);
    use_colour(b);
    square(2, 2, 3.0);
    EXPECT_EQ(read().at(4, 4), a);
}

// Convex polygons given in both orders, some cut by the clip rectangle or moved by the offset.
struct Shape {
    std::vector<int> xy;
    Box clip;
    int xoff, yoff;
};

const Shape kShapes[] = {
    {{0, 0, 10, 0, 0, 10}, {0, 23, 0, 15}, 0, 0},
    {{3, 1, 21, 4, 17, 14, 1, 9}, {0, 23, 0, 15}, 0, 0},
    {{3, 1, 21, 4, 17, 14, 1, 9}, {5, 15, 3, 11}, 0, 0},
    {{-6, -4, 30, 2, 12, 25}, {0, 23, 0, 15}, 0, 0},
    {{0, 0, 7, 2, 5, 9}, {2, 20, 1, 14}, 6, 3},
    {{11, 0, 11, 15, 12, 7}, {0, 23, 0, 15}, 0, 0},
};

std::vector<int> reversed(const std::vector<int>& xy) {
    std::vector<int> out;
    for (size_t i = xy.size(); i >= 2; i -= 2) out.insert(out.end(), {xy[i - 2], xy[i - 1]});
    return out;
}

std::vector<double> depths_for(size_t count, double z) {
    std::vector<double> d(3 * count, 0.0);
    for (size_t i = 0; i < count; ++i) d[3 * i + 2] = z + 0.25 * double(i);
    return d;
}

TEST_P(ZBuffer, PolyfilzCoversWhatPolyfillDoesWithFlagOneInEitherOrder) {
    use_colour(colour());
    for (const Shape& s : kShapes) {
        kt_setclip(int(s.clip.minx), int(s.clip.maxx), int(s.clip.miny), int(s.clip.maxy));
        kt_polyoff(s.xoff, s.yoff);
        for (const auto& xy : {s.xy, reversed(s.xy)}) {
            const int n = int(xy.size() / 2);
            clear(0);
            kt_polyedge(1);
            kt_polyfill(xy.data(), 0, n);
            const Picture want = read();
            ASSERT_GT(want.changed(0).size(), 0u);
            clear(0);
            kt_zbopen(handle);
            kt_polyfilz(xy.data(), depths_for(n, 1.5).data(), n);
            EXPECT_PICTURE(read(), want) << "shape " << (&s - kShapes);
        }
    }
}

// A rectangle whose left side lies at z 1 and right side at z 2: every row's span runs from depth
// 2^24 down by one truncated step per pixel, and a span cut at the left clip edge carries on with
// the depth the whole span has there.
TEST_P(ZBuffer, DepthRunsAcrossEachSpanAndThroughTheLeftClip) {
    use_colour(colour());
    const int v[] = {2, 1, 20, 1, 20, 9, 2, 9};
    const double d[] = {0, 0, 1.0, 0, 0, 2.0, 0, 0, 2.0, 0, 0, 1.0};
    const int32_t step = -8388608 / 18;
    for (int minx : {0, 7}) {
        kt_zbopen(handle);
        kt_setclip(minx, kWidth - 1, 0, kHeight - 1);
        kt_polyfilz(v, d, 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = y >= 1 && y < 9 && x >= std::max(2, minx) && x < 20;
                const uint32_t want = inside ? 16777216u + uint32_t(step * (x - 2)) : 0u;
                ASSERT_EQ(word(x, y), want) << x << "," << y << " clip " << minx;
            }
    }
}

TEST_P(ZBuffer, GouraudzShadesAsGouraudInEitherOrderAndCarriesPolyfilzDepths) {
    use_colour(colour());
    const int xy[] = {2, 1, 21, 5, 9, 14};  // clockwise on the screen
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const int ccw[] = {9, 14, 21, 5, 2, 1};
    const unsigned char ccw_rgb[] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    const double d[] = {0, 0, 1.0, 0, 0, 3.0, 0, 0, 7.0};
    const double ccw_d[] = {0, 0, 7.0, 0, 0, 3.0, 0, 0, 1.0};
    kt_gouraud(xy, rgb, 3);
    const Picture want = read();
    if (GetParam().bits == 8) {
        EXPECT_PICTURE(want, Picture(kWidth, kHeight));
        kt_gouraudz(xy, rgb, d, 3);
        EXPECT_PICTURE(read(), want);
        return;
    }
    ASSERT_GT(want.changed(0).size(), 100u);
    clear(0);
    kt_polyfilz(xy, d, 3);
    const std::vector<uint32_t> depths = words();
    for (bool clockwise : {true, false}) {
        clear(0);
        kt_zbopen(handle);
        if (clockwise)
            kt_gouraudz(xy, rgb, d, 3);
        else
            kt_gouraudz(ccw, ccw_rgb, ccw_d, 3);
        EXPECT_PICTURE(read(), want) << clockwise;
        EXPECT_EQ(words(), depths) << clockwise;
    }
    // Behind a nearer flat polygon the shading does not show.
    kt_zbopen(handle);
    clear(0);
    const uint32_t flat = use_colour(0x11223344);
    square(4, 4, 0.9);
    kt_gouraudz(xy, rgb, d, 3);
    EXPECT_EQ(read().at(8, 8), flat);
    EXPECT_EQ(read().at(12, 5), want.at(12, 5));
}

// Lines with a fresh z-buffer show every pixel of kt_draw's walk, clipped the same way.
TEST_P(ZBuffer, DrawzWalksTheSamePixelsAsDraw) {
    use_colour(colour());
    const int lines[][4] = {{0, 0, 23, 15}, {3, 12, 19, 2}, {-9, 4, 40, 9}, {5, -20, 7, 30}, {22, 1, 2, 13}, {6, 6, 6, 6}};
    kt_setclip(1, 21, 1, 14);
    for (auto& l : lines) {
        clear(0);
        kt_move(l[0], l[1]);
        kt_draw(l[2], l[3]);
        const Picture want = read();
        clear(0);
        kt_zbopen(handle);
        kt_move(l[0], l[1]);
        EXPECT_EQ(kt_drawz(l[2], l[3], 1.5, 40.0), 0);
        EXPECT_PICTURE(read(), want) << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        expect_position(l[2], l[3]);
    }
}

// The depth steps by the slope of the major axis, taken from the start: added per column going
// right, subtracted going left, added per row going down; a cut start carries the depth the line
// has there.
TEST_P(ZBuffer, DrawzCarriesTheDepthAlongTheLine) {
    use_colour(colour());
    kt_move(2, 3);
    kt_drawz(12, 3, 1.0, 2.0);  // x slope (2^24 - 2^23) / -10
    for (int x = 2; x <= 12; ++x) EXPECT_EQ(word(x, 3), 16777216u - 838860u * uint32_t(x - 2)) << x;
    kt_move(12, 5);
    kt_drawz(2, 5, 2.0, 1.0);  // from the right, walked to the left
    for (int x = 2; x <= 12; ++x) EXPECT_EQ(word(x, 5), 8388608u + 838860u * uint32_t(12 - x)) << x;
    kt_move(20, 12);
    kt_drawz(20, 2, 2.0, 1.0);  // walked upward from the end: y slope per row down
    for (int y = 2; y <= 12; ++y) EXPECT_EQ(word(20, y), 16777216u - 838860u * uint32_t(y - 2)) << y;

    kt_zbopen(handle);
    kt_setclip(5, kWidth - 1, 0, kHeight - 1);
    kt_move(0, 7);
    kt_drawz(20, 7, 1.0, 2.0);  // x slope 8388608 / -20
    EXPECT_EQ(word(4, 7), 0u);
    for (int x = 5; x <= 20; ++x) EXPECT_EQ(word(x, 7), 16777216u - 419430u * uint32_t(x)) << x;
}

// A cut can turn a steep line into one walked along x; the depth still runs to the far end
// instead of standing at the start's depth.
TEST_P(ZBuffer, DrawzKeepsCarryingDepthWhenTheCutChangesTheMajorAxis) {
    use_colour(colour());
    kt_setclip(0, kWidth - 1, 7, kHeight - 1);
    kt_move(0, 0);
    kt_drawz(11, 12, 1.0, 2.0);  // 11 across, 12 down: cut at row 7 to (6, 7), then 5 by 5
    EXPECT_EQ(word(6, 7), 16777216u - 7u * 699050u);  // the cut start, by the line's own y slope
    EXPECT_NEAR(double(word(11, 12)), 8388608.0, 8.0);
    for (int i = 1; i <= 5; ++i) EXPECT_LT(word(6 + i, 7 + i), word(5 + i, 6 + i));
}

TEST_P(ZBuffer, DrawzOfOnePointAndOfARejectedLineStillMoveThePosition) {
    const uint32_t c = use_colour(colour());
    kt_move(7, 8);
    kt_drawz(7, 8, 2.0, 2.0);
    Picture want(kWidth, kHeight);
    want.at(7, 8) = c;
    EXPECT_PICTURE(read(), want);
    EXPECT_EQ(word(7, 8), 8388608u);
    kt_drawz(7, 8, 4.0, 4.0);  // farther: neither pixel nor word changes
    EXPECT_EQ(word(7, 8), 8388608u);

    kt_move(-5, -5);
    kt_drawz(-1, 40, 1.0, 1.0);
    expect_position(-1, 40);
    EXPECT_PICTURE(read(), want);
    kt_vbclose();
    kt_drawz(3, 4, 1.0, 1.0);
    expect_position(3, 4);
}

// Freeing the current z-buffer leaves none: later drawing does nothing rather than use freed memory.
TEST_P(ZBuffer, FreeingTheCurrentZBufferLeavesNone) {
    use_colour(colour());
    const intptr_t other = kt_zballoc(kWidth, kHeight);
    kt_zbfree(other);  // not the current one
    square(2, 2, 1.0);
    EXPECT_NE(read().changed(0).size(), 0u);
    clear(0);
    kt_zbfree(handle);
    handle = 0;
    EXPECT_EQ(graphics.zbuffer, 0);
    square(2, 2, 1.0);
    kt_move(0, 0);
    kt_drawz(10, 10, 1.0, 1.0);
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
}

DRAW_SUITE(ZBuffer);

}  // namespace
