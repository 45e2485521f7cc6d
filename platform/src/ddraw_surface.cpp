// DirectDraw surfaces: creation from a description, locking, attachment, flip chains, lost
// surfaces, device contexts, clippers and palettes on surfaces.
#include "ddraw_objects.h"
#include "gdi.h"
#include "screen.h"

#include <cstring>

namespace standin {
namespace {

// Sides up to 16384 fit an int, so the casts of width and height after this check lose nothing.
// The byte limit is separate: 16384 by 16384 at one byte per pixel is exactly 2^28 bytes before
// padding, and the default padding of 12 per row takes it over.
constexpr int kMaxSide = 16384;
constexpr uint64_t kMaxBytes = uint64_t{1} << 28;
constexpr DWORD kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;

// The fields of a surface description common to both sizes.
struct Request {
    // The DDSD_ bits say which of the other fields the caller filled in. read_common copies the
    // fields regardless, so each creator tests the bit before it relies on an optional field.
    DWORD flags = 0;
    DWORD width = 0;
    DWORD height = 0;
    DWORD back_buffers = 0;
    DWORD zbuffer_depth = 0;  // DDSURFACEDESC only
    DWORD caps = 0;
    DWORD caps2 = 0;
    DDPIXELFORMAT format{};
    DDCOLORKEY source_key{};
};

// Works for both structures because they name these fields alike. What only one of them has is
// read by read_request.
template <class Desc>
void read_common(const Desc& d, Request* r) {
    r->flags = d.dwFlags;
    r->width = d.dwWidth;
    r->height = d.dwHeight;
    r->back_buffers = d.dwBackBufferCount;
    r->format = d.ddpfPixelFormat;
    r->source_key = d.ddckCKSrcBlt;
    r->caps = d.ddsCaps.dwCaps;
}

// The description must declare its structure's size on this host.
bool read_request(const void* desc, bool first_generation, Request* r) {
    // first_generation must match the structure the caller really passed, since it decides the
    // type desc is read through. The field the other generation lacks keeps its zero:
    // zbuffer_depth for a DDSURFACEDESC2, caps2 for a DDSURFACEDESC.
    if (!desc) return false;
    if (first_generation) {
        const auto& d = *static_cast<const DDSURFACEDESC*>(desc);
        if (d.dwSize != sizeof d) return false;
        read_common(d, r);
        r->zbuffer_depth = d.dwZBufferBitDepth;
    } else {
        const auto& d = *static_cast<const DDSURFACEDESC2*>(desc);
        if (d.dwSize != sizeof d) return false;
        read_common(d, r);
        r->caps2 = d.ddsCaps.dwCaps2;
    }
    return true;
}

// A mask of the lowest bits: 16 gives 0xFFFF. The shift is done in 64 bits because 32 is a valid
// depth and shifting a 32-bit value by 32 is undefined. Callers rule out depths above 32 first.
DWORD low_bits(DWORD bits) { return static_cast<DWORD>((uint64_t{1} << bits) - 1); }

// The formats of off-screen surfaces, as DirectDraw takes them: 8 bits with a palette; at 16 bits
// the 5-6-5, 5-5-5 and 4-4-4 masks, at 32 bits 8-8-8 with red highest; at 24 bits any masks, since
// there is one 24-bit format (bytes blue, green, red). An alpha mask is not looked at.
HRESULT check_rgb_format(const DDPIXELFORMAT& pf) {
    if (pf.dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
    if (pf.dwFlags & ~(DDPF_PALETTEINDEXED8 | DDPF_RGB | DDPF_ALPHAPIXELS)) return DDERR_INVALIDPIXELFORMAT;
    // A palette format is judged by its bit count alone: its masks are ignored and DDPF_RGB need
    // not be set. Eight bits without the palette flag fail below, as no entry of kKnown has that
    // count.
    if (pf.dwFlags & DDPF_PALETTEINDEXED8) return pf.dwRGBBitCount == 8 ? DD_OK : DDERR_INVALIDPIXELFORMAT;
    if (!(pf.dwFlags & DDPF_RGB)) return DDERR_INVALIDPIXELFORMAT;
    struct Masks {
        DWORD bits, red, green, blue;
    };
    static constexpr Masks kKnown[] = {
        {16, 0xF800, 0x07E0, 0x001F}, {16, 0x7C00, 0x03E0, 0x001F}, {16, 0x0F00, 0x00F0, 0x000F}, {32, 0xFF0000, 0xFF00, 0xFF}};
    if (pf.dwRGBBitCount == 24) return DD_OK;
    for (const Masks& m : kKnown)
        if (pf.dwRGBBitCount == m.bits && pf.dwRBitMask == m.red && pf.dwGBitMask == m.green && pf.dwBBitMask == m.blue)
            return DD_OK;
    return DDERR_INVALIDPIXELFORMAT;
}

// One device offering the depth is enough. With an empty device list no z-buffer can be made at
// all.
bool zbuffer_depth_offered(DWORD bits) {
    DWORD bit = depth_bit(bits);
    if (!bit) return false;
    for (const auto& d : dx_settings().devices)
        if (d.zbuffer_depths & bit) return true;
    return false;
}

// A 24-bit depth value occupies four bytes, whereas a 24-bit colour pixel occupies three. The
// z-buffer flag therefore has to be tested before the colour bit count is used.
int bytes_of_format(const DDPIXELFORMAT& pf) {
    if (pf.dwFlags & DDPF_ZBUFFER) return pf.dwZBufferBitDepth == 24 ? 4 : static_cast<int>(pf.dwZBufferBitDepth / 8);
    return static_cast<int>(pf.dwRGBBitCount / 8);
}

// Gives an off-screen surface its memory: rows padded as the machine is set to pad them.
HRESULT allocate(Surface* s) {
    // Width, height and format must be set before the call. The row and the padding are each
    // rounded up to a multiple of 4: ten pixels of three bytes are 30, rounded to 32, and a
    // padding of 12 makes the pitch 44. The 64-bit arithmetic keeps the size from wrapping before
    // it is compared with the limit.
    uint64_t row = static_cast<uint64_t>(s->width) * static_cast<uint64_t>(bytes_of_format(s->format));
    uint64_t pitch = ((row + 3) & ~uint64_t{3}) + ((static_cast<uint64_t>(dx_settings().pitch_padding) + 3) & ~uint64_t{3});
    if (pitch * static_cast<uint64_t>(s->height) > kMaxBytes) return DDERR_OUTOFMEMORY;
    s->pitch = static_cast<long>(pitch);
    // The memory starts zeroed. On the failure above, the surface has been given neither a pitch
    // nor memory.
    s->memory.assign(static_cast<size_t>(pitch * static_cast<uint64_t>(s->height)), 0);
    return DD_OK;
}

HRESULT create_primary(const Request& r, DWORD level, bool primary_exists, Surface** result) {
    // A primary takes its size and format from the display mode, so a description that states any
    // of them is refused.
    if (r.flags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
    if (!level) return DDERR_NOCOOPERATIVELEVELSET;
    if (primary_exists) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (screen().bits < 8) return DDERR_UNSUPPORTEDMODE;  // no surface format for a display below 8 bits
    if ((r.caps & DDSCAPS_VIDEOMEMORY) && dx_settings().refuse_video_primary) return DDERR_OUTOFVIDEOMEMORY;
    bool flip = (r.caps & DDSCAPS_FLIP) != 0;
    DWORD count = (r.flags & DDSD_BACKBUFFERCOUNT) ? r.back_buffers : 0;
    // The flip capability and the back buffer count must agree: DDSCAPS_FLIP with a count of 0
    // fails, and so does a count of 1 without it. At most three back buffers are made, a chain of
    // four surfaces.
    if (flip != (count > 0) || (flip && !(r.caps & DDSCAPS_COMPLEX)) || count > 3) return DDERR_INVALIDCAPS;
    if (flip && !(level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;

    const Screen& screen_now = screen();
    DWORD memory = (r.caps & kMemoryCaps) ? (r.caps & kMemoryCaps) : DDSCAPS_VIDEOMEMORY;
    // The front gets no size, pitch, format or memory of its own. pixels() and screen_format()
    // supply them from the screen, so code that reads the members directly sees zeros.
    Surface* front = make_com<Surface>();
    front->primary = true;
    front->caps = (r.caps & ~kMemoryCaps) | memory | DDSCAPS_VISIBLE | (flip ? DDSCAPS_FRONTBUFFER : 0);
    // The mode is recorded for a primary without back buffers too, because Restore compares it
    // with the current display.
    front->mode_width = screen_now.width, front->mode_height = screen_now.height, front->mode_bits = screen_now.bits;
    Surface* previous = front;
    for (DWORD i = 0; i < count; ++i) {
        Surface* b = make_com<Surface>();
        // Only the first back buffer carries DDSCAPS_BACKBUFFER. Each later one is attached to its
        // predecessor rather than to the front, so it is reached by asking the surface before it,
        // for instance for DDSCAPS_FLIP.
        b->caps = (r.caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE)) | memory | (i == 0 ? DDSCAPS_BACKBUFFER : 0);
        b->width = screen_now.width;
        b->height = screen_now.height;
        b->pitch = screen_now.pitch;
        b->format = screen_format();
        // The size must equal that of the screen's pixel store, since swap_with_back exchanges the
        // two vectors whole and refuses a chain whose sizes differ.
        b->memory.assign(screen_now.pixels.size(), 0);
        b->mode_width = front->mode_width, b->mode_height = front->mode_height, b->mode_bits = front->mode_bits;
        previous->back = b;
        // The reference from make_com passes to the list, so there is no add_ref here. back is a
        // plain pointer that stays valid only while this entry exists.
        previous->attached.push_back(b);  // the chain holds each back buffer
        previous = b;
    }
    *result = front;
    return DD_OK;
}

HRESULT create_zbuffer(const Request& r, bool first_generation, Surface** result) {
    if ((r.flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    DWORD depth = 0;
    DWORD mask = 0;
    if (r.flags & DDSD_PIXELFORMAT) {
        if (r.format.dwSize != sizeof(DDPIXELFORMAT) || r.format.dwFlags != DDPF_ZBUFFER) return DDERR_INVALIDPIXELFORMAT;
        depth = r.format.dwZBufferBitDepth;
        mask = r.format.dwZBitMask;
        // The mask must be exactly the low bits of the depth, such as 0xFFFFFF for 24. The test
        // for more than 32 comes first so that low_bits is not reached with a larger shift.
        if (depth > 32 || mask != low_bits(depth)) return DDERR_INVALIDPIXELFORMAT;
    } else if (first_generation && (r.flags & DDSD_ZBUFFERBITDEPTH)) {
        depth = r.zbuffer_depth;
        // The older description carries no mask, so it is derived from the depth. A depth above 32
        // gets 0 here and is refused just below, as depth_bit knows no such depth.
        mask = depth <= 32 ? low_bits(depth) : 0;
    } else {
        return DDERR_INVALIDPARAMS;
    }
    if (!zbuffer_depth_offered(depth)) return DDERR_INVALIDPIXELFORMAT;
    if (r.width == 0 || r.height == 0 || r.width > kMaxSide || r.height > kMaxSide) return DDERR_INVALIDPARAMS;
    Surface* s = make_com<Surface>();
    s->caps = r.caps;
    s->width = static_cast<int>(r.width);
    s->height = static_cast<int>(r.height);
    s->format.dwSize = sizeof(DDPIXELFORMAT);
    s->format.dwFlags = DDPF_ZBUFFER;
    s->format.dwZBufferBitDepth = depth;
    s->format.dwZBitMask = mask;
    // Dropping the only reference removes the half-made surface from the handle table and destroys
    // it. The result pointer is not written on failure, so callers must go by the returned code.
    if (HRESULT hr = allocate(s); hr != DD_OK) {
        s->release();
        return hr;
    }
    *result = s;
    return DD_OK;
}

HRESULT create_offscreen(const Request& r, Surface** result) {
    if ((r.flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (r.width == 0 || r.height == 0) return DDERR_INVALIDPARAMS;
    if (r.width > kMaxSide || r.height > kMaxSide) return DDERR_TOOBIGSIZE;
    // Without DDSD_PIXELFORMAT the surface takes the display's format as it is now. This is a
    // copy, so a later mode change does not alter it.
    DDPIXELFORMAT format = screen_format();
    if (r.flags & DDSD_PIXELFORMAT) {
        if (HRESULT hr = check_rgb_format(r.format); hr != DD_OK) return hr;
        format = r.format;
        // check_rgb_format accepts any masks at 24 bits, so they are replaced by those of the one
        // layout in use. GetPixelFormat then reports how the bytes really lie.
        if (format.dwRGBBitCount == 24 && !(format.dwFlags & DDPF_PALETTEINDEXED8))
            format.dwRBitMask = 0xFF0000, format.dwGBitMask = 0xFF00, format.dwBBitMask = 0xFF;
    }
    // Asking for both kinds of memory is contradictory, and flip or back buffer surfaces come only
    // from create_primary.
    if ((r.caps & kMemoryCaps) == kMemoryCaps || (r.caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER))) return DDERR_INVALIDCAPS;
    Surface* s = make_com<Surface>();
    // When the caller names no memory, system memory is recorded, so the reported capabilities
    // name one of the two kinds.
    s->caps = (r.caps & kMemoryCaps) ? r.caps : (r.caps | DDSCAPS_SYSTEMMEMORY);
    s->width = static_cast<int>(r.width);
    s->height = static_cast<int>(r.height);
    s->format = format;
    if (HRESULT hr = allocate(s); hr != DD_OK) {
        s->release();
        return hr;
    }
    if (r.flags & DDSD_CKSRCBLT) {
        s->has_key = true;
        s->key = r.source_key;
    }
    *result = s;
    return DD_OK;
}

}  // namespace

// Built anew from the screen at each call, so a primary surface follows a change of display depth.
DDPIXELFORMAT screen_format() {
    DDPIXELFORMAT pf{};
    pf.dwSize = sizeof(DDPIXELFORMAT);
    pf.dwFlags = DDPF_RGB;
    switch (screen().bits) {
        case 8:
            pf.dwFlags |= DDPF_PALETTEINDEXED8;
            pf.dwRGBBitCount = 8;
            break;
        // A 15-bit display is described as 16 bits per pixel. Only the masks tell it from 5-6-5,
        // and surface_dc_pixels relies on the green mask to turn it back into 15.
        case 15:
            pf.dwRGBBitCount = 16;
            pf.dwRBitMask = 0x7C00, pf.dwGBitMask = 0x03E0, pf.dwBBitMask = 0x001F;
            break;
        case 16:
            pf.dwRGBBitCount = 16;
            pf.dwRBitMask = 0xF800, pf.dwGBitMask = 0x07E0, pf.dwBBitMask = 0x001F;
            break;
        default:
            pf.dwRGBBitCount = static_cast<DWORD>(screen().bits);
            pf.dwRBitMask = 0xFF0000, pf.dwGBitMask = 0x00FF00, pf.dwBBitMask = 0x0000FF;
            break;
    }
    return pf;
}

// The capabilities choose the creator, tested in a fixed order: a description with both the
// primary and the z-buffer bit is treated as a primary. The window is not used.
HRESULT create_surface(const void* desc, bool first_generation, HWND, DWORD level, bool primary_exists, Surface** result) {
    Request r;
    if (!read_request(desc, first_generation, &r)) return DDERR_INVALIDPARAMS;
    // No cube maps or volumes here; a managed texture is kept like any texture in system memory.
    const DWORD caps2_allowed = (r.caps & DDSCAPS_TEXTURE) ? DDSCAPS2_TEXTUREMANAGE : 0;
    if (r.caps2 & ~caps2_allowed) return DDERR_INVALIDCAPS;
    if (r.caps & DDSCAPS_PRIMARYSURFACE) return create_primary(r, level, primary_exists, result);
    if (r.caps & DDSCAPS_ZBUFFER) return create_zbuffer(r, first_generation, result);
    return create_offscreen(r, result);
}

// ---- Surface ----

Surface::~Surface() {
    // Each entry owns one reference. Releasing a back buffer can destroy it and so release the
    // next one, which takes down a whole chain from its front.
    for (Surface* s : attached) s->release();
    if (clipper) clipper->release();
    if (palette) {
        // The palette may outlive the surface if someone else holds it, so it must stop counting
        // as the system palette before it is let go.
        if (primary) palette->on_screen = false;
        palette->release();
    }
    // A device context that was never given back goes with its surface.
    if (dc) remove_object(dc);
}

// The returned view points into a vector and owns nothing. Take a new one after a flip or a mode
// change, because the memory behind a surface may then be another.
PixelStore Surface::pixels() {
    if (primary) {
        Screen& s = screen();
        return {s.pixels.data(), s.pitch, s.width, s.height, bytes_per_pixel(s.bits)};
    }
    return {memory.data(), pitch, width, height, bytes_of_format(format)};
}

// Counts this surface as well, so a front with two back buffers gives 3. The bound of 8 ends the
// loop whatever the links are.
int Surface::chain_length() const {
    int n = 1;
    for (const Surface* b = back; b && n < 8; b = b->back) ++n;
    return n;
}

bool Surface::swap_with_back() {
    Screen& s = screen();
    if (s.width != mode_width || s.height != mode_height || s.bits != mode_bits) return false;
    std::vector<unsigned char>* previous = &s.pixels;
    // Sizes are checked along the whole chain before anything moves, so a refusal cannot leave the
    // chain partly rotated.
    for (Surface* b = back; b; b = b->back) {
        if (b->memory.size() != s.pixels.size()) return false;
    }
    for (Surface* b = back; b; b = b->back) {
        // Swapping vectors exchanges their buffers without copying pixels. With the screen holding
        // A and the back buffers B and C, the first swap gives B, A, C and the second B, C, A.
        std::swap(*previous, b->memory);
        previous = &b->memory;
    }
    return true;
}

HRESULT Surface::QueryInterface(REFIID iid, void** object) {
    KT_DX_ENTER("IDirectDrawSurface::QueryInterface");
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // Each interface is a different base with its own address, so the cast must name the one asked
    // for. IUnknown is answered with the IDirectDrawSurface pointer each time, as COM identity
    // requires.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDirectDrawSurface))
        *object = static_cast<IDirectDrawSurface*>(this);
    else if (IsEqualGUID(iid, IID_IDirectDrawSurface4))
        *object = static_cast<IDirectDrawSurface4*>(this);
    else if (IsEqualGUID(iid, IID_IDirectDrawSurface7))
        *object = static_cast<IDirectDrawSurface7*>(this);
    else if (IsEqualGUID(iid, IID_IDirect3DTexture2) && (caps & DDSCAPS_TEXTURE))
        *object = static_cast<IDirect3DTexture2*>(this);
    else
        return E_NOINTERFACE;
    add_ref();
    return DD_OK;
}

ULONG Surface::AddRef() {
    enter("IDirectDrawSurface::AddRef");
    return add_ref();
}

ULONG Surface::Release() {
    enter("IDirectDrawSurface::Release");
    // The object may be gone when release() returns, so no member may be touched after it. Code in
    // this file calls release() directly, which keeps its own reference handling out of the call
    // log.
    return release();
}

template <class Desc>
HRESULT Surface::describe(Desc* desc, bool with_address) {
    // With an address the caller is lock, which has already entered under its own name; entering
    // again would log a call nobody made.
    if (!with_address) KT_DX_ENTER("IDirectDrawSurface::GetSurfaceDesc");
    if (!valid_size(desc)) return DDERR_INVALIDPARAMS;
    // Kept aside because the memset wipes the caller's size field along with the rest.
    const DWORD size = desc->dwSize;
    PixelStore store = pixels();
    std::memset(desc, 0, sizeof(Desc));
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(store.width);
    desc->dwHeight = static_cast<DWORD>(store.height);
    desc->lPitch = static_cast<LONG>(store.pitch);
    desc->ddpfPixelFormat = primary ? screen_format() : format;
    desc->ddsCaps.dwCaps = caps;
    if (back && (caps & DDSCAPS_FRONTBUFFER)) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        // The front itself is not a back buffer, hence one less than the chain length.
        desc->dwBackBufferCount = static_cast<DWORD>(chain_length() - 1);
    }
    if (has_key) {
        desc->dwFlags |= DDSD_CKSRCBLT;
        desc->ddckCKSrcBlt = key;
    }
    if (with_address) {
        desc->dwFlags |= DDSD_LPSURFACE;
        desc->lpSurface = store.bits;
    }
    return DD_OK;
}

template <class Desc>
HRESULT Surface::lock(LPRECT rect, Desc* desc, DWORD flags) {
    KT_DX_ENTER("IDirectDrawSurface::Lock");
    (void)flags;
    if (!valid_lock_size(desc)) return DDERR_INVALIDPARAMS;
    if (lost) return DDERR_SURFACELOST;
    // An outstanding device context blocks the lock just as another lock does.
    if (busy()) return DDERR_SURFACEBUSY;
    PixelStore store = pixels();
    // Right and bottom are exclusive: on a 640 by 480 surface, 0, 0, 640, 480 is accepted. Empty
    // and inverted rectangles are refused.
    if (rect && (rect->left < 0 || rect->top < 0 || rect->right > store.width || rect->bottom > store.height ||
                 rect->left >= rect->right || rect->top >= rect->bottom))
        return DDERR_INVALIDRECT;
    // A first-generation description is filled as one, whichever generation's Lock was called.
    auto fill = [&](auto* d) {
        describe(d, true);
        // Moves the address to the rectangle's first pixel. At two bytes per pixel and a pitch of
        // 1292, left 10 and top 2 give 2 * 1292 + 10 * 2 = 2604 bytes.
        if (rect)
            d->lpSurface = store.bits + static_cast<ptrdiff_t>(rect->top) * store.pitch +
                           static_cast<ptrdiff_t>(rect->left) * store.bytes;
    };
    // The declared size, already known to be one of the two, picks the structure to fill, so
    // describe's own size check passes.
    if (desc->dwSize == sizeof(DDSURFACEDESC))
        fill(reinterpret_cast<DDSURFACEDESC*>(desc));
    else
        fill(reinterpret_cast<DDSURFACEDESC2*>(desc));
    locked = true;
    return DD_OK;
}

HRESULT Surface::unlock() {
    KT_DX_ENTER("IDirectDrawSurface::Unlock");
    // Loss is not tested, so a surface lost while locked can still be unlocked.
    if (!locked) return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT pf) {
    KT_DX_ENTER("IDirectDrawSurface::GetPixelFormat");
    if (!pf || pf->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
    *pf = primary ? screen_format() : format;
    return DD_OK;
}

HRESULT Surface::find_attached(DWORD want, DWORD want2, Surface** found) {
    *found = nullptr;
    if (want2 != 0) return DDERR_NOTFOUND;  // no attached surface here has second-word capabilities
    for (Surface* s : attached) {
        // Every wanted bit must be present, and a request for no bits matches the first attached
        // surface. The list is in order of attachment, and the reference added here belongs to the
        // caller.
        if ((s->caps & want) == want) {
            s->add_ref();
            *found = s;
            return DD_OK;
        }
    }
    return DDERR_NOTFOUND;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* result) {
    KT_DX_ENTER("IDirectDrawSurface::GetAttachedSurface");
    if (!caps || !result) return DDERR_INVALIDPARAMS;
    Surface* s = nullptr;
    HRESULT hr = find_attached(caps->dwCaps, 0, &s);
    *result = s;
    return hr;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE4* result) {
    KT_DX_ENTER("IDirectDrawSurface::GetAttachedSurface");
    if (!caps || !result) return DDERR_INVALIDPARAMS;
    Surface* s = nullptr;
    // The three further capability words are merged because find_attached only needs to know
    // whether any of them is set.
    HRESULT hr = find_attached(caps->dwCaps, caps->dwCaps2 | caps->dwCaps3 | caps->dwCaps4, &s);
    *result = s;
    return hr;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* result) {
    KT_DX_ENTER("IDirectDrawSurface::GetAttachedSurface");
    if (!caps || !result) return DDERR_INVALIDPARAMS;
    Surface* s = nullptr;
    HRESULT hr = find_attached(caps->dwCaps, caps->dwCaps2 | caps->dwCaps3 | caps->dwCaps4, &s);
    *result = s;
    return hr;
}

HRESULT Surface::attach(Surface* z) {
    KT_DX_ENTER("IDirectDrawSurface::AddAttachedSurface");
    if (!z || z == this) return DDERR_INVALIDPARAMS;
    if (std::find(attached.begin(), attached.end(), z) != attached.end()) return DDERR_SURFACEALREADYATTACHED;
    if (!(z->caps & DDSCAPS_ZBUFFER) || (caps & DDSCAPS_ZBUFFER)) return DDERR_CANNOTATTACHSURFACE;
    PixelStore mine = pixels();
    // A z-buffer may be larger than the surface but not smaller. Going through pixels() makes a
    // primary count with the screen's size.
    if (z->width < mine.width || z->height < mine.height) return DDERR_CANNOTATTACHSURFACE;
    for (Surface* s : attached)
        if (s->caps & DDSCAPS_ZBUFFER) return DDERR_CANNOTATTACHSURFACE;  // one z-buffer per surface
    z->add_ref();
    attached.push_back(z);
    return DD_OK;
}

HRESULT Surface::detach(DWORD flags, const void* given, Surface* z) {
    KT_DX_ENTER("IDirectDrawSurface::DeleteAttachedSurface");
    if (flags != 0 || !given) return DDERR_INVALIDPARAMS;
    auto it = std::find(attached.begin(), attached.end(), z);
    // A pointer that matches no live surface arrives as a null z and ends here, while a null
    // argument was refused above. The next back buffer cannot be detached: its reference lives in
    // this list, and back would be left dangling.
    if (!z || it == attached.end() || z == back) return DDERR_SURFACENOTATTACHED;
    attached.erase(it);
    z->release();
    return DD_OK;
}

HRESULT Surface::flip(const void* target, DWORD flags) {
    KT_DX_ENTER("IDirectDrawSurface::Flip");
    if (target || (flags & ~DDFLIP_WAIT)) return DDERR_INVALIDPARAMS;
    if (!(caps & DDSCAPS_FRONTBUFFER) || !back) return DDERR_NOTFLIPPABLE;
    // The whole chain is checked before memory moves. A pointer from Lock or a device context
    // would otherwise end up referring to the memory of a different surface.
    for (Surface* s = this; s; s = s->back) {
        if (s->lost) return DDERR_SURFACELOST;
        if (s->busy()) return DDERR_SURFACEBUSY;
    }
    if (!swap_with_back()) return DDERR_SURFACELOST;
    // Returns to 0 when the first memory is in front again: with two back buffers the count runs
    // 1, 2, 0.
    flips = (flips + 1) % chain_length();
    return DD_OK;
}

HRESULT Surface::Restore() {
    KT_DX_ENTER("IDirectDrawSurface::Restore");
    if (!lost) return DD_OK;
    if (dx_settings().stay_lost) return DDERR_WRONGMODE;
    // Zero for off-screen surfaces and z-buffers, which do not depend on the display mode and can
    // be restored under any.
    if (mode_width) {
        const Screen& s = screen();
        if (s.width != mode_width || s.height != mode_height || s.bits != mode_bits) return DDERR_WRONGMODE;
    }
    // Clears the mark of this surface only and leaves its pixels alone. flip tests each member of
    // the chain for itself.
    lost = false;
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* result) {
    KT_DX_ENTER("IDirectDrawSurface::GetDC");
    if (!result) return DDERR_INVALIDPARAMS;
    *result = nullptr;
    if (lost) return DDERR_SURFACELOST;
    // Tested before the lock so that a second GetDC gets its own error code.
    if (dc) return DDERR_DCALREADYCREATED;
    if (locked) return DDERR_SURFACEBUSY;
    if (caps & DDSCAPS_ZBUFFER) return DDERR_INVALIDCAPS;
    auto context = std::make_unique<DeviceContext>(DeviceContext::Type::Surface);
    context->font = system_font();
    context->palette = default_palette();
    // The context stores the handle-table entry, not a pointer, so surface_dc_pixels can look the
    // surface up and notice when it no longer exists.
    context->surface = id;
    dc = to_handle<HDC>(add_object(std::move(context)));
    *result = dc;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC given) {
    KT_DX_ENTER("IDirectDrawSurface::ReleaseDC");
    if (!dc) return DDERR_NODC;
    if (given != dc) return DDERR_INVALIDPARAMS;
    remove_object(dc);
    dc = nullptr;
    return DD_OK;
}

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER given) {
    KT_DX_ENTER("IDirectDrawSurface::SetClipper");
    Clipper* c = Clipper::from(given);
    // A null argument is valid and takes the clipper off; a pointer that is not a live clipper is
    // refused.
    if (given && !c) return DDERR_INVALIDOBJECT;
    // The new reference is taken before the old one is dropped. Setting the same clipper again
    // could otherwise destroy it in between.
    if (c) c->add_ref();
    if (clipper) clipper->release();
    clipper = c;
    return DD_OK;
}

HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE given) {
    KT_DX_ENTER("IDirectDrawSurface::SetPalette");
    DDPalette* p = DDPalette::from(given);
    if (given && !p) return DDERR_INVALIDOBJECT;
    DDPIXELFORMAT pf = primary ? screen_format() : format;
    if (p && !(pf.dwFlags & DDPF_PALETTEINDEXED8)) return DDERR_NOTPALETTIZED;
    if (p) p->add_ref();
    if (palette) {
        // The old palette is unmarked before the new one is marked, so setting the same palette
        // again leaves it on screen.
        if (primary) palette->on_screen = false;
        palette->release();
    }
    palette = p;
    if (p && primary) {
        p->on_screen = true;
        p->show();
    }
    return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY given) {
    KT_DX_ENTER("IDirectDrawSurface::SetColorKey");
    if (flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;  // source keys are the only ones blits honour here
    // Null removes the key. The old value stays in key but is meaningless while has_key is false.
    has_key = given != nullptr;
    if (given) key = *given;
    return DD_OK;
}

// The inline methods in the header call these templates from other source files, which cannot see
// the bodies. A further description type needs its own lines here.
template HRESULT Surface::describe(DDSURFACEDESC*, bool);
template HRESULT Surface::describe(DDSURFACEDESC2*, bool);
template HRESULT Surface::lock(LPRECT, DDSURFACEDESC*, DWORD);
template HRESULT Surface::lock(LPRECT, DDSURFACEDESC2*, DWORD);

bool surface_dc_pixels(const DeviceContext& dc, SurfacePixels* out) {
    auto* s = find<Surface>(reinterpret_cast<void*>(dc.surface));
    if (!s || !out) return false;
    PixelStore store = s->pixels();
    DDPIXELFORMAT pf = s->primary ? screen_format() : s->format;
    out->bits = store.bits;
    out->pitch = static_cast<int>(store.pitch);
    out->width = store.width;
    out->height = store.height;
    out->bits_per_pixel = pf.dwRGBBitCount == 16 && pf.dwGBitMask == 0x03E0 ? 15 : static_cast<int>(pf.dwRGBBitCount);
    // An 8-bit primary uses the colours the screen shows now, even with no palette attached. Other
    // surfaces use their own palette, or null when they have none.
    out->palette = s->primary && screen().bits == 8 ? screen().system_palette : s->palette ? s->palette->entries : nullptr;
    return true;
}

}  // namespace standin
