// Buffers' surfaces locked and blitted directly, outside the active buffer's lock bracket.
#include "slot_pixels.h"

#include "core/directdraw_state.h"

namespace kt {
namespace {

// The slot keeps its surface as an integer; the handle is used as an index unchecked, so callers
// must pass one that names a surface.
IUnknown* surface_of(int handle) { return reinterpret_cast<IUnknown*>(buffers[handle].surface); }

// Locks the whole surface; the rows are where and as far apart as the lock says.
bool lock_surface(int handle, SlotRows* rows) {
    return with_generation([&](auto g) {
        using G = decltype(g);
        auto& desc = surface_desc<G>();
        const HRESULT result = as<typename G::Surface>(surface_of(handle))->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        if (FAILED(result)) return false;
        // A lock that gives no address is undone here, so a false result leaves the surface
        // unlocked.
        if (!desc.lpSurface) {
            as<typename G::Surface>(surface_of(handle))->Unlock(nullptr);
            return false;
        }
        rows->row0 = static_cast<unsigned char*>(desc.lpSurface);
        // The pitch can exceed the width in bytes, so rows must be stepped by it.
        rows->step = desc.lPitch;
        return true;
    });
}

void unlock_surface(int handle) {
    with_generation([&](auto g) { as<typename decltype(g)::Surface>(surface_of(handle))->Unlock(nullptr); });
}

}  // namespace

SlotHold::SlotHold(int source, int dest) : source_handle_(source), dest_handle_(dest) {
    if (!lock_surface(source, &source_)) return;
    // One surface is locked once and both views share its rows, since a second whole-surface lock
    // would fail as busy.
    if (dest == source) {
        dest_ = source_;
    } else if (!lock_surface(dest, &dest_)) {
        // held_ is still false, so the destructor will not release the source; it has to be done
        // here.
        unlock_surface(source);
        return;
    }
    held_ = true;
}

SlotHold::~SlotHold() {
    if (!held_) return;
    // With equal handles there was one lock, so only the unlock below runs.
    if (dest_handle_ != source_handle_) unlock_surface(dest_handle_);
    unlock_surface(source_handle_);
}

bool blitting_on() { return dd.blit != 0; }

HRESULT blit_between(int source, int dest, DWORD x, DWORD y, RECT* source_rect, bool keyed) {
    const DWORD flags = DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : 0);
    return with_generation([&](auto g) {
        using S = typename decltype(g)::Surface;
        return as<S>(surface_of(dest))->BltFast(x, y, as<S>(surface_of(source)), source_rect, flags);
    });
}

HRESULT set_source_key(int handle, const DDCOLORKEY* key) {
    // SetColorKey takes a non-const pointer, hence the local copy; a null key passes null, which
    // removes the key.
    DDCOLORKEY copy = key ? *key : DDCOLORKEY{};
    return with_generation([&](auto g) {
        return as<typename decltype(g)::Surface>(surface_of(handle))->SetColorKey(DDCKEY_SRCBLT, key ? &copy : nullptr);
    });
}

}  // namespace kt
