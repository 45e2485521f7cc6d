// The viewer and object transforms against matrices composed here from first principles: rotations
// about the axes from std::cos and std::sin of the angle in radians, products written out as
// sums, and points mapped as M (p - viewer) or V (O p + position) rather than through the stored
// translation columns.
#include <core/state.h>
#include <gtest/gtest.h>
#include <machine_fixture.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;
using Vec3 = std::array<double, 3>;

// Absolute tolerance for rotation entries, whose magnitude is at most 1. Checks on mapped points
// pass a looser 1e-11 or 1e-10, because the probe coordinates reach 100 and scale the rounding
// error up with them.
constexpr double kTolerance = 1e-12;

// Angles are whole tenths of a degree, so 900 gives 900 * pi / 1800 = pi / 2, a quarter turn.
double radians(int tenths) { return tenths * (M_PI / 1800.0); }

Mat3 identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// Row-by-column product for column vectors: multiply(a, b) applies b to a point first and a
// second. The sums accumulate into out, so it has to start zeroed.
Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) out[i][j] += a[i][k] * b[k][j];
    return out;
}

Vec3 mapped(const Mat3& m, const Vec3& v) {
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out[i] += m[i][k] * v[k];
    return out;
}

// For a rotation the transpose is also the inverse, which is how the turn and axis-angle tests
// express a rotation in the opposite sense.
Mat3 transpose(const Mat3& m) {
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = m[j][i];
    return out;
}

