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

// What every still-image reader answers for a file that is not of its format.
constexpr int kNotItsFormat = 2;

template <class Show>
Drawn draw(const Placement& p, Show show) {
    start_picture();
    kt_move(p.x, p.y);
    const int result = show();
    return {{result}, take_picture()};
}

}  // namespace

void show_on_every_depth(Machine& machine, const std::string& path, const uint8_t* data, size_t size,
                         const StillReader& reader) {
    FileBufferSizes sizes(data, size);
    for (const Depth& depth : all_depths()) {
        if (!machine.open_buffer(depth, kBufferWidth, kBufferHeight)) continue;
        for (const Placement& p : placements(depth)) {
            const uint32_t buffer = sizes.next();
            Drawn from_memory;
            bool in_memory = false;
            {
                MemoryImage image(data, size);
                if (image.usable()) {
                    // The name of a file that is not there: memory mode must not look at it.
                    from_memory = draw(p, [&] { return reader.show("", p.flags | 4); });
                    in_memory = true;
                }
            }
            FileBuffer file_buffer(buffer);
            const Drawn from_file = draw(p, [&] { return reader.show(path.c_str(), p.flags); });
            if (!in_memory) continue;
            if (reader.first_chunk_needs && file_buffer.chunk() < reader.first_chunk_needs(data, size) &&
                from_file.results[0] == kNotItsFormat) {
                start_picture();
                if (from_file.picture == take_picture()) continue;
            }
            expect_alike(from_memory, from_file, described(reader.name, depth, p.flags, p.x, p.y, buffer));
        }
    }
    machine.close_buffer();
}

}  // namespace fuzzing
