// The FLI/FLC player's shared parts: the caller's 16-byte context record, the table of open
// animation files, the byte input of one kt_flicplay call and the colour chunks.
#pragma once

#include "../core/pixels.h"
#include "file_access.h"
#include "playback.h"

#include <cstdint>
#include <limits>

namespace kt::flic {

constexpr uint16_t kMagicFli = 0xAF11;
constexpr uint16_t kMagicFlc = 0xAF12;
constexpr uint16_t kFrameType = 0xF1FA;
constexpr uint16_t kPrefixType = 0xF100;
constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kFrameHeaderSize = 16;
// Size and type: the header of a sub-chunk, and all of a prefix chunk's header that is read.
constexpr uint32_t kChunkHeaderSize = 6;

// Flags of kt_flicplay and kt_showflic beside the shared ones.
constexpr int kNoDelay = 1;
constexpr int kIgnoreColors = 16;

inline uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t get32(const unsigned char* p) { return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16; }

// The caller's context: id of the open file (offset 0), next frame's offset in a memory image
// (offset 2, unaligned), frames, width, height, delay in ticks and the from-memory flag.
struct Context {
    uint16_t file = 0;
    uint32_t offset = 0;
    uint16_t frames = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t delay = 0;
    uint16_t from_memory = 0;
};
Context load_context(const void* record);
void store_context(void* record, const Context& context);

// The record holds 16 bits for the file, which a handle need not fit in: open files are kept in a
// table and the record holds an id that is not reused until 65535 further opens, so a context
// that was closed (or never opened) finds nothing and closes nothing.
uint16_t add_open_file(HANDLE handle);  // 0 when the table is full
HANDLE open_file(uint16_t id);           // INVALID_HANDLE_VALUE for an unknown id
HANDLE remove_open_file(uint16_t id);    // the handle, now forgotten; INVALID_HANDLE_VALUE if unknown

// The bytes of one kt_flicplay call, counted from where the call started. A limit (the end of the
// sub-chunk being decoded) makes every byte past it absent, as if the data had run out there.
class Input {
public:
    explicit Input(ChunkReader& reader) : reader_(reader) {}

    int next() {
        if (position_ >= limit_) {
            overrun_ = true;
            return -1;
        }
        const int b = reader_.next();
        if (b < 0) {
            ended_ = true;
            return -1;
        }
        ++position_;
        return b;
    }
    // A little-endian word or double word; -1 when any of its bytes is absent.
    int32_t word() {
        const int lo = next();
        const int hi = next();
        return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
    }
    int64_t dword() {
        const int32_t lo = word();
        const int32_t hi = word();
        return lo < 0 || hi < 0 ? -1 : static_cast<int64_t>(lo) | static_cast<int64_t>(hi) << 16;
    }
    // n bytes into the destination; false when they are not all there.
    bool take(unsigned char* destination, uint32_t n);
    bool skip(uint64_t n);

    uint64_t position() const { return position_; }
    void limit_to(uint64_t end) { limit_ = end; }
    void unlimit() { limit_ = std::numeric_limits<uint64_t>::max(); }
    bool failed() const { return ended_ || overrun_; }
    bool ended() const { return ended_; }

private:
    uint64_t room(uint64_t n) {
        const uint64_t left = limit_ - position_;
        if (n > left) overrun_ = true;
        return n > left ? left : n;
    }

    ChunkReader& reader_;
    uint64_t position_ = 0;
    uint64_t limit_ = std::numeric_limits<uint64_t>::max();
    bool ended_ = false;
    bool overrun_ = false;
};

// A COLOR_256 (type 4) or COLOR_64 (type 11) chunk: loads its packets into the animation's palette
// and gives the buffer the colours (kt_setdacs). On 8 bits the colours go through the reduction to
// 236 colours at 10 to 245, which settle_colors makes once the chunk's colours are needed. With
// flag 16 it reads nothing and only makes the index translation the identity. False when the data
// runs out or the lock is lost.
bool color_chunk(Input& in, bool six_bit, int flags, PlayLock& lock);

// Reduces and loads the colours that colour chunks have given since the last time, if any: before
// a chunk draws through the translation, and at the end of every frame. False when the lock is lost.
bool settle_colors(PlayLock& lock);

// The buffer palette index of each animation index on 8-bit buffers.
extern uint8_t remap[256];

// How many times the 8-bit translation has been built (each a search over every pair of colours),
// for the tests to count.
extern uint32_t reductions;

}  // namespace kt::flic
