// The shared edge walker: after k rows on an edge it stands at x = xs + ceiling(k * dx / dy), and
// skipping rows lands where stepping them one by one does, on short and on 32-bit-wide edges.
#include "polygon_oracle.h"

#include <draw/polygon_edge.h>
#include <gtest/gtest.h>

#include <climits>

using namespace kt;

namespace {

// Counts the values' row steps, to check that skipping reports the same number of steps.
struct StepCount {
    int64_t rows = 0;
    int from = -1;
    void begin(int f, int, int64_t) { from = f, rows = 0; }
    void advance(int64_t n) { rows += n; }
};

TEST(PolygonEdge, WalksEveryEdgeRoundedTowardLargerX) {
    std::mt19937 rng(5121);
    std::uniform_int_distribution<int> small(-40, 40), any(INT_MIN, INT_MAX);
    for (int round = 0; round < 4000; ++round) {
        const bool wide = round % 2;
        int xs = wide ? any(rng) : small(rng), xt = wide ? any(rng) : small(rng);
        int ys = wide ? any(rng) : small(rng), yt = wide ? any(rng) : small(rng);
        if (ys == yt) continue;
        if (ys > yt) std::swap(ys, yt);
        // A two-vertex polygon: walker B walks the edge from its top vertex 0 to vertex 1.
        const int v[] = {xs, ys, xt, yt};
        const PolygonShape p = *polygon_shape(v, 2);
        const int64_t dy = int64_t{yt} - ys, dx = int64_t{xt} - xs;
        PolygonEdge<StepCount> walker;
        walker.step = 1;
        walker.start(p, p.top);
        std::vector<int64_t> ks = {0, 1, dy - 1};
        for (int i = 0; i < 6; ++i) ks.push_back(std::uniform_int_distribution<int64_t>(0, dy - 1)(rng));
        std::sort(ks.begin(), ks.end());
        int64_t at = 0;
        for (int64_t k : ks) {
            if (k - at <= 64 && !wide) {
                for (; at < k; ++at) walker.next_row(p);
            } else {
                walker.skip_rows(p, k - at);
                at = k;
            }
            ASSERT_FALSE(walker.finished);
            ASSERT_EQ(walker.x, xs + ceil_div(__int128(k) * dx, dy)) << xs << "," << ys << " " << xt << "," << yt << " k " << k;
            ASSERT_EQ(walker.values.rows, k);
            if (walker.rows_left == 1 && k + 1 == dy) break;
        }
        walker.skip_rows(p, dy - at);
        EXPECT_TRUE(walker.finished);
    }
}

// Both ways of moving agree on the error term too, so a walk may mix them: on a polygon of many
// short edges, steps and skips of every length reach the same walker state.
TEST(PolygonEdge, SkippingEqualsSteppingAcrossEdges) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const Vertices v = random_convex(rng, 12, -50, 50, -50, 50, round % 2);
        if (v.size() < 6) continue;
        const PolygonShape p = *polygon_shape(v.data(), int(v.size() / 2));
        for (int step : {-1, 1}) {
            PolygonEdge<> stepped, skipped;
            stepped.step = skipped.step = step;
            stepped.start(p, p.top);
            skipped.start(p, p.top);
            const int64_t height = p.y(p.bottom) - p.y(p.top);
            for (int64_t row = 0; row < height;) {
                const int64_t n = std::uniform_int_distribution<int64_t>(0, 9)(rng);
                for (int64_t i = 0; i < n; ++i) stepped.next_row(p);
                skipped.skip_rows(p, n);
                row += n;
                ASSERT_EQ(stepped.finished, skipped.finished);
                if (stepped.finished) break;
                ASSERT_EQ(stepped.x, skipped.x);
                ASSERT_EQ(stepped.error, skipped.error);
                ASSERT_EQ(stepped.rows_left, skipped.rows_left);
                ASSERT_EQ(stepped.vertex, skipped.vertex);
                // And where the oracle says the chain crosses this row.
                auto e = row_extent(v, p.y(p.top) + row);
                ASSERT_TRUE(e);
                ASSERT_TRUE(stepped.x == e->left || stepped.x == e->right);
            }
        }
    }
}

TEST(PolygonEdge, ShapeFindsTheFirstTopAndBottomAndRefusesFlatPolygons) {
    const int v[] = {4, 3, 9, 1, 2, 1, 0, 8, 5, 8};
    const auto p = polygon_shape(v, 5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->top, 1);
    EXPECT_EQ(p->bottom, 3);
    const int flat[] = {0, 2, 5, 2, 9, 2};
    EXPECT_FALSE(polygon_shape(flat, 3));
    EXPECT_FALSE(polygon_shape(v, 1));
    EXPECT_FALSE(polygon_shape(v, -4));
    EXPECT_FALSE(polygon_shape(nullptr, 3));
}

// Clockwise on the screen (y down) by the low 32 bits of the two products, as 32-bit arithmetic
// compares them; fewer than three vertices never pass.
TEST(PolygonEdge, ClockwiseTest) {
    const int cw[] = {0, 0, 10, 0, 0, 10}, ccw[] = {0, 0, 0, 10, 10, 0}, line[] = {0, 0, 5, 5, 9, 9};
    EXPECT_TRUE(clockwise_on_screen(cw, 3));
    EXPECT_FALSE(clockwise_on_screen(ccw, 3));
    EXPECT_FALSE(clockwise_on_screen(line, 3));
    EXPECT_FALSE(clockwise_on_screen(cw, 2));
    // 65536 * 65536 is 0 in 32 bits: the products tie, so not clockwise although it is.
    const int wrapped[] = {0, 0, 65536, 0, 0, 65536};
    EXPECT_FALSE(clockwise_on_screen(wrapped, 3));
}

}  // namespace
