// 2D primitives on the Direct3D device (DirectX variant).
#include "directx_paths.h"
#include "raster.h"

#include "../core/directdraw_state.h"

namespace kt {

D3DTLVERTEX vertex_buffer_3d[kVertexBuffer3DSize];

bool direct3d_path() {
    return (dd.usage == 1 || dd.usage == 2) && dd.device && active.handle == 0 && !drawing_clip().empty();
}

D3DCOLOR direct3d_colour() {
    // Only the low byte of the depth picks the case; any value other than 8 or 16 takes the colour
    // value unchanged.
    switch (graphics.depth & 0xFF) {
        case 8: {
            // Not given by the colour itself at 8 bits: the palette holds what the index shows.
            const PALETTEENTRY& e = palette.entries[graphics.color_index];
            // Red goes to bits 16 to 23, so an entry of red 255, green 128, blue 0 gives 0xFF8000.
            return (DWORD{e.peRed} << 16) | (DWORD{e.peGreen} << 8) | e.peBlue;
        }
        case 16: {
            int red = 0, green = 0, blue = 0;
            kt_unmaprgb(static_cast<int>(graphics.color_value & 0xFFFF), &red, &green, &blue);
            return static_cast<D3DCOLOR>(red * 65536 + green * 256 + blue);
        }
        default: return graphics.color_value;
    }
}

void set_2d_vertex(int index, float x, float y, D3DCOLOR colour) {
    // The whole vertex is overwritten, sz included, so a caller that needs a depth stores it after
    // this call, as kt_drawz does. The index must stay below kVertexBuffer3DSize.
    vertex_buffer_3d[index] = D3DTLVERTEX{x, y, 0.0f, 1.0f, colour, 0, 0.0f, 0.0f};
}

void draw_2d_primitive(D3DPRIMITIVETYPE type, DWORD count) {
    with_generation([&](auto g) {
        using G = decltype(g);
        auto* device = as<typename G::Device>(dd.device);
        // Kept so that the same value, not just 1, goes back after the draw.
        const DWORD zbuffer = static_cast<DWORD>(dd.zbuffer_enabled);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        if (zbuffer) device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        // Generation 5 takes the vertex type as an enum, hence the cast; if constexpr compiles
        // only the matching call.
        if constexpr (G::number == 5)
            dd.status = device->DrawPrimitive(type, static_cast<D3DVERTEXTYPE>(dd.vertex_type), vertex_buffer_3d,
                                              count, 0);
        else
            dd.status = device->DrawPrimitive(type, dd.vertex_type, vertex_buffer_3d, count, 0);
        // Culling returns to counter-clockwise whatever it was before, as the earlier state is not
        // read.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
        if (zbuffer) device->SetRenderState(D3DRENDERSTATE_ZENABLE, zbuffer);
    });
}

}  // namespace kt
