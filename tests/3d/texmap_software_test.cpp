// The four software texture mappers at every depth of both variants, against pictures built here:
// textures whose texels name their own column and row, so every drawn pixel tells which texel it
// took; exact pictures for axis-aligned quads, and for a slanted wall the perspective-correct and
// screen-linear texel positions worked out from the wall's geometry.
#include "../draw/draw_fixture.h"

#include <3d/texmap_software.h>
#include <3d/texture_state.h>
#include <draw/zbuffer.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kt;

namespace {

enum Mapper { kAffine, kPerspective, kAffineDepth, kPerspectiveDepth };
constexpr Mapper kMappers[] = {kAffine, kPerspective, kAffineDepth, kPerspectiveDepth};
const char* name(Mapper m) {
    static const char* names[] = {"texmap", "texmapp", "texmapz", "texmappz"};
    return names[m];
}
bool depth_tested(Mapper m) { return m == kAffineDepth || m == kPerspectiveDepth; }

struct Polygon {
    std::vector<int> points;
    std::vector<int> coordinates;  // integer (u, v) per vertex
    std::vector<double> z;         // per vertex

    std::vector<double> records() const {
        std::vector<double> out;
        for (double d : z) out.insert(out.end(), {0.0, 0.0, d});
        return out;
    }
    std::vector<float> float_coordinates() const { return {coordinates.begin(), coordinates.end()}; }
    int count() const { return int(points.size() / 2); }
};

int map(Mapper m, const Polygon& p, const void* coordinates) {
    const std::vector<double> d = p.records();
    switch (m) {
        case kAffine: return kt_texmap(p.points.data(), coordinates, p.count());
        case kPerspective: return kt_texmapp(p.points.data(), coordinates, d.data(), p.count());
        case kAffineDepth: return kt_texmapz(p.points.data(), coordinates, d.data(), p.count());
        default: return kt_texmappz(p.points.data(), coordinates, d.data(), p.count());
    }
}
int map(Mapper m, const Polygon& p) { return map(m, p, p.coordinates.data()); }

// The quad (x, y) to (x + w, y + h), clockwise on the screen, at depth z everywhere.
Polygon quad(int x, int y, int w, int h, std::vector<int> coordinates, double z = 2.0) {
    return {{x, y, x + w, y, x + w, y + h, x, y + h}, std::move(coordinates), {z, z, z, z}};
}

class TextureMapping : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        textures = TextureState{};
        handle = kt_zballoc(kWidth, kHeight);
        ASSERT_NE(handle, 0);
        ASSERT_EQ(kt_zbopen(handle), 0);
        ASSERT_EQ(kt_tminit(4), 0);
    }
    void TearDown() override {
        kt_tmfree(-1);
        kt_zbfree(handle);
        DrawTest::TearDown();
    }

    int texel_bytes() const { return bytes() >= 3 ? 3 : bytes(); }

    // The pixel a texel of the naming texture shows as, read back at this depth.
    uint32_t named(int column, int row) const {
        switch (bytes()) {
            case 1: return uint32_t(1 + column + 16 * row);
            case 2: return uint32_t((row + 1) << 8 | (column + 1));
            default: return uint32_t(0xA5 << 16 | (row + 1) << 8 | (column + 1));
        }
    }
    // The texel a pixel of the naming texture came from.
    std::pair<int, int> texel_of(uint32_t pixel) const {
        if (bytes() == 1) return {int(pixel - 1) % 16, int(pixel - 1) / 16};
        return {int(pixel & 0xFF) - 1, int((pixel >> 8) & 0xFF) - 1};
    }

    // A texture of the selected format, every texel from value(column, row) (a pixel value as read
    // back), defined and selected; kept exactly as large as its texels.
    template <class Value>
    void make_texture(int w, int h, Value&& value) {
        texels.assign(size_t(w) * h * texel_bytes(), 0);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const uint32_t v = value(c, r);
                for (int k = 0; k < texel_bytes(); ++k) texels[(size_t(r) * w + c) * texel_bytes() + k] = uint8_t(v >> 8 * k);
            }
        kt_tmfree(-1);
        ASSERT_EQ(kt_tmdefine(texels.data(), w, h), 0);
        kt_tmselect(0);
    }
    void naming_texture(int w, int h) {
        make_texture(w, h, [&](int c, int r) { return named(c, r); });
    }

    // A fresh start for each drawing: the patterned background and a cleared z-buffer.
    Picture fresh() {
        const Picture background = patterned();
        write(background);
        kt_zbopen(handle);
        return background;
    }

    static uint32_t word(int x, int y) {
        return reinterpret_cast<const uint32_t*>(graphics.zbuffer)[zbuffer_index(x, y)];
    }

    intptr_t handle = 0;
    std::vector<unsigned char> texels;
};

