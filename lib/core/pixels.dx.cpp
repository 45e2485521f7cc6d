// The surface lock bracket of the DirectX variant. Row 0 addresses pixels only while the active
// surface is the one locked; at any other time it is null, so no routine can write through an
// address from an earlier lock or into an unlocked surface.
#include "pixels.h"
#include "surface_lock.h"

namespace kt {
namespace {

IUnknown* locked_surface = nullptr;  // the surface the count's lock holds, if it holds one
unsigned char* locked_address = nullptr;

bool lock_surface(IUnknown* surface) {
    return with_generation([&](auto g) {
        using G = decltype(g);
        auto& desc = surface_desc<G>();
        const HRESULT result = as<typename G::Surface>(surface)->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        if (FAILED(result) || !desc.lpSurface) return false;
        locked_address = static_cast<unsigned char*>(desc.lpSurface);
        return true;
    });
}

void unlock_surface(IUnknown* surface) {
    with_generation([&](auto g) { as<typename decltype(g)::Surface>(surface)->Unlock(nullptr); });
}

}  // namespace

bool lock_active_surface() {
    if (dd.lock_count == 0) {
        if (!dd.active_surface || !lock_surface(dd.active_surface)) return false;
        locked_surface = dd.active_surface;
        active.row0 = locked_address;
    } else if (!active.row0) {
        return false;  // the count is held by a device context or by another surface's lock
    }
    ++dd.lock_count;
    return true;
}

void unlock_active_surface() {
    if (dd.lock_count == 0) return;
    if (--dd.lock_count > 0) return;
    // The surface that was locked, which need not be the active one any more.
    if (locked_surface) unlock_surface(locked_surface);
    locked_surface = nullptr;
    locked_address = nullptr;
    active.row0 = nullptr;
}

void active_surface_changed() {
    const bool locked = dd.lock_count > 0 && locked_surface && locked_surface == dd.active_surface;
    active.row0 = locked ? locked_address : nullptr;
}

void surface_released(IUnknown* surface) {
    if (surface != locked_surface) return;
    unlock_surface(surface);
    locked_surface = nullptr;
    locked_address = nullptr;
}

}  // namespace kt
