// GDI: the stock fonts, all drawn with the built-in OEM bitmap font, and their metrics.
#include "gdi.h"

namespace standin {
namespace {

#include "oem_font_glyphs.inc"

uintptr_t make_stock_font() {
    auto f = std::make_unique<Font>();
    f->stock = true;
    TEXTMETRICA& tm = f->metrics;
    tm.tmHeight = kOemGlyphHeight;
    tm.tmAscent = kOemGlyphAscent;
    tm.tmDescent = kOemGlyphHeight - kOemGlyphAscent;
    tm.tmAveCharWidth = kOemGlyphWidth;
    tm.tmMaxCharWidth = kOemGlyphWidth;
    tm.tmWeight = 400;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = 0;
    tm.tmBreakChar = 32;
    tm.tmPitchAndFamily = 0x30;  // modern family; the clear low bit means fixed pitch
    tm.tmCharSet = 255;          // OEM character set
    return add_object(std::move(f));
}

}  // namespace

HGDIOBJ system_font() {
    static const uintptr_t id = make_stock_font();
    return to_handle<HGDIOBJ>(id);
}

const unsigned char* oem_glyph(unsigned char code) { return kOemGlyphs[code]; }

}  // namespace standin

using namespace standin;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int index) {
    enter("GetStockObject");
    switch (index) {
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
        case SYSTEM_FIXED_FONT:
        case DEFAULT_GUI_FONT: return system_font();
        default: return nullptr;
    }
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics) {
    enter("GetTextMetricsA");
    DeviceContext* dc = find<DeviceContext>(hdc);
    Font* font = dc ? find<Font>(dc->font) : nullptr;
    if (!font || !metrics) return FALSE;
    *metrics = font->metrics;
    return TRUE;
}

}  // extern "C"
