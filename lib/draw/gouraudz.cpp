// Z-buffered Gouraud-shaded convex polygons: the shading of kt_gouraud and the depth of
// kt_polyfilz carried together, on 16-, 24- and 32-bit buffers.
#include "directx_paths.h"
#include "gouraud_shading.h"
#include "polygon_edge.h"
#include "raster.h"
#include "zbuffer.h"
#include "zbuffer_direct3d.h"

#include <algorithm>
#include <cstddef>

using namespace kt;

namespace {

struct EdgeColoursAndDepth {
    EdgeColours colours;
    EdgeDepth depth;

    void begin(int from, int to, int64_t rows) {
        colours.begin(from, to, rows);
        depth.begin(from, to, rows);
    }
    void advance(int64_t rows) {
        colours.advance(rows);
        depth.advance(rows);
    }
};

using ShadedDepthEdge = PolygonEdge<EdgeColoursAndDepth>;

// Colour and depth steps are added for every pixel, drawn or not.
template <int Bytes, bool Layout555>
void shaded_depth_span(int64_t row, int64_t start, int64_t count, Rgb v, const Rgb& step, uint32_t depth,
                       uint32_t depth_step, uint32_t* words) {
    const uint32_t stamp = zbuffer_stamp();
    unsigned char* p = pixel_address(start, row, Bytes);
    uint32_t* word = words + zbuffer_index(start, row);
    for (int64_t i = 0; i < count; ++i, p += Bytes, ++word, depth += depth_step) {
        if (depth_passes(word, depth, stamp)) put_shaded<Bytes, Layout555>(p, v);
        for (int k = 0; k < 3; ++k) v.c[k] += step.c[k];
    }
}

// The span runs from the smaller walker x to the larger, the larger's own pixel excluded, for
// either winding.
void shaded_depth_row(int64_t row, const ShadedDepthEdge& a, const ShadedDepthEdge& b, const Box& clip,
                      uint32_t* words) {
    const ShadedDepthEdge& left = a.x <= b.x ? a : b;
    const ShadedDepthEdge& right = a.x <= b.x ? b : a;
    if (left.x == right.x) return;
    const int64_t length = right.x - left.x;
    const EdgeColours &lc = left.values.colours, &rc = right.values.colours;
    Rgb v = lc.value, step;
    for (int k = 0; k < 3; ++k) step.c[k] = component_step(lc.value.c[k], rc.value.c[k], length);
    uint32_t depth = left.values.depth.depth;
    const uint32_t dstep = depth_step(depth, right.values.depth.depth, length);
    int64_t start = left.x + graphics.polygon_xoff, end = right.x + graphics.polygon_xoff;
    if (end < clip.minx || start > clip.maxx) return;
    end = std::min(end, clip.maxx + 1);
    if (start < clip.minx) {
        const uint32_t skipped = static_cast<uint32_t>(clip.minx - start);
        for (int k = 0; k < 3; ++k) v.c[k] += step.c[k] * skipped;
        depth += dstep * skipped;
        start = clip.minx;
    }
    if (end <= start) return;
    for (int k = 0; k < 3; ++k) v.c[k] += 0x8000;  // integer parts round to nearest from here
    const int64_t n = end - start;
    switch (bytes_per_pixel()) {
        case 2:
            if (layout_is_555())
                shaded_depth_span<2, true>(row, start, n, v, step, depth, dstep, words);
            else
                shaded_depth_span<2, false>(row, start, n, v, step, depth, dstep, words);
            break;
        case 3: shaded_depth_span<3, false>(row, start, n, v, step, depth, dstep, words); break;
        default: shaded_depth_span<4, false>(row, start, n, v, step, depth, dstep, words); break;
    }
}

}  // namespace

extern "C" {

// colors holds count triplets red, green, blue and depths count records (x, y, z), both in vertex
// order; only z is read. There is no back-face test. On the back buffer with a Direct3D device the
// polygon goes to the device as a Gouraud-shaded fan, whose z test decides.
int KT_API kt_gouraudz(const int* vertices, const unsigned char* colors, const double* depths, int count) {
    if (!vertices || !colors || !depths || count < 2) return 0;
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            if ((graphics.depth & 0xFF) >= 16) direct3d_depth_gouraud(vertices, colors, depths, count);
            return 0;
        }
    }
    PixelLock lock;
    if (!lock || (graphics.depth & 0xFF) < 16) return 0;
    uint32_t* words = zbuffer_words();
    auto shape = polygon_shape(vertices, count);
    if (!words || !shape) return 0;
    const Box clip = drawing_clip();
    ShadedDepthEdge a, b;
    a.values.colours.rgb = b.values.colours.rgb = colors;
    a.values.depth.depths = b.values.depth.depths = depths;
    walk_polygon_rows(*shape, graphics.polygon_yoff, clip.miny, clip.maxy, a, b,
                      [&](int64_t row, const ShadedDepthEdge& wa, const ShadedDepthEdge& wb) {
                          shaded_depth_row(row, wa, wb, clip, words);
                      });
    return 0;
}

}  // extern "C"
