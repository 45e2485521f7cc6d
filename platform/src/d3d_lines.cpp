// Lines and points of the software Direct3D device (d3d_lines.h). Each pixel near the line is
// tested against its diamond exactly: vertex coordinates are floats, so their differences and
// the products below are exact in doubles for coordinates of screen size.
#include "d3d_lines.h"

#include <algorithm>
#include <cmath>

namespace standin {
namespace {

struct Point {
    double x, y;
};

// Where q lies from the line through p in direction d: positive on one side, negative on the other.
double side(const Point& p, const Point& d, const Point& q) { return d.x * (q.y - p.y) - d.y * (q.x - p.x); }

int sign(double v) { return (v > 0) - (v < 0); }

// The diamond test area of the pixel centred at the origin (points relative to that centre).
bool in_area(const Point& p, bool y_major) {
    const double s = std::fabs(p.x) + std::fabs(p.y);
    if (s < 0.5) return true;
    if (s == 0.5 && p.y > 0) return true;  // the lower edges with the bottom corner, not the side corners
    return y_major && p.x == 0.5 && p.y == 0;  // the right corner
}

bool on_segment(const Point& a, const Point& b, const Point& q) {
    const Point d{b.x - a.x, b.y - a.y};
    if (side(a, d, q) != 0) return false;
    return d.x * (q.x - a.x) + d.y * (q.y - a.y) >= 0 && d.x * (q.x - b.x) + d.y * (q.y - b.y) <= 0;
}

// Whether segment a-b meets the edge e0-e1 without its end points.
bool meets_open_edge(const Point& a, const Point& b, const Point& e0, const Point& e1) {
    const Point e{e1.x - e0.x, e1.y - e0.y}, d{b.x - a.x, b.y - a.y};
    const int sa = sign(side(e0, e, a)), sb = sign(side(e0, e, b));
    if (sa == 0 && sb == 0) {  // along the edge's line: do their extents overlap inside the edge?
        const double ta = e.x * (a.x - e0.x) + e.y * (a.y - e0.y), tb = e.x * (b.x - e0.x) + e.y * (b.y - e0.y);
        return std::max(ta, tb) > 0 && std::min(ta, tb) < e.x * e.x + e.y * e.y;
    }
    return sa * sb <= 0 && sign(side(a, d, e0)) * sign(side(a, d, e1)) < 0;
}

// Whether segment a-b (relative to the pixel centre) meets the pixel's diamond test area.
bool meets_area(const Point& a, const Point& b, bool y_major) {
    if (a.x == b.x && a.y == b.y) return in_area(a, y_major);
    // The open diamond: no separating axis among its two edge directions and the segment's normal.
    const Point d{b.x - a.x, b.y - a.y};
    const double sum_a = a.x + a.y, sum_b = b.x + b.y, diff_a = a.x - a.y, diff_b = b.x - b.y;
    const double offset = side(a, d, Point{0, 0}), reach = 0.5 * std::max(std::fabs(d.x), std::fabs(d.y));
    if (std::max(sum_a, sum_b) > -0.5 && std::min(sum_a, sum_b) < 0.5 && std::max(diff_a, diff_b) > -0.5 &&
        std::min(diff_a, diff_b) < 0.5 && std::fabs(offset) < reach)
        return true;
    // Or only its boundary, where the area keeps the lower edges, the bottom corner and (y-major) the right corner.
    const Point left{-0.5, 0}, bottom{0, 0.5}, right{0.5, 0};
    return on_segment(a, b, bottom) || (y_major && on_segment(a, b, right)) || meets_open_edge(a, b, left, bottom) ||
           meets_open_edge(a, b, bottom, right);
}

}  // namespace

void draw_line(const PixelStore& store, const RECT& view, const D3DTLVERTEX& a, const D3DTLVERTEX& b, uint32_t value,
               bool last_pixel, const DepthTest& depth) {
    const Point p{a.sx, a.sy}, q{b.sx, b.sy};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) return;
    const Point d{q.x - p.x, q.y - p.y};
    const bool y_major = std::fabs(d.y) > std::fabs(d.x);
    // Walk the major axis (u) over the pixels the line spans, inside the view; at each, the minor
    // coordinate (w) of the line there, and the pixels about it that the line may touch.
    const double u0 = y_major ? p.y : p.x, u1 = y_major ? q.y : q.x, w0 = y_major ? p.x : p.y;
    const double du = y_major ? d.y : d.x, dw = y_major ? d.x : d.y;
    const double view_lo = y_major ? view.top : view.left, view_hi = (y_major ? view.bottom : view.right) - 1.0;
    const double minor_lo = y_major ? view.left : view.top, minor_hi = (y_major ? view.right : view.bottom) - 1.0;
    const double first = std::max(std::ceil(std::min(u0, u1) - 0.5), view_lo);
    const double last = std::min(std::floor(std::max(u0, u1) + 0.5), view_hi);
    for (double u = first; u <= last; ++u) {
        const double t = du == 0 ? 0.0 : std::clamp((u - u0) / du, 0.0, 1.0);
        const double w = std::floor(w0 + t * dw);
        // Only pixels of the view: far beside it, w + 1 may not even differ from w.
        for (double v = std::max(w - 1, minor_lo); v <= std::min(w + 2, minor_hi); ++v) {
            const double x = y_major ? v : u, y = y_major ? u : v;
            const Point from{p.x - x, p.y - y}, to{q.x - x, q.y - y};
            if (!meets_area(from, to, y_major)) continue;
            if (!last_pixel && in_area(to, y_major)) continue;  // the line ends in this pixel's area
            const double z = a.sz + t * (static_cast<double>(b.sz) - a.sz);
            if (depth.pass(static_cast<int>(x), static_cast<int>(y), z))
                put_pixel(store, static_cast<int>(x), static_cast<int>(y), value);
        }
    }
}

void draw_point(const PixelStore& store, const RECT& view, const D3DTLVERTEX& p, uint32_t value,
                const DepthTest& depth) {
    const double x = std::ceil(p.sx - 0.5), y = std::ceil(p.sy - 0.5);
    if (!(x >= view.left && x < view.right && y >= view.top && y < view.bottom)) return;  // also not a number
    if (depth.pass(static_cast<int>(x), static_cast<int>(y), p.sz))
        put_pixel(store, static_cast<int>(x), static_cast<int>(y), value);
}

}  // namespace standin
