// The 3D drawing calls at every depth of both variants. Vertices are chosen so that their
// projections are exact; flat fills are checked against the coverage rule of the polygon oracle,
// the other paths against the 2D routine they must reach, called here on points and depths worked
// out by hand (clip cuts included), on a freshly cleared buffer and z-buffer.
#include "../draw/draw_fixture.h"
#include "../draw/polygon_oracle.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace kt;

namespace {

using World = std::vector<double>;
using Colours = std::vector<unsigned char>;

// The viewport is the whole 24 x 16 buffer at ratio 1: scale 24, centre (12, 8). A view point
// (x, y, 4) lands on (12 + 6x, 8 - 6y), and (x, y, 2) on (12 + 12x, 8 - 12y).
class Draw3D : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        scene = Scene3D{};
        kt_3Dviewport(0, kWidth - 1, 0, kHeight - 1, 1.0);
        ink = use_colour(colour());
    }
    void TearDown() override {
        if (zbuffer) kt_zbfree(zbuffer);
        scene = Scene3D{};
        kt_polyoff(0, 0);
        DrawTest::TearDown();
    }

    void open_zbuffer() {
        zbuffer = kt_zballoc(kWidth, kHeight);
        ASSERT_NE(zbuffer, 0);
        ASSERT_EQ(kt_zbopen(zbuffer), 0);
    }

    // A clean buffer and, when there is one, a new z-buffer frame.
    void fresh() {
        clear(0);
        if (zbuffer) kt_zbframe();
    }

    Picture coverage(const Vertices& points) const {
        Picture p(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (covered(points, x, y)) p.at(x, y) = ink;
        return p;
    }

    // What `draw` leaves on a fresh buffer, and the graphics position after it.
    template <class F>
    Picture drawn(F draw) {
        fresh();
        draw();
        return read();
    }

    uint32_t ink = 0;
    intptr_t zbuffer = 0;
};

// Clockwise on the screen: (3, 5), (21, 5), (12, 14).
const World kTriangle = {-1.5, 0.5, 4, 1.5, 0.5, 4, 0, -1, 4};
const Vertices kTrianglePoints = {3, 5, 21, 5, 12, 14};
const World kReversed = {0, -1, 4, 1.5, 0.5, 4, -1.5, 0.5, 4};

// The same triangle with its third vertex moved behind the viewer to (0, -1, -4). Clipped at
// near 1 it becomes the quadrilateral of cut C-A (t = 5/8), A, B, cut B-C (t = 3/8); the cuts
// project from x = -22.5 and 22.5, y = 1.5 beyond the centre, rounded to even.
const World kCrossing = {-1.5, 0.5, 4, 1.5, 0.5, 4, 0, -1, -4};
const Vertices kCrossingClipped = {-10, 10, 3, 5, 21, 5, 34, 10};
const double kCrossingDepths[] = {0, 0, 1, 0, 0, 4, 0, 0, 4, 0, 0, 1};

TEST_P(Draw3D, FlatFillDrawsOnlyTheClockwiseWinding) {
    const Picture expected = coverage(kTrianglePoints);
    ASSERT_FALSE(expected.changed(0).empty());
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), expected);
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kReversed.data(), 3); }), Picture(kWidth, kHeight));
    kt_3Drenderstate(kRenderZClip);  // wholly in front: nothing changes
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), expected);
    // Bits without a meaning change nothing, and are kept.
    kt_3Drenderstate(0x7FFFFF00 | kRenderPerspective);
    EXPECT_EQ(scene.render_flags, 0x7FFFFF01);
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), expected);
}

TEST_P(Draw3D, ObjectFormsUseTheCombinedMatrix) {
    const Picture expected = coverage(kTrianglePoints);
    // Half a turn about z at (0, 0, 4): object points are the view points negated in x and y.
    const World object = {1.5, -0.5, 0, -1.5, -0.5, 0, 0, 1, 0};
    kt_3Dsetobject(0, 0, 4, 0, 0, 1800);
    EXPECT_PICTURE(drawn([&] { kt_3Dpolygonobject(object.data(), 3); }), expected);
    // The viewer form ignores the object.
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), expected);
    // A viewer change shows in object coordinates only once the object is set again.
    kt_3Dmove(0, 0, -1);
    EXPECT_PICTURE(drawn([&] { kt_3Dpolygonobject(object.data(), 3); }), expected);
    kt_3Dmoveobject(0, 0, 4);
    EXPECT_NE(drawn([&] { kt_3Dpolygonobject(object.data(), 3); }), expected);
}

