// GDI: device-independent bitmaps, their headers and DIB sections.
#include "gdi.h"
#include "screen.h"

#include <bit>
#include <cstring>
#include <new>

namespace standin {
namespace {

// Turns bitmap headers into a DibFormat, reads and writes single pixels through it, and creates
// DIB sections. parse_dib does the checking of depth, size and masks layout, and the pixel
// functions then rely on a format it has filled, testing only the pointer and coordinates
// themselves. A pixel has two forms, the stored value and the RGB colour: reading goes from
// dib_pixel_value to dib_pixel_rgb, writing from dib_value_of_rgb to dib_store. The limit below
// keeps pitch, height and total size within an int.
constexpr int64_t kLargestDib = 0x7FFFFFFF;

uint32_t masked_component(uint32_t pixel, DWORD mask) {
    // Without this, the count of trailing zeros would equal the mask's full width, and shifting by
    // that much is undefined.
    if (mask == 0) return 0;
    // The field is moved down to bit 0 and its width is the number of mask bits: 0x7C00 under mask
    // 0x7C00 becomes 31 with width 5.
    return widen_channel((pixel & mask) >> std::countr_zero(mask), std::popcount(mask));
}

// An 8-bit channel narrowed into a mask's field by dropping its low bits (or widened by zeros).
uint32_t in_field(uint32_t channel, DWORD mask) {
    if (mask == 0) return 0;
    const int width = std::popcount(mask);
    const uint32_t value = width <= 8 ? channel >> (8 - width) : channel << (width - 8);
    // The shift binds before the mask. Channel 200 for mask 0x03E0 is cut to 25, then shifted by 5
    // to 0x0320.
    return value << std::countr_zero(mask) & mask;
}

// Where the stored row of picture row y begins.
size_t row_offset(const DibFormat& f, int y) {
    // In a bottom-up picture of 480 rows, row 0 is stored as row 479. Callers check y first, as a
    // negative row would wrap in the unsigned product.
    const int row = f.bottom_up ? f.height - 1 - y : y;
    return static_cast<size_t>(row) * static_cast<size_t>(f.pitch);
}

// CreateDIBSection uses this too, so its copy of the header includes the masks: 40 + 12 = 52 bytes
// with bit fields.
size_t color_table_offset(const BITMAPINFOHEADER& h) {
    // A 40-byte header with bit fields is followed by its three masks; larger headers hold them.
    return h.biSize + (h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0);
}

}  // namespace

// The result is built in a local and moved out at the end, so a refused header leaves the caller's
// format as it was.
bool parse_dib(const BITMAPINFO* info, UINT usage, HDC dc, DibFormat* format) {
    if (!info || !format || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bits = h.biBitCount;
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32))) return false;

    // Widened before negating, because the lowest 32-bit height has no positive counterpart.
    const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 16
    // bytes.
    const int64_t pitch = (int64_t{h.biWidth} * bits + 31) / 32 * 4;
    // The order matters: rows and pitch are bounded first, so their product fits in 64 bits when
    // it is reached.
    if (rows > kLargestDib || pitch > kLargestDib || pitch * rows > kLargestDib) return false;

    DibFormat f;
    f.width = h.biWidth;
    f.height = static_cast<int>(rows);
    f.bottom_up = h.biHeight > 0;
    f.bits = bits;
    f.pitch = static_cast<int>(pitch);
    const auto* bytes = reinterpret_cast<const unsigned char*>(info);
    if (h.biCompression == BI_BITFIELDS) {
        // Offset 40 serves both header kinds, as the masks either follow the short header or sit
        // at that place in a longer one.
        std::memcpy(f.masks, bytes + 40, sizeof f.masks);
    } else if (bits == 16) {
        f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F;
    } else if (bits > 16) {
        f.masks[0] = 0xFF0000, f.masks[1] = 0x00FF00, f.masks[2] = 0x0000FF;
    }
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        // A count of zero, or one too large for the depth, means the full table: 16 entries at 4
        // bits.
        const uint32_t n = h.biClrUsed && h.biClrUsed < most ? h.biClrUsed : most;
        const unsigned char* table = bytes + color_table_offset(h);
        if (usage == DIB_PAL_COLORS) {
            const DeviceContext* d = find<DeviceContext>(dc);
            const Palette* p = d ? find<Palette>(d->palette) : nullptr;
            if (!p) return false;
            for (uint32_t i = 0; i < n; ++i) {
                WORD index;
                // Copied bytewise, so the table needs no particular alignment.
                std::memcpy(&index, table + 2 * i, sizeof index);
                // An index beyond the palette becomes black.
                const PALETTEENTRY e = index < p->entries.size() ? p->entries[index] : PALETTEENTRY{};
                f.colors.push_back(uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue);
            }
        } else {
            for (uint32_t i = 0; i < n; ++i) {
                const unsigned char* q = table + 4 * i;  // blue, green, red, reserved
                f.colors.push_back(uint32_t{q[2]} << 16 | uint32_t{q[1]} << 8 | q[0]);
            }
        }
    }
    *format = std::move(f);
    return true;
}

