// Direct3D bring-up on the back buffer: the Direct3D object of the generation, the device choice
// (the first suitable hardware device wins; a later software device replaces an earlier one), the
// z-buffer depth and the viewport. Any failure leaves usage 0 and 2D drawing unaffected.
#include "directdraw_state.h"

#include <initializer_list>

namespace kt {
namespace {

constexpr DWORD kAnyZDepth = DDBD_8 | DDBD_16 | DDBD_24 | DDBD_32;

// What the enumeration looks for and what it found.
struct DeviceSearch {
    // Both flags can end up true, when a software device was recorded before a hardware one;
    // device and zbuffer_depths then describe the hardware device.
    bool hardware = false;
    bool software = false;
    DWORD render_depth = 0;  // DDBD_ bit of the mode's depth
    int32_t flags = 0;
    GUID device{};
    DWORD zbuffer_depths = 0;
};

// Any other depth gives 0, which matches no device's render depths, so suitable then refuses every
// device.
DWORD depth_bit(int depth) {
    switch (depth) {
        case 8: return DDBD_8;
        case 16: return DDBD_16;
        case 24: return DDBD_24;
        case 32: return DDBD_32;
        default: return 0;
    }
}

// A device must render at the mode's depth; its z-buffer depths matter only when kZBuffer3D asks
// for a z-buffer.
bool suitable(const DeviceSearch& s, DWORD render_depths, DWORD zbuffer_depths) {
    return (render_depths & s.render_depth) && (!(s.flags & kZBuffer3D) || (zbuffer_depths & kAnyZDepth));
}

// Records a device; the search stops at a hardware device.
HRESULT consider(DeviceSearch& s, bool hardware, const GUID& guid, DWORD render_depths, DWORD zbuffer_depths) {
    // A kind of device the flags do not ask for is passed over, and the enumeration goes on to the
    // next one.
    if (!(s.flags & (hardware ? kHardware3D : kSoftware3D)) || !suitable(s, render_depths, zbuffer_depths))
        return D3DENUMRET_OK;
    s.device = guid;
    s.zbuffer_depths = zbuffer_depths;
    (hardware ? s.hardware : s.software) = true;
    // A software device lets the enumeration continue, because a hardware device may still follow
    // and replace it.
    return hardware ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

HRESULT CALLBACK d3denumcallback(GUID* guid, LPSTR, LPSTR, LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software,
                                 LPVOID context) {
    auto& s = *static_cast<DeviceSearch*>(context);
    if (!guid) return D3DENUMRET_OK;
    // This callback gets two descriptions per device; a nonzero colour model in the hardware one
    // makes it a hardware device, and only otherwise is the software one looked at.
    if (hardware && hardware->dcmColorModel)
        return consider(s, true, *guid, hardware->dwDeviceRenderBitDepth, hardware->dwDeviceZBufferBitDepth);
    if (software && software->dcmColorModel)
        return consider(s, false, *guid, software->dwDeviceRenderBitDepth, software->dwDeviceZBufferBitDepth);
    return D3DENUMRET_OK;
}

HRESULT CALLBACK d3denumcallback7(LPSTR, LPSTR, LPD3DDEVICEDESC7 desc, LPVOID context) {
    auto& s = *static_cast<DeviceSearch*>(context);
    if (!desc) return D3DENUMRET_OK;
    // Here there is a single description, so the hardware rasterization capability decides the
    // kind.
    return consider(s, (desc->dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0, desc->deviceGUID,
                    desc->dwDeviceRenderBitDepth, desc->dwDeviceZBufferBitDepth);
}

template <class G>
HRESULT create_device(typename G::Direct3D* d3d, const GUID& guid, typename G::Surface* target,
                      typename G::Device** device) {
    // The generation 6 call takes a fourth argument, so the choice must be made at compile time:
    // each instantiation compiles only the call its interface has.
    if constexpr (G::number == 6) return d3d->CreateDevice(guid, target, device, nullptr);
    else return d3d->CreateDevice(guid, target, device);
}

// A z-buffer surface of one depth for the back buffer.
template <class G>
HRESULT create_zbuffer(int depth, DWORD caps, typename G::Surface** z) {
    auto& desc = surface_desc<G>();
    // The z-buffer takes the full-screen mode's size because it is to be attached to the back
    // buffer.
    desc.dwWidth = static_cast<DWORD>(dd.fullscreen_width);
    desc.dwHeight = static_cast<DWORD>(dd.fullscreen_height);
    desc.ddsCaps.dwCaps = caps;
    // Generation 5 states the depth in a field of the surface description; the others state it in
    // a pixel format, together with the mask of the depth bits.
    if constexpr (G::number == 5) {
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_ZBUFFERBITDEPTH;
        desc.dwZBufferBitDepth = static_cast<DWORD>(depth);
    } else {
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        desc.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
        desc.ddpfPixelFormat.dwZBufferBitDepth = static_cast<DWORD>(depth);
        // The shift is done in 64 bits because shifting a 32-bit value by 32 is undefined. Depth
        // 16 gives 0xFFFF and depth 32 gives 0xFFFFFFFF.
        desc.ddpfPixelFormat.dwZBitMask = static_cast<DWORD>((uint64_t{1} << depth) - 1);  // all 32 bits at 32
    }
    return as<typename G::DirectDraw>(dd.ddraw)->CreateSurface(&desc, z, nullptr);
}

// The device on the back buffer with the deepest z-buffer that works, depths 32, 24, 16, 8 tried
// in turn. A depth whose surface cannot be attached, or on which the device cannot be made, is
// let go again.
template <class G>
bool create_device_with_zbuffer(typename G::Direct3D* d3d, const DeviceSearch& found, DWORD caps,
                                typename G::Surface* back, typename G::Device** device) {
    for (int depth : {32, 24, 16, 8}) {
        if (!(found.zbuffer_depths & depth_bit(depth))) continue;
        typename G::Surface* z = nullptr;
        if (!stored(create_zbuffer<G>(depth, caps, &z)) || !z) continue;
        // The z-buffer has to be attached before the device is created, as the device takes its
        // depth buffer from the render target's attachments.
        if (!stored(back->AddAttachedSurface(z))) {
            z->Release();
            continue;
        }
        if (!stored(create_device<G>(d3d, found.device, back, device)) || !*device) {
            *device = nullptr;
            // Detaching drops the reference the attachment held, and the Release after it drops
            // the one from creation; both must go before a shallower depth is tried.
            back->DeleteAttachedSurface(0, z);
            z->Release();
            continue;
        }
        // The reference from creation passes to dd.zbuffer, which direct3d_startup releases if a
        // later step fails.
        dd.zbuffer = z;
        return true;
    }
    dd.status = DDERR_NOZBUFFERHW;
    return false;
}

template <class G>
bool set_viewport(typename G::Direct3D* d3d, typename G::Device* device) {
    const DWORD width = static_cast<DWORD>(dd.fullscreen_width), height = static_cast<DWORD>(dd.fullscreen_height);
    if constexpr (G::number == 7) {
        (void)d3d;
        // The viewport covers the whole full-screen mode with depths from 0 to 1, and is kept in
        // dd as it was set.
        dd.viewport7 = D3DVIEWPORT7{0, 0, width, height, 0.0f, 1.0f};
        return stored(device->SetViewport(&dd.viewport7));
    } else {
        typename G::Viewport* viewport = nullptr;
        if (!stored(d3d->CreateViewport(&viewport, nullptr)) || !viewport) return false;
        // Recorded before the remaining steps, so the pointer is not lost when one of them fails.
        dd.viewport = viewport;
        // The order matters: a viewport must belong to a device before it can be given its
        // dimensions or be made the current one.
        if (!stored(device->AddViewport(viewport))) return false;
        // The clip volume equals the screen in pixels: at 640 by 480 it starts at 0, 0 and is 640
        // wide and 480 high, with depths from 0 to 1.
        dd.viewport2 = D3DVIEWPORT2{sizeof(D3DVIEWPORT2), 0, 0, width, height, 0.0f, 0.0f,
                                    static_cast<D3DVALUE>(width), static_cast<D3DVALUE>(height), 0.0f, 1.0f};
        if (!stored(viewport->SetViewport2(&dd.viewport2))) return false;
        return stored(device->SetCurrentViewport(viewport));
    }
}

template <class G>
bool bring_up_direct3d() {
    typename G::Direct3D* d3d = nullptr;
    // The interface asked for must match G::Direct3D, because QueryInterface writes the pointer
    // through an untyped void**.
    const GUID& iid = G::number == 7 ? IID_IDirect3D7 : G::number == 6 ? IID_IDirect3D3 : IID_IDirect3D2;
    if (!stored(dd.ddraw->QueryInterface(iid, reinterpret_cast<void**>(&d3d))) || !d3d) return false;
    dd.direct3d = d3d;

    DeviceSearch search;
    search.render_depth = depth_bit(dd.fullscreen_depth);
    search.flags = dd.flags;
    HRESULT enumerated;
    if constexpr (G::number == 7) enumerated = d3d->EnumDevices(d3denumcallback7, &search);
    else enumerated = d3d->EnumDevices(d3denumcallback, &search);
    if (!stored(enumerated)) return false;
    DWORD zbuffer_caps = DDSCAPS_ZBUFFER;
    // Hardware is tested first because a software device found earlier leaves its flag set too.
    // The z-buffer's memory follows the device: video memory for hardware, system memory for
    // software.
    if (search.hardware) {
        // The usage is set before any device exists; if a later step fails, direct3d_startup puts
        // it back to 0.
        dd.usage = 2;
        zbuffer_caps |= DDSCAPS_VIDEOMEMORY;
    } else if (search.software) {
        dd.usage = 1;
        zbuffer_caps |= DDSCAPS_SYSTEMMEMORY;
    } else {
        return false;
    }

    // Slot 0 holds the back buffer, which becomes the device's render target.
    auto* back = as<typename G::Surface>(buffers[0].surface);
    typename G::Device* device = nullptr;
    if (!(dd.flags & kZBuffer3D)) {
        if (!stored(create_device<G>(d3d, search.device, back, &device)) || !device) return false;
    } else if (!(search.zbuffer_depths & kAnyZDepth)) {
        dd.status = DDERR_NOZBUFFERHW;
        return false;
    } else if (!create_device_with_zbuffer<G>(d3d, search, zbuffer_caps, back, &device)) {
        return false;
    }
    // Recorded before the viewport is set, so after a viewport failure the pointer remains while
    // the usage is 0; kt_ddframe therefore tests both.
    dd.device = device;
    return set_viewport<G>(d3d, device);
}

}  // namespace

// Needs DirectDraw up and the back buffer in slot 0; without either it returns and leaves the
// usage as it was.
void direct3d_startup() {
    if (!dd.ddraw || !buffers[0].surface) return;
    // with_generation picks the interface generation, and the whole bring-up is instantiated for
    // that one.
    bool up = with_generation([](auto g) { return bring_up_direct3d<decltype(g)>(); });
    if (!up) {
        dd.usage = 0;
        if (dd.zbuffer) {
            dd.zbuffer->Release();  // it stays attached to the back buffer, which holds it
            dd.zbuffer = nullptr;
        }
    }
}

}  // namespace kt
