// DirectX variant: what the buffer routines tell the surface lock bracket, so that row 0 only ever
// addresses the pixels of a locked active surface.
#pragma once

#include "directdraw_state.h"

namespace kt {

// The active surface changed (a buffer was opened or closed): row 0 becomes the locked address if
// the lock count holds this very surface locked, else null.
void active_surface_changed();

// A surface is about to be released: if the count's lock holds it, it is unlocked first.
void surface_released(IUnknown* surface);

}  // namespace kt
