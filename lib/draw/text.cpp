// Text through GDI: the text device context, its font and the cached metrics.
#include "../core/state.h"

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

}  // namespace

extern "C" {

int KT_API kt_fontload(int index) {
    select_font_and_measure(GetStockObject(index));
    return 0;
}

int KT_API kt_logfont(intptr_t font) {
    select_font_and_measure(reinterpret_cast<HGDIOBJ>(font));
    return 0;
}

int KT_API kt_fontdc(intptr_t dc) {
    graphics.text_dc = reinterpret_cast<HDC>(dc);
    SelectObject(graphics.text_dc, graphics.font);
    return 0;
}

int KT_API kt_justify(int horizontal, int vertical) {
    graphics.xjust = static_cast<int8_t>(horizontal);
    graphics.yjust = static_cast<int8_t>(vertical);
    return 0;
}

}  // extern "C"