uint32_t dib_pixel_value(const DibFormat& f, const unsigned char* pixels, int x, int y) {
    if (!pixels || x < 0 || y < 0 || x >= f.width || y >= f.height) return 0;
    const unsigned char* p = pixels + row_offset(f, y);
    switch (f.bits) {
        // The leftmost pixel is the top bit: x = 10 is in byte 1, shifted down by 5.
        case 1: return p[x / 8] >> (7 - x % 8) & 1;
        case 4: return p[x / 2] >> (x % 2 ? 0 : 4) & 15;
        default: {
            uint32_t v = 0;
            const int n = f.bits / 8;
            // Bytes are joined lowest first whatever the host's byte order. At 24 bits, blue,
            // green, red thus become 0x00RRGGBB, which dib_pixel_rgb returns unchanged.
            for (int i = 0; i < n; ++i) v |= uint32_t{p[static_cast<size_t>(n) * x + i]} << (8 * i);
            return v;
        }
    }
}

uint32_t dib_pixel_rgb(const DibFormat& f, const unsigned char* pixels, int x, int y) {
    const uint32_t v = dib_pixel_value(f, pixels, x, y);
    // A table may be shorter than the depth allows; values past its end read as black.
    if (f.bits <= 8) return v < f.colors.size() ? f.colors[v] : 0;
    if (f.bits == 24) return v;
    return masked_component(v, f.masks[0]) << 16 | masked_component(v, f.masks[1]) << 8 |
           masked_component(v, f.masks[2]);
}

uint32_t dib_value_of_rgb(const DibFormat& f, uint32_t rgb) {
    const uint32_t r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    if (f.bits == 24) return rgb & 0xFFFFFF;
    if (f.bits > 8) return in_field(r, f.masks[0]) | in_field(g, f.masks[1]) | in_field(b, f.masks[2]);
    // The nearest colour of the table: least squared distance, the first on ties.
    uint32_t best = 0;
    int64_t best_distance = -1;
    for (size_t i = 0; i < f.colors.size(); ++i) {
        // Signed 64-bit operands let a difference go below zero before it is squared.
        const int64_t dr = int64_t{f.colors[i] >> 16 & 255} - r, dg = int64_t{f.colors[i] >> 8 & 255} - g,
                      db = int64_t{f.colors[i] & 255} - b;
        const int64_t d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) best = static_cast<uint32_t>(i), best_distance = d;
    }
    return best;
}

void dib_store(const DibFormat& f, unsigned char* pixels, int x, int y, uint32_t value) {
    if (!pixels || x < 0 || y < 0 || x >= f.width || y >= f.height) return;
    unsigned char* p = pixels + row_offset(f, y);
    switch (f.bits) {
        case 1: {
            const auto bit = static_cast<unsigned char>(0x80 >> (x % 8));
            // Eight pixels share the byte, so only this pixel's bit changes.
            p[x / 8] = static_cast<unsigned char>(value & 1 ? p[x / 8] | bit : p[x / 8] & ~bit);
            break;
        }
        case 4: {
            const int shift = x % 2 ? 0 : 4;
            // Clears one half of the byte and keeps its neighbour: storing 5 at x = 3 turns 0xAB
            // into 0xA5.
            p[x / 2] = static_cast<unsigned char>((p[x / 2] & ~(15 << shift)) | (value & 15) << shift);
            break;
        }
        default: {
            const int n = f.bits / 8;
            unsigned char* at = p + static_cast<size_t>(n) * static_cast<size_t>(x);
            for (int i = 0; i < n; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
        }
    }
}

bool same_pixel_layout(const DibFormat& a, const DibFormat& b) {
    if (a.bits != b.bits) return false;
    // Masks play no part at these depths. Tables of different length count as different even where
    // their common entries agree.
    if (a.bits <= 8) return a.colors == b.colors;
    return a.masks[0] == b.masks[0] && a.masks[1] == b.masks[1] && a.masks[2] == b.masks[2];
}

}  // namespace standin

using namespace standin;

extern "C" {

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    // Cleared first, so every failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    if (enter("CreateDIBSection") || section) return nullptr;  // file mappings are not modelled
    if (dc && !find<DeviceContext>(dc)) return nullptr;
    DibFormat format;
    if (!parse_dib(info, usage, dc, &format)) return nullptr;
    auto b = std::make_unique<Bitmap>();
    // A failed allocation returns null here instead of throwing through the C interface.
    b->pixels.reset(new (std::nothrow) unsigned char[format.size() ? format.size() : 1]);
    if (!b->pixels) return nullptr;
    std::memset(b->pixels.get(), 0, format.size());
    b->width = format.width;
    b->height = format.height;
    b->bits = format.bits;
    const auto* bytes = reinterpret_cast<const unsigned char*>(info);
    const size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    // Must come before the format is moved away, since it needs the colour count. Above 8 bits
    // that count is 0 and just the header and any masks are kept.
    b->info.assign(bytes, bytes + color_table_offset(info->bmiHeader) + entry * format.colors.size());
    b->dib = std::move(format);
    // Taken before ownership passes on; moving the bitmap's owner does not move the pixel array.
    // The memory belongs to the bitmap object, not to the caller.
    void* pixels = b->pixels.get();
    HBITMAP handle = to_handle<HBITMAP>(add_object(std::move(b)));
    if (bits) *bits = pixels;
    return handle;
}

}  // extern "C"
