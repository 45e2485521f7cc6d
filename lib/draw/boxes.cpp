// Rectangle borders: solid as four clipped bands, XOR as horizontal lines touching each pixel once.
// Band arithmetic is 64-bit, as the border widths are not checked.
#include "raster.h"

#include <algorithm>

using namespace kt;

namespace {

// The horizontal XOR line from a to b on row y, clipped as kt_drawx clips it.
void xor_line(int64_t a, int64_t b, int64_t y, const Box& clip, uint32_t pixel) {
    Box line = intersect({std::min(a, b), std::max(a, b), y, y}, clip);
    if (!line.empty()) xor_span(y, line.minx, line.maxx, pixel);
}

}  // namespace

extern "C" {

int KT_API kt_boxdepth(int hwidth, int vwidth) {
    graphics.xbox = hwidth;
    graphics.ybox = vwidth;
    return 0;
}

// Top, bottom, left and right bands; the corners are written twice, and a box narrower than two
// bands comes out filled.
int KT_API kt_box(int minx, int maxx, int miny, int maxy) {
    PixelLock lock;
    if (!lock) return 0;
    const int64_t x0 = minx, x1 = maxx, y0 = miny, y1 = maxy, bx = graphics.xbox, by = graphics.ybox;
    const Box clip = drawing_clip();
    const Box bands[] = {
        {x0, x1, y0, std::min(y0 + by - 1, y1)},
        {x0, x1, std::max(y1 - by + 1, y0), y1},
        {x0, std::min(x0 + bx - 1, x1), y0, y1},
        {std::max(x1 - bx + 1, x0), x1, y0, y1},
    };
    for (const Box& band : bands) fill_rect(intersect(band, clip));
    return 0;
}

// Full-width lines over the top and bottom bands, the two side pieces on the rows between; where
// the bands meet they merge, so every pixel of the border is XORed exactly once. Rows outside the
// clip rectangle would draw nothing and are not visited.
int KT_API kt_boxx(int minx, int maxx, int miny, int maxy) {
    PixelLock lock;
    if (!lock) return 0;
    const int64_t x0 = minx, x1 = maxx, y0 = miny, y1 = maxy;
    int64_t left_end = x0 + graphics.xbox - 1, right_start = x1 - graphics.xbox + 1;
    const bool right_band = left_end < right_start;
    if (!right_band) left_end = x1;
    int64_t top_end = y0 + graphics.ybox - 1, bottom_start = y1 - graphics.ybox + 1;
    const bool bottom_band = top_end < bottom_start;
    if (!bottom_band) top_end = y1;

    const Box clip = drawing_clip();
    const uint32_t pixel = current_pixel();
    auto rows = [&](int64_t from, int64_t to, auto line) {
        for (int64_t y = std::max(from, clip.miny), last = std::min(to, clip.maxy); y <= last; ++y) line(y);
    };
    rows(y0, top_end, [&](int64_t y) { xor_line(x0, x1, y, clip, pixel); });
    if (bottom_band) rows(bottom_start, y1, [&](int64_t y) { xor_line(x0, x1, y, clip, pixel); });
    rows(top_end + 1, bottom_start - 1, [&](int64_t y) {
        xor_line(x0, left_end, y, clip, pixel);
        if (right_band) xor_line(right_start, x1, y, clip, pixel);
    });
    return 0;
}

}  // extern "C"
