#include "still_images.h"

#include <KTWIN.H>

namespace fuzzing {
namespace {

// Display flags beside memory mode: 1 keeps the palette, 2 places the image at the graphics
// position, 8 sets the file's colours without reduction (the last two matter on 8 bits only).
struct Placement {
    int flags;
    int x, y;
};

// 8-bit buffers take every palette path; the other depths one placement each, between them
// clipping at every edge.
std::vector<Placement> placements(const Depth& d) {
    if (d.bits == 8) return {{0, 0, 0}, {8 | 2, -3, -2}, {1 | 2, 30, 22}};
    if (d.bits == 16) return {{2, d.layout555 ? 25 : -3, d.layout555 ? -5 : 20}};
    if (d.bits == 24) return {{2, 31, 23}};
    return {{0, 0, 0}};
}

}  // namespace

void show_on_every_depth(Machine& machine, const std::string& path, const uint8_t* data, size_t size, ShowRoutine show) {
    for (const Depth& depth : all_depths()) {
        if (!machine.open_buffer(depth, kBufferWidth, kBufferHeight)) continue;
        if (depth.bits == 8) show(path.c_str(), 0);
        for (const Placement& p : placements(depth)) {
            MemoryImage image(data, size);
            if (!image.usable()) break;
            kt_move(p.x, p.y);
            // The name of a file that is not there: memory mode must not look at it.
            show("", p.flags | 4);
        }
    }
    machine.close_buffer();
}

}  // namespace fuzzing
