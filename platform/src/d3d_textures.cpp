// Textures of the software Direct3D device: texture handles (generation 2 devices name a texture
// surface by its handle-table entry), SetTexture (generations 3 and 7 hold the bound surface) and
// the texture the rasteriser samples.
#include "ddraw_objects.h"

namespace standin {

HRESULT Surface::GetHandle(LPDIRECT3DDEVICE2 given, LPD3DTEXTUREHANDLE handle) {
    KT_DX_ENTER("IDirect3DTexture::GetHandle");
    Device* device = Device::from(given);
    if (!device || !handle || device->generation != 2) return DDERR_INVALIDPARAMS;
    if (!(caps & DDSCAPS_TEXTURE)) return DDERR_INVALIDOBJECT;
    *handle = static_cast<D3DTEXTUREHANDLE>(id);  // small and non-zero, so a stale one is recognised
    return DD_OK;
}

HRESULT Device::bind_texture(DWORD stage, bool given, Surface* surface) {
    if (stage != 0) return DDERR_INVALIDPARAMS;  // one texture stage here
    if (given && (!surface || !(surface->caps & DDSCAPS_TEXTURE))) return DDERR_INVALIDOBJECT;
    if (surface) surface->add_ref();
    if (texture) texture->release();
    texture = surface;
    return DD_OK;
}

HRESULT Device::SetTexture(DWORD stage, LPDIRECT3DTEXTURE2 given) {
    KT_DX_ENTER("IDirect3DDevice::SetTexture");
    if (generation != 3) return DDERR_INVALIDPARAMS;
    return bind_texture(stage, given != nullptr, Surface::from(given));
}

HRESULT Device::SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 given) {
    KT_DX_ENTER("IDirect3DDevice::SetTexture");
    if (generation != 7) return DDERR_INVALIDPARAMS;
    return bind_texture(stage, given != nullptr, Surface::from(given));
}

Surface* Device::bound_texture() const {
    if (generation != 2) return texture;
    auto found = render_states.find(D3DRENDERSTATE_TEXTUREHANDLE);
    if (found == render_states.end() || found->second == 0) return nullptr;
    for (Surface* s : Registry<Surface>::all())
        if (s->id == found->second && (s->caps & DDSCAPS_TEXTURE)) return s;
    return nullptr;
}

}  // namespace standin
