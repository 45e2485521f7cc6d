// Texture-mapped 3D polygons at every depth of both variants: each pair of the perspective and
// z-buffer flags must reach its mapper with the projected points, the texture coordinates and the
// view vertices, checked against that mapper called here on values worked out by hand; with the
// near-plane clip, the cut points' texture coordinates as integers (rounded half to even) and as
// floats.
#include "../draw/draw_fixture.h"

#include <3d/texture_state.h>

#include <vector>

using namespace kt;

namespace {

using World = std::vector<double>;

class Textured3D : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        scene = Scene3D{};
        textures = TextureState{};
        kt_3Dviewport(0, kWidth - 1, 0, kHeight - 1, 1.0);  // (x, y, 4) lands on (12 + 6x, 8 - 6y)
        zbuffer = kt_zballoc(kWidth, kHeight);
        ASSERT_NE(zbuffer, 0);
        ASSERT_EQ(kt_zbopen(zbuffer), 0);
        ASSERT_EQ(kt_tminit(2), 0);
        // An 8 x 8 texture whose texels all differ and none is 0.
        const int texel_bytes = bytes() >= 3 ? 3 : bytes();
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const uint32_t v = uint32_t(1 + c + 8 * r) * 0x030201u;
                for (int k = 0; k < texel_bytes; ++k) texels.push_back(uint8_t(v >> 8 * k));
            }
        ASSERT_EQ(kt_tmdefine(texels.data(), 8, 8), 0);
        kt_tmselect(0);
    }
    void TearDown() override {
        kt_tmfree(-1);
        kt_zbfree(zbuffer);
        scene = Scene3D{};
        textures = TextureState{};
        DrawTest::TearDown();
    }

    template <class F>
    Picture drawn(F draw) {
        clear(0);
        kt_zbframe();
        draw();
        return read();
    }

    // The mapper the flags name, called directly.
    static void mapper(int flags, const int* points, const void* coordinates, const double* view, int count) {
        switch (flags & (kRenderPerspective | kRenderZBuffer)) {
            case 0: kt_texmap(points, coordinates, count); break;
            case kRenderPerspective: kt_texmapp(points, coordinates, view, count); break;
            case kRenderZBuffer: kt_texmapz(points, coordinates, view, count); break;
            default: kt_texmappz(points, coordinates, view, count); break;
        }
    }

    intptr_t zbuffer = 0;
    std::vector<unsigned char> texels;
};

// (3, 5), (21, 5), (12, 14), clockwise on the screen, at depth 4.
const World kTriangle = {-1.5, 0.5, 4, 1.5, 0.5, 4, 0, -1, 4};
const int kCoordinates[] = {0, 0, 7, 0, 4, 7};
const float kFloatCoordinates[] = {0, 0, 7, 0, 4, 7};

// The third vertex behind the viewer at (0, -1, -4): clipped at near 1 into cut C-A (t = 5/8), A,
// B, cut B-C (t = 3/8).
const World kCrossing = {-1.5, 0.5, 4, 1.5, 0.5, 4, 0, -1, -4};
const int kCrossingPoints[] = {-10, 10, 3, 5, 21, 5, 34, 10};
const double kCrossingView[] = {-0.9375, -0.0625, 1, -1.5, 0.5, 4, 1.5, 0.5, 4, 0.9375, -0.0625, 1};
// u = 4 - 2.5 = 1.5 and v = 7 - 4.375 = 2.625; u = 7 - 1.125 = 5.875 and v = 2.625.
const int kCrossingCoordinates[] = {2, 3, 0, 0, 7, 0, 6, 3};
const float kCrossingFloatCoordinates[] = {1.5f, 2.625f, 0, 0, 7, 0, 5.875f, 2.625f};

