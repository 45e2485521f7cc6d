// kt_showbmp: an uncompressed BMP of 1, 4, 8 or 24 bits drawn into the active buffer, its colours
// made part of the library palette.
//
// Every size here comes from the file, so it is taken in 64 bits and held against the buffer
// before it addresses anything: only the columns that can show are decoded, only rows inside the
// buffer are written, and the header fields are read only from bytes that are at hand.
#include "bmp_format.h"
#include "file_access.h"

#include "../core/colors.h"
#include "../core/pixels.h"

#include <algorithm>
#include <cstring>

using namespace kt;
using namespace kt::bmp;

namespace {

enum Result { kDone = 0, kCannotOpen = 1, kNotBmp = 2, kUnsupportedBits = 3, kCompressed = 4, kNoMemory = 5 };

// The file's colours as R,G,B triplets for the palette steps; entries the file does not give are 0.
unsigned char triplets[256 * 3];

// The surface lock around the whole call, released while the palette is set.
class Bracket {
public:
    Bracket() : held_(lockactivevb()) {}
    ~Bracket() {
        if (held_) unlockactivevb();
    }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;
    bool held() const { return held_; }

    // kt_setdacs runs outside the lock; pixels are touchable afterwards only if it is taken again.
    void set_palette(int first, int count, const unsigned char* rgb) {
        if (held_) unlockactivevb();
        kt_setdacs(first, count, rgb);
        held_ = lockactivevb();
    }

private:
    bool held_;
};

// What the headers say, in the reader's terms.
struct Layout {
    uint32_t offbits = 0;
    uint64_t table_start = 0;  // 14 + info header size
    uint32_t entry_size = 4;   // colour table entry: 3 after an OS/2 header
    uint32_t bits = 0;         // the low byte of the bit count
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored from the top down
};

// The headers from the first bytes at hand; kNotBmp when they are not a BMP or are not all there.
int read_layout(const unsigned char* head, uint32_t at_hand, Layout& l) {
    if (at_hand < 18 || !has_signature(head)) return kNotBmp;
    const uint32_t info_size = u32(head + 14);
    const bool os2 = info_size == kOs2InfoSize;
    // The fields of each layout lie at fixed offsets whatever the size claims: they must be at hand.
    if (at_hand < (os2 ? 26u : 34u)) return kNotBmp;
    l.offbits = u32(head + 10);
    l.table_start = uint64_t{kFileHeaderSize} + info_size;
    if (l.offbits > at_hand || l.table_start > at_hand || l.offbits < l.table_start) return kNotBmp;
    l.entry_size = os2 ? 3 : 4;
    if (os2) {
        l.width = u16(head + 18);
        l.height = u16(head + 20);
        l.bits = u16(head + 24) & 0xFF;
    } else {
        if ((u32(head + 30) & 0xFF) != 0) return kCompressed;
        l.width = s32(head + 18);
        l.height = s32(head + 22);
        l.bits = u16(head + 28) & 0xFF;
    }
    return kDone;
}

// Pixel values per palette index at the active depth, taken after the palette step so that the
// file's colours are in them.
struct IndexPixels {
    uint32_t value[256];
    IndexPixels() {
        const bool words = (graphics.depth & 0xFF) == 16;
        for (int i = 0; i < 256; ++i) {
            const uint32_t v = color_value_table[i];
            // 24 and 32 bits: the entry's bytes 0, red, green, blue stored in reverse order.
            value[i] = words ? v & 0xFFFF : (v >> 24) | (v >> 16 & 0xFF) << 8 | (v >> 8 & 0xFF) << 16 | (v & 0xFF) << 24;
        }
    }
};

// Writes columns [first, end) of the decoded row to dst (the address of column `first`).
template <int Bytes>
void write_index_row(unsigned char* dst, const unsigned char* row, int64_t first, int64_t end, const IndexPixels& px) {
    const auto n = static_cast<size_t>(end - first);
    if constexpr (Bytes == 1) {
        std::memcpy(dst, row + first, n);
    } else {
        for (size_t i = 0; i < n; ++i, dst += Bytes) write_pixel(dst, Bytes, px.value[row[first + static_cast<int64_t>(i)]]);
    }
}

template <int Bytes>
void write_rgb_row(unsigned char* dst, const unsigned char* row, int64_t first, int64_t end) {
    const unsigned char* src = row + 3 * first;
    const auto n = static_cast<size_t>(end - first);
    if constexpr (Bytes == 3) {
        std::memcpy(dst, src, 3 * n);
    } else {
        for (size_t i = 0; i < n; ++i, src += 3, dst += Bytes) {
            if constexpr (Bytes == 2) {
                write_pixel(dst, 2, pack16(src[2], src[1], src[0]));
            } else {
                dst[0] = src[0];  // the fourth byte keeps its value
                dst[1] = src[1];
                dst[2] = src[2];
            }
        }
    }
}

// Unpacks `packed` bytes of 4- or 1-bit pixels lying at the start of row into one index per pixel,
// file index n becoming n + 10. Working from the end lets the row expand over itself.
void expand_row(unsigned char* row, uint64_t packed, uint32_t bits) {
    if (bits == 4) {
        for (uint64_t i = packed; i-- > 0;) {
            const unsigned char b = row[i];
            row[2 * i] = static_cast<unsigned char>((b >> 4) + 10);
            row[2 * i + 1] = static_cast<unsigned char>((b & 15) + 10);
        }
    } else {
        for (uint64_t i = packed; i-- > 0;) {
            const unsigned char b = row[i];
            for (int k = 7; k >= 0; --k) row[8 * i + static_cast<uint64_t>(7 - k)] = static_cast<unsigned char>(((b >> k) & 1) + 10);
        }
    }
}

}  // namespace

