// Test control of the stand-in's DirectDraw and Direct3D: what the machine's DirectX offers, and
// what tests read back. standin::reset() puts every setting here back to its default. The library
// never includes this.
//
// Every method is logged and can be made to fail under a generation-free name: "DirectDrawCreate",
// "DirectDrawCreateEx", "IDirectDraw::<method>", "IDirectDrawSurface::<method>",
// "IDirectDrawClipper::<method>", "IDirectDrawPalette::<method>", "IDirect3D::<method>",
// "IDirect3DDevice::<method>", "IDirect3DViewport::<method>", "IDirect3DTexture::<method>" (standin::calls, standin::fail_call).
// "DDRAW.DLL" is a built-in module; standin::remove_export takes its exports away.
#pragma once

#include <standin.h>
#include <unknwn.h>
#include <windows.h>

#include <string>
#include <vector>

namespace standin {

// Interfaces that QueryInterface (and DirectDrawCreateEx) grant, by name: "IDirectDraw2",
// "IDirectDraw4", "IDirectDraw7", "IDirect3D2", "IDirect3D3", "IDirect3D7". All are granted by default.
void grant_interface(const std::string& name, bool granted);

// The machine's display modes: those SetDisplayMode and ChangeDisplaySettingsA accept and
// EnumDisplaySettingsA lists, in this order. A 16-bit mode is 5-6-5 unless rgb555 is set.
// Default: 640x480, 800x600 and 1024x768 at 8, 16, 24 and 32 bits.
struct DisplayMode {
    int width;
    int height;
    int bits;
    bool rgb555 = false;
};
void set_display_modes(std::vector<DisplayMode> modes);

// When set, a primary surface asked for in video memory is refused (DDERR_OUTOFVIDEOMEMORY).
void refuse_video_primary(bool refuse);

// The Direct3D devices EnumDevices reports, in order. Depths are DDBD_ bits; a z-buffer of a depth
// no device lists cannot be made. Default: one software device, render 16, 24 and 32 bits, z-buffers
// 16, 24 and 32 bits.
struct Direct3DDeviceInfo {
    bool hardware;
    unsigned long render_depths;
    unsigned long zbuffer_depths;
};
void set_direct3d_devices(std::vector<Direct3DDeviceInfo> devices);
// The identifier EnumDevices reports for the device at this index of the list.
GUID direct3d_device_guid(int index);

// Bytes off-screen surfaces add to each row beyond the pixels (rounded to 4); default 12, so that
// code assuming a pitch of width times bytes per pixel is caught.
void set_pitch_padding(int bytes);

// Every live surface becomes lost; while stay_lost is set, Restore fails (DDERR_WRONGMODE).
void lose_surfaces();
void stay_lost(bool lost);

// The cooperative level last set on a DirectDraw object, and its window.
unsigned long cooperative_level();
HWND cooperative_window();

// The value a Direct3D device's render state was last set to; -1 when it was never set (or the
// device is not one of the stand-in's).
long render_state(IUnknown* device, unsigned long state);

// DirectDraw and Direct3D objects alive now (live_objects counts them by kind too: "directdraw",
// "surface", "clipper", "ddpalette", "direct3d", "d3ddevice", "viewport").
int live_directx_objects();

}  // namespace standin
