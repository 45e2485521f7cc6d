// kt_showpcx: a run-length coded PCX image (2 colours, 4 colours in 2 bit planes, 16 colours in 4
// bit planes, 256 colours, or 24-bit colour in 3 planes) decoded into the active buffer, with the
// file's colours made part of the library palette.
#include "file_access.h"
#include "pcx_header.h"

#include "../core/colors.h"
#include "../core/pixels.h"

#include <algorithm>
#include <cstring>

using namespace kt;

namespace {

constexpr int kDone = 0;
constexpr int kCannotOpen = 1;
constexpr int kNotPcx = 2;
constexpr int kUnsupported = 3;
constexpr int kNoMemory = 4;

// The palette entries that 8-bit buffers leave to images.
constexpr int kFreeFirst = 10;
constexpr int kFreeCount = 236;

enum class Kind { Sixteen, Four, Rgb, Indexed, Mono, None };

// The kinds in the order the header selects them. A 4-plane file with more than one bit per plane
// or a 3-plane file with other than 8 (an RGBA or 8-colour file) has no writer here: drawing its
// bytes as one of the known kinds would only give a wrong picture. Two planes of one bit are the
// 4-colour files that netpbm and others write, their colours in the header palette.
Kind kind_of(int planes, int bits) {
    if (planes == 4) return bits == 1 ? Kind::Sixteen : Kind::None;
    if (planes == 3) return bits == 8 ? Kind::Rgb : Kind::None;
    if (planes == 2 && bits == 1) return Kind::Four;
    if (bits == 8) return Kind::Indexed;
    if (bits == 1) return Kind::Mono;
    return Kind::None;
}

// The bytes of a decoded line that a row writer reads for the first `columns` pixels: each plane it
// uses starts at a multiple of the bytes per line, whatever the line really holds.
uint64_t line_reach(Kind kind, uint64_t bytes_per_line, uint64_t columns) {
    const uint64_t packed = (columns + 7) / 8;
    switch (kind) {
        case Kind::Sixteen: return 3 * bytes_per_line + packed;
        case Kind::Four: return bytes_per_line + packed;
        case Kind::Rgb: return 2 * bytes_per_line + columns;
        case Kind::Indexed: return columns;
        default: return packed;
    }
}

// Fills one scan line after another from the run-length codes. A run may pass the end of a line;
// what lies past it is all one value and starts the next line. Once the data runs out no line is
// touched again, so the rows left repeat what the line last held. Only the first `kept` bytes of
// each line are stored, those the row writer reads: the rest are decoded only to stay in step, so
// a header that declares huge lines costs no more than the data the file really holds.
class LineDecoder {
public:
    LineDecoder(ChunkReader& in, unsigned char* line, uint64_t size, uint64_t kept)
        : in_(in), line_(line), size_(size), kept_(std::min(kept, size)) {}

    void next_line() {
        if (ended_) return;
        const uint64_t carried = std::min(carry_, size_);
        fill(0, carried, carry_value_);
        carry_ -= carried;
        if (carried == size_) return;  // the carry covered the whole line (or the line is empty)
        uint64_t at = carried;
        while (at < size_) {
            const int code = in_.next();
            if (code < 0) return stop();
            if (code < pcx::kRunFlag) {
                if (at < kept_) line_[at] = static_cast<unsigned char>(code);
                ++at;
                continue;
            }
            const int value = in_.next();
            if (value < 0) return stop();
            const uint64_t run = static_cast<unsigned>(code) & pcx::kMaxRun;
            const uint64_t here = std::min(run, size_ - at);
            fill(at, here, static_cast<unsigned char>(value));
            at += here;
            carry_ = run - here;
            carry_value_ = static_cast<unsigned char>(value);
        }
    }

private:
    void fill(uint64_t at, uint64_t count, unsigned char value) {
        if (at < kept_) std::memset(line_ + at, value, std::min(count, kept_ - at));
    }

    void stop() {
        ended_ = true;
        carry_ = 0;
    }

