// The Direct3D device of every generation: a software rasteriser drawing the points, line lists
// and line strips it is given in flat colour (the first vertex's colour; d3d_lines.h), and
// triangle lists and fans in flat or Gouraud colour under the cull mode (d3d_triangles.h), inside
// the viewport, into its render target, textured when a texture is bound (d3d_textures.cpp), each
// pixel through the z test of the z surface attached to the target (d3d_depth.h); scenes, render
// states, viewports and clears.
#include "d3d_lines.h"
#include "d3d_triangles.h"
#include "ddraw_objects.h"

#include <cmath>

namespace standin {
namespace {

// Carries out drawing and clearing on a render target, holding the render states, viewports and
// scene flag that steer them. Both DrawPrimitive forms check the vertex layout and meet in draw,
// which looks up states through state, takes its clip box from view and passes each primitive to
// the point, line or triangle routines. Generation 7 clips to its own viewport record, while the
// others use the current Viewport object, which must be added, made current and set before
// drawing. Clears share the same surface checks and write pixels directly.
constexpr DWORD kTLVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Rectangles that do not meet give a right edge left of the left one, which the pixel loops treat
// as empty: 0 to 10 with 20 to 30 gives left 20, right 10.
RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Looked up afresh for each draw and clear, so a z surface attached after the device was made is
// found too.
Surface* zbuffer_of(const Surface& target) {
    for (Surface* s : target.attached)
        if (s->caps & DDSCAPS_ZBUFFER) return s;
    return nullptr;
}

}  // namespace

Device::Device(int g, Surface* t) : ComObject(kKind), generation(g), target(t) {
    // The device keeps the target alive until its destructor gives this reference back.
    target->add_ref();
    // Only the default of ZENABLE depends on this, so attaching a z surface later does not change
    // that default.
    zbuffer_at_creation = zbuffer_of(*target) != nullptr;
    PixelStore store = target->pixels();
    viewport7 = {0, 0, static_cast<DWORD>(store.width), static_cast<DWORD>(store.height), 0.0f, 1.0f};
}

Device::~Device() {
    if (texture) texture->release();
    for (Viewport* v : viewports) {
        // A viewport may outlive the device through other references, so its back pointer is
        // cleared before the release; otherwise its SetViewport2 and Clear would reach a destroyed
        // device.
        v->device = nullptr;
        v->release();
    }
    target->release();
}

HRESULT Device::QueryInterface(REFIID iid, void** object) {
    KT_DX_ENTER("IDirect3DDevice::QueryInterface");
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // Each generation answers only to its own interface and to IUnknown. The casts matter because
    // the interfaces are separate bases, whose pointers may differ within one object.
    if (IsEqualGUID(iid, IID_IUnknown) || (generation == 2 && IsEqualGUID(iid, IID_IDirect3DDevice2)))
        *object = static_cast<IDirect3DDevice2*>(this);
    else if (generation == 3 && IsEqualGUID(iid, IID_IDirect3DDevice3))
        *object = static_cast<IDirect3DDevice3*>(this);
    else if (generation == 7 && IsEqualGUID(iid, IID_IDirect3DDevice7))
        *object = static_cast<IDirect3DDevice7*>(this);
    else
        return E_NOINTERFACE;
    add_ref();
    return DD_OK;
}

ULONG Device::AddRef() {
    enter("IDirect3DDevice::AddRef");
    return add_ref();
}

ULONG Device::Release() {
    enter("IDirect3DDevice::Release");
    return release();
}

HRESULT Device::BeginScene() {
    KT_DX_ENTER("IDirect3DDevice::BeginScene");
    // Scenes do not nest: a second BeginScene fails until EndScene clears the flag.
    if (in_scene) return DDERR_INVALIDPARAMS;
    if (target->lost) return DDERR_SURFACELOST;
    in_scene = true;
    return DD_OK;
}

HRESULT Device::EndScene() {
    KT_DX_ENTER("IDirect3DDevice::EndScene");
    if (!in_scene) return DDERR_INVALIDPARAMS;
    in_scene = false;
    return DD_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    KT_DX_ENTER("IDirect3DDevice::SetRenderState");
    // Neither the state nor its value is checked here; a stored value overrides the default in
    // state from the next draw on.
    render_states[static_cast<DWORD>(state)] = value;
    return DD_OK;
}

HRESULT Device::add_viewport(Viewport* v) {
    KT_DX_ENTER("IDirect3DDevice::AddViewport");
    // A viewport belongs to one device at a time, so adding it twice, even to the same device, is
    // refused.
    if (!v || v->device) return DDERR_INVALIDPARAMS;
    v->add_ref();
    v->device = this;
    viewports.push_back(v);
    return DD_OK;
}

HRESULT Device::set_current(Viewport* v) {
    KT_DX_ENTER("IDirect3DDevice::SetCurrentViewport");
    if (!v || v->device != this) return DDERR_INVALIDPARAMS;
    // No reference is taken here: the one held by the viewports list keeps the current viewport
    // alive.
    current = v;
    return DD_OK;
}

HRESULT Device::SetViewport(LPD3DVIEWPORT7 v) {
    KT_DX_ENTER("IDirect3DDevice::SetViewport");
    PixelStore store = target->pixels();
    // The sums are made in 64 bits because a 32-bit sum could wrap: an x of 0xFFFFFFFF and a width
    // of 2 would give 1 and seem to fit.
    if (!v || v->dwWidth == 0 || v->dwHeight == 0 || uint64_t{v->dwX} + v->dwWidth > static_cast<uint64_t>(store.width) ||
        uint64_t{v->dwY} + v->dwHeight > static_cast<uint64_t>(store.height))
        return DDERR_INVALIDPARAMS;
    viewport7 = *v;
    return DD_OK;
}

HRESULT Device::GetViewport(LPD3DVIEWPORT7 v) {
    KT_DX_ENTER("IDirect3DDevice::GetViewport");
    if (!v) return DDERR_INVALIDPARAMS;
    *v = viewport7;
    return DD_OK;
}

// The viewport in force, clipped to the target. On generations 2 and 3 the box stays empty until a
// current viewport has been set.
RECT Device::view() const {
    PixelStore store = target->pixels();
    const RECT whole{0, 0, store.width, store.height};
    uint64_t x = 0, y = 0, w = 0, h = 0;
    if (generation == 7) {
        x = viewport7.dwX, y = viewport7.dwY, w = viewport7.dwWidth, h = viewport7.dwHeight;
    } else if (current && current->set) {
        x = current->record.dwX, y = current->record.dwY, w = current->record.dwWidth, h = current->record.dwHeight;
    }
    // Capping comes before the cast to LONG, since an unsigned value above 0x7FFFFFFF would turn
    // negative and move the box edge to the wrong side.
    auto limit = [](uint64_t v) { return static_cast<LONG>(std::min<uint64_t>(v, 0x7FFFFFFF)); };
    return intersect(RECT{limit(x), limit(y), limit(x + w), limit(y + h)}, whole);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertex_type, LPVOID vertices, DWORD count, DWORD) {
    KT_DX_ENTER("IDirect3DDevice::DrawPrimitive");
    if (vertex_type != D3DVT_TLVERTEX) return DDERR_UNSUPPORTED;
    return draw(type, vertices, count);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertex_format, LPVOID vertices, DWORD count, DWORD) {
    KT_DX_ENTER("IDirect3DDevice::DrawPrimitive");
    // The format must match exactly, because draw reads the data as an array of D3DTLVERTEX
    // whatever its real layout.
    if (vertex_format != kTLVertexFormat) return DDERR_UNSUPPORTED;
    return draw(type, vertices, count);
}

DWORD Device::state(DWORD key) const {
    // A plain find leaves the map untouched, so a state never set keeps following the defaults
    // below.
    auto found = render_states.find(key);
    if (found != render_states.end()) return found->second;
    // Direct3D's defaults: counter-clockwise culled, Gouraud shading, the z test on (less or equal,
    // writing) when the target had a z surface as the device was made, the last pixel of lines drawn.
    switch (key) {
        case D3DRENDERSTATE_CULLMODE: return D3DCULL_CCW;
        case D3DRENDERSTATE_SHADEMODE: return D3DSHADE_GOURAUD;
        case D3DRENDERSTATE_TEXTUREPERSPECTIVE: return 1;
        case D3DRENDERSTATE_ZENABLE: return zbuffer_at_creation ? 1 : 0;
        case D3DRENDERSTATE_ZFUNC: return D3DCMP_LESSEQUAL;
        case D3DRENDERSTATE_ZWRITEENABLE: return 1;
        case D3DRENDERSTATE_LASTPIXEL: return 1;
        default: return 0;
    }
}

HRESULT Device::draw(D3DPRIMITIVETYPE type, const void* data, DWORD count) {
    if (!data && count) return DDERR_INVALIDPARAMS;
    if (generation != 7 && !(current && current->set)) return DDERR_INVALIDPARAMS;  // no viewport to draw in
    // With ZENABLE off the z surface is ignored altogether, so a lost or busy one does not stop
    // the draw.
    Surface* z = state(D3DRENDERSTATE_ZENABLE) ? zbuffer_of(*target) : nullptr;
    if (target->lost || (z && z->lost)) return DDERR_SURFACELOST;
    if (target->busy() || (z && z->busy())) return DDERR_SURFACEBUSY;
    const auto* v = static_cast<const D3DTLVERTEX*>(data);
    const PixelStore store = target->pixels();
    const RECT box = view();
    const DepthTest depth(z, state(D3DRENDERSTATE_ZFUNC), state(D3DRENDERSTATE_ZWRITEENABLE) != 0);
    const bool last_pixel = state(D3DRENDERSTATE_LASTPIXEL) != 0;
    switch (type) {
        case D3DPT_POINTLIST:
            for (DWORD i = 0; i < count; ++i) draw_point(store, box, v[i], pixel_of_color(*target, v[i].color), depth);
            return DD_OK;
        case D3DPT_LINELIST:
            // Testing i + 1 drops an unpaired last vertex: a count of 5 draws 0-1 and 2-3. It also
            // holds for a count of 0, where count - 1 would wrap.
            for (DWORD i = 0; i + 1 < count; i += 2)
                draw_line(store, box, v[i], v[i + 1], pixel_of_color(*target, v[i].color), last_pixel, depth);
            return DD_OK;
        case D3DPT_LINESTRIP:
            // Each vertex but the last starts a line, so 4 vertices give 3 lines, each in the
            // colour of its own first vertex.
            for (DWORD i = 0; i + 1 < count; ++i)
                draw_line(store, box, v[i], v[i + 1], pixel_of_color(*target, v[i].color), last_pixel, depth);
            return DD_OK;
        case D3DPT_TRIANGLELIST:
        case D3DPT_TRIANGLEFAN: {
            const DWORD cull = state(D3DRENDERSTATE_CULLMODE);
            // Any shade mode other than flat is drawn as Gouraud.
            const bool gouraud = state(D3DRENDERSTATE_SHADEMODE) != D3DSHADE_FLAT;
            const TriangleTexture texture{bound_texture(), state(D3DRENDERSTATE_TEXTUREPERSPECTIVE) != 0,
                                          state(D3DRENDERSTATE_COLORKEYENABLE) != 0};
            // A null pointer tells draw_triangle that no texture is bound.
            const TriangleTexture* textured = texture.surface ? &texture : nullptr;
            // Fan triangles are (0, i, i + 1), list triangles (3i, 3i + 1, 3i + 2); flat shading
            // takes the colour of each triangle's first vertex.
            if (type == D3DPT_TRIANGLEFAN) {
                // A count of 5 gives i from 1 to 3, so 3 triangles share vertex 0; fewer than 3
                // vertices draw nothing.
                for (DWORD i = 1; i + 1 < count; ++i)
                    draw_triangle(*target, box, v[0], v[i], v[i + 1], cull, gouraud, v[0].color, textured, depth);
            } else {
                // Leftover vertices are ignored: a count of 7 draws 2 triangles and skips the last
                // vertex.
                for (DWORD i = 0; i + 2 < count; i += 3)
                    draw_triangle(*target, box, v[i], v[i + 1], v[i + 2], cull, gouraud, v[i].color, textured, depth);
            }
            return DD_OK;
        }
        default: return DDERR_UNSUPPORTED;  // this rasteriser draws points, lines and triangles
    }
}

HRESULT Device::Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD) {
    KT_DX_ENTER("IDirect3DDevice::Clear");
    return clear(count, rects, flags, color, z, view());
}

