// Scrolling a region of the active buffer by whole rows. Each row moves with its own rectangle
// copy, walking from the far end so that no copy overwrites a row still to be moved; a circular
// scroll parks the rows it pushes out on the hidden page and brings them back at the other end.
#include "core/state.h"

#include <algorithm>
#include <cstdint>

using namespace kt;

namespace {

bool fits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Rows first..last of columns minx..maxx copied from one buffer to another with their bottom row
// landing on row `to`; copies whose rows do not fit the interface's integers are not made.
void copy_rows(int minx, int maxx, int64_t first, int64_t last, int64_t to, int source, int dest) {
    if (fits(first) && fits(last) && fits(to))
        kt_vbcopy(minx, maxx, static_cast<int>(first), static_cast<int>(last), minx, static_cast<int>(to), source, dest);
}

// Moves rows first..last of the active buffer by `by` rows, one row at a time from the far end.
// Only rows whose source and target both lie in the buffer can be copied, so the walk keeps to
// those: a region given far outside the buffer takes no time.
void shift_rows(int minx, int maxx, int64_t first, int64_t last, int64_t by) {
    const int buffer = active.handle;
    const int64_t lo = std::max({first, int64_t{0}, -by});
    const int64_t hi = std::min({last, int64_t{graphics.height} - 1, int64_t{graphics.height} - 1 - by});
    if (by > 0) {
        for (int64_t r = hi; r >= lo; --r) copy_rows(minx, maxx, r, r, r + by, buffer, buffer);
    } else {
        for (int64_t r = lo; r <= hi; ++r) copy_rows(minx, maxx, r, r, r + by, buffer, buffer);
    }
}

// kt_rect over rows first..last, cut to the integers kt_rect takes (it keeps to the buffer itself).
void fill_rows(int minx, int maxx, int64_t first, int64_t last) {
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    if (first <= last) kt_rect(minx, maxx, clamp(first), clamp(last));
}

}  // namespace

extern "C" {

// Positive jumps scroll down. Type 0 rotates the region through the hidden page (rows 0 to
// |jump| - 1 of it); any other type fills the vacated rows with the current colour. A jump of 0
// does nothing.
int KT_API kt_scroll(int minx, int maxx, int miny, int maxy, int jump, int type) {
    if (active.handle == -1 || jump == 0 || maxy < miny) return 0;
    const int buffer = active.handle, hidden = active.hidden_page;
    const int64_t by = jump, h = by < 0 ? -by : by;
    if (type != 0) {
        shift_rows(minx, maxx, miny, maxy, by);
        if (by > 0) {
            fill_rows(minx, maxx, miny, miny + by - 1);
        } else {
            fill_rows(minx, maxx, maxy + by + 1, maxy);
        }
    } else if (by > 0) {
        copy_rows(minx, maxx, int64_t{maxy} - h + 1, maxy, h - 1, buffer, hidden);
        shift_rows(minx, maxx, miny, int64_t{maxy} - h, by);
        copy_rows(minx, maxx, 0, h - 1, int64_t{miny} + h - 1, hidden, buffer);
    } else {
        copy_rows(minx, maxx, miny, int64_t{miny} + h - 1, h - 1, buffer, hidden);
        shift_rows(minx, maxx, int64_t{miny} + h, maxy, by);
        copy_rows(minx, maxx, 0, h - 1, maxy, hidden, buffer);
    }
    return 0;
}

}  // extern "C"
