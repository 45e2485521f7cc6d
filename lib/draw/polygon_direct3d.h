// The DirectX variant's device paths of the polygon routines: the polygon handed to Direct3D as a
// triangle fan or a closed line strip, at the polygon offset. Defined in the DirectX variant only;
// callers reach them inside `if constexpr (kDirectX)` once direct3d_path() holds, with a count of at
// least 2 (at least 1 for the outline).
//
// The vertex buffer has room for kVertexBuffer3DSize entries; a longer polygon goes to the device
// in several primitives of that size, each fan starting again at vertex 0 and each strip at the
// previous one's last vertex, which cover exactly what one primitive would. The pieces stop at the
// first call that fails, so that its result stays the last status.
#pragma once

#include "directx_paths.h"

#include "../core/state.h"

#include <algorithm>
#include <cstddef>

namespace kt {

// Entry `entry` of the vertex buffer: vertex i of the interleaved array plus the polygon offset,
// z 0, rhw 1, the colour.
void set_polygon_vertex(int entry, const int* xy, int i, D3DCOLOR colour);

// Sends a fan over vertices 0 to count - 1 in pieces of at most kVertexBuffer3DSize entries:
// vertex(entry, i) fills an entry of the vertex buffer from vertex i, send(n) draws the first n
// entries and returns false on failure.
template <class Vertex, class Send>
void send_fan_pieces(int count, Vertex&& vertex, Send&& send) {
    constexpr int room = kVertexBuffer3DSize;
    int n = std::min(count, room);
    for (int i = 0; i < n; ++i) vertex(i, i);
    if (!send(n)) return;
    for (int next = n; next < count; next += n - 2) {
        // Vertex 0 and the last vertex drawn close the gap to the next piece.
        vertex(0, 0);
        vertex(1, next - 1);
        n = std::min(count - next, room - 2) + 2;
        for (int i = 2; i < n; ++i) vertex(i, next + i - 2);
        if (!send(n)) return;
    }
}

// The vertex colour of vertex i's red, green and blue bytes.
inline D3DCOLOR triplet_colour(const unsigned char* rgb, int i) {
    const unsigned char* c = rgb + 3 * static_cast<size_t>(i);
    return static_cast<D3DCOLOR>((DWORD{c[0]} << 16) | (DWORD{c[1]} << 8) | c[2]);
}

// kt_polyfill's fan in the current colour, culling off around it.
void direct3d_polygon_fill(const int* xy, int count);

// kt_polyline's closed outline: the vertices and vertex 0 again as a line strip, culling off.
void direct3d_polygon_outline(const int* xy, int count);

// kt_gouraud's fan with a colour per vertex (red, green, blue bytes), Gouraud shading on and the
// cull mode left as it is.
void direct3d_gouraud_fill(const int* xy, const unsigned char* rgb, int count);

}  // namespace kt
