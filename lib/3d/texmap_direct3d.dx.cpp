// The texture mappers on the Direct3D device (DirectX variant): the polygon as one triangle fan of
// transformed vertices with texture coordinates scaled to the texture, the selected texture bound
// around the draw. The plain mappers draw with the z test off (only clockwise fans survive the
// device's culling); the depth-testing ones draw with culling off and z over the far distance.
#include "texmap_direct3d.h"

#include "../core/directdraw_state.h"
#include "../draw/directx_paths.h"

namespace kt::texmap {
namespace {

// The bound texture as the generation names it: the handle (5), the IDirect3DTexture2 (6) or the
// surface (7). A selection that is not a Direct3D texture (the caller's texels, or none) binds none.
template <class G>
void bind(typename G::Device* device, intptr_t texture) {
    if constexpr (G::number == 5)
        device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, static_cast<DWORD>(texture));
    else if constexpr (G::number == 6)
        device->SetTexture(0, as<IDirect3DTexture2>(texture));
    else
        device->SetTexture(0, as<IDirectDrawSurface7>(texture));
}

// 1 / size as the scale of texture coordinates; no texture scales them to 0.
double coordinate_scale(int32_t size) { return size > 0 ? 1.0 / size : 0.0; }

}  // namespace

// No vertex is written beyond the vertex buffer: a polygon longer than it holds is not sent, and
// neither is a perspective polygon with a vertex at z = 0 (it has no 1 / z).
void direct3d_map(Kind kind, const Vertices& vertices, int count) {
    const auto n = static_cast<uint32_t>(count);
    if (n < 2 || n > static_cast<uint32_t>(kVertexBuffer3DSize)) return;
    if (kind.perspective) {
        for (uint32_t i = 0; i < n; ++i) {
            const double z = vertices.z(static_cast<int>(i));
            if (z == 0 || std::isnan(z)) return;
        }
    }
    const double su = coordinate_scale(textures.width), sv = coordinate_scale(textures.height);
    const double depth_scale = 1.0 / scene.far_distance;
    for (uint32_t k = 0; k < n; ++k) {
        const int i = static_cast<int>(k);
        const int64_t x = int64_t{vertices.points[2 * static_cast<size_t>(i)]} + graphics.polygon_xoff;
        const int64_t y = int64_t{vertices.points[2 * static_cast<size_t>(i) + 1]} + graphics.polygon_yoff;
        D3DTLVERTEX& e = vertex_buffer_3d[k];
        e.sx = static_cast<float>(x);
        e.sy = static_cast<float>(y);
        e.sz = kind.depth ? static_cast<float>(vertices.z(i) * depth_scale) : 0.0f;
        e.rhw = kind.perspective ? static_cast<float>(1.0 / vertices.z(i)) : 1.0f;
        e.color = 0x00FFFFFF;
        e.specular = 0;
        e.tu = static_cast<float>(vertices.coordinate(i, 0) * su);
        e.tv = static_cast<float>(vertices.coordinate(i, 1) * sv);
    }
    const intptr_t texture = textures.direct3d ? textures.current : 0;
    with_generation([&](auto g) {
        using G = decltype(g);
        auto* device = as<typename G::Device>(dd.device);
        const auto zbuffer = static_cast<DWORD>(dd.zbuffer_enabled);
        bind<G>(device, texture);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, kind.perspective ? 1 : 0);
        if (kind.depth)
            device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        else if (zbuffer)
            device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        if constexpr (G::number == 5)
            dd.status = device->DrawPrimitive(D3DPT_TRIANGLEFAN, static_cast<D3DVERTEXTYPE>(dd.vertex_type),
                                              vertex_buffer_3d, n, 0);
        else
            dd.status = device->DrawPrimitive(D3DPT_TRIANGLEFAN, dd.vertex_type, vertex_buffer_3d, n, 0);
        if (kind.depth) device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
        bind<G>(device, 0);
        if (!kind.depth && zbuffer) device->SetRenderState(D3DRENDERSTATE_ZENABLE, zbuffer);
    });
}

}  // namespace kt::texmap
