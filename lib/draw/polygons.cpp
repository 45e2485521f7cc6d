// Convex polygon fill, the polygon offset and the edge flag.
#include "directx_paths.h"
#include "polygon_direct3d.h"
#include "polygon_edge.h"
#include "raster.h"

#include <algorithm>
#include <cstdint>

using namespace kt;

namespace {

// Walks the polygon and fills each row between the two walkers: [left, right) widened at the
// right by (flag XOR 1), whichever walker is on which side, then moved by the offset and cut to
// the clip rectangle.
void fill_polygon(const PolygonShape& p) {
    const Box clip = drawing_clip();
    const int64_t xoff = graphics.polygon_xoff;
    const int64_t widen = graphics.polygon_edge ^ 1;  // the flag is taken whole: 2 widens by 3
    const Rows rows;
    const int bytes = bytes_per_pixel();
    const uint32_t value = graphics.color_value;
    PolygonEdge<> a, b;
    walk_polygon_rows(p, graphics.polygon_yoff, clip.miny, clip.maxy, a, b,
                      [&](int64_t row, const PolygonEdge<>& wa, const PolygonEdge<>& wb) {
                          int64_t left = std::min(wa.x, wb.x), end = std::max(wa.x, wb.x) + widen;
                          if (end <= left) return;
                          left += xoff;
                          end += xoff;
                          if (end <= clip.minx || left > clip.maxx) return;
                          end = std::min(end, clip.maxx + 1);
                          left = std::max(left, clip.minx);
                          if (end <= left) return;  // a clip rectangle inverted in x meets no span
                          fill_pixels(rows(row) + left * bytes, static_cast<size_t>(end - left), bytes, value);
                      });
}

}  // namespace

extern "C" {

// A negative count asks for the back-face test: the polygon of -count vertices is drawn only when
// its vertices run clockwise on the screen. The second argument is not used.
int KT_API kt_polyfill(const int* vertices, int, int count) {
    bool back_face_test = count < 0;
    if (back_face_test) {
        if (count == INT32_MIN) return 0;  // no count of vertices this large can be meant
        count = -count;
    }
    if (!vertices || count < 2) return 0;
    if (back_face_test && !clockwise_on_screen(vertices, count)) return 0;
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            direct3d_polygon_fill(vertices, count);
            return 0;
        }
    }
    PixelLock lock;
    if (!lock) return 0;
    if (auto shape = polygon_shape(vertices, count)) fill_polygon(*shape);
    return 0;
}

int KT_API kt_polyoff(int xoff, int yoff) {
    graphics.polygon_xoff = xoff;
    graphics.polygon_yoff = yoff;
    return 0;
}

int KT_API kt_polyedge(int flag) {
    graphics.polygon_edge = flag;
    return 0;
}

}  // extern "C"