// Spans sample half a step in, edges do not: coordinates from 0 to w - 1 across w pixels and from
// 0 to h down h rows give every texel once, in place. Perspective at one depth is affine.
TEST_P(TextureMapping, AxisAlignedQuadReproducesTheTexture) {
    naming_texture(8, 6);
    const Polygon p = quad(5, 3, 8, 6, {0, 0, 7, 0, 7, 6, 0, 6});
    for (Mapper m : kMappers) {
        Picture expected = fresh();
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 8; ++c) expected.at(5 + c, 3 + r) = named(c, r);
        EXPECT_EQ(map(m, p), 0);
        EXPECT_PICTURE(read(), expected) << name(m);
    }
}

// The 4 x 4 square with texture coordinates 0 to 3: samples at 0.375, 1.125, 1.875, 2.625 across
// (columns 0, 1, 2, 3) and 0, 0.75, 1.5, 2.25 down (rows 0, 1, 2, 2). The other vertex order is
// drawn only by the depth-testing mappers.
TEST_P(TextureMapping, SquareSamplesAndVertexOrder) {
    naming_texture(4, 4);
    const int rows[] = {0, 1, 2, 2};
    const Polygon clockwise = quad(0, 0, 4, 4, {0, 0, 3, 0, 3, 3, 0, 3});
    const Polygon anticlockwise{{0, 0, 0, 4, 4, 4, 4, 0}, {0, 0, 0, 3, 3, 3, 3, 0}, {2, 2, 2, 2}};
    for (Mapper m : kMappers) {
        Picture square = fresh();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) square.at(x, y) = named(x, rows[y]);
        map(m, clockwise);
        EXPECT_PICTURE(read(), square) << name(m);
        const Picture background = fresh();
        map(m, anticlockwise);
        EXPECT_PICTURE(read(), depth_tested(m) ? square : background) << name(m) << " anticlockwise";
    }
}

// A wall seen at an angle: its left edge (x = 2, rows 2 to 14) at z = 1, its right edge (x = 22,
// rows 5 to 11) at z = 2, the texture stretched over it. On the wall u/z, v/z and 1/z are linear
// on the screen, so the texel at a sample point is known exactly; the affine mappers instead take
// u and v linear between the polygon's edges on each row.
class Wall {
public:
    static Polygon polygon() { return {{2, 2, 22, 5, 22, 11, 2, 14}, {0, 0, 15, 0, 15, 14, 0, 14}, {1, 2, 2, 1}}; }

    // Sample points are the pixel's centre across (x + 0.5) and its row down (y).
    static std::pair<double, double> perspective(int x, int y) {
        const double sx = x + 0.5, t = (sx - 2) / 20;
        const double w = 1 - 0.5 * t, uw = 7.5 * t, vw = 14 * (y - 2 - 3 * t) / 12;
        return {uw / w, vw / w};
    }
    static std::pair<double, double> affine(int x, int y) {
        // The ends of row y: the left edge, and the top, right or bottom edge.
        const double lv = 14.0 * (y - 2) / 12;
        double rx, ru, rv;
        if (y < 5) {
            const double t = (y - 2) / 3.0;
            rx = 2 + 20 * t, ru = 15 * t, rv = 0;
        } else if (y <= 11) {
            rx = 22, ru = 15, rv = 14.0 * (y - 5) / 6;
        } else {
            const double t = (y - 11) / 3.0;
            rx = 22 - 20 * t, ru = 15 * (1 - t), rv = 14;
        }
        const double s = (x + 0.5 - 2) / (rx - 2);
        return {ru * s, lv + (rv - lv) * s};
    }
};

