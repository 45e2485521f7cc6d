// Image transfers at every buffer depth, on a display of 32 bits and, for 16-bit buffers, of 16:
// copies between buffers (opaque, keyed by the transparency table, by a colour key and by zero;
// whole pages; scrolling), in the DirectX variant by memory and by DirectDraw's blits; 256-colour images, direct-colour bitmaps
// and mono maps put into a buffer and read back; rotation, scaling and shearing; the colour filters
// on buffers, on bitmaps in memory and on colour triplets, and at 8 bits colour reduction and the
// palette; bitmaps cut, pasted, turned and converted between pixel forms; pastes and stretches into
// the window; and the clipboard both ways. Pictures: each buffer as stored, and the window.
#include "conformance.h"

#include <cstring>
#include <initializer_list>

using namespace conformance;

namespace {

constexpr int kWidth = 64, kHeight = 40;
constexpr int kWindowWidth = 160, kWindowHeight = 96;

struct Colour {
    int r, g, b;
};
constexpr Colour kBands[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {255, 255, 255},
                             {255, 255, 0}, {0, 160, 255}, {128, 64, 192}, {64, 64, 64}};

// FNV-1a over bytes: results are noted as sums so that a text line stands for a whole array.
uint32_t checksum(const void* data, size_t size) {
    uint32_t h = 2166136261u;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

int depth_bytes(int depth) { return depth == 8 ? 1 : depth == 16 ? 2 : depth == 24 ? 3 : 4; }
int bitmap_bytes(int depth) { return depth == 16 ? 2 : 3; }  // a direct-colour bitmap's pixel

int open_buffer(int depth) {
    kt_vbdepth(depth);
    const int handle = kt_vballoc(kWidth, kHeight);
    if (handle >= 0) kt_vbopen(handle);
    return handle;
}

void set_palette_colour(int index) {
    int r = 0, g = 0, b = 0;
    kt_getrgb(index, &r, &g, &b);
    kt_setcolorrgb(r, g, b);
}

// The active buffer: a black page (zero pixels), eight colour bands, four blocks in palette colours
// (indices 40, 80, 120, 160, so that the transparency table can name them) and a ramp.
void draw_pattern() {
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    kt_setcolorrgb(0, 0, 0);
    kt_fillpage();
    for (int i = 0; i < 8; ++i) {
        kt_setcolorrgb(kBands[i].r, kBands[i].g, kBands[i].b);
        kt_rect(2 + 7 * i, 6 + 7 * i, 2, 17);
    }
    for (int i = 0; i < 4; ++i) {
        set_palette_colour(40 + 40 * i);
        kt_rect(4 + 14 * i, 13 + 14 * i, 20, 29);
    }
    for (int x = 0; x < kWidth; ++x) {
        kt_setcolorrgb(x * 4, 128, 255 - x * 4);
        kt_rect(x, x, 32, 37);
    }
}

void fill(int r, int g, int b) {
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    kt_setcolorrgb(r, g, b);
    kt_fillpage();
}

void take(Run& run, const char* name, int depth) {
    char what[64];
    std::snprintf(what, sizeof what, "%s%d", name, depth);
    run.picture(what, active_buffer());
}

// Copies from a pattern buffer into a filled one: every kind of copy in its own place, then a page
// copy and the scrolls of both kinds.
void copies(Run& run, int depth) {
    const int source = open_buffer(depth);
    draw_pattern();
    const int key = kt_getpixel(30, 10);  // a band's colour value
    const int dest = open_buffer(depth);
    const int hidden = open_buffer(depth);
    const int page = open_buffer(depth);
    if (!run.expect(source >= 0 && dest >= 0 && hidden >= 0 && page >= 0, "copies %d: buffers", depth)) return;
    kt_vbopen(dest);
    fill(90, 40, 20);
    kt_vbcopy(0, 15, 0, 9, 2, 9, source, dest);
    kt_tcdefine(40, 1);
    kt_tcdefine(80, 1);
    kt_vbtccopy(0, 31, 18, 31, 20, 13, source, dest);
    kt_tcdefine(40, 0);
    kt_tcdefine(80, 0);
    kt_vbtcopy(24, 39, 0, 19, 44, 19, key, source, dest);
    kt_vbtzcopy(0, 63, 30, 39, 0, 39, source, dest);
    take(run, "copies", depth);

    kt_copypage(source, page);
    kt_vbopen(page);
    kt_sethpage(hidden);
    kt_setcolorrgb(255, 0, 255);
    kt_scroll(0, 31, 4, 23, 3, 1);
    kt_scroll(32, 63, 4, 23, -3, 1);
    kt_scroll(0, 31, 26, 39, -4, 0);
    kt_scroll(32, 63, 26, 39, 5, 0);
    kt_sethpage(-1);
    take(run, "scroll", depth);

#if CONFORMANCE_DIRECTX
    // The same copies by DirectDraw's blits must give what the memory paths gave.
    const Picture by_memory = [&] {
        kt_vbopen(dest);
        return active_buffer();
    }();
    kt_vbopen(dest);
    fill(90, 40, 20);
    kt_ddsetblt(1);
    kt_vbcopy(0, 15, 0, 9, 2, 9, source, dest);
    kt_vbtccopy(0, 31, 18, 31, 20, 13, source, dest);  // never blits: nothing is transparent now
    kt_vbtcopy(24, 39, 0, 19, 44, 19, key, source, dest);
    kt_vbtzcopy(0, 63, 30, 39, 0, 39, source, dest);
    kt_copypage(dest, page);
    kt_ddsetblt(0);
    kt_vbopen(page);
    const Picture by_blit = active_buffer();
    take(run, "blits", depth);
    // vbtccopy above copied its whole rectangle; put back what the memory run had there.
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool tc = x >= 20 && x <= 51 && y >= 0 && y <= 13;
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(by_memory.row_bytes()) +
                              static_cast<size_t>(x * depth_bytes(depth));
            if (!tc && std::memcmp(&by_memory.pixels[at], &by_blit.pixels[at], static_cast<size_t>(depth_bytes(depth))))
                ++differing;
        }
    run.expect(differing == 0, "copies %d: blits and memory differ in %d pixels", depth, differing);
#endif
    kt_vbclose();
    for (int h : {source, dest, hidden, page}) kt_vbfree(h);
}

// An Image256 of w x h with index 0 on a diagonal stripe (transparent) and the rest a gradient.
std::vector<unsigned char> make_image(int w, int h) {
    std::vector<unsigned char> image(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            image[static_cast<size_t>(i * w + j)] = (i + j) % 5 == 0 ? 0 : static_cast<unsigned char>(16 + i * 9 + j * 3);
    return image;
}

// A direct-colour bitmap at the depth: 16-bit words, or B,G,R triplets; zero pixels on a stripe.
std::vector<unsigned char> make_bitmap(int w, int h, int depth) {
    const int bytes = bitmap_bytes(depth);
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytes));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            unsigned char* p = &bitmap[static_cast<size_t>(i * w + j) * static_cast<size_t>(bytes)];
            if ((i + j) % 5 == 0) continue;
            if (bytes == 2) {
                const unsigned v = (static_cast<unsigned>(i * 3) << 11) | (static_cast<unsigned>(j * 5) << 5) | 0x11u;
                p[0] = static_cast<unsigned char>(v);
                p[1] = static_cast<unsigned char>(v >> 8);
            } else {
                p[0] = static_cast<unsigned char>(40 + j * 15);
                p[1] = static_cast<unsigned char>(i * 25);
                p[2] = static_cast<unsigned char>(200 - i * 10);
            }
        }
    return bitmap;
}

