// Gouraud-shaded convex polygons: red, green and blue carried down the edges and across each span
// as 16.16 fixed-point values, on 16-, 24- and 32-bit buffers.
#include "directx_paths.h"
#include "gouraud_shading.h"
#include "polygon_direct3d.h"
#include "polygon_edge.h"
#include "raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kt;

namespace {

using ColourEdge = PolygonEdge<EdgeColours>;

template <int Bytes, bool Layout555>
void shade_span(int64_t row, int64_t start, int64_t count, Rgb v, const Rgb& step) {
    unsigned char* p = pixel_address(start, row, Bytes);
    for (int64_t i = 0; i < count; ++i, p += Bytes) {
        put_shaded<Bytes, Layout555>(p, v);
        for (int k = 0; k < 3; ++k) v.c[k] += step.c[k];
    }
}

// The span of a row runs from walker A's x to walker B's, B's own pixel excluded, and exists only
// where B lies right of A: counter-clockwise polygons draw nothing.
void shade_row(int64_t row, const ColourEdge& a, const ColourEdge& b, const Box& clip) {
    if (b.x <= a.x) return;
    const int64_t length = b.x - a.x;
    Rgb v = a.values.value, step;
    for (int k = 0; k < 3; ++k) step.c[k] = component_step(a.values.value.c[k], b.values.value.c[k], length);
    int64_t start = a.x + graphics.polygon_xoff, end = b.x + graphics.polygon_xoff;
    if (end < clip.minx || start > clip.maxx) return;
    end = std::min(end, clip.maxx + 1);
    if (start < clip.minx) {
        const uint32_t skipped = static_cast<uint32_t>(clip.minx - start);
        for (int k = 0; k < 3; ++k) v.c[k] += step.c[k] * skipped;
        start = clip.minx;
    }
    if (end <= start) return;
    for (int k = 0; k < 3; ++k) v.c[k] += 0x8000;  // integer parts round to nearest from here
    switch (bytes_per_pixel()) {
        case 2:
            if (layout_is_555())
                shade_span<2, true>(row, start, end - start, v, step);
            else
                shade_span<2, false>(row, start, end - start, v, step);
            break;
        case 3: shade_span<3, false>(row, start, end - start, v, step); break;
        default: shade_span<4, false>(row, start, end - start, v, step); break;
    }
}

}  // namespace

extern "C" {

// colors holds count triplets red, green, blue, in vertex order.
int KT_API kt_gouraud(const int* vertices, const unsigned char* colors, int count) {
    if (!vertices || !colors || count < 2) return 0;
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            if ((graphics.depth & 0xFF) >= 16) direct3d_gouraud_fill(vertices, colors, count);
            return 0;
        }
    }
    PixelLock lock;
    if (!lock || (graphics.depth & 0xFF) < 16) return 0;
    auto shape = polygon_shape(vertices, count);
    if (!shape) return 0;
    const Box clip = drawing_clip();
    ColourEdge a, b;
    a.values.rgb = b.values.rgb = colors;
    walk_polygon_rows(*shape, graphics.polygon_yoff, clip.miny, clip.maxy, a, b,
                      [&](int64_t row, const ColourEdge& wa, const ColourEdge& wb) { shade_row(row, wa, wb, clip); });
    return 0;
}

}  // extern "C"
