#include "entries.h"
#include "still_images.h"

#include <KTWIN.H>

namespace fuzzing {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kContextSize = 16;

// Player flags beside memory mode (4): 1 no frame delay, 2 at the graphics position, 8 no colour
// reduction, 16 colour chunks ignored.
struct Placement {
    int flags;
    int x, y;
};

std::vector<Placement> placements(const Depth& d) {
    if (d.bits == 8) return {{1, 0, 0}, {1 | 8 | 2, -3, -2}, {16 | 2, 30, 22}};
    if (d.bits == 16) return {{1 | 2, d.layout555 ? 25 : -3, d.layout555 ? -5 : 20}};
    if (d.bits == 24) return {{1 | 2, 31, 23}};
    return {{1, 0, 0}};
}

void put16(Bytes& b, size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// A context for memory mode as kt_flicopen fills one, from the header in the image's first bytes
// (what there is of it): no file, the first frame at offset 128, the header's frame count, width and
// height. An application that keeps its animations in memory builds it so.
Bytes memory_context(const uint8_t* data, size_t size) {
    Bytes header(kHeaderSize, 0);
    for (size_t i = 0; i < size && i < kHeaderSize; ++i) header[i] = data[i];
    Bytes context(kContextSize, 0);
    put16(context, 2, static_cast<unsigned>(kHeaderSize));
    put16(context, 6, header[6] | header[7] << 8);
    put16(context, 8, header[8] | header[9] << 8);
    put16(context, 10, header[10] | header[11] << 8);
    put16(context, 14, 1);
    return context;
}

// Plays the rest, rewinds, skips a frame and plays two more: every way through the frames.
void play(unsigned char* context, int flags) {
    kt_flicplay(context, -1, flags);
    kt_flicskip(context, -1);
    kt_flicskip(context, 1);
    kt_flicplay(context, 2, flags);
    kt_flicskip(context, 1000);
}

}  // namespace

void flic(const uint8_t* data, size_t size) {
    Machine machine;
    const std::string path = write_scratch("input.flc", data, size);
    Bytes header(kHeaderSize);
    int width = 0, height = 0;
    if (kt_flichead(path.c_str(), header.data()) == 0) kt_flicsize(header.data(), &width, &height);

    for (const Depth& depth : all_depths()) {
        if (!machine.open_buffer(depth, kBufferWidth, kBufferHeight)) continue;
        // From the file without colour reduction, which memory mode runs on 8 bits.
        Bytes context(kContextSize);
        if (depth.bits == 8 && kt_flicopen(path.c_str(), context.data()) == 0) {
            play(context.data(), 1 | 8);
            kt_flicdone(context.data());
        }
        for (const Placement& p : placements(depth)) {
            MemoryImage image(data, size);
            if (!image.usable()) break;
            kt_move(p.x, p.y);
            context = memory_context(data, size);
            play(context.data(), p.flags | 4);
        }
    }
}

}  // namespace fuzzing
