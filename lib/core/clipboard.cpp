// The clipboard: regions of the active buffer go to it, and come from it, as DIBs (CF_DIB), with
// the library palette beside 8-bit ones (CF_PALETTE).
#include "../draw/raster.h"
#include "dib_fields.h"
#include "pixels.h"

using namespace kt;

namespace {

// The part of a region inside the active buffer (empty when it misses the buffer or is inverted).
Box region_in_buffer(int minx, int maxx, int miny, int maxy) {
    return intersect({minx, maxx, miny, maxy}, buffer_box());
}

// Fills a block with the region as a DIB: header and masks, at 8 bits the palette mirror as colour
// table, then the rows from the bottom one up, each padded with 0xFF to a multiple of 4 bytes.
void write_region_dib(unsigned char* block, const DibHeaderShape& shape, int depth, const Box& r) {
    const int bytes = bytes_per_pixel();
    const size_t row_bytes = static_cast<size_t>(r.maxx - r.minx + 1) * static_cast<size_t>(bytes);
    const size_t padded = (row_bytes + 3) & ~size_t{3};
    const int64_t rows = r.maxy - r.miny + 1;
    write_dib_header(block, shape, depth, static_cast<int32_t>(padded / static_cast<size_t>(bytes)),
                     static_cast<int32_t>(rows));
    unsigned char* out = block + shape.total;
    if (depth == 8) {
        std::memcpy(out, palette.mirror, sizeof palette.mirror);
        out += sizeof palette.mirror;
    }
    for (int64_t y = r.maxy; y >= r.miny; --y, out += padded) {
        std::memcpy(out, pixel_address(r.minx, y, bytes), row_bytes);
        std::memset(out + row_bytes, 0xFF, padded - row_bytes);
    }
}

// The pixel rows of a DIB on the clipboard, checked against the block that holds it.
struct ClipboardDib {
    const unsigned char* table = nullptr;  // colour table (8 bits)
    int64_t table_entries = 0;
    const unsigned char* pixels = nullptr;
    int64_t width = 0;  // pixels
    int64_t row_length = 0;  // bytes, a multiple of 4
    int64_t rows = 0;
    bool top_down = false;

    // The DIB's row k counted from its bottom row.
    const unsigned char* row(int64_t k) const { return pixels + (top_down ? rows - 1 - k : k) * row_length; }
};

// Reads the DIB in a block of `size` bytes: 0, -2 when it is no DIB the library can read (a
// header, colour table or rows that do not fit the block, compression), -3 when its bit count is
// not the buffer's depth.
int read_clipboard_dib(const unsigned char* dib, uint64_t size, int depth, ClipboardDib* out) {
    if (size < 40) return -2;
    const uint64_t header = get_dib32(dib);
    if (header < 40 || header > size) return -2;
    const int64_t width = static_cast<int32_t>(get_dib32(dib + 4));
    const int64_t height = static_cast<int32_t>(get_dib32(dib + 8));
    const int bit_count = get_dib16(dib + 14);
    const uint32_t compression = get_dib32(dib + 16);
    const uint64_t colours_used = get_dib32(dib + 32);
    if (bit_count != depth) return -3;
    if (width <= 0 || height == 0 || (compression != BI_RGB && compression != BI_BITFIELDS)) return -2;

    // Masks after a 40-byte header, then the colour table: as many entries as the header says it
    // uses, all 256 at 8 bits when it says 0.
    uint64_t offset = header + (compression == BI_BITFIELDS && header == 40 ? 12 : 0);
    const uint64_t entries = depth == 8 ? (colours_used && colours_used < 256 ? colours_used : 256) : colours_used;
    if (offset > size || entries > (size - offset) / 4) return -2;
    out->table = dib + offset;
    out->table_entries = static_cast<int64_t>(entries);
    offset += entries * 4;

    out->width = width;
    out->row_length = (width * (bit_count / 8) + 3) & ~int64_t{3};
    out->rows = height < 0 ? -height : height;
    if (static_cast<uint64_t>(out->rows) > (size - offset) / static_cast<uint64_t>(out->row_length)) return -2;
    out->pixels = dib + offset;
    out->top_down = height < 0;
    return 0;
}

// The DIB's bottom row goes to the region's bottom row and so on upward, each from the region's
// left edge, as many pixels as both have (a row's padding is no pixel); only what lies inside the
// buffer is written.
void copy_into_region(const ClipboardDib& dib, int minx, int maxx, int miny, int maxy) {
    const int bytes = bytes_per_pixel();
    const int64_t width = std::min<int64_t>(int64_t{maxx} - minx + 1, dib.width);
    const int64_t rows = std::min<int64_t>(int64_t{maxy} - miny + 1, dib.rows);
    const int64_t first = std::max<int64_t>(0, -int64_t{minx});
    const int64_t last = std::min<int64_t>(width, int64_t{graphics.width} - minx);  // one past
    if (first >= last) return;
    for (int64_t k = 0; k < rows; ++k) {
        const int64_t y = int64_t{maxy} - k;
        if (y < 0 || y >= graphics.height) continue;
        std::memcpy(pixel_address(minx + first, y, bytes), dib.row(k) + first * bytes,
                    static_cast<size_t>((last - first) * bytes));
    }
}

// The DIB's colour table as RGB triplets for palette entries; entries it lacks keep their colours.
void table_as_triplets(const ClipboardDib& dib, unsigned char (&rgb)[768]) {
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        const unsigned char* q = i < dib.table_entries ? dib.table + 4 * i : nullptr;  // blue, green, red
        rgb[3 * i] = q ? q[2] : e.peRed;
        rgb[3 * i + 1] = q ? q[1] : e.peGreen;
        rgb[3 * i + 2] = q ? q[0] : e.peBlue;
    }
}

