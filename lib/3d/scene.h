// Matrix arithmetic on the scene's transforms, shared by the viewer and object routines.
#pragma once

#include "../core/state.h"

#include <cstddef>

namespace kt {

// Element (row, column) of a 12-double matrix; column 3 is the translation.
inline double& at(double* m, int row, int column) { return m[4 * row + column]; }
inline double at(const double* m, int row, int column) { return m[4 * row + column]; }

// out = m applied to one point (x, y, z). All three inputs are read before anything is written,
// so out may be the point itself.
inline void apply(const double* m, const double* in, double* out) {
    const double x = in[0], y = in[1], z = in[2];
    for (int i = 0; i < 3; ++i) out[i] = at(m, i, 0) * x + at(m, i, 1) * y + at(m, i, 2) * z + at(m, i, 3);
}

// The view translation follows the stored (negated) viewer position: t = R * stored.
inline void derive_view_translation() {
    double* m = scene.viewer.matrix;
    const double* p = scene.viewer.position;
    for (int i = 0; i < 3; ++i) at(m, i, 3) = at(m, i, 0) * p[0] + at(m, i, 1) * p[1] + at(m, i, 2) * p[2];
}

// combined = view after object, as affine maps.
inline void rebuild_combined() {
    const double* v = scene.viewer.matrix;
    const double* o = scene.object.matrix;
    double* c = scene.combined;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) at(c, i, j) = at(v, i, 0) * at(o, 0, j) + at(v, i, 1) * at(o, 1, j) + at(v, i, 2) * at(o, 2, j);
        at(c, i, 3) = at(v, i, 0) * at(o, 0, 3) + at(v, i, 1) * at(o, 1, 3) + at(v, i, 2) * at(o, 2, 3) + at(v, i, 3);
    }
}

// out[i] = m applied to in[i] for count points of three doubles.
inline void transform_points(const double* m, const double* in, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i) apply(m, in + 3 * i, out + 3 * i);
}

}  // namespace kt
