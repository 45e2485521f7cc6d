// Z-buffered convex polygons in the current colour: the depth carried down the edges and across
// each span, each pixel drawn only where it is nearer than what the z-buffer holds.
#include "directx_paths.h"
#include "polygon_edge.h"
#include "raster.h"
#include "zbuffer.h"
#include "zbuffer_direct3d.h"

#include <algorithm>
#include <cstddef>

using namespace kt;

namespace {

using DepthEdge = PolygonEdge<EdgeDepth>;

template <int Bytes>
void depth_span(int64_t row, int64_t start, int64_t count, uint32_t depth, uint32_t step, uint32_t* words) {
    const uint32_t pixel = value_pixel(Bytes), stamp = zbuffer_stamp();
    unsigned char* p = pixel_address(start, row, Bytes);
    uint32_t* word = words + zbuffer_index(start, row);
    for (int64_t i = 0; i < count; ++i, p += Bytes, ++word, depth += step)
        if (depth_passes(word, depth, stamp)) put_pixel<Bytes>(p, pixel);
}

// The span runs from the smaller walker x to the larger, the larger's own pixel excluded, for
// either winding.
void depth_row(int64_t row, const DepthEdge& a, const DepthEdge& b, const Box& clip, uint32_t* words) {
    const DepthEdge& left = a.x <= b.x ? a : b;
    const DepthEdge& right = a.x <= b.x ? b : a;
    if (left.x == right.x) return;
    const uint32_t step = depth_step(left.values.depth, right.values.depth, right.x - left.x);
    uint32_t depth = left.values.depth;
    int64_t start = left.x + graphics.polygon_xoff, end = right.x + graphics.polygon_xoff;
    if (end < clip.minx || start > clip.maxx) return;
    end = std::min(end, clip.maxx + 1);
    if (start < clip.minx) {
        depth += step * static_cast<uint32_t>(clip.minx - start);
        start = clip.minx;
    }
    if (end <= start) return;
    with_pixel_size([&]<int Bytes>() { depth_span<Bytes>(row, start, end - start, depth, step, words); });
}

}  // namespace

extern "C" {

// depths holds count records of three doubles (x, y, z), of which only z is read; the screen
// vertices are the interleaved pairs. There is no back-face test. On the back buffer with a
// Direct3D device the polygon goes to the device, whose z test decides.
int KT_API kt_polyfilz(const int* vertices, const double* depths, int count) {
    if (!vertices || !depths || count < 2) return 0;
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            direct3d_depth_fill(vertices, depths, count);
            return 0;
        }
    }
    PixelLock lock;
    if (!lock) return 0;
    uint32_t* words = zbuffer_words();
    auto shape = polygon_shape(vertices, count);
    if (!words || !shape) return 0;
    const Box clip = drawing_clip();
    DepthEdge a, b;
    a.values.depths = b.values.depths = depths;
    walk_polygon_rows(*shape, graphics.polygon_yoff, clip.miny, clip.maxy, a, b,
                      [&](int64_t row, const DepthEdge& wa, const DepthEdge& wb) { depth_row(row, wa, wb, clip, words); });
    return 0;
}

}  // extern "C"
