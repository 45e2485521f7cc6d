// The edge walk every polygon routine shares (flat, Gouraud and z-buffered fills, the point test,
// the software texture mappers): two walkers go down the polygon's two sides from its top vertex,
// one backwards through the vertex list and one forwards, and after k rows on an edge from
// (xs, ys) to (xt, yt) a walker stands at x = xs + ceiling(k * (xt - xs) / (yt - ys)), so edges
// round toward larger x whatever their slope. Integer only: one division pair per edge, additions
// per row.
//
// A routine that interpolates more than x along the edges gives the walker a Values type:
//   void begin(int from, int to, int64_t rows);  // a new edge from vertex `from` to `to` of `rows` rows
//   void advance(int64_t rows);                  // `rows` row steps along the current edge at once
// begin starts from vertex `from`'s exact values; advance(n) must equal n single steps (use
// wrapping unsigned arithmetic for fixed-point values). Values may hold pointers to the routine's
// per-vertex data, set before the walk starts.
//
// Coordinates are the caller's 32-bit values; the walk itself is in 64 bits, so no difference or
// step can overflow. Offsets are the caller's business: the walk is in the vertices' own
// coordinates, and walk_polygon_rows moves the rows only.
#pragma once

#include "wide_int.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kt {

// A polygon in interleaved form (x0, y0, x1, y1, ...) with its top vertex (the first with the
// smallest y) and bottom vertex (the first with the largest y). Only made for polygons that have
// rows: at least 2 vertices, not all on one row.
struct PolygonShape {
    const int* xy;
    int count;
    int top;
    int bottom;

    int64_t x(int i) const { return xy[2 * static_cast<size_t>(i)]; }
    int64_t y(int i) const { return xy[2 * static_cast<size_t>(i) + 1]; }
};

// The shape of count interleaved vertices; nothing for a null array, a count below 2 (negative
// counts included) or a polygon whose vertices all lie on one row.
inline std::optional<PolygonShape> polygon_shape(const int* xy, int count) {
    if (!xy || count < 2) return std::nullopt;
    PolygonShape p{xy, count, 0, 0};
    for (int i = 1; i < count; ++i) {
        if (p.y(i) < p.y(p.top)) p.top = i;
        if (p.y(i) > p.y(p.bottom)) p.bottom = i;
    }
    if (p.y(p.top) == p.y(p.bottom)) return std::nullopt;
    return p;
}

// The back-face test of the flat fill: true when vertices 0, 1 and count - 1 run clockwise on the
// screen (y down). Compares the low 32 bits of the two cross products as signed values, as
// 32-bit arithmetic would; fewer than 3 vertices are never clockwise.
inline bool clockwise_on_screen(const int* xy, int count) {
    if (!xy || count < 3) return false;
    auto at = [&](int i, int k) { return static_cast<uint32_t>(xy[2 * static_cast<size_t>(i) + k]); };
    const size_t last = static_cast<size_t>(count) - 1;
    const uint32_t p = (at(1, 0) - at(0, 0)) * (at(static_cast<int>(last), 1) - at(0, 1));
    const uint32_t q = (at(1, 1) - at(0, 1)) * (at(static_cast<int>(last), 0) - at(0, 0));
    return static_cast<int32_t>(p) > static_cast<int32_t>(q);
}

// The walker with nothing to interpolate but x.
struct NoEdgeValues {
    void begin(int, int, int64_t) {}
    void advance(int64_t) {}
};

template <class Values = NoEdgeValues>
struct PolygonEdge {
    int step = 1;            // -1: backwards through the vertices (walker A), +1: forwards (walker B)
    int64_t rows_left = 0;   // on the current edge; negative on an edge that runs upward
    int vertex = 0;          // where the current edge ends
    Values values{};
    int64_t quotient = 0;    // whole part of dx / dy, truncated toward zero
    int sign = 1;            // +1 for dx >= 0, -1 for dx < 0
    int64_t error = 0;
    int64_t increment = 0;   // |dx| mod dy
    int64_t decrement = 1;   // dy
    int64_t x = 0;
    bool finished = false;   // the walker reached the bottom vertex

