// DirectDraw bring-up and release: the generation, the cooperative level, the display mode, the
// primary surface with its clipper or palette, the display's pixel masks and the back buffer as
// buffer 0 (Direct3D is in directdraw_d3d.dx.cpp).
#include "buffers.h"
#include "directdraw.h"
#include "directdraw_state.h"

namespace kt {

DirectDrawState dd;

namespace {

using CreateFunction = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);
using CreateExFunction = HRESULT(WINAPI*)(GUID*, LPVOID*, REFIID, IUnknown*);

template <class F>
F export_of(const char* name) {
    FARPROC address = GetProcAddress(dd.module, name);
    return address ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(address)) : nullptr;
}

template <class T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Steps 1 to 3: the DirectDraw object of the highest generation the range allows.
bool create_directdraw() {
    if (!dd.module) dd.module = LoadLibraryA("DDRAW.DLL");
    if (!dd.module) return false;
    if (dd.highest > 6) {
        if (auto create_ex = export_of<CreateExFunction>("DirectDrawCreateEx")) {
            void* object = nullptr;
            if (stored(create_ex(nullptr, &object, IID_IDirectDraw7, nullptr)) && object) {
                dd.ddraw = static_cast<IDirectDraw7*>(object);
                dd.generation = 7;
                return true;
            }
        }
    }
    auto create = export_of<CreateFunction>("DirectDrawCreate");
    if (!create || !stored(create(nullptr, &dd.first, nullptr)) || !dd.first) return false;
    if (dd.highest > 5) {
        if (dd.lowest >= 7) return false;
        IDirectDraw4* ddraw4 = nullptr;
        if (stored(dd.first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&ddraw4))) && ddraw4) {
            dd.ddraw = ddraw4;
            dd.generation = 6;
            return true;
        }
    }
    if (dd.lowest >= 6) return false;
    IDirectDraw2* ddraw2 = nullptr;
    if (!stored(dd.first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&ddraw2))) || !ddraw2) return false;
    dd.ddraw = ddraw2;
    dd.generation = 5;
    return true;
}

template <class G>
bool create_primary(typename G::DirectDraw* ddraw, DWORD flags, DWORD caps, DWORD fallback_caps, DWORD back_buffers) {
    typename G::Surface* primary = nullptr;
    auto& desc = surface_desc<G>();
    desc.dwFlags = flags;
    desc.dwBackBufferCount = back_buffers;
    desc.ddsCaps.dwCaps = caps;
    if (FAILED(ddraw->CreateSurface(&desc, &primary, nullptr))) {
        desc.ddsCaps.dwCaps = fallback_caps;
        if (!stored(ddraw->CreateSurface(&desc, &primary, nullptr))) return false;
    }
    dd.status = DD_OK;
    dd.primary = primary;
    return primary != nullptr;
}

// Step 5: a window on the desktop, blits clipped to it.
template <class G>
bool bring_up_windowed(typename G::DirectDraw* ddraw) {
    if (!stored(ddraw->SetCooperativeLevel(dd.window, DDSCL_NORMAL))) return false;
    if (!create_primary<G>(ddraw, DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY, DDSCAPS_PRIMARYSURFACE, 0))
        return false;
    if (!stored(ddraw->CreateClipper(0, &dd.clipper, nullptr)) || !dd.clipper) return false;
    if (!stored(dd.clipper->SetHWnd(0, dd.window))) return false;
    if (!stored(as<typename G::Surface>(dd.primary)->SetClipper(dd.clipper))) return false;
    const int depth = kt_colors();
    if (depth != 8 && !read_display_masks(depth)) return false;
    dd.usage = 0;
    return true;
}

