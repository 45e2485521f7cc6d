// Playing FLI/FLC frames into the active buffer: the frame loop, the chunk decoders and the line
// writers of each depth. Every chunk decoder builds a row (or a packet) of animation indices and
// hands it to the line writer, which clips it to the buffer.
#include "flic.h"

#include <algorithm>
#include <cstring>

namespace kt::flic {
namespace {

enum ChunkType : int32_t {
    kDeltaFlc = 7,
    kColor256 = 4,
    kColor64 = 11,
    kDeltaFli = 12,
    kBlack = 13,
    kByteRun = 15,
    kCopy = 16,
};

// One row of indices: as wide as any animation can be, and room for a packet past its end.
unsigned char line[65536 + 512];

using LineWriter = void (*)(unsigned char* pixels, const unsigned char* indices, size_t n);

// 8 bits: the buffer index the reduction gave. Direct colour: the ColorValueTable pixel, whose
// four bytes are 0, red, green, blue at 24 and 32 bits.
template <int Bytes>
void put_indices(unsigned char* p, const unsigned char* s, size_t n) {
    for (size_t i = 0; i < n; ++i, p += Bytes) {
        if constexpr (Bytes == 1) {
            *p = remap[s[i]];
        } else {
            const uint32_t v = color_value_table[s[i]];
            if constexpr (Bytes == 2) {
                p[0] = static_cast<unsigned char>(v);
                p[1] = static_cast<unsigned char>(v >> 8);
            } else {
                p[0] = static_cast<unsigned char>(v >> 24);
                p[1] = static_cast<unsigned char>(v >> 16);
                p[2] = static_cast<unsigned char>(v >> 8);
                if constexpr (Bytes == 4) p[3] = static_cast<unsigned char>(v);
            }
        }
    }
}

LineWriter writer_for_depth(int depth) {
    switch (depth & 0xFF) {
        case 32: return put_indices<4>;
        case 24: return put_indices<3>;
        case 16: return put_indices<2>;
        default: return put_indices<1>;
    }
}

struct Player {
    Input& in;
    PlayLock& lock;
    int flags;
    int64_t x, y;  // where the animation's top-left corner goes
    int64_t width, height;
    LineWriter writer;
    int bytes;