// Images, bitmaps and mono maps into a buffer, each form in its place, and read back.
void transfers(Run& run, int depth) {
    const int handle = open_buffer(depth);
    if (!run.expect(handle >= 0, "transfers %d: buffer", depth)) return;
    fill(30, 60, 90);
    const std::vector<unsigned char> image = make_image(12, 9);
    kt_move(1, 9);
    kt_putimage(image.data(), 12, 9);
    kt_move(14, 9);
    kt_drwimage(image.data(), 12, 9);
    kt_move(27, 9);
    kt_revimage(image.data(), 12, 9);
    kt_setclip(42, 60, 3, 30);
    kt_move(39, 11);
    kt_clpimage(image.data(), 12, 9);
    kt_move(50, 33);
    kt_flpimage(image.data(), 12, 9);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    std::vector<unsigned char> back(image.size());
    kt_move(1, 9);
    kt_getimage(back.data(), 12, 9);
    run.note("transfers %d: kt_getimage sum %08x", depth, checksum(back.data(), back.size()));

    if (depth != 8) {
        const std::vector<unsigned char> bitmap = make_bitmap(10, 8, depth);
        kt_move(1, 20);
        kt_putdcb(bitmap.data(), 10, 8);
        kt_move(12, 20);
        kt_drawdcb(bitmap.data(), 10, 8);
        kt_move(23, 20);
        kt_revdcb(bitmap.data(), 10, 8);
        kt_setclip(36, 44, 14, 22);
        kt_move(33, 24);
        kt_clipdcb(bitmap.data(), 10, 8);
        kt_setclip(46, 58, 10, 17);
        kt_move(48, 23);
        kt_flipdcb(bitmap.data(), 10, 8);
        kt_setclip(0, kWidth - 1, 0, kHeight - 1);
        std::vector<unsigned char> dcb(bitmap.size());
        kt_move(12, 20);
        kt_getdcb(dcb.data(), 10, 8);
        run.note("transfers %d: kt_getdcb sum %08x", depth, checksum(dcb.data(), dcb.size()));
    }

    const unsigned char map[] = {0xA5, 0x3C, 0xFF, 0x81, 0x00, 0x7E, 0x18, 0xC3, 0x55, 0xAA, 0x0F, 0xF0};
    kt_setcolorrgb(255, 255, 0);
    kt_move(2, 38);
    kt_drawmap(map, 2, 6);
    kt_setclip(23, 33, 33, 37);
    kt_move(20, 38);
    kt_clipmap(map, 2, 6);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    unsigned char read[12] = {};
    kt_move(2, 38);
    kt_getmap(read, 2, 6);
    run.expect(std::memcmp(read, map, sizeof map) == 0, "transfers %d: kt_getmap gives the map back", depth);
    take(run, "transfers", depth);
    kt_vbclose();
    kt_vbfree(handle);
}