// Right-handed rotations about one axis.
Mat3 rx(int a) {
    const double c = std::cos(radians(a)), s = std::sin(radians(a));
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Mat3 ry(int a) {
    const double c = std::cos(radians(a)), s = std::sin(radians(a));
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Mat3 rz(int a) {
    const double c = std::cos(radians(a)), s = std::sin(radians(a));
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// Rodrigues' rotation by an angle about a unit axis k: c I + s [k]x + (1 - c) k k^T.
Mat3 rodrigues(Vec3 k, int a) {
    const double c = std::cos(radians(a)), s = std::sin(radians(a));
    // The matrix form of the cross product: multiplying it by v gives k x v. It is correct for the
    // formula only when k has unit length, so callers normalise the axis first.
    const Mat3 cross = {{{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}}};
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = (i == j ? c : 0) + s * cross[i][j] + (1 - c) * k[i] * k[j];
    return out;
}

Vec3 sub(Vec3 a, Vec3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(Vec3 a, Vec3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scaled(Vec3 a, double d) { return {a[0] * d, a[1] * d, a[2] * d}; }
double dot(Vec3 a, Vec3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(Vec3 a, Vec3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
// Needs a non-zero vector of ordinary size. The squares overflow for components around 1e200, so
// the test with huge directions writes its expected rows out as literals instead of calling this.
Vec3 unit(Vec3 a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }

// Three rows of four doubles: the first three of a row are rotation, the fourth is translation.
// The translation therefore sits at indices 3, 7 and 11, and row(i) starts at 4 * i.
struct Matrix12 {
    double m[12];
    Mat3 rotation() const { return {{{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}}}; }
    Vec3 translation() const { return {m[3], m[7], m[11]}; }
    Vec3 row(int i) const { return {m[4 * i], m[4 * i + 1], m[4 * i + 2]}; }
};

// The buffer is filled with -999 before the query, so a selector that writes nothing can be told
// apart from one that writes zeros. GetMatrixSelectors relies on that value.
Matrix12 get(int which) {
    Matrix12 out;
    for (double& d : out.m) d = -999.0;
    kt_3Dgetmatrix(out.m, which);
    return out;
}

Matrix12 compose(const Mat3& r, Vec3 t) {
    return {{r[0][0], r[0][1], r[0][2], t[0], r[1][0], r[1][1], r[1][2], t[1], r[2][0], r[2][1], r[2][2], t[2]}};
}

void expect_near(const Mat3& actual, const Mat3& expected, const char* what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(actual[i][j], expected[i][j], kTolerance) << what << " [" << i << "][" << j << "]";
}

void expect_near(Vec3 actual, Vec3 expected, const char* what, double tolerance = kTolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

Vec3 transform(Vec3 p) {
    Vec3 out{};
    kt_3Dtransform(p.data(), out.data(), 1);
    return out;
}

Vec3 transform_object(Vec3 p) {
    Vec3 out{};
    kt_3Dtransformobject(p.data(), out.data(), 1);
    return out;
}

// Asks the point-of-view query for the position and drops the forward direction. This keeps the
// expected values independent of the translation column of the view matrix, which is itself under
// test.
Vec3 viewer_position() {
    Vec3 p, f;
    kt_3Dgetpov(&p[0], &p[1], &p[2], &f[0], &f[1], &f[2]);
    return p;
}

// The viewer's mapping of a world point, M (p - viewer), and the combined one, V (O p + position)
// with V the viewer's, from what the queries report.
Vec3 expected_view(Vec3 p) { return mapped(get(3).rotation(), sub(p, viewer_position())); }
// Built from the separate object rotation (0), object position (1) and view rotation (3), never
// from the combined matrix (6). A combined matrix that was not rebuilt therefore shows up as a
// mismatch.
Vec3 expected_object(Vec3 p) {
    return mapped(get(3).rotation(), sub(add(mapped(get(0).rotation(), p), get(1).translation()), viewer_position()));
}

// The scene's fields, compared up to its last one (the padding after it holds nothing).
bool same_scene(const kt::Scene3D& a, const kt::Scene3D& b) {
    // A byte comparison, stricter than comparing values: 0.0 and -0.0 count as different. It
    // covers the whole scene only while render_flags is the last member, so a field added after it
    // would go unchecked.
    return std::memcmp(&a, &b, offsetof(kt::Scene3D, render_flags) + sizeof a.render_flags) == 0;
}

// The scene is a global that the kt_3D calls modify, so it is reset on both sides of each test.
// Without that, an up vector or object position set by one test would change the results of the
// next.
class Transforms : public ::testing::Test {
protected:
    void SetUp() override { kt::scene = kt::Scene3D{}; }
    void TearDown() override { kt::scene = kt::Scene3D{}; }
};

// The origin exposes the translation alone, and the others mix signs, fractions and larger values.
// TransformRunsOverArraysAndInPlace repeats these points as a flat array in the same order, so the
// two must be changed together.
const Vec3 kProbes[] = {{0, 0, 0}, {1, 2, 3}, {-4.5, 0.25, 7}, {100, -50, 2}};

// The default scene must have identity matrices rather than zeroed ones, or points transformed
// before any view is set would collapse to the origin. Identity maps without rounding, so the
// points are compared exactly.
TEST_F(Transforms, LoadValuesMapEveryPointToItself) {
    const kt::Scene3D s;
    EXPECT_EQ(s.far_distance, 1000.0);
    EXPECT_EQ(s.near_distance, 1.0);
    EXPECT_EQ(s.up[0], 0.0);
    EXPECT_EQ(s.up[1], 1.0);
    EXPECT_EQ(s.up[2], 0.0);
    EXPECT_EQ(s.xscale, 0.0);
    EXPECT_EQ(s.yscale, 0.0);
    EXPECT_EQ(s.centerx, 0);
    EXPECT_EQ(s.centery, 0);
    EXPECT_EQ(s.render_flags, 0);
    for (int which : {2, 5, 6}) {
        const Matrix12 m = get(which);
        expect_near(m.rotation(), identity(), "rotation");
        expect_near(m.translation(), {0, 0, 0}, "translation");
    }
    for (Vec3 p : kProbes) {
        EXPECT_EQ(transform(p), p);
        EXPECT_EQ(transform_object(p), p);
    }
}

// Start-up and shut-down need the machine fixture, which is why this test does not use Transforms
// and has to reset the scene itself at its start and end.
class ScenePersistence : public MachineTest {};

TEST_F(ScenePersistence, StartUpAndShutDownLeaveTheSceneAlone) {
    kt::scene = kt::Scene3D{};
    // These calls move the matrices, viewport, render flags and clip distances off their defaults,
    // so that a start-up or shut-down that reset the scene would be noticed.
    kt_3Dpov(1, 2, 3, 100, 200, 300);
    kt_3Dsetobject(4, 5, 6, 7, 8, 9);
    kt_3Dviewport(0, 99, 0, 49, 0.5);
    kt_3Drenderstate(13);
    kt_3Dsetzclip(2, 500);
    const kt::Scene3D before = kt::scene;
    ASSERT_GE(kt_vbinit(), 0);
    EXPECT_TRUE(same_scene(before, kt::scene));
    kt_vbfin();
    EXPECT_TRUE(same_scene(before, kt::scene));
    kt::scene = kt::Scene3D{};
}

// The view rotation is Rx * Ry * Rz, so a point is turned about z first and x last. The cases
// include negative angles and angles of a full turn or more, which must work without being reduced
// by the caller.
TEST_F(Transforms, PovIsTheProductOfTheThreeAxisRotations) {
    const struct {
        Vec3 at;
        int ax, ay, az;
    } cases[] = {{{0, 0, -10}, 0, 0, 0},         {{1, 2, 3}, 300, 0, 0},      {{-5, 0, 2}, 0, 450, 0},
                 {{0, 7, 0}, 0, 0, 1200},        {{3, -2, 8}, 150, -725, 2345}, {{0.5, 0.5, -1}, 3600, 7200, -3600},
                 {{2, 4, 6}, -900, 1800, 2700}};
    for (const auto& c : cases) {
        kt_3Dpov(c.at[0], c.at[1], c.at[2], c.ax, c.ay, c.az);
        const Mat3 r = multiply(multiply(rx(c.ax), ry(c.ay)), rz(c.az));
        expect_near(get(3).rotation(), r, "view rotation");
        // Since M (p - at) = M p - M at, the translation column is the rotated, negated viewer
        // position and not the position itself.
        expect_near(get(5).translation(), mapped(r, scaled(c.at, -1)), "view translation");
        expect_near(viewer_position(), c.at, "viewer position");
        for (Vec3 p : kProbes) expect_near(transform(p), mapped(r, sub(p, c.at)), "point", 1e-11);
    }
    kt_3Dpov(0, 0, -10, 0, 0, 0);
    // With no rotation the viewer at z = -10 sees the origin at 0 - (-10) = 10 ahead, and the
    // result must be exact.
    EXPECT_EQ(transform({0, 0, 0}), (Vec3{0, 0, 10}));
}

// An object point goes through O, then the object position, then the view. The object's origin,
// for example, lies at (3, 4, 5) - (1, -2, -6) = (2, 6, 11) from the viewer before V turns it.
TEST_F(Transforms, SetObjectCombinesViewAfterObject) {
    kt_3Dpov(1, -2, -6, 120, -340, 560);
    const Mat3 v = multiply(multiply(rx(120), ry(-340)), rz(560));
    kt_3Dsetobject(3, 4, 5, -250, 900, 45);
    const Mat3 o = multiply(multiply(rx(-250), ry(900)), rz(45));
    expect_near(get(0).rotation(), o, "object rotation");
    expect_near(get(2).translation(), {3, 4, 5}, "object translation");
    expect_near(get(1).translation(), {3, 4, 5}, "object position");
    expect_near(get(6).rotation(), multiply(v, o), "combined rotation");
    for (Vec3 p : kProbes)
        expect_near(transform_object(p), mapped(v, sub(add(mapped(o, p), {3, 4, 5}), {1, -2, -6})), "object point", 1e-11);
}

// Viewer calls update only the view matrix, so object points keep using the old combined matrix.
// Code that moves the viewer has to set the object again before transforming object points.
TEST_F(Transforms, CombinedMatrixStaysStaleUntilTheObjectIsSetAgain) {
    kt_3Dsetobject(0, 0, 5, 0, 0, 0);
    const Vec3 before = transform_object({1, 1, 1});
    kt_3Dpov(10, 0, 0, 0, 900, 0);
    kt_3Dmoveforward(3);
    kt_3Droll(100);
    EXPECT_EQ(transform_object({1, 1, 1}), before);
    // The object is already at (0, 0, 5), so the changed result comes solely from the rebuild of
    // the combined matrix that this call triggers.
    kt_3Dmoveobject(0, 0, 5);
    expect_near(transform_object({1, 1, 1}), expected_object({1, 1, 1}), "after the object is set again");
}

TEST_F(Transforms, ViewerMovesAlongItsRowsAndObjectMovesAgainstThem) {
    kt_3Dpov(1, 2, 3, 200, 300, 400);
    const Matrix12 v = get(5);
    // Row 2 of a rotation is the forward direction, row 0 right and row 1 up. The viewer moves by
    // plus the distance along its row, while the object moves by minus the distance along its own
    // row.
    const struct {
        int (*viewer)(double);
        int (*object)(double);
        int row;
    } moves[] = {{kt_3Dmoveforward, kt_3Dmoveforwardobject, 2},
                 {kt_3Dmoveright, kt_3Dmoverightobject, 0},
                 {kt_3Dmoveup, kt_3Dmoveupobject, 1}};
    kt_3Dsetobject(-1, 0, 4, 50, 60, 70);
    // Taken once before the loop, like v: moves leave both rotations unchanged, so the rows stay
    // valid for every pass while the positions are read afresh.
    const Matrix12 o = get(2);
    for (const auto& move : moves) {
        const Vec3 start = viewer_position();
        EXPECT_EQ(move.viewer(2.5), 0);
        expect_near(viewer_position(), add(start, scaled(v.row(move.row), 2.5)), "viewer moved");
        expect_near(get(3).rotation(), v.rotation(), "view rotation kept");
        for (Vec3 p : kProbes) expect_near(transform(p), expected_view(p), "view point", 1e-11);

        const Vec3 object_start = get(1).translation();
        EXPECT_EQ(move.object(1.5), 0);
        const Vec3 moved = sub(object_start, scaled(o.row(move.row), 1.5));
        expect_near(get(1).translation(), moved, "object position");
        expect_near(get(2).translation(), moved, "object translation");
        // The viewer has just moved, so this passes only because the object move also rebuilds the
        // combined matrix with the current view.
        for (Vec3 p : kProbes) expect_near(transform_object(p), expected_object(p), "object point", 1e-11);
    }
    kt_3Dmove(7, 8, 9);
    expect_near(viewer_position(), {7, 8, 9}, "moved to");
    expect_near(get(3).rotation(), v.rotation(), "rotation kept by kt_3Dmove");
    for (Vec3 p : kProbes) expect_near(transform(p), expected_view(p), "point after kt_3Dmove", 1e-11);
    kt_3Dmoveobject(-3, 2, 1);
    expect_near(get(2).translation(), {-3, 2, 1}, "object moved to");
}

// Each turn pre-multiplies the rotation by a rotation about the turned rows' third axis.
TEST_F(Transforms, RowTurnsRotateAboutTheThirdRow) {
    // A quarter turn (900) shows the directions: after a roll the right row is the old up row,
    // after rotateright the forward row is the old right row, and after rotateup the forward row
    // is the old up row.
    const struct {
        int (*viewer)(int);
        int (*object)(int);
        Mat3 (*turn)(int);
    } turns[] = {
        {kt_3Droll, kt_3Drollobject, [](int a) { return transpose(rz(a)); }},
        {kt_3Drotateright, kt_3Drotaterightobject, [](int a) { return transpose(ry(a)); }},
        {kt_3Drotateup, kt_3Drotateupobject, [](int a) { return rx(a); }},
    };
    kt_3Dpov(2, -1, -8, 130, -270, 610);
    kt_3Dsetobject(1, 2, 3, -80, 440, 15);
    for (const auto& t : turns) {
        for (int angle : {0, 150, -900, 2345, 3600}) {
            // Read again on every pass because the turns accumulate on one another. After 15 of
            // them rounding has built up, hence the looser 1e-10 for the points below.
            const Matrix12 v = get(5), o = get(2);
            const Vec3 position = viewer_position();
            EXPECT_EQ(t.viewer(angle), 0);
            expect_near(get(3).rotation(), multiply(t.turn(angle), v.rotation()), "view turn");
            expect_near(viewer_position(), position, "viewer position kept");
            for (Vec3 p : kProbes) expect_near(transform(p), expected_view(p), "view point", 1e-10);

            EXPECT_EQ(t.object(angle), 0);
            expect_near(get(0).rotation(), multiply(t.turn(angle), o.rotation()), "object turn");
            expect_near(get(2).translation(), o.translation(), "object translation kept");
            for (Vec3 p : kProbes) expect_near(transform_object(p), expected_object(p), "object point", 1e-10);
        }
    }
}

// The axis-angle matrix is the transpose of Rodrigues' rotation about the normalised axis.
TEST_F(Transforms, AxisAngleIsTheTransposedRodriguesRotation) {
    kt_3Daxisangle(0, 0, 1, 900);
    const Matrix12 z = get(5);
    expect_near(z.row(0), {0, 1, 0}, "row 0");
    expect_near(z.row(1), {-1, 0, 0}, "row 1");
    expect_near(z.row(2), {0, 0, 1}, "row 2");

    // The axes need not have unit length. An axis of length 0.001 is still accepted, while the
    // refusals further down use a zero axis and one of length about 0.0007.
    const struct {
        Vec3 axis;
        int angle;
    } cases[] = {{{1, 0, 0}, 300}, {{0, 3, 0}, -450}, {{1, 1, 1}, 1200}, {{-2, 0.5, 4}, 77}, {{0.001, 0, 0}, 2000}};
    kt_3Dmove(4, 5, 6);
    kt_3Dsetobject(-1, -2, -3, 0, 0, 0);
    for (const auto& c : cases) {
        // Only the axis and angle enter the expected matrix: the call replaces the rotation and
        // does not turn the previous one, unlike the roll and rotate calls.
        const Mat3 expected = transpose(rodrigues(unit(c.axis), c.angle));
        EXPECT_EQ(kt_3Daxisangle(c.axis[0], c.axis[1], c.axis[2], c.angle), 0);
        expect_near(get(3).rotation(), expected, "viewer");
        expect_near(viewer_position(), {4, 5, 6}, "viewer position kept");
        for (Vec3 p : kProbes) expect_near(transform(p), expected_view(p), "view point", 1e-11);
        EXPECT_EQ(kt_3Daxisangleobject(c.axis[0], c.axis[1], c.axis[2], c.angle), 0);
        expect_near(get(0).rotation(), expected, "object");
        expect_near(get(2).translation(), {-1, -2, -3}, "object translation kept");
        for (Vec3 p : kProbes) expect_near(transform_object(p), expected_object(p), "object point", 1e-11);
    }

    // A refused axis must return -1 and leave the view, object and combined matrices bit for bit
    // as they were, so copies are kept for a byte comparison.
    const Matrix12 v = get(5), o = get(2), c = get(6);
    EXPECT_EQ(kt_3Daxisangle(0.0005, 0, 0.0005, 900), -1);
    EXPECT_EQ(kt_3Daxisangleobject(0, 0, 0, 900), -1);
    EXPECT_EQ(std::memcmp(get(5).m, v.m, sizeof v.m), 0);
    EXPECT_EQ(std::memcmp(get(2).m, o.m, sizeof o.m), 0);
    EXPECT_EQ(std::memcmp(get(6).m, c.m, sizeof c.m), 0);
}

// The forward row points at the target, the up row is the up vector made perpendicular to it, and
// the right row completes a left-handed frame (right = up x forward).
TEST_F(Transforms, LookAtFacesTheTargetWithTheUpVectorAbove) {
    const struct {
        Vec3 eye, target, up;
    } cases[] = {{{0, 0, 0}, {0, 0, 5}, {0, 1, 0}},    {{1, 2, 3}, {4, -2, 10}, {0, 1, 0}},
                 {{-3, 0, 0}, {3, 1, 2}, {0, 7, 0}},   {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}},
                 {{5, 5, 5}, {0, 0, 0}, {0.2, 1, -0.3}}};
    for (const auto& c : cases) {
        kt_3Dupvector(c.up[0], c.up[1], c.up[2]);
        EXPECT_EQ(kt_3Dlookat(c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2]), 0);
        const Matrix12 m = get(5);
        const Vec3 f = unit(sub(c.target, c.eye));
        // Removes the part of the up vector that lies along the view and normalises the rest.
        // Looking along (1, 1, 1) with up (1, 0, 0), this leaves (2/3, -1/3, -1/3) before scaling.
        const Vec3 u = unit(sub(c.up, scaled(f, dot(c.up, f))));
        expect_near(m.row(2), f, "forward");
        expect_near(m.row(1), u, "up");
        expect_near(m.row(0), cross(u, f), "right");
        expect_near(viewer_position(), c.eye, "eye");
        // Seen from the eye, the target lies on the forward axis at its true distance: for eye (1,
        // 2, 3) and target (4, -2, 10) the offset is (3, -4, 7) and the depth is sqrt(74).
        expect_near(transform(c.target), {0, 0, std::sqrt(dot(sub(c.target, c.eye), sub(c.target, c.eye)))}, "target",
                    1e-11);
        expect_near(transform(c.eye), {0, 0, 0}, "eye", 1e-11);
        const Vec3 above = transform(add(c.eye, u));
        EXPECT_NEAR(above[0], 0, 1e-11);
        EXPECT_NEAR(above[1], 1, 1e-11);
    }
}

// An up vector parallel to the view leaves nothing after its forward part is removed, so another
// axis must stand in: z when the up vector is y, and y when it is z.
TEST_F(Transforms, LookAtFallsBackWhenTheUpVectorRunsAlongTheView) {
    EXPECT_EQ(kt_3Dlookat(1, 1, 1, 1, 9, 1), 0);  // straight up with up (0, 1, 0)
    const Matrix12 m = get(5);
    expect_near(m.row(2), {0, 1, 0}, "forward");
    expect_near(m.row(1), {0, 0, 1}, "up falls back to z");
    expect_near(m.row(0), {-1, 0, 0}, "right");

    kt_3Dupvector(0, 0, 1);
    EXPECT_EQ(kt_3Drotate(0, 0, -2), 0);  // along the up vector: falls back to the y axis
    const Matrix12 r = get(5);
    expect_near(r.row(2), {0, 0, -1}, "forward");
    expect_near(r.row(1), {0, 1, 0}, "up falls back to y");

    const Matrix12 before = get(5);
    const Vec3 position = viewer_position();
    // A target only 0.0005 away, or a direction that short, gives no usable forward row. The call
    // returns -1 and must change neither the matrix nor the viewer position.
    EXPECT_EQ(kt_3Dlookat(2, 2, 2, 2, 2, 2.0005), -1);
    EXPECT_EQ(kt_3Drotate(0, 0, 0), -1);
    EXPECT_EQ(kt_3Drotateobject(0.0005, 0, 0), -1);
    EXPECT_EQ(std::memcmp(get(5).m, before.m, sizeof before.m), 0);
    EXPECT_EQ(viewer_position(), position);
    expect_near(get(0).rotation(), identity(), "object untouched");
}

// Directions whose squared length overflows a double still have a direction: the rows must come
// out as for the same direction at an ordinary length, not as zeros reported as success.
TEST_F(Transforms, HugeDirectionsKeepTheirDirection) {
    kt_3Dupvector(0, 1e300, 0);
    // 3e200 squared is 9e400, beyond the largest double of about 1.8e308. Scaled down first, the
    // direction is (3, 0, 4) / 5 = (0.6, 0, 0.8).
    EXPECT_EQ(kt_3Drotate(3e200, 0, 4e200), 0);
    expect_near(get(5).row(2), {0.6, 0, 0.8}, "forward");
    expect_near(get(5).row(1), {0, 1, 0}, "up");
    EXPECT_EQ(kt_3Dlookat(0, 0, 0, -4e300, 0, 3e300), 0);
    expect_near(get(5).row(2), {-0.8, 0, 0.6}, "forward of lookat");

    EXPECT_EQ(kt_3Daxisangle(0, 0, 1, 900), 0);
    const Matrix12 small = get(5);
    EXPECT_EQ(kt_3Daxisangle(0, 0, 1e300, 900), 0);
    expect_near(get(5).rotation(), small.rotation(), "axis-angle");
}

TEST_F(Transforms, RotateKeepsThePositionAndRotateObjectRebuildsTheCombinedMatrix) {
    kt_3Dmove(1, 2, 3);
    kt_3Dupvector(0, 2, 0);
    EXPECT_EQ(kt_3Drotate(3, 0, 4), 0);
    expect_near(get(3).row(2), {0.6, 0, 0.8}, "forward");
    expect_near(viewer_position(), {1, 2, 3}, "position kept");
    for (Vec3 p : kProbes) expect_near(transform(p), expected_view(p), "view point", 1e-11);

    kt_3Dmoveobject(5, 6, 7);
    // The object is oriented with the same scene-wide up vector as the viewer, here (0, 2, 0),
    // which gives the up row (0, 1, 0) checked below.
    EXPECT_EQ(kt_3Drotateobject(-4, 0, 3), 0);
    expect_near(get(0).row(2), {-0.8, 0, 0.6}, "object forward");
    expect_near(get(0).row(1), {0, 1, 0}, "object up");
    expect_near(get(2).translation(), {5, 6, 7}, "object translation kept");
    for (Vec3 p : kProbes) expect_near(transform_object(p), expected_object(p), "object point", 1e-11);
}

TEST_F(Transforms, PovQueryAndBehindTheViewer) {
    kt_3Dpov(1, 2, 3, 0, 900, 0);  // forward row (-1, 0, 0)
    Vec3 p, f;
    EXPECT_EQ(kt_3Dgetpov(&p[0], &p[1], &p[2], &f[0], &f[1], &f[2]), 0);
    EXPECT_EQ(p, (Vec3{1, 2, 3}));
    expect_near(f, {-1, 0, 0}, "forward");
    // (-4, 9, 9) lies 5 ahead of the viewer.
    EXPECT_EQ(kt_3Dbehindviewer(-4, 9, 9, 5.0), 0);
    EXPECT_EQ(kt_3Dbehindviewer(-4, 9, 9, 5.5), 1);
    EXPECT_EQ(kt_3Dbehindviewer(-4, 9, 9, 4.5), 0);
    EXPECT_EQ(kt_3Dbehindviewer(3, 0, 0, 0.0), 1);
}

// Selectors 0, 1 and 2 give the object's rotation, position and whole matrix; 3, 4 and 5 the same
// for the view; 6 the combined matrix. The partial ones are filled out with a zero translation or
// an identity rotation. Selector 4 holds the negated viewer position.
TEST_F(Transforms, GetMatrixSelectors) {
    kt_3Dpov(1, 2, 3, 100, 200, 300);
    kt_3Dsetobject(4, 5, 6, 400, 500, 600);
    const Matrix12 o = get(2), v = get(5);
    EXPECT_EQ(get(0).rotation(), o.rotation());
    EXPECT_EQ(get(0).translation(), (Vec3{0, 0, 0}));
    EXPECT_EQ(get(1).rotation(), identity());
    EXPECT_EQ(get(1).translation(), (Vec3{4, 5, 6}));
    EXPECT_EQ(get(3).rotation(), v.rotation());
    EXPECT_EQ(get(3).translation(), (Vec3{0, 0, 0}));
    EXPECT_EQ(get(4).rotation(), identity());
    EXPECT_EQ(get(4).translation(), (Vec3{-1, -2, -3}));
    for (int which : {-1, 7, 100}) {
        const Matrix12 m = get(which);
        for (double d : m.m) EXPECT_EQ(d, -999.0) << which;
    }
}

// The last argument asks for the dependent matrices to be rebuilt; with 0 they stay out of step
// until a later rebuild. The steps share one scene and each starts from what the previous one
// left, so reordering them changes the expected values.
TEST_F(Transforms, SetMatrixCopiesAndRebuildsOnRequest) {
    const Mat3 r = multiply(rx(300), rz(-200));
    const Matrix12 source = compose(r, {7, 8, 9});

    // Object rotation only; rebuild derives the translation from the position.
    kt_3Dmoveobject(1, 1, 1);
    kt_3Dsetmatrix(source.m, 0, 0);
    EXPECT_EQ(get(0).rotation(), r);
    EXPECT_EQ(get(2).translation(), (Vec3{1, 1, 1}));
    expect_near(get(6).rotation(), identity(), "not rebuilt");
    kt_3Dsetmatrix(source.m, 0, 1);
    expect_near(get(6).rotation(), r, "rebuilt");

    // Object position only: without rebuild the translation column disagrees with it.
    kt_3Dsetmatrix(source.m, 1, 0);
    EXPECT_EQ(get(1).translation(), (Vec3{7, 8, 9}));
    EXPECT_EQ(get(2).translation(), (Vec3{1, 1, 1}));
    EXPECT_EQ(get(6).translation(), (Vec3{1, 1, 1}));
    kt_3Dsetmatrix(source.m, 1, 1);
    EXPECT_EQ(get(2).translation(), (Vec3{7, 8, 9}));
    EXPECT_EQ(get(6).translation(), (Vec3{7, 8, 9}));

    // Whole object matrix: the position stays as it was, the copied translation is kept.
    const Matrix12 whole = compose(identity(), {-1, -2, -3});
    kt_3Dsetmatrix(whole.m, 2, 1);
    EXPECT_EQ(get(2).translation(), (Vec3{-1, -2, -3}));
    EXPECT_EQ(get(1).translation(), (Vec3{7, 8, 9}));
    EXPECT_EQ(get(6).translation(), (Vec3{-1, -2, -3}));

    // Viewer rotation, then stored position: rebuild derives t = R * stored.
    kt_3Dsetmatrix(source.m, 3, 1);
    EXPECT_EQ(get(3).rotation(), r);
    expect_near(get(5).translation(), {0, 0, 0}, "stored position still zero");
    kt_3Dsetmatrix(source.m, 4, 0);
    EXPECT_EQ(get(4).translation(), (Vec3{7, 8, 9}));
    EXPECT_EQ(get(5).translation(), (Vec3{0, 0, 0}));
    expect_near(viewer_position(), {-7, -8, -9}, "viewer position");
    kt_3Dsetmatrix(source.m, 4, 1);
    expect_near(get(5).translation(), mapped(r, {7, 8, 9}), "view translation");
    expect_near(get(6).rotation(), multiply(r, identity()), "combined rebuilt");
    // The combined translation is V times the object's translation column plus the view's own
    // translation. It uses the copied column (-1, -2, -3), not the object position (7, 8, 9),
    // which no longer agrees with it.
    expect_near(get(6).translation(), add(mapped(r, {-1, -2, -3}), mapped(r, {7, 8, 9})), "combined translation");

    // Whole view matrix: position untouched; combined only on rebuild.
    const Matrix12 combined = get(6);
    kt_3Dsetmatrix(whole.m, 5, 0);
    EXPECT_EQ(std::memcmp(get(5).m, whole.m, sizeof whole.m), 0);
    EXPECT_EQ(get(4).translation(), (Vec3{7, 8, 9}));
    EXPECT_EQ(std::memcmp(get(6).m, combined.m, sizeof combined.m), 0);
    kt_3Dsetmatrix(whole.m, 5, 1);
    // The view is now an identity rotation with translation (-1, -2, -3), and the object matrix
    // has the same translation, so the two add up to (-2, -4, -6).
    EXPECT_EQ(get(6).translation(), (Vec3{-2, -4, -6}));

    // The combined matrix directly, and selectors that mean nothing.
    kt_3Dsetmatrix(source.m, 6, 1);
    // The rebuild flag has no effect for selector 6: recomputing from view and object would have
    // put (-2, -4, -6) back and overwritten the matrix just stored.
    EXPECT_EQ(std::memcmp(get(6).m, source.m, sizeof source.m), 0);
    EXPECT_EQ(transform_object({0, 0, 0}), (Vec3{7, 8, 9}));
    const kt::Scene3D before = kt::scene;
    kt_3Dsetmatrix(whole.m, 7, 1);
    kt_3Dsetmatrix(whole.m, -1, 1);
    EXPECT_TRUE(same_scene(before, kt::scene));
}

// The last argument counts points, not doubles, so four points read and write twelve values.
TEST_F(Transforms, TransformRunsOverArraysAndInPlace) {
    kt_3Dpov(1, 2, 3, 250, -130, 990);
    kt_3Dsetobject(-2, 0, 5, 10, 20, 30);
    double in[12] = {0, 0, 0, 1, 2, 3, -4.5, 0.25, 7, 100, -50, 2};
    double out[12];
    std::fill(std::begin(out), std::end(out), -1.0);
    kt_3Dtransform(in, out, 4);
    for (int i = 0; i < 4; ++i) expect_near({out[3 * i], out[3 * i + 1], out[3 * i + 2]}, expected_view(kProbes[i]), "", 1e-11);
    double object_out[12];
    kt_3Dtransformobject(in, object_out, 4);
    for (int i = 0; i < 4; ++i)
        expect_near({object_out[3 * i], object_out[3 * i + 1], object_out[3 * i + 2]}, expected_object(kProbes[i]), "",
                    1e-11);

    double same[12];
    std::copy(std::begin(in), std::end(in), same);
    // Source and destination may be the same array. All three coordinates of a point have to be
    // read before any is written, or y and z would be computed from an already transformed x.
    kt_3Dtransform(same, same, 4);
    EXPECT_EQ(std::memcmp(same, out, sizeof out), 0);

    // A zero or negative count must write nothing, so the output is refilled with -1 and must
    // still hold it after the three calls.
    std::fill(std::begin(out), std::end(out), -1.0);
    kt_3Dtransform(in, out, 0);
    kt_3Dtransform(in, out, -3);
    kt_3Dtransformobject(in, out, -1);
    for (double d : out) EXPECT_EQ(d, -1.0);
}

}  // namespace