// Step 6: the whole screen in the chosen mode, with a back buffer when flipping.
template <class G>
bool bring_up_fullscreen(typename G::DirectDraw* ddraw) {
    if (!stored(ddraw->SetCooperativeLevel(dd.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                          DDSCL_ALLOWMODEX)))
        return false;
    auto set_mode = [&] {
        return ddraw->SetDisplayMode(static_cast<DWORD>(dd.fullscreen_width), static_cast<DWORD>(dd.fullscreen_height),
                                     static_cast<DWORD>(dd.fullscreen_depth), 0, 0);
    };
    HRESULT mode = set_mode();
    if (FAILED(mode) && !(dd.flags & kNoDepthFallback) && (dd.fullscreen_depth == 24 || dd.fullscreen_depth == 32)) {
        dd.flags |= kNoDepthFallback;
        dd.fullscreen_depth = 56 - dd.fullscreen_depth;
        mode = set_mode();
    }
    if (!stored(mode)) return false;

    const bool flipping = (dd.flags & kPageFlipping) != 0;
    DWORD flags = DDSD_CAPS, caps = DDSCAPS_PRIMARYSURFACE | dd.caps3d;
    if (flipping) {
        flags |= DDSD_BACKBUFFERCOUNT;
        caps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    }
    if (!create_primary<G>(ddraw, flags, caps | DDSCAPS_VIDEOMEMORY, caps & ~DDSCAPS_3DDEVICE, flipping ? 1 : 0))
        return false;
    if (dd.fullscreen_depth <= 8) {
        if (!stored(ddraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_INITIALIZE, palette.entries,
                                         &dd.palette, nullptr)) ||
            !dd.palette)
            return false;
        if (!stored(as<typename G::Surface>(dd.primary)->SetPalette(dd.palette))) return false;
    }
    kt_vbdepth(dd.fullscreen_depth);
    if (dd.fullscreen_depth > 8 && !read_display_masks(dd.fullscreen_depth)) return false;
    dd.usage = 0;
    if (!flipping) return true;
    dd.usage = -1;
    if (!back_buffer_to_slot0()) return false;
    dd.usage = 0;
    if (!dd.direct3d && (dd.flags & (kSoftware3D | kHardware3D))) direct3d_startup();
    return true;
}

bool bring_up() {
    if (!create_directdraw()) return false;
    use_generation(dd.generation);
    bind_window();
    dd.memory_caps = DDSCAPS_SYSTEMMEMORY;
    return with_generation([](auto g) {
        using G = decltype(g);
        auto* ddraw = as<typename G::DirectDraw>(dd.ddraw);
        return dd.fullscreen_depth == 0 ? bring_up_windowed<G>(ddraw) : bring_up_fullscreen<G>(ddraw);
    });
}

// Releases every DirectDraw and Direct3D object the state holds, each only if present. Objects of
// a generation not yet known (handed over with kt_ddsetobj and never applied) are only released.
void release_objects() {
    release(dd.viewport);
    release(dd.device);
    release(dd.direct3d);
    release(dd.zbuffer);
    const bool known = dd.generation >= 5;
    if (dd.ddraw && known && dd.fullscreen_depth != 0 && (dd.flags & kPageFlipping))
        with_generation([](auto g) { as<typename decltype(g)::DirectDraw>(dd.ddraw)->FlipToGDISurface(); });
    if (dd.palette) {
        if (dd.primary && known)
            with_generation([](auto g) { as<typename decltype(g)::Surface>(dd.primary)->SetPalette(nullptr); });
        release(dd.palette);
    }
    if (dd.clipper) {
        if (dd.primary && known)
            with_generation([](auto g) { as<typename decltype(g)::Surface>(dd.primary)->SetClipper(nullptr); });
        release(dd.clipper);
    }
    release(dd.primary);
    dd.active_surface = nullptr;
    release(dd.ddraw);
    release(dd.first);
    // With the device gone no drawing path may take the Direct3D route.
    dd.usage = -1;
    dd.partial = false;
}

}  // namespace

