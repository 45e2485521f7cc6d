// Polygons on the Direct3D device (DirectX variant).
#include "polygon_direct3d.h"

#include "directx_paths.h"

#include "../core/directdraw_state.h"

#include <algorithm>
#include <cstddef>

namespace kt {

// The offset is added in 64 bits, so two large 32-bit values cannot overflow before the conversion
// to float.
void set_polygon_vertex(int entry, const int* xy, int i, D3DCOLOR colour) {
    const int64_t x = int64_t{xy[2 * static_cast<size_t>(i)]} + graphics.polygon_xoff;
    const int64_t y = int64_t{xy[2 * static_cast<size_t>(i) + 1]} + graphics.polygon_yoff;
    set_2d_vertex(entry, static_cast<float>(x), static_cast<float>(y), colour);
}

namespace {

constexpr int kRoom = kVertexBuffer3DSize;

// Vertex 0 and the joining vertex are filled again for each further piece, so colour(i) must give
// the same result whenever it is asked.
template <class Colour, class Send>
void send_fan(const int* xy, int count, Colour&& colour, Send&& send) {
    send_fan_pieces(count, [&](int entry, int i) { set_polygon_vertex(entry, xy, i, colour(i)); }, send);
}

// Success is read from dd.status, so nothing may overwrite it between the draw and the test.
bool draw_flat(D3DPRIMITIVETYPE type, int n) {
    draw_2d_primitive(type, static_cast<DWORD>(n));
    return SUCCEEDED(dd.status);
}

}  // namespace

void direct3d_polygon_fill(const int* xy, int count) {
    const D3DCOLOR colour = direct3d_colour();
    send_fan(xy, count, [&](int) { return colour; }, [](int n) { return draw_flat(D3DPT_TRIANGLEFAN, n); });
}

void direct3d_polygon_outline(const int* xy, int count) {
    const D3DCOLOR colour = direct3d_colour();
    // The strip visits count + 1 vertices, the last being vertex 0 again.
    const int64_t total = int64_t{count} + 1;
    // Stepping by kRoom - 1 makes neighbouring pieces share a vertex. With count equal to kRoom,
    // total is kRoom + 1: the first piece ends at vertex kRoom - 1, and the second has n = 2, that
    // vertex and vertex 0.
    for (int64_t first = 0;; first += kRoom - 1) {
        const int n = static_cast<int>(std::min<int64_t>(total - first, kRoom));
        // The remainder turns index count into 0, which closes the outline.
        for (int i = 0; i < n; ++i) set_polygon_vertex(i, xy, static_cast<int>((first + i) % count), colour);
        if (!draw_flat(D3DPT_LINESTRIP, n) || first + n >= total) return;
    }
}

void direct3d_gouraud_fill(const int* xy, const unsigned char* rgb, int count) {
    auto colour = [&](int i) { return triplet_colour(rgb, i); };
    auto send = [](int n) {
        return with_generation([&](auto g) {
            using G = decltype(g);
            auto* device = as<typename G::Device>(dd.device);
            // Kept as a value, not a flag, so that the same z mode can be put back after the draw.
            const DWORD zbuffer = static_cast<DWORD>(dd.zbuffer_enabled);
            device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
            if (zbuffer) device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
            // Generation 5 takes the vertex type as an enumeration, hence the cast.
            if constexpr (G::number == 5)
                dd.status = device->DrawPrimitive(D3DPT_TRIANGLEFAN, static_cast<D3DVERTEXTYPE>(dd.vertex_type),
                                                  vertex_buffer_3d, static_cast<DWORD>(n), 0);
            else
                dd.status =
                    device->DrawPrimitive(D3DPT_TRIANGLEFAN, dd.vertex_type, vertex_buffer_3d, static_cast<DWORD>(n), 0);
            // The result of this call is not stored, so dd.status still tells how the draw went.
            if (zbuffer) device->SetRenderState(D3DRENDERSTATE_ZENABLE, zbuffer);
            return SUCCEEDED(dd.status);
        });
    };
    send_fan(xy, count, colour, send);
}

}  // namespace kt