// kt_clip2vb's work on the buffer and the clipboard, inside the lock bracket; at 8 bits the DIB's
// colours are left in rgb.
int clipboard_to_region(int minx, int maxx, int miny, int maxy, int flags, unsigned char (&rgb)[768]) {
    const int depth = graphics.depth & 0xFF;
    if (!OpenClipboard(GetFocus())) return -1;
    HANDLE block = GetClipboardData(CF_DIB);
    const auto* dib = block ? static_cast<const unsigned char*>(GlobalLock(block)) : nullptr;
    if (!dib) {
        CloseClipboard();
        return -2;
    }
    ClipboardDib view;
    const int result = read_clipboard_dib(dib, GlobalSize(block), depth, &view);
    if (result == 0) {
        copy_into_region(view, minx, maxx, miny, maxy);
        if (depth == 8) table_as_triplets(view, rgb);
    }
    GlobalUnlock(block);
    if (result == 0 && !(flags & 2)) EmptyClipboard();
    CloseClipboard();
    return result;
}

}  // namespace

extern "C" {

int KT_API kt_vb2clip(int minx, int maxx, int miny, int maxy) {
    HGLOBAL block = nullptr;
    const int depth = graphics.depth & 0xFF;
    {
        PixelLock lock;
        if (!lock) return 0;
        const Box r = region_in_buffer(minx, maxx, miny, maxy);
        if (r.empty()) return 0;
        const DibHeaderShape shape = dib_header_shape(depth);
        const auto row_bytes = static_cast<uint64_t>(r.maxx - r.minx + 1) * static_cast<uint64_t>(bytes_per_pixel());
        const uint64_t rows = static_cast<uint64_t>(r.maxy - r.miny + 1);
        // Room for the rows, a colour table and the header; zeroed so that no stale memory leaves.
        const uint64_t size = rows * ((row_bytes + 3) & ~uint64_t{3}) + 1024 + static_cast<uint64_t>(shape.total);
        block = GlobalAlloc(GHND, static_cast<SIZE_T>(size));
        auto* p = block ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr;
        if (!p) {
            if (block) GlobalFree(block);
            return -2;
        }
        write_region_dib(p, shape, depth, r);
        GlobalUnlock(block);
    }
    HPALETTE colours = depth == 8 ? CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette)) : nullptr;
    if (!OpenClipboard(GetFocus())) {
        GlobalFree(block);
        if (colours) DeleteObject(colours);
        return -1;
    }
    EmptyClipboard();
    // The clipboard owns what it accepts; what it refuses is still the library's to free.
    if (!SetClipboardData(CF_DIB, block)) GlobalFree(block);
    if (colours && !SetClipboardData(CF_PALETTE, colours)) DeleteObject(colours);
    CloseClipboard();
    return 0;
}

int KT_API kt_clip2vb(int minx, int maxx, int miny, int maxy, int flags) {
    unsigned char rgb[768];
    int result;
    {
        PixelLock lock;
        if (!lock) return 0;
        result = clipboard_to_region(minx, maxx, miny, maxy, flags, rgb);
    }
    // The palette is set with the surface unlocked: setting it may reach the display.
    if (result == 0 && (graphics.depth & 0xFF) == 8 && !(flags & 1)) kt_setdacs(10, 246, rgb + 30);
    return result;
}

}  // extern "C"