HRESULT Device::clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE depth, RECT box) {
    // At least one of the two flags is needed and other bits are refused, as is a count without
    // rectangles.
    if ((count && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) || !flags) return DDERR_INVALIDPARAMS;
    Surface* z = zbuffer_of(*target);
    if ((flags & D3DCLEAR_ZBUFFER) && !z) return DDERR_INVALIDPARAMS;
    // An attached z surface that is lost or busy stops the clear even when only the target was
    // asked for.
    if (target->lost || (z && z->lost)) return DDERR_SURFACELOST;
    if (target->busy() || (z && z->busy())) return DDERR_SURFACEBUSY;
    PixelStore store = target->pixels();
    // The caller's box may reach past the target, as the one from Viewport::Clear can, so it is
    // clipped before pixels are written.
    box = intersect(box, RECT{0, 0, store.width, store.height});
    std::vector<RECT> areas;
    // No rectangles means the whole box; given ones are each clipped to it.
    if (count == 0) areas.push_back(box);
    for (DWORD i = 0; i < count; ++i) areas.push_back(intersect(box, RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}));
    const uint32_t value = pixel_of_color(*target, color);
    // Using the same conversion as the z test keeps cleared and drawn depths comparable: clearing
    // a 16-bit surface to 1.0 stores 65535, which a pixel at depth 1.0 then equals.
    const uint32_t z_value = z ? depth_word(depth, z->format.dwZBitMask) : 0;
    for (const RECT& r : areas) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                if (flags & D3DCLEAR_TARGET) put_pixel(store, x, y, value);
                if (flags & D3DCLEAR_ZBUFFER) put_pixel(z->pixels(), x, y, z_value);
            }
        }
    }
    return DD_OK;
}

}  // namespace standin
