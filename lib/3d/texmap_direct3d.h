// The DirectX variant's device path of the texture mappers: on the back buffer with a Direct3D
// device the polygon goes to the device as one textured triangle fan. Defined in the DirectX
// variant only; the mappers reach it inside `if constexpr (kDirectX)` once direct3d_path() holds.
#pragma once

#include "texmap_software.h"

namespace kt::texmap {

// Sends the polygon (count vertices, compared unsigned: fewer than 2 send nothing) with the
// selected Direct3D texture bound and the render states of the mapper around the draw; the
// DrawPrimitive result becomes the last DirectDraw result.
void direct3d_map(Kind kind, const Vertices& vertices, int count);

}  // namespace kt::texmap