// Rotations, scalings and shears of an image (and at direct depths of a bitmap), drawn with the
// transparent transfers.
void transforms(Run& run, int depth) {
    const int handle = open_buffer(depth);
    if (!run.expect(handle >= 0, "transforms %d: buffer", depth)) return;
    fill(200, 200, 200);
    const std::vector<unsigned char> image = make_image(11, 7);
    int w = 0, h = 0;
    kt_rotsize(11, 7, 300, &w, &h);
    run.note("transforms %d: rotated 30 degrees %d x %d", depth, w, h);
    std::vector<unsigned char> rotated(static_cast<size_t>(w) * static_cast<size_t>(h));
    kt_rotate(image.data(), rotated.data(), 11, 7, 300);
    kt_move(1, h);
    kt_drwimage(rotated.data(), w, h);
    std::vector<unsigned char> scaled(20 * 12);
    kt_scale(image.data(), scaled.data(), 11, 7, 20, 12);
    kt_move(18, 12);
    kt_drwimage(scaled.data(), 20, 12);
    kt_scale(image.data(), scaled.data(), 11, 7, 5, 4);
    kt_move(40, 4);
    kt_drwimage(scaled.data(), 5, 4);
    // Pieces cut from the image and pasted back upside down beside it.
    std::vector<unsigned char> piece(5 * 4), large(image);
    kt_cut(image.data(), piece.data(), 3, 2, 11, 5, 4);
    kt_invert(piece.data(), 5, 4);
    kt_paste(large.data(), piece.data(), 6, 3, 11, 5, 4);
    kt_move(1, 38);
    kt_drwimage(large.data(), 11, 7);
    std::vector<unsigned char> sheared(16 * 7);
    kt_shear(image.data(), sheared.data(), 11, 7, 16, 1);
    kt_move(46, 12);
    kt_drwimage(sheared.data(), 16, 7);

    if (depth != 8) {
        const int bytes = bitmap_bytes(depth);
        const std::vector<unsigned char> bitmap = make_bitmap(11, 7, depth);
        kt_rotsize(11, 7, -450, &w, &h);
        std::vector<unsigned char> turned(static_cast<size_t>(w * h * bytes));
        kt_rotdcb(bitmap.data(), turned.data(), 11, 7, -450);
        kt_move(1, 31);
        kt_drawdcb(turned.data(), w, h);
        std::vector<unsigned char> big(static_cast<size_t>(17 * 13 * bytes));
        kt_scaledcb(bitmap.data(), big.data(), 11, 7, 17, 13);
        kt_move(20, 38);
        kt_drawdcb(big.data(), 17, 13);
        std::vector<unsigned char> slanted(static_cast<size_t>(11 * 12 * bytes));
        kt_sheardcb(bitmap.data(), slanted.data(), 11, 7, 12, 2);
        kt_move(40, 38);
        kt_drawdcb(slanted.data(), 11, 12);
    }
    take(run, "transforms", depth);
    kt_vbclose();
    kt_vbfree(handle);
}

