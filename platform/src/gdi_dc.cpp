// GDI: device contexts, device capabilities, object selection and stock objects.
#include "gdi.h"
#include "screen.h"

#include <standin.h>

#include <algorithm>

namespace standin {

// Makes and frees device contexts, swaps the objects selected into them and answers what each can
// draw on. Callers hold handles only, and the exported functions look the object up again on each
// call, so a handle that no longer resolves ends in a failure value. A new DC starts out holding
// stock objects, which lets a program select its own, keep the handle it gets back and restore it
// before deleting. Display answers come from the machine's current mode, while printer and surface
// DCs pass the question on to their own helpers.
HGDIOBJ default_bitmap() {
    // Built once, on first use, so memory DCs share one handle. The stock mark has to be set
    // before the object is handed over, since DeleteObject relies on it.
    static const uintptr_t id = [] {
        auto b = std::make_unique<Bitmap>();
        b->stock = true;
        return add_object(std::move(b));
    }();
    return to_handle<HGDIOBJ>(id);
}

// The object's kind picks the slot. The replaced object is handed back and not freed. Palettes end
// in the default branch because SelectPalette sets them.
HGDIOBJ select_into(DeviceContext& dc, HGDIOBJ object) {
    HGDIOBJ previous = nullptr;
    // A handle that finds nothing counts as Kind::Other and so leaves the DC unchanged.
    switch (Object* o = find_object(object); o ? o->kind : Kind::Other) {
        case Kind::Font: previous = dc.font; dc.font = object; break;
        case Kind::Bitmap:
            if (dc.type != DeviceContext::Type::Memory) return nullptr;
            previous = dc.bitmap;
            dc.bitmap = object;
            break;
        default: return nullptr;
    }
    return previous;
}

HGDIOBJ selected_font(HDC hdc) {
    DeviceContext* dc = find<DeviceContext>(hdc);
    return dc ? dc->font : nullptr;
}

}  // namespace standin

using namespace standin;

namespace {

// Other DC types keep a null bitmap, as they draw on a window, screen, surface or page.
HDC new_dc(DeviceContext::Type type, HWND window) {
    auto dc = std::make_unique<DeviceContext>(type);
    dc->window = window;
    dc->font = system_font();
    dc->palette = default_palette();
    if (type == DeviceContext::Type::Memory) dc->bitmap = default_bitmap();
    return to_handle<HDC>(add_object(std::move(dc)));
}

}  // namespace

extern "C" {

// A null window asks for the whole screen. Each successful call adds a new DC object, which stays
// until ReleaseDC or DeleteDC removes it.
HDC WINAPI GetDC(HWND hwnd) {
    if (enter("GetDC")) return nullptr;
    if (hwnd) {
        Object* o = find_object(hwnd);
        if (!o || o->kind != Kind::Window) return nullptr;  // a stale or foreign handle is no window
    }
    return new_dc(hwnd ? DeviceContext::Type::Window : DeviceContext::Type::Screen, hwnd);
}

int WINAPI ReleaseDC(HWND, HDC hdc) {
    enter("ReleaseDC");
    DeviceContext* dc = find<DeviceContext>(hdc);
    // Memory DCs come from CreateCompatibleDC and are ended by DeleteDC, so they are refused here
    // and stay alive.
    if (!dc || dc->type == DeviceContext::Type::Memory) return 0;
    remove_object(hdc);
    return 1;
}

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    if (enter("CreateCompatibleDC")) return nullptr;
    if (hdc && !find<DeviceContext>(hdc)) return nullptr;
    return new_dc(DeviceContext::Type::Memory, nullptr);
}