// Exact division every 1 or 4 pixels keeps the perspective mappers within a texel of the wall;
// a span length longer than the rows divides only at each row's ends, which shows.
TEST_P(TextureMapping, PerspectiveFollowsTheWallAffineDoesNot) {
    naming_texture(16, 15);
    const Polygon wall = Wall::polygon();
    Picture pictures[2];
    for (int span : {1, 4}) {
        kt_tmspan(span);
        std::vector<std::pair<int, int>> taken[4];
        for (Mapper m : kMappers) {
            const Picture background = fresh();
            map(m, wall);
            const Picture got = read();
            const bool perspective = m == kPerspective || m == kPerspectiveDepth;
            int drawn = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (got.at(x, y) == background.at(x, y)) {
                        taken[m].emplace_back(-1, -1);
                        continue;
                    }
                    ++drawn;
                    const auto [c, r] = texel_of(got.at(x, y));
                    const auto [u, v] = perspective ? Wall::perspective(x, y) : Wall::affine(x, y);
                    EXPECT_LE(std::abs(c - u), 1.0) << name(m) << " span " << span << " at " << x << "," << y;
                    EXPECT_LE(std::abs(r - v), 1.0) << name(m) << " span " << span << " at " << x << "," << y;
                    taken[m].emplace_back(c, r);
                    // 1/z on the wall is 1 - (x - 2) / 40 at the pixel's left edge, in 8.24: exact
                    // at chunk starts (kt_texmappz), truncated steps from the vertices (kt_texmapz).
                    // Rows 5 to 11 run between the two upright edges, whose x is exact.
                    if (depth_tested(m) && y >= 5 && y <= 11) {
                        const double exact = (1 - (x - 2) / 40.0) * 16777216.0;
                        EXPECT_NEAR(double(word(x, y)), exact, m == kPerspectiveDepth ? 2.0 : 40.0)
                            << name(m) << " span " << span << " at " << x << "," << y;
                    }
                }
            // Rows 2 to 13, each from x = 2 to the right edge of the wall.
            EXPECT_GT(drawn, 180) << name(m);
        }
        // The depth test changes nothing on an empty z-buffer; perspective changes much.
        EXPECT_EQ(taken[kAffine], taken[kAffineDepth]) << span;
        EXPECT_EQ(taken[kPerspective], taken[kPerspectiveDepth]) << span;
        int far_apart = 0;
        for (size_t i = 0; i < taken[kAffine].size(); ++i)
            if (std::abs(taken[kAffine][i].first - taken[kPerspective][i].first) >= 2) ++far_apart;
        EXPECT_GT(far_apart, 20) << span;
    }
    for (int span : {1, 32}) {
        kt_tmspan(span);
        fresh();
        map(kPerspective, wall);
        pictures[span == 32] = read();
        fresh();
        map(kPerspectiveDepth, wall);
        EXPECT_PICTURE(read(), pictures[span == 32]) << span;
    }
    EXPECT_NE(pictures[0], pictures[1]);
    // A span length below 1 divides at every pixel, as 1 does.
    for (int span : {0, -1, INT_MIN}) {
        kt_tmspan(span);
        for (Mapper m : {kPerspective, kPerspectiveDepth}) {
            fresh();
            map(m, wall);
            EXPECT_PICTURE(read(), pictures[0]) << name(m) << " span " << span;
        }
    }
    kt_tmspan(32);
}