extern "C" {

int KT_API kt_showbmp(const char* filename, int flags) {
    if (active.handle == -1) return kDone;
    Bracket lock;
    if (!lock.held()) return kDone;

    const bool memory = (flags & kMemoryMode) != 0;
    ImageFile file;
    if (!memory && !file.open_for_reading(filename)) return kCannotOpen;
    ChunkReader in(memory);
    const uint32_t at_hand = in.refill();
    const unsigned char* head = in.chunk();

    Layout l;
    if (const int bad = read_layout(head, at_hand, l)) return bad;
    const int depth = graphics.depth & 0xFF;
    if (l.bits == 16 || l.bits == 32 || (l.bits == 24 && depth == 8)) return kUnsupportedBits;
    if (l.width == 0 || l.height == 0) return kDone;
    // A negative width has no meaning; a negative height stores the rows from the top down.
    if (l.width < 0 || l.height == INT32_MIN) return kUnsupportedBits;
    const bool top_down = l.height < 0;
    const int64_t w = l.width;
    const int64_t h = top_down ? -l.height : l.height;

    // The part of the image inside the buffer, in image coordinates: columns [c0, c1), rows [r0, r1).
    const bool at_position = (flags & kAtGraphicsPosition) != 0;
    const int64_t x0 = at_position ? graphics.x : 0;
    const int64_t y0 = at_position ? graphics.y : 0;
    const int64_t c0 = std::max<int64_t>(0, -x0), c1 = std::min<int64_t>(w, graphics.width - x0);
    const int64_t r0 = std::max<int64_t>(0, -y0), r1 = std::min<int64_t>(h, graphics.height - y0);
    if (c1 <= c0 || r1 <= r0) return kDone;

    // Only columns 0 to c1 of a row are decoded; 4- and 1-bit rows unpack whole bytes, hence the slack.
    const uint32_t bits = l.bits == 24 || l.bits == 8 || l.bits == 4 ? l.bits : 1;
    const auto cols = static_cast<uint64_t>(c1);
    const uint64_t taken = bits == 24 ? 3 * cols : bits == 8 ? cols : bits == 4 ? (cols + 1) / 2 : (cols + 7) / 8;
    const uint64_t stored = row_bytes(static_cast<uint64_t>(w), bits);
    if (taken > UINT32_MAX) return kNoMemory;  // no buffer is that wide; the reads move 32-bit counts
    RowBuffer row((bits == 24 ? 3 * cols : cols) + 8);
    if (!row) return kNoMemory;

    // The colour table lies in the first chunk (the checks above saw to that).
    const bool load_palette = (flags & kKeepPalette) == 0 && l.offbits > l.table_start;
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>((l.offbits - l.table_start) / l.entry_size, 256));
    if (load_palette) {
        std::memset(triplets, 0, sizeof triplets);
        const unsigned char* entry = head + l.table_start;
        for (uint32_t i = 0; i < count; ++i, entry += l.entry_size) entry_to_triplet(entry, triplets + 3 * i);
        // Direct-colour buffers take the colours before the rows, at the indices the rows will use.
        if (depth > 8) {
            lock.set_palette(bits == 8 || bits == 24 ? 0 : 10, static_cast<int>(count), triplets);
            if (!lock.held()) return kDone;
        }
    }
    in.seek_in_chunk(l.offbits);

    // Bottom-up files store the lowest image row first: skip the rows below the buffer, then draw
    // upward. Top-down files skip the rows above it and draw downward.
    const int64_t skipped = top_down ? r0 : h - r1;
    if (skipped > 0) in.skip(static_cast<uint64_t>(skipped) * stored);
    const IndexPixels px;
    const int bytes = bytes_per_pixel();
    for (int64_t n = 0; n < r1 - r0; ++n) {
        const int64_t r = top_down ? r0 + n : r1 - 1 - n;
        // Rows the data no longer holds are left as they were.
        if (in.take(row.data(), static_cast<uint32_t>(taken)) != taken) break;
        in.skip(stored - taken);
        if (bits == 4 || bits == 1) expand_row(row.data(), taken, bits);
        unsigned char* dst = row_address(static_cast<int>(y0 + r)) + (x0 + c0) * bytes;
        switch (bytes) {
            case 1: write_index_row<1>(dst, row.data(), c0, c1, px); break;
            case 2: bits == 24 ? write_rgb_row<2>(dst, row.data(), c0, c1) : write_index_row<2>(dst, row.data(), c0, c1, px); break;
            case 3: bits == 24 ? write_rgb_row<3>(dst, row.data(), c0, c1) : write_index_row<3>(dst, row.data(), c0, c1, px); break;
            default: bits == 24 ? write_rgb_row<4>(dst, row.data(), c0, c1) : write_index_row<4>(dst, row.data(), c0, c1, px); break;
        }
    }

    // An 8-bit buffer takes the colours after the rows: 8-bit files fitted into entries 10 to 245
    // (the pixels renumbered to match), 4- and 1-bit files at 10 onward as they are.
    if (load_palette && depth == 8) {
        if (bits == 8) {
            if ((flags & kNoReduction) == 0) kt_reduce(10, 236, triplets);
            lock.set_palette(10, 236, triplets + 30);
        } else {
            lock.set_palette(10, static_cast<int>(count), triplets);
        }
    }
    return kDone;
}

}  // extern "C"
