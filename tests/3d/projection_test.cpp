// The viewport and projection against points worked out by hand, and the near-plane clippers
// against polygons whose cut points are exact in binary (t of 0.5 or 0.25), with colours and
// texture coordinates carried along.
#include <3d/texture_state.h>
#include <core/state.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Points = std::vector<int>;
using Vertices = std::vector<double>;

class Projection : public ::testing::Test {
protected:
    void SetUp() override {
        kt::scene = kt::Scene3D{};
        kt::textures.float_coordinates = 0;
    }
    void TearDown() override {
        kt::scene = kt::Scene3D{};
        kt::textures.float_coordinates = 0;
    }

    static Points project(const Vertices& v) {
        Points out(v.size() / 3 * 2, 12345);
        kt_3Dproject(v.data(), out.data(), static_cast<int>(v.size() / 3));
        return out;
    }
};

TEST_F(Projection, ViewportScalesFollowTheWidth) {
    EXPECT_EQ(kt_3Dviewport(0, 639, 0, 479, 1.0), 0);
    EXPECT_EQ(kt::scene.xscale, 640.0);
    EXPECT_EQ(kt::scene.yscale, -640.0);
    EXPECT_EQ(kt::scene.centerx, 320);
    EXPECT_EQ(kt::scene.centery, 240);
    EXPECT_EQ(project({1, 1, 2}), (Points{640, -80}));

    kt_3Dviewport(10, 19, 5, 8, 0.5);  // 10 by 4
    EXPECT_EQ(kt::scene.xscale, 5.0);
    EXPECT_EQ(kt::scene.yscale, -5.0);
    EXPECT_EQ(kt::scene.centerx, 15);
    EXPECT_EQ(kt::scene.centery, 7);
    kt_3Dviewport(-7, -1, 3, 5, 2.0);  // 7 by 3: the odd halves round down
    EXPECT_EQ(kt::scene.xscale, 14.0);
    EXPECT_EQ(kt::scene.centerx, -4);
    EXPECT_EQ(kt::scene.centery, 4);
    // A maximum below its minimum is used as it is.
    kt_3Dviewport(5, 2, 0, 0, 1.0);  // w = -2, halved as the unsigned 0xFFFFFFFE
    EXPECT_EQ(kt::scene.xscale, -2.0);
    EXPECT_EQ(kt::scene.centerx, static_cast<int32_t>(5u + 0x7FFFFFFFu));
    EXPECT_EQ(kt::scene.centery, 0);
}

TEST_F(Projection, ClipRectangleIsLeftAlone) {
    kt::graphics.clip = {1, 2, 3, 4};
    kt_3Dviewport(0, 99, 0, 99, 1.0);
    EXPECT_EQ(kt::graphics.clip.minx, 1);
    EXPECT_EQ(kt::graphics.clip.maxy, 4);
    kt::graphics = kt::GraphicsState{};
}

TEST_F(Projection, RoundsToNearestWithTiesToEven) {
    kt_3Dviewport(0, 1, 0, 1, 0.5);  // scales 1 and -1, centre (1, 1)
    EXPECT_EQ(project({0.5, 0, 1, 1.5, 0, 1, 2.5, 0, 1, -0.5, 0, 1, -1.5, 0, 1, 0.49, 0, 1, 0.51, 0, 1}),
              (Points{1, 1, 3, 1, 3, 1, 1, 1, -1, 1, 1, 1, 2, 1}));
    EXPECT_EQ(project({0, 0.5, 1, 0, 1.5, 1, 0, -2.5, 1}), (Points{1, 1, 1, -1, 1, 3}));
    // x / z first, then the scale: (3 / 8) * 4 = 1.5 rounds to 2.
    kt_3Dviewport(0, 7, 0, 7, 0.5);
    EXPECT_EQ(project({3, 0, 8}), (Points{6, 4}));
}

TEST_F(Projection, BehindTheViewerMirrorsAndZeroDepthGivesTheIndefiniteValue) {
    kt_3Dviewport(0, 99, 0, 99, 1.0);  // scales 100 and -100, centre (50, 50)
    EXPECT_EQ(project({1, 1, -2}), (Points{0, 100}));
    EXPECT_EQ(project({0.2, -0.1, 2}), (Points{60, 55}));
    // z = 0 and NaN have no integer: the integer-indefinite value plus the centre, wrapped.
    const int indefinite = static_cast<int>(0x80000000u + 50u);
    EXPECT_EQ(project({1, 1, 0}), (Points{indefinite, indefinite}));
    EXPECT_EQ(project({0, 0, 0}), (Points{indefinite, indefinite}));  // 0 * inf is NaN
    EXPECT_EQ(project({1e9, -1e9, 1e-9}), (Points{indefinite, indefinite}));
}

