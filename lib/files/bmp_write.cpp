// kt_makebmp: a region of the active buffer written as an uncompressed BMP. 8-bit buffers give
// 8-, 4- or 1-bit files of palette indices with the library palette as colour table; direct-colour
// buffers give 24-bit files.
//
// The region is cut to the buffer, the bit count must suit the buffer, and the row buffer is
// allocated before the file is created, so a call that cannot write a whole file creates none (or
// leaves an existing file of that name as it was). A file whose writes fail is reported as not made.
#include "bmp_format.h"
#include "file_access.h"

#include "../core/pixels.h"

#include <algorithm>
#include <cstring>

using namespace kt;
using namespace kt::bmp;

namespace {

enum Result { kWritten = 0, kNotMade = 1, kNoMemory = 2 };

// w pixels from src into the row buffer: index bytes from an 8-bit buffer, B, G, R otherwise.
void fetch_row(const unsigned char* src, unsigned char* row, int64_t w, int bytes) {
    const auto n = static_cast<size_t>(w);
    switch (bytes) {
        case 1: std::memcpy(row, src, n); break;
        case 3: std::memcpy(row, src, 3 * n); break;
        case 4:
            for (size_t i = 0; i < n; ++i, src += 4, row += 3) std::memcpy(row, src, 3);
            break;
        default: {
            // Each field scaled to 0..255 with truncation, so the brightest field value gives 255.
            const bool five = layout_is_555();
            const uint32_t green_max = five ? 31 : 63;
            const int red_shift = five ? 10 : 11;
            for (size_t i = 0; i < n; ++i, src += 2, row += 3) {
                const uint32_t word = read_pixel(src, 2);
                row[0] = static_cast<unsigned char>((word & 31) * 255 / 31);
                row[1] = static_cast<unsigned char>((word >> 5 & green_max) * 255 / green_max);
                row[2] = static_cast<unsigned char>((word >> red_shift & 31) * 255 / 31);
            }
        }
    }
}

// One padded file row from the row buffer. The bytes past the region are 0 and are packed by the
// same rule, so a 4-bit row's padding nibbles come out as 6.
void pack_row(const unsigned char* row, uint64_t stored, int bits, ChunkWriter& out) {
    if (bits == 24 || bits == 8) {
        out.put_block(row, static_cast<uint32_t>(stored));
    } else if (bits == 4) {
        for (uint64_t i = 0; i < stored; ++i, row += 2)
            out.put(static_cast<unsigned char>(((row[0] - 10) & 15) << 4 | ((row[1] - 10) & 15)));
    } else {
        for (uint64_t i = 0; i < stored; ++i, row += 8) {
            unsigned char b = 0;
            for (int k = 0; k < 8; ++k) b = static_cast<unsigned char>(b << 1 | (row[k] & 1));
            out.put(b);
        }
    }
}

}  // namespace

extern "C" {

int KT_API kt_makebmp(int minx, int maxx, int miny, int maxy, int bits, const char* filename) {
    if (active.handle == -1) return kNotMade;
    PixelLock lock;
    if (!lock) return kNotMade;
    if (bits != 24 && bits != 8 && bits != 4 && bits != 1) return kNotMade;
    const int bytes = bytes_per_pixel();
    if ((bytes == 1) == (bits == 24)) return kNotMade;  // indices need an 8-bit buffer, 24 bits a direct-colour one

    const int64_t x0 = std::max<int64_t>(minx, 0), x1 = std::min<int64_t>(maxx, int64_t{graphics.width} - 1);
    const int64_t y0 = std::max<int64_t>(miny, 0), y1 = std::min<int64_t>(maxy, int64_t{graphics.height} - 1);
    if (x0 > x1 || y0 > y1) return kNotMade;
    const int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;

    const uint64_t stored = row_bytes(static_cast<uint64_t>(w), static_cast<uint32_t>(bits));
    const int first_entry = bits == 8 ? 0 : 10;
    const uint32_t entries = bits == 8 ? 256 : bits == 4 ? 16 : bits == 1 ? 2 : 0;
    const uint64_t table = 4 * uint64_t{entries};
    const uint64_t image = stored * static_cast<uint64_t>(h);
    const uint64_t total = kHeaderSize + table + image;
    if (total > UINT32_MAX) return kNotMade;  // the header cannot describe it

    RowBuffer row(stored * (bits == 4 ? 2 : bits == 1 ? 8 : 1) + 32);
    if (!row) return kNoMemory;
    ImageFile file;
    if (!file.create_for_writing(filename)) return kNotMade;

    unsigned char header[kHeaderSize] = {'B', 'M'};
    put32(header + 2, static_cast<uint32_t>(total));
    put32(header + 10, static_cast<uint32_t>(kHeaderSize + table));
    put32(header + 14, kWindowsInfoSize);
    put32(header + 18, static_cast<uint32_t>(w));
    put32(header + 22, static_cast<uint32_t>(h));
    put16(header + 26, 1);
    put16(header + 28, static_cast<uint32_t>(bits));
    put32(header + 34, static_cast<uint32_t>(image));
    bool ok = write_file(header, sizeof header);
    if (ok && table > 0) ok = write_file(&palette.mirror[first_entry], static_cast<uint32_t>(table));
    if (!ok) return kNotMade;

    // Rows go out from the region's bottom row up.
    ChunkWriter out;
    for (int64_t y = y1; y >= y0; --y) {
        fetch_row(row_address(static_cast<int>(y)) + x0 * bytes, row.data(), w, bytes);
        pack_row(row.data(), stored, bits, out);
    }
    out.flush();
    return out.ok() ? kWritten : kNotMade;
}

}  // extern "C"
