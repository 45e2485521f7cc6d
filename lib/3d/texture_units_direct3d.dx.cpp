// Texture units through Direct3D (DirectX variant): each texture is a DirectDraw texture surface in
// the display's format, with the source colour key 0, bound by the device as a handle (generation
// 5), an IDirect3DTexture2 (generation 6) or the surface itself (generation 7).
#include "texture_state.h"

#include "../core/directdraw_state.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kt {
namespace {

// Where the texture surface lives: system memory for the software device; video memory for the
// hardware device of generation 5, managed by Direct3D from generation 6 on.
template <class G>
void set_texture_caps(typename G::SurfaceDesc& desc) {
    if (dd.usage == 1) {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    } else if constexpr (G::number == 5) {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY;
    } else {
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    }
}

template <class G>
void describe_texture(typename G::SurfaceDesc& desc, int width, int height) {
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_CKSRCBLT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    set_texture_caps<G>(desc);
    DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    pf.dwSize = sizeof(DDPIXELFORMAT);
    pf.dwFlags = DDPF_RGB;
    if (dd.fullscreen_depth == 16) {
        pf.dwRGBBitCount = 16;
        pf.dwRBitMask = dd.red_mask;
        pf.dwGBitMask = dd.green_mask;
        pf.dwBBitMask = dd.blue_mask;
    } else {
        pf.dwRGBBitCount = 32;
        pf.dwRBitMask = 0x00FF0000;
        pf.dwGBitMask = 0x0000FF00;
        pf.dwBBitMask = 0x000000FF;
    }
    desc.ddckCKSrcBlt.dwColorSpaceLowValue = 0;  // texel value 0 is the transparent colour
    desc.ddckCKSrcBlt.dwColorSpaceHighValue = 0;
}

// The caller's texels into the locked surface: 16-bit texels as they are, B, G, R bytes as 32-bit
// 0x00RRGGBB values. Rows are copied only as far as the surface the lock describes holds them.
template <class Desc>
void copy_texels(const Desc& desc, const unsigned char* pixels, int width, int height) {
    auto* surface = static_cast<unsigned char*>(desc.lpSurface);
    const int64_t rows = std::min<int64_t>(height, desc.dwHeight);
    const int64_t columns = std::min<int64_t>(width, desc.dwWidth);
    const bool sixteen = dd.fullscreen_depth == 16;
    const int64_t source_row = int64_t{width} * (sixteen ? 2 : 3);
    for (int64_t r = 0; r < rows; ++r) {
        const unsigned char* from = pixels + r * source_row;
        unsigned char* to = surface + r * desc.lPitch;
        if (sixteen) {
            std::memcpy(to, from, static_cast<size_t>(columns * 2));
            continue;
        }
        for (int64_t i = 0; i < columns; ++i, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0;
        }
    }
}

template <class G>
HRESULT create_texture_surface(typename G::SurfaceDesc& desc, typename G::Surface** surface) {
    auto* ddraw = as<typename G::DirectDraw>(dd.ddraw);
    return ddraw->CreateSurface(&desc, surface, nullptr);
}

template <class G>
int define_texture(TextureUnit& unit, const unsigned char* pixels, int width, int height) {
    using Surface = typename G::Surface;
    unit.width = width;
    unit.height = height;
    auto& desc = surface_desc<G>();
    describe_texture<G>(desc, width, height);
    Surface* surface = nullptr;
    if (!stored(create_texture_surface<G>(desc, &surface)) || !surface) return -2;

    // A lock that fails leaves the texture without its texels: the definition fails with the lock's
    // result, since no pixel may be written through a description the lock did not fill.
    auto& locked = surface_desc<G>();
    const HRESULT lock = surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
    if (FAILED(lock) || !locked.lpSurface || locked.lPitch <= 0) {
        dd.status = FAILED(lock) ? lock : DDERR_GENERIC;
        surface->Release();
        return -2;
    }
    copy_texels(locked, pixels, width, height);
    surface->Unlock(nullptr);

    if constexpr (G::number == 7) {
        unit.surface = reinterpret_cast<intptr_t>(surface);
        unit.texture = reinterpret_cast<intptr_t>(surface);
        return 0;
    } else {
        IDirect3DTexture2* texture = nullptr;
        if (!stored(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture))) || !texture) {
            surface->Release();
            return -2;
        }
        if constexpr (G::number == 6) {
            unit.surface = reinterpret_cast<intptr_t>(surface);
            unit.texture = reinterpret_cast<intptr_t>(texture);
            return 0;
        } else {
            // The surface keeps the texture alive; the unit holds its handle. Without a handle the
            // texture could not be drawn, nor told from a free unit.
            D3DTEXTUREHANDLE handle = 0;
            const HRESULT got = texture->GetHandle(as<IDirect3DDevice2>(dd.device), &handle);
            texture->Release();
            if (FAILED(got) || handle == 0) {
                dd.status = FAILED(got) ? got : DDERR_GENERIC;
                surface->Release();
                return -2;
            }
            unit.surface = reinterpret_cast<intptr_t>(surface);
            unit.texture = static_cast<intptr_t>(handle);
            return 0;
        }
    }
}

}  // namespace

bool direct3d_device_in_use() { return (dd.usage == 1 || dd.usage == 2) && dd.device && dd.ddraw; }

int define_direct3d_texture(TextureUnit& unit, const unsigned char* pixels, int width, int height) {
    const int result = with_generation([&](auto g) { return define_texture<decltype(g)>(unit, pixels, width, height); });
    if (result != 0) unit = TextureUnit{};
    return result;
}

void free_direct3d_texture(TextureUnit& unit) {
    const intptr_t surface = unit.surface;
    unit.surface = 0;
    if (!surface) return;
    with_generation([&](auto g) {
        using G = decltype(g);
        as<typename G::Surface>(surface)->Release();
        if constexpr (G::number == 6) {
            if (unit.texture) as<IDirect3DTexture2>(unit.texture)->Release();
        }
    });
}

void evict_direct3d_textures() {
    if (dd.usage != 2 || !dd.direct3d) return;
    if (dd.generation == 6) dd.status = as<IDirect3D3>(dd.direct3d)->EvictManagedTextures();
    if (dd.generation == 7) dd.status = as<IDirect3D7>(dd.direct3d)->EvictManagedTextures();
}

void set_direct3d_colour_key(int flag) {
    with_generation([&](auto g) {
        as<typename decltype(g)::Device>(dd.device)->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE,
                                                                     static_cast<DWORD>(flag));
    });
}

}  // namespace kt