// The filters on strips of the pattern (direct colour), or colour reduction and palette changes
// (8 bits).
void filters(Run& run, int depth) {
    const int handle = open_buffer(depth);
    if (!run.expect(handle >= 0, "filters %d: buffer", depth)) return;
    draw_pattern();
    if (depth == 8) {
        unsigned char saved[768], colours[768];
        kt_getdacs(0, 256, saved);
        std::memcpy(colours, saved, sizeof colours);
        kt_setclip(0, 63, 0, 19);
        kt_reduce(10, 5, colours);
        kt_setclip(0, kWidth - 1, 0, kHeight - 1);
        run.note("filters 8: reduced palette sum %08x", checksum(colours, sizeof colours));
        kt_setdacs(0, 256, colours);
        kt_setrgb(80, 10, 200, 30);
        kt_vbcolors();
        take(run, "filters", depth);
        kt_setdacs(0, 256, saved);
        kt_vbcolors();
    } else {
        const std::vector<unsigned char> bitmap = make_bitmap(12, 10, depth);
        kt_opacity(100);
        kt_move(2, 17);
        kt_blendvb(bitmap.data(), nullptr, 12, 10);
        kt_move(16, 29);
        kt_contvb(50, 200, 12, 20);
        kt_move(28, 29);
        kt_gammavb(2.2, 12, 20);
        kt_move(40, 29);
        kt_grayvb(12, 20);
        kt_move(52, 39);
        kt_photovb(12, 30);
        kt_opacity(255);
        run.note("filters %d: kt_blend %08x, kt_blend50 %08x", depth,
                 static_cast<unsigned>(kt_blend(kt_getpixel(3, 5), kt_getpixel(60, 34))),
                 static_cast<unsigned>(kt_blend50(kt_getpixel(3, 5), kt_getpixel(60, 34))));
        take(run, "filters", depth);
    }
    kt_vbclose();
    kt_vbfree(handle);
}

// A DirectColorBitmap of w x h at the depth whose channels take many values: its bytes from a
// multiplicative hash of the pixel's place and the seed, with a zero pixel now and then.
std::vector<unsigned char> varied_bitmap(int w, int h, int depth, uint32_t seed) {
    const int bytes = bitmap_bytes(depth);
    std::vector<unsigned char> bitmap(static_cast<size_t>(w * h * bytes));
    for (size_t i = 0; i < bitmap.size(); ++i) {
        uint32_t x = static_cast<uint32_t>(i) * 2654435761u + seed * 40503u;
        x = (x ^ x >> 15) * 0x2C1B3C6Du;
        bitmap[i] = static_cast<unsigned char>((x ^ x >> 12) >> 24);
    }
    for (size_t i = 0; i < bitmap.size(); i += static_cast<size_t>(bytes) * 23)
        std::memset(&bitmap[i], 0, static_cast<size_t>(bytes));
    return bitmap;
}

