// Direct3D objects (generations 2, 3 and 7): device enumeration from the machine's device list,
// device and viewport creation; and viewports.
#include "ddraw_objects.h"

namespace standin {
namespace {

// Lists the machine's 3D devices to callers, creates devices on render targets and creates the
// viewports that generations 2 and 3 draw through. The three CreateDevice forms share
// create_device, which matches the GUID against the device list and checks the target before
// making a Device. A viewport starts unattached; once a Device has added it, its bounds are
// checked against that device's target and its Clear is passed on to the device. Each Direct3D
// object holds a reference to the DirectDraw object it came from.
char kSoftwareName[] = "Software rasteriser";
char kHardwareName[] = "Hardware rasteriser";
char kDescription[] = "Stand-in Direct3D device";

// A device is known by its position in the settings list, from which its GUID is derived; -1 means
// that no entry matches.
int device_index(REFCLSID guid) {
    const auto& devices = dx_settings().devices;
    for (size_t i = 0; i < devices.size(); ++i) {
        GUID g = direct3d_device_guid(static_cast<int>(i));
        if (IsEqualGUID(guid, g)) return static_cast<int>(i);
    }
    return -1;
}

// A device on a render target: the device must know the target's depth, and that of the z-buffer
// attached to it.
HRESULT create_device(int generation, REFCLSID guid, bool given, Surface* target, Device** result) {
    *result = nullptr;
    int index = device_index(guid);
    // The flag given tells a null target pointer from one that Surface::from turned into null: the
    // first is a bad parameter, the second an invalid object on the next line.
    if (index < 0 || !given) return DDERR_INVALIDPARAMS;
    if (!target) return DDERR_INVALIDOBJECT;
    if (!(target->caps & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
    const Direct3DDeviceInfo& info = dx_settings().devices[static_cast<size_t>(index)];
    // The primary surface is judged by the screen's current format, other targets by their own.
    DDPIXELFORMAT pf = target->primary ? screen_format() : target->format;
    // The supported depths are a bit mask, so one AND with the bit for this depth answers the
    // question.
    if (!(info.render_depths & depth_bit(pf.dwRGBBitCount))) return DDERR_INVALIDPIXELFORMAT;
    // Each attached z surface must have a depth the device supports; a target without one passes.
    for (const Surface* z : target->attached)
        if ((z->caps & DDSCAPS_ZBUFFER) && !(info.zbuffer_depths & depth_bit(z->format.dwZBufferBitDepth)))
            return DDERR_INVALIDPIXELFORMAT;
    // A lost target is reported last, so a mismatch of capability or format takes precedence over
    // it.
    if (target->lost) return DDERR_SURFACELOST;
    *result = make_com<Device>(generation, target);
    return DD_OK;
}

}  // namespace

// The reference keeps the DirectDraw object alive for as long as this one exists; the destructor
// returns it.
Direct3D::Direct3D(int g, DirectDraw* o) : ComObject(kKind), generation(g), owner(o) { owner->add_ref(); }

Direct3D::~Direct3D() { owner->release(); }

HRESULT Direct3D::QueryInterface(REFIID iid, void** object) {
    KT_DX_ENTER("IDirect3D::QueryInterface");
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // Each generation exposes its own interface, while IUnknown gives the same base pointer for
    // each of them, so callers can compare identities.
    if (IsEqualGUID(iid, IID_IUnknown) || (generation == 2 && IsEqualGUID(iid, IID_IDirect3D2)))
        *object = static_cast<IDirect3D2*>(this);
    else if (generation == 3 && IsEqualGUID(iid, IID_IDirect3D3))
        *object = static_cast<IDirect3D3*>(this);
    else if (generation == 7 && IsEqualGUID(iid, IID_IDirect3D7))
        *object = static_cast<IDirect3D7*>(this);
    else
        return E_NOINTERFACE;
    add_ref();
    return DD_OK;
}

ULONG Direct3D::AddRef() {
    enter("IDirect3D::AddRef");
    return add_ref();
}

ULONG Direct3D::Release() {
    enter("IDirect3D::Release");
    return release();
}

HRESULT Direct3D::EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) {
    KT_DX_ENTER("IDirect3D::EnumDevices");
    if (!callback) return DDERR_INVALIDPARAMS;
    const auto devices = dx_settings().devices;  // a callback may change the machine's list
    for (size_t i = 0; i < devices.size(); ++i) {
        // Both descriptions are passed to the callback, but only the one matching the device's
        // kind is filled in; the other stays zero apart from its size.
        D3DDEVICEDESC hardware{}, software{};
        hardware.dwSize = software.dwSize = sizeof(D3DDEVICEDESC);
        D3DDEVICEDESC& d = devices[i].hardware ? hardware : software;
        d.dcmColorModel = D3DCOLOR_RGB;
        d.dwDevCaps = devices[i].hardware ? D3DDEVCAPS_HWRASTERIZATION : 0;
        d.dwDeviceRenderBitDepth = static_cast<DWORD>(devices[i].render_depths);
        d.dwDeviceZBufferBitDepth = static_cast<DWORD>(devices[i].zbuffer_depths);
        GUID guid = direct3d_device_guid(static_cast<int>(i));
        char* name = devices[i].hardware ? kHardwareName : kSoftwareName;
        // Cancelling only ends the loop; the enumeration still succeeds.
        if (callback(&guid, kDescription, name, &hardware, &software, context) == D3DENUMRET_CANCEL) break;
    }
    return DD_OK;
}

HRESULT Direct3D::EnumDevices(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) {
    KT_DX_ENTER("IDirect3D::EnumDevices");
    if (!callback) return DDERR_INVALIDPARAMS;
    // A copy is walked here as well, so the loop stays valid if the callback changes the settings.
    const auto devices = dx_settings().devices;
    for (size_t i = 0; i < devices.size(); ++i) {
        D3DDEVICEDESC7 d{};
        d.dwDevCaps = devices[i].hardware ? D3DDEVCAPS_HWRASTERIZATION : 0;
        d.dwDeviceRenderBitDepth = static_cast<DWORD>(devices[i].render_depths);
        d.dwDeviceZBufferBitDepth = static_cast<DWORD>(devices[i].zbuffer_depths);
        // This callback takes no separate GUID argument, so the GUID travels inside the
        // description.
        d.deviceGUID = direct3d_device_guid(static_cast<int>(i));
        char* name = devices[i].hardware ? kHardwareName : kSoftwareName;
        if (callback(kDescription, name, &d, context) == D3DENUMRET_CANCEL) break;
    }
    return DD_OK;
}

HRESULT Direct3D::CreateViewport(LPDIRECT3DVIEWPORT2* viewport, IUnknown* outer) {
    KT_DX_ENTER("IDirect3D::CreateViewport");
    // Aggregation is not supported, so an outer object is refused.
    if (!viewport || outer) return DDERR_INVALIDPARAMS;
    *viewport = make_com<Viewport>();
    return DD_OK;
}

HRESULT Direct3D::CreateViewport(LPDIRECT3DVIEWPORT3* viewport, LPUNKNOWN outer) {
    KT_DX_ENTER("IDirect3D::CreateViewport");
    if (!viewport || outer) return DDERR_INVALIDPARAMS;
    *viewport = make_com<Viewport>();
    return DD_OK;
}

HRESULT Direct3D::CreateDevice(REFCLSID guid, LPDIRECTDRAWSURFACE target, LPDIRECT3DDEVICE2* result) {
    KT_DX_ENTER("IDirect3D::CreateDevice");
    if (!result) return DDERR_INVALIDPARAMS;
    Device* d = nullptr;
    // Failure leaves d null, so the caller's pointer is null unless a device was made.
    HRESULT hr = create_device(2, guid, target != nullptr, Surface::from(target), &d);
    *result = d;
    return hr;
}

HRESULT Direct3D::CreateDevice(REFCLSID guid, LPDIRECTDRAWSURFACE4 target, LPDIRECT3DDEVICE3* result, LPUNKNOWN outer) {
    KT_DX_ENTER("IDirect3D::CreateDevice");
    // Refusing these arguments comes before anything is written, so the caller's result pointer is
    // left as it was.
    if (!result || outer) return DDERR_INVALIDPARAMS;
    Device* d = nullptr;
    HRESULT hr = create_device(3, guid, target != nullptr, Surface::from(target), &d);
    *result = d;
    return hr;
}

HRESULT Direct3D::CreateDevice(REFCLSID guid, LPDIRECTDRAWSURFACE7 target, LPDIRECT3DDEVICE7* result) {
    KT_DX_ENTER("IDirect3D::CreateDevice");
    if (!result) return DDERR_INVALIDPARAMS;
    Device* d = nullptr;
    HRESULT hr = create_device(7, guid, target != nullptr, Surface::from(target), &d);
    *result = d;
    return hr;
}

HRESULT Direct3D::EvictManagedTextures() {
    KT_DX_ENTER("IDirect3D::EvictManagedTextures");
    return DD_OK;  // no surface here is a managed texture
}

// ---- viewports ----

Viewport::~Viewport() = default;

HRESULT Viewport::QueryInterface(REFIID iid, void** object) {
    KT_DX_ENTER("IDirect3DViewport::QueryInterface");
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // One object serves both viewport interfaces, since IDirect3DViewport3 extends
    // IDirect3DViewport2 and its pointer is valid for either.
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDirect3DViewport2) &&
        !IsEqualGUID(iid, IID_IDirect3DViewport3))
        return E_NOINTERFACE;
    *object = static_cast<IDirect3DViewport3*>(this);
    add_ref();
    return DD_OK;
}