    // n indices at a column of a buffer row; whatever lies outside the buffer is left out.
    void write(int64_t row, int64_t column, const unsigned char* indices, int64_t n) const {
        if (n <= 0 || row < 0 || row >= graphics.height) return;
        const int64_t from = std::max<int64_t>(column, 0);
        const int64_t to = std::min<int64_t>(column + n, graphics.width);
        if (from >= to) return;
        writer(row_address(static_cast<int>(row)) + from * bytes, indices + (from - column),
               static_cast<size_t>(to - from));
    }
};

// Rows of runs (count >= 0: one index count times) and literals (count < 0: -count indices), after
// a byte that is not used; pixels a row's packets make past its width are read and dropped.
bool byte_run(const Player& p) {
    for (int64_t r = 0; r < p.height; ++r) {
        if (p.in.next() < 0) return false;
        int64_t made = 0;
        while (made < p.width) {
            const int c = p.in.next();
            if (c < 0) return false;
            const int count = static_cast<int8_t>(c);
            const int64_t n = count >= 0 ? count : -count;
            const int64_t kept = std::min(n, p.width - made);
            if (count >= 0) {
                const int v = p.in.next();
                if (v < 0) return false;
                std::memset(line + made, v, static_cast<size_t>(kept));
            } else if (!p.in.take(line + made, static_cast<uint32_t>(kept)) ||
                       !p.in.skip(static_cast<uint64_t>(n - kept))) {
                return false;
            }
            made += n;
        }
        p.write(p.y + r, p.x, line, p.width);
    }
    return true;
}

// A packet of a delta row: a column skip, then count literals (count > 0) or one unit repeated
// -count times; a unit is one index (FLI) or two (FLC). The column moves past what it covered.
bool delta_packet(const Player& p, int64_t row, int64_t& column, int unit) {
    const int skip = p.in.next();
    const int c = p.in.next();
    if (skip < 0 || c < 0) return false;
    column += skip;
    const int count = static_cast<int8_t>(c);
    const int64_t n = int64_t{count < 0 ? -count : count} * unit;
    if (count > 0) {
        if (!p.in.take(line, static_cast<uint32_t>(n))) return false;
    } else if (count < 0) {
        unsigned char pair[2];
        if (!p.in.take(pair, static_cast<uint32_t>(unit))) return false;
        for (int64_t i = 0; i < n; ++i) line[i] = pair[i % unit];
    }
    p.write(row, column, line, n);
    column += n;
    return true;
}

bool delta_fli(const Player& p) {
    const int32_t first = p.in.word();
    const int32_t rows = p.in.word();
    if (first < 0 || rows < 0) return false;
    int64_t row = p.y + first;
    for (int32_t r = 0; r < rows; ++r, ++row) {
        const int packets = p.in.next();
        if (packets < 0) return false;
        int64_t column = p.x;
        for (int k = 0; k < packets; ++k)
            if (!delta_packet(p, row, column, 1)) return false;
    }
    return true;
}

// Before each row's packet count come words that skip rows (top bits 11: minus the word) or set the
// row's last pixel (top bits 10: the low byte); only rows with a packet count are counted.
bool delta_flc(const Player& p) {
    const int32_t rows = p.in.word();
    if (rows < 0) return false;
    int64_t row = p.y;
    for (int32_t r = 0; r < rows; ++r, ++row) {
        int32_t w;
        while ((w = p.in.word()) >= 0 && (w & 0x8000)) {
            if (w & 0x4000) {
                row += 0x10000 - w;
            } else {
                const auto last = static_cast<unsigned char>(w);
                p.write(row, p.x + p.width - 1, &last, 1);
            }
        }
        if (w < 0) return false;
        int64_t column = p.x;
        for (int32_t k = 0; k < w; ++k)
            if (!delta_packet(p, row, column, 2)) return false;
    }
    return true;
}

// Only the rows that land in the buffer are visited: the chunk carries no data, so a frame of many
// such chunks must not cost a pass over every row of a tall animation each.
bool black(const Player& p) {
    std::memset(line, 0, static_cast<size_t>(p.width));
    const int64_t first = std::max<int64_t>(0, -p.y);
    const int64_t last = std::min<int64_t>(p.height, int64_t{graphics.height} - p.y);
    for (int64_t r = first; r < last; ++r) p.write(p.y + r, p.x, line, p.width);
    return true;
}

// A zero-width animation's rows hold no bytes and draw nothing, so its copy is done at once rather
// than stepping through up to 65535 empty rows for every 6-byte chunk.
bool copy(const Player& p) {
    if (p.width == 0) return true;
    for (int64_t r = 0; r < p.height; ++r) {
        if (!p.in.take(line, static_cast<uint32_t>(p.width))) return false;
        p.write(p.y + r, p.x, line, p.width);
    }
    return true;
}

bool decode(const Player& p, int32_t type) {
    switch (type) {
        case kColor256: return color_chunk(p.in, false, p.flags, p.lock);
        case kColor64: return color_chunk(p.in, true, p.flags, p.lock);
        // The chunks that draw translate indices with the colours the chunks before them gave.
        case kDeltaFli: return settle_colors(p.lock) && delta_fli(p);
        case kDeltaFlc: return settle_colors(p.lock) && delta_flc(p);
        case kBlack: return settle_colors(p.lock) && black(p);
        case kByteRun: return settle_colors(p.lock) && byte_run(p);
        case kCopy: return settle_colors(p.lock) && copy(p);
        default: return true;  // skipped by its size
    }
}

enum class Step { kFrame, kPrefix, kStop };

// One frame or prefix chunk. A decoder that would read past its sub-chunk, or data that ends
// inside the frame, stops playback there and the frame is not counted.
Step play_frame(const Player& p) {
    Input& in = p.in;
    in.unlimit();
    const uint64_t start = in.position();
    const int64_t size = in.dword();
    const int32_t type = in.word();
    if (size < 0 || type < 0) return Step::kStop;
    if (type == kPrefixType) {
        const bool passed = size >= kChunkHeaderSize && in.skip(static_cast<uint64_t>(size) - kChunkHeaderSize);
        return passed ? Step::kPrefix : Step::kStop;
    }
    if (type != kFrameType || size < kFrameHeaderSize) return Step::kStop;
    const int32_t chunks = in.word();
    if (chunks < 0 || !in.skip(8)) return Step::kStop;
    for (int32_t k = 0; k < chunks; ++k) {
        const uint64_t chunk_start = in.position();
        int64_t chunk_size = in.dword();
        const int32_t chunk_type = in.word();
        if (chunk_size < kChunkHeaderSize || chunk_type < 0) return Step::kStop;
        // COPY holds a whole picture whatever its size says; the frame's remaining bytes follow it.
        if (chunk_type == kCopy) chunk_size = kChunkHeaderSize + p.width * p.height;
        in.limit_to(chunk_start + static_cast<uint64_t>(chunk_size));
        if (!decode(p, chunk_type) || in.failed()) return Step::kStop;
        in.unlimit();
        if (!in.skip(chunk_start + static_cast<uint64_t>(chunk_size) - in.position())) return Step::kStop;
    }
    const uint64_t end = start + static_cast<uint64_t>(size);
    if (in.position() < end && !in.skip(end - in.position())) return Step::kStop;
    return Step::kFrame;
}

}  // namespace
}  // namespace kt::flic