// A triangle tilted from depth 4 to depth 2 (perspective and affine mapping differ), in both
// windings (only the z-buffered mappers draw the reversed one).
TEST_P(Textured3D, EachFlagPairReachesItsMapper) {
    const struct {
        World world;
        int points[6];
        int coordinates[6];
        bool clockwise;
    } triangles[] = {
        {{-1.5, 0.5, 4, 0.75, 0.25, 2, 0, -0.5, 2}, {3, 5, 21, 5, 12, 14}, {0, 0, 7, 0, 4, 7}, true},
        {{0, -0.5, 2, 0.75, 0.25, 2, -1.5, 0.5, 4}, {12, 14, 21, 5, 3, 5}, {4, 7, 7, 0, 0, 0}, false},
    };
    for (const auto& t : triangles) {
        for (int flags : {0, kRenderPerspective, kRenderZBuffer, kRenderPerspective | kRenderZBuffer}) {
            const Picture expected = drawn([&] { mapper(flags, t.points, t.coordinates, t.world.data(), 3); });
            if (t.clockwise || (flags & kRenderZBuffer)) {
                ASSERT_FALSE(expected.changed(0).empty()) << flags;
            }
            kt_3Drenderstate(flags | kRenderWireframe);  // the wireframe flag means nothing here
            EXPECT_PICTURE(drawn([&] { kt_3Dtexturemap(t.world.data(), t.coordinates, 3); }), expected) << flags;
            kt_3Dsetobject(0, 0, 2, 0, 0, 0);
            World object = t.world;
            for (size_t i = 2; i < object.size(); i += 3) object[i] -= 2;
            EXPECT_PICTURE(drawn([&] { kt_3Dtexturemapobject(object.data(), t.coordinates, 3); }), expected) << flags;
            kt_3Drenderstate(0);
            scene = Scene3D{};
            kt_3Dviewport(0, kWidth - 1, 0, kHeight - 1, 1.0);
        }
    }
    // Perspective and affine mapping of the tilted triangle really differ.
    const auto& t = triangles[0];
    EXPECT_NE(drawn([&] { mapper(0, t.points, t.coordinates, t.world.data(), 3); }),
              drawn([&] { mapper(kRenderPerspective, t.points, t.coordinates, t.world.data(), 3); }));
}

TEST_P(Textured3D, ClippedTextureCoordinatesAsIntegersAndFloats) {
    for (int flags : {0, kRenderPerspective, kRenderZBuffer, kRenderPerspective | kRenderZBuffer}) {
        kt_3Drenderstate(flags | kRenderZClip);
        textures.float_coordinates = 0;
        const Picture expected =
            drawn([&] { mapper(flags, kCrossingPoints, kCrossingCoordinates, kCrossingView, 4); });
        ASSERT_FALSE(expected.changed(0).empty()) << flags;
        EXPECT_PICTURE(drawn([&] { kt_3Dtexturemap(kCrossing.data(), kCoordinates, 3); }), expected) << flags;

        kt_tmunits(1);
        ASSERT_EQ(textures.float_coordinates, 1);
        const Picture expected_floats =
            drawn([&] { mapper(flags, kCrossingPoints, kCrossingFloatCoordinates, kCrossingView, 4); });
        EXPECT_PICTURE(drawn([&] { kt_3Dtexturemap(kCrossing.data(), kFloatCoordinates, 3); }), expected_floats)
            << flags;
        kt_tmunits(0);
    }
}

TEST_P(Textured3D, NothingBelowTwoVerticesOrWhenAllIsClippedAway) {
    const Picture background = patterned();
    const World behind = {0, 0, -1, 1, 0, -2, 0, 1, 0.5};
    for (int flags : {kRenderZClip, kRenderZClip | kRenderPerspective | kRenderZBuffer}) {
        kt_3Drenderstate(flags);
        write(background);
        kt_3Dtexturemap(kTriangle.data(), kCoordinates, 1);
        kt_3Dtexturemap(kTriangle.data(), kCoordinates, -2);
        kt_3Dtexturemapobject(kTriangle.data(), kCoordinates, 0);
        kt_3Dtexturemap(behind.data(), kCoordinates, 3);
        EXPECT_PICTURE(read(), background) << flags;
    }
}

DRAW_SUITE(Textured3D);

}  // namespace
