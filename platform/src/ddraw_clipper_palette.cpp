// DirectDraw clippers (bound to a window) and palettes (256 entries; on a primary surface they are
// the display's system palette).
#include "ddraw_objects.h"
#include "screen.h"

namespace standin {

// The result is cleared before iid is compared, so a refused interface leaves null behind. On
// success the added reference belongs to the caller, who must release it.
HRESULT Clipper::QueryInterface(REFIID iid, void** object) {
    KT_DX_ENTER("IDirectDrawClipper::QueryInterface");
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDirectDrawClipper)) return E_NOINTERFACE;
    *object = static_cast<IDirectDrawClipper*>(this);
    add_ref();
    return DD_OK;
}

ULONG Clipper::AddRef() {
    enter("IDirectDrawClipper::AddRef");
    return add_ref();
}

ULONG Clipper::Release() {
    enter("IDirectDrawClipper::Release");
    return release();
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND hwnd) {
    KT_DX_ENTER("IDirectDrawClipper::SetHWnd");
    // A null window is accepted and unbinds the clipper; Blt through it then fails with
    // DDERR_NOCLIPLIST.
    if (flags != 0 || (hwnd && !IsWindow(hwnd))) return DDERR_INVALIDPARAMS;
    window = hwnd;
    return DD_OK;
}

HRESULT DDPalette::QueryInterface(REFIID iid, void** object) {
    KT_DX_ENTER("IDirectDrawPalette::QueryInterface");
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDirectDrawPalette)) return E_NOINTERFACE;
    *object = static_cast<IDirectDrawPalette*>(this);
    add_ref();
    return DD_OK;
}

ULONG DDPalette::AddRef() {
    enter("IDirectDrawPalette::AddRef");
    return add_ref();
}

ULONG DDPalette::Release() {
    enter("IDirectDrawPalette::Release");
    return release();
}

HRESULT DDPalette::GetEntries(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY out) {
    KT_DX_ENTER("IDirectDrawPalette::GetEntries");
    // The sum is taken in 64 bits: first = 0xFFFFFFFF with count = 2 would wrap to 1 in 32 bits
    // and pass. A count of 0 is valid up to first = 256 and copies nothing.
    if (flags != 0 || !out || uint64_t{first} + count > 256) return DDERR_INVALIDPARAMS;
    std::copy(entries + first, entries + first + count, out);
    return DD_OK;
}

HRESULT DDPalette::SetEntries(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY in) {
    KT_DX_ENTER("IDirectDrawPalette::SetEntries");
    if (flags != 0 || !in || uint64_t{first} + count > 256) return DDERR_INVALIDPARAMS;
    std::copy(in, in + count, entries + first);
    // A palette in use by the display must be passed on at once, since the system palette is a
    // separate table.
    if (on_screen) show();
    return DD_OK;
}

// Outside 8-bit modes pixels are not palette indices, so the system palette is left alone.
void DDPalette::show() {
    if (screen().bits == 8) set_system_palette(0, 256, entries);
}

}  // namespace standin