// Texel value 0 is transparent only while the flag is set; the depth-testing mappers then leave
// the pixel's z-buffer word too.
TEST_P(TextureMapping, TransparentTexelsLeavePixelAndDepth) {
    make_texture(8, 6, [&](int c, int r) { return (c + r) % 3 == 0 ? 0u : named(c, r); });
    const Polygon p = quad(5, 3, 8, 6, {0, 0, 7, 0, 7, 6, 0, 6});
    for (int transparent : {1, 0}) {
        kt_tmtransparency(transparent);
        for (Mapper m : kMappers) {
            Picture expected = fresh();
            map(m, p);
            const Picture got = read();
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 8; ++c) {
                    const bool clear = (c + r) % 3 == 0;
                    if (!clear || !transparent) expected.at(5 + c, 3 + r) = clear ? 0 : named(c, r);
                    if (depth_tested(m)) {
                        EXPECT_EQ(word(5 + c, 3 + r), clear && transparent ? 0u : depth_of(2.0)) << c << "," << r;
                    }
                }
            EXPECT_PICTURE(got, expected) << name(m) << " transparency " << transparent;
        }
    }
    kt_tmtransparency(0);
}

// Float coordinates equal to the integers draw the same; fractions move the samples: v from 0.5
// gives rows sampled at 0.5, 1.25, 2, 2.75 (rows 1, 1, 2, 3). Floats become 16.16 rounded to
// nearest, except in kt_texmapz, which truncates.
TEST_P(TextureMapping, FloatCoordinates) {
    naming_texture(16, 15);
    const Polygon wall = Wall::polygon();
    const std::vector<float> floats = wall.float_coordinates();
    for (Mapper m : kMappers) {
        kt_tmunits(0);
        fresh();
        map(m, wall);
        const Picture integers = read();
        kt_tmunits(1);
        fresh();
        map(m, wall, floats.data());
        EXPECT_PICTURE(read(), integers) << name(m);
    }
    const Polygon square = quad(0, 0, 4, 4, {});
    const float shifted[] = {0, 0.5f, 3, 0.5f, 3, 3.5f, 0, 3.5f};
    const int rows[] = {1, 1, 2, 3};
    for (Mapper m : kMappers) {
        Picture expected = fresh();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) expected.at(x, y) = named(x, rows[y]);
        map(m, square, shifted);
        EXPECT_PICTURE(read(), expected) << name(m);
    }
    // u = 32767.6 / 65536 everywhere on one row: to nearest that is 0.5 and samples column 1;
    // kt_texmapz truncates to just below 0.5 and samples column 0.
    const float u = 32767.6f / 65536;
    const float edge[] = {u, 0, u, 0, u, 0, u, 0};
    const Polygon row = quad(3, 3, 4, 1, {});
    for (Mapper m : kMappers) {
        Picture expected = fresh();
        for (int x = 3; x < 7; ++x) expected.at(x, 3) = named(m == kAffineDepth ? 0 : 1, 0);
        map(m, row, edge);
        EXPECT_PICTURE(read(), expected) << name(m);
    }
    kt_tmunits(0);
}

