// Showing buffers in the window: the window device context, and the regions of the transfers. The
// library keeps every transfer's source inside the active buffer, so that no transfer reads outside
// it; the destination moves with what is cut off.
#include "display.h"

#include "state.h"

#include <algorithm>

namespace kt {
namespace {

constexpr int64_t kMin32 = INT32_MIN, kMax32 = INT32_MAX;

bool in_32(int64_t v) { return v >= kMin32 && v <= kMax32; }

// The first destination pixel of n that shows source pixel k of m or a later one (0 <= k <= m).
int64_t first_showing(int64_t k, int64_t m, int64_t n) { return (k * n + m - 1) / m; }

// The part of a region inside the active buffer (empty when they do not meet).
Region in_buffer(const Region& s) {
    return {std::max<int64_t>(s.minx, 0), std::min<int64_t>(s.maxx, int64_t{graphics.width} - 1),
            std::max<int64_t>(s.miny, 0), std::min<int64_t>(s.maxy, int64_t{graphics.height} - 1)};
}

}  // namespace

bool fits_32(const Region& r) { return in_32(r.minx) && in_32(r.maxx) && in_32(r.miny) && in_32(r.maxy); }

bool clip_paste(Region* s, int64_t* x, int64_t* y) {
    const Region c = in_buffer(*s);
    if (c.width() <= 0 || c.height() <= 0) return false;
    *x += c.minx - s->minx;
    *y -= s->maxy - c.maxy;
    *s = c;
    return in_32(*x) && in_32(*y) && in_32(*y - (c.maxy - c.miny));
}

bool clip_scale(Region* s, Region* d) {
    const int64_t sw = s->width(), sh = s->height(), dw = d->width(), dh = d->height();
    // Wider than 31 bits is no picture; refusing it keeps the products below 2^62.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sw > kMax32 || sh > kMax32 || dw > kMax32 || dh > kMax32)
        return false;
    const Region c = in_buffer(*s);
    if (c.width() <= 0 || c.height() <= 0) return false;
    Region e{d->minx + first_showing(c.minx - s->minx, sw, dw), d->minx + first_showing(c.maxx + 1 - s->minx, sw, dw) - 1,
             d->miny + first_showing(c.miny - s->miny, sh, dh), d->miny + first_showing(c.maxy + 1 - s->miny, sh, dh) - 1};
    if (e.width() <= 0 || e.height() <= 0) return false;
    *s = c;
    *d = e;
    return fits_32(e);
}

}  // namespace kt

using namespace kt;

extern "C" {

int KT_API kt_setdc(HDC dc) {
    graphics.window_dc = dc;
    graphics.text_dc = graphics.window_dc;
    SetStretchBltMode(graphics.window_dc, COLORONCOLOR);
    return 0;
}

}  // extern "C"
