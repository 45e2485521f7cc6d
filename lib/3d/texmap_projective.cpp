// Perspective-correct texture mapping (kt_texmapp, kt_texmappz): u/z, v/z and 1/|z| are linear on
// the screen, so they are carried as doubles down the edges and across each span; u and v are
// divided out exactly at the start of every chunk of span-length pixels and stepped linearly in
// 16.16 within it. kt_texmappz takes the z-buffer depth from the exact 1/|z| of each chunk.
#include "texmap_software.h"

#include <algorithm>
#include <utility>

namespace kt::texmap {
namespace {

constexpr double kFixed = 65536.0;       // 16.16
constexpr double kDepthFixed = 16777216.0;  // 8.24

struct PerspectiveValues {
    const Vertices* vertices = nullptr;
    double uz = 0, vz = 0, w = 0;  // u/|z|, v/|z| and 1/|z| at the walker's row
    double duz = 0, dvz = 0, dw = 0;

    void at(int i, double* u, double* v, double* w_) const {
        *w_ = std::fabs(1.0 / vertices->z(i));
        *u = vertices->coordinate(i, 0) * *w_;
        *v = vertices->coordinate(i, 1) * *w_;
    }
    void begin(int from, int to, int64_t rows) {
        at(from, &uz, &vz, &w);
        double u2, v2, w2;
        at(to, &u2, &v2, &w2);
        const auto n = static_cast<double>(rows);
        duz = (u2 - uz) / n;
        dvz = (v2 - vz) / n;
        dw = (w2 - w) / n;
    }
    // Row by row as the walk adds the steps; only far above the clip rectangle (where nothing is
    // drawn) are long stretches taken as one product.
    void advance(int64_t rows) {
        if (rows <= 4096) {
            for (int64_t i = 0; i < rows; ++i) uz += duz, vz += dvz, w += dw;
        } else {
            const auto n = static_cast<double>(rows);
            uz += duz * n, vz += dvz * n, w += dw * n;
        }
    }
};

using PerspectiveEdge = PolygonEdge<PerspectiveValues>;

void perspective_row(int64_t row, const PerspectiveEdge& a, const PerspectiveEdge& b, bool depth, const Box& clip,
                     const Texels& t, uint32_t* words) {
    const PerspectiveEdge* left = &a;
    const PerspectiveEdge* right = &b;
    if (depth) {
        if (a.x == b.x) return;
        if (b.x < a.x) std::swap(left, right);
    } else if (b.x - a.x <= 0) {
        return;
    }
    const int64_t n = right->x - left->x;
    const PerspectiveValues &l = left->values, &r = right->values;
    const auto pixels = static_cast<double>(n);
    const double duz = (r.uz - l.uz) / pixels, dvz = (r.vz - l.vz) / pixels, dw = (r.w - l.w) / pixels;
    double uz = l.uz, vz = l.vz, w = l.w;

    int64_t start = left->x + graphics.polygon_xoff;
    int64_t end = start + n;
    if (end < clip.minx || start > clip.maxx) return;
    if (end > clip.maxx) end = clip.maxx + 1;
    if (start < clip.minx) {
        const auto skipped = static_cast<double>(clip.minx - start);
        uz += duz * skipped, vz += dvz * skipped, w += dw * skipped;
        start = clip.minx;
    }
    if (end <= start) return;

    const int64_t chunk = std::max<int64_t>(textures.span, 1);
    const uint32_t ddepth = depth ? to_fixed(dw * kDepthFixed, false) : 0;
    for (int64_t x = start; x < end;) {
        const int64_t m = std::min(chunk, end - x);
        const auto pm = static_cast<double>(m);
        const double ua = uz / w, va = vz / w;
        const double uz2 = uz + pm * duz, vz2 = vz + pm * dvz, w2 = w + pm * dw;
        const double ub = uz2 / w2, vb = vz2 / w2;
        const uint32_t du = to_fixed((ub - ua) / pm * kFixed, false);
        const uint32_t dv = to_fixed((vb - va) / pm * kFixed, false);
        const uint32_t u = to_fixed(ua * kFixed, false) + static_cast<uint32_t>(static_cast<int32_t>(du) >> 1) + 0x8000;
        const uint32_t v = to_fixed(va * kFixed, false) + static_cast<uint32_t>(static_cast<int32_t>(dv) >> 1) + 0x8000;
        const Run run = run_at(row, x, m, words);
        if (depth)
            draw_run<true>(run, t, u, du, v, dv, to_fixed(w * kDepthFixed, false), ddepth);
        else
            draw_run<false>(run, t, u, du, v, dv, 0, 0);
        uz = uz2, vz = vz2, w = w2;
        x += m;
    }
}

}  // namespace

// A vertex at z = 0 (or not a number) has no 1/|z|: such a polygon is not drawn.
void perspective_map(const Vertices& vertices, int count, bool depth, const Texels& t, uint32_t* words) {
    for (int i = 0; i < count; ++i) {
        const double z = vertices.z(i);
        if (z == 0 || std::isnan(z)) return;
    }
    auto shape = polygon_shape(vertices.points, count);
    if (!shape) return;
    const Box clip = drawing_clip();
    PerspectiveEdge a, b;
    a.values.vertices = b.values.vertices = &vertices;
    walk_polygon_rows(*shape, graphics.polygon_yoff, clip.miny, clip.maxy, a, b,
                      [&](int64_t row, const PerspectiveEdge& wa, const PerspectiveEdge& wb) {
                          perspective_row(row, wa, wb, depth, clip, t, words);
                      });
}

}  // namespace kt::texmap
