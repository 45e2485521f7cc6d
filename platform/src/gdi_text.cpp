// GDI: text in the OEM bitmap font, and rectangles, drawn into whatever a device context stands
// for: the screen (window and screen DCs, clipped to the client area), a memory DC's DIB section, or
// a DirectDraw surface. Glyph bits become exactly the text colour; an opaque background fills the rest of each
// character cell with the background colour.
#include "gdi.h"
#include "screen.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace standin {
namespace {

// Every font draws the OEM bitmap glyphs: fixed cells of 8 x 13 pixels (see oem_glyph).
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 13;

// COLORREF is 0x00BBGGRR; the stand-in's pixels speak 0x00RRGGBB. The top byte (palette-index and
// palette-relative colours) is not modelled: such a colour is taken as its RGB bytes.
uint32_t rgb_of(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

uint32_t squared_distance(uint32_t a, uint32_t b) {
    auto d = [](uint32_t x, uint32_t y) { return x > y ? x - y : y - x; };
    const uint32_t r = d(a >> 16 & 255, b >> 16 & 255), g = d(a >> 8 & 255, b >> 8 & 255), bl = d(a & 255, b & 255);
    return r * r + g * g + bl * bl;
}

// Index of the entry nearest rgb; the lowest index on a tie.
template <class RgbOf>
uint32_t nearest(size_t count, uint32_t rgb, RgbOf rgb_of_entry) {
    uint32_t best = 0, best_distance = UINT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t d = squared_distance(rgb_of_entry(i), rgb);
        if (d < best_distance) best = static_cast<uint32_t>(i), best_distance = d;
    }
    return best;
}

// A component of 0-255 in a bit field: its top bits, placed at the mask.
uint32_t pack_masked(uint32_t rgb, const DWORD masks[3]) {
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        const DWORD mask = masks[i];
        if (!mask) continue;
        const int bits = std::popcount(mask), shift = std::countr_zero(mask);
        const uint32_t c = rgb >> (16 - 8 * i) & 255;
        const uint32_t field = bits <= 8 ? c >> (8 - bits) : c << (bits - 8);
        value |= (field << shift) & mask;
    }
    return value;
}

// Where a DC's text goes: pixel values made from colours, stored at DC coordinates inside `clip`.
class Target {
public:
    virtual ~Target() = default;
    virtual uint32_t value_of(uint32_t rgb) const = 0;
    virtual void put(int64_t x, int64_t y, uint32_t value) = 0;
    RECT clip{0, 0, 0, 0};  // DC coordinates, right and bottom one past
};

// Window and screen DCs: the screen under the client area (the whole screen for the screen DC).
class ScreenTarget : public Target {
public:
    explicit ScreenTarget(const RECT& area) : origin_x_(area.left), origin_y_(area.top) {
        const Screen& s = screen();
        clip = {std::max<LONG>(area.left, 0) - area.left, std::max<LONG>(area.top, 0) - area.top,
                std::min<LONG>(area.right, s.width) - area.left, std::min<LONG>(area.bottom, s.height) - area.top};
    }
    uint32_t value_of(uint32_t rgb) const override { return screen_value_of_rgb(rgb); }
    void put(int64_t x, int64_t y, uint32_t value) override {
        put_screen_value(static_cast<int>(origin_x_ + x), static_cast<int>(origin_y_ + y), value);
    }

private:
    int64_t origin_x_, origin_y_;
};

