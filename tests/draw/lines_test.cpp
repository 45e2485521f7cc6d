// Solid, XOR and dashed lines: the walk's pixels against a rule written differently from the
// code, the cut at the clip rectangle, dash patterns, and the position after every call.
#include "draw_fixture.h"

#include <draw/raster.h>

#include <algorithm>
#include <climits>

using namespace kt;

namespace {

using Pixels = std::vector<std::pair<int, int>>;

// The pixels of a line by the closed form of the walk: from the upper end, the i-th step along
// the major axis lies round-half-up(i * minor / major) along the minor one.
Pixels reference_line(int x0, int y0, int x1, int y1) {
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0, adx = std::abs(dx), sx = dx < 0 ? -1 : 1;
    Pixels out;
    if (adx >= dy) {
        for (int64_t i = 0; i <= adx; ++i) out.emplace_back(x0 + sx * i, y0 + (adx ? (2 * i * dy + adx) / (2 * adx) : 0));
    } else {
        for (int64_t j = 0; j <= dy; ++j) out.emplace_back(x0 + sx * ((2 * j * adx + dy) / (2 * dy)), y0 + j);
    }
    return out;
}

class Lines : public DrawTest {
protected:
    Picture with(const Pixels& pixels, uint32_t c, Picture p) {
        for (auto [x, y] : pixels) p.set(x, y, c);
        return p;
    }
    Picture with(const Pixels& pixels, uint32_t c) { return with(pixels, c, Picture(kWidth, kHeight)); }
};

struct Listed {
    int x0, y0, x1, y1;
    Pixels pixels;
};

TEST_P(Lines, ShortLinesWriteTheListedPixelsFromEitherEnd) {
    const Listed cases[] = {
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {0, 1, 2, 0, {{2, 0}, {1, 1}, {0, 1}}},
        {5, 5, 5, 5, {{5, 5}}},
        {3, 2, 3, 6, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
        {7, 9, 4, 9, {{4, 9}, {5, 9}, {6, 9}, {7, 9}}},
    };
    uint32_t c = use_colour(colour());
    for (const Listed& l : cases) {
        for (bool reversed : {false, true}) {
            clear(0);
            kt_move(reversed ? l.x1 : l.x0, reversed ? l.y1 : l.y0);
            kt_draw(reversed ? l.x0 : l.x1, reversed ? l.y0 : l.y1);
            EXPECT_PICTURE(read(), with(l.pixels, c)) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
            expect_position(reversed ? l.x0 : l.x1, reversed ? l.y0 : l.y1);
        }
    }
}

// Every slope and direction from one point to the buffer's border, XORed onto 0: a pixel written
// twice would show as 0, so this checks "every pixel exactly once" with the pixel set.
TEST_P(Lines, EveryDirectionMatchesTheClosedFormOncePerPixel) {
    uint32_t c = use_colour(colour());
    const int cx = 11, cy = 7;
    Pixels border;
    for (int x = 0; x < kWidth; ++x) border.insert(border.end(), {{x, 0}, {x, kHeight - 1}});
    for (int y = 1; y < kHeight - 1; ++y) border.insert(border.end(), {{0, y}, {kWidth - 1, y}});
    for (auto [tx, ty] : border) {
        clear(0);
        kt_move(cx, cy);
        kt_drawx(tx, ty);
        Picture got = read(), want = with(reference_line(cx, cy, tx, ty), c);
        ASSERT_TRUE(got == want) << "to " << tx << "," << ty << describe(got, want);
    }
}

TEST_P(Lines, LineEnteringTheClipRectangleIsWalkedFromItsCut) {
    uint32_t c = use_colour(colour());
    kt_move(-10, 0);
    kt_draw(10, 5);  // cut at x = 0 to (0, 2): 5 * 10 / 20 = 2.5 truncated
    EXPECT_PICTURE(read(), with(reference_line(0, 2, 10, 5), c));
    expect_position(10, 5);
    clear(0);
    kt_drawx(-10, 0);
    EXPECT_PICTURE(read(), with(reference_line(0, 2, 10, 5), c));
    expect_position(-10, 0);
}

TEST_P(Lines, ClipEdgesOnePixelInAndOut) {
    kt_setclip(3, 20, 2, 12);
    uint32_t c = use_colour(colour());
    struct Case {
        int x0, y0, x1, y1;
        Pixels drawn;
    };
    const Case cases[] = {
        {0, 2, 23, 2, reference_line(3, 2, 20, 2)},     // on the top edge
        {0, 1, 23, 1, {}},                              // one row above it
        {0, 12, 23, 12, reference_line(3, 12, 20, 12)}, // bottom edge
        {0, 13, 23, 13, {}},
        {3, 0, 3, 15, reference_line(3, 2, 3, 12)},     // left edge
        {2, 0, 2, 15, {}},
        {20, 15, 20, 0, reference_line(20, 2, 20, 12)}, // right edge, drawn upward
        {21, 15, 21, 0, {}},
    };
    for (const Case& k : cases) {
        clear(0);
        kt_move(k.x0, k.y0);
        kt_draw(k.x1, k.y1);
        EXPECT_PICTURE(read(), with(k.drawn, c)) << k.x0 << "," << k.y0 << " to " << k.x1 << "," << k.y1;
        expect_position(k.x1, k.y1);
    }
    clear(0);
    kt_setclip(10, 20, 10, 20);
    kt_move(0, 15);
    kt_draw(15, 0);  // codes 1 and 2 share no bit, yet the line misses the rectangle
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
    expect_position(15, 0);
}

TEST_P(Lines, DrawxTwiceRestoresTheBuffer) {
    Picture background = patterned();
    write(background);
    use_colour(colour());
    for (int pass = 0; pass < 2; ++pass) {
        kt_move(-5, 3);
        kt_drawx(30, 11);
        kt_drawrelx(-20, -20);
        kt_drawrelx(0, 0);
    }
    EXPECT_PICTURE(read(), background);
}

// Ends far beyond the buffer: the cut needs more than 64 bits for its product, the walk does not.
TEST_P(Lines, ExtremeCoordinatesAreCutExactly) {
    uint32_t c = use_colour(colour());
    kt_move(INT_MIN, INT_MIN);
    kt_draw(INT_MAX, INT_MAX);
    kt_move(INT_MAX, 5);
    kt_draw(INT_MIN, 5);
    Picture expected = with(reference_line(0, 0, kHeight - 1, kHeight - 1), c);
    expected = with(reference_line(0, 5, kWidth - 1, 5), c, expected);
    EXPECT_PICTURE(read(), expected);
    expect_position(INT_MIN, 5);
    kt_move(INT_MAX, INT_MAX);
    kt_drawrel(1, 1);  // the relative end wraps around
    expect_position(INT_MIN, INT_MIN);
}

TEST_P(Lines, DashPatternBitsRunFromTheTopBitAndRestartEachCall) {
    uint32_t c = use_colour(colour());
    struct Case {
        int pattern;
        Pixels drawn;
    };
    const Case cases[] = {
        {0x8000, {{0, 3}, {16, 3}}},
        {0x18000, {{0, 3}, {16, 3}}},  // only the low 16 bits count
        {0x0001, {{15, 3}}},
        {0xF00F, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {12, 3}, {13, 3}, {14, 3}, {15, 3}, {16, 3}, {17, 3}, {18, 3},
                  {19, 3}}},
    };
    for (const Case& k : cases) {
        clear(0);
        kt_move(0, 3);
        kt_dash(19, 3, k.pattern);  // 20 points
        EXPECT_PICTURE(read(), with(k.drawn, c)) << std::hex << k.pattern;
        expect_position(19, 3);
    }
}

TEST_P(Lines, DashWalksFromThePositionAndClipsEachPoint) {
    uint32_t c = use_colour(colour());
    kt_move(0, 1);
    kt_dash(2, 0, 0xFFFF);
    EXPECT_PICTURE(read(), with({{0, 1}, {1, 0}, {2, 0}}, c));  // kt_draw gives (0, 1), (1, 1), (2, 0)
    expect_position(2, 0);

    clear(0);
    kt_setclip(0, 23, 0, 15);
    kt_move(-16, 3);
    kt_dash(16, 3, 0x8000);  // points 0, 16 and 32 of the walk: x = -16, 0, 16
    EXPECT_PICTURE(read(), with({{0, 3}, {16, 3}}, c));
    clear(0);
    kt_move(10, 10);
    kt_dashrel(-2, -8, 0xFFFF);
    // Walked from the position (the lower end), so its ties fall unlike kt_draw's.
    EXPECT_PICTURE(read(), with({{10, 10}, {10, 9}, {9, 8}, {9, 7}, {9, 6}, {9, 5}, {8, 4}, {8, 3}, {8, 2}}, c));
    expect_position(8, 2);
}

// Ends anywhere in the 32-bit range: the dash's i-th point from the position lies i steps along
// the major axis and round-half-up(i * minor / major) along the minor one, products the walk cannot
// form in 64 bits. Only the points that land in the clip rectangle are drawn (walking the billions
// of others one by one, the test would not finish).
TEST_P(Lines, DashBetweenFarEndsDrawsTheClippedPointsOfItsWalk) {
    uint32_t c = use_colour(colour());
    auto reference = [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int pattern, const Box& clip) {
        const int64_t dx = x1 - x0, dy = y1 - y0, sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const bool x_major = dx * sx >= dy * sy;
        const int64_t major = x_major ? dx * sx : dy * sy, minor = x_major ? dy * sy : dx * sx;
        Pixels out;
        auto shown = [&](int64_t i) { return (pattern >> (15 - i % 16)) & 1; };
        // Every step whose major coordinate is inside the clip rectangle.
        for (int64_t m = x_major ? clip.minx : clip.miny; m <= (x_major ? clip.maxx : clip.maxy); ++m) {
            const int64_t i = (m - (x_major ? x0 : y0)) * (x_major ? sx : sy);
            if (i < 0 || i >= major || !shown(i)) continue;
            const auto k = int64_t((__int128(2) * i * minor + major) / (__int128(2) * major));
            const int64_t x = x_major ? m : x0 + sx * k, y = x_major ? y0 + sy * k : m;
            if (clip.contains(x, y)) out.emplace_back(int(x), int(y));
        }
        if (shown(major) && clip.contains(x1, y1)) out.emplace_back(int(x1), int(y1));
        return out;
    };
    struct Case {
        int x0, y0, x1, y1, pattern;
    };
    const Case cases[] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFF},  // the diagonal through (0, 0)
        {INT_MAX, 5, INT_MIN, 5, 0xF0F0},              // leftward along a row
        {INT_MIN, 3, INT_MAX, 9, 0xFFFF},              // shallow: one step up in 2^32 / 6 columns
        {INT_MIN, 40, INT_MAX, -30, 0xBEEF},           // crossing the buffer at a slope near 0
        {-3, INT_MIN, 20, INT_MAX, 0x8421},            // steep, upward in y
        {17, INT_MAX, 2, INT_MIN, 0xFFFF},             // steep, downward, the major axis y
        {INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0xFFFF},  // the other diagonal: misses the buffer
        {5, 7, INT_MAX, INT_MIN + 3, 0xFFFF},          // from inside to far outside
        {INT_MIN + 7, INT_MAX - 1, 9, 6, 0xFFFF},      // from far outside to inside
    };
    for (const Box& clip : {Box{0, kWidth - 1, 0, kHeight - 1}, Box{3, 20, 2, 12}}) {
        kt_setclip(int(clip.minx), int(clip.maxx), int(clip.miny), int(clip.maxy));
        for (const Case& k : cases) {
            clear(0);
            kt_move(k.x0, k.y0);
            kt_dash(k.x1, k.y1, k.pattern);
            EXPECT_PICTURE(read(), with(reference(k.x0, k.y0, k.x1, k.y1, k.pattern, clip), c))
                << k.x0 << "," << k.y0 << " to " << k.x1 << "," << k.y1 << " clip from " << clip.minx;
            expect_position(k.x1, k.y1);
        }
    }
    // The closed form is the walk's own: short dashes in every direction from the middle agree.
    const Box whole{0, kWidth - 1, 0, kHeight - 1};
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    for (int tx = 0; tx < kWidth; tx += 3)
        for (int ty = 0; ty < kHeight; ty += 5) {
            clear(0);
            kt_move(11, 7);
            kt_dash(tx, ty, 0xFFFF);
            Picture got = read(), want = with(reference(11, 7, tx, ty, 0xFFFF, whole), c);
            ASSERT_TRUE(got == want) << "to " << tx << "," << ty << describe(got, want);
        }
}

DRAW_SUITE(Lines);

TEST_F(MachineTest, LinesWithoutABufferStillMoveThePosition) {
    ASSERT_GE(kt_vbinit(), 0);
    kt_draw(5, 6);
    EXPECT_EQ(graphics.x, 5);
    kt_drawx(7, 8);
    EXPECT_EQ(graphics.y, 8);
    kt_dash(-1, -2, 0xFFFF);
    EXPECT_EQ(graphics.x, -1);
    EXPECT_EQ(graphics.y, -2);
}

}  // namespace