TEST_P(Draw3D, NearPlaneClipOrMirroredProjection) {
    // Unclipped, the vertex behind the viewer comes out mirrored to (12, 2) and the face turns
    // away: nothing is drawn.
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kCrossing.data(), 3); }), Picture(kWidth, kHeight));
    kt_3Drenderstate(kRenderZClip);
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kCrossing.data(), 3); }), coverage(kCrossingClipped));
    // Beyond the far distance as a whole: rejected only when clipping.
    kt_3Dsetzclip(1, 3.5);
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), Picture(kWidth, kHeight));
    kt_3Drenderstate(0);
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), coverage(kTrianglePoints));
}

TEST_P(Draw3D, ZBufferedFillDrawsBothWindings) {
    open_zbuffer();
    kt_3Drenderstate(kRenderZBuffer);
    const double depths[] = {0, 0, 4, 0, 0, 4, 0, 0, 4};
    const Picture expected = drawn([&] { kt_polyfilz(kTrianglePoints.data(), depths, 3); });
    ASSERT_FALSE(expected.changed(0).empty());
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), expected);
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kReversed.data(), 3); }), expected);
    // Clipped, the z-buffer gets the cut points' depths.
    kt_3Drenderstate(kRenderZBuffer | kRenderZClip);
    const Picture clipped = drawn([&] { kt_polyfilz(kCrossingClipped.data(), kCrossingDepths, 4); });
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kCrossing.data(), 3); }), clipped);
    // A nearer surface drawn first hides the polygon.
    EXPECT_PICTURE(drawn([&] {
                       const double near_depths[] = {0, 0, 0.5, 0, 0, 0.5, 0, 0, 0.5, 0, 0, 0.5};
                       const int all[] = {0, 0, kWidth, 0, kWidth, kHeight, 0, kHeight};
                       kt_setcolor(0);
                       kt_polyfilz(all, near_depths, 4);
                       kt_setcolor(static_cast<int>(colour()));
                       kt_3Dpolygon(kCrossing.data(), 3);
                   }),
                   Picture(kWidth, kHeight));
}

TEST_P(Draw3D, ShadingCarriesClippedColours) {
    const Colours rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Picture expected = drawn([&] { kt_gouraud(kTrianglePoints.data(), rgb.data(), 3); });
    if (GetParam().bits >= 16) {
        ASSERT_FALSE(expected.changed(0).empty());  // 8-bit buffers are not shaded
    }
    EXPECT_PICTURE(drawn([&] { kt_3Dshade(kTriangle.data(), rgb.data(), 3); }), expected);
    kt_3Dsetobject(0, 0, 4, 0, 0, 0);
    const World object = {-1.5, 0.5, 0, 1.5, 0.5, 0, 0, -1, 0};
    EXPECT_PICTURE(drawn([&] { kt_3Dshadeobject(object.data(), rgb.data(), 3); }), expected);

    // Cut C-A at t = 5/8: (0 + round(159.375), 0, 255 + round(-159.375)); cut B-C at t = 3/8:
    // (0, 255 + round(-95.625), 0 + round(95.625)).
    const Colours clipped_rgb = {159, 0, 96, 255, 0, 0, 0, 255, 0, 0, 159, 96};
    kt_3Drenderstate(kRenderZClip | kRenderWireframe);  // the wireframe flag means nothing here
    EXPECT_PICTURE(drawn([&] { kt_3Dshade(kCrossing.data(), rgb.data(), 3); }),
                   drawn([&] { kt_gouraud(kCrossingClipped.data(), clipped_rgb.data(), 4); }));

    open_zbuffer();
    kt_3Drenderstate(kRenderZClip | kRenderZBuffer);
    const Picture deep = drawn([&] { kt_gouraudz(kCrossingClipped.data(), clipped_rgb.data(), kCrossingDepths, 4); });
    if (GetParam().bits >= 16) {
        ASSERT_FALSE(deep.changed(0).empty());
    }
    EXPECT_PICTURE(drawn([&] { kt_3Dshade(kCrossing.data(), rgb.data(), 3); }), deep);
}