ULONG Viewport::AddRef() {
    enter("IDirect3DViewport::AddRef");
    return add_ref();
}

ULONG Viewport::Release() {
    enter("IDirect3DViewport::Release");
    return release();
}

HRESULT Viewport::SetViewport2(LPD3DVIEWPORT2 v) {
    KT_DX_ENTER("IDirect3DViewport::SetViewport2");
    // The caller must fill in dwSize beforehand, and an empty viewport is refused.
    if (!v || v->dwSize != sizeof(D3DVIEWPORT2) || v->dwWidth == 0 || v->dwHeight == 0) return DDERR_INVALIDPARAMS;
    // Before the viewport is added to a device there is no target to measure against, so any
    // position is accepted; Device::view clips it when drawing.
    if (device) {
        PixelStore target = device->target->pixels();
        // Widening to 64 bits keeps a large offset plus a size from wrapping round to a small sum
        // that would pass.
        if (uint64_t{v->dwX} + v->dwWidth > static_cast<uint64_t>(target.width) ||
            uint64_t{v->dwY} + v->dwHeight > static_cast<uint64_t>(target.height))
            return DDERR_INVALIDPARAMS;
    }
    record = *v;
    // Until this is set, GetViewport2 and Clear fail and the device refuses to draw through this
    // viewport.
    set = true;
    return DD_OK;
}

HRESULT Viewport::GetViewport2(LPD3DVIEWPORT2 v) {
    KT_DX_ENTER("IDirect3DViewport::GetViewport2");
    if (!v || v->dwSize != sizeof(D3DVIEWPORT2) || !set) return DDERR_INVALIDPARAMS;
    *v = record;
    return DD_OK;
}

HRESULT Viewport::Clear(DWORD count, LPD3DRECT rects, DWORD flags) {
    KT_DX_ENTER("IDirect3DViewport::Clear");
    // Clearing needs a device to supply the target and a record to supply the area.
    if (!device || !set) return DDERR_INVALIDPARAMS;
    RECT view{static_cast<LONG>(record.dwX), static_cast<LONG>(record.dwY),
              static_cast<LONG>(record.dwX + record.dwWidth), static_cast<LONG>(record.dwY + record.dwHeight)};
    return device->clear(count, rects, flags, 0, 1.0f, view);  // no background material: black, far depth
}

}  // namespace standin