    // Puts the walker on the first edge below vertex `from` (normally the top vertex).
    void start(const PolygonShape& p, int from) {
        finished = false;
        set_up(p, from);
    }

    // One row down: at the end of an edge the next edge starts from its vertex's exact x.
    void next_row(const PolygonShape& p) {
        if (finished || rows_left < 0) return;
        if (--rows_left == 0) {
            set_up(p, vertex);
            return;
        }
        x += quotient;
        error += increment;
        if (error > 0) {
            x += sign;
            error -= decrement;
        }
        values.advance(1);
    }

    // `rows` calls of next_row at once (rows >= 0), in time proportional to the edges passed.
    void skip_rows(const PolygonShape& p, int64_t rows) {
        while (rows > 0 && !finished && rows_left > 0) {
            if (rows >= rows_left) {
                // The rest of this edge: only the edge change matters, which set_up makes exact.
                rows -= rows_left;
                rows_left = 1;
                next_row(p);
                continue;
            }
            // Carries of the error term over `rows` steps, each at most one per row since the
            // increment is below dy; the running sum can pass 64 bits on long steep edges.
            const Int128 total = Int128{error} + wide_product(rows, increment);
            const int64_t carries = total > Int128{0} ? wide_quotient(total + Int128{decrement - 1}, decrement) : 0;
            x += rows * quotient + sign * carries;
            error = (total - wide_product(carries, decrement)).low64();
            rows_left -= rows;
            values.advance(rows);
            rows = 0;
        }
    }

private:
    // Edge set-up from vertex s: horizontal edges are passed over; reaching the bottom vertex
    // finishes the walker. An edge that runs upward (only in the chains of polygons that are not
    // convex) holds x and the values still and never ends, so the walk stops at the other
    // walker's bottom or at the last row.
    void set_up(const PolygonShape& p, int s) {
        for (;;) {
            if (s == p.bottom) {
                finished = true;
                return;
            }
            int t = s + step;
            if (t >= p.count) t = 0;
            if (t < 0) t = p.count - 1;
            const int64_t dy = p.y(t) - p.y(s);
            if (dy == 0) {
                s = t;
                continue;
            }
            rows_left = dy;
            vertex = t;
            x = p.x(s);
            if (dy < 0) {
                quotient = 0, sign = 1, error = 0, increment = 0, decrement = 1;
                values.begin(s, s, 1);
                return;
            }
            const int64_t dx = p.x(t) - p.x(s);
            const int64_t adx = dx < 0 ? -dx : dx;
            decrement = dy;
            increment = adx % dy;
            if (dx >= 0) {
                quotient = dx / dy, sign = 1, error = 0;
            } else {
                quotient = -(adx / dy), sign = -1, error = 1 - dy;
            }
            values.begin(s, t, dy);
            return;
        }
    }
};

// The row loop of the fills: both walkers start at the top vertex, and span(row, a, b) is called
// for each row from the top vertex's row (moved by yoff) that lies within [miny, maxy], while both
// walkers last: the bottom vertex's row is never drawn. Rows above miny are skipped at once; the
// walk stops after row maxy. a walks backwards, b forwards, whatever steps they held.
template <class Values, class Span>
void walk_polygon_rows(const PolygonShape& p, int64_t yoff, int64_t miny, int64_t maxy, PolygonEdge<Values>& a,
                       PolygonEdge<Values>& b, Span&& span) {
    if (miny > maxy) return;
    int64_t row = p.y(p.top) + yoff;
    if (row > maxy || p.y(p.bottom) + yoff < miny) return;
    a.step = -1;
    b.step = 1;
    a.start(p, p.top);
    b.start(p, p.top);
    if (row < miny) {
        a.skip_rows(p, miny - row);
        b.skip_rows(p, miny - row);
        row = miny;
    }
    while (!a.finished && !b.finished) {
        span(row, a, b);
        a.next_row(p);
        if (a.finished) return;
        b.next_row(p);
        if (row >= maxy) return;
        ++row;
    }
}

}  // namespace kt