// The direct-colour bitmap filters, their results drawn as tiles of a buffer: blends (fixed and
// per-pixel opacity, into arrays and into the buffer), contrast, gamma, gray and negative (into
// another array and in place), pieces cut, turned upside down and pasted back, conversions between
// the three pixel forms and back, and the triplet filters run over the bitmap's bytes. Results the
// rules fix are expected here as well.
void bitmap_filters(Run& run, int depth) {
    constexpr int w = 16, h = 12, n = w * h;
    const int bytes = bitmap_bytes(depth);
    const size_t size = static_cast<size_t>(n * bytes);
    run.expect(kt_imagesiz(10, 10) == 10 * 10 * (depth == 8 ? 1 : bytes), "bitmap filters %d: kt_imagesiz %d", depth,
               kt_imagesiz(10, 10));
    kt_vbdepth(depth);
    const int handle = kt_vballoc(100, 54);
    if (!run.expect(handle >= 0, "bitmap filters %d: buffer", depth)) return;
    kt_vbopen(handle);
    kt_setclip(0, 99, 0, 53);
    kt_setcolorrgb(40, 40, 40);
    kt_fillpage();
    if (depth == 8) {
        // No bitmap form at 8 bits: the dcb forms leave their results alone.
        std::vector<unsigned char> in(60, 7), out(60, 9);
        kt_blenddcb(in.data(), in.data(), out.data(), 20);
        kt_blendvar(in.data(), in.data(), in.data(), out.data(), 20);
        kt_contdcb(in.data(), out.data(), 10, 200, 20);
        kt_gammadcb(in.data(), out.data(), 0.5, 20);
        kt_graydcb(in.data(), out.data(), 20);
        kt_photodcb(in.data(), out.data(), 20);
        kt_cutdcb(in.data(), out.data(), 1, 1, 5, 2, 2);
        kt_pastedcb(out.data(), in.data(), 1, 1, 5, 2, 2);
        kt_invdcb(out.data(), 5, 4);
        run.expect(out == std::vector<unsigned char>(60, 9), "bitmap filters 8: the dcb forms change nothing");
        kt_vbclose();
        kt_vbfree(handle);
        return;
    }
    const std::vector<unsigned char> fg = varied_bitmap(w, h, depth, 1), bg = varied_bitmap(w, h, depth, 2);
    std::vector<unsigned char> alpha(n);
    for (int i = 0; i < n; ++i)
        alpha[static_cast<size_t>(i)] = static_cast<unsigned char>(i % 7 == 0 ? 0 : i % 7 == 1 ? 255 : i * 37);
    int tile = 0;
    // The next tile's lower-left corner: six across, four down.
    auto place = [&] {
        kt_move(2 + 16 * (tile % 6), 12 + 13 * (tile / 6));
        ++tile;
    };
    auto show = [&](const std::vector<unsigned char>& bitmap) {
        place();
        kt_putdcb(bitmap.data(), w, h);
    };
    std::vector<unsigned char> out(size), same;
    show(fg);
    show(bg);
    kt_opacity(77);
    kt_blenddcb(fg.data(), bg.data(), out.data(), n);
    show(out);
    kt_blendvar(fg.data(), bg.data(), alpha.data(), out.data(), n);
    show(out);
    int extremes = 0, kept = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char a = alpha[static_cast<size_t>(i)];
        if (a != 0 && a != 255) continue;
        const size_t at = static_cast<size_t>(i * bytes);
        ++extremes;
        kept += std::memcmp(&out[at], &(a == 255 ? fg : bg)[at], static_cast<size_t>(bytes)) == 0;
    }
    run.expect(kept == extremes, "bitmap filters %d: opacities 0 and 255 keep %d of %d pixels", depth, kept, extremes);
    same = bg;
    kt_blenddcb(fg.data(), same.data(), same.data(), n);  // in place
    show(same);
    place();
    kt_blendvbv(fg.data(), bg.data(), alpha.data(), w, h);  // the page's grey is not looked at
    place();
    kt_putdcb(bg.data(), w, h);
    kt_blendvbv(fg.data(), nullptr, alpha.data(), w, h);  // over the tile's own pixels
    kt_opacity(255);
    kt_blenddcb(fg.data(), bg.data(), out.data(), n);
    run.expect(out == fg, "bitmap filters %d: opacity 255 gives the foreground", depth);
    kt_opacity(0);
    kt_blenddcb(fg.data(), bg.data(), out.data(), n);
    run.expect(out == bg, "bitmap filters %d: opacity 0 gives the background", depth);
    kt_opacity(255);

    kt_contdcb(fg.data(), out.data(), 40, 210, n);
    show(out);
    same = fg;
    kt_contdcb(same.data(), same.data(), 90, 120, n);
    show(same);
    kt_gammadcb(fg.data(), out.data(), 0.45, n);
    show(out);
    same = fg;
    kt_gammadcb(same.data(), same.data(), 2.2, n);
    show(same);
    kt_graydcb(fg.data(), out.data(), n);
    show(out);
    same = bg;
    kt_graydcb(same.data(), same.data(), n);
    show(same);
    kt_photodcb(fg.data(), out.data(), n);
    show(out);
    same = out;
    kt_photodcb(same.data(), same.data(), n);
    run.expect(same == fg, "bitmap filters %d: the negative of the negative is the bitmap", depth);

    // A piece of 8 x 6 cut at (3, 2), turned upside down and pasted back at (6, 5); then the whole
    // bitmap upside down.
    std::vector<unsigned char> piece(static_cast<size_t>(8 * 6 * bytes)), large = fg;
    kt_cutdcb(large.data(), piece.data(), 3, 2, w, 8, 6);
    kt_invdcb(piece.data(), 8, 6);
    kt_pastedcb(large.data(), piece.data(), 6, 5, w, 8, 6);
    show(large);
    same = bg;
    kt_invdcb(same.data(), w, h);
    show(same);

    // Through the other pixel forms and back to the buffer's.
    const int own = depth == 16 ? 16 : 24;
    const std::vector<std::vector<int>> chains = {{own, 15, own}, {own, 16, 15, 24, own}, {own, 24, 16, own}};
    for (const std::vector<int>& chain : chains) {
        std::vector<unsigned char> from = fg;
        for (size_t k = 1; k < chain.size(); ++k) {
            std::vector<unsigned char> to(static_cast<size_t>(n * (chain[k] == 24 ? 3 : 2)));
            kt_transdcb(from.data(), to.data(), chain[k - 1], chain[k], n);
            from = to;
        }
        show(from);
    }

    // The triplet filters over the bitmap's bytes, whatever its pixels.
    const int triplets = static_cast<int>(size / 3);
    same = fg;
    kt_grayrgb(same.data(), triplets);
    show(same);
    same = fg;
    kt_contrgb(same.data(), 40, 210, triplets);
    show(same);
    same = fg;
    kt_gammargb(same.data(), 0.45, triplets);
    show(same);
    same = fg;
    kt_photorgb(same.data(), triplets);
    show(same);
    take(run, "bitmap-filters", depth);
    kt_vbclose();
    kt_vbfree(handle);
}

