// Showing buffers in the window, DirectX variant: the active surface is blitted to the primary
// surface, through the window's clipper when windowed, with a fast blit in full screen. A primary
// surface that was lost is restored and the blit repeated, a bounded number of times.
#include "directdraw_state.h"
#include "display.h"
#include "lost_primary.h"
#include "pixels.h"

#include <algorithm>

// DirectDraw's blitter steps through the source by a 16.16 step truncated once.
int64_t kt::stretch_source(int64_t i, int64_t m, int64_t n, bool) {
    return i * ((m << 16) / n) >> 16;
}

namespace {

using namespace kt;

// The window's client origin on the screen, from the window bound at start-up.
POINT client_origin() {
    dd.origin = POINT{0, 0};
    ClientToScreen(dd.window, &dd.origin);
    return dd.origin;
}

HRESULT blit_to_primary(IUnknown* source) {
    return with_generation([&](auto g) {
        using Surface = typename decltype(g)::Surface;
        dd.blitfx = DDBLTFX{};
        dd.blitfx.dwSize = sizeof(DDBLTFX);
        dd.blitfx.dwROP = SRCCOPY;
        return as<Surface>(dd.primary)->Blt(&dd.dest, as<Surface>(source), &dd.source, DDBLT_WAIT | DDBLT_ROP,
                                            &dd.blitfx);
    });
}

HRESULT fast_blit_to_primary(DWORD x, DWORD y) {
    return with_generation([&](auto g) {
        using Surface = typename decltype(g)::Surface;
        return as<Surface>(dd.primary)->BltFast(x, y, as<Surface>(dd.active_surface), &dd.source,
                                                DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY);
    });
}

RECT rect_of(const Region& r) {
    return RECT{static_cast<LONG>(r.minx), static_cast<LONG>(r.miny), static_cast<LONG>(r.maxx + 1),
                static_cast<LONG>(r.maxy + 1)};
}

// A destination on the screen becomes the blit's rectangle only when its edges, one past the last
// pixel included, fit 32 bits.
bool set_destination(const Region& d) {
    if (!fits_32(d) || d.maxx == INT32_MAX || d.maxy == INT32_MAX) return false;
    dd.dest = rect_of(d);
    return true;
}

// A blit needs the primary surface and the active buffer's surface; without them nothing is called.
bool can_blit() { return active.handle != -1 && dd.primary && dd.active_surface; }

// Writes a planned scale into a surface made for it; false when either surface would not lock.
template <class G>
bool fill_scratch(typename G::Surface* scratch, const ExactScale& plan) {
    auto& desc = surface_desc<G>();
    if (FAILED(scratch->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)) || !desc.lpSurface) return false;
    auto* top = static_cast<unsigned char*>(desc.lpSurface);
    const ptrdiff_t pitch = desc.lPitch;  // taken before the buffer's lock reuses the description
    bool drawn = false;
    {
        PixelLock lock;
        if (lock) {
            draw_exact_scale(plan, top, pitch);
            drawn = true;
        }
    }
    scratch->Unlock(nullptr);
    return drawn;
}

// A scale reaching past the buffer: the pixels that show the buffer and can be seen in the window
// are drawn into a surface of their own size in the buffer's format, which is blitted unscaled.
void show_exact_scale(const Region& s, const Region& c, POINT o) {
    RECT client{};
    if (!GetClientRect(dd.window, &client)) return;
    const Region visible{std::max<int64_t>(client.left, -int64_t{o.x}),
                         std::min<int64_t>(client.right, GetSystemMetrics(SM_CXSCREEN) - int64_t{o.x}) - 1,
                         std::max<int64_t>(client.top, -int64_t{o.y}),
                         std::min<int64_t>(client.bottom, GetSystemMetrics(SM_CYSCREEN) - int64_t{o.y}) - 1};
    ExactScale plan;
    if (!plan_exact_scale(s, c, visible, &plan)) return;
    const Region& e = plan.dest;
    if (!set_destination(Region{e.minx + o.x, e.maxx + o.x, e.miny + o.y, e.maxy + o.y})) return;
    with_generation([&](auto g) {
        using G = decltype(g);
        using Surface = typename G::Surface;
        auto& desc = surface_desc<G>();
        if (FAILED(as<Surface>(dd.active_surface)->GetSurfaceDesc(&desc))) return;
        const DDPIXELFORMAT format = desc.ddpfPixelFormat;
        surface_desc<G>();  // the same record, cleared for the new surface
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        desc.dwWidth = static_cast<DWORD>(e.width());
        desc.dwHeight = static_cast<DWORD>(e.height());
        desc.ddsCaps.dwCaps = dd.memory_caps;
        desc.ddpfPixelFormat = format;
        Surface* scratch = nullptr;
        if (FAILED(as<typename G::DirectDraw>(dd.ddraw)->CreateSurface(&desc, &scratch, nullptr)) || !scratch) return;
        if (fill_scratch<G>(scratch, plan)) {
            dd.source = RECT{0, 0, static_cast<LONG>(e.width()), static_cast<LONG>(e.height())};
            retry_lost([&] { return blit_to_primary(scratch); });
        }
        scratch->Release();
    });
}

}  // namespace

extern "C" {

int KT_API kt_vbpaste(int minx, int maxx, int miny, int maxy, int x, int y) {
    if (!can_blit()) return 0;
    Region s{minx, maxx, miny, maxy};
    int64_t dx = x, dy = y;
    if (!clip_paste(&s, &dx, &dy)) return 0;
    dd.source = rect_of(s);
    const int64_t top = dy - (s.maxy - s.miny);
    if (dd.fullscreen_depth != 0) {
        // The primary surface is the screen; a position off it is refused by the blit itself.
        const auto x_on_screen = static_cast<DWORD>(dx), y_on_screen = static_cast<DWORD>(top);
        retry_lost([&] { return fast_blit_to_primary(x_on_screen, y_on_screen); });
        return 0;
    }
    const POINT o = client_origin();
    if (!set_destination(Region{dx + o.x, dx + o.x + s.width() - 1, top + o.y, dy + o.y})) return 0;
    retry_lost([] { return blit_to_primary(dd.active_surface); });
    return 0;
}

int KT_API kt_vbscale(int minx, int maxx, int miny, int maxy, int dminx, int dmaxx, int dminy, int dmaxy) {
    if (!can_blit()) return 0;
    const Region s{minx, maxx, miny, maxy}, c{dminx, dmaxx, dminy, dmaxy};
    if (!scale_regions_valid(s, c)) return 0;
    const POINT o = client_origin();  // in full screen too
    if (!inside_buffer(s)) {
        show_exact_scale(s, c, o);
        return 0;
    }
    if (!set_destination(Region{c.minx + o.x, c.maxx + o.x, c.miny + o.y, c.maxy + o.y})) return 0;
    dd.source = rect_of(s);
    retry_lost([] { return blit_to_primary(dd.active_surface); });
    return 0;
}

}  // extern "C"
