// The DirectX variant's z-buffer on the Direct3D device: the z surface made with the device at
// start-up stands in for the software z-buffer, and the z-buffered routines hand their primitives,
// with z scaled by the far distance, to the device. Defined in the DirectX variant only; callers
// reach them inside `if constexpr (kDirectX)`.
#pragma once

#include "../core/state.h"

#include <d3d.h>

namespace kt {

// True when the device has a z surface: the z-buffer functions then drive the device's z test.
bool direct3d_zbuffer();

// The z surface as the handle kt_zballoc gives.
intptr_t direct3d_zbuffer_handle();

// The z test on (nearer wins) and the z surface cleared; the device's result.
HRESULT direct3d_zbuffer_open();

// Clears the z surface over the display; the device's result.
HRESULT direct3d_zbuffer_clear();

// The z test off and the z surface detached from the back buffer and let go.
void direct3d_zbuffer_free();

// A view-space z as the device's z: z over the far distance.
float device_depth(double z);

// Draws the first count vertices of the vertex buffer with culling off, then back to
// counter-clockwise culling, with Gouraud shading set first when asked; the z test is left as it
// is. The DrawPrimitive result becomes the last status.
void draw_depth_primitive(D3DPRIMITIVETYPE type, DWORD count, bool gouraud);

// kt_polyfilz's and kt_gouraudz's fans (count >= 2): the vertices plus the polygon offset at the
// device depth of each vertex's z (the third double of its record), in the current colour or in
// each vertex's red, green and blue. Longer polygons than the vertex buffer holds go in pieces.
void direct3d_depth_fill(const int* xy, const double* xyz, int count);
void direct3d_depth_gouraud(const int* xy, const unsigned char* rgb, const double* xyz, int count);

}  // namespace kt
