// Text through GDI: the text device context, its font and the cached metrics, the justification,
// and kt_print, which writes through GDI into whatever the text context draws on (the window, or a
// buffer through kt_getdc or kt_ddgetdc). Nothing here locks or clips: GDI clips to its context.
#include "../core/pixels.h"

using namespace kt;

namespace {

// Selects the current font into the text DC and caches the metrics the text routines use.
void select_font_and_measure(HGDIOBJ font) {
    graphics.font = font;
    SelectObject(graphics.text_dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(graphics.text_dc, &tm);
    graphics.line_height = tm.tmHeight + tm.tmExternalLeading;
    graphics.external_leading = tm.tmExternalLeading;
    graphics.average_width = tm.tmAveCharWidth;
}

// The current colour as GDI takes it (red in the low byte): at 8 bits the palette colour of the
// index, at 16 bits the fields of the value scaled to 0-255 (truncating), else the value's bytes
// reordered.
COLORREF text_colour() {
    const uint32_t v = graphics.color_value;
    switch (bytes_per_pixel()) {
        case 1: {
            const PALETTEENTRY& e = palette.entries[graphics.color_index];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        case 2: {
            const uint32_t green_max = layout_is_555() ? 31 : 63;
            const uint32_t green_bits = layout_is_555() ? 5 : 6;
            const uint32_t blue = (v & 31) * 255 / 31;
            const uint32_t green = (v >> 5 & green_max) * 255 / green_max;
            const uint32_t red = (v >> (5 + green_bits) & 31) * 255 / 31;
            return RGB(red, green, blue);
        }
        default: return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    }
}

// a - b and a + b wrapping around the 32-bit range, as the justification offsets are applied.
int32_t wrapped_sub(int32_t a, uint32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - b); }
int32_t wrapped_add(int32_t a, uint32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + b); }

}  // namespace

extern "C" {

// Writes count characters (no terminator needed) with the justification applied to the graphics
// position, which is left at the drawn text's top left, then advanced by its width up to the
// buffer's width. A negative count writes nothing. The advance is added in 64 bits: a position
// left of the buffer stays where the advance puts it.
int KT_API kt_print(const char* text, int count) {
    if (count < 0) count = 0;
    const HDC dc = graphics.text_dc;
    SetTextColor(dc, text_colour());
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SIZE extent{};
    if (!GetTextExtentPointA(dc, text, count, &extent)) extent = {};
    const int32_t w = extent.cx;

    int32_t x = graphics.x, y = graphics.y;
    if (graphics.xjust >= 0)
        x = wrapped_sub(x, (static_cast<uint32_t>(graphics.xjust + 1) * static_cast<uint32_t>(w)) >> 1);
    if (graphics.yjust >= 0) {
        const uint32_t cell_height =
            static_cast<uint32_t>(graphics.line_height) - static_cast<uint32_t>(graphics.external_leading);
        y = wrapped_add(y, (static_cast<uint32_t>(graphics.yjust + 1) * cell_height) >> 1);
    }
    y = wrapped_sub(y, static_cast<uint32_t>(graphics.line_height));
    TextOutA(dc, x, y, text, count);

    const int64_t end = int64_t{x} + w;
    graphics.x = end > graphics.width ? graphics.width : static_cast<int32_t>(end);
    graphics.y = y;
    return 0;
}

int KT_API kt_fontload(int index) {
    select_font_and_measure(GetStockObject(index));
    return 0;
}

int KT_API kt_logfont(HFONT font) {
    select_font_and_measure(font);
    return 0;
}

int KT_API kt_fontdc(HDC dc) {
    graphics.text_dc = dc;
    SelectObject(graphics.text_dc, graphics.font);
    return 0;
}

int KT_API kt_justify(int horizontal, int vertical) {
    graphics.xjust = static_cast<int8_t>(horizontal);
    graphics.yjust = static_cast<int8_t>(vertical);
    return 0;
}

}  // extern "C"
