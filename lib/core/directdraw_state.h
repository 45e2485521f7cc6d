// DirectDraw and Direct3D state of the DirectX variant: the objects the library holds, the settings
// that steer their bring-up, and the interfaces of each DirectDraw generation.
#pragma once

#include "state.h"

#include <d3d.h>
#include <ddraw.h>

#include <cstdint>

namespace kt {

// The kt_ddsetup flags.
constexpr int32_t kPageFlipping = 1;
constexpr int32_t kSoftware3D = 2;
constexpr int32_t kHardware3D = 4;
constexpr int32_t kZBuffer3D = 8;
constexpr int32_t kNoDepthFallback = 16;

// The interfaces and records of each DirectDraw generation (5: IDirectDraw2, 6: IDirectDraw4,
// 7: IDirectDraw7), for code written once for all three (see with_generation).
struct Generation5 {
    static constexpr int number = 5;
    using DirectDraw = IDirectDraw2;
    using Surface = IDirectDrawSurface;
    using SurfaceDesc = DDSURFACEDESC;
    using Caps = DDSCAPS;
    using Direct3D = IDirect3D2;
    using Device = IDirect3DDevice2;
    using Viewport = IDirect3DViewport2;
};
struct Generation6 {
    static constexpr int number = 6;
    using DirectDraw = IDirectDraw4;
    using Surface = IDirectDrawSurface4;
    using SurfaceDesc = DDSURFACEDESC2;
    using Caps = DDSCAPS2;
    using Direct3D = IDirect3D3;
    using Device = IDirect3DDevice3;
    using Viewport = IDirect3DViewport3;
};
struct Generation7 {
    static constexpr int number = 7;
    using DirectDraw = IDirectDraw7;
    using Surface = IDirectDrawSurface7;
    using SurfaceDesc = DDSURFACEDESC2;
    using Caps = DDSCAPS2;
    using Direct3D = IDirect3D7;
    using Device = IDirect3DDevice7;
    using Viewport = void;  // generation 7 sets the viewport on the device
};

struct DirectDrawState {
    DWORD caps3d = 0;  // DDSCAPS_3DDEVICE when the flags ask for 3D
    IUnknown* device = nullptr;  // IDirect3DDevice2, 3 or 7 by generation
    IUnknown* direct3d = nullptr;  // IDirect3D2, 3 or 7
    DWORD texture_argument = 0;  // generation 5: D3DRENDERSTATE_TEXTUREHANDLE; 6 and 7: stage 0
    int32_t usage = 0;  // -1 DirectDraw failed, 0 no 3D, 1 software device, 2 hardware device
    DWORD vertex_type = 0;  // generation 5: D3DVT_TLVERTEX; 6 and 7: the flexible format 0x1C4
    IUnknown* viewport = nullptr;  // IDirect3DViewport2 or 3
    int32_t zbuffer_enabled = 0;
    IUnknown* zbuffer = nullptr;  // the z-buffer surface attached to the back buffer
    IUnknown* active_surface = nullptr;  // surface of the active buffer
    int32_t blit = 0;  // kt_ddsetblt
    IDirectDrawClipper* clipper = nullptr;  // windowed mode
    int32_t fullscreen_depth = 0;  // 0: windowed
    int32_t flags = 0;  // kt_ddsetup, five bits
    HMODULE module = nullptr;  // "DDRAW.DLL"
    HWND window = nullptr;
    int32_t lock_count = 0;
    DWORD alpha_mask = 0, blue_mask = 0, green_mask = 0, red_mask = 0;  // the primary surface's format
    DWORD memory_caps = 0;  // DDSCAPS_SYSTEMMEMORY or DDSCAPS_VIDEOMEMORY for new buffers
    IDirectDraw* first = nullptr;  // from DirectDrawCreate
    IUnknown* ddraw = nullptr;  // IDirectDraw2, 4 or 7
    IDirectDrawPalette* palette = nullptr;  // full screen at 8 bits
    IUnknown* primary = nullptr;
    HRESULT status = 0;  // the last stored DirectDraw or Direct3D result
    IUnknown* texture = nullptr;
    int32_t fullscreen_width = 0, fullscreen_height = 0;
    D3DVIEWPORT2 viewport2{};  // generations 5 and 6
    D3DVIEWPORT7 viewport7{};  // generation 7
    DDBLTFX blitfx{};
    DDSURFACEDESC desc{};  // generation 5
    DDSURFACEDESC2 desc2{};  // generations 6 and 7
    POINT origin{};  // scratch for the blits to the window
    RECT dest{}, source{};
    DDSCAPS2 caps_scratch{};  // attached-surface lookup; generations 6 and 7 read all of it
    int32_t highest = 7, lowest = 5;  // kt_ddsetversion
    int32_t generation = 0;  // 5, 6 or 7 once DirectDraw came up or kt_ddapply adopted objects
    bool partial = false;  // the objects held are what a failed bring-up left
};

extern DirectDrawState dd;

// Runs f with the Generation type of the generation in use (5 when none is).
template <class F>
decltype(auto) with_generation(F&& f) {
    switch (dd.generation) {
        case 7: return f(Generation7{});
        case 6: return f(Generation6{});
        default: return f(Generation5{});
    }
}

// An object of the state as the interface of generation G.
template <class I>
I* as(IUnknown* object) {
    return static_cast<I*>(object);
}
template <class I>
I* as(intptr_t object) {
    return static_cast<I*>(reinterpret_cast<IUnknown*>(object));
}

// The library's surface description for generation G, cleared, its size field set to the size of
// the structure on this system, the only size DirectDraw accepts (on 32-bit Windows 108 and 124).
template <class G>
typename G::SurfaceDesc& surface_desc() {
    if constexpr (G::number == 5) {
        dd.desc = DDSURFACEDESC{};
        dd.desc.dwSize = sizeof(DDSURFACEDESC);
        return dd.desc;
    } else {
        dd.desc2 = DDSURFACEDESC2{};
        dd.desc2.dwSize = sizeof(DDSURFACEDESC2);
        return dd.desc2;
    }
}

// Stores a DirectDraw or Direct3D result as the last status; true when it is a success.
inline bool stored(HRESULT result) {
    dd.status = result;
    return SUCCEEDED(result);
}

// Steps shared by the bring-up and kt_ddapply.
void use_generation(int generation);  // texture argument, vertex type, description sizes
void bind_window();  // the window with the focus, or the window of the window DC
bool read_display_masks(int depth);  // from the primary surface; PixelLayout16 at 16 bits
bool back_buffer_to_slot0();  // the primary's back buffer becomes buffer 0
void direct3d_startup();  // Direct3D on the back buffer; a failure leaves usage 0

}  // namespace kt
