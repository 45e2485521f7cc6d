// GDI objects of the stand-in shared by its GDI and USER parts.
#pragma once

#include "machine.h"

#include <vector>

namespace standin {

struct Font : Object {
    static constexpr Kind kKind = Kind::Font;
    Font() : Object(kKind) {}
    TEXTMETRICA metrics{};
};

struct Bitmap : Object {
    static constexpr Kind kKind = Kind::Bitmap;
    Bitmap() : Object(kKind) {}
    int width = 1;
    int height = 1;
    int bits = 1;
};

struct DeviceContext : Object {
    static constexpr Kind kKind = Kind::DC;
    enum class Type { Screen, Window, Memory };
    explicit DeviceContext(Type t) : Object(kKind), type(t) {}
    Type type;
    HWND window = nullptr;  // window DCs
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;  // memory DCs
    HGDIOBJ palette = nullptr;
    int stretch_mode = BLACKONWHITE;
};

struct Palette : Object {
    static constexpr Kind kKind = Kind::Palette;
    Palette() : Object(kKind) {}
    std::vector<PALETTEENTRY> entries;
};

HGDIOBJ default_bitmap();  // the 1x1 monochrome bitmap every new memory DC holds
HGDIOBJ system_font();
HPALETTE default_palette();  // the stock palette every DC starts with
const unsigned char* oem_glyph(unsigned char code);  // 13 rows of 8 pixels, most significant bit leftmost
HGDIOBJ select_into(DeviceContext& dc, HGDIOBJ object);  // returns the object it replaces

}  // namespace standin
