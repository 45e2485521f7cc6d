// Flood fill and paint: the filled region against a breadth-first search over 4-neighbours on the
// same picture, with and without a clip rectangle, at every depth; and the cases where nothing may
// be filled.
#include "draw_fixture.h"

#include <draw/raster.h>

#include <climits>
#include <deque>

using namespace kt;

namespace {

class Flood : public DrawTest {
protected:
    // Walls of colour `wall` on a background `region`, about one pixel in `one_in` a wall.
    Picture maze(uint32_t region, uint32_t wall, uint32_t seed, int one_in) const {
        Picture p(kWidth, kHeight, region);
        uint32_t state = seed;
        for (uint32_t& v : p.pixels) {
            state = state * 1664525u + 1013904223u;
            if ((state >> 16) % one_in == 0) v = wall;
        }
        return p;
    }

    // The region a 4-connected fill from (x, y) reaches: the seed itself always, then every
    // neighbour of a reached pixel that has the seed's colour and lies in the bounds.
    static Picture reference(Picture p, int x, int y, const Box& bounds, uint32_t fill) {
        const uint32_t seed = p.at(x, y);
        if (seed == fill) return p;
        std::deque<std::pair<int, int>> todo{{x, y}};
        p.at(x, y) = fill;
        while (!todo.empty()) {
            auto [cx, cy] = todo.front();
            todo.pop_front();
            const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
            for (auto [nx, ny] : next) {
                if (!bounds.contains(nx, ny) || !p.inside(nx, ny) || p.at(nx, ny) != seed) continue;
                p.at(nx, ny) = fill;
                todo.emplace_back(nx, ny);
            }
        }
        return p;
    }

    static Box whole() { return {0, kWidth - 1, 0, kHeight - 1}; }
};

struct Seeded {
    int x, y;
};

// Seeds on open ground, in corners, on walls, and outside the clip rectangle below.
const Seeded kSeeds[] = {{0, 0}, {23, 15}, {11, 7}, {5, 12}, {20, 2}, {1, 14}, {16, 9}};

TEST_P(Flood, PaintFillsTheFourConnectedRegionOfTheSeedColour) {
    const uint32_t region = 0x5A5A5A5A & mask(), wall = 0x13579BDF & mask();
    const uint32_t fill = use_colour(colour());
    for (int one_in : {2, 3, 5}) {
        for (const Seeded& s : kSeeds) {
            const Picture start = maze(region, wall, uint32_t(one_in * 100 + s.x), one_in);
            write(start);
            kt_paint(s.x, s.y);
            EXPECT_PICTURE(read(), reference(start, s.x, s.y, whole(), fill)) << one_in << " seed " << s.x << "," << s.y;
        }
    }
}

// The clip rectangle bounds the spread but not the seed: a seed outside it is filled, and the fill
// goes on only into matching pixels inside the rectangle next to it.
TEST_P(Flood, FloodStopsAtTheClipRectangleButAlwaysFillsTheSeed) {
    const uint32_t region = 0x5A5A5A5A & mask(), wall = 0x13579BDF & mask();
    const uint32_t fill = use_colour(colour());
    const Box clips[] = {{4, 19, 3, 12}, {0, 23, 0, 15}, {12, 12, 0, 15}, {11, 23, 8, 15}};
    for (const Box& c : clips) {
        kt_setclip(int(c.minx), int(c.maxx), int(c.miny), int(c.maxy));
        for (const Seeded& s : kSeeds) {
            const Picture start = maze(region, wall, uint32_t(s.x * 31 + s.y), 4);
            write(start);
            kt_flood(s.x, s.y);
            EXPECT_PICTURE(read(), reference(start, s.x, s.y, c, fill))
                << "clip " << c.minx << "-" << c.maxx << "," << c.miny << "-" << c.maxy << " seed " << s.x << "," << s.y;
        }
    }
}

// A closed outline missing one corner pixel, so that inside and outside touch only diagonally
// there; and a U-shaped region entered at one arm, whose other arm is reached through its bottom.
TEST_P(Flood, DiagonalGapsDoNotLeakAndAUIsFilledThroughItsBottom) {
    const uint32_t wall = 0x13579BDF & mask();
    const uint32_t fill = use_colour(colour());
    Picture box(kWidth, kHeight);
    for (int x = 2; x <= 8; ++x) box.at(x, 1) = box.at(x, 6) = wall;
    for (int y = 1; y <= 6; ++y) box.at(2, y) = box.at(8, y) = wall;
    box.at(8, 6) = 0;  // (7, 5) inside and (8, 6) outside touch at their corners
    write(box);
    kt_paint(4, 3);
    Picture want = box;
    for (int y = 2; y <= 5; ++y)
        for (int x = 3; x <= 7; ++x) want.at(x, y) = fill;
    EXPECT_PICTURE(read(), want);

    // All wall but the U (arms at columns 2-4 and 15-17, bottom at rows 10-12) and a block between
    // the arms of the seed's colour that the U does not touch.
    Picture u(kWidth, kHeight, wall);
    auto open = [](Picture& p, int x0, int x1, int y0, int y1, uint32_t v) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) p.at(x, y) = v;
    };
    open(u, 2, 4, 1, 12, 0);
    open(u, 15, 17, 1, 12, 0);
    open(u, 2, 17, 10, 12, 0);
    open(u, 8, 10, 2, 6, 0);
    write(u);
    kt_paint(3, 2);
    want = u;
    open(want, 2, 4, 1, 12, fill);
    open(want, 15, 17, 1, 12, fill);
    open(want, 2, 17, 10, 12, fill);
    EXPECT_PICTURE(read(), want);
}

