// Pixel access to the active buffer: the lock bracket and row addressing of both variants.
#include "pixels.h"

namespace kt {

// The native variant has no lock: pixels are addressable whenever a buffer is active. The DirectX
// variant locks the active surface in the outermost bracket (pixels.dx.cpp).
bool lockactivevb() {
    if (active.handle == -1) return false;
    if constexpr (kDirectX) return lock_active_surface();
    return active.row0 != nullptr;
}

void unlockactivevb() {
    if constexpr (kDirectX) unlock_active_surface();
}

unsigned char* row_address(int y) {
    const int64_t row = kDirectX ? int64_t{y} : int64_t{graphics.maxy} - y;
    return active.row0 + row * active.pitch;
}

ptrdiff_t row_step() { return kDirectX ? active.pitch : -static_cast<ptrdiff_t>(active.pitch); }

}  // namespace kt