// The triplet filters on a ramp of 256 colours: each result noted, and what the rules fix checked.
void triplet_filters(Run& run) {
    std::vector<unsigned char> ramp(768);
    for (int i = 0; i < 256; ++i) {
        ramp[static_cast<size_t>(3 * i)] = static_cast<unsigned char>(i);
        ramp[static_cast<size_t>(3 * i + 1)] = static_cast<unsigned char>(255 - i);
        ramp[static_cast<size_t>(3 * i + 2)] = static_cast<unsigned char>(i * 7);
    }
    auto entry = [](const std::vector<unsigned char>& v, int i) {
        return static_cast<unsigned>(v[static_cast<size_t>(3 * i)] << 16 | v[static_cast<size_t>(3 * i + 1)] << 8 |
                                     v[static_cast<size_t>(3 * i + 2)]);
    };
    std::vector<unsigned char> v = ramp;
    kt_grayrgb(v.data(), 256);
    int wrong = 0;
    for (int i = 0; i < 256; ++i) {
        // The weights 0.299, 0.587 and 0.114, each rounded to the nearest integer, halves up.
        const unsigned r = ramp[static_cast<size_t>(3 * i)], g = ramp[static_cast<size_t>(3 * i + 1)],
                       b = ramp[static_cast<size_t>(3 * i + 2)];
        const unsigned grey = (299 * r + 500) / 1000 + (587 * g + 500) / 1000 + (114 * b + 500) / 1000;
        if (entry(v, i) != grey * 0x010101u) ++wrong;
    }
    run.expect(wrong == 0, "kt_grayrgb: sum %08x, %d triplets not the weighted grey", checksum(v.data(), v.size()),
               wrong);
    v = ramp;
    kt_photorgb(v.data(), 256);
    wrong = 0;
    for (size_t i = 0; i < v.size(); ++i) wrong += v[i] != static_cast<unsigned char>(~ramp[i]);
    run.expect(wrong == 0, "kt_photorgb: sum %08x, %d bytes not inverted", checksum(v.data(), v.size()), wrong);
    v = ramp;
    kt_contrgb(v.data(), 50, 200, 256);
    // Entries of the ramp's red: 50 and below 0, 51 gives 2, 199 gives 253, 200 and above 255.
    run.expect(v[3 * 50] == 0 && v[3 * 51] == 2 && v[3 * 199] == 253 && v[3 * 200] == 255,
               "kt_contrgb 50 200: sum %08x, red of 50, 51, 199, 200: %d %d %d %d", checksum(v.data(), v.size()),
               v[3 * 50], v[3 * 51], v[3 * 199], v[3 * 200]);
    v = ramp;
    kt_contrgb(v.data(), 200, 50, 256);
    run.expect(v == ramp, "kt_contrgb 200 50 changes nothing");
    for (double gamma : {2.0, 0.45, 1.0}) {
        v = ramp;
        kt_gammargb(v.data(), gamma, 256);
        run.expect(v[0] == 0 && v[3 * 255] == 255 && (gamma != 2.0 || v[3 * 128] == 64) && (gamma != 1.0 || v == ramp),
                   "kt_gammargb %.2f: sum %08x, red of 128 %d", gamma, checksum(v.data(), v.size()), v[3 * 128]);
    }
    // Pixel-form conversions of single pixels.
    unsigned char out[3] = {1, 2, 3};
    const unsigned char white15[2] = {0xFF, 0x7F}, one15[2] = {0x01, 0x00}, green16[2] = {0x00, 0x04},
                        white24[3] = {255, 255, 255};
    kt_transdcb(white15, out, 15, 24, 1);
    run.expect(out[0] == 255 && out[1] == 255 && out[2] == 255, "kt_transdcb 15 to 24 of 7fff: %d %d %d", out[0],
               out[1], out[2]);
    kt_transdcb(one15, out, 15, 24, 1);
    run.expect(out[0] == 8 && out[1] == 0 && out[2] == 0, "kt_transdcb 15 to 24 of 0001: %d %d %d", out[0], out[1],
               out[2]);
    kt_transdcb(green16, out, 16, 24, 1);
    run.expect(out[1] == 129, "kt_transdcb 16 to 24 of 0400: green %d", out[1]);
    kt_transdcb(white24, out, 24, 16, 1);
    run.expect((out[0] | out[1] << 8) == 0xFFFF, "kt_transdcb 24 to 16 of white: %04x", out[0] | out[1] << 8);
    kt_transdcb(white24, out, 24, 15, 1);
    run.expect((out[0] | out[1] << 8) == 0x7FFF, "kt_transdcb 24 to 15 of white: %04x", out[0] | out[1] << 8);
    kt_transdcb(white15, out, 15, 16, 1);
    run.expect((out[0] | out[1] << 8) == 0xFFDF, "kt_transdcb 15 to 16 of 7fff: %04x", out[0] | out[1] << 8);
    out[0] = 1, out[1] = 2, out[2] = 3;
    kt_transdcb(white24, out, 24, 16, 0);
    kt_transdcb(white24, out, 24, 32, 1);
    run.expect(out[0] == 1 && out[1] == 2 && out[2] == 3, "kt_transdcb of no pixels or to no form changes nothing");
}