// The nearer polygon wins whichever is drawn first; an equal depth does not draw. The words hold
// 2^24 / |z| plus the frame's stamp.
TEST_P(TextureMapping, DepthTestedMappersKeepTheNearerPolygon) {
    std::vector<unsigned char> plain(size_t(8) * 6 * texel_bytes(), 0xF7);
    naming_texture(8, 6);
    ASSERT_EQ(kt_tmdefine(plain.data(), 8, 6), 1);
    const std::vector<int> coordinates = {0, 0, 7, 0, 7, 6, 0, 6};
    const Polygon near = quad(4, 2, 8, 6, coordinates, 2.0), far = quad(8, 5, 8, 6, coordinates, -4.0);
    const uint32_t plain_pixel = bytes() == 1 ? 0xF7 : bytes() == 2 ? 0xF7F7 : 0xF7F7F7;
    for (Mapper m : {kAffineDepth, kPerspectiveDepth}) {
        for (bool near_first : {true, false}) {
            Picture expected = fresh();
            kt_zbframe();  // stamp 2^24
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 8; ++c) expected.at(8 + c, 5 + r) = plain_pixel;
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 8; ++c) expected.at(4 + c, 2 + r) = named(c, r);
            for (int pass = 0; pass < 2; ++pass) {
                const bool draw_near = (pass == 0) == near_first;
                kt_tmselect(draw_near ? 0 : 1);
                map(m, draw_near ? near : far);
            }
            EXPECT_PICTURE(read(), expected) << name(m) << (near_first ? " near first" : " far first");
            EXPECT_EQ(word(4, 2), depth_of(2.0) + (1u << 24)) << name(m);
            EXPECT_EQ(word(15, 10), depth_of(4.0) + (1u << 24)) << name(m);
            // The same depth again, in the other texture: nothing changes.
            kt_tmselect(1);
            map(m, near);
            EXPECT_PICTURE(read(), expected) << name(m) << " equal depth";
        }
    }
}

// Clipping cuts the picture and nothing else: what shows is what the unclipped polygon draws
// there. The polygon offset moves the whole picture.
TEST_P(TextureMapping, ClipAndOffsetMoveNoTexel) {
    naming_texture(16, 15);
    const Polygon wall = Wall::polygon();
    for (Mapper m : {kAffine, kAffineDepth}) {
        fresh();
        map(m, wall);
        const Picture whole = read();
        Picture expected = fresh();
        kt_setclip(7, 17, 4, 9);
        map(m, wall);
        kt_setclip(0, kWidth - 1, 0, kHeight - 1);
        for (int y = 4; y <= 9; ++y)
            for (int x = 7; x <= 17; ++x) expected.at(x, y) = whole.at(x, y);
        EXPECT_PICTURE(read(), expected) << name(m) << " clipped";

        expected = fresh();
        for (int y = 0; y + 1 < kHeight; ++y)
            for (int x = 0; x + 2 < kWidth; ++x)
                if (whole.at(x, y) != patterned().at(x, y)) expected.at(x + 2, y + 1) = whole.at(x, y);
        kt_polyoff(2, 1);
        map(m, wall);
        kt_polyoff(0, 0);
        EXPECT_PICTURE(read(), expected) << name(m) << " offset";
    }
}