TEST_P(Draw3D, WireframeOutlinesWithTheOffset) {
    kt_polyoff(2, -1);
    kt_3Drenderstate(kRenderWireframe);
    const Picture expected = drawn([] { kt_polyline(kTrianglePoints.data(), 3); });
    const int x = graphics.x, y = graphics.y;
    ASSERT_FALSE(expected.changed(0).empty());
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kTriangle.data(), 3); }), expected);
    expect_position(x, y);
    // Both windings are outlined.
    const Vertices reversed_points = {12, 14, 21, 5, 3, 5};
    EXPECT_PICTURE(drawn([] { kt_3Dpolygon(kReversed.data(), 3); }),
                   drawn([&] { kt_polyline(reversed_points.data(), 3); }));
}

// Behind a slab at depth 3 over the middle columns, the edges of a triangle with vertices at
// depths 4, 2 and 2 show only where they come nearer than 3: each edge must carry the depths of its own
// two ends, and the closing edge runs from the last vertex back to the first.
TEST_P(Draw3D, ZBufferedWireframeDrawsEachEdgeWithItsDepths) {
    open_zbuffer();
    kt_polyoff(1, 1);
    const World tilted = {-1.5, 0.5, 4, 0.75, 0.25, 2, 0, -0.5, 2};  // (3, 5), (21, 5), (12, 14)
    const int slab[] = {7, 0, 17, 0, 17, 16, 7, 16};
    const double slab_depths[] = {0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 3};
    const uint32_t background = use_colour(colour() ^ 0x0F0F0F0F);
    auto with_slab = [&](auto draw) {
        return drawn([&] {
            kt_setcolor(static_cast<int>(background));
            kt_polyfilz(slab, slab_depths, 4);
            kt_setcolor(static_cast<int>(colour()));
            draw();
        });
    };
    const Picture expected = with_slab([] {
        kt_move(4, 6);
        kt_drawz(22, 6, 4, 2);
        kt_drawz(13, 15, 2, 2);
        kt_drawz(4, 6, 2, 4);
    });
    const auto inked = expected.changed(0);
    ASSERT_FALSE(inked.empty());

    kt_3Drenderstate(kRenderWireframe | kRenderZBuffer);
    kt_move(-5, -5);
    EXPECT_PICTURE(with_slab([&] { kt_3Dpolygon(tilted.data(), 3); }), expected);
    expect_position(4, 6);
    // Starting from another vertex draws the same edges and ends on that vertex.
    const World rotated = {0.75, 0.25, 2, 0, -0.5, 2, -1.5, 0.5, 4};
    EXPECT_PICTURE(with_slab([&] { kt_3Dpolygon(rotated.data(), 3); }), expected);
    expect_position(22, 6);
}