// Nothing is filled when the seed already shows the pixel the fill writes (the colour value cut to
// the depth: at 24 bits its top byte does not count), nor for a seed outside the buffer.
TEST_P(Flood, NothingIsFilledForASeedOfTheFillColourOrOutsideTheBuffer) {
    const Picture start = patterned();
    write(start);
    kt_setcolor(int(start.at(6, 6) | (bytes() == 3 ? 0xFF000000u : 0u)));
    kt_flood(6, 6);
    kt_paint(6, 6);
    EXPECT_PICTURE(read(), start);

    clear(0);
    use_colour(colour());
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kWidth, 3}, {3, kHeight}, {INT32_MIN, INT32_MAX}}) {
        kt_flood(x, y);
        kt_paint(x, y);
    }
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight));
}

TEST_P(Flood, OneColourBufferIsFilledWholeAndAnIsolatedPixelAlone) {
    const uint32_t fill = use_colour(colour());
    kt_flood(17, 3);
    EXPECT_PICTURE(read(), Picture(kWidth, kHeight, fill));

    Picture start = patterned();  // every pixel differs from its neighbours
    write(start);
    kt_paint(9, 9);
    start.at(9, 9) = fill;
    EXPECT_PICTURE(read(), start);
}

// No active buffer: nothing, result 0.
TEST_P(Flood, WithoutAnActiveBufferNothingHappens) {
    use_colour(colour());
    kt_vbclose();
    EXPECT_EQ(kt_flood(1, 1), 0);
    EXPECT_EQ(kt_paint(1, 1), 0);
}

// Rows of 8-bit buffers that are no whole number of 8-byte words (widths are multiples of 4), walls
// dense and sparse, and clip rectangles cutting runs anywhere: runs scanned several pixels at a time
// must stop exactly where a wall, the clip edge or the row's end is.
TEST_P(Flood, OddWidthsDenseAndSparseWallsAndEveryClipEdge) {
    for (auto [w, h] : {std::pair{52, 11}, {12, 9}, {132, 5}}) {
        kt_vbclose();
        kt_vbfree(-1);
        open_buffer(GetParam(), w, h);
        // Walls differing from the region in the pixel's lowest bit alone, or in its highest.
        const uint32_t region = 0x5A5A5A5A & mask(), low_wall = region ^ 1;
        const uint32_t high_wall = region ^ (mask() ^ (mask() >> 1));
        uint32_t state = uint32_t(w * 977 + h);
        auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 16; };
        for (int one_in : {2, 4, 9, 40}) {
            Picture start(w, h, region);
            for (uint32_t& v : start.pixels)
                if (next() % one_in == 0) v = next() % 2 ? low_wall : high_wall;
            for (int i = 0; i < 6; ++i) {
                const int x = int(next() % w), y = int(next() % h);
                const int x0 = int(next() % w), x1 = x0 + int(next() % (w - x0));
                const int y0 = int(next() % h), y1 = y0 + int(next() % (h - y0));
                const uint32_t fill = use_colour(colour() ^ uint32_t(i));
                write(start);
                kt_paint(x, y);
                EXPECT_PICTURE(read(), reference(start, x, y, {0, w - 1, 0, h - 1}, fill))
                    << w << "x" << h << " one in " << one_in << " paint " << x << "," << y;
                kt_setclip(x0, x1, y0, y1);
                write(start);
                kt_flood(x, y);
                EXPECT_PICTURE(read(), reference(start, x, y, {x0, x1, y0, y1}, fill))
                    << w << "x" << h << " one in " << one_in << " flood " << x << "," << y << " clip " << x0 << "-"
                    << x1 << "," << y0 << "-" << y1;
            }
        }
    }
}

DRAW_SUITE(Flood);

// A region with many pending runs: a comb whose every tooth is pushed, on a large buffer.
class FloodLarge : public DrawTest {};

TEST_P(FloodLarge, CombOfManyTeethIsFilledWhole) {
    kt_vbclose();
    kt_vbfree(-1);
    open_buffer(GetParam(), 641, 401);
    const uint32_t wall = use_colour(0x0F0F0F0F);
    for (int x = 1; x < 640; x += 2) kt_rect(x, x, 0, 399);  // teeth joined along the bottom row
    const uint32_t fill = use_colour(colour());
    kt_paint(0, 0);
    const Picture p = read();
    for (int y = 0; y < 401; ++y)
        for (int x = 0; x < 641; ++x) {
            const uint32_t want = (x % 2 == 1 && y < 400) ? wall : fill;
            ASSERT_EQ(p.at(x, y), want) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, FloodLarge, ::testing::Values(Depth{8, false}, Depth{24, false}), depth_name);

}  // namespace
