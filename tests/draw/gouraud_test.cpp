// Gouraud-shaded polygons against pixels computed in closed form: each chain's edge at row Y found
// by search, x = xs + ceiling(k * dx / dy), each component (c_s << 16) + k * its truncated step,
// and pixel j of a span A's value + j * its truncated step + one half.
#include "draw_fixture.h"
#include "polygon_oracle.h"

#include <climits>

using namespace kt;

namespace {

using Colours = std::vector<unsigned char>;  // red, green, blue per vertex

struct ChainPoint {
    int64_t x;
    uint32_t c[3];
};

// Where the chain from the top vertex in direction `step` crosses row y (top <= y < bottom).
ChainPoint chain_at(const Vertices& v, const Colours& rgb, int step, int64_t y) {
    const int n = int(v.size() / 2);
    auto X = [&](int i) { return int64_t{v[2 * i]}; };
    auto Y = [&](int i) { return int64_t{v[2 * i + 1]}; };
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (Y(i) < Y(top)) top = i;
    for (int s = top;; s = (s + step + n) % n) {
        const int t = (s + step + n) % n;
        if (Y(t) <= y) continue;  // ends at or above the row (or is flat)
        const int64_t k = y - Y(s), dy = Y(t) - Y(s);
        ChainPoint p{X(s) + int64_t(ceil_div(__int128(k) * (X(t) - X(s)), dy)), {}};
        for (int j = 0; j < 3; ++j) {
            const int32_t cs = rgb[3 * s + j] << 16, ct = rgb[3 * t + j] << 16;
            p.c[j] = uint32_t(cs) + uint32_t(k) * uint32_t(int32_t((ct - cs) / dy));
        }
        return p;
    }
}

class Gouraud : public DrawTest {
protected:
    void TearDown() override {
        kt_polyoff(0, 0);
        DrawTest::TearDown();
    }

    uint32_t pack(const uint32_t c[3]) const {
        const uint32_t r = c[0], g = c[1], b = c[2];
        switch (bytes()) {
            case 2: return GetParam().layout555 ? ((r >> 19) << 10 | (g >> 19) << 5 | b >> 19) & 0xFFFF
                                                : ((r >> 19) << 11 | (g >> 18) << 5 | b >> 19) & 0xFFFF;
            case 3: return (r >> 16 & 0xFF) << 16 | (g >> 16 & 0xFF) << 8 | (b >> 16 & 0xFF);
            default: return (r >> 16) << 16 | (g >> 16 & 0xFF) << 8 | (b >> 16 & 0xFF);
        }
    }

