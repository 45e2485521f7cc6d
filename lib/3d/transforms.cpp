// The viewer and object transforms: setting, moving and turning them, reading and writing the
// matrices, and applying them to points. Angles are in tenths of a degree through kt_trig.
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace kt;

namespace {

constexpr double kDegenerate = 1e-6;  // squared length below which a direction or axis means nothing

struct CosSin {
    double c, s;
};

CosSin trig(int angle) {
    CosSin t{};
    kt_trig(angle, &t.c, &t.s);
    return t;
}

// Rx(ax) Ry(ay) Rz(az) into the rotation part of m.
void set_rotation(double* m, int ax, int ay, int az) {
    const auto [cx, sx] = trig(ax);
    const auto [cy, sy] = trig(ay);
    const auto [cz, sz] = trig(az);
    at(m, 0, 0) = cy * cz, at(m, 0, 1) = -cy * sz, at(m, 0, 2) = sy;
    at(m, 1, 0) = sx * sy * cz + cx * sz, at(m, 1, 1) = cx * cz - sx * sy * sz, at(m, 1, 2) = -sx * cy;
    at(m, 2, 0) = sx * sz - cx * sy * cz, at(m, 2, 1) = cx * sy * sz + sx * cz, at(m, 2, 2) = cx * cy;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Divides v by its length. A finite vector whose squared length overflows is scaled down first, so
// that it keeps its direction instead of collapsing to zero.
void normalise(double* v, double length2) {
    if (std::isinf(length2)) {
        const double big = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
        if (std::isfinite(big)) {
            for (int i = 0; i < 3; ++i) v[i] /= big;
            length2 = dot(v, v);
        }
    }
    const double length = std::sqrt(length2);
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The axis-angle rotation into m; false (m untouched) for an axis too short to have a direction.
bool set_axis_angle(double* m, double ax, double ay, double az, int angle) {
    double axis[3] = {ax, ay, az};
    const double length2 = dot(axis, axis);
    if (length2 < kDegenerate) return false;
    normalise(axis, length2);
    const double f = axis[0], g = axis[1], e = axis[2];
    const auto [ca, sa] = trig(angle);
    const double k = 1.0 - ca;
    at(m, 0, 0) = ca + k * f * f, at(m, 0, 1) = k * f * g + e * sa, at(m, 0, 2) = k * f * e - g * sa;
    at(m, 1, 0) = k * f * g - e * sa, at(m, 1, 1) = ca + k * g * g, at(m, 1, 2) = k * g * e + f * sa;
    at(m, 2, 0) = k * f * e + g * sa, at(m, 2, 1) = k * g * e - f * sa, at(m, 2, 2) = ca + k * e * e;
    return true;
}

// Rows 0 to 2 from a forward direction and the up vector: forward normalised, up made
// perpendicular to it (falling back to the y axis, then the z axis, when the up vector runs along
// it), right = up x forward. The rows are written only when all three exist, so a failure leaves
// the matrix as it was.
bool set_forward_up(double* m, double dx, double dy, double dz) {
    double f[3] = {dx, dy, dz};
    const double f2 = dot(f, f);
    if (f2 < kDegenerate) return false;
    normalise(f, f2);

    const double* up = scene.up;
    const double along = dot(up, f);
    double u[3] = {up[0] - along * f[0], up[1] - along * f[1], up[2] - along * f[2]};
    if (dot(u, u) < kDegenerate) {
        u[0] = -f[1] * f[0], u[1] = 1.0 - f[1] * f[1], u[2] = -f[1] * f[2];
        if (dot(u, u) < kDegenerate) {
            u[0] = -f[2] * f[0], u[1] = -f[2] * f[1], u[2] = 1.0 - f[2] * f[2];
            if (dot(u, u) < kDegenerate) return false;
        }
    }
    normalise(u, dot(u, u));

    const double r[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
    for (int j = 0; j < 3; ++j) at(m, 0, j) = r[j], at(m, 1, j) = u[j], at(m, 2, j) = f[j];
    return true;
}

// Turns rows p and q of the rotation: p' = c p + s q, q' = c q - s p.
void turn_rows(double* m, int p, int q, int angle) {
    const auto [c, s] = trig(angle);
    for (int j = 0; j < 3; ++j) {
        const double a = at(m, p, j), b = at(m, q, j);
        at(m, p, j) = c * a + s * b;
        at(m, q, j) = c * b - s * a;
    }
}

// The viewer moves by d along row `row`; its stored position is the negation, so it loses d * row.
int move_viewer_along(int row, double d) {
    double* m = scene.viewer.matrix;
    for (int j = 0; j < 3; ++j) scene.viewer.position[j] -= d * at(m, row, j);
    derive_view_translation();
    return 0;
}

// The object moves against its row, and position and translation column stay equal.
int move_object_along(int row, double d) {
    double* m = scene.object.matrix;
    for (int j = 0; j < 3; ++j) {
        scene.object.position[j] -= d * at(m, row, j);
        at(m, j, 3) = scene.object.position[j];
    }
    rebuild_combined();
    return 0;
}

int turn_viewer(int p, int q, int angle) {
    turn_rows(scene.viewer.matrix, p, q, angle);
    derive_view_translation();
    return 0;
}

int turn_object(int p, int q, int angle) {
    turn_rows(scene.object.matrix, p, q, angle);
    rebuild_combined();
    return 0;
}

void set_object_position(double x, double y, double z) {
    const double p[3] = {x, y, z};
    for (int j = 0; j < 3; ++j) scene.object.position[j] = p[j], at(scene.object.matrix, j, 3) = p[j];
}

void set_viewer_position(double x, double y, double z) {
    scene.viewer.position[0] = -x;
    scene.viewer.position[1] = -y;
    scene.viewer.position[2] = -z;
}

// A matrix with zero translation, or an identity rotation carrying a position as its translation.
void copy_rotation(double* out, const double* m) {
    for (int i = 0; i < 12; ++i) out[i] = (i % 4 == 3) ? 0.0 : m[i];
}
void copy_position(double* out, const double* position) {
    for (int i = 0; i < 12; ++i) out[i] = (i % 4 == 3) ? position[i / 4] : (i % 4 == i / 4 ? 1.0 : 0.0);
}
void take_rotation(double* m, const double* in) {
    for (int i = 0; i < 12; ++i)
        if (i % 4 != 3) m[i] = in[i];
}
void take_position(double* position, const double* in) {
    for (int j = 0; j < 3; ++j) position[j] = in[4 * j + 3];
}

}  // namespace

extern "C" {

// ---- viewer ----

int KT_API kt_3Dpov(double x, double y, double z, int ax, int ay, int az) {
    set_rotation(scene.viewer.matrix, ax, ay, az);
    set_viewer_position(x, y, z);
    derive_view_translation();
    return 0;
}

int KT_API kt_3Dmove(double x, double y, double z) {
    set_viewer_position(x, y, z);
    derive_view_translation();
    return 0;
}

int KT_API kt_3Dmoveforward(double d) { return move_viewer_along(2, d); }
int KT_API kt_3Dmoveright(double d) { return move_viewer_along(0, d); }
int KT_API kt_3Dmoveup(double d) { return move_viewer_along(1, d); }

int KT_API kt_3Dlookat(double eyex, double eyey, double eyez, double targetx, double targety, double targetz) {
    if (!set_forward_up(scene.viewer.matrix, targetx - eyex, targety - eyey, targetz - eyez)) return -1;
    set_viewer_position(eyex, eyey, eyez);
    derive_view_translation();
    return 0;
}

int KT_API kt_3Drotate(double dx, double dy, double dz) {
    if (!set_forward_up(scene.viewer.matrix, dx, dy, dz)) return -1;
    derive_view_translation();
    return 0;
}

int KT_API kt_3Daxisangle(double ax, double ay, double az, int angle) {
    if (!set_axis_angle(scene.viewer.matrix, ax, ay, az, angle)) return -1;
    derive_view_translation();
    return 0;
}

int KT_API kt_3Droll(int angle) { return turn_viewer(0, 1, angle); }
int KT_API kt_3Drotateright(int angle) { return turn_viewer(2, 0, angle); }
int KT_API kt_3Drotateup(int angle) { return turn_viewer(2, 1, angle); }

// Kept as given, not normalised.
int KT_API kt_3Dupvector(double x, double y, double z) {
    scene.up[0] = x;
    scene.up[1] = y;
    scene.up[2] = z;
    return 0;
}

// ---- object ----

int KT_API kt_3Dsetobject(double x, double y, double z, int ax, int ay, int az) {
    set_rotation(scene.object.matrix, ax, ay, az);
    set_object_position(x, y, z);
    rebuild_combined();
    return 0;
}

int KT_API kt_3Dmoveobject(double x, double y, double z) {
    set_object_position(x, y, z);
    rebuild_combined();
    return 0;
}

int KT_API kt_3Dmoveforwardobject(double d) { return move_object_along(2, d); }
int KT_API kt_3Dmoverightobject(double d) { return move_object_along(0, d); }
int KT_API kt_3Dmoveupobject(double d) { return move_object_along(1, d); }

int KT_API kt_3Drotateobject(double dx, double dy, double dz) {
    if (!set_forward_up(scene.object.matrix, dx, dy, dz)) return -1;
    rebuild_combined();
    return 0;
}

int KT_API kt_3Daxisangleobject(double ax, double ay, double az, int angle) {
    if (!set_axis_angle(scene.object.matrix, ax, ay, az, angle)) return -1;
    rebuild_combined();
    return 0;
}

int KT_API kt_3Drollobject(int angle) { return turn_object(0, 1, angle); }
int KT_API kt_3Drotaterightobject(int angle) { return turn_object(2, 0, angle); }
int KT_API kt_3Drotateupobject(int angle) { return turn_object(2, 1, angle); }

// ---- queries and direct access ----

int KT_API kt_3Dgetpov(double* x, double* y, double* z, double* fx, double* fy, double* fz) {
    const double* p = scene.viewer.position;
    const double* m = scene.viewer.matrix;
    *x = -p[0];
    *y = -p[1];
    *z = -p[2];
    *fx = at(m, 2, 0);
    *fy = at(m, 2, 1);
    *fz = at(m, 2, 2);
    return 0;
}

// The point's distance ahead of the viewer along the forward row, against `distance`.
int KT_API kt_3Dbehindviewer(double x, double y, double z, double distance) {
    const double* p = scene.viewer.position;
    const double* m = scene.viewer.matrix;
    const double ahead = at(m, 2, 0) * (x + p[0]) + at(m, 2, 1) * (y + p[1]) + at(m, 2, 2) * (z + p[2]);
    return ahead < distance ? 1 : 0;
}

int KT_API kt_3Dgetmatrix(double* matrix, int which) {
    switch (which) {
        case 0: copy_rotation(matrix, scene.object.matrix); break;
        case 1: copy_position(matrix, scene.object.position); break;
        case 2: for (int i = 0; i < 12; ++i) matrix[i] = scene.object.matrix[i]; break;
        case 3: copy_rotation(matrix, scene.viewer.matrix); break;
        case 4: copy_position(matrix, scene.viewer.position); break;
        case 5: for (int i = 0; i < 12; ++i) matrix[i] = scene.viewer.matrix[i]; break;
        case 6: for (int i = 0; i < 12; ++i) matrix[i] = scene.combined[i]; break;
        default: break;
    }
    return 0;
}

// Without rebuild only the copy is made, so positions and translation columns may disagree until
// a later call derives one from the other.
int KT_API kt_3Dsetmatrix(const double* matrix, int which, int rebuild) {
    switch (which) {
        case 0: take_rotation(scene.object.matrix, matrix); break;
        case 1: take_position(scene.object.position, matrix); break;
        case 2: for (int i = 0; i < 12; ++i) scene.object.matrix[i] = matrix[i]; break;
        case 3: take_rotation(scene.viewer.matrix, matrix); break;
        case 4: take_position(scene.viewer.position, matrix); break;
        case 5: for (int i = 0; i < 12; ++i) scene.viewer.matrix[i] = matrix[i]; break;
        case 6: for (int i = 0; i < 12; ++i) scene.combined[i] = matrix[i]; return 0;
        default: return 0;
    }
    if (rebuild == 0) return 0;
    if (which == 0 || which == 1)
        for (int j = 0; j < 3; ++j) at(scene.object.matrix, j, 3) = scene.object.position[j];
    else if (which == 3 || which == 4)
        derive_view_translation();
    rebuild_combined();
    return 0;
}

// Each point is read whole before its result is written, so output may be the input array.
int KT_API kt_3Dtransform(const double* input, double* output, int count) {
    if (count > 0) transform_points(scene.viewer.matrix, input, output, static_cast<size_t>(count));
    return 0;
}

int KT_API kt_3Dtransformobject(const double* input, double* output, int count) {
    if (count > 0) transform_points(scene.combined, input, output, static_cast<size_t>(count));
    return 0;
}

}  // extern "C"
