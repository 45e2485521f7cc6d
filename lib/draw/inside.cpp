// Point in convex polygon, by the same edge walk as the fill: the walkers are taken down to the
// point's row and the point compared with their x.
#include "polygon_edge.h"

#include "../core/state.h"

#include <algorithm>
#include <cstdint>

using namespace kt;

extern "C" {

// With edge flag 1 the right end of each row is outside, as in the fill, but the bottom vertex's
// row counts; flag 0 takes the right end in and the bottom row out. Either vertex order.
int KT_API kt_inside(const int* vertices, int count, int x, int y) {
    auto shape = polygon_shape(vertices, count);
    if (!shape) return 0;
    const PolygonShape& p = *shape;
    const int64_t flag = graphics.polygon_edge;
    const int64_t px = int64_t{x} - graphics.polygon_xoff;
    const int64_t py = int64_t{y} - graphics.polygon_yoff;
    const int64_t top = p.y(p.top), bottom = p.y(p.bottom);
    if (py < top || py + (flag ^ 1) > bottom) return 0;
    PolygonEdge<> a, b;
    a.step = -1;
    b.step = 1;
    a.start(p, p.top);
    b.start(p, p.top);
    // A walker that reaches the bottom vertex on the last step keeps the x of the row above.
    const int64_t rows = py - top;
    int64_t ax = a.x, bx = b.x;
    if (rows > 0) {
        a.skip_rows(p, rows - 1);
        b.skip_rows(p, rows - 1);
        ax = a.x, bx = b.x;
        a.next_row(p);
        b.next_row(p);
        if (!a.finished) ax = a.x;
        if (!b.finished) bx = b.x;
    }
    const int64_t lo = std::min(ax, bx), hi = std::max(ax, bx);
    return lo <= px && px <= hi - flag ? 1 : 0;
}

}  // extern "C"
