// kt_makepcx: a region of the active buffer as a version-5 run-length coded PCX file, one 8-bit
// plane with the library palette in the trailer for 8-bit buffers, three planes (red, green, blue)
// for direct colour.
#include "file_access.h"
#include "pcx_header.h"

#include "../core/pixels.h"

#include <algorithm>
#include <cstring>

using namespace kt;

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kNoMemory = 2;

constexpr uint32_t kLargestCoordinate = 0xFFFF;  // the header's window fields are 16 bits
constexpr size_t kLargestLine = 0xFFFF;          // and so is its bytes-per-line field

// The constant fields of every header written; the window, planes and bytes per line change.
unsigned char header_template[pcx::kHeaderSize] = {
    pcx::kManufacturer, 5, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 128, 0, 96, 0,
};

// Emits value v repeated n times (n >= 1): as itself when it cannot be taken for a count, else as
// a count byte and the value.
void emit(ChunkWriter& out, unsigned char v, int n) {
    if (n > 1 || v >= pcx::kRunFlag) out.put(static_cast<unsigned char>(pcx::kRunFlag + n));
    out.put(v);
}

// One scan line, all its planes as one byte sequence: runs cross from plane to plane but never
// into the next line, and stop at 63 bytes.
void encode_line(ChunkWriter& out, const unsigned char* line, size_t size) {
    if (size == 0) return;
    unsigned char value = line[0];
    int run = 1;
    for (size_t i = 1; i < size; ++i) {
        if (line[i] == value) {
            if (++run == pcx::kMaxRun) {
                emit(out, value, run);
                run = 0;
            }
            continue;
        }
        if (run > 0) emit(out, value, run);
        value = line[i];
        run = 1;
    }
    if (run > 0) emit(out, value, run);
}

// Row fetches: the pixels from p on into the line's planes (red, green, blue at multiples of the
// bytes per line for direct colour).
void fetch_indices(const unsigned char* p, unsigned char* line, size_t, size_t w) { std::memcpy(line, p, w); }

void fetch_16(const unsigned char* p, unsigned char* line, size_t bpl, size_t w) {
    const bool five = layout_is_555();
    const uint32_t green_max = five ? 31 : 63;
    const int red_shift = five ? 10 : 11;
    for (size_t x = 0; x < w; ++x, p += 2) {
        const uint32_t v = read_pixel(p, 2);
        line[x] = static_cast<unsigned char>(((v >> red_shift) & 31) * 255 / 31);
        line[bpl + x] = static_cast<unsigned char>(((v >> 5) & green_max) * 255 / green_max);
        line[2 * bpl + x] = static_cast<unsigned char>((v & 31) * 255 / 31);
    }
}

template <int Bytes>
void fetch_bgr(const unsigned char* p, unsigned char* line, size_t bpl, size_t w) {
    for (size_t x = 0; x < w; ++x, p += Bytes) {
        line[x] = p[2];
        line[bpl + x] = p[1];
        line[2 * bpl + x] = p[0];
    }
}

using RowFetch = void (*)(const unsigned char*, unsigned char*, size_t, size_t);

RowFetch fetch_for(int bytes) {
    switch (bytes) {
        case 1: return fetch_indices;
        case 2: return fetch_16;
        case 3: return fetch_bgr<3>;
        default: return fetch_bgr<4>;
    }
}

}  // namespace

extern "C" {

// The region is cut to the buffer, and the file's window is what is left of it, so kt_showpcx puts
// the picture back where it was taken. Nothing is created when no file can come of it: no buffer,
// nothing of the region inside it, a window or a line length the header cannot hold (a width of
// 65,535 or 65,536 pixels needs 65,536 bytes per line), or no memory for the row. A write that
// fails gives 1 (the file is not made), never 0.
int KT_API kt_makepcx(int minx, int maxx, int miny, int maxy, const char* filename) {
    if (active.handle == -1) return kNotWritten;
    PixelLock lock;
    if (!lock) return kNotWritten;
    const int64_t x0 = std::max<int64_t>(minx, 0), x1 = std::min<int64_t>(maxx, int64_t{graphics.width} - 1);
    const int64_t y0 = std::max<int64_t>(miny, 0), y1 = std::min<int64_t>(maxy, int64_t{graphics.height} - 1);
    if (x1 < x0 || y1 < y0 || x1 > kLargestCoordinate || y1 > kLargestCoordinate) return kNotWritten;

    const int bytes = bytes_per_pixel();
    const size_t w = static_cast<size_t>(x1 - x0 + 1);
    const size_t bytes_per_line = (w + 1) & ~size_t{1};
    if (bytes_per_line > kLargestLine) return kNotWritten;
    const int planes = bytes == 1 ? 1 : 3;
    const size_t line_size = static_cast<size_t>(planes) * bytes_per_line;
    RowBuffer line(line_size);
    if (!line) return kNoMemory;

    ImageFile file;
    if (!file.create_for_writing(filename)) return kNotWritten;
    unsigned char* header = header_template;
    pcx::put_word(header, pcx::kXmin, static_cast<uint32_t>(x0));
    pcx::put_word(header, pcx::kYmin, static_cast<uint32_t>(y0));
    pcx::put_word(header, pcx::kXmax, static_cast<uint32_t>(x1));
    pcx::put_word(header, pcx::kYmax, static_cast<uint32_t>(y1));
    header[pcx::kPlanes] = static_cast<unsigned char>(planes);
    pcx::put_word(header, pcx::kBytesPerLine, static_cast<uint32_t>(bytes_per_line));
    pcx::put_word(header, pcx::kPaletteInfo, 1);
    if (!write_file(header, pcx::kHeaderSize)) return kNotWritten;

    // The pad byte after each plane of an odd-width line is never written, so it stays 0.
    const RowFetch fetch = fetch_for(bytes);
    ChunkWriter out;
    for (int64_t y = y0; y <= y1; ++y) {
        fetch(row_address(static_cast<int>(y)) + static_cast<ptrdiff_t>(x0) * bytes, line.data(), bytes_per_line, w);
        encode_line(out, line.data(), line_size);
    }
    out.flush();
    if (!out.ok()) return kNotWritten;

    if (bytes == 1) {
        unsigned char trailer[pcx::kTrailerSize];
        trailer[0] = pcx::kTrailerMarker;
        for (int i = 0; i < 256; ++i) {
            trailer[1 + 3 * i] = palette.entries[i].peRed;
            trailer[2 + 3 * i] = palette.entries[i].peGreen;
            trailer[3 + 3 * i] = palette.entries[i].peBlue;
        }
        if (!write_file(trailer, pcx::kTrailerSize)) return kNotWritten;
    }
    file.close();
    return kWritten;
}

}  // extern "C"