void use_generation(int generation) {
    dd.generation = generation == 7 || generation == 6 ? generation : 5;
    dd.texture_argument = dd.generation == 5 ? D3DRENDERSTATE_TEXTUREHANDLE : 0;
    dd.vertex_type = dd.generation == 5 ? static_cast<DWORD>(D3DVT_TLVERTEX)
                                        : D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    dd.desc.dwSize = sizeof(DDSURFACEDESC);
    dd.desc2.dwSize = sizeof(DDSURFACEDESC2);
}

void bind_window() {
    // Applications start the library on WM_CREATE, before their window can have the focus; the
    // window of the window DC is then the one meant.
    dd.window = GetFocus();
    if (!dd.window) dd.window = WindowFromDC(graphics.window_dc);
}

bool read_display_masks(int depth) {
    if (!dd.primary) return false;
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    HRESULT result = with_generation(
        [&](auto g) { return as<typename decltype(g)::Surface>(dd.primary)->GetPixelFormat(&format); });
    if (!stored(result)) return false;
    dd.alpha_mask = format.dwRGBAlphaBitMask;
    dd.blue_mask = format.dwBBitMask;
    dd.green_mask = format.dwGBitMask;
    dd.red_mask = format.dwRBitMask;
    if (depth == 16) pixel_layout16 = dd.red_mask == 0xF800 ? kLayout565 : kLayout555;
    return true;
}

bool back_buffer_to_slot0() {
    if (!dd.primary) return false;
    return with_generation([](auto g) {
        using G = decltype(g);
        auto* primary = as<typename G::Surface>(dd.primary);
        // Generations 6 and 7 read a DDSCAPS2: all of it must be the request.
        dd.caps_scratch = DDSCAPS2{};
        dd.caps_scratch.dwCaps = DDSCAPS_BACKBUFFER;
        typename G::Surface* back = nullptr;
        if (!stored(primary->GetAttachedSurface(reinterpret_cast<typename G::Caps*>(&dd.caps_scratch), &back)) || !back)
            return false;
        // The back buffer's own description gives the pitch its rows are addressed with.
        auto& desc = surface_desc<G>();
        if (!stored(back->GetSurfaceDesc(&desc))) {
            back->Release();
            return false;
        }
        // Buffer 0 is drawn on as the mode describes it: a back buffer made for another mode
        // (objects handed over with kt_ddsetobj) would be written past its rows' ends.
        if (dd.fullscreen_width <= 0 || dd.fullscreen_height <= 0 ||
            desc.dwWidth < static_cast<DWORD>(dd.fullscreen_width) ||
            desc.dwHeight < static_cast<DWORD>(dd.fullscreen_height) ||
            desc.ddpfPixelFormat.dwRGBBitCount != static_cast<DWORD>(dd.fullscreen_depth)) {
            dd.status = DDERR_WRONGMODE;
            back->Release();
            return false;
        }
        // Adopting the same flip chain again (a second kt_ddapply) finds its back buffer in slot 0
        // already: the slot keeps the one reference it holds.
        const auto surface = reinterpret_cast<intptr_t>(static_cast<IUnknown*>(back));
        if (buffers[0].surface == surface) back->Release();
        const BufferShape shape{dd.fullscreen_width, static_cast<int32_t>(desc.lPitch)};
        fill_slot(0, surface, dd.fullscreen_depth, shape, dd.fullscreen_height);
        return true;
    });
}

int directdraw_startup() {
    dd.usage = -1;
    dd.lock_count = 0;
    if (dd.zbuffer) {
        // The z-buffer stays attached to its back buffer; the library lets go of its own reference.
        dd.zbuffer->Release();
        dd.zbuffer = nullptr;
    }
    if (dd.ddraw && dd.primary && !dd.partial) {
        dd.usage = 0;
        return 0;
    }
    // What a failed bring-up left (or a DirectDraw object without a primary surface) cannot show
    // anything: start over.
    release_objects();
    dd.partial = !bring_up();
    return dd.partial ? -1 : dd.usage;
}

void directdraw_shutdown() {
    release_objects();
    if (dd.module && !graphics.nt) {
        FreeLibrary(dd.module);
        dd.module = nullptr;
    }
}

}  // namespace kt
