// Affine texture mapping (kt_texmap, kt_texmapz): u and v in 16.16 fixed point carried down the
// edges and across each span, one truncated step per row and per pixel; kt_texmapz also carries
// the 8.24 depth of the z-buffer.
#include "texmap_software.h"

#include <utility>

namespace kt::texmap {
namespace {

// (to - from) / steps truncated toward zero, the difference taken as a signed 32-bit value.
uint32_t fixed_step(uint32_t from, uint32_t to, int64_t steps) {
    return static_cast<uint32_t>(int64_t{static_cast<int32_t>(to - from)} / steps);
}

struct AffineValues {
    const Vertices* vertices = nullptr;
    bool depth = false;  // kt_texmapz: depth carried, float coordinates truncated
    uint32_t u = 0, v = 0, du = 0, dv = 0;
    uint32_t d = 0, dd = 0;

    // Coordinate k of vertex i in 16.16: integers shifted, floats scaled and rounded (truncated
    // by the depth-testing form, which computes with the processor rounding toward zero).
    uint32_t fixed(int i, int k) const {
        if (vertices->float_coordinates) return to_fixed(static_cast<double>(vertices->real(i, k)) * 65536.0, depth);
        return static_cast<uint32_t>(vertices->integer(i, k)) << 16;
    }

    void begin(int from, int to, int64_t rows) {
        u = fixed(from, 0);
        v = fixed(from, 1);
        du = fixed_step(u, fixed(to, 0), rows);
        dv = fixed_step(v, fixed(to, 1), rows);
        if (depth) {
            d = depth_of(vertices->z(from));
            dd = depth_step(d, depth_of(vertices->z(to)), rows);
        }
    }
    void advance(int64_t rows) {
        const auto n = static_cast<uint32_t>(rows);
        u += du * n;
        v += dv * n;
        d += dd * n;
    }
};

using AffineEdge = PolygonEdge<AffineValues>;

// The span of one row. The plain mapper draws from the backward walker to the forward one only
// (clockwise polygons on the screen); the depth-testing one from whichever is further left.
void affine_row(int64_t row, const AffineEdge& a, const AffineEdge& b, bool depth, const Box& clip, const Texels& t,
                uint32_t* words) {
    const AffineEdge* left = &a;
    const AffineEdge* right = &b;
    if (depth) {
        if (a.x == b.x) return;
        if (b.x < a.x) std::swap(left, right);
    } else if (b.x - a.x <= 0) {
        return;
    }
    const int64_t n = right->x - left->x;
    const AffineValues &l = left->values, &r = right->values;
    const uint32_t du = fixed_step(l.u, r.u, n), dv = fixed_step(l.v, r.v, n);
    // Half a step in, so that the samples sit at pixel centres along the span.
    uint32_t u = l.u + static_cast<uint32_t>(static_cast<int32_t>(du) >> 1);
    uint32_t v = l.v + static_cast<uint32_t>(static_cast<int32_t>(dv) >> 1);
    uint32_t d = l.d;
    const uint32_t dd = depth ? depth_step(l.d, r.d, n) : 0;

    int64_t start = left->x + graphics.polygon_xoff;
    int64_t end = start + n;
    if (end < clip.minx || start > clip.maxx) return;
    if (end > clip.maxx) end = clip.maxx + 1;
    if (start < clip.minx) {
        const auto skipped = static_cast<uint32_t>(clip.minx - start);
        u += du * skipped;
        v += dv * skipped;
        d += dd * skipped;
        start = clip.minx;
    }
    if (end <= start) return;
    u += 0x8000;  // integer parts round to the nearest texel from here
    v += 0x8000;
    const Run run = run_at(row, start, end - start, words);
    if (depth)
        draw_run<true>(run, t, u, du, v, dv, d, dd);
    else
        draw_run<false>(run, t, u, du, v, dv, 0, 0);
}

}  // namespace

void affine_map(const Vertices& vertices, int count, bool depth, const Texels& t, uint32_t* words) {
    auto shape = polygon_shape(vertices.points, count);
    if (!shape) return;
    const Box clip = drawing_clip();
    AffineEdge a, b;
    a.values.vertices = b.values.vertices = &vertices;
    a.values.depth = b.values.depth = depth;
    walk_polygon_rows(*shape, graphics.polygon_yoff, clip.miny, clip.maxy, a, b,
                      [&](int64_t row, const AffineEdge& wa, const AffineEdge& wb) {
                          affine_row(row, wa, wb, depth, clip, t, words);
                      });
}

}  // namespace kt::texmap
