// The DirectX variant's device paths of the 2D routines: lines handed to Direct3D on the back
// buffer, and page fills made by a colour-fill blit. Defined in the DirectX variant only; callers
// reach them inside `if constexpr (kDirectX)`.
#pragma once

#include "../core/state.h"

#include <d3d.h>

#include <cstdint>

namespace kt {

// The transformed-and-lit vertices the 2D and 3D routines hand to Direct3D.
constexpr int kVertexBuffer3DSize = 320;
extern D3DTLVERTEX vertex_buffer_3d[kVertexBuffer3DSize];

// True when drawing goes to Direct3D instead of the pixels: a device is in use (software or
// hardware), buffer 0, the back buffer, is active, and the clip rectangle holds a pixel. An empty
// clip rectangle has no viewport to stand for it (the device keeps the last one), so drawing then
// takes the pixel path, which draws nothing.
bool direct3d_path();

// The current colour as a vertex colour 0x00RRGGBB: the colour value at 24 and 32 bits, the
// components of the 16-bit pixel, and at 8 bits the palette entry of the colour index.
D3DCOLOR direct3d_colour();

// Entry index of the vertex buffer: the screen point, z 0, rhw 1, the colour, no specular or texture.
void set_2d_vertex(int index, float x, float y, D3DCOLOR colour);

// Draws the first count vertices as one primitive with culling off and the z-buffer test off
// around it, both put back afterwards; the DrawPrimitive result becomes the last status.
void draw_2d_primitive(D3DPRIMITIVETYPE type, DWORD count);

// When the blit setting is on: fills the active surface with value by a colour-fill blit,
// restoring a lost surface a bounded number of times, and returns true. False when the setting is
// off (the caller then fills with the processor).
bool colour_fill_blit(uint32_t value);

}  // namespace kt
