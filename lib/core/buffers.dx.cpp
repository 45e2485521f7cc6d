// Virtual buffers of the DirectX variant: off-screen DirectDraw surfaces.
#include "buffers.h"

#include "surface_lock.h"

using namespace kt;

namespace {

// Creates an off-screen surface in the display's format. A display whose format carries alpha may
// want it said: the second try adds the alpha mask, the third drops the flag again but keeps it.
template <class G>
HRESULT create_surface(int depth, int width, int height, typename G::Surface** surface) {
    auto& desc = surface_desc<G>();
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwHeight = static_cast<DWORD>(height);
    desc.dwWidth = static_cast<DWORD>(width);
    desc.ddsCaps.dwCaps = dd.memory_caps;
    DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwRGBBitCount = static_cast<DWORD>(depth);
    if (depth < 16) {
        format.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
    } else {
        format.dwFlags = DDPF_RGB;
        format.dwRBitMask = dd.red_mask;
        format.dwGBitMask = dd.green_mask;
        format.dwBBitMask = dd.blue_mask;
        format.dwRGBAlphaBitMask = 0;
    }
    auto* ddraw = as<typename G::DirectDraw>(dd.ddraw);
    HRESULT result = ddraw->CreateSurface(&desc, surface, nullptr);
    if (FAILED(result)) {
        format.dwFlags |= DDPF_ALPHAPIXELS;
        format.dwRGBAlphaBitMask = dd.alpha_mask;
        result = ddraw->CreateSurface(&desc, surface, nullptr);
    }
    if (FAILED(result)) {
        format.dwFlags &= ~DDPF_ALPHAPIXELS;
        result = ddraw->CreateSurface(&desc, surface, nullptr);
    }
    return result;
}

// Passed to free_slots by kt_vbfree. The surface is reported to surface_released before Release,
// because the pointer may no longer be valid afterwards.
void release_surface(BufferSlot&, intptr_t surface) {
    auto* s = reinterpret_cast<IUnknown*>(surface);
    surface_released(s);
    s->Release();
}

}  // namespace

namespace kt {

// Makes the Direct3D viewport follow the clip rectangle, but only while buffer 0 is active and
// dd.usage is 1 or 2. The clip edges are inclusive, hence the + 1: minx 10 and maxx 19 give a
// width of 10. An empty rectangle such as minx 640, maxx 639 gives 0.
void clip_viewport(const ClipRect& clip) {
    if (active.handle != 0 || (dd.usage != 1 && dd.usage != 2)) return;
    const auto x = static_cast<DWORD>(clip.minx), y = static_cast<DWORD>(clip.miny);
    const auto width = static_cast<DWORD>(clip.maxx >= clip.minx ? clip.maxx - clip.minx + 1 : 0);
    const auto height = static_cast<DWORD>(clip.maxy >= clip.miny ? clip.maxy - clip.miny + 1 : 0);
    if (dd.generation == 7) {
        if (!dd.device) return;
        dd.viewport7 = {x, y, width, height, 0.0f, 1.0f};
        stored(as<IDirect3DDevice7>(dd.device)->SetViewport(&dd.viewport7));
    } else {
        if (!dd.viewport) return;
        // This structure also takes a clip volume, set to the same rectangle as the pixels, with z
        // from 0 to 1.
        dd.viewport2 = {sizeof(D3DVIEWPORT2),
                        x,
                        y,
                        width,
                        height,
                        static_cast<D3DVALUE>(x),
                        static_cast<D3DVALUE>(y),
                        static_cast<D3DVALUE>(width),
                        static_cast<D3DVALUE>(height),
                        0.0f,
                        1.0f};
        stored(as<IDirect3DViewport2>(dd.viewport)->SetViewport2(&dd.viewport2));
    }
}

}  // namespace kt

extern "C" {

// Without a DirectDraw object there is nothing to make a surface with: -2.
int KT_API kt_vballoc(int width, int height) {
    // The slot is only found here, not reserved. It stays free until fill_slot, so every failure
    // return leaves the table unchanged.
    const int handle = free_slot();
    if (handle < 0) return -1;
    const int depth = active.new_depth;
    BufferShape shape;
    // The shape's width is rounded up to a multiple of 4, so a request for 101 pixels makes a
    // surface 104 wide.
    if (!dd.ddraw || dd.generation < 5 || !buffer_shape(width, height, depth / 8, &shape)) return -2;
    return with_generation([&](auto g) {
        using G = decltype(g);
        typename G::Surface* surface = nullptr;
        HRESULT result = create_surface<G>(depth, shape.width, height, &surface);
        if (FAILED(result) || !surface) {
            // A success code that came without a surface is recorded as E_FAIL, so that dd.status
            // does not report success.
            dd.status = FAILED(result) ? result : E_FAIL;
            return -2;
        }
        auto& desc = surface_desc<G>();
        result = surface->GetSurfaceDesc(&desc);
        if (FAILED(result)) {
            dd.status = result;
            // No slot holds the surface yet, so it must be released here or it would leak.
            surface->Release();
            return -2;
        }
        // The surface's real pitch replaces the computed one, since DirectDraw may pad rows
        // further and kt_getline steps by this value.
        shape.pitch = desc.lPitch;
        fill_slot(handle, reinterpret_cast<intptr_t>(static_cast<IUnknown*>(surface)), depth, shape, height);
        return handle;
    });
}

int KT_API kt_vbopen(int handle) {
    // The unsigned comparison also rejects negative handles.
    if (static_cast<uint32_t>(handle) >= kBufferSlots) return -1;
    if (!slot_in_use(handle)) return -2;
    dd.active_surface = reinterpret_cast<IUnknown*>(buffers[handle].surface);
    activate_slot(handle, kt_colors() <= 8);
    // Comes last, once both the surface pointer and the slot's values are in place.
    active_surface_changed();
    return 0;
}

// Only deactivates: the slot keeps its surface and can be opened again.
int KT_API kt_vbclose(void) {
    active.handle = -1;
    dd.active_surface = nullptr;
    active_surface_changed();
    return 0;
}

int KT_API kt_vbfree(int handle) {
    free_slots(handle, release_surface);
    return 0;
}

int KT_API kt_vbcolors(void) {
    // Does nothing unless an 8-bit buffer is open.
    if (active.handle == -1 || (graphics.depth & 0xFF) != 8 || !dd.active_surface) return 0;
    with_generation([](auto g) { as<typename decltype(g)::Surface>(dd.active_surface)->SetPalette(dd.palette); });
    return 0;
}

}  // extern "C"
