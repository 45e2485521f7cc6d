// The stand-in's DirectDraw and Direct3D objects. Each COM object is also an Object of the handle
// table, so live_objects counts it; its last Release removes it from the table, which destroys it.
// One object class serves every generation of its interface (IDirectDraw2/4/7 are one object).
#pragma once

#include "machine.h"

#include <d3d.h>
#include <ddraw.h>
#include <standin_directx.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace standin {

// Logs the call under its generation-free name; a scripted failure returns its code at once.
#define KT_DX_ENTER(name)                                             \
    do {                                                              \
        long failure_code_ = 0;                                       \
        if (enter(name, &failure_code_)) return static_cast<HRESULT>(failure_code_); \
    } while (0)

struct DirectXSettings {
    std::set<std::string> refused_interfaces;
    std::vector<DisplayMode> modes;
    bool refuse_video_primary = false;
    std::vector<Direct3DDeviceInfo> devices;
    int pitch_padding = 12;
    bool stay_lost = false;
    DWORD level = 0;
    HWND window = nullptr;
};
DirectXSettings& dx_settings();
bool interface_granted(const char* name);

// DDBD_ bit of a bit depth (8, 16, 24, 32), 0 for others.
DWORD depth_bit(DWORD bits);

class ComObject : public Object {
public:
    explicit ComObject(Kind kind) : Object(kind) {}
    uintptr_t id = 0;  // the object's handle-table entry
    ULONG refs = 1;
    ULONG add_ref() { return ++refs; }
    ULONG release() {
        if (refs == 0) return 0;
        ULONG left = --refs;
        if (left == 0) remove_object(reinterpret_cast<void*>(id));  // destroys this
        return left;
    }
};

// Makes an object owned by the handle table and returns it with one reference.
template <class T, class... Args>
T* make_com(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* object = owned.get();
    object->id = add_object(std::move(owned));
    return object;
}

// Every live object of a class, so that interface pointers coming back from callers are checked
// before they are followed.
template <class T>
class Registry {
public:
    Registry() { members().push_back(this); }
    ~Registry() {
        auto& v = members();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    static std::vector<T*> all() {
        std::vector<T*> objects;
        for (Registry* r : members()) objects.push_back(static_cast<T*>(r));
        return objects;
    }

    // The object behind an interface pointer of one of T's interfaces, or null.
    template <class I>
    static T* from(I* iface) {
        if (!iface) return nullptr;
        for (Registry* r : members())
            if (static_cast<I*>(static_cast<T*>(r)) == iface) return static_cast<T*>(r);
        return nullptr;
    }

private:
    // Registered while the object is being made, so held as the registry part until it is whole.
    static std::vector<Registry*>& members() {
        static auto* objects = new std::vector<Registry*>;  // outlives the handle table at exit
        return *objects;
    }
};

class Clipper final : public ComObject, public IDirectDrawClipper, public Registry<Clipper> {
public:
    static constexpr Kind kKind = Kind::Clipper;
    Clipper() : ComObject(kKind) {}
    HWND window = nullptr;

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(SetHWnd)(DWORD flags, HWND window) override;
};

class DDPalette final : public ComObject, public IDirectDrawPalette, public Registry<DDPalette> {
public:
    static constexpr Kind kKind = Kind::DDPalette;
    DDPalette() : ComObject(kKind) {}
    PALETTEENTRY entries[256] = {};
    bool on_screen = false;  // attached to a primary surface: its entries are the system palette

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetEntries)(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY entries) override;
    STDMETHOD(SetEntries)(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY entries) override;
    void show();  // copies the entries into the screen's system palette
};

// A view of a surface's pixels for the blit and drawing code.
struct PixelStore {
    unsigned char* bits = nullptr;
    long pitch = 0;
    int width = 0;
    int height = 0;
    int bytes = 0;  // per pixel
};

