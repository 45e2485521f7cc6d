// What a convex polygon covers, computed from the exact edge abscissae rather than by walking:
// row Y (top <= Y < bottom) covers X with ceiling(left(Y)) <= X < ceiling(right(Y)) + (flag XOR 1),
// left and right the smallest and largest x where the polygon's edges cross the row. And random
// strictly convex polygons to feed it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

using Vertices = std::vector<int>;  // interleaved x0, y0, x1, y1, ...

// ceiling(n / d) for d > 0.
inline __int128 ceil_div(__int128 n, __int128 d) { return n / d + (n % d != 0 && n > 0 ? 1 : 0); }

struct RowExtent {
    int64_t left, right;  // both rounded up
};

// The rounded-up crossings of row y with the polygon's edges; nothing outside [top, bottom).
inline std::optional<RowExtent> row_extent(const Vertices& v, int64_t y) {
    const size_t n = v.size() / 2;
    int64_t top = v[1], bottom = v[1];
    for (size_t i = 0; i < n; ++i) top = std::min<int64_t>(top, v[2 * i + 1]), bottom = std::max<int64_t>(bottom, v[2 * i + 1]);
    if (y < top || y >= bottom) return std::nullopt;
    std::optional<RowExtent> out;
    for (size_t i = 0; i < n; ++i) {
        int64_t xs = v[2 * i], ys = v[2 * i + 1], xt = v[2 * ((i + 1) % n)], yt = v[2 * ((i + 1) % n) + 1];
        if (ys == yt) continue;
        if (ys > yt) std::swap(xs, xt), std::swap(ys, yt);
        if (y < ys || y > yt) continue;
        const int64_t x = static_cast<int64_t>(xs + ceil_div(__int128(y - ys) * (xt - xs), yt - ys));
        if (!out) out = RowExtent{x, x};
        out->left = std::min(out->left, x);
        out->right = std::max(out->right, x);
    }
    return out;
}

// True when pixel (x, y) belongs to the fill of v moved by (xoff, yoff) with edge flag `flag`.
inline bool covered(const Vertices& v, int64_t x, int64_t y, int64_t xoff = 0, int64_t yoff = 0, int flag = 1) {
    auto e = row_extent(v, y - yoff);
    return e && x - xoff >= e->left && x - xoff < e->right + (flag ^ 1);
}

// The strictly convex hull of n random points in [x0, x1] x [y0, y1], clockwise on the screen (y
// down), starting at a random vertex; counter-clockwise when asked.
inline Vertices random_convex(std::mt19937& rng, int n, int x0, int x1, int y0, int y1, bool counter_clockwise = false) {
    std::uniform_int_distribution<int> dx(x0, x1), dy(y0, y1);
    std::vector<std::pair<int64_t, int64_t>> p(n);
    for (auto& q : p) q = {dx(rng), dy(rng)};
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    auto cross = [](auto o, auto a, auto b) { return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first); };
    std::vector<std::pair<int64_t, int64_t>> hull;
    for (int pass = 0; pass < 2; ++pass) {  // monotone chain: lower then upper part
        const size_t base = hull.size();
        for (auto q : p) {
            while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0) hull.pop_back();
            hull.push_back(q);
        }
        hull.pop_back();
        std::reverse(p.begin(), p.end());
    }
    // The chain turns left in x-right, y-up terms: counter-clockwise in the plane, clockwise on a
    // screen whose y grows downward.
    if (counter_clockwise) std::reverse(hull.begin(), hull.end());
    if (!hull.empty()) std::rotate(hull.begin(), hull.begin() + std::uniform_int_distribution<size_t>(0, hull.size() - 1)(rng), hull.end());
    Vertices v;
    for (auto q : hull) v.push_back(int(q.first)), v.push_back(int(q.second));
    return v;
}

// The same polygon with its vertices in the other order.
inline Vertices reversed(const Vertices& v) {
    Vertices r;
    for (size_t i = v.size() / 2; i-- > 0;) r.push_back(v[2 * i]), r.push_back(v[2 * i + 1]);
    return r;
}
