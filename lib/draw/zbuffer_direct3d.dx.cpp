// The z-buffer on the Direct3D device (DirectX variant).
#include "zbuffer_direct3d.h"

#include "directx_paths.h"
#include "polygon_direct3d.h"

#include "../core/directdraw_state.h"

#include <cstddef>

namespace kt {

// Drives the device's own z test in place of the software z-buffer, choosing the interface types
// at run time through with_generation. The shared state is dd: its zbuffer and device pointers
// decide whether this path is taken at all, and the other functions use the device without
// checking it again. Opening turns the test on and clears the surface; a fan then has its vertices
// and depths written to vertex_buffer_3d and is drawn from there, the result going to dd.status.
bool direct3d_zbuffer() { return dd.zbuffer != nullptr && dd.device != nullptr; }

intptr_t direct3d_zbuffer_handle() { return reinterpret_cast<intptr_t>(dd.zbuffer); }

HRESULT direct3d_zbuffer_open() {
    with_generation([](auto g) {
        auto* device = as<typename decltype(g)::Device>(dd.device);
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
        dd.zbuffer_enabled = 1;
        // Here nearer is smaller, the reverse of the software depth words; equal depths keep what
        // is there in both.
        device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    });
    return direct3d_zbuffer_clear();
}

HRESULT direct3d_zbuffer_clear() {
    D3DRECT whole{0, 0, dd.fullscreen_width, dd.fullscreen_height};
    return with_generation([&](auto g) -> HRESULT {
        using G = decltype(g);
        if constexpr (G::number == 7) {
            // 1.0 is the depth of the far distance, so after the clear a pixel must be nearer than
            // that to pass the less-than test.
            return as<IDirect3DDevice7>(dd.device)->Clear(1, &whole, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        } else {
            // The earlier generations clear through the viewport the device draws in.
            if (!dd.viewport) return DDERR_INVALIDOBJECT;
            return as<typename G::Viewport>(dd.viewport)->Clear(1, &whole, D3DCLEAR_ZBUFFER);
        }
    });
}

void direct3d_zbuffer_free() {
    dd.zbuffer_enabled = 0;
    with_generation([](auto g) {
        using G = decltype(g);
        as<typename G::Device>(dd.device)->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        if (buffers[0].surface)
            as<typename G::Surface>(buffers[0].surface)
                ->DeleteAttachedSurface(0, as<typename G::Surface>(dd.zbuffer));
    });
    // Released only after the detach above, which still needs the pointer. Nulling it makes
    // direct3d_zbuffer() false, so later z-buffer calls take the software path.
    dd.zbuffer->Release();
    dd.zbuffer = nullptr;
}

// With a far distance of 1000, a z of 250 gives about 0.25.
float device_depth(double z) { return static_cast<float>(z * (1.0 / scene.far_distance)); }

void draw_depth_primitive(D3DPRIMITIVETYPE type, DWORD count, bool gouraud) {
    with_generation([&](auto g) {
        using G = decltype(g);
        auto* device = as<typename G::Device>(dd.device);
        if (gouraud) device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
        // Without this, polygons of one winding would be dropped.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        // Generation 5 takes a vertex type enumeration here, the others a plain DWORD of format
        // flags.
        if constexpr (G::number == 5)
            dd.status =
                device->DrawPrimitive(type, static_cast<D3DVERTEXTYPE>(dd.vertex_type), vertex_buffer_3d, count, 0);
        else
            dd.status = device->DrawPrimitive(type, dd.vertex_type, vertex_buffer_3d, count, 0);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    });
}

namespace {

template <class Colour>
void send_depth_fan(const int* xy, const double* xyz, int count, bool gouraud, Colour&& colour) {
    send_fan_pieces(
        count,
        [&](int entry, int i) {
            set_polygon_vertex(entry, xy, i, colour(i));
            // Set after set_polygon_vertex so that this depth is the one drawn; vertex 2 reads
            // double 8.
            vertex_buffer_3d[entry].sz = device_depth(xyz[3 * static_cast<size_t>(i) + 2]);
        },
        [&](int n) {
            draw_depth_primitive(D3DPT_TRIANGLEFAN, static_cast<DWORD>(n), gouraud);
            return SUCCEEDED(dd.status);
        });
}

}  // namespace

void direct3d_depth_fill(const int* xy, const double* xyz, int count) {
    const D3DCOLOR colour = direct3d_colour();
    send_depth_fan(xy, xyz, count, false, [&](int) { return colour; });
}

void direct3d_depth_gouraud(const int* xy, const unsigned char* rgb, const double* xyz, int count) {
    send_depth_fan(xy, xyz, count, true, [&](int i) { return triplet_colour(rgb, i); });
}

}  // namespace kt