class Surface final : public ComObject,
                      public IDirectDrawSurface,
                      public IDirectDrawSurface4,
                      public IDirectDrawSurface7,
                      public IDirect3DTexture2,
                      public Registry<Surface> {
public:
    static constexpr Kind kKind = Kind::Surface;
    Surface() : ComObject(kKind) {}
    ~Surface() override;

    DWORD caps = 0;
    bool primary = false;  // its memory is the screen's pixel store
    int width = 0;
    int height = 0;
    long pitch = 0;
    DDPIXELFORMAT format{};
    std::vector<unsigned char> memory;  // surfaces other than the primary
    bool lost = false;
    bool locked = false;
    HDC dc = nullptr;  // the device context GetDC gave out
    Surface* back = nullptr;  // the next surface of a flip chain (held in attached)
    std::vector<Surface*> attached;  // one reference each
    Clipper* clipper = nullptr;
    DDPalette* palette = nullptr;
    bool has_key = false;
    DDCOLORKEY key{};

    int flips = 0;  // a flip chain's front: flips since the display showed its first memory
    int mode_width = 0, mode_height = 0, mode_bits = 0;  // flip chains: the display they were made for

    PixelStore pixels();
    bool busy() const { return locked || dc != nullptr; }
    // Moves the memory of a flip chain one step: the front (the screen) takes its back buffer's, the
    // last back buffer the front's. False when the display is no longer the one of the chain.
    bool swap_with_back();
    int chain_length() const;

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    // Methods the same in every generation.
    STDMETHOD(GetDC)(HDC* dc) override;
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT format) override;
    STDMETHOD(ReleaseDC)(HDC dc) override;
    STDMETHOD(Restore)() override;
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER clipper) override;
    STDMETHOD(SetColorKey)(DWORD flags, LPDDCOLORKEY key) override;
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE palette) override;
    // IDirectDrawSurface
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE surface) override { return attach(from(surface)); }
    STDMETHOD(Blt)(LPRECT d, LPDIRECTDRAWSURFACE s, LPRECT sr, DWORD f, LPDDBLTFX fx) override {
        return blt(d, s != nullptr, from(s), sr, f, fx);
    }
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE s, LPRECT sr, DWORD f) override {
        return blt_fast(x, y, s != nullptr, from(s), sr, f);
    }
    STDMETHOD(DeleteAttachedSurface)(DWORD f, LPDIRECTDRAWSURFACE s) override { return detach(f, s, from(s)); }
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE s, DWORD f) override { return flip(s, f); }
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* s) override;
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC desc) override { return describe(desc, false); }
    STDMETHOD(Lock)(LPRECT r, LPDDSURFACEDESC desc, DWORD f, HANDLE) override { return lock(r, desc, f); }
    STDMETHOD(Unlock)(LPVOID) override { return unlock(); }
    // IDirectDrawSurface4
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE4 surface) override { return attach(from(surface)); }
    STDMETHOD(Blt)(LPRECT d, LPDIRECTDRAWSURFACE4 s, LPRECT sr, DWORD f, LPDDBLTFX fx) override {
        return blt(d, s != nullptr, from(s), sr, f, fx);
    }
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE4 s, LPRECT sr, DWORD f) override {
        return blt_fast(x, y, s != nullptr, from(s), sr, f);
    }
    STDMETHOD(DeleteAttachedSurface)(DWORD f, LPDIRECTDRAWSURFACE4 s) override { return detach(f, s, from(s)); }
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE4 s, DWORD f) override { return flip(s, f); }
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE4* s) override;
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC2 desc) override { return describe(desc, false); }
    STDMETHOD(Lock)(LPRECT r, LPDDSURFACEDESC2 desc, DWORD f, HANDLE) override { return lock(r, desc, f); }
    STDMETHOD(Unlock)(LPRECT) override { return unlock(); }
    // IDirectDrawSurface7 (Lock, Unlock and GetSurfaceDesc are those of IDirectDrawSurface4)
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE7 surface) override { return attach(from(surface)); }
    STDMETHOD(Blt)(LPRECT d, LPDIRECTDRAWSURFACE7 s, LPRECT sr, DWORD f, LPDDBLTFX fx) override {
        return blt(d, s != nullptr, from(s), sr, f, fx);
    }
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 s, LPRECT sr, DWORD f) override {
        return blt_fast(x, y, s != nullptr, from(s), sr, f);
    }
    STDMETHOD(DeleteAttachedSurface)(DWORD f, LPDIRECTDRAWSURFACE7 s) override { return detach(f, s, from(s)); }
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE7 s, DWORD f) override { return flip(s, f); }
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* s) override;
    // IDirect3DTexture2 (texture surfaces only; d3d_textures.cpp)
    STDMETHOD(GetHandle)(LPDIRECT3DDEVICE2 device, LPD3DTEXTUREHANDLE handle) override;