// The clipboard's DIB as the system hands it out: header fields, masks and a sum of the rows.
void note_clipboard(Run& run, HWND window, const char* what) {
    if (!run.expect(OpenClipboard(window) != 0, "%s: clipboard opened", what)) return;
    HANDLE block = GetClipboardData(CF_DIB);
    const auto* dib = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    if (run.expect(dib != nullptr, "%s: a DIB on the clipboard", what)) {
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib, sizeof h);
        uint32_t masks[3] = {};
        if (h.biCompression == BI_BITFIELDS) std::memcpy(masks, dib + sizeof h, sizeof masks);
        const size_t table = h.biBitCount == 8 ? 1024 : 0;
        const size_t after = h.biSize + (h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0) + table;
        const size_t row = (static_cast<size_t>(h.biWidth) * h.biBitCount / 8 + 3) & ~size_t{3};
        run.note("%s: header %u, %d x %d, %d bits, compression %u, masks %x %x %x, table %08x, rows %08x", what,
                 static_cast<unsigned>(h.biSize), static_cast<int>(h.biWidth), static_cast<int>(h.biHeight),
                 h.biBitCount, static_cast<unsigned>(h.biCompression), masks[0], masks[1], masks[2],
                 table ? checksum(dib + after - table, table) : 0,
                 checksum(dib + after, row * static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight)));
        GlobalUnlock(block);
    }
    const bool has_palette = IsClipboardFormatAvailable(CF_PALETTE) != 0;
    run.note("%s: palette on the clipboard %d", what, has_palette ? 1 : 0);
    if (has_palette) {
        PALETTEENTRY entries[256] = {};
        const UINT count = GetPaletteEntries(static_cast<HPALETTE>(GetClipboardData(CF_PALETTE)), 0, 256, entries);
        run.note("%s: clipboard palette of %u entries, sum %08x", what, count, checksum(entries, sizeof entries));
    }
    CloseClipboard();
}

// Puts a DIB of the program's own making on the clipboard: 7 x 5 pixels at the depth, top-down at
// 24 bits, 5-6-5 fields at 16, a colour table of its own at 8.
void put_own_dib(HWND window, int depth) {
    const int width = 7, height = 5;
    const size_t row = (static_cast<size_t>(width * depth_bytes(depth)) + 3) & ~size_t{3};
    const size_t extra = depth == 8 ? 1024 : depth == 16 ? 12 : 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 40 + extra + row * height);
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = depth == 24 ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(depth);
    h.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
    std::memcpy(p, &h, sizeof h);
    uint8_t* out = p + 40;
    if (depth == 16) {
        const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(out, masks, sizeof masks);
    } else if (depth == 8) {
        for (int i = 0; i < 256; ++i) {
            out[4 * i] = static_cast<uint8_t>(i);
            out[4 * i + 1] = static_cast<uint8_t>(255 - i);
            out[4 * i + 2] = static_cast<uint8_t>(i * 7);
            out[4 * i + 3] = 0;
        }
    }
    out += extra;
    for (int y = 0; y < height; ++y)
        for (size_t i = 0; i < row; ++i) out[static_cast<size_t>(y) * row + i] = static_cast<uint8_t>(11 + y * 37 + i * 13);
    GlobalUnlock(block);
    OpenClipboard(window);
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
}

