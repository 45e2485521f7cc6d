// Client and view coordinates: integer scalings between the active buffer and the client area of
// the window that has the focus, and between an application's view rectangle and a buffer region.
//
// Every conversion forms its product in 64 bits and truncates the quotient toward zero. A zero
// divisor (no buffer opened yet, an empty client area, no view set) gives 0 for the client
// scalings and the buffer minimum for the view scalings; a quotient beyond the 32-bit range is
// held at its nearest end, so that a point far off one side stays off that side.
#include "state.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using namespace kt;

namespace {

int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// value times numerator / denominator; fallback when the denominator is 0.
int32_t scale(int64_t value, int64_t numerator, int64_t denominator, int64_t fallback) {
    if (denominator == 0) return saturate(fallback);
    return saturate(value * numerator / denominator);
}

// The client size of the window that has the focus now; 0 by 0 when no window has it.
struct ClientSize {
    int64_t width = 0, height = 0;
};

ClientSize focus_client() {
    RECT r{};
    if (!GetClientRect(GetFocus(), &r)) return {};
    return {int64_t{r.right} - r.left, int64_t{r.bottom} - r.top};
}

// One axis of the view mapping; the buffer minimum when the view extent is 0. Every term fits in
// 64 bits: |value - vmin| < 2^32 and |bextent| <= 2^31 hold the product, and so the quotient, to
// at most 2^63 - 2^31 in magnitude, which leaves room for adding the buffer minimum.
int32_t view_to_buffer(int32_t value, int32_t vmin, int32_t vextent, int32_t bmin, int32_t bextent) {
    if (vextent == 0) return bmin;
    return saturate((int64_t{value} - vmin) * bextent / vextent + bmin);
}

// A view or buffer extent as the mapping stores it: maximum - minimum + 1 in 32 bits.
int32_t extent(int32_t min, int32_t max) {
    return static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u);
}

}  // namespace

extern "C" {

int KT_API kt_xclient(int x) { return scale(x, focus_client().width, graphics.width, 0); }
int KT_API kt_yclient(int y) { return scale(y, focus_client().height, graphics.height, 0); }
int KT_API kt_xvb(int x) { return scale(x, graphics.width, focus_client().width, 0); }
int KT_API kt_yvb(int y) { return scale(y, graphics.height, focus_client().height, 0); }

int KT_API kt_xview(int x) {
    const ViewMapping& v = graphics.view;
    return view_to_buffer(x, v.vminx, v.vwidth, v.bminx, v.bwidth);
}

int KT_API kt_yview(int y) {
    const ViewMapping& v = graphics.view;
    return view_to_buffer(y, v.vminy, v.vheight, v.bminy, v.bheight);
}

int KT_API kt_setview(int vminx, int vmaxx, int vminy, int vmaxy, int bminx, int bmaxx, int bminy, int bmaxy) {
    ViewMapping& v = graphics.view;
    v.vminx = vminx, v.vmaxx = vmaxx, v.vminy = vminy, v.vmaxy = vmaxy;
    v.bminx = bminx, v.bmaxx = bmaxx, v.bminy = bminy, v.bmaxy = bmaxy;
    v.vwidth = extent(vminx, vmaxx);
    v.vheight = extent(vminy, vmaxy);
    v.bwidth = extent(bminx, bmaxx);
    v.bheight = extent(bminy, bmaxy);
    return 0;
}

int KT_API kt_getview(int* vminx, int* vmaxx, int* vminy, int* vmaxy, int* bminx, int* bmaxx, int* bminy,
                      int* bmaxy) {
    const ViewMapping& v = graphics.view;
    *vminx = v.vminx, *vmaxx = v.vmaxx, *vminy = v.vminy, *vmaxy = v.vmaxy;
    *bminx = v.bminx, *bmaxx = v.bmaxx, *bminy = v.bminy, *bmaxy = v.bmaxy;
    return 0;
}

}  // extern "C"
