// Solid and XOR lines: clipped to the clip rectangle as a whole, then walked per pixel depth.
#include "directx_paths.h"
#include "line_walk.h"
#include "raster.h"
#include "wide_int.h"

using namespace kt;

namespace {

int outcode(const LinePoint& p, const Box& c) {
    return (p.x < c.minx ? 1 : 0) | (p.y < c.miny ? 2 : 0) | (p.x > c.maxx ? 4 : 0) | (p.y > c.maxy ? 8 : 0);
}

// a * b / c truncated toward zero. The operands are differences of 32-bit coordinates (33 bits
// each), so the product may need more than 64 bits; the quotient never does, since |b| <= |c|.
int64_t scale(int64_t a, int64_t b, int64_t c) {
    constexpr int64_t small = int64_t{1} << 31;
    if (a > -small && a < small && b > -small && b < small) return a * b / c;
    return wide_quotient(wide_product(a, b), c);
}

// Moves p, whose outcode is code, onto the first clip edge the code names.
void cut(LinePoint& p, const LinePoint& q, int code, const Box& c) {
    if (code & 1) {
        p.y += scale(q.y - p.y, c.minx - p.x, q.x - p.x);
        p.x = c.minx;
    } else if (code & 2) {
        p.x += scale(q.x - p.x, c.miny - p.y, q.y - p.y);
        p.y = c.miny;
    } else if (code & 4) {
        p.y += scale(q.y - p.y, c.maxx - p.x, q.x - p.x);
        p.x = c.maxx;
    } else {
        p.x += scale(q.x - p.x, c.maxy - p.y, q.y - p.y);
        p.y = c.maxy;
    }
}

}  // namespace

namespace kt {

bool clip_line(LinePoint& p, LinePoint& q, const Box& c) {
    if (c.empty()) return false;  // every point would be outside, and no cut could bring it in
    int cp = outcode(p, c), cq = outcode(q, c);
    for (;;) {
        if ((cp | cq) == 0) return true;
        if (cp & cq) return false;
        if (cp) {
            cut(p, q, cp, c);
            cp = outcode(p, c);
        } else {
            cut(q, p, cq, c);
            cq = outcode(q, c);
        }
    }
}

}  // namespace kt

namespace {

// Writes (or XORs) one pixel after another along the walk.
template <int Bytes, bool Xor>
struct PixelCursor {
    unsigned char* a;
    uint32_t pixel;
    ptrdiff_t row;

    void plot() {
        if constexpr (Xor)
            xor_pixel<Bytes>(a, pixel);
        else
            put_pixel<Bytes>(a, pixel);
    }
    void step(int sx, int sy) { a += sx * Bytes + sy * row; }
};

template <int Bytes, bool Xor>
void walk(const LinePoint& p, const LinePoint& q, uint32_t pixel) {
    const LinePoint& upper = q.y < p.y ? q : p;
    PixelCursor<Bytes, Xor> cursor{pixel_address(upper.x, upper.y, Bytes), pixel, row_step()};
    walk_line(p, q, cursor);
}

// The pixel walk of kt_draw and kt_drawx; the position ends at (x, y) whatever happened.
void pixel_line(int x, int y, bool xor_mode) {
    {
        PixelLock lock;
        LinePoint p{graphics.x, graphics.y}, q{x, y};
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