// Calls that draw nothing, and coordinates beyond the texture, which are held to its edge texels
// (the texture array is exactly as large as its texels, so any read past it would be caught).
TEST_P(TextureMapping, NothingDrawnOrReadOutside) {
    naming_texture(4, 3);
    const Polygon p = quad(2, 2, 6, 5, {0, 0, 3, 0, 3, 2, 0, 2});
    const Polygon flat{{1, 5, 9, 5, 4, 5}, {0, 0, 3, 0, 3, 2}, {2, 2, 2}};
    for (Mapper m : kMappers) {
        const Picture background = fresh();
        for (int count : {0, 1, -4}) {
            Polygon q = p;
            q.points.resize(size_t(std::max(count, 0)) * 2);
            q.points.resize(8, 0);
            const std::vector<double> d = q.records();
            int result = 0;
            switch (m) {
                case kAffine: result = kt_texmap(q.points.data(), q.coordinates.data(), count); break;
                case kPerspective: result = kt_texmapp(q.points.data(), q.coordinates.data(), d.data(), count); break;
                case kAffineDepth: result = kt_texmapz(q.points.data(), q.coordinates.data(), d.data(), count); break;
                default: result = kt_texmappz(q.points.data(), q.coordinates.data(), d.data(), count); break;
            }
            EXPECT_EQ(result, 0);
        }
        EXPECT_EQ(map(m, flat), 0);
        EXPECT_PICTURE(read(), background) << name(m) << " counts";
    }
    // Without the points, the coordinates or (where they are read) the depths nothing is drawn.
    {
        const Picture background = fresh();
        const std::vector<double> d = p.records();
        const int* points = p.points.data();
        const int* uv = p.coordinates.data();
        EXPECT_EQ(kt_texmap(nullptr, uv, 4), 0);
        EXPECT_EQ(kt_texmap(points, nullptr, 4), 0);
        for (auto mapper : {kt_texmapp, kt_texmapz, kt_texmappz}) {
            EXPECT_EQ(mapper(nullptr, uv, d.data(), 4), 0);
            EXPECT_EQ(mapper(points, nullptr, d.data(), 4), 0);
            EXPECT_EQ(mapper(points, uv, nullptr, 4), 0);
        }
        EXPECT_PICTURE(read(), background) << "null arrays";
    }
    // A vertex at z = 0 has no perspective.
    Polygon zero = p;
    zero.z[2] = 0.0;
    for (Mapper m : {kPerspective, kPerspectiveDepth}) {
        const Picture background = fresh();
        map(m, zero);
        EXPECT_PICTURE(read(), background) << name(m) << " z = 0";
    }
    // No z-buffer: the depth-testing mappers draw nothing.
    const intptr_t none = 0;
    kt_zbopen(none);
    for (Mapper m : {kAffineDepth, kPerspectiveDepth}) {
        const Picture background = patterned();
        write(background);
        map(m, p);
        EXPECT_PICTURE(read(), background) << name(m) << " without z-buffer";
    }
    kt_zbopen(handle);
    // Coordinates far outside the texture sample its edge texels.
    const Polygon outside = quad(2, 2, 6, 5, {-40, -9, 3000, -9, 3000, 700, -40, 700});
    for (Mapper m : kMappers) {
        const Picture background = fresh();
        map(m, outside);
        const Picture got = read();
        int drawn = 0;
        for (int y = 2; y < 7; ++y)
            for (int x = 2; x < 8; ++x) {
                const auto [c, r] = texel_of(got.at(x, y));
                EXPECT_TRUE(c >= 0 && c < 4 && r >= 0 && r < 3) << name(m) << " " << x << "," << y;
                drawn += got.at(x, y) != background.at(x, y);
            }
        EXPECT_EQ(drawn, 30) << name(m);
    }
    // Once the selected unit is freed nothing is drawn from it.
    kt_tmfree(0);
    for (Mapper m : kMappers) {
        const Picture background = fresh();
        map(m, p);
        EXPECT_PICTURE(read(), background) << name(m) << " after free";
    }
}

// On a 32-bit buffer the byte above red is always 0, whatever was there.
TEST_P(TextureMapping, TopByteOfThirtyTwoBitPixelsIsZero) {
    if (bytes() != 4) GTEST_SKIP();
    naming_texture(8, 6);
    write(Picture(kWidth, kHeight, 0xFFFFFFFFu));
    map(kAffine, quad(5, 3, 8, 6, {0, 0, 7, 0, 7, 6, 0, 6}));
    const Picture got = read();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(got.at(5 + c, 3 + r), named(c, r));
}