TEST_P(Draw3D, LinesMoveThePositionUnlessClippedAway) {
    const Picture straight = drawn([] {
        kt_move(3, 5);
        kt_draw(21, 14);
    });
    kt_move(-1, -1);
    EXPECT_PICTURE(drawn([] { kt_3Dline(-1.5, 0.5, 4, 1.5, -1, 4); }), straight);
    expect_position(21, 14);

    // The first end behind the near plane is replaced by the cut at t = 5/8: (34, 10).
    kt_3Drenderstate(kRenderZClip);
    const Picture cut = drawn([] {
        kt_move(34, 10);
        kt_draw(21, 5);
    });
    EXPECT_PICTURE(drawn([] { kt_3Dline(0, -1, -4, 1.5, 0.5, 4); }), cut);
    expect_position(21, 5);
    // And the second end.
    const Picture cut_second = drawn([] {
        kt_move(21, 5);
        kt_draw(34, 10);
    });
    EXPECT_PICTURE(drawn([] { kt_3Dline(1.5, 0.5, 4, 0, -1, -4); }), cut_second);

    // Wholly behind the near plane, or wholly beyond far: nothing, and the position stays.
    kt_move(7, 9);
    EXPECT_PICTURE(drawn([] { kt_3Dline(0, 0, 0.5, 1, 1, -3); }), Picture(kWidth, kHeight));
    EXPECT_PICTURE(drawn([] { kt_3Dline(0, 0, 1, 1, 1, 1); }), Picture(kWidth, kHeight));
    kt_3Dsetzclip(1, 3);
    EXPECT_PICTURE(drawn([] { kt_3Dline(-1.5, 0.5, 4, 1.5, -1, 4); }), Picture(kWidth, kHeight));
    expect_position(7, 9);
    // One end beyond far: drawn whole.
    EXPECT_PICTURE(drawn([] { kt_3Dline(-1.5, 0.5, 4, 1.5, -1, 2.5); }), drawn([] {
                       kt_move(3, 5);
                       kt_draw(26, 18);  // (1.5 / 2.5) * 24 = 14.4, (-1 / 2.5) * -24 = 9.6
                   }));
}

TEST_P(Draw3D, ZBufferedLinesCarryTheViewDepths) {
    open_zbuffer();
    kt_3Drenderstate(kRenderZBuffer | kRenderZClip);
    const Picture expected = drawn([] {
        kt_move(34, 10);
        kt_drawz(21, 5, 1, 4);
    });
    ASSERT_FALSE(expected.changed(0).empty());
    EXPECT_PICTURE(drawn([] { kt_3Dline(0, -1, -4, 1.5, 0.5, 4); }), expected);
    expect_position(21, 5);
    // The same line at depths 2 and 4 does not show through a slab at depth 1.5 but passes in
    // front of one at depth 5.
    const World behind = {0, 0, 1.5, 0, 0, 1.5, 0, 0, 1.5, 0, 0, 1.5};
    const int all[] = {0, 0, kWidth, 0, kWidth, kHeight, 0, kHeight};
    const Picture line_only = drawn([] { kt_3Dline(-1.5, 0.5, 4, 0.75, 0.25, 2); });
    const Picture hidden = drawn([&] {
        kt_setcolor(0);
        kt_polyfilz(all, behind.data(), 4);
        kt_setcolor(static_cast<int>(colour()));
        kt_3Dline(-1.5, 0.5, 4, 0.75, 0.25, 2);
    });
    EXPECT_PICTURE(hidden, Picture(kWidth, kHeight));
    const World far_slab = {0, 0, 5, 0, 0, 5, 0, 0, 5, 0, 0, 5};
    EXPECT_PICTURE(drawn([&] {
                       kt_setcolor(0);
                       kt_polyfilz(all, far_slab.data(), 4);
                       kt_setcolor(static_cast<int>(colour()));
                       kt_3Dline(-1.5, 0.5, 4, 0.75, 0.25, 2);
                   }),
                   line_only);
}

TEST_P(Draw3D, CountsBelowTwoAndMissingArraysDrawAndChangeNothing) {
    open_zbuffer();
    const Colours rgb(9, 200);
    const Picture background = patterned();
    for (int flags : {0, 2, 4, 6, 8, 14}) {
        kt_3Drenderstate(flags);
        for (int count : {1, 0, -1, -3, INT_MIN}) {
            write(background);
            kt_move(5, 6);
            kt_3Dpolygon(kTriangle.data(), count);
            kt_3Dpolygonobject(kTriangle.data(), count);
            kt_3Dshade(kTriangle.data(), rgb.data(), count);
            kt_3Dshadeobject(kTriangle.data(), rgb.data(), count);
            // Missing arrays draw nothing either, clipped or not.
            kt_3Dpolygon(nullptr, 3);
            kt_3Dshade(kTriangle.data(), nullptr, 3);
            EXPECT_PICTURE(read(), background);
            expect_position(5, 6);
        }
    }
}