TEST_F(Projection, BeforeAViewportEveryPointLandsOnTheOrigin) {
    EXPECT_EQ(project({3, -4, 5, 100, 100, 0.5}), (Points{0, 0, 0, 0}));
}

TEST_F(Projection, CountsBelowOneWriteNothing) {
    kt_3Dviewport(0, 99, 0, 99, 1.0);
    const Vertices v = {1, 1, 2};
    Points out = {7, 7};
    kt_3Dproject(v.data(), out.data(), 0);
    kt_3Dproject(v.data(), out.data(), -1);
    EXPECT_EQ(out, (Points{7, 7}));
}

// ---- near-plane clipping ----

struct ClipResult {
    int count;
    Vertices vertices;
};

ClipResult zclip(const Vertices& in) {
    Vertices out(in.size() * 2 + 3, -77.0);
    const int n = kt_3Dzclip(in.data(), out.data(), static_cast<int>(in.size() / 3));
    for (size_t i = size_t(std::max(n, 0)) * 3; i < out.size(); ++i) EXPECT_EQ(out[i], -77.0) << "written past the result";
    out.resize(size_t(std::max(n, 0)) * 3);
    return {n, out};
}

TEST_F(Projection, ClipKeepsWhatLiesBeyondTheNearPlane) {
    const Vertices a = {0, 0, 3}, b = {2, 0, 3}, c = {0, 2, -1};
    auto cat = [](std::initializer_list<Vertices> parts) {
        Vertices out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const struct {
        Vertices in;
        int count;
        Vertices out;
    } cases[] = {
        // all in front: unchanged
        {cat({a, b, {0, 2, 5}}), 3, cat({a, b, {0, 2, 5}})},
        // one behind: the cut from the last vertex to the first comes first
        {cat({a, b, c}), 4, cat({{0, 1, 1}, a, b, {1, 1, 1}})},
        {cat({c, a, b}), 4, cat({{1, 1, 1}, {0, 1, 1}, a, b})},
        // two behind: a triangle
        {cat({a, {2, 0, -1}, c}), 3, cat({{0, 1, 1}, a, {1, 0, 1}})},
        // all behind, and all at exactly the near distance (outside)
        {cat({{0, 0, -1}, {1, 0, 0.5}, {0, 1, 1}}), 0, {}},
        {cat({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), 0, {}},
        // a vertex at exactly the near distance is outside: cut twice at itself
        {cat({a, b, {4, 4, 1}}), 4, cat({{4, 4, 1}, a, b, {4, 4, 1}})},
        // cuts at t = 0.25 and 0.75
        {cat({{0, 0, 4}, {4, 8, 0}}), 3, cat({{3, 6, 1}, {0, 0, 4}, {3, 6, 1}})},
    };
    for (const auto& k : cases) {
        const ClipResult r = zclip(k.in);
        EXPECT_EQ(r.count, k.count);
        EXPECT_EQ(r.vertices, k.out);
    }
}

TEST_F(Projection, ClipRejectsOnlyWhatLiesWhollyBeyondFar) {
    kt_3Dsetzclip(2.0, 10.0);
    EXPECT_EQ(kt::scene.near_distance, 2.0);
    EXPECT_EQ(kt::scene.far_distance, 10.0);
    EXPECT_EQ(zclip({0, 0, 11, 1, 0, 12, 0, 1, 10.5}).count, 0);
    const Vertices one_at_far = {0, 0, 11, 1, 0, 10, 0, 1, 50};
    const ClipResult r = zclip(one_at_far);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.vertices, one_at_far) << "nothing is cut at the far distance";
    // The near distance moves the cut.
    EXPECT_EQ(zclip({0, 0, 4, 0, 4, 0, 0, 0, 4}).vertices, (Vertices{0, 0, 4, 0, 2, 2, 0, 2, 2, 0, 0, 4}));
}

TEST_F(Projection, ClipCountsBelowTwoGiveNothing) {
    const Vertices v = {0, 0, 5, 1, 1, 5};
    for (int count : {0, 1, -1, INT_MIN}) {
        double out[6] = {-1, -1, -1, -1, -1, -1};
        unsigned char colours[6] = {9, 9, 9, 9, 9, 9};
        unsigned char texture[16] = {};
        EXPECT_EQ(kt_3Dzclip(v.data(), out, count), 0);
        EXPECT_EQ(kt_3Dzcliprgb(v.data(), out, colours, colours, count), 0);
        EXPECT_EQ(kt_3Dzcliptm(v.data(), out, texture, texture, count), 0);
        for (double d : out) EXPECT_EQ(d, -1.0);
    }
    // Two vertices make a polygon: one in front, one behind gives the cut, the vertex, the cut.
    double out[12];
    EXPECT_EQ(kt_3Dzclip(Vertices{0, 0, 3, 4, 0, -1}.data(), out, 2), 3);
    EXPECT_EQ(Vertices(out, out + 9), (Vertices{2, 0, 1, 0, 0, 3, 2, 0, 1}));
}

TEST_F(Projection, ColoursAreCutWithTheirVertices) {
    // Cut points at t = 0.5 (C to A) and 0.5 (B to C), colours rounded half to even.
    const Vertices v = {0, 0, 3, 2, 0, 3, 0, 2, -1};
    const unsigned char in[] = {255, 0, 10, 0, 255, 21, 0, 255, 0};
    unsigned char out[18];
    std::memset(out, 0xEE, sizeof out);
    double vout[18];
    ASSERT_EQ(kt_3Dzcliprgb(v.data(), vout, in, out, 3), 4);
    const unsigned char expected[] = {128, 127, 5,    // C to A: 0 + round(127.5), 255 + round(-127.5), 0 + round(5)
                                      255, 0,   10,   // A
                                      0,   255, 21,   // B
                                      0,   255, 11};  // B to C: 21 + round(-10.5) = 21 - 10
    EXPECT_EQ(std::memcmp(out, expected, sizeof expected), 0);
    EXPECT_EQ(out[12], 0xEE);

    // t = 0.75 from the second vertex, 0.25 from the first: 20 + round(-7.5) = 12, 10 + round(2.5) = 12.
    const Vertices q = {0, 0, 2, 0, 0, -2};
    const unsigned char qin[] = {10, 20, 0, 20, 10, 255};
    unsigned char qout[9];
    ASSERT_EQ(kt_3Dzcliprgb(q.data(), vout, qin, qout, 2), 3);
    const unsigned char qexpected[] = {12, 18, 64, 10, 20, 0, 12, 18, 64};
    EXPECT_EQ(std::memcmp(qout, qexpected, sizeof qexpected), 0);
}

TEST_F(Projection, TextureCoordinatesAreCutAsIntegersOrFloats) {
    const Vertices v = {0, 0, 3, 2, 0, 3, 0, 2, -1};
    double vout[18];
    {
        const int32_t in[] = {1, 2, 100, -7, 2, 3};
        int32_t out[12];
        ASSERT_EQ(kt_3Dzcliptm(v.data(), vout, in, out, 3), 4);
        // C to A: round(1.5) = 2 and round(2.5) = 2; B to C: round(51) and round(-2).
        const int32_t expected[] = {2, 2, 1, 2, 100, -7, 51, -2};
        EXPECT_EQ(std::memcmp(out, expected, sizeof expected), 0);
    }
    {
        const int32_t in[] = {INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0, 0};
        int32_t out[12];
        ASSERT_EQ(kt_3Dzcliptm(v.data(), vout, in, out, 3), 4);
        EXPECT_EQ(out[0], INT_MIN / 2);
        EXPECT_EQ(out[6], INT_MAX / 2 + 1);  // 1073741823.5 rounds to even
    }
    kt::textures.float_coordinates = 1;
    {
        const float in[] = {1.0f, 2.0f, 100.0f, -7.0f, 2.0f, 3.0f};
        float out[12];
        ASSERT_EQ(kt_3Dzcliptm(v.data(), vout, in, out, 3), 4);
        const float expected[] = {1.5f, 2.5f, 1.0f, 2.0f, 100.0f, -7.0f, 51.0f, -2.0f};
        EXPECT_EQ(std::memcmp(out, expected, sizeof expected), 0);
    }
}

}  // namespace
