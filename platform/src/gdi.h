// GDI objects of the stand-in shared by its GDI and USER parts.
#pragma once

#include "machine.h"

#include <memory>
#include <vector>

namespace standin {

struct Font : Object {
    static constexpr Kind kKind = Kind::Font;
    Font() : Object(kKind) {}
    TEXTMETRICA metrics{};
};

// A device-independent bitmap's layout, read from a BITMAPINFO: rows of `pitch` bytes, bottom-up
// unless the height was negative, pixels through `colors` (8 bits and fewer) or `masks`.
struct DibFormat {
    int width = 0;
    int height = 0;  // rows, always positive
    bool bottom_up = true;
    int bits = 0;  // 1, 4, 8, 16, 24 or 32
    int pitch = 0;
    DWORD masks[3] = {};  // red, green, blue
    std::vector<uint32_t> colors;  // the colour table as 0x00RRGGBB
    size_t size() const { return static_cast<size_t>(pitch) * static_cast<size_t>(height); }
};

// Reads a BITMAPINFO. With DIB_PAL_COLORS the colour table holds indices into the palette selected
// in dc. False for a header the system would refuse (or whose pixels would not fit in 2 GB).
bool parse_dib(const BITMAPINFO* info, UINT usage, HDC dc, DibFormat* format);
// Pixel (x, y), y counted from the top of the picture: as stored (an index, or the word of up to 32
// bits), and as 0x00RRGGBB. Pixels outside the picture read as 0.
uint32_t dib_pixel_value(const DibFormat& format, const unsigned char* pixels, int x, int y);
uint32_t dib_pixel_rgb(const DibFormat& format, const unsigned char* pixels, int x, int y);
// An 0x00RRGGBB colour as the format stores it: each channel's top bits in its mask's field, or
// the nearest colour of the table (the first on ties).
uint32_t dib_value_of_rgb(const DibFormat& format, uint32_t rgb);
// Stores a value as dib_pixel_value reads it; pixels outside the picture are ignored.
void dib_store(const DibFormat& format, unsigned char* pixels, int x, int y, uint32_t value);
// Whether pixels of one format mean the same in the other: the same bits, and the same masks or the
// same colour table.
bool same_pixel_layout(const DibFormat& a, const DibFormat& b);

struct Bitmap : Object {
    static constexpr Kind kKind = Kind::Bitmap;
    Bitmap() : Object(kKind) {}
    int width = 1;
    int height = 1;
    int bits = 1;
    // DIB sections: the pixels (null for other bitmaps), the format they were made with (its
    // colour table is the one of creation) and the BITMAPINFO as it was given.
    std::unique_ptr<unsigned char[]> pixels;
    DibFormat dib;
    std::vector<unsigned char> info;
};

struct DeviceContext : Object {
    static constexpr Kind kKind = Kind::DC;
    enum class Type { Screen, Window, Memory, Surface, Printer };
    explicit DeviceContext(Type t) : Object(kKind), type(t) {}
    Type type;
    HWND window = nullptr;  // window DCs
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs
    HGDIOBJ palette = nullptr;
    int stretch_mode = BLACKONWHITE;
    uintptr_t surface = 0;  // surface DCs: the DirectDraw surface's object, see surface_dc_pixels
    // Text: what a new DC starts with on Windows (black on white, opaque, left and top aligned).
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    UINT text_align = 0;
};

// The pixels a surface DC draws into, looked up afresh on every use (the screen behind a primary
// surface is remade with the display mode): rows of `pitch` bytes from the top, `bits` per pixel
// (15 is 5-5-5), `palette` the surface's 256 colours at 8 bits. False when the surface is gone.
struct SurfacePixels {
    unsigned char* bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    const PALETTEENTRY* palette = nullptr;
};
bool surface_dc_pixels(const DeviceContext& dc, SurfacePixels* pixels);

struct Palette : Object {
    static constexpr Kind kKind = Kind::Palette;
    Palette() : Object(kKind) {}
    std::vector<PALETTEENTRY> entries;
    std::vector<BYTE> system_index;  // where RealizePalette put each entry in an 8-bit system palette
};

// Printer DCs (printer_dc.cpp): a printer DC's device capabilities, and the page it draws on now
// (null between pages, or for any other DC).
int printer_caps(const DeviceContext& dc, int index);
PrintedPage* printer_page(HDC dc);

HGDIOBJ default_bitmap();  // the 1x1 monochrome bitmap every new memory DC holds
HGDIOBJ system_font();
HPALETTE default_palette();  // the stock palette every DC starts with
const unsigned char* oem_glyph(unsigned char code);  // 13 rows of 8 pixels, most significant bit leftmost
HGDIOBJ select_into(DeviceContext& dc, HGDIOBJ object);  // returns the object it replaces

}  // namespace standin
