#include "entries.h"
#include "still_images.h"

#include <KTWIN.H>

namespace fuzzing {
namespace {

// Player flags: 1 no frame delay, 2 at the graphics position, 16 the video's colours not loaded.
struct Placement {
    int flags;
    int x, y;
};

std::vector<Placement> placements(const Depth& d) {
    if (d.bits == 8) return {{1, 0, 0}, {16 | 2, -3, -2}};
    if (d.bits == 16) return {{1 | 2, d.layout555 ? 25 : -3, d.layout555 ? -5 : 20}};
    if (d.bits == 24) return {{2, 31, 23}};
    return {{1, 0, 0}};
}

}  // namespace

void avi(const uint8_t* data, size_t size) {
    Machine machine;
    const std::string path = write_scratch("input.avi", data, size);
    // The caller's records, exactly as large as the interface says, so a write past them is caught.
    Bytes header(56), palette(768);
    int width = 0, height = 0;
    if (kt_avihead(path.c_str(), header.data()) == 0) kt_avisize(header.data(), &width, &height);
    kt_avipal(path.c_str(), nullptr);
    kt_avipal(path.c_str(), palette.data());

    const size_t shown_depth = static_cast<size_t>(size % all_depths().size());
    for (size_t d = 0; d < all_depths().size(); ++d) {
        const Depth& depth = all_depths()[d];
        if (!machine.open_buffer(depth, kBufferWidth, kBufferHeight)) continue;
        // The whole show, twice through, on one depth an input chooses.
        if (d == shown_depth) kt_showavi(path.c_str(), 2, placements(depth)[0].flags);
        for (const Placement& p : placements(depth)) {
            std::vector<int> context(12);
            if (kt_aviopen(path.c_str(), context.data()) != 0) return;
            kt_move(p.x, p.y);
            kt_aviplay(context.data(), 0, p.flags);
            kt_aviskip(context.data(), -1);
            kt_aviskip(context.data(), 1);
            kt_aviplay(context.data(), 2, p.flags);
            kt_aviskip(context.data(), 1000);
            kt_aviplay(context.data(), 1, p.flags);
            kt_avidone(context.data());
        }
    }
}

}  // namespace fuzzing
