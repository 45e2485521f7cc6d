// Point in polygon: the examples' table, and agreement with what the fill paints.
#include "draw_fixture.h"
#include "polygon_oracle.h"

#include <climits>

using namespace kt;

namespace {

class Inside : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        kt_polyoff(0, 0);
        kt_polyedge(1);
    }
};

TEST_F(Inside, SquareAndTriangleExamples) {
    const Vertices square = {0, 0, 10, 0, 10, 10, 0, 10}, triangle = {0, 0, 10, 0, 5, 10};
    struct Case {
        const Vertices* v;
        int flag, x, y, inside;
    };
    const Case cases[] = {
        {&square, 1, 0, 0, 1},    {&square, 1, 9, 9, 1},   {&square, 1, 10, 5, 0}, {&square, 1, 5, 10, 1},
        {&square, 1, 5, 11, 0},   {&square, 1, -1, 5, 0},  {&square, 1, 5, -1, 0}, {&square, 0, 10, 5, 1},
        {&square, 0, 10, 9, 1},   {&square, 0, 5, 10, 0},  {&square, 0, 11, 5, 0}, {&square, 0, 0, 9, 1},
        {&triangle, 1, 5, 10, 1}, {&triangle, 1, 6, 10, 0}, {&triangle, 1, 4, 10, 0}, {&triangle, 1, 0, 0, 1},
        {&triangle, 1, 10, 0, 0}, {&triangle, 0, 10, 0, 1}, {&triangle, 0, 5, 10, 0},
    };
    for (const Case& c : cases) {
        kt_polyedge(c.flag);
        for (const Vertices& v : {*c.v, reversed(*c.v)})
            EXPECT_EQ(kt_inside(v.data(), int(v.size() / 2), c.x, c.y), c.inside)
                << "flag " << c.flag << " (" << c.x << "," << c.y << ") vertices " << v.size() / 2;
        // With an offset the point moves with the polygon.
        kt_polyoff(5, 7);
        EXPECT_EQ(kt_inside(c.v->data(), int(c.v->size() / 2), c.x + 5, c.y + 7), c.inside);
        kt_polyoff(0, 0);
    }
}

TEST_F(Inside, DegeneratePolygonsContainNothing) {
    const Vertices flat = {0, 4, 8, 4, 3, 4}, square = {0, 0, 10, 0, 10, 10, 0, 10};
    for (int x : {0, 3, 8})
        for (int y : {3, 4, 5}) {
            EXPECT_EQ(kt_inside(flat.data(), 3, x, y), 0);
            EXPECT_EQ(kt_inside(square.data(), 1, x, y), 0);
            EXPECT_EQ(kt_inside(square.data(), 0, x, y), 0);
            EXPECT_EQ(kt_inside(square.data(), -4, x, y), 0);
            EXPECT_EQ(kt_inside(nullptr, 4, x, y), 0);
        }
}

// Far points and vertices at the ends of the range: no overflow, and the walk to the point's row
// is not done one row at a time.
TEST_F(Inside, HugeCoordinates) {
    const Vertices huge = {INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX};
    EXPECT_EQ(kt_inside(huge.data(), 4, 0, 0), 1);
    EXPECT_EQ(kt_inside(huge.data(), 4, INT_MIN, INT_MAX), 1);  // the bottom row counts with flag 1
    EXPECT_EQ(kt_inside(huge.data(), 4, INT_MAX, 0), 0);        // the right end does not
    const Vertices slope = {INT_MIN, INT_MIN, INT_MAX, INT_MIN + 1, 0, INT_MAX};
    for (int y : {INT_MIN + 2, -12345, 0, 99999, INT_MAX - 1}) {
        auto e = row_extent(slope, y);
        ASSERT_TRUE(e);
        EXPECT_EQ(kt_inside(slope.data(), 3, int(e->left), y), 1) << y;
        EXPECT_EQ(kt_inside(slope.data(), 3, int(e->left - 1), y), 0) << y;
        EXPECT_EQ(kt_inside(slope.data(), 3, int(e->right - 1), y), 1) << y;
        EXPECT_EQ(kt_inside(slope.data(), 3, int(e->right), y), 0) << y;
    }
    kt_polyoff(INT_MAX, INT_MIN);  // moves the point, not the polygon, so far that nothing wraps
    EXPECT_EQ(kt_inside(huge.data(), 4, INT_MIN, INT_MAX), 0);
}

// What kt_inside says and what kt_polyfill paints agree on random polygons, both flags, both
// orders, with an offset; with flag 1 the bottom row takes the row above's ends.
class InsideAgainstFill : public DrawTest {};

TEST_P(InsideAgainstFill, AgreesWithTheFill) {
    std::mt19937 rng(2123);
    use_colour(colour());
    for (int round = 0; round < 40; ++round) {
        const Vertices v = random_convex(rng, 3 + round % 8, -3, kWidth + 3, -3, kHeight + 3, round % 2);
        if (v.size() < 6) continue;
        const int flag = round % 3 == 0 ? 0 : 1, xoff = round % 4 - 2, yoff = round % 5 - 2;
        kt_polyedge(flag);
        kt_polyoff(xoff, yoff);
        clear(0);
        kt_polyfill(v.data(), 0, int(v.size() / 2));
        const Picture painted = read();
        int64_t bottom = v[1];
        for (size_t i = 1; i < v.size(); i += 2) bottom = std::max<int64_t>(bottom, v[i]);
        for (int y = -2; y < kHeight + 2; ++y)
            for (int x = -2; x < kWidth + 2; ++x) {
                int expected = painted.inside(x, y) && painted.at(x, y) != 0;
                if (!painted.inside(x, y)) expected = covered(v, x, y, xoff, yoff, flag);
                if (flag == 1 && y - yoff == bottom) {
                    auto e = row_extent(v, bottom - 1);
                    expected = e && x - xoff >= e->left && x - xoff < e->right;
                }
                ASSERT_EQ(kt_inside(v.data(), int(v.size() / 2), x, y), expected)
                    << "round " << round << " (" << x << "," << y << ")";
            }
    }
    kt_polyoff(0, 0);
    kt_polyedge(1);
}

INSTANTIATE_TEST_SUITE_P(Depth8, InsideAgainstFill, ::testing::Values(Depth{8, false}), depth_name);

}  // namespace