using namespace kt;
using namespace kt::flic;

extern "C" {

// Plays up to n frames (all that follow when n is negative) from where the context stands. Only
// after the n-th frame does the next call's position move; a call that ends early leaves it.
int KT_API kt_flicplay(void* context, int frames, int flags) {
    if (active.handle == -1) return 0;
    PlayLock lock;
    if (!lock.held() || frames == 0) return 0;
    flags &= 0xFFFF;
    Context c = load_context(context);
    c.from_memory = (flags & kMemoryMode) ? 1 : 0;
    store_context(context, c);
    graphics.file = open_file(c.file);

    const ByteArea area = image_area();
    DWORD file_start = 0;
    if (c.from_memory) {
        if (c.offset >= area.size) return 0;
    } else {
        SetLastError(0);
        file_start = SetFilePointer(graphics.file, 0, nullptr, FILE_CURRENT);
        if (file_start == INVALID_SET_FILE_POINTER && GetLastError() != 0) return 0;
    }
    ChunkReader reader = c.from_memory ? ChunkReader(area.data + c.offset, area.size - c.offset) : ChunkReader(false);
    Input in(reader);
    const bool placed = (flags & kAtGraphicsPosition) != 0;
    const Player player{in,
                        lock,
                        flags,
                        placed ? graphics.x : 0,
                        placed ? graphics.y : 0,
                        c.width,
                        c.height,
                        writer_for_depth(graphics.depth),
                        bytes_per_pixel()};

    int played = 0;
    while (frames < 0 || played < frames) {
        Step step = play_frame(player);
        // A frame's colours are loaded by its end, however it ends.
        if (!settle_colors(lock)) step = Step::kStop;
        if (step == Step::kStop || !lock.held()) {
            // The file is back where the call found it, as memory mode's offset stays; the chunks
            // read ahead would leave it anywhere.
            if (!c.from_memory) seek_file(file_start, false);
            return played;
        }
        if (!(flags & kNoDelay)) kt_waitfor(c.delay);
        if (step == Step::kFrame) ++played;
    }
    if (c.from_memory) {
        c.offset = static_cast<uint32_t>(c.offset + in.position());
        store_context(context, c);
    } else {
        seek_file(static_cast<int64_t>(file_start + in.position()), false);
    }
    return played;
}

}  // extern "C"
