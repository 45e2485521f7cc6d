// DirectDraw blits: Blt (copy with nearest-pixel stretching, colour fill, source colour key,
// clipped to the clipper's window) and BltFast (unclipped copy, source colour key). No format
// conversion: source and destination formats must agree.
#include "ddraw_objects.h"
#include "screen.h"

#include <bit>
#include <cstring>

namespace standin {
namespace {

// Assembles the value with the lowest address as the low byte, so the bytes 34 12 (hex) read as
// 0x1234. bytes may be at most 4, since the value has 32 bits.
uint32_t read_value(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

// Mirror of read_value: the low byte goes to the lowest address, and bits of v above the pixel's
// size are dropped.
void write_value(unsigned char* p, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Four bytes are a case of their own because shifting a 32-bit value by 32 is undefined. Two bytes
// give (1 << 16) - 1 = 0xFFFF.
uint32_t value_mask(int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

// right and bottom are exclusive, so a rectangle with equal or swapped edges holds no pixel and
// counts as empty.
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty rectangle is never inside, so a source rectangle that passes has a width and height of
// at least 1.
bool inside(const RECT& r, const PixelStore& s) {
    return !empty(r) && r.left >= 0 && r.top >= 0 && r.right <= s.width && r.bottom <= s.height;
}

// Rectangles that do not meet give a result with right <= left or bottom <= top, which empty()
// recognises and over which the pixel loops do not run.
RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Two palette-indexed formats agree without a look at masks or palettes: a blit moves the indices
// as they are and does not match colours.
bool same_format(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
    if (a.dwRGBBitCount != b.dwRGBBitCount) return false;
    if ((a.dwFlags & DDPF_PALETTEINDEXED8) != (b.dwFlags & DDPF_PALETTEINDEXED8)) return false;
    if (a.dwFlags & DDPF_PALETTEINDEXED8) return true;
    return a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask;
}

// A primary surface has the display's format, asked for at each call, and not the one in its own
// format field.
DDPIXELFORMAT format_of(const Surface& s) { return s.primary ? screen_format() : s.format; }

// The bits of a pixel a colour key is compared on: its colour, without unused or alpha bits.
uint32_t key_bits(const DDPIXELFORMAT& f, int bytes) {
    // A palette index has no unused bits, so the whole byte is compared.
    if (f.dwFlags & DDPF_PALETTEINDEXED8) return 0xFF;
    const uint32_t colour = f.dwRBitMask | f.dwGBitMask | f.dwBBitMask;
    // Without colour masks there is nothing to tell colour from unused bits, and the full pixel
    // value is compared.
    return colour ? colour : value_mask(bytes);
}

// The source pixels, copied when source and destination are one surface so that an overlapping
// copy reads what was there before.
struct SourceView {
    PixelStore store;
    std::vector<unsigned char> copy;
};

// The copy spans whole rows, padding included (pitch times height), so the offsets worked out from
// the store's pitch hold for it too.
SourceView source_view(Surface* source, Surface* dest) {
    SourceView v{source->pixels(), {}};
    if (source == dest) {
        v.copy.assign(v.store.bits, v.store.bits + static_cast<size_t>(v.store.pitch) * static_cast<size_t>(v.store.height));
        // store.bits now points into copy's buffer. Moving the view keeps that buffer, but a
        // copied view would still point into the first one's vector, so pass it by reference or
        // move it.
        v.store.bits = v.copy.data();
    }
    return v;
}

// Copies src (a rectangle of the source) onto dst (a rectangle of the destination, possibly of
// another size) for the pixels of dst inside clip; keyed pixels (equal to the key on the bits of
// key_mask) are skipped. A stretch steps through the source by a 16.16 step truncated once, as
// DirectDraw's software blitter does (so 16 columns made 48 give the first one four times).
void copy_pixels(const PixelStore& from, const RECT& src, const PixelStore& to, const RECT& dst, const RECT& clip,
                 bool keyed, uint32_t key, uint32_t key_mask) {
    // A clipped destination may be any rectangle a caller names: its size is taken in 64 bits.
    const int64_t sw = int64_t{src.right} - src.left, sh = int64_t{src.bottom} - src.top;
    // dw and dh are divisors below, so dst must not be empty. blt refuses an empty destination
    // first, and in blt_fast it has the size of a source already checked by inside().
    const int64_t dw = int64_t{dst.right} - dst.left, dh = int64_t{dst.bottom} - dst.top;
    // Truncating the step keeps samples within src: for offsets 0 to dw - 1, offset * x_step stays
    // below sw << 16. For 16 columns made 48 the step is 21845, and the last column gives 47 *
    // 21845 >> 16 = 15, the last source column. This holds as long as clip lies within dst.
    const int64_t x_step = (sw << 16) / dw, y_step = (sh << 16) / dh;
    // The destination's pixel size serves for the source as well, which is why callers must have
    // compared the formats beforehand.
    const int bytes = to.bytes;
    // The key is masked like the pixels, or stray bits in it would prevent a match: under mask
    // 0x00FFFFFF the key 0xFF00FF00 matches the pixel 0x0000FF00.
    key &= key_mask;
    for (int64_t y = clip.top; y < clip.bottom; ++y) {
        // The offset is counted from dst.top, not clip.top, so clipping hides pixels without
        // shifting the picture. With dst.top at -10, clip.top at 0 and no stretching, the first
        // row drawn is source row 10.
        int64_t sy = src.top + ((y - dst.top) * y_step >> 16);
        const unsigned char* srow = from.bits + sy * from.pitch;
        unsigned char* drow = to.bits + y * to.pitch;
        for (int64_t x = clip.left; x < clip.right; ++x) {
            int64_t sx = src.left + ((x - dst.left) * x_step >> 16);
            const unsigned char* sp = srow + sx * bytes;
            if (keyed && (read_value(sp, bytes) & key_mask) == key) continue;
            std::memcpy(drow + x * bytes, sp, static_cast<size_t>(bytes));
        }
    }
}

}  // namespace

// A position outside the store reads as 0, which a caller cannot tell from a pixel whose value is
// 0.
uint32_t get_pixel(const PixelStore& store, int x, int y) {
    if (x < 0 || y < 0 || x >= store.width || y >= store.height) return 0;
    return read_value(store.bits + static_cast<ptrdiff_t>(y) * store.pitch + static_cast<ptrdiff_t>(x) * store.bytes,
                      store.bytes);
}

// Positions outside the store are ignored, so a caller may pass unclipped coordinates.
void put_pixel(const PixelStore& store, int x, int y, uint32_t value) {
    if (x < 0 || y < 0 || x >= store.width || y >= store.height) return;
    write_value(store.bits + static_cast<ptrdiff_t>(y) * store.pitch + static_cast<ptrdiff_t>(x) * store.bytes,
                store.bytes, value);
}

// Turns a 0xRRGGBB colour into the surface's own pixel value, by palette search or by packing into
// the masks. Bits 24 to 31 of the colour are not used.
uint32_t pixel_of_color(const Surface& surface, D3DCOLOR color) {
    const DDPIXELFORMAT pf = format_of(surface);
    const uint32_t r = color >> 16 & 255, g = color >> 8 & 255, b = color & 255;
    if (pf.dwFlags & DDPF_PALETTEINDEXED8) {
        // A surface without a palette of its own is matched against the system palette.
        const PALETTEENTRY* entries = surface.palette ? surface.palette->entries : screen().system_palette;
        uint32_t best = 0;
        int64_t best_distance = -1;
        for (uint32_t i = 0; i < 256; ++i) {
            int64_t dr = int64_t{entries[i].peRed} - r, dg = int64_t{entries[i].peGreen} - g,
                    db = int64_t{entries[i].peBlue} - b;
            int64_t d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the first of several equally near entries, so the lowest
            // index wins. The distance -1 stands for no candidate yet and lets entry 0 in.
            if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
        }
        return best;
    }
    auto place = [](uint32_t component, DWORD mask) -> uint32_t {
        if (!mask) return 0;
        int shift = std::countr_zero(mask), bits = std::popcount(mask);
        // Narrow fields keep the component's top bits, and wide ones get zeros below. In a 5-6-5
        // format 0xFF8040 gives 255 >> 3 = 31, 128 >> 2 = 32 and 64 >> 3 = 8, packed as 0xFC08.
        uint32_t v = bits >= 8 ? component << (bits - 8) : component >> (8 - bits);
        return (v << shift) & mask;
    };
    return place(r, pf.dwRBitMask) | place(g, pf.dwGBitMask) | place(b, pf.dwBBitMask);
}

// given says whether the caller passed a source pointer at all, so that one which names no surface
// is refused while a null one remains valid for a fill. The checks come before the first pixel is
// written, so a failing call leaves the destination as it was.
HRESULT Surface::blt(LPRECT dest, bool given, Surface* source, LPRECT source_rect, DWORD flags, LPDDBLTFX fx) {
    KT_DX_ENTER("IDirectDrawSurface::Blt");
    if (given && !source) return DDERR_INVALIDOBJECT;
    if (flags & ~(DDBLT_WAIT | DDBLT_ROP | DDBLT_COLORFILL | DDBLT_KEYSRC)) return DDERR_INVALIDPARAMS;
    const bool fill = (flags & DDBLT_COLORFILL) != 0;
    if ((flags & (DDBLT_ROP | DDBLT_COLORFILL)) && !fx) return DDERR_INVALIDPARAMS;
    if (fx && fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
    // A fill must come without a source and a copy must have one; this one comparison refuses both
    // wrong pairings.
    if (fill == (source != nullptr)) return DDERR_INVALIDPARAMS;
    if (lost || (source && source->lost)) return DDERR_SURFACELOST;
    if (busy() || (source && source->busy())) return DDERR_SURFACEBUSY;

    const PixelStore to = pixels();
    const RECT whole{0, 0, to.width, to.height};
    const RECT dst = dest ? *dest : whole;
    if (empty(dst)) return DDERR_INVALIDRECT;
    RECT clip = dst;
    // With a clipper the destination may reach beyond the surface and is cut down to what is
    // visible. Without one it must fit completely.
    if (clipper) {
        RECT visible{};
        if (!clipper->window || !client_on_screen(clipper->window, &visible)) return DDERR_NOCLIPLIST;
        // Off the primary, the window's place on the screen has no meaning and just its client
        // size counts: a client area of (100, 50) to (420, 290) becomes (0, 0) to (320, 240).
        if (!primary) visible = {0, 0, visible.right - visible.left, visible.bottom - visible.top};
        clip = intersect(intersect(dst, visible), whole);
    } else if (!inside(dst, to)) {
        return DDERR_INVALIDRECT;
    }

    if (fill) {
        // The fill colour is a raw pixel value in the surface's format, not an RGB colour, and is
        // cut to the pixel's size.
        const uint32_t value = fx->dwFillColor & value_mask(to.bytes);
        for (int64_t y = clip.top; y < clip.bottom; ++y)
            for (int64_t x = clip.left; x < clip.right; ++x) put_pixel(to, static_cast<int>(x), static_cast<int>(y), value);
        return DD_OK;
    }

    if ((flags & DDBLT_ROP) && fx->dwROP != SRCCOPY) return DDERR_NORASTEROPHW;
    if (!same_format(format_of(*source), format_of(*this))) return DDERR_INVALIDPIXELFORMAT;
    if ((flags & DDBLT_KEYSRC) && !source->has_key) return DDERR_NOCOLORKEY;
    SourceView from = source_view(source, this);
    const RECT src = source_rect ? *source_rect : RECT{0, 0, from.store.width, from.store.height};
    if (!inside(src, from.store)) return DDERR_INVALIDRECT;
    // A destination clipped away completely is a success that draws nothing, though the source
    // rectangle has still been checked.
    if (!empty(clip))
        copy_pixels(from.store, src, to, dst, clip, (flags & DDBLT_KEYSRC) != 0, source->key.dwColorSpaceLowValue,
                    key_bits(format_of(*source), from.store.bytes));
    return DD_OK;
}

// Copies without stretching: the destination takes the source rectangle's size, and it is also
// passed as the clip.
HRESULT Surface::blt_fast(DWORD x, DWORD y, bool given, Surface* source, LPRECT source_rect, DWORD flags) {
    KT_DX_ENTER("IDirectDrawSurface::BltFast");
    if (!given) return DDERR_INVALIDPARAMS;
    if (!source) return DDERR_INVALIDOBJECT;
    if (flags & ~(DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY)) return DDERR_INVALIDPARAMS;
    if (clipper) return DDERR_BLTFASTCANTCLIP;
    if (lost || source->lost) return DDERR_SURFACELOST;
    if (busy() || source->busy()) return DDERR_SURFACEBUSY;
    if (!same_format(format_of(*source), format_of(*this))) return DDERR_INVALIDPIXELFORMAT;
    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0;
    if (keyed && !source->has_key) return DDERR_NOCOLORKEY;

    SourceView from = source_view(source, this);
    const RECT src = source_rect ? *source_rect : RECT{0, 0, from.store.width, from.store.height};
    if (!inside(src, from.store)) return DDERR_INVALIDRECT;
    const PixelStore to = pixels();
    // The sums are made in 64 bits because x and y are unsigned 32-bit values: x = 0xFFFFFFFF with
    // a width of 1 would wrap to 0 and pass the test. Once right and bottom are within the
    // surface, the narrowing to LONG below loses nothing.
    const int64_t right = int64_t{x} + (src.right - src.left), bottom = int64_t{y} + (src.bottom - src.top);
    if (right > to.width || bottom > to.height) return DDERR_INVALIDRECT;
    const RECT dst{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right), static_cast<LONG>(bottom)};
    copy_pixels(from.store, src, to, dst, dst, keyed, source->key.dwColorSpaceLowValue,
                key_bits(format_of(*source), from.store.bytes));
    return DD_OK;
}

}  // namespace standin