// The perspective mappers' pictures and depth words, recorded from the mapper as it first stood:
// any change to the chunk arithmetic (divisions, rounding to 16.16 and 8.24, the half step, left
// clipping) that moves one texel or one depth word shows here. Texels are recorded as the texel
// they name, so one record holds for every depth and both variants.
TEST_P(TextureMapping, PerspectivePicturesStayAsRecorded) {
    constexpr int w = 96, h = 64;
    kt_vbclose();
    open_buffer(GetParam(), w, h);
    const intptr_t zb = kt_zballoc(w, h);
    ASSERT_NE(zb, 0);
    ASSERT_EQ(kt_zbopen(zb), 0);
    struct Case {
        const char* name;
        std::vector<int> points;
        std::vector<float> uv;
        std::vector<double> z;
        int span;
        bool floats, transparent, clipped, offset;
        uint64_t picture, depth;  // FNV-1a of the texels taken, and of the depth words
    };
    const std::vector<int> wall = {4, 4, 90, 16, 90, 48, 4, 60}, tilted = {10, 30, 50, 2, 88, 34, 40, 62};
    const std::vector<float> whole = {0, 0, 15, 0, 15, 14, 0, 14};
    const std::vector<double> receding = {1, 4, 4, 1};
    const Case cases[] = {
        {"wall span 1", wall, whole, receding, 1, false, false, false, false,
         0x4137a2e758e7e848, 0xf13c36fa01a01eda},
        {"wall span 3", wall, whole, receding, 3, false, false, false, false,
         0xb13d8b5d62b9ce42, 0xd08a909b556a3d70},
        {"wall span 4", wall, whole, receding, 4, false, false, false, false,
         0xd23723cd6f91925c, 0xf072f3247ebc3545},
        {"wall span 16", wall, whole, receding, 16, false, false, false, false,
         0xde1e8f4f5ca595b2, 0xcd00fcb5ff0ab65b},
        {"wall span 32", wall, whole, receding, 32, false, false, false, false,
         0xa1b8df9a1a211100, 0x242760f2a2659e97},
        {"wall span 1000", wall, whole, receding, 1000, false, false, false, false,
         0x5839858c0af69e36, 0x1614c130c4803ab3},
        {"tilted", tilted, {0, 0, 15, 1, 14, 14, 1, 13}, {2, 3.5, 1.25, 5}, 4, false, false, false, false,
         0x8f735e9eb9dd223a, 0x8774a4d7fa7de37d},
        {"tilted behind", tilted, {0, 0, 15, 1, 14, 14, 1, 13}, {-2, -3, -1.5, -2.5}, 7, false, false, false, false,
         0x5ac1a3f6c2827f1b, 0x1dabf937e26706d7},
        {"tilted floats", tilted, {0.3f, 0.7f, 15.49f, 0.5f, 14.5f, 14.2f, 0.5f, 13.5f}, {2, 3.5, 1.25, 5},
         5, true, false, false, false, 0xa6ba581682b3c79d, 0xcc79b4f7ec0d726d},
        {"wall clipped span 32", wall, whole, receding, 32, false, false, true, false,
         0x8f886390b49a663d, 0x51b52f0f7da89fb2},
        {"wall clipped span 4", wall, whole, receding, 4, false, false, true, false,
         0xa9db0624d9a76755, 0x713e71812e60357c},
        {"wall offset", wall, whole, receding, 6, false, false, false, true,
         0xa4b881ac65904ea3, 0x5dc93777ea8ffeed},
        {"outside the texture", wall, {-5, -3, 40, -3, 40, 30, -5, 30}, receding, 8, false, false, false, false,
         0xaebc4d7aedc4df27, 0x8f4ac77dc1b6f705},
        {"transparent texels", tilted, {0, 0, 15, 1, 14, 14, 1, 13}, {2, 3.5, 1.25, 5}, 3, false, true, false, false,
         0x07c541b725914dcb, 0xc9d4baab21755d3b},
        {"anticlockwise", {4, 4, 4, 60, 90, 48, 90, 16}, {0, 0, 0, 14, 15, 14, 15, 0}, {1, 1, 4, 4}, 4, false, false,
         false, false,
         0xd23723cd6f91925c, 0xf072f3247ebc3545},
    };
    auto fnv = [](uint64_t hash, uint32_t value) {
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((value >> 8 * i) & 0xFF)) * 0x100000001B3ull;
        return hash;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_texture(16, 15, [&](int col, int row) {
            return c.transparent && (col + row) % 3 == 0 ? 0u : named(col, row);
        });
        kt_tmspan(c.span);
        kt_tmunits(c.floats ? 1 : 0);
        kt_tmtransparency(c.transparent ? 1 : 0);
        std::vector<int> integers(c.uv.begin(), c.uv.end());
        const void* coordinates = c.floats ? static_cast<const void*>(c.uv.data()) : integers.data();
        std::vector<double> records;
        for (double d : c.z) records.insert(records.end(), {0.0, 0.0, d});
        const int count = int(c.points.size() / 2);
        uint64_t pictures[2], depth = 0xCBF29CE484222325ull;
        for (int pass = 0; pass < 2; ++pass) {
            write(Picture(w, h, 0));
            kt_zbopen(zb);
            if (c.clipped) kt_setclip(13, 70, 9, 50);
            if (c.offset) kt_polyoff(-7, 3);
            (pass ? kt_texmappz : kt_texmapp)(c.points.data(), coordinates, records.data(), count);
            kt_setclip(0, w - 1, 0, h - 1);
            kt_polyoff(0, 0);
            const Picture got = read();
            uint64_t hash = 0xCBF29CE484222325ull;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = got.at(x, y);
                    const auto [col, row] = p == 0 ? std::pair{-1, -1} : texel_of(p);
                    hash = fnv(hash, uint32_t(col) << 16 ^ uint32_t(row));
                    if (pass) depth = fnv(depth, word(x, y));
                }
            pictures[pass] = hash;
        }
        // On an empty z-buffer the depth test hides nothing of a polygon kt_texmapp draws.
        if (std::string(c.name) != "anticlockwise") {
            EXPECT_EQ(pictures[0], pictures[1]);
        }
        EXPECT_EQ(pictures[1], c.picture) << std::hex << "0x" << pictures[1];
        EXPECT_EQ(depth, c.depth) << std::hex << "0x" << depth;
    }
    kt_tmspan(32);
    kt_tmunits(0);
    kt_tmtransparency(0);
    kt_zbopen(0);
    kt_zbfree(zb);
}