private:
    // A description declares the size of its structure on this host, as DirectDraw insists;
    // Lock takes either generation's description.
    template <class Desc>
    static bool valid_size(const Desc* desc) {
        return desc && desc->dwSize == sizeof(Desc);
    }
    static bool valid_lock_size(const void* desc) {
        const DWORD size = desc ? *static_cast<const DWORD*>(desc) : 0;
        return size == sizeof(DDSURFACEDESC) || size == sizeof(DDSURFACEDESC2);
    }

    HRESULT attach(Surface* z);
    HRESULT detach(DWORD flags, const void* given, Surface* z);
    HRESULT flip(const void* target, DWORD flags);
    HRESULT find_attached(DWORD caps, DWORD caps2, Surface** found);
    template <class Desc>
    HRESULT describe(Desc* desc, bool with_address);
    template <class Desc>
    HRESULT lock(LPRECT rect, Desc* desc, DWORD flags);
    HRESULT unlock();
    // given: the caller passed a source; source: that source if it is a live surface.
    HRESULT blt(LPRECT dest, bool given, Surface* source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx);
    HRESULT blt_fast(DWORD x, DWORD y, bool given, Surface* source, LPRECT source_rect, DWORD flags);
};

// The pixel format of the screen at its current depth.
DDPIXELFORMAT screen_format();

// Makes a surface as CreateSurface does from a description of either generation: a DDSURFACEDESC
// (first_generation) or a DDSURFACEDESC2.
HRESULT create_surface(const void* desc, bool first_generation, HWND level_window, DWORD level, bool primary_exists,
                       Surface** result);

class DirectDraw final : public ComObject,
                         public IDirectDraw,
                         public IDirectDraw2,
                         public IDirectDraw4,
                         public IDirectDraw7,
                         public Registry<DirectDraw> {
public:
    static constexpr Kind kKind = Kind::DirectDraw;
    DirectDraw() : ComObject(kKind) {}
    ~DirectDraw() override;

    HWND window = nullptr;
    DWORD level = 0;
    uintptr_t primary = 0;  // handle-table entry of the primary surface made through this object
    bool mode_changed = false;
    int saved_width = 0, saved_height = 0, saved_bits = 0;  // the display before the first mode change

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(CreateClipper)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override;
    STDMETHOD(CreatePalette)(DWORD flags, LPPALETTEENTRY entries, LPDIRECTDRAWPALETTE* palette,
                             IUnknown* outer) override;
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override;
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE4* surface, IUnknown* outer) override;
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) override;
    STDMETHOD(FlipToGDISurface)() override;
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) override;
    STDMETHOD(SetDisplayMode)(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags) override;

private:
    HRESULT make_surface(const void* desc, bool first_generation, Surface** result);
};

// The Direct3D object of one generation (2, 3 or 7) over a DirectDraw object it holds.
class Direct3D final : public ComObject,
                       public IDirect3D2,
                       public IDirect3D3,
                       public IDirect3D7,
                       public Registry<Direct3D> {
public:
    static constexpr Kind kKind = Kind::Direct3D;
    Direct3D(int generation, DirectDraw* owner);
    ~Direct3D() override;
    int generation;  // 2, 3 or 7
    DirectDraw* owner;

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(EnumDevices)(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) override;
    STDMETHOD(EnumDevices)(LPD3DENUMDEVICESCALLBACK7 callback, LPVOID context) override;
    STDMETHOD(CreateViewport)(LPDIRECT3DVIEWPORT2* viewport, IUnknown* outer) override;
    STDMETHOD(CreateViewport)(LPDIRECT3DVIEWPORT3* viewport, LPUNKNOWN outer) override;
    STDMETHOD(CreateDevice)(REFCLSID device, LPDIRECTDRAWSURFACE target, LPDIRECT3DDEVICE2* result) override;
    STDMETHOD(CreateDevice)(REFCLSID device, LPDIRECTDRAWSURFACE4 target, LPDIRECT3DDEVICE3* result,
                            LPUNKNOWN outer) override;
    STDMETHOD(CreateDevice)(REFCLSID device, LPDIRECTDRAWSURFACE7 target, LPDIRECT3DDEVICE7* result) override;
    STDMETHOD(EvictManagedTextures)() override;
};