// Rows of pixels in memory, from the top or from the bottom, of 1 to 32 bits.
class MemoryTarget : public Target {
public:
    MemoryTarget(unsigned char* bits, int64_t pitch, int width, int height, int bits_per_pixel, bool bottom_up)
        : bits_(bits), pitch_(pitch), height_(height), bpp_(bits_per_pixel), bottom_up_(bottom_up) {
        clip = {0, 0, width, height};
    }
    void put(int64_t x, int64_t y, uint32_t value) override {
        unsigned char* row = bits_ + (bottom_up_ ? height_ - 1 - y : y) * pitch_;
        switch (bpp_) {
            case 1: {
                const unsigned char bit = static_cast<unsigned char>(0x80 >> (x % 8));
                row[x / 8] = static_cast<unsigned char>(value & 1 ? row[x / 8] | bit : row[x / 8] & ~bit);
                break;
            }
            case 4: {
                const int shift = x % 2 ? 0 : 4;
                row[x / 2] = static_cast<unsigned char>((row[x / 2] & ~(0xF << shift)) | (value & 0xF) << shift);
                break;
            }
            default: {
                const int bytes = (bpp_ + 7) / 8;
                for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<unsigned char>(value >> (8 * i));
            }
        }
    }

private:
    unsigned char* bits_;
    int64_t pitch_, height_;
    int bpp_;
    bool bottom_up_;
};

// A DIB section: colours through its colour table (nearest entry) or its bit fields.
class DibTarget : public MemoryTarget {
public:
    explicit DibTarget(Bitmap& b)
        : MemoryTarget(b.pixels.get(), b.dib.pitch, b.dib.width, b.dib.height, b.dib.bits, b.dib.bottom_up),
          format_(b.dib) {}
    uint32_t value_of(uint32_t rgb) const override {
        if (format_.bits <= 8) return nearest(format_.colors.size(), rgb, [&](size_t i) { return format_.colors[i]; });
        return pack_masked(rgb, format_.masks);
    }

private:
    const DibFormat& format_;
};

// A DirectDraw surface: 8 bits through the surface's palette, else its 16-bit layout or B, G, R bytes.
class SurfaceTarget : public MemoryTarget {
public:
    explicit SurfaceTarget(const SurfacePixels& p)
        : MemoryTarget(p.bits, p.pitch, p.width, p.height, p.bits_per_pixel == 15 ? 16 : p.bits_per_pixel, false),
          pixels_(p) {}
    uint32_t value_of(uint32_t rgb) const override {
        switch (pixels_.bits_per_pixel) {
            case 8: {
                const PALETTEENTRY* pal = pixels_.palette ? pixels_.palette : screen().system_palette;
                return nearest(256, rgb, [&](size_t i) {
                    return uint32_t{pal[i].peRed} << 16 | uint32_t{pal[i].peGreen} << 8 | pal[i].peBlue;
                });
            }
            case 15: {
                const DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
                return pack_masked(rgb, masks);
            }
            case 16: {
                const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
                return pack_masked(rgb, masks);
            }
            default: return rgb;
        }
    }

private:
    SurfacePixels pixels_;
};

// The target of a DC, or null where it has nothing to draw on (a memory DC without a DIB section,
// a surface that is gone, a window that was destroyed, a printer).
std::unique_ptr<Target> target_of(DeviceContext& dc) {
    switch (dc.type) {
        case DeviceContext::Type::Screen:
        case DeviceContext::Type::Window: {
            const Screen& s = screen();
            RECT area{0, 0, s.width, s.height};
            if (dc.type == DeviceContext::Type::Window && !client_on_screen(dc.window, &area)) return nullptr;
            return std::make_unique<ScreenTarget>(area);
        }
        case DeviceContext::Type::Memory: {
            Bitmap* b = find<Bitmap>(dc.bitmap);
            if (!b || !b->pixels) return nullptr;
            return std::make_unique<DibTarget>(*b);
        }
        case DeviceContext::Type::Surface: {
            SurfacePixels p;
            if (!surface_dc_pixels(dc, &p) || !p.bits) return nullptr;
            return std::make_unique<SurfaceTarget>(p);
        }
        case DeviceContext::Type::Printer: return nullptr;  // printed pages take no text
    }
    return nullptr;
}

// The DC and its font, or null when either handle is not what it should be.
DeviceContext* text_dc(HDC hdc, Font** font) {
    DeviceContext* dc = find<DeviceContext>(hdc);
    *font = dc ? find<Font>(dc->font) : nullptr;
    return *font ? dc : nullptr;
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    enter("SetTextColor");
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->text_color, color);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    enter("SetBkColor");
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->bk_color, color);
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    enter("SetBkMode");
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bk_mode, mode);
}