    ChunkReader& in_;
    unsigned char* line_;
    uint64_t size_;
    uint64_t kept_;
    uint64_t carry_ = 0;
    unsigned char carry_value_ = 0;
    bool ended_ = false;
};

// The palette index (or for 24-bit images the packed R,G,B) of image column x of a decoded line.
template <Kind K>
uint32_t column_value(const unsigned char* line, size_t bytes_per_line, size_t x) {
    if constexpr (K == Kind::Sixteen || K == Kind::Four) {
        constexpr size_t planes = K == Kind::Sixteen ? 4 : 2;  // plane 0 is the lowest bit
        const int shift = 7 - static_cast<int>(x & 7);
        uint32_t v = 0;
        for (size_t plane = 0; plane < planes; ++plane)
            v |= ((line[plane * bytes_per_line + x / 8] >> shift) & 1u) << plane;
        return v;
    } else if constexpr (K == Kind::Rgb) {
        return uint32_t{line[x]} << 16 | uint32_t{line[bytes_per_line + x]} << 8 | line[2 * bytes_per_line + x];
    } else if constexpr (K == Kind::Indexed) {
        return line[x];
    } else {
        return (line[x / 8] >> (7 - (x & 7))) & 1u;
    }
}

// Image columns [from, to) of a decoded line into the buffer from p on. Palette images are drawn
// through the ColorValueTable on direct colour; on 8 bits the 16-, 4- and 2-colour values start at 10.
template <Kind K, int Bytes>
void write_row(unsigned char* p, const unsigned char* line, size_t bytes_per_line, size_t from, size_t to) {
    for (size_t x = from; x < to; ++x, p += Bytes) {
        const uint32_t v = column_value<K>(line, bytes_per_line, x);
        if constexpr (Bytes == 1) {
            *p = static_cast<unsigned char>(K == Kind::Indexed ? v : v + kFreeFirst);
        } else if constexpr (K == Kind::Rgb) {
            const uint32_t r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
            if constexpr (Bytes == 2) {
                write_pixel(p, 2, pack16(r, g, b));
            } else {
                p[0] = static_cast<unsigned char>(b);
                p[1] = static_cast<unsigned char>(g);
                p[2] = static_cast<unsigned char>(r);
                if constexpr (Bytes == 4) p[3] = 0;
            }
        } else {
            const uint32_t c = color_value_table[v];
            if constexpr (Bytes == 2) {
                write_pixel(p, 2, c);
            } else {
                // Entry bytes 0, red, green, blue go into the pixel in reverse order.
                p[0] = static_cast<unsigned char>(c >> 24);
                p[1] = static_cast<unsigned char>(c >> 16);
                p[2] = static_cast<unsigned char>(c >> 8);
                if constexpr (Bytes == 4) p[3] = static_cast<unsigned char>(c);
            }
        }
    }
}

using RowWriter = void (*)(unsigned char*, const unsigned char*, size_t, size_t, size_t);

template <Kind K>
RowWriter writer_for_depth(int bytes) {
    switch (bytes) {
        case 1: return write_row<K, 1>;
        case 2: return write_row<K, 2>;
        case 3: return write_row<K, 3>;
        default: return write_row<K, 4>;
    }
}

// No writer for 24-bit images on 8-bit buffers, nor for kinds the library does not know.
RowWriter writer_for(Kind kind, int bytes) {
    switch (kind) {
        case Kind::Sixteen: return writer_for_depth<Kind::Sixteen>(bytes);
        case Kind::Four: return writer_for_depth<Kind::Four>(bytes);
        case Kind::Rgb: return bytes == 1 ? nullptr : writer_for_depth<Kind::Rgb>(bytes);
        case Kind::Indexed: return writer_for_depth<Kind::Indexed>(bytes);
        case Kind::Mono: return writer_for_depth<Kind::Mono>(bytes);
        default: return nullptr;
    }
}

// The lock of one call, let go around kt_setdacs in the DirectX variant (the palette routines take
// what they need themselves).
class ShowLock {
public:
    ShowLock() : held_(lockactivevb()) {}
    ~ShowLock() {
        if (held_) unlockactivevb();
    }
    ShowLock(const ShowLock&) = delete;
    ShowLock& operator=(const ShowLock&) = delete;
    explicit operator bool() const { return held_; }

    template <class F>
    void without(F f) {
        if constexpr (!kDirectX) {
            f();
            return;
        }
        if (held_) unlockactivevb();
        f();
        held_ = lockactivevb();
    }

private:
    bool held_;
};

// Where the image's bytes come from: the open file after its header, or the image buffer's
// declared size in memory mode.
struct Source {
    bool memory;
    ByteArea area;  // memory mode: the whole file image
};

// The trailer of a 256-colour file: the last 769 bytes, believed only when they lie wholly after
// the header and start with the marker. File mode leaves the file at the image data again.
bool find_trailer(const Source& source, unsigned char* trailer) {
    if (source.memory) {
        if (source.area.size < pcx::kSmallestFileWithTrailer) return false;
        std::memcpy(trailer, source.area.data + source.area.size - pcx::kTrailerSize, pcx::kTrailerSize);
        return trailer[0] == pcx::kTrailerMarker;
    }
    bool found = false;
    if (file_size() >= pcx::kSmallestFileWithTrailer && seek_file(-int64_t{pcx::kTrailerSize}, true))
        found = read_file(trailer, pcx::kTrailerSize) == pcx::kTrailerSize && trailer[0] == pcx::kTrailerMarker;
    seek_file(pcx::kHeaderSize, false);
    return found;
}

// The file's colours into the library palette: the trailer's 256 (on 8-bit buffers fitted into the
// free entries by kt_reduce unless flag 8 says otherwise), else the header's 16. Only 256-colour
// images look for a trailer; for the other kinds a 12 at that place is a pixel byte, not a marker.
void load_palette(const unsigned char* header, Kind kind, int flags, const Source& source, ShowLock& lock) {
    if ((flags & kKeepPalette) || kind == Kind::Rgb) return;
    const bool eight_bit = bytes_per_pixel() == 1;
    unsigned char trailer[pcx::kTrailerSize];
    if (header[pcx::kVersion] == pcx::kTrailerVersion && kind == Kind::Indexed && find_trailer(source, trailer)) {
        unsigned char* colors = trailer + 1;
        if (eight_bit && !(flags & kNoReduction)) kt_reduce(kFreeFirst, kFreeCount, colors);
        lock.without([&] {
            if (eight_bit) kt_setdacs(kFreeFirst, kFreeCount, colors + 3 * kFreeFirst);
            else kt_setdacs(0, 256, colors);
        });
        return;
    }
    lock.without([&] { kt_setdacs(eight_bit ? kFreeFirst : 0, 16, header + pcx::kHeaderPalette); });
}

}  // namespace

