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

void put32(Bytes& b, size_t at, unsigned v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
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
std::vector<int> play(unsigned char* context, int flags) {
    return {kt_flicplay(context, -1, flags), kt_flicskip(context, -1), kt_flicskip(context, 1),
            kt_flicplay(context, 2, flags), kt_flicskip(context, 1000)};
}

// The player keeps the animation's colours and their reduction from one animation to the next, as
// an application's next animation finds them. Before each playing this one-frame animation, whose
// colour chunk sets all 256 colours, gives the player the same colours, so that playing from memory
// and from the file start alike.
void same_player_colours() {
    static const Bytes animation = [] {
        constexpr unsigned kChunk = 6 + 2 + 2 + 768, kFrame = 16 + kChunk;
        Bytes a(kHeaderSize + kFrame, 0);
        put32(a, 0, static_cast<unsigned>(a.size()));
        put16(a, 4, 0xAF12);  // FLC
        put16(a, 6, 1);       // frames
        put16(a, 8, 1);       // width
        put16(a, 10, 1);      // height
        put32(a, kHeaderSize, kFrame);
        put16(a, kHeaderSize + 4, 0xF1FA);
        put16(a, kHeaderSize + 6, 1);  // chunks
        const size_t chunk = kHeaderSize + 16;
        put32(a, chunk, kChunk);
        put16(a, chunk + 4, 4);  // 256-level colours
        put16(a, chunk + 6, 1);  // one packet: no skip, 256 colours
        for (size_t i = 0; i < 768; ++i) a[chunk + 10 + i] = static_cast<unsigned char>(i * 5 + i / 3);
        return a;
    }();
    MemoryImage image(animation.data(), animation.size());
    Bytes context = memory_context(animation.data(), animation.size());
    kt_flicplay(context.data(), 1, 1 | 4 | 8);
}

template <class Play>
Drawn draw(const Placement& p, Play play_it) {
    start_picture();
    kt_move(p.x, p.y);
    return {play_it(), take_picture()};
}

}  // namespace

void flic(const uint8_t* data, size_t size) {
    Machine machine;
    const std::string path = write_scratch("input.flc", data, size);
    Bytes header(kHeaderSize);
    int width = 0, height = 0;
    if (kt_flichead(path.c_str(), header.data()) == 0) kt_flicsize(header.data(), &width, &height);

    FileBufferSizes sizes(data, size);
    const size_t shown_depth = static_cast<size_t>(size % all_depths().size());
    for (size_t d = 0; d < all_depths().size(); ++d) {
        const Depth& depth = all_depths()[d];
        if (!machine.open_buffer(depth, kBufferWidth, kBufferHeight)) continue;
        // The whole show, twice through, on one depth an input chooses.
        if (d == shown_depth) {
            FileBuffer file_buffer(sizes.next());
            kt_showflic(path.c_str(), 2, placements(depth)[0].flags);
        }
        for (const Placement& p : placements(depth)) {
            const uint32_t buffer = sizes.next();
            Bytes from_file_context(kContextSize);
            const bool opened = kt_flicopen(path.c_str(), from_file_context.data()) == 0;
            Drawn from_memory;
            bool in_memory = false;
            same_player_colours();
            {
                MemoryImage image(data, size);
                if (image.usable()) {
                    // A file that opens gives its own context, which memory mode then plays too.
                    Bytes context = opened ? from_file_context : memory_context(data, size);
                    from_memory = draw(p, [&] { return play(context.data(), p.flags | 4); });
                    in_memory = true;
                }
            }
            if (!opened) continue;
            same_player_colours();
            FileBuffer file_buffer(buffer);
            const Drawn from_file = draw(p, [&] { return play(from_file_context.data(), p.flags); });
            kt_flicdone(from_file_context.data());
            if (in_memory)
                expect_alike(from_memory, from_file, described("FLIC", depth, p.flags, p.x, p.y, buffer));
        }
    }
}

}  // namespace fuzzing