// Polygons beyond what the fixed scratch areas hold are drawn whole and nothing is written past
// them (the sanitizer watches): 300 vertices fit, 400 do not, nor 800 clipped colour triples.
TEST_P(Draw3D, LargePolygonsAreDrawnWhole) {
    open_zbuffer();
    for (int n : {300, 400, 800}) {
        // A clockwise triangle far larger than the buffer with its edges cut into n integer steps
        // on the screen, unprojected at depth 4.
        const int corners[3][2] = {{-400, -300}, {420, -300}, {12, 500}};
        World view;
        Vertices points;
        Colours rgb;
        for (int i = 0; i < n; ++i) {
            const int side = i * 3 / n, first = side * n / 3, last = (side + 1) * n / 3;
            const double f = double(i - first) / double(last - first);
            const int* a = corners[side];
            const int* b = corners[(side + 1) % 3];
            const int sx = int(std::lround(a[0] + f * (b[0] - a[0])));
            const int sy = int(std::lround(a[1] + f * (b[1] - a[1])));
            points.insert(points.end(), {sx, sy});
            view.insert(view.end(), {(sx - 12) / 6.0, (8 - sy) / 6.0, 4.0});
            rgb.insert(rgb.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i % 256), 60});
        }
        kt_3Drenderstate(0);
        const Picture flat = drawn([&] { kt_polyfill(points.data(), 0, -n); });
        ASSERT_FALSE(flat.changed(0).empty());
        EXPECT_PICTURE(drawn([&] { kt_3Dpolygon(view.data(), n); }), flat) << n;
        kt_3Drenderstate(kRenderZClip);
        EXPECT_PICTURE(drawn([&] { kt_3Dpolygon(view.data(), n); }), flat) << n;
        kt_3Drenderstate(kRenderZClip | kRenderZBuffer);
        const Picture shaded = drawn([&] {
            std::vector<double> depths(view);
            kt_gouraudz(points.data(), rgb.data(), depths.data(), n);
        });
        EXPECT_PICTURE(drawn([&] { kt_3Dshade(view.data(), rgb.data(), n); }), shaded) << n;
    }
}

// One scene through the viewer and object transforms, as a picture both variants must draw: a
// cube seen from above and to the side, turned 30 degrees about y, its three front faces filled
// (the back faces fail the winding test).
TEST_P(Draw3D, CubeSceneGivesTheSamePixelsInBothVariants) {
    const double cube[6][12] = {
        {-1, -1, -1, -1, 1, -1, 1, 1, -1, 1, -1, -1},  // z = -1, facing -z
        {1, -1, 1, 1, 1, 1, -1, 1, 1, -1, -1, 1},      // z = +1
        {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1, -1, -1},  // x = -1
        {1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1},      // x = +1
        {-1, 1, -1, -1, 1, 1, 1, 1, 1, 1, 1, -1},      // y = +1
        {-1, -1, 1, -1, -1, -1, 1, -1, -1, 1, -1, 1},  // y = -1
    };
    const uint32_t inks[6] = {1, 2, 3, 4, 5, 6};
    kt_3Dlookat(2.5, 3, -4.5, 0, 0, 0);
    kt_3Dsetobject(0, 0, 0, 0, 300, 0);
    kt_3Dviewport(0, kWidth - 1, 0, kHeight - 1, 1.1);
    fresh();
    for (int f = 0; f < 6; ++f) {
        kt_setcolor(static_cast<int>(inks[f]));
        kt_3Dpolygonobject(cube[f], 4);
    }
    const char* expected[kHeight] = {
        "........................",
        "........................",
        "........................",
        "......5555555555........",
        ".......555555555555.....",
        ".......155555555444.....",
        ".......115555444444.....",
        ".......111444444444.....",
        ".......111444444444.....",
        ".......111444444444.....",
        ".......111444444444.....",
        ".......111444444444.....",
        "........1144444444......",
        ".........1444444........",
        ".........14444..........",
        "..........44............",
    };
    const Picture actual = read();
    std::string got;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) got += actual.at(x, y) ? char('0' + actual.at(x, y)) : '.';
        got += '\n';
    }
    std::string want;
    for (const char* row : expected) want += std::string(row) + '\n';
    EXPECT_EQ(got, want);
}

DRAW_SUITE(Draw3D);

}  // namespace
