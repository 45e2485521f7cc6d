// GDI: device-independent bitmaps drawn onto a window or the screen, into the DIB section selected
// into a memory DC, or onto a printer's page (SetDIBitsToDevice, and StretchDIBits with
// nearest-neighbour stretching). The destination is clipped to the DC's client area and to the
// screen, to the bitmap, or to the page; source pixels outside the bitmap are never read.
#include "gdi.h"
#include "screen.h"

#include <algorithm>
#include <unordered_map>

namespace standin {
namespace {

// Where a DC's transfers land, in its own coordinates shifted by the origin: the screen (a window's
// client area, or all of it), the page a printer DC is drawing on, or the DIB section selected into a
// memory DC. Each keeps pixels in its own form: screen values, 0x00RRGGBB, the section's format.
struct Destination {
    enum class Kind { Screen, Page, Bitmap } kind = Kind::Screen;
    int64_t origin_x = 0, origin_y = 0;
    int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom one past
    PrintedPage* page = nullptr;
    Bitmap* bitmap = nullptr;

    void put(int64_t x, int64_t y, uint32_t value) const {
        switch (kind) {
            case Kind::Screen: put_screen_value(static_cast<int>(x), static_cast<int>(y), value); break;
            case Kind::Page: page->pixels[static_cast<size_t>(y * page->width + x)] = value; break;
            case Kind::Bitmap:
                dib_store(bitmap->dib, bitmap->pixels.get(), static_cast<int>(x), static_cast<int>(y), value);
                break;
        }
    }
};

// False for a DC that nothing is drawn on through these transfers (a printer between pages, a
// surface). A memory DC holding no DIB section (its default bitmap) is drawn on, and nothing shows.
bool destination_of(HDC hdc, Destination* d) {
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc) return false;
    switch (dc->type) {
        case DeviceContext::Type::Printer:
            d->kind = Destination::Kind::Page;
            d->page = printer_page(hdc);
            if (!d->page) return false;
            d->right = d->page->width;
            d->bottom = d->page->height;
            return true;
        case DeviceContext::Type::Memory:
            d->kind = Destination::Kind::Bitmap;
            d->bitmap = find<Bitmap>(dc->bitmap);
            if (d->bitmap && d->bitmap->pixels) {
                d->right = d->bitmap->dib.width;
                d->bottom = d->bitmap->dib.height;
            }
            return true;
        case DeviceContext::Type::Window:
        case DeviceContext::Type::Screen: break;
        default: return false;
    }
    const Screen& s = screen();
    RECT area{0, 0, s.width, s.height};
    if (dc->type == DeviceContext::Type::Window && !client_on_screen(dc->window, &area)) return false;
    d->origin_x = area.left;
    d->origin_y = area.top;
    d->left = std::max<int64_t>(area.left, 0);
    d->top = std::max<int64_t>(area.top, 0);
    d->right = std::min<int64_t>(area.right, s.width);
    d->bottom = std::min<int64_t>(area.bottom, s.height);
    return true;
}

// A source bitmap, read through its BITMAPINFO, whose pixels are turned into the destination's.
class DibSource {
public:
    // The bits hold scan_count rows from first_scan on, numbered in the bitmap's own order.
    DibSource(HDC hdc, const BITMAPINFO* bmi, const void* bits, UINT usage, int64_t first_scan, int64_t scan_count,
              const Destination& to)
        : to_(to) {
        if (!bits || !parse_dib(bmi, usage, hdc, &format_)) return;
        height_ = format_.height;
        first_scan_ = std::clamp<int64_t>(first_scan, 0, height_);
        format_.height = static_cast<int>(std::clamp<int64_t>(scan_count, 0, height_ - first_scan_));
        bits_ = static_cast<const unsigned char*>(bits);
        // Pixels that mean the same in a section are copied as they are, bits that are no colour
        // (the top byte of 32) included.
        copied_ = to.kind == Destination::Kind::Bitmap && to.bitmap && same_pixel_layout(format_, to.bitmap->dib);
        searched_ = to.kind == Destination::Kind::Screen ? screen().bits <= 8
                                                          : to.kind == Destination::Kind::Bitmap && to.bitmap &&
                                                                to.bitmap->dib.bits <= 8;
        if (format_.bits == 8) make_index_table(hdc, bmi, usage);
        valid_ = true;
    }

    bool valid() const { return valid_; }
    int64_t height() const { return height_; }

    // The top row, counted from the top, of a source rectangle whose rows start at origin_row counted
    // from the bitmap's origin: the bottom row of bottom-up bitmaps, the top row of top-down ones.
    int64_t top_of(int64_t origin_row, int64_t rows) const {
        return format_.bottom_up ? height_ - origin_row - rows : origin_row;
    }

    // The same for StretchDIBits, which counts the source rectangle from the bitmap's lower-left
    // corner whichever way its rows are stored.
    int64_t top_of_stretch(int64_t origin_row, int64_t rows) const { return height_ - origin_row - rows; }

    // The destination's value of pixel (x, y), y counted from the top of the whole bitmap; false
    // where the bits hold no such pixel.
    bool value(int64_t x, int64_t y, uint32_t* value) {
        if (x < 0 || x >= format_.width || y < 0 || y >= height_) return false;
        int64_t row = (format_.bottom_up ? height_ - 1 - y : y) - first_scan_;  // among the rows held
        if (row < 0 || row >= format_.height) return false;
        int band_y = static_cast<int>(format_.bottom_up ? format_.height - 1 - row : row);
        if (format_.bits == 8) {
            *value = index_table_[bits_[row * format_.pitch + x]];
        } else if (copied_) {
            *value = dib_pixel_value(format_, bits_, static_cast<int>(x), band_y);
        } else {
            *value = of_rgb(dib_pixel_rgb(format_, bits_, static_cast<int>(x), band_y));
        }
        return true;
    }

private:
    // Values found by searching a palette or colour table are remembered per colour.
    uint32_t of_rgb(uint32_t rgb) {
        if (!searched_) return converted(rgb);
        auto [it, fresh] = cache_.try_emplace(rgb, 0);
        if (fresh) it->second = converted(rgb);
        return it->second;
    }

