// Showing buffers in the window: the window device context, and the regions of the transfers. The
// library keeps every transfer's source inside the active buffer, so that no transfer reads outside
// it: a paste's destination moves with what is cut off, and a scale that reaches past the buffer is
// drawn pixel by pixel as the whole region would be.
#include "display.h"

#include "pixels.h"
#include "state.h"

#include <algorithm>
#include <cstring>

namespace kt {
namespace {

constexpr int64_t kMin32 = INT32_MIN, kMax32 = INT32_MAX;

bool in_32(int64_t v) { return v >= kMin32 && v <= kMax32; }

// The first destination pixel of n that shows source pixel k of m or a later one (0 <= k <= m; n
// when none does), through the system's stretch, which never goes back to an earlier pixel.
int64_t first_showing(int64_t k, int64_t m, int64_t n, bool columns) {
    int64_t low = 0, high = n;
    while (low < high) {
        const int64_t i = low + (high - low) / 2;
        if (stretch_source(i, m, n, columns) >= k)
            high = i;
        else
            low = i + 1;
    }
    return low;
}

// The part of a region inside the active buffer (empty when they do not meet).
Region in_buffer(const Region& s) {
    return {std::max<int64_t>(s.minx, 0), std::min<int64_t>(s.maxx, int64_t{graphics.width} - 1),
            std::max<int64_t>(s.miny, 0), std::min<int64_t>(s.maxy, int64_t{graphics.height} - 1)};
}

// The destination pixels of a scale from s onto d that show the part c of s.
Region showing(const Region& s, const Region& c, const Region& d) {
    const int64_t sw = s.width(), sh = s.height(), dw = d.width(), dh = d.height();
    return {d.minx + first_showing(c.minx - s.minx, sw, dw, true),
            d.minx + first_showing(c.maxx + 1 - s.minx, sw, dw, true) - 1,
            d.miny + first_showing(c.miny - s.miny, sh, dh, false),
            d.miny + first_showing(c.maxy + 1 - s.miny, sh, dh, false) - 1};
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
    if (!scale_regions_valid(*s, *d)) return false;
    const Region c = in_buffer(*s);
    if (c.width() <= 0 || c.height() <= 0) return false;
    const Region e = showing(*s, c, *d);
    if (e.width() <= 0 || e.height() <= 0) return false;
    *s = c;
    *d = e;
    return fits_32(e);
}

bool scale_regions_valid(const Region& s, const Region& d) {
    const int64_t sw = s.width(), sh = s.height(), dw = d.width(), dh = d.height();
    // Wider than 31 bits is no picture; refusing it keeps the products below 2^62.
    return sw > 0 && sh > 0 && dw > 0 && dh > 0 && sw <= kMax32 && sh <= kMax32 && dw <= kMax32 && dh <= kMax32;
}

bool inside_buffer(const Region& r) {
    return r.minx >= 0 && r.miny >= 0 && r.maxx < graphics.width && r.maxy < graphics.height;
}

bool plan_exact_scale(const Region& s, const Region& d, const Region& visible, ExactScale* plan) {
    const int64_t sw = s.width(), sh = s.height(), dw = d.width(), dh = d.height();
    const Region c = in_buffer(s);
    if (c.width() <= 0 || c.height() <= 0) return false;
    const Region shown = showing(s, c, d);
    const Region e{std::max(visible.minx, shown.minx), std::min(visible.maxx, shown.maxx),
                   std::max(visible.miny, shown.miny), std::min(visible.maxy, shown.maxy)};
    if (e.width() <= 0 || e.height() <= 0) return false;
    plan->dest = e;
    plan->columns.resize(static_cast<size_t>(e.width()));
    plan->rows.resize(static_cast<size_t>(e.height()));
    for (int64_t x = e.minx; x <= e.maxx; ++x)
        plan->columns[static_cast<size_t>(x - e.minx)] = static_cast<int32_t>(s.minx + stretch_source(x - d.minx, sw, dw, true));
    for (int64_t y = e.miny; y <= e.maxy; ++y)
        plan->rows[static_cast<size_t>(y - e.miny)] = static_cast<int32_t>(s.miny + stretch_source(y - d.miny, sh, dh, false));
    return true;
}

void draw_exact_scale(const ExactScale& plan, unsigned char* top, ptrdiff_t pitch) {
    const int bytes = bytes_per_pixel();
    unsigned char* to = top;
    for (int32_t row : plan.rows) {
        const unsigned char* from = row_address(row);
        for (size_t i = 0; i < plan.columns.size(); ++i)
            std::memcpy(to + i * static_cast<size_t>(bytes), from + static_cast<ptrdiff_t>(plan.columns[i]) * bytes,
                        static_cast<size_t>(bytes));
        to += pitch;
    }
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