BOOL WINAPI DeleteDC(HDC hdc) {
    enter("DeleteDC");
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc) return FALSE;
    remove_object(hdc);
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    const DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc) return 0;
    if (dc->type == DeviceContext::Type::Printer) return printer_caps(*dc, index);
    const Machine& m = machine();
    // Only an 8-bit display has a system palette. A 16-colour display is planar, as the VGA's
    // driver describes it: 4 planes of 1 bit. The display's size in millimetres is its pixels at 96
    // to the inch, rounded, as Wine gives it (and Windows where the monitor tells none).
    const bool palette = m.bits == 8;
    switch (index) {
        case HORZRES: return m.width;
        case VERTRES: return m.height;
        // 25.4 mm per 96 pixels is 254/960, and adding 480, half the divisor, rounds to nearest:
        // 1024 pixels give 260576 / 960 = 271 mm. The 64-bit product cannot overflow.
        case HORZSIZE: return static_cast<int>((int64_t{m.width} * 254 + 480) / 960);
        case VERTSIZE: return static_cast<int>((int64_t{m.height} * 254 + 480) / 960);
        case BITSPIXEL: return m.bits == 4 ? 1 : m.bits;
        case PLANES: return m.bits == 4 ? 4 : 1;
        // Gives 20 at 8 bits, 1 << 4 = 16 at 4 bits, and -1 for deeper modes.
        case NUMCOLORS: return palette ? 20 : m.bits < 8 ? 1 << m.bits : -1;
        case RASTERCAPS: return RC_BITBLT | RC_DIBTODEV | RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
        case SIZEPALETTE: return palette ? 256 : 0;
        case NUMRESERVED: return palette ? 20 : 0;
        case COLORRES: return palette ? 18 : 24;
        default: return 0;
    }
}

// What a DC can draw on now, in its own coordinates: a window's client area as far as it lies on
// the screen, the screen, a memory DC's bitmap, a surface, a printer's page.
int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
    enter("GetClipBox");
    const DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc || !rect) return ERROR;
    const Machine& m = machine();
    RECT box{0, 0, m.width, m.height};
    switch (dc->type) {
        case DeviceContext::Type::Window: {
            RECT area{};
            if (!client_on_screen(dc->window, &area)) return ERROR;
            // Clips in screen coordinates, then subtracts the client origin. A client area from
            // -30 to 610 on a 1024-pixel-wide screen gives 30 to 640.
            box = {std::max<LONG>(area.left, 0) - area.left, std::max<LONG>(area.top, 0) - area.top,
                   std::min<LONG>(area.right, m.width) - area.left, std::min<LONG>(area.bottom, m.height) - area.top};
            break;
        }
        case DeviceContext::Type::Screen: break;
        case DeviceContext::Type::Memory: {
            const Bitmap* b = find<Bitmap>(dc->bitmap);
            // If the bitmap's handle no longer resolves, the box falls back to one pixel.
            box = {0, 0, b ? b->width : 1, b ? b->height : 1};
            break;
        }
        case DeviceContext::Type::Surface: {
            SurfacePixels p;
            if (!surface_dc_pixels(*dc, &p)) return ERROR;
            box = {0, 0, p.width, p.height};
            break;
        }
        case DeviceContext::Type::Printer: box = {0, 0, printer_caps(*dc, HORZRES), printer_caps(*dc, VERTRES)};
    }
    // A window wholly off the screen yields crossed edges: an area starting at 1100 on a 1024-wide
    // screen has its right edge at -76.
    if (box.right <= box.left || box.bottom <= box.top) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = box;
    return SIMPLEREGION;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    enter("SelectObject");
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc) return nullptr;
    return select_into(*dc, object);
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    enter("SetStretchBltMode");
    DeviceContext* dc = find<DeviceContext>(hdc);
    // Valid modes start at 1, so 0 is free to signal failure.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int previous = dc->stretch_mode;
    dc->stretch_mode = mode;
    return previous;
}

int WINAPI GetStretchBltMode(HDC hdc) {
    DeviceContext* dc = find<DeviceContext>(hdc);
    return dc ? dc->stretch_mode : 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    enter("DeleteObject");
    Object* o = find_object(object);
    // Only drawing objects may go this way; DCs have their own release calls.
    if (!o || o->kind == Kind::DC || o->kind == Kind::Window || o->kind == Kind::Global || o->kind == Kind::Module)
        return FALSE;
    remove_object(object);  // stock objects stay
    return TRUE;
}

}  // extern "C"