// A region goes to the clipboard and back into another buffer; then a DIB of the program's own.
void clipboard(Run& run, HWND window, int depth, const char* display) {
    char what[64];
    unsigned char saved[768];
    kt_getdacs(0, 256, saved);
    std::snprintf(what, sizeof what, "%s clipboard %d", display, depth);
    const int source = open_buffer(depth);
    if (!run.expect(source >= 0, "%s: buffer", what)) return;
    draw_pattern();
    run.note("%s: kt_vb2clip %d", what, kt_vb2clip(3, 7, 10, 16));
    note_clipboard(run, window, what);
    run.note("%s: kt_vb2clip %d", what, kt_vb2clip(20, 50, 18, 35));
    note_clipboard(run, window, what);
    const int dest = open_buffer(depth);
    if (!run.expect(dest >= 0, "%s: second buffer", what)) return;
    fill(10, 90, 50);
    run.note("%s: kt_clip2vb %d", what, kt_clip2vb(2, 40, 2, 30, 3));
    run.note("%s: kt_clip2vb %d", what, kt_clip2vb(44, 60, 1, 10, 2));
    put_own_dib(window, depth);
    run.note("%s: own DIB, kt_clip2vb %d", what, kt_clip2vb(42, 60, 20, 38, 0));
    run.note("%s: emptied, kt_clip2vb %d", what, kt_clip2vb(42, 60, 20, 38, 0));
    put_own_dib(window, depth == 32 ? 24 : 32);
    run.note("%s: other depth, kt_clip2vb %d", what, kt_clip2vb(42, 60, 20, 38, 0));
    std::snprintf(what, sizeof what, "%s-clipboard", display);
    take(run, what, depth);
    if (depth == 8) kt_setdacs(0, 256, saved);  // the own DIB's colours were taken
    kt_vbclose();
    kt_vbfree(source);
    kt_vbfree(dest);
}

// The pattern pasted into the window, and stretched and shrunk beside it.
void window_work(Run& run, HWND window, int depth, const char* display) {
    const int handle = open_buffer(depth);
    if (!run.expect(handle >= 0, "window %d: buffer", depth)) return;
    fill(0, 0, 0);  // first the whole window black
    kt_vbscale(0, 7, 0, 7, 0, kWindowWidth - 1, 0, kWindowHeight - 1);
    draw_pattern();
    if (depth == 8) kt_vbcolors();
    const std::vector<Shown> shown = {paste(0, kWidth - 1, 0, kHeight - 1, 2, kHeight + 1),
                                      scale(0, 31, 0, 19, 70, 133, 2, 41),
                                      scale(0, kWidth - 1, 0, kHeight - 1, 2, 33, 50, 69),
                                      scale(8, 23, 20, 29, 40, 87, 50, 93)};
    char what[64];
    std::snprintf(what, sizeof what, "%s-window%d", display, depth);
    const Picture shows = window_picture(window);
    run.picture(what, shows);
    // DirectDraw blits between surfaces of one pixel format only: the 8-bit surface does not reach
    // the 32-bit primary one, and the window keeps what it showed.
    if (!CONFORMANCE_DIRECTX || depth == display_depth())
        expect_shows(run, what, shows, active_buffer(), shown, display_depth());
    kt_vbclose();
    kt_vbfree(handle);
}

void run_display(Run& run, HWND window, int display) {
    const StartedLibrary library(run, window, display);
    const char* name = display == 32 ? "d32" : "d16";
    // The DirectX variant's buffers take the display's masks, so 16-bit buffers need a 16-bit display
    // (and 24- and 32-bit ones a display of 24 or 32 bits); both variants follow that here.
    const std::vector<int> depths = display == 32 ? std::vector<int>{8, 24, 32} : std::vector<int>{16};
    if (display == 32) triplet_filters(run);
    for (int depth : depths) {
        copies(run, depth);
        transfers(run, depth);
        transforms(run, depth);
        filters(run, depth);
        bitmap_filters(run, depth);
        clipboard(run, window, depth, name);
    }
    window_work(run, window, display, name);
    // An 8-bit buffer in the window on the 32-bit display only: Wine's 16-bit display is a mode
    // pretended over its X server's 24-bit screen, so what GDI draws there from 8-bit DIBs keeps
    // its 8-bit colours, where a 16-bit display of Windows shows them in 5-6-5.
    if (display == 32) window_work(run, window, 8, name);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "image");
    HWND window = open_window(32, 32, kWindowWidth, kWindowHeight);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    // Displays of 8 and 24 bits are left out, as in bringup: Wine has no palette device and no
    // 24-bit display.
    for (int display : {32, 16}) {
        if (!run.expect(set_display_depth(display) && display_depth() == display, "display of %d bits", display))
            continue;
        run_display(run, window, display);
    }
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
