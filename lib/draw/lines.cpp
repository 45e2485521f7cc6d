// Solid and XOR lines: clipped to the clip rectangle as a whole, then walked per pixel depth.
#include "directx_paths.h"
#include "raster.h"
#include "wide_int.h"

#include <utility>

using namespace kt;

namespace {

struct Point {
    int64_t x, y;
};

int outcode(const Point& p, const Box& c) {
    return (p.x < c.minx ? 1 : 0) | (p.y < c.miny ? 2 : 0) | (p.x > c.maxx ? 4 : 0) | (p.y > c.maxy ? 8 : 0);
}

// a * b / c truncated toward zero. The operands are differences of 32-bit coordinates (33 bits
// each), so the product may need more than 64 bits; the quotient never does, since |b| <= |c|.
int64_t scale(int64_t a, int64_t b, int64_t c) {
    constexpr int64_t small = int64_t{1} << 31;
    if (a > -small && a < small && b > -small && b < small) return a * b / c;
    return wide_quotient(wide_product(a, b), c);
}

// Cohen-Sutherland: cuts p and q to the clip box; false when nothing of the line is inside. The
// cut points are where the visible part is walked from, so pixels near a cut can differ by one
// from those of the unclipped line.
bool clip_line(Point& p, Point& q, const Box& c) {
    if (c.empty()) return false;  // every point would be outside, and no cut could bring it in
    int cp = outcode(p, c), cq = outcode(q, c);
    for (;;) {
        if ((cp | cq) == 0) return true;
        if (cp & cq) return false;
        if (cp == 0) {
            std::swap(p, q);
            std::swap(cp, cq);
        }
        if (cp & 1) {
            p.y += scale(q.y - p.y, c.minx - p.x, q.x - p.x);
            p.x = c.minx;
        } else if (cp & 2) {
            p.x += scale(q.x - p.x, c.miny - p.y, q.y - p.y);
            p.y = c.miny;
        } else if (cp & 4) {
            p.y += scale(q.y - p.y, c.maxx - p.x, q.x - p.x);
            p.x = c.maxx;
        } else {
            p.x += scale(q.x - p.x, c.maxy - p.y, q.y - p.y);
            p.y = c.maxy;
        }
        cp = outcode(p, c);
    }
}

// Bresenham from the upper end, so that a line has the same pixels whichever end is given first;
// a tie steps the minor axis. Every pixel is written exactly once, both ends included.
template <int Bytes, bool Xor>
void walk(Point p, Point q, uint32_t pixel) {
    if (q.y < p.y) std::swap(p, q);
    const int64_t dy = q.y - p.y;
    const int64_t dx = q.x - p.x;
    const int64_t adx = dx < 0 ? -dx : dx;
    const ptrdiff_t xstep = dx < 0 ? -Bytes : Bytes;
    const ptrdiff_t ystep = row_step();
    unsigned char* a = pixel_address(p.x, p.y, Bytes);
    auto plot = [&] {
        if constexpr (Xor)
            xor_pixel<Bytes>(a, pixel);
        else
            put_pixel<Bytes>(a, pixel);
    };
    if (adx >= dy) {
        int64_t e = 2 * dy - adx;
        for (int64_t i = 0; i < adx; ++i) {
            plot();
            if (e < 0) {
                e += 2 * dy;
            } else {
                a += ystep;
                e += 2 * dy - 2 * adx;
            }
            a += xstep;
        }
        plot();
    } else {
        plot();
        int64_t e = 2 * adx - dy;
        for (int64_t i = 0; i < dy; ++i) {
            if (e >= 0) {
                a += xstep;
                e += 2 * adx - 2 * dy;
            } else {
                e += 2 * adx;
            }
            a += ystep;
            plot();
        }
    }
}

// The pixel walk of kt_draw and kt_drawx; the position ends at (x, y) whatever happened.
void pixel_line(int x, int y, bool xor_mode) {
    {
        PixelLock lock;
        Point p{graphics.x, graphics.y}, q{x, y};
        if (lock && clip_line(p, q, drawing_clip())) {
            uint32_t pixel = current_pixel();
            with_pixel_size([&]<int Bytes>() {
                if (xor_mode)
                    walk<Bytes, true>(p, q, pixel);
                else
                    walk<Bytes, false>(p, q, pixel);
            });
        }
    }
    graphics.x = x;
    graphics.y = y;
}

}  // namespace

extern "C" {

// On the back buffer with a Direct3D device the line goes to the device: no lock, no clip
// rectangle (the device's viewport clips), and only the device's result is kept, as the status.
int KT_API kt_draw(int x, int y) {
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            const D3DCOLOR colour = direct3d_colour();
            set_2d_vertex(0, static_cast<float>(graphics.x), static_cast<float>(graphics.y), colour);
            set_2d_vertex(1, static_cast<float>(x), static_cast<float>(y), colour);
            draw_2d_primitive(D3DPT_LINELIST, 2);
            graphics.x = x;
            graphics.y = y;
            return 0;
        }
    }
    pixel_line(x, y, false);
    return 0;
}

int KT_API kt_drawx(int x, int y) {
    pixel_line(x, y, true);
    return 0;
}

int KT_API kt_drawrel(int dx, int dy) { return kt_draw(wrap_add(graphics.x, dx), wrap_add(graphics.y, dy)); }

int KT_API kt_drawrelx(int dx, int dy) { return kt_drawx(wrap_add(graphics.x, dx), wrap_add(graphics.y, dy)); }

}  // extern "C"
