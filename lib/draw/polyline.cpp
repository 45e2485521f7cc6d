// Closed polygon outlines drawn edge by edge as lines.
#include "directx_paths.h"
#include "polygon_direct3d.h"
#include "raster.h"

#include <cstddef>

using namespace kt;

extern "C" {

// No offset here: the vertices are drawn where they are given.
int KT_API kt_polygon(const int* x, const int* y, int count) {
    if (!x || !y || count <= 0) return 0;
    kt_move(x[0], y[0]);
    for (int i = 1; i < count; ++i) kt_draw(x[i], y[i]);
    kt_draw(x[0], y[0]);
    return 0;
}

// On the back buffer with a Direct3D device the outline is one line strip and the graphics
// position stays where it was.
int KT_API kt_polyline(const int* vertices, int count) {
    if (!vertices || count <= 0) return 0;
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            direct3d_polygon_outline(vertices, count);
            return 0;
        }
    }
    auto at = [&](int i, int k) { return wrap_add(vertices[2 * static_cast<size_t>(i) + k], k ? graphics.polygon_yoff : graphics.polygon_xoff); };
    kt_move(at(0, 0), at(0, 1));
    for (int i = 1; i < count; ++i) kt_draw(at(i, 0), at(i, 1));
    kt_draw(at(0, 0), at(0, 1));
    return 0;
}

}  // extern "C"
