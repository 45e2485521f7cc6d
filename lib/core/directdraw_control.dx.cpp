// DirectDraw control: page flipping, the Direct3D scene bracket, device contexts and locks of the
// active surface taken by the application, and restoring lost surfaces.
#include "directdraw_state.h"
#include "lost_primary.h"
#include "pixels.h"

namespace {

using namespace kt;

// Device contexts given out by kt_ddgetdc, with the surface each came from, so that each goes back
// to its own surface even after another buffer was opened. A surface gives one at a time.
struct SurfaceDc {
    HDC dc = nullptr;
    IUnknown* surface = nullptr;
};
SurfaceDc surface_dcs[kBufferSlots];

// A buffer freed while its DC was out took the DC with it; its record must not lead to the freed
// surface.
bool buffer_surface(const IUnknown* surface) {
    for (const BufferSlot& slot : buffers)
        if (slot.surface && reinterpret_cast<const IUnknown*>(slot.surface) == surface) return true;
    return false;
}

HRESULT flip_primary() {
    return with_generation(
        [](auto g) { return as<typename decltype(g)::Surface>(dd.primary)->Flip(nullptr, DDFLIP_WAIT); });
}

void restore(IUnknown* surface) {
    with_generation([&](auto g) { as<typename decltype(g)::Surface>(surface)->Restore(); });
}

}  // namespace

extern "C" {

// Without a primary surface there is nothing to flip: the result is then DDERR_INVALIDOBJECT.
int KT_API kt_ddflip(void) {
    if (!dd.primary) return DDERR_INVALIDOBJECT;
    return retry_lost(flip_primary);
}

int KT_API kt_ddframe(int flag) {
    if ((dd.usage != 1 && dd.usage != 2) || active.handle != 0 || !dd.device) return 0;
    with_generation([&](auto g) {
        auto* device = as<typename decltype(g)::Device>(dd.device);
        if (flag == 0) device->BeginScene();
        else device->EndScene();
    });
    return 0;
}

HDC KT_API kt_ddgetdc(void) {
    if (active.handle == -1 || !dd.active_surface) return nullptr;
    HDC dc = nullptr;
    const HRESULT result =
        with_generation([&](auto g) { return as<typename decltype(g)::Surface>(dd.active_surface)->GetDC(&dc); });
    if (FAILED(result) || !dc) return nullptr;
    // A record of the same handle is stale (its surface was freed with the DC out): it is replaced.
    SurfaceDc* record = nullptr;
    for (SurfaceDc& s : surface_dcs)
        if (s.dc == dc || (!s.dc && !record)) record = &s;
    if (record) *record = {dc, dd.active_surface};
    ++dd.lock_count;  // pixel routines leave the surface alone while its DC is out
    return dc;
}

// The DC goes back to the surface that gave it; one the library did not give, or whose buffer was
// freed since, goes to the active surface.
int KT_API kt_ddfreedc(HDC dc) {
    if (active.handle == -1) return 0;
    IUnknown* surface = dd.active_surface;
    for (SurfaceDc& s : surface_dcs)
        if (s.dc && s.dc == dc) {
            if (buffer_surface(s.surface)) surface = s.surface;
            s = {};
            break;
        }
    if (surface) with_generation([&](auto g) { as<typename decltype(g)::Surface>(surface)->ReleaseDC(dc); });
    if (dd.lock_count != 0) unlock_active_surface();
    return 0;
}

// Takes the surface lock for the application when nothing holds it. A lock the surface refuses
// gives 0 and leaves the count as it was.
intptr_t KT_API kt_ddlock(void) {
    if (active.handle == -1 || dd.lock_count != 0) return 0;
    if (!lock_active_surface()) return 0;
    return reinterpret_cast<intptr_t>(active.row0);
}

int KT_API kt_ddunlock(void) {
    if (active.handle != -1 && dd.lock_count != 0) unlock_active_surface();
    return 0;
}

int KT_API kt_ddrestore(void) {
    if (!dd.primary) return 0;
    restore(dd.primary);
    for (const BufferSlot& slot : buffers)
        if (slot.surface) restore(reinterpret_cast<IUnknown*>(slot.surface));
    if (dd.zbuffer) restore(dd.zbuffer);
    return 0;
}

int KT_API kt_gdiflip(void) {
    if (dd.ddraw) with_generation([](auto g) { as<typename decltype(g)::DirectDraw>(dd.ddraw)->FlipToGDISurface(); });
    return 0;
}

}  // extern "C"
