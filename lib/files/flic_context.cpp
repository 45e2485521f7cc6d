// FLI/FLC files and contexts: the header queries, opening and closing an animation, and moving
// through its frames without decoding them.
#include "flic.h"

#include <cstring>

namespace kt::flic {
namespace {

// Animations open at the same time; one more is refused as a file that cannot be opened.
constexpr int kOpenFiles = 64;

// Ties the 16-bit id kept in a context record to a Windows handle, which is never written to the
// record itself.
struct OpenFile {
    uint16_t id = 0;  // 0: free
    HANDLE handle = INVALID_HANDLE_VALUE;
};
OpenFile open_files[kOpenFiles];
// Ids count upward instead of following slot numbers, so a closed context's id does not at once
// name the next file put in its slot.
uint16_t last_id = 0;

OpenFile* find_open(uint16_t id) {
    // Free slots carry id 0, so without this test a lookup of 0 would return one as if it were
    // open.
    if (id == 0) return nullptr;
    for (OpenFile& f : open_files)
        if (f.id == id) return &f;
    return nullptr;
}

bool is_flic(uint16_t magic) { return magic == kMagicFli || magic == kMagicFlc; }

// Ticks of 55 ms: FLI speed counts 1/70 s, FLC speed milliseconds.
uint16_t frame_delay(const unsigned char* header) {
    // Speed 70, one second, gives 70 * 1429 / 5500 = 18 ticks; the division rounds down, so speeds
    // below 4 give 0.
    if (get16(header + 4) == kMagicFli) return static_cast<uint16_t>(uint32_t{get16(header + 16)} * 1429 / 5500);
    return static_cast<uint16_t>(get32(header + 16) / 55);
}

void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// A frame or prefix chunk seen from its first six bytes: whether it counts, and whether skipping
// may pass it at all (a size below its header's would never move on, one past the data ends it).
struct ChunkHead {
    uint32_t size;
    uint16_t type;
    // The 64-bit start keeps start + size from wrapping when a damaged size is near 2^32.
    bool passable(uint64_t start, uint64_t end_of_data) const {
        const uint32_t least = type == kFrameType ? kFrameHeaderSize : kChunkHeaderSize;
        return (type == kFrameType || type == kPrefixType) && size >= least && start + size <= end_of_data;
    }
};

int skip_in_memory(Context& c, int n) {
    const ByteArea area = image_area();
    uint64_t at = c.offset;
    int counted = 0;
    // All six bytes must lie inside the area before the size and type are read from it.
    while (counted < n && at + 6 <= area.size) {
        const ChunkHead head{get32(area.data + at), get16(area.data + at + 4)};
        if (!head.passable(at, area.size)) break;
        at += head.size;
        if (head.type == kFrameType) ++counted;
    }
    // Chunks already passed stay passed even when fewer than n frames were found.
    c.offset = static_cast<uint32_t>(at);
    return counted;
}

// Leaves the file at the start of the frame where skipping stopped, as memory mode leaves its offset.
int skip_in_file(int n) {
    const int64_t size = file_size();
    int counted = 0;
    while (counted < n) {
        unsigned char bytes[6];
        const uint32_t got = read_file(bytes, sizeof bytes);
        // INVALID_SET_FILE_POINTER can also be a valid low half of a position, so only a cleared
        // and then changed error code tells failure apart.
        SetLastError(0);
        const DWORD after = SetFilePointer(graphics.file, 0, nullptr, FILE_CURRENT);
        if (after == INVALID_SET_FILE_POINTER && GetLastError() != 0) break;
        const uint64_t start = uint64_t{after} - got;
        const ChunkHead head{get32(bytes), get16(bytes + 4)};
        if (got < sizeof bytes || size < 0 || !head.passable(start, static_cast<uint64_t>(size)) ||
            !seek_file(static_cast<int64_t>(start + head.size), false)) {
            // Takes back the header bytes just read, so the next call starts at this chunk and not
            // inside it.
            seek_file(static_cast<int64_t>(start), false);
            break;
        }
        if (head.type == kFrameType) ++counted;
    }
    return counted;
}

}  // namespace

// The record is 16 bytes: the file id at 0, the 32-bit offset at 2, then five 16-bit fields from
// 6. The offset is not aligned to four bytes, so fields are picked out by position; store_context
// must keep the same layout.
Context load_context(const void* record) {
    const auto* p = static_cast<const unsigned char*>(record);
    Context c;
    c.file = get16(p);
    c.offset = get32(p + 2);
    c.frames = get16(p + 6);
    c.width = get16(p + 8);
    c.height = get16(p + 10);
    c.delay = get16(p + 12);
    c.from_memory = get16(p + 14);
    return c;
}

void store_context(void* record, const Context& c) {
    auto* p = static_cast<unsigned char*>(record);
    put16(p, c.file);
    // put16 keeps only the low 16 bits, so the offset goes out as two halves, low one first.
    put16(p + 2, c.offset);
    put16(p + 4, c.offset >> 16);
    put16(p + 6, c.frames);
    put16(p + 8, c.width);
    put16(p + 10, c.height);
    put16(p + 12, c.delay);
    put16(p + 14, c.from_memory);
}

// Returns 0 when every slot is taken; the handle then still belongs to the caller.
uint16_t add_open_file(HANDLE handle) {
    OpenFile* slot = nullptr;
    for (OpenFile& f : open_files)
        if (f.id == 0) {
            slot = &f;
            break;
        }
    if (!slot) return 0;
    // After 65535 the counter wraps to 0, which is passed over, as are ids still open. At most 64
    // are in use, so the search ends.
    do last_id = static_cast<uint16_t>(last_id + 1);
    while (last_id == 0 || find_open(last_id));
    *slot = {last_id, handle};
    return last_id;
}

HANDLE open_file(uint16_t id) {
    const OpenFile* f = find_open(id);
    return f ? f->handle : INVALID_HANDLE_VALUE;
}

// Frees the slot and hands the handle to the caller, who has to close it.
HANDLE remove_open_file(uint16_t id) {
    OpenFile* f = find_open(id);
    if (!f) return INVALID_HANDLE_VALUE;
    const HANDLE handle = f->handle;
    *f = OpenFile{};
    return handle;
}

// Falling short of what room granted means the reader ran out, which sets ended_. If room itself
// grants less than n, the result is false but ended_ stays as it was. Bytes obtained advance
// position_ in both cases.
bool Input::take(unsigned char* destination, uint32_t n) {
    const auto wanted = static_cast<uint32_t>(room(n));
    const uint32_t got = reader_.take(destination, wanted);
    position_ += got;
    if (got < wanted) ended_ = true;
    return got == n;
}

bool Input::skip(uint64_t n) {
    const uint64_t wanted = room(n);
    const uint64_t got = reader_.skip(wanted);
    position_ += got;
    if (got < wanted) ended_ = true;
    return got == n;
}

}  // namespace kt::flic

