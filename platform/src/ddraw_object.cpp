// DirectDraw: the DDRAW.DLL module, the DirectDraw object of every generation, and the test
// controls of what the machine's DirectX offers.
#include "ddraw_objects.h"
#include "screen.h"

namespace standin {
namespace {

// Three sizes at each of four depths make twelve modes, ordered by depth and then by size.
std::vector<DisplayMode> default_modes() {
    std::vector<DisplayMode> modes;
    for (int bits : {8, 16, 24, 32})
        for (auto [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) modes.push_back({w, h, bits});
    return modes;
}

DirectXSettings default_settings() {
    DirectXSettings s;
    s.modes = default_modes();
    s.devices = {{false, DDBD_16 | DDBD_24 | DDBD_32, DDBD_16 | DDBD_24 | DDBD_32}};
    return s;
}

template <class F>
FARPROC exported(F* function) {
    // The function's type is erased here, so the receiver must cast the pointer back to the true
    // signature before calling it.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));  // as GetProcAddress hands it out
}

std::vector<Export> ddraw_exports() {
    return {{"DirectDrawCreate", exported(&DirectDrawCreate)}, {"DirectDrawCreateEx", exported(&DirectDrawCreateEx)}};
}

// The constant exists for its initialiser: registering the module is a side effect of this file's
// static initialisation.
const bool ddraw_registered = register_builtin_module("DDRAW.DLL", ddraw_exports);

}  // namespace

// The settings are built on the first call, so code running during static initialisation can use
// them too. The test controls and the DirectDraw objects share this one instance.
DirectXSettings& dx_settings() {
    static DirectXSettings settings = default_settings();
    return settings;
}

// Interfaces are granted unless their name was put in the refused set, so an unknown name counts
// as granted.
bool interface_granted(const char* name) { return dx_settings().refused_interfaces.count(name) == 0; }

// An unlisted depth, 15 for example, gives 0, which matches no bit of a depth mask.
DWORD depth_bit(DWORD bits) {
    switch (bits) {
        case 8: return DDBD_8;
        case 16: return DDBD_16;
        case 24: return DDBD_24;
        case 32: return DDBD_32;
        default: return 0;
    }
}

void reset_directx() {
    (void)ddraw_registered;
    // Assigning a fresh value drops refused interfaces, changed modes and the recorded cooperative
    // level together. Objects that are still alive are not touched.
    dx_settings() = default_settings();
}

// ---- test control ----

void grant_interface(const std::string& name, bool granted) {
    if (granted) dx_settings().refused_interfaces.erase(name);
    else dx_settings().refused_interfaces.insert(name);
}

void set_display_modes(std::vector<DisplayMode> modes) { dx_settings().modes = std::move(modes); }

void refuse_video_primary(bool refuse) { dx_settings().refuse_video_primary = refuse; }

void set_direct3d_devices(std::vector<Direct3DDeviceInfo> devices) { dx_settings().devices = std::move(devices); }

// The index goes into the first field, so devices differ there alone: index 2 gives 0x6B740002.
GUID direct3d_device_guid(int index) {
    return GUID{0x6B740000u + static_cast<DWORD>(index), 0x3D3D, 0x11D2, {0x80, 0x6B, 0x74, 0x64, 0x65, 0x76, 0x00, 0x00}};
}

// Values outside 0 to 4096 are moved to the nearer end, so -8 becomes 0.
void set_pitch_padding(int bytes) { dx_settings().pitch_padding = std::clamp(bytes, 0, 4096); }

// Marks the surfaces alive at this moment; Blt and BltFast then answer DDERR_SURFACELOST while the
// flag is set.
void lose_surfaces() {
    for (Surface* s : Registry<Surface>::all()) s->lost = true;
}

void stay_lost(bool lost) { dx_settings().stay_lost = lost; }

// This is the level last set through whichever DirectDraw object, as SetCooperativeLevel records
// it in the shared settings.
unsigned long cooperative_level() { return dx_settings().level; }

HWND cooperative_window() { return dx_settings().window; }

int live_directx_objects() {
    int n = 0;
    for (const char* kind : {"directdraw", "surface", "clipper", "ddpalette", "direct3d", "d3ddevice", "viewport"})
        n += live_objects(kind);
    return n;
}

// ---- the DirectDraw object ----

DirectDraw::~DirectDraw() {
    // Giving up the display puts back the mode the application found.
    if (mode_changed) set_display(saved_width, saved_height, saved_bits);
}

// Each interface is a separate base class with its own address inside the object, so the cast must
// name the one asked for: a void pointer carries no type to correct it later. IUnknown is answered
// with the IDirectDraw base.
HRESULT DirectDraw::QueryInterface(REFIID iid, void** object) {
    KT_DX_ENTER("IDirectDraw::QueryInterface");
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDirectDraw)) {
        *object = static_cast<IDirectDraw*>(this);
    } else if (IsEqualGUID(iid, IID_IDirectDraw2) && interface_granted("IDirectDraw2")) {
        *object = static_cast<IDirectDraw2*>(this);
    } else if (IsEqualGUID(iid, IID_IDirectDraw4) && interface_granted("IDirectDraw4")) {
        *object = static_cast<IDirectDraw4*>(this);
    } else if (IsEqualGUID(iid, IID_IDirectDraw7) && interface_granted("IDirectDraw7")) {
        *object = static_cast<IDirectDraw7*>(this);
    } else {
        const std::pair<const GUID*, int> direct3d[] = {{&IID_IDirect3D2, 2}, {&IID_IDirect3D3, 3}, {&IID_IDirect3D7, 7}};
        for (auto [guid, generation] : direct3d) {
            if (!IsEqualGUID(iid, *guid)) continue;
            // Leaving the loop here leads to E_NOINTERFACE below, the same answer as for an
            // unknown iid.
            if (!interface_granted(("IDirect3D" + std::to_string(generation)).c_str())) break;
            // A Direct3D interface is a new object at each query. It returns before the add_ref()
            // below, which would count a reference on this DirectDraw object instead of the new
            // one.
            Direct3D* d3d = make_com<Direct3D>(generation, this);
            if (generation == 2) *object = static_cast<IDirect3D2*>(d3d);
            else if (generation == 3) *object = static_cast<IDirect3D3*>(d3d);
            else *object = static_cast<IDirect3D7*>(d3d);
            return DD_OK;
        }
        return E_NOINTERFACE;
    }
    add_ref();
    return DD_OK;
}

