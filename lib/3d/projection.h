// Projection of view-space points and the near-plane clippers, as the 3D drawing calls use them.
#pragma once

#include "../core/state.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kt {

// Nearest integer, ties to even. A value with no 32-bit integer (NaN, infinities, beyond the
// range, as a division by z = 0 gives) becomes INT32_MIN, the integer-indefinite value a hardware
// conversion stores, instead of an undefined conversion.
inline int32_t round_to_int32(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Projects count view points (three doubles each) to buffer points (two 32-bit integers each).
void project_points(const double* view, int32_t* points, size_t count);

// The near-plane clip of a polygon, without attributes, with colour triples, or with texture
// coordinates (8 bytes a vertex, floats or 32-bit integers as the texture settings say). Each
// writes at most 2 * count vertices and returns how many it wrote.
size_t clip_polygon(const double* in, double* out, size_t count);
size_t clip_polygon_rgb(const double* in, double* out, const unsigned char* colours_in, unsigned char* colours_out,
                        size_t count);
size_t clip_polygon_texture(const double* in, double* out, const void* texture_in, void* texture_out, size_t count);

// The near-plane clip of a line from in[0..2] to in[3..5] into out[0..5]: 2 when something is
// left, else 0.
int clip_line(const double* in, double* out);

}  // namespace kt
