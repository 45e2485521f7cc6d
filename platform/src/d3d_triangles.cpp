// Triangles of the software Direct3D device, by edge functions evaluated at pixel positions.
#include "d3d_triangles.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

struct Point {
    double x, y;
};

// Twice the signed area of p, q, s: positive when they run clockwise on the screen (y down).
double edge(const Point& p, const Point& q, const Point& s) { return (q.x - p.x) * (s.y - p.y) - (q.y - p.y) * (s.x - p.x); }

// For a clockwise triangle: a top edge runs rightward along a row, a left edge runs upward.
bool top_or_left(const Point& p, const Point& q) { return (q.y == p.y && q.x > p.x) || q.y < p.y; }

bool covers(double e, bool top_left) { return e > 0 || (e == 0 && top_left); }

}  // namespace

void draw_triangle(Surface& target, const RECT& view, const D3DTLVERTEX& va, const D3DTLVERTEX& vb,
                   const D3DTLVERTEX& vc, DWORD cull_mode, bool gouraud, D3DCOLOR flat) {
    Point a{va.sx, va.sy}, b{vb.sx, vb.sy}, c{vc.sx, vc.sy};
    for (const Point& p : {a, b, c})
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const double area = edge(a, b, c);
    if (!std::isfinite(area) || area == 0) return;
    if ((cull_mode == D3DCULL_CCW && area < 0) || (cull_mode == D3DCULL_CW && area > 0)) return;
    const D3DTLVERTEX* colour_b = &vb;
    const D3DTLVERTEX* colour_c = &vc;
    if (area < 0) {  // walk it clockwise, so that inside is where all three edge values are positive
        std::swap(b, c);
        std::swap(colour_b, colour_c);
    }
    const double twice = std::fabs(area);
    const bool left_ab = top_or_left(a, b), left_bc = top_or_left(b, c), left_ca = top_or_left(c, a);

    // Only the pixels of the bounding box that lie in the view are visited.
    const double minx = std::max<double>(std::ceil(std::min({a.x, b.x, c.x})), view.left);
    const double maxx = std::min<double>(std::floor(std::max({a.x, b.x, c.x})), view.right - 1.0);
    const double miny = std::max<double>(std::ceil(std::min({a.y, b.y, c.y})), view.top);
    const double maxy = std::min<double>(std::floor(std::max({a.y, b.y, c.y})), view.bottom - 1.0);
    if (minx > maxx || miny > maxy) return;

    const PixelStore store = target.pixels();
    const uint32_t flat_pixel = pixel_of_color(target, flat);
    auto component = [](D3DCOLOR colour, int shift) { return static_cast<double>((colour >> shift) & 0xFF); };
    const Point edges[3][2] = {{b, c}, {c, a}, {a, b}};
    for (long y = static_cast<long>(miny); y <= static_cast<long>(maxy); ++y) {
        // Each edge value is linear in x along the row: it bounds the row's pixels on one side. The
        // bounds only narrow the search; the exact test below decides each pixel.
        double lo = minx, hi = maxx;
        for (const auto& [p, q] : edges) {
            const double slope = q.y - p.y;  // the edge value falls by this much per pixel to the right
            const double at_zero = (q.x - p.x) * (static_cast<double>(y) - p.y) + slope * p.x;
            if (slope > 0) hi = std::min(hi, std::floor(at_zero / slope) + 1.0);
            if (slope < 0) lo = std::max(lo, std::ceil(at_zero / slope) - 1.0);
        }
        for (long x = static_cast<long>(std::max(lo, minx)); x <= static_cast<long>(std::min(hi, maxx)); ++x) {
            const Point s{static_cast<double>(x), static_cast<double>(y)};
            const double ea = edge(b, c, s), eb = edge(c, a, s), ec = edge(a, b, s);
            if (!covers(ea, left_bc) || !covers(eb, left_ca) || !covers(ec, left_ab)) continue;
            uint32_t pixel = flat_pixel;
            if (gouraud) {
                D3DCOLOR colour = 0;
                for (int shift : {16, 8, 0}) {
                    const double v = (ea * component(va.color, shift) + eb * component(colour_b->color, shift) +
                                      ec * component(colour_c->color, shift)) / twice;
                    colour |= static_cast<D3DCOLOR>(std::clamp(std::lround(v), 0L, 255L)) << shift;
                }
                pixel = pixel_of_color(target, colour);
            }
            put_pixel(store, static_cast<int>(x), static_cast<int>(y), pixel);
        }
    }
}

}  // namespace standin
