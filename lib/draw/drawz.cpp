// Z-buffered lines: the pixels of kt_draw's walk, each drawn only where it is nearer than what the
// z-buffer holds, with the depth carried linearly along the line's major axis.
#include "directx_paths.h"
#include "line_walk.h"
#include "raster.h"
#include "zbuffer.h"
#include "zbuffer_direct3d.h"

using namespace kt;

namespace {

// Depth per step in 32-bit wrapping arithmetic: per_x for each column step (negated going left),
// per_y for each row step. One of the two is 0, the major axis carrying the depth.
template <int Bytes>
struct DepthCursor {
    unsigned char* a;
    uint32_t* word;
    uint32_t depth;
    uint32_t stamp;
    uint32_t pixel;
    ptrdiff_t row, zrow;
    uint32_t per_x, per_y;

    void plot() {
        if (depth_passes(word, depth, stamp)) put_pixel<Bytes>(a, pixel);
    }
    void step(int sx, int sy) {
        a += sx * Bytes + sy * row;
        word += sx + sy * zrow;
        depth += (sx > 0 ? per_x : sx < 0 ? 0u - per_x : 0u) + (sy ? per_y : 0u);
    }
};

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

void depth_line(int x, int y, double z0, double z1) {
    PixelLock lock;
    if (!lock) return;
    uint32_t* words = zbuffer_words();
    if (!words) return;
    uint32_t d0 = depth_of(z0), d1 = depth_of(z1);
    const LinePoint p{graphics.x, graphics.y}, q{x, y};
    const int64_t dx = p.x - q.x, dy = p.y - q.y;
    // Depth change per column to the right and per row down.
    const bool x_major = magnitude(dx) >= magnitude(dy);
    const uint32_t xs = x_major ? depth_step(d1, d0, dx) : 0, ys = x_major ? 0 : depth_step(d1, d0, dy);
    LinePoint cp = p, cq = q;
    if (!clip_line(cp, cq, drawing_clip())) return;
    // The cut ends take the depth the unclipped line has there, along its own major axis.
    d0 += static_cast<uint32_t>(cp.x - p.x) * xs + static_cast<uint32_t>(cp.y - p.y) * ys;
    d1 += static_cast<uint32_t>(cq.x - q.x) * xs + static_cast<uint32_t>(cq.y - q.y) * ys;
    // The walk steps along the clipped line's major axis, which a cut near 45 degrees can change.
    // The depth then runs from one cut end's depth to the other's along the new axis, rather than
    // standing still at the start's depth.
    const bool walk_x_major = magnitude(cq.x - cp.x) >= magnitude(cq.y - cp.y);
    uint32_t per_x = xs, per_y = ys;
    if (walk_x_major != x_major) {
        per_x = walk_x_major ? depth_step(d0, d1, cq.x - cp.x) : 0;
        per_y = walk_x_major ? 0 : depth_step(d0, d1, cq.y - cp.y);
    }
    const bool from_q = cq.y < cp.y;
    const LinePoint& upper = from_q ? cq : cp;
    const uint32_t stamp = zbuffer_stamp(), pixel = current_pixel();
    with_pixel_size([&]<int Bytes>() {
        DepthCursor<Bytes> cursor{pixel_address(upper.x, upper.y, Bytes),
                                  words + zbuffer_index(upper.x, upper.y),
                                  from_q ? d1 : d0,
                                  stamp,
                                  pixel,
                                  row_step(),
                                  zbuffer_row_step(),
                                  per_x,
                                  per_y};
        walk_line(cp, cq, cursor);
    });
}

}  // namespace

extern "C" {

// From the graphics position at depth z0 to (x, y) at depth z1; the position ends at (x, y)
// whatever was drawn. On the back buffer with a Direct3D device the line goes to the device, whose
// own z test decides, with no offset and no clip rectangle.
int KT_API kt_drawz(int x, int y, double z0, double z1) {
    if constexpr (kDirectX) {
        if (direct3d_path()) {
            const D3DCOLOR colour = direct3d_colour();
            set_2d_vertex(0, static_cast<float>(graphics.x), static_cast<float>(graphics.y), colour);
            set_2d_vertex(1, static_cast<float>(x), static_cast<float>(y), colour);
            vertex_buffer_3d[0].sz = device_depth(z0);
            vertex_buffer_3d[1].sz = device_depth(z1);
            draw_depth_primitive(D3DPT_LINELIST, 2, false);
            graphics.x = x;
            graphics.y = y;
            return 0;
        }
    }
    depth_line(x, y, z0, z1);
    graphics.x = x;
    graphics.y = y;
    return 0;
}

}  // extern "C"