// TA_UPDATECP is kept but not acted on: the stand-in has no current position.
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    enter("SetTextAlign");
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc) return static_cast<UINT>(GDI_ERROR);
    return std::exchange(dc->text_align, align);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    enter("GetTextColor");
    const DeviceContext* dc = find<DeviceContext>(hdc);
    return dc ? dc->text_color : CLR_INVALID;
}

int WINAPI GetBkMode(HDC hdc) {
    enter("GetBkMode");
    const DeviceContext* dc = find<DeviceContext>(hdc);
    return dc ? dc->bk_mode : 0;
}

UINT WINAPI GetTextAlign(HDC hdc) {
    enter("GetTextAlign");
    const DeviceContext* dc = find<DeviceContext>(hdc);
    return dc ? dc->text_align : static_cast<UINT>(GDI_ERROR);
}

BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    if (enter("GetTextExtentPointA")) return FALSE;
    Font* font;
    if (!text_dc(hdc, &font) || !size || count < 0 || (count > 0 && !text)) return FALSE;
    const int64_t width = int64_t{count} * kCellWidth;
    size->cx = static_cast<LONG>(std::min<int64_t>(width, INT32_MAX));
    size->cy = font->metrics.tmHeight;
    return TRUE;
}

// (x, y) is the reference point the alignment names: by default the top left of the first cell.
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
    if (enter("TextOutA")) return FALSE;
    Font* font;
    DeviceContext* dc = text_dc(hdc, &font);
    if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
    std::unique_ptr<Target> target = target_of(*dc);
    if (!target) return FALSE;

    const int64_t width = int64_t{count} * kCellWidth;
    int64_t left = x, top = y;
    switch (dc->text_align & TA_CENTER) {
        case TA_RIGHT: left -= width; break;
        case TA_CENTER: left -= width / 2; break;
        default: break;
    }
    switch (dc->text_align & TA_BASELINE) {
        case TA_BOTTOM: top -= kCellHeight; break;
        case TA_BASELINE: top -= font->metrics.tmAscent; break;
        default: break;
    }

    const uint32_t ink = target->value_of(rgb_of(dc->text_color));
    const bool opaque = dc->bk_mode == OPAQUE;
    const uint32_t paper = opaque ? target->value_of(rgb_of(dc->bk_color)) : 0;
    const RECT& c = target->clip;
    const int64_t row0 = std::max<int64_t>(top, c.top), row1 = std::min<int64_t>(top + kCellHeight, c.bottom);
    const int64_t col0 = std::max<int64_t>(left, c.left), col1 = std::min<int64_t>(left + width, c.right);
    for (int64_t py = row0; py < row1; ++py) {
        for (int64_t px = col0; px < col1; ++px) {
            const int64_t i = (px - left) / kCellWidth;
            const unsigned char bits = oem_glyph(static_cast<unsigned char>(text[i]))[py - top];
            if (bits & (0x80 >> ((px - left) % kCellWidth)))
                target->put(px, py, ink);
            else if (opaque)
                target->put(px, py, paper);
        }
    }
    return TRUE;
}

// The pen is always the black one and the brush the white one, as a DC starts out.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (enter("Rectangle")) return FALSE;
    DeviceContext* dc = find<DeviceContext>(hdc);
    std::unique_ptr<Target> target = dc ? target_of(*dc) : nullptr;
    if (!target) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    const uint32_t black = target->value_of(0x000000), white = target->value_of(0xFFFFFF);
    for (int64_t y = std::max<int64_t>(top, target->clip.top); y < std::min<int64_t>(bottom, target->clip.bottom); ++y)
        for (int64_t x = std::max<int64_t>(left, target->clip.left); x < std::min<int64_t>(right, target->clip.right);
             ++x) {
            const bool edge = x == left || x == right - 1 || y == top || y == bottom - 1;
            target->put(x, y, edge ? black : white);
        }
    return TRUE;
}

}  // extern "C"