ULONG DirectDraw::AddRef() {
    enter("IDirectDraw::AddRef");
    return add_ref();
}

ULONG DirectDraw::Release() {
    enter("IDirectDraw::Release");
    return release();
}

HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, DWORD flags) {
    KT_DX_ENTER("IDirectDraw::SetCooperativeLevel");
    bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0, fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
    bool normal = (flags & DDSCL_NORMAL) != 0;
    // Exclusive and fullscreen must come together, and normal exactly when they are absent.
    // DDSCL_NORMAL alone passes, as does DDSCL_EXCLUSIVE with DDSCL_FULLSCREEN; flags of 0 fail
    // because normal and exclusive are then both false.
    if (exclusive != fullscreen || normal == exclusive) return DDERR_INVALIDPARAMS;
    if (exclusive && !IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
    // In normal mode the window may be null; the exclusive case has already been refused above.
    if (hwnd && !IsWindow(hwnd)) return DDERR_INVALIDPARAMS;
    window = hwnd;
    level = flags;
    // The level is kept twice: in the object for the surfaces it creates, and in the shared
    // settings for the test controls.
    dx_settings().level = flags;
    dx_settings().window = hwnd;
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags) {
    KT_DX_ENTER("IDirectDraw::SetDisplayMode");
    if (refresh != 0 || flags != 0) return DDERR_INVALIDPARAMS;
    for (const DisplayMode& m : dx_settings().modes) {
        if (static_cast<DWORD>(m.width) != width || static_cast<DWORD>(m.height) != height ||
            static_cast<DWORD>(m.bits) != bits)
            continue;
        // The mode is saved on the first change alone. Going from 1024x768 to 800x600 and then to
        // 640x480 must still bring back 1024x768 when the object is destroyed.
        if (!mode_changed) {
            const Machine& now = machine();
            saved_width = now.width, saved_height = now.height, saved_bits = now.bits;
            mode_changed = true;
        }
        // A 16-bit mode with five bits for each colour is handed on as depth 15, although the
        // application asks for it as 16.
        set_display(m.width, m.height, m.bits == 16 && m.rgb555 ? 15 : m.bits);
        return DD_OK;
    }
    return DDERR_INVALIDMODE;
}

HRESULT DirectDraw::FlipToGDISurface() {
    KT_DX_ENTER("IDirectDraw::FlipToGDISurface");
    // primary holds an id and not a pointer, so a primary surface that has since been released is
    // simply not found.
    auto* front = find<Surface>(reinterpret_cast<void*>(primary));
    // The display shows the memory GDI draws on again.
    if (front && front->back && !front->busy()) {
        // Completes the round of the flip chain: with a chain of 3 and one flip done, the loop
        // runs for n = 1 and n = 2, making three steps in total. With no flips outstanding it does
        // nothing.
        for (int n = front->flips; n > 0 && n < front->chain_length(); ++n)
            if (!front->swap_with_back()) break;
        front->flips = 0;
    }
    return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) {
    KT_DX_ENTER("IDirectDraw::CreateClipper");
    if (!clipper || flags != 0 || outer) return DDERR_INVALIDPARAMS;
    *clipper = make_com<Clipper>();
    return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) {
    KT_DX_ENTER("IDirectDraw::CreatePalette");
    if (!palette || !entries || outer) return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    if (!(flags & DDPCAPS_8BIT)) return DDERR_UNSUPPORTED;  // this machine's palettes are 256 entries
    DDPalette* p = make_com<DDPalette>();
    // Always reads 256 entries, so the caller's array must be that long.
    std::copy(entries, entries + 256, p->entries);
    *palette = p;
    return DD_OK;
}

// Common part of the CreateSurface overloads. first_generation tells create_surface which
// descriptor structure the untyped pointer refers to, so it must agree with the overload that was
// called.
HRESULT DirectDraw::make_surface(const void* desc, bool first_generation, Surface** result) {
    if (!result) return DDERR_INVALIDPARAMS;
    *result = nullptr;
    // Looking the id up anew lets an application create another primary surface after releasing
    // the first.
    bool primary_exists = find<Surface>(reinterpret_cast<void*>(primary)) != nullptr;
    HRESULT hr = create_surface(desc, first_generation, window, level, primary_exists, result);
    if (hr == DD_OK && (*result)->primary) primary = (*result)->id;
    return hr;
}

// s stays null when creation fails, so the caller's pointer is cleared as well. The assignment
// from Surface* selects the interface that this overload returns.
HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) {
    KT_DX_ENTER("IDirectDraw::CreateSurface");
    if (!surface || outer) return DDERR_INVALIDPARAMS;
    Surface* s = nullptr;
    HRESULT hr = make_surface(desc, true, &s);
    *surface = s;
    return hr;
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE4* surface, IUnknown* outer) {
    KT_DX_ENTER("IDirectDraw::CreateSurface");
    if (!surface || outer) return DDERR_INVALIDPARAMS;
    Surface* s = nullptr;
    HRESULT hr = make_surface(desc, false, &s);
    *surface = s;
    return hr;
}

