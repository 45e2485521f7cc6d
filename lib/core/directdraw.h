// The DirectDraw and Direct3D side of start-up and shut-down (DirectX variant only).
#pragma once

namespace kt {

// Start-up step of the DirectX variant: resets the usage, the lock count and the z-buffer surface,
// then brings DirectDraw up unless it is already up. Returns the DirectDraw usage: -1 failed,
// 0 without Direct3D, 1 software device, 2 hardware device.
int directdraw_startup();

// Shut-down steps of the DirectX variant: releases the Direct3D and DirectDraw objects and, off the
// NT family, the DirectDraw library.
void directdraw_shutdown();

}  // namespace kt