    Picture shaded(Picture p, const Vertices& v, const Colours& rgb, int xoff = 0, int yoff = 0, int minx = 0,
                   int maxx = kWidth - 1, int miny = 0, int maxy = kHeight - 1) const {
        int64_t top = v[1], bottom = v[1];
        for (size_t i = 1; i < v.size(); i += 2) top = std::min<int64_t>(top, v[i]), bottom = std::max<int64_t>(bottom, v[i]);
        for (int y = miny; y <= maxy; ++y) {
            if (y - yoff < top || y - yoff >= bottom) continue;
            const ChainPoint a = chain_at(v, rgb, -1, y - yoff), b = chain_at(v, rgb, 1, y - yoff);
            if (b.x <= a.x) continue;
            for (int64_t x = std::max<int64_t>(minx, a.x + xoff); x < std::min<int64_t>(maxx + 1, b.x + xoff); ++x) {
                const uint32_t j = uint32_t(x - (a.x + xoff));
                uint32_t c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = a.c[k] + j * uint32_t(int32_t(int32_t(b.c[k] - a.c[k]) / (b.x - a.x))) + 0x8000;
                p.at(int(x), y) = pack(c);
            }
        }
        return p;
    }
};

TEST_P(Gouraud, ClockwisePolygonsAreShadedExactly) {
    std::mt19937 rng(2121);
    std::uniform_int_distribution<int> byte(0, 255);
    const Picture background = patterned();
    for (int round = 0; round < 40; ++round) {
        const Vertices v = random_convex(rng, 3 + round % 6, -6, kWidth + 6, -5, kHeight + 5);
        if (v.size() < 6) continue;
        Colours rgb(v.size() / 2 * 3);
        for (auto& c : rgb) c = static_cast<unsigned char>(byte(rng));
        const int xoff = round % 3 == 1 ? 4 : 0, yoff = round % 4 == 1 ? -3 : 0;
        const bool clipped = round % 2 == 1;
        if (clipped) kt_setclip(3, 17, 2, 11);
        kt_polyoff(xoff, yoff);
        write(background);
        kt_gouraud(v.data(), rgb.data(), int(v.size() / 2));
        const Picture want = GetParam().bits == 8 ? background
                             : clipped            ? shaded(background, v, rgb, xoff, yoff, 3, 17, 2, 11)
                                                  : shaded(background, v, rgb, xoff, yoff);
        ASSERT_TRUE(read() == want) << "round " << round << describe(read(), want);
        if (GetParam().bits != 8) {
            ASSERT_NE(want, background) << round;
        }

        // Listed the other way round the polygon draws nothing.
        write(background);
        const Vertices r = reversed(v);
        Colours rr;
        for (size_t i = rgb.size() / 3; i-- > 0;) rr.insert(rr.end(), rgb.begin() + 3 * i, rgb.begin() + 3 * i + 3);
        kt_gouraud(r.data(), rr.data(), int(r.size() / 2));
        ASSERT_TRUE(read() == background) << "round " << round;
        kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    }
}

// The examples' numbers: a two-pixel span from red 0 to red 255 gives 0 and 128; one colour at
// every vertex fills evenly, white being all ones in each layout.
TEST_P(Gouraud, SpanSteppingAndEvenColour) {
    if (GetParam().bits == 8) GTEST_SKIP() << "nothing is drawn at 8 bits (checked with the polygons)";
    const Vertices square = {0, 0, 2, 0, 2, 1, 0, 1};  // one row, walker A at x 0, B at x 2
    const Colours ramp = {0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0};
    kt_gouraud(square.data(), ramp.data(), 4);
    const uint32_t red128[] = {128u << 16, 0, 0}, red0[] = {0, 0, 0};
    EXPECT_EQ(read().at(0, 0), pack(red0));
    EXPECT_EQ(read().at(1, 0), pack(red128));
    EXPECT_EQ(read().changed(0).size(), 1u);  // red 0 is the background

    const Vertices hexagon = {4, 0, 12, 0, 16, 6, 12, 12, 4, 12, 0, 6};
    const Colours white(18, 255);
    kt_gouraud(hexagon.data(), white.data(), 6);
    const uint32_t full = bytes() == 2 ? (GetParam().layout555 ? 0x7FFFu : 0xFFFFu) : 0xFFFFFFu;
    size_t count = 0;
    for (uint32_t p : read().pixels) count += p == full;
    EXPECT_EQ(count, 8u + 9 + 11 + 12 + 13 + 15 + 16 + 15 + 13 + 12 + 11 + 9);  // its rows' widths, counted by hand
    EXPECT_PICTURE(read(), shaded(read(), hexagon, white));
}

TEST_P(Gouraud, NothingForBadCountsOrNoBuffer) {
    const Vertices v = {0, 0, 10, 0, 0, 10};
    const Colours rgb(9, 200);
    for (int count : {0, 1, -3, INT_MIN}) kt_gouraud(v.data(), rgb.data(), count);
    kt_gouraud(v.data(), nullptr, 3);
    kt_gouraud(nullptr, rgb.data(), 3);
    EXPECT_EQ(read().changed(0).size(), 0u);
    kt_vbclose();
    EXPECT_EQ(kt_gouraud(v.data(), rgb.data(), 3), 0);
}

DRAW_SUITE(Gouraud);

}  // namespace
