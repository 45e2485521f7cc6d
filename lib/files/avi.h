// The AVI player and recorder's shared parts: calls into the AVI file library through the
// addresses bound at start-up, the caller's 12-value context record, and the objects a context
// holds.
#pragma once

#include "../core/pixels.h"
#include "file_access.h"
#include "playback.h"

#include <vfw.h>

#include <cstdint>
#include <initializer_list>

namespace kt::avifile {

// The entries of AviEntryPoints, in their table order.
enum Entry {
    kFileCreateStream,
    kFileExit,
    kFileInit,
    kFileOpen,
    kFileRelease,
    kMakeCompressedStream,
    kSaveOptions,
    kSaveOptionsFree,
    kStreamGetFrame,
    kStreamGetFrameClose,
    kStreamGetFrameOpen,
    kStreamInfo,
    kStreamOpenFromFile,
    kStreamReadFormat,
    kStreamRelease,
    kStreamSetFormat,
    kStreamWrite,
};

// True when every named entry is bound: a routine checks all it may call before it calls any,
// so a missing library or entry fails it without a call made.
bool bound(std::initializer_list<Entry> entries);

// The bound address of an entry as the function whose type F names (decltype of its declaration).
template <class F>
F* entry(Entry e) {
    return reinterpret_cast<F*>(reinterpret_cast<void (*)()>(avi.entries[e].address));  // through the generic type
}

// Context record indices.
constexpr int kContextSize = 12;
enum PlaybackField {
    kWidth, kHeight, kBits, kCurrent, kFirst, kLast, kStream, kGetFrame, kFormatSize, kFormat, kDelay
};
enum RecordingField { kKind = 0, kWritten = 1, kFile = 2, kRecordStream = 3, kCompressed = 4, kFrameSize = 5 };

// A context holds 32-bit values, which a pointer need not fit in: the objects a context holds
// live in a table of the library's and the context holds their ids. An id is not reused while
// its object lives, and each names one role, so a context that was closed, never opened or
// altered finds nothing and releases nothing twice.
enum class Role { PlaybackStream, GetFrame, Format, File, RecordStream, Compressed };

// The format of a playback context: the stream format rewritten as the request for decompressed
// frames, and what playing needs from it.
struct Format {
    HGLOBAL memory = nullptr;  // GlobalAlloc(GPTR)
    unsigned char* bytes = nullptr;
    uint32_t size = 0;  // header and colour table
    int32_t width = 0;
    int32_t height = 0;   // rows, bottom-up
    int32_t bits = 0;     // frame bits
    uint32_t colors = 0;  // colour-table entries, all inside the format
    uint32_t table = 0;   // offset of the colour table
    bool played = false;  // the first kt_aviplay has run (it alone loads the colours)
};

struct Held {
    Role role;
    void* object = nullptr;  // stream, decompressor or file
    Format format;           // Role::Format
    uint32_t frame_size = 0;  // Role::Compressed: bytes of each frame
};

// A new id (from 0x10000 up, so small numbers in a context never name an object); 0 when none is left.
int32_t hold(const Held& held);
// The object an id holds in that role, or null.
Held* held(Role role, int32_t id);
void forget(int32_t id);

// Reads a little-endian value.
inline uint32_t get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t fourcc(const char (&s)[5]) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[3])) << 24;
}

// Bytes in a DIB row: rows are padded to 4 bytes.
inline uint64_t dib_stride(uint64_t width, uint64_t bits) { return (width * bits + 31) / 32 * 4; }

// The main header's fields and the colour-table entries the header readers use.
constexpr uint32_t kMainHeaderSize = 56;

}  // namespace kt::avifile
