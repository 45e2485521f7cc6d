// Triangles of the software Direct3D device, by edge functions evaluated at pixel positions.
#include "d3d_triangles.h"

#include <algorithm>
#include <bit>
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

// A component of a pixel value as 8 bits: the field under mask, widened by repeating its top bits.
uint32_t component_of(uint32_t value, DWORD mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask), bits = std::popcount(mask);
    uint32_t v = (value & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += bits) wide = (wide << bits) | v;
    return (wide >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
}

// The texel nearest (tu, tv), or nothing when colour keying drops it. Texel i covers coordinates
// i / size up to (i + 1) / size, and coordinates are wrapped (Direct3D's default addressing): 1.0
// is texel 0 again, and -0.1 lies in the last texel.
bool sample(const TriangleTexture& t, double tu, double tv, D3DCOLOR* colour) {
    const PixelStore store = t.surface->pixels();
    if (store.width <= 0 || store.height <= 0) return false;
    auto texel_index = [](double c, int size) {
        const double wrapped = std::fmod(std::floor(c * size), size);  // keeps the sign of a negative one
        if (!std::isfinite(wrapped)) return 0;
        return static_cast<int>(wrapped < 0 ? wrapped + size : wrapped);
    };
    const int x = texel_index(tu, store.width), y = texel_index(tv, store.height);
    const unsigned char* p = store.bits + static_cast<ptrdiff_t>(y) * store.pitch + static_cast<ptrdiff_t>(x) * store.bytes;
    uint32_t value = 0;
    for (int i = 0; i < store.bytes && i < 4; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
    if (t.color_key && t.surface->has_key && value >= t.surface->key.dwColorSpaceLowValue &&
        value <= t.surface->key.dwColorSpaceHighValue)
        return false;
    const DDPIXELFORMAT& f = t.surface->format;
    *colour = component_of(value, f.dwRBitMask) << 16 | component_of(value, f.dwGBitMask) << 8 |
              component_of(value, f.dwBBitMask);
    return true;
}

// Texel colour times vertex colour, per component; white keeps the texel.
D3DCOLOR modulate(D3DCOLOR texel, D3DCOLOR colour) {
    D3DCOLOR out = 0;
    for (int shift : {16, 8, 0}) {
        const uint32_t t = texel >> shift & 0xFF, c = colour >> shift & 0xFF;
        out |= ((t * c + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

void draw_triangle(Surface& target, const RECT& view, const D3DTLVERTEX& va, const D3DTLVERTEX& vb,
                   const D3DTLVERTEX& vc, DWORD cull_mode, bool gouraud, D3DCOLOR flat,
                   const TriangleTexture* texture, const DepthTest& depth) {
    Point a{va.sx, va.sy}, b{vb.sx, vb.sy}, c{vc.sx, vc.sy};
    for (const Point& p : {a, b, c})
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const double area = edge(a, b, c);
    if (!std::isfinite(area) || area == 0) return;
    if ((cull_mode == D3DCULL_CCW && area < 0) || (cull_mode == D3DCULL_CW && area > 0)) return;
    const D3DTLVERTEX* vertex_b = &vb;
    const D3DTLVERTEX* vertex_c = &vc;
    if (area < 0) {  // walk it clockwise, so that inside is where all three edge values are positive
        std::swap(b, c);
        std::swap(vertex_b, vertex_c);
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
            D3DCOLOR colour = flat;
            if (gouraud) {
                colour = 0;
                for (int shift : {16, 8, 0}) {
                    const double v = (ea * component(va.color, shift) + eb * component(vertex_b->color, shift) +
                                      ec * component(vertex_c->color, shift)) / twice;
                    colour |= static_cast<D3DCOLOR>(std::clamp(std::floor(v + 0.5), 0.0, 255.0)) << shift;
                }
                pixel = pixel_of_color(target, colour);
            }
            if (texture && texture->surface) {
                // Weights of the three vertices; with perspective each is divided by its w.
                double wa = ea, wb = eb, wc = ec;
                if (texture->perspective) wa *= va.rhw, wb *= vertex_b->rhw, wc *= vertex_c->rhw;
                const double total = wa + wb + wc;
                if (total == 0 || !std::isfinite(total)) continue;
                const double tu = (wa * va.tu + wb * vertex_b->tu + wc * vertex_c->tu) / total;
                const double tv = (wa * va.tv + wb * vertex_b->tv + wc * vertex_c->tv) / total;
                D3DCOLOR texel = 0;
                if (!sample(*texture, tu, tv, &texel)) continue;
                pixel = pixel_of_color(target, modulate(texel, colour));
            }
            const double z = (ea * va.sz + eb * vertex_b->sz + ec * vertex_c->sz) / twice;
            if (depth.pass(static_cast<int>(x), static_cast<int>(y), z))
                put_pixel(store, static_cast<int>(x), static_cast<int>(y), pixel);
        }
    }
}

}  // namespace standin
