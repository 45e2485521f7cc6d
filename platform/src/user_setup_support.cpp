// USER and GDI calls the setup program and the uninstaller make beyond the basics: extended class
// registration, the system cursors, icons, the map mode and fonts from a LOGFONT.
#include "gdi.h"
#include "screen.h"

#include <algorithm>
#include <map>

namespace standin {
namespace {

struct Icon : Object {
    Icon() : Object(Kind::Other) { stock = true; }
};

std::map<std::string, uintptr_t>& icons() {
    static std::map<std::string, uintptr_t> i;
    return i;
}

std::map<ULONG_PTR, HCURSOR>& system_cursors() {
    static std::map<ULONG_PTR, HCURSOR> c;
    return c;
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) return 0;
    WNDCLASSA plain{wc->style,   wc->lpfnWndProc, wc->cbClsExtra,    wc->cbWndExtra,    wc->hInstance,
                    wc->hIcon,   wc->hCursor,     wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
    return RegisterClassA(&plain);
}

// The system cursors are made once each as plain 32x32 cursors; a cursor given back by reset is made anew.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    enter("LoadCursorA");
    const auto id = reinterpret_cast<ULONG_PTR>(name);
    if (instance || id > 0xFFFF) return nullptr;
    HCURSOR& cursor = system_cursors()[id];
    CursorImage image;
    if (!cursor || !cursor_image(cursor, &image)) {
        static const unsigned char and_plane[128] = {};
        static const unsigned char xor_plane[128] = {};
        cursor = CreateCursor(nullptr, 0, 0, 32, 32, and_plane, xor_plane);
    }
    return cursor;
}

// Icons by resource name, one stock object per name.
HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
    enter("LoadIconA");
    const std::string key = reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF
                                ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                : std::string(name);
    uintptr_t& id = icons()[key];
    if (!id || !find_object(to_handle<void*>(id))) id = add_object(std::make_unique<Icon>());
    return to_handle<HICON>(id);
}

// Only MM_TEXT exists here: device units are pixels.
int WINAPI SetMapMode(HDC dc, int mode) {
    enter("SetMapMode");
    if (!find<DeviceContext>(dc) || mode != MM_TEXT) return 0;
    return MM_TEXT;
}

// Every font draws with the built-in bitmap font; the requested height and weight are kept in its metrics.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logfont) {
    if (enter("CreateFontIndirectA") || !logfont) return nullptr;
    auto font = std::make_unique<Font>();
    if (const Font* stock = find<Font>(system_font())) font->metrics = stock->metrics;
    if (logfont->lfHeight) font->metrics.tmHeight = logfont->lfHeight < 0 ? -logfont->lfHeight : logfont->lfHeight;
    if (logfont->lfWeight) font->metrics.tmWeight = logfont->lfWeight;
    font->metrics.tmPitchAndFamily = logfont->lfPitchAndFamily;
    return to_handle<HFONT>(add_object(std::move(font)));
}

}  // extern "C"