    uint32_t converted(uint32_t rgb) const {
        switch (to_.kind) {
            case Destination::Kind::Screen: return screen_value_of_rgb(rgb);
            case Destination::Kind::Page: return rgb;
            case Destination::Kind::Bitmap: return to_.bitmap ? dib_value_of_rgb(to_.bitmap->dib, rgb) : 0;
        }
        return 0;
    }

    // Indices beyond the colour table show black. Palette indices on an 8-bit screen go to where the
    // palette was realized, so that animating it changes what they show.
    void make_index_table(HDC hdc, const BITMAPINFO* bmi, UINT usage) {
        for (size_t i = 0; i < 256; ++i)
            index_table_[i] = copied_ ? static_cast<uint32_t>(i)
                                      : of_rgb(i < format_.colors.size() ? format_.colors[i] : 0);
        DeviceContext* dc = find<DeviceContext>(hdc);
        Palette* palette = dc ? find<Palette>(dc->palette) : nullptr;
        if (to_.kind != Destination::Kind::Screen || usage != DIB_PAL_COLORS || screen().bits != 8 || !palette ||
            palette->system_index.size() != palette->entries.size())
            return;
        const auto* table = reinterpret_cast<const unsigned char*>(bmi) + bmi->bmiHeader.biSize;
        for (size_t i = 0; i < format_.colors.size(); ++i) {
            size_t index = static_cast<size_t>(table[2 * i] | table[2 * i + 1] << 8);
            if (index < palette->system_index.size()) index_table_[i] = palette->system_index[index];
        }
    }

    const Destination& to_;
    bool copied_ = false, searched_ = false;
    bool valid_ = false;
    DibFormat format_;  // its height is the number of rows the bits hold
    int64_t height_ = 0, first_scan_ = 0;
    const unsigned char* bits_ = nullptr;
    uint32_t index_table_[256] = {};
    std::unordered_map<uint32_t, uint32_t> cache_;
};

// Which of `from` source pixels the stretch shows at pixel i of `to` destination pixels: GDI's
// Bresenham walk, in closed form. Enlarging repeats each source pixel; shrinking keeps one pixel of
// each run that falls on a destination pixel, the last of the run for columns and the first for
// rows (each column of a run is drawn over the one before; later rows of a run are deleted).
int64_t stretched_index(int64_t i, int64_t from, int64_t to, bool last_of_run) {
    if (from < to) return (2 * from * i + from - 1) / (2 * to);
    return (2 * from * i + (last_of_run ? 2 * from - to : to)) / (2 * to);
}

// Draws the source rectangle of sw x sh pixels at (xsrc, top_row), top_row counted from the top,
// onto dw x dh destination pixels at (xdest, ydest) in the DC's coordinates, deleting or repeating
// rows and columns.
void draw(DibSource& source, const Destination& d, int64_t xdest, int64_t ydest, int64_t dw, int64_t dh,
          int64_t xsrc, int64_t top_row, int64_t sw, int64_t sh) {
    int64_t x0 = d.origin_x + xdest, y0 = d.origin_y + ydest;
    int64_t first_col = std::max<int64_t>(0, d.left - x0), last_col = std::min(dw, d.right - x0);
    int64_t first_line = std::max<int64_t>(0, d.top - y0), last_line = std::min(dh, d.bottom - y0);
    for (int64_t j = first_line; j < last_line; ++j) {
        int64_t row = top_row + stretched_index(j, sh, dh, false);
        for (int64_t i = first_col; i < last_col; ++i) {
            uint32_t value;
            if (source.value(xsrc + stretched_index(i, sw, dw, true), row, &value)) d.put(x0 + i, y0 + j, value);
        }
    }
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

int WINAPI SetDIBitsToDevice(HDC hdc, int xdest, int ydest, DWORD width, DWORD height, int xsrc, int ysrc,
                             UINT start_scan, UINT scan_lines, const VOID* bits, const BITMAPINFO* bmi, UINT usage) {
    enter("SetDIBitsToDevice");
    Destination d;
    if (!destination_of(hdc, &d)) return 0;
    DibSource source(hdc, bmi, bits, usage, start_scan, scan_lines, d);
    if (!source.valid()) return 0;
    draw(source, d, xdest, ydest, width, height, xsrc, source.top_of(ysrc, height), width, height);
    return static_cast<int>(std::min<int64_t>(scan_lines, source.height()));
}

// Only SRCCOPY is modelled; every stretch mode deletes rows and columns (nearest neighbour), which
// is what COLORONCOLOR does and what the others do when enlarging. Negative extents (mirroring) draw
// nothing.
int WINAPI StretchDIBits(HDC hdc, int xdest, int ydest, int dest_width, int dest_height, int xsrc, int ysrc,
                         int src_width, int src_height, const VOID* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
    enter("StretchDIBits");
    Destination d;
    if (rop != SRCCOPY || dest_width <= 0 || dest_height <= 0 || src_width <= 0 || src_height <= 0) return 0;
    if (!destination_of(hdc, &d)) return 0;
    DibSource source(hdc, bmi, bits, usage, 0, INT32_MAX, d);
    if (!source.valid()) return 0;
    draw(source, d, xdest, ydest, dest_width, dest_height, xsrc, source.top_of_stretch(ysrc, src_height), src_width,
         src_height);
    return src_height;
}

}  // extern "C"
