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

// A chunk's first sample in 16.16 from the coordinate at its start: half a step in, and rounded to
// the nearest texel by the 0x8000 that taking the integer part then needs.
uint32_t first_sample(double coordinate, uint32_t step) {
    return to_fixed(coordinate * kFixed, false) + static_cast<uint32_t>(static_cast<int32_t>(step) >> 1) + 0x8000;
}

// One row's span, in chunks of the span length: u and v are divided out at each chunk's start (the
// previous chunk's end, whose quotients are carried over) and stepped in 16.16 within it.
template <int Bytes, bool Transparent, bool Depth>
void perspective_row(int64_t row, const PerspectiveEdge& a, const PerspectiveEdge& b, const Box& clip,
                     const Texels& t, uint32_t* words) {
    const PerspectiveEdge* left = &a;
    const PerspectiveEdge* right = &b;
    if constexpr (Depth) {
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
    const uint32_t ddepth = Depth ? to_fixed(dw * kDepthFixed, false) : 0;
    unsigned char* const row_pixels = pixel_address(0, row, Bytes);
    uint32_t* const row_words = Depth ? words + zbuffer_index(0, row) : nullptr;
    // Dividing by a power of two only scales, exactly as multiplying by its reciprocal does, so
    // whole chunks of such a length (the usual ones) need no division for their steps.
    const bool chunk_power_of_two = (chunk & (chunk - 1)) == 0;
    const double chunk_reciprocal = 1.0 / static_cast<double>(chunk);
    // A chunk's start and end: u/z, v/z and 1/|z|, and u and v divided out.
    struct Point {
        double uz, vz, w, u, v;
    };
    auto after = [&](const Point& from, int64_t m) {
        const auto pm = static_cast<double>(m);
        Point to{from.uz + pm * duz, from.vz + pm * dvz, from.w + pm * dw, 0, 0};
        to.u = to.uz / to.w;
        to.v = to.vz / to.w;
        return to;
    };
    Point here{uz, vz, w, uz / w, vz / w};
    int64_t m = std::min(chunk, end - start);
    Point there = after(here, m);
    for (int64_t x = start;;) {
        const auto pm = static_cast<double>(m);
        const bool scale = m == chunk && chunk_power_of_two;
        const double su = scale ? (there.u - here.u) * chunk_reciprocal : (there.u - here.u) / pm;
        const double sv = scale ? (there.v - here.v) * chunk_reciprocal : (there.v - here.v) / pm;
        const uint32_t du = to_fixed(su * kFixed, false);
        const uint32_t dv = to_fixed(sv * kFixed, false);
        const uint32_t u = first_sample(here.u, du), v = first_sample(here.v, dv);
        const Run run{row_pixels + x * Bytes, Depth ? row_words + x : nullptr, m};
        const TexelWalk walk{u, du, v, dv};
        const uint32_t depth = Depth ? to_fixed(here.w * kDepthFixed, false) : 0;
        x += m;
        if (x >= end) {
            walk_run<Bytes, Transparent, Depth>(run, t, walk, depth, ddepth);
            return;
        }
        // The next chunk's divisions are issued before this chunk's pixels, which hide them.
        const int64_t next = std::min(chunk, end - x);
        const Point beyond = after(there, next);
        walk_run<Bytes, Transparent, Depth>(run, t, walk, depth, ddepth);
        here = there;
        there = beyond;
        m = next;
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
    // The pixel loop is chosen once for the polygon.
    auto walk = [&]<int Bytes, bool Transparent, bool Depth>() {
        walk_polygon_rows(*shape, graphics.polygon_yoff, clip.miny, clip.maxy, a, b,
                          [&](int64_t row, const PerspectiveEdge& wa, const PerspectiveEdge& wb) {
                              perspective_row<Bytes, Transparent, Depth>(row, wa, wb, clip, t, words);
                          });
    };
    with_texel_loop([&]<int Bytes, bool Transparent>() {
        if (depth)
            walk.template operator()<Bytes, Transparent, true>();
        else
            walk.template operator()<Bytes, Transparent, false>();
    });
}

}  // namespace kt::texmap