using namespace kt;
using namespace kt::flic;

extern "C" {

int KT_API kt_flichead(const char* filename, void* header) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return -1;
    auto* bytes = static_cast<unsigned char*>(header);
    // The caller's buffer must hold kHeaderSize bytes and may have been written to even when the
    // result is -2.
    if (read_file(bytes, kHeaderSize) < kHeaderSize || !is_flic(get16(bytes + 4))) return -2;
    return 0;
}

// An unknown header still returns 0; only the -1 in both sizes shows it.
int KT_API kt_flicsize(const void* header, int* width, int* height) {
    const auto* bytes = static_cast<const unsigned char*>(header);
    const bool known = is_flic(get16(bytes + 4));
    *width = known ? get16(bytes + 8) : -1;
    *height = known ? get16(bytes + 10) : -1;
    return 0;
}

int KT_API kt_flicopen(const char* filename, void* context) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return -1;
    unsigned char header[kHeaderSize];
    if (read_file(header, kHeaderSize) < kHeaderSize || !is_flic(get16(header + 4))) return -2;
    const uint16_t id = add_open_file(graphics.file);
    if (id == 0) return -1;
    // Comes after the table has accepted the handle; on the earlier returns the file stays with
    // the local ImageFile.
    file.keep_open();
    Context c;
    c.file = id;
    // Used by memory mode only; in file mode the handle's own pointer, now just past the header,
    // holds the position.
    c.offset = kHeaderSize;
    c.frames = get16(header + 6);
    c.width = get16(header + 8);
    c.height = get16(header + 10);
    c.delay = frame_delay(header);
    // kt_flicplay rewrites this from its flags on each call that gets as far as playing, so a skip
    // follows the mode of the last such play.
    c.from_memory = 0;
    store_context(context, c);
    return 0;
}

// Any negative count rewinds to the first chunk after the header and returns 0; a positive one
// returns the frames actually passed, which may be fewer.
int KT_API kt_flicskip(void* context, int frames) {
    if (frames == 0) return 0;
    Context c = load_context(context);
    if (frames < 0) {
        if (c.from_memory) {
            c.offset = kHeaderSize;
            store_context(context, c);
        } else {
            graphics.file = open_file(c.file);
            seek_file(kHeaderSize, false);
        }
        return 0;
    }
    if (c.from_memory) {
        const int counted = skip_in_memory(c, frames);
        store_context(context, c);
        return counted;
    }
    // The file helpers work on the shared graphics.file, so it is pointed at this context's handle
    // first.
    graphics.file = open_file(c.file);
    return skip_in_file(frames);
}

// A context closed twice, or never opened, names no open file and closes nothing.
int KT_API kt_flicdone(const void* context) {
    // The id is dropped from the table before the handle is closed, so no lookup can return a
    // closed handle.
    const HANDLE handle = remove_open_file(load_context(context).file);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return 0;
}

}  // extern "C"