extern "C" {

// The image's upper-left corner goes to (Xmin, Ymin), or with flag 2 to the graphics position; the
// parts outside the buffer are cut off. The image buffer is only read, never moved, so it is the
// caller's on every return.
int KT_API kt_showpcx(const char* filename, int flags) {
    if (active.handle == -1) return kDone;
    ShowLock lock;
    if (!lock) return kDone;

    Source source{(flags & kMemoryMode) != 0, image_area()};
    ImageFile file;
    unsigned char header[pcx::kHeaderSize];
    if (source.memory) {
        if (source.area.size < pcx::kHeaderSize) return kNotPcx;
        std::memcpy(header, source.area.data, pcx::kHeaderSize);
    } else {
        if (!file.open_for_reading(filename)) return kCannotOpen;
        if (read_file(header, pcx::kHeaderSize) != pcx::kHeaderSize) return kNotPcx;
    }
    if (header[0] != pcx::kManufacturer) return kNotPcx;

    const int64_t xmin = pcx::word_at(header, pcx::kXmin), xmax = pcx::word_at(header, pcx::kXmax);
    const int64_t ymin = pcx::word_at(header, pcx::kYmin), ymax = pcx::word_at(header, pcx::kYmax);
    if (xmax < xmin || ymax < ymin) return kDone;
    const bool at_position = (flags & kAtGraphicsPosition) != 0;
    const int64_t x0 = at_position ? graphics.x : xmin;
    const int64_t y0 = at_position ? graphics.y : ymin;
    const int64_t columns = std::min(xmax - xmin + 1, int64_t{graphics.width} - x0);  // w'
    const int64_t rows = std::min(ymax - ymin + 1, int64_t{graphics.height} - y0);    // h'
    // Columns and rows above or left of the buffer are decoded but not drawn.
    const int64_t left = std::max<int64_t>(0, -x0);
    const int64_t top = std::max<int64_t>(0, -y0);
    if (columns <= left || rows <= top) return kDone;

    const int planes = header[pcx::kPlanes];
    const Kind kind = kind_of(planes, header[pcx::kBitsPerPixel]);
    const int bytes = bytes_per_pixel();
    const RowWriter writer = writer_for(kind, bytes);
    if (!writer) return kUnsupported;

    // What the writer reads of each line as the file codes it: a header whose bytes per line are
    // too few for its width leaves the missing bytes 0 instead of reading past the line.
    const uint64_t bytes_per_line = pcx::word_at(header, pcx::kBytesPerLine);
    const uint64_t line_size = uint64_t(planes) * bytes_per_line;
    const uint64_t reach = line_reach(kind, bytes_per_line, uint64_t(columns));
    RowBuffer line(std::max<uint64_t>(reach, 1));
    if (!line) return kNoMemory;

    if (bytes > 1) load_palette(header, kind, flags, source, lock);
    if (!lock) return kDone;  // the surface would not lock again after the palette call

    ChunkReader in = source.memory ? ChunkReader(source.area.data + pcx::kHeaderSize, source.area.size - pcx::kHeaderSize)
                                   : ChunkReader(false);
    LineDecoder decoder(in, line.data(), line_size, reach);
    for (int64_t r = 0; r < rows; ++r) {
        decoder.next_line();
        if (r < top) continue;
        unsigned char* p = row_address(static_cast<int>(y0 + r)) + static_cast<ptrdiff_t>(x0 + left) * bytes;
        writer(p, line.data(), static_cast<size_t>(bytes_per_line), static_cast<size_t>(left), static_cast<size_t>(columns));
    }

    if (bytes == 1) load_palette(header, kind, flags, source, lock);
    return kDone;
}

}  // extern "C"
