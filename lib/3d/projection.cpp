// The perspective projection of view space onto the active buffer: one scale for x and its
// negative for y, both following the viewport's width so that pixels stay square.
#include "projection.h"

using namespace kt;

namespace kt {

// No test of z: a point behind the viewer comes out mirrored through the centre, and the caller
// clips first when that matters. The centre is added with 32-bit wrap-around.
void project_points(const double* view, int32_t* points, size_t count) {
    const double xs = scene.xscale, ys = scene.yscale;
    const uint32_t cx = static_cast<uint32_t>(scene.centerx), cy = static_cast<uint32_t>(scene.centery);
    for (size_t i = 0; i < count; ++i) {
        const double* v = view + 3 * i;
        const double q = 1.0 / v[2];
        const int32_t x = round_to_int32((v[0] * q) * xs);
        const int32_t y = round_to_int32((v[1] * q) * ys);
        points[2 * i] = static_cast<int32_t>(static_cast<uint32_t>(x) + cx);
        points[2 * i + 1] = static_cast<int32_t>(static_cast<uint32_t>(y) + cy);
    }
}

}  // namespace kt

extern "C" {

// The clip rectangle is left alone: the 2D routines clip to it. The width and height wrap around
// in 32 bits and the centre is found with unsigned halves, as a degenerate viewport would give.
int KT_API kt_3Dviewport(int minx, int maxx, int miny, int maxy, double ratio) {
    const uint32_t w = static_cast<uint32_t>(maxx) - static_cast<uint32_t>(minx) + 1u;
    const uint32_t h = static_cast<uint32_t>(maxy) - static_cast<uint32_t>(miny) + 1u;
    const double width = static_cast<double>(static_cast<int32_t>(w));
    scene.xscale = ratio * width;
    scene.yscale = -(ratio * width);
    scene.centerx = static_cast<int32_t>(static_cast<uint32_t>(minx) + (w >> 1));
    scene.centery = static_cast<int32_t>(static_cast<uint32_t>(miny) + (h >> 1));
    return 0;
}

int KT_API kt_3Dsetzclip(double znear, double zfar) {
    scene.near_distance = znear;
    scene.far_distance = zfar;
    return 0;
}

int KT_API kt_3Dproject(const double* input, int* output, int count) {
    if (count > 0) project_points(input, output, static_cast<size_t>(count));
    return 0;
}

}  // extern "C"