DRAW_SUITE(TextureMapping);

// Doubles become 16.16 and 8.24 values as the processor's conversion does them: to nearest with
// ties to even, or toward zero; a value no 64-bit integer holds gives 0x80000000. The library's
// conversion is checked against the C library's rounding over halves, their neighbours, both
// signs, the ends of the range, the edges of its fast path (2^51) and a spread of random values.
TEST(FixedPointConversion, MatchesTheLibraryRounding) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    auto reference = [](double value, bool truncate) {
        const double whole = truncate ? std::trunc(value) : std::nearbyint(value);
        if (!(whole > -9.2e18 && whole < 9.2e18)) return 0x80000000u;
        return static_cast<uint32_t>(static_cast<int64_t>(whole));
    };
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                                  -0.49999999999999994, 4503599627370495.5, -4503599627370495.5, 4503599627370496.0,
                                  9007199254740993.0, 2147483647.5, 2147483648.5, -2147483648.5, 4294967295.5,
                                  9.2e18, -9.2e18, 9.3e18, -9.3e18, 1e300, -1e300, 5e-324, -5e-324,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), 0x1p51, -0x1p51, 0x1p51 - 0.5,
                                  -0x1p51 + 0.5, 0x1p51 - 1.5, -0x1p51 + 1.5, 0x1p51 + 1, -0x1p51 - 1};
    for (double limit : {9.2e18, -9.2e18})
        for (double d = limit, i = 0; i < 3; ++i) {
            values.push_back(d = std::nextafter(d, 0.0));
            values.push_back(std::nextafter(limit, limit * 2) * (i + 1));
        }
    for (int k = -70000; k <= 70000; k += 7) {
        const double half = k + 0.5;
        for (double v : {half, std::nextafter(half, 1e9), std::nextafter(half, -1e9), half * 65536.0, k / 3.0})
            values.push_back(v);
    }
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 70));
        values.push_back(unit(random) * scale);
    }
    // Both ways the library may take, whichever this host's arithmetic lets it use.
    for (double v : values)
        for (bool truncate : {false, true}) {
            ASSERT_EQ(texmap::to_fixed(v, truncate), reference(v, truncate)) << v << (truncate ? " truncated" : "");
            ASSERT_EQ(texmap::to_fixed_by_parts(v, truncate), reference(v, truncate))
                << v << (truncate ? " truncated" : "");
        }
}

}  // namespace