// Uses the same descriptor as the overload above; they differ in the interface handed out.
HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) {
    KT_DX_ENTER("IDirectDraw::CreateSurface");
    if (!surface || outer) return DDERR_INVALIDPARAMS;
    Surface* s = nullptr;
    HRESULT hr = make_surface(desc, false, &s);
    *surface = s;
    return hr;
}

}  // namespace standin

using namespace standin;

extern "C" {

// Accepts just the default display driver (a null GUID) and no aggregation.
HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* object, IUnknown* outer) {
    KT_DX_ENTER("DirectDrawCreate");
    if (!object || outer || driver) return DDERR_INVALIDPARAMS;
    *object = make_com<DirectDraw>();
    return DD_OK;
}

HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* object, REFIID iid, IUnknown* outer) {
    KT_DX_ENTER("DirectDrawCreateEx");
    if (!object || outer || driver) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // An iid other than IDirectDraw7 is a wrong argument, while a refused IDirectDraw7 is reported
    // as a missing interface. Both checks come before the object is made, so a failure leaves
    // nothing to release.
    if (!IsEqualGUID(iid, IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
    if (!interface_granted("IDirectDraw7")) return E_NOINTERFACE;
    *object = static_cast<IDirectDraw7*>(make_com<DirectDraw>());
    return DD_OK;
}

}  // extern "C"