class Viewport final : public ComObject, public IDirect3DViewport3, public Registry<Viewport> {
public:
    static constexpr Kind kKind = Kind::Viewport;
    Viewport() : ComObject(kKind) {}
    ~Viewport() override;
    D3DVIEWPORT2 record{};
    bool set = false;
    class Device* device = nullptr;  // the device it was added to (not held)

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(Clear)(DWORD count, LPD3DRECT rects, DWORD flags) override;
    STDMETHOD(GetViewport2)(LPD3DVIEWPORT2 viewport) override;
    STDMETHOD(SetViewport2)(LPD3DVIEWPORT2 viewport) override;
};

class Device final : public ComObject,
                     public IDirect3DDevice2,
                     public IDirect3DDevice3,
                     public IDirect3DDevice7,
                     public Registry<Device> {
public:
    static constexpr Kind kKind = Kind::D3DDevice;
    Device(int generation, Surface* target);
    ~Device() override;
    int generation;  // 2, 3 or 7
    Surface* target;  // held
    std::vector<Viewport*> viewports;  // held
    Viewport* current = nullptr;
    D3DVIEWPORT7 viewport7{};
    bool in_scene = false;
    std::map<DWORD, DWORD> render_states;  // those set
    bool zbuffer_at_creation = false;  // which makes the z test's default on
    Surface* texture = nullptr;  // bound to stage 0 by SetTexture (held); d3d_textures.cpp

    // The texture triangles are drawn with: the one SetTexture bound (generations 3 and 7) or the
    // one the texture-handle render state names (generation 2); null when none is bound.
    Surface* bound_texture() const;
    // A render state's value: as set, or Direct3D's default.
    DWORD state(DWORD key) const;

    // The rectangle primitives are drawn in: the current viewport (generations 2 and 3) or the
    // device viewport (7), within the target.
    RECT view() const;
    HRESULT clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE depth, RECT view);

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(BeginScene)() override;
    STDMETHOD(EndScene)() override;
    STDMETHOD(SetRenderState)(D3DRENDERSTATETYPE state, DWORD value) override;
    // IDirect3DDevice2
    STDMETHOD(AddViewport)(LPDIRECT3DVIEWPORT2 viewport) override { return add_viewport(Viewport::from(viewport)); }
    STDMETHOD(SetCurrentViewport)(LPDIRECT3DVIEWPORT2 viewport) override {
        return set_current(Viewport::from(viewport));
    }
    STDMETHOD(DrawPrimitive)(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertex_type, LPVOID vertices, DWORD count,
                             DWORD flags) override;
    // IDirect3DDevice3
    STDMETHOD(AddViewport)(LPDIRECT3DVIEWPORT3 viewport) override { return add_viewport(Viewport::from(viewport)); }
    STDMETHOD(SetCurrentViewport)(LPDIRECT3DVIEWPORT3 viewport) override {
        return set_current(Viewport::from(viewport));
    }
    // IDirect3DDevice3 and 7
    STDMETHOD(DrawPrimitive)(D3DPRIMITIVETYPE type, DWORD vertex_format, LPVOID vertices, DWORD count,
                             DWORD flags) override;
    // IDirect3DDevice7
    STDMETHOD(Clear)(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override;
    STDMETHOD(SetViewport)(LPD3DVIEWPORT7 viewport) override;
    STDMETHOD(GetViewport)(LPD3DVIEWPORT7 viewport) override;
    // IDirect3DDevice3 and 7
    STDMETHOD(SetTexture)(DWORD stage, LPDIRECT3DTEXTURE2 texture) override;
    STDMETHOD(SetTexture)(DWORD stage, LPDIRECTDRAWSURFACE7 texture) override;

private:
    HRESULT bind_texture(DWORD stage, bool given, Surface* texture);
    HRESULT add_viewport(Viewport* viewport);
    HRESULT set_current(Viewport* viewport);
    HRESULT draw(D3DPRIMITIVETYPE type, const void* vertices, DWORD count);
};

// A pixel value of a surface's format for a D3DCOLOR (0xAARRGGBB).
uint32_t pixel_of_color(const Surface& surface, D3DCOLOR color);
void put_pixel(const PixelStore& store, int x, int y, uint32_t value);
uint32_t get_pixel(const PixelStore& store, int x, int y);  // 0 outside the store

}  // namespace standin
