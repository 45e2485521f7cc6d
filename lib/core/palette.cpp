// The library palette: the default palette, palettes built from the caller's colours, realisation
// in the window, and reading entries back.
#include "colors.h"

#include <array>
#include <cstring>

using namespace kt;

namespace {

struct Rgb {
    uint8_t r, g, b;
};
using RgbTable = std::array<Rgb, 256>;

// The default palette: the twenty Windows static colours at both ends, the sixteen EGA colours, four
// greys and nine hue ramps of 24 entries.
constexpr RgbTable make_default_palette() {
    RgbTable t{};
    constexpr Rgb first_statics[10] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                       {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {164, 200, 240}};
    constexpr Rgb last_statics[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    constexpr Rgb ega[16] = {{0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                             {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                             {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                             {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    constexpr uint8_t ramps[9][5] = {{0, 64, 125, 190, 255},  {125, 157, 190, 222, 255}, {182, 198, 218, 234, 255},
                                     {0, 28, 56, 85, 113},    {56, 68, 85, 97, 113},     {80, 89, 97, 105, 113},
                                     {0, 16, 32, 48, 64},     {32, 40, 48, 56, 64},      {44, 48, 52, 60, 64}};
    int n = 0;
    for (const Rgb& c : first_statics) t[n++] = c;
    for (const Rgb& c : ega) t[n++] = c;
    for (uint8_t grey : {0, 85, 170, 255}) t[n++] = {grey, grey, grey};
    for (const auto& ramp : ramps) {
        // Around the colour wheel from blue: one component rises or falls through lo, p, q, r, hi
        // while the others hold; each of the six legs takes four steps.
        const uint8_t lo = ramp[0], p = ramp[1], q = ramp[2], r = ramp[3], hi = ramp[4];
        const uint8_t up[4] = {lo, p, q, r}, down[4] = {hi, r, q, p};
        for (int i = 0; i < 4; ++i) t[n++] = {up[i], lo, hi};    // blue to magenta
        for (int i = 0; i < 4; ++i) t[n++] = {hi, lo, down[i]};  // magenta to red
        for (int i = 0; i < 4; ++i) t[n++] = {hi, up[i], lo};    // red to yellow
        for (int i = 0; i < 4; ++i) t[n++] = {down[i], hi, lo};  // yellow to green
        for (int i = 0; i < 4; ++i) t[n++] = {lo, hi, up[i]};    // green to cyan
        for (int i = 0; i < 4; ++i) t[n++] = {lo, down[i], hi};  // cyan to blue
    }
    for (const Rgb& c : last_statics) t[n++] = c;
    return t;
}

constexpr RgbTable kDefaultPalette = make_default_palette();

void set_entry(int i, Rgb c, BYTE flags) { palette.entries[i] = {c.r, c.g, c.b, flags}; }

void rebuild_mirror() {
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        palette.mirror[i] = {e.peBlue, e.peGreen, e.peRed, 0};
    }
}

// Copies count system palette entries from first to entry `to`; a short read (a display without a
// system palette) takes the built-in static colours instead.
void take_system_entries(HDC screen, int first, int count, int to) {
    PALETTEENTRY entries[16] = {};
    if (GetSystemPaletteEntries(screen, static_cast<UINT>(first), static_cast<UINT>(count), entries) ==
        static_cast<UINT>(count)) {
        std::memcpy(&palette.entries[to], entries, sizeof(PALETTEENTRY) * static_cast<size_t>(count));
    } else {
        for (int i = 0; i < count; ++i) set_entry(to + i, kDefaultPalette[static_cast<size_t>(to + i)], 0);
    }
}

// The static colours of a palette built for the display: the system's own on palette displays,
// the built-in ones marked PC_RESERVED elsewhere. Returns the first and last entries they leave
// to the palette (10-245, or 8-247 below 8 bits).
void set_static_colours(int depth, int* first_free, int* last_free) {
    if (depth > 8) {
        for (int i : {0, 246})
            for (int k = i; k < i + 10; ++k) set_entry(k, kDefaultPalette[static_cast<size_t>(k)], PC_RESERVED);
        *first_free = 10, *last_free = 245;
        return;
    }
    HDC screen = GetDC(nullptr);
    if (depth == 8) {
        take_system_entries(screen, 0, 10, 0);
        take_system_entries(screen, 246, 10, 246);
        *first_free = 10, *last_free = 245;
    } else {
        take_system_entries(screen, 0, 8, 0);
        take_system_entries(screen, 8, 8, 248);
        *first_free = 8, *last_free = 247;
    }
    ReleaseDC(nullptr, screen);
}

HPALETTE create_library_palette() {
    rebuild_mirror();
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

}  // namespace

namespace kt {

PaletteRange palette_range(int first, int count) {
    const int64_t begin = first, end = int64_t{first} + (count > 0 ? count : 0);
    PaletteRange r;
    r.first = static_cast<int>(begin < 0 ? 0 : begin > 256 ? 256 : begin);
    r.count = static_cast<int>((end > 256 ? 256 : end) - r.first);
    if (r.count < 0) r.count = 0;
    r.skipped = static_cast<int>(r.first - begin);
    return r;
}

void store_palette_entries(const PaletteRange& range, const unsigned char* rgb, bool keep_flags) {
    const unsigned char* c = rgb + 3 * static_cast<int64_t>(range.skipped);
    for (int i = range.first; i < range.first + range.count; ++i, c += 3) {
        PALETTEENTRY& e = palette.entries[i];
        e = {c[0], c[1], c[2], keep_flags ? e.peFlags : static_cast<BYTE>(PC_RESERVED)};
        palette.mirror[i] = {c[2], c[1], c[0], 0};
    }
}

}  // namespace kt

extern "C" {

HPALETTE KT_API kt_defpal(void) {
    int first_free = 10, last_free = 245;
    set_static_colours(palette_display_depth(), &first_free, &last_free);
    for (int i = first_free; i <= last_free; ++i) set_entry(i, kDefaultPalette[static_cast<size_t>(i)], PC_RESERVED);
    return create_library_palette();
}

HPALETTE KT_API kt_logpal(int first, int count, const unsigned char* rgb) {
    int first_free = 10, last_free = 245;
    set_static_colours(palette_display_depth(), &first_free, &last_free);
    const PaletteRange given = palette_range(first, count);
    if (given.count > 0) store_palette_entries(given, rgb, false);
    // Up to 236 entries in all: the caller's colours, then black.
    const int64_t given_end = int64_t{first} + (count > 0 ? count : 0);
    const PaletteRange black = palette_range(static_cast<int>(given_end > 256 ? 256 : given_end),
                                             count < 236 ? 236 - (count > 0 ? count : 0) : 0);
    for (int i = black.first; i < black.first + black.count; ++i) palette.entries[i] = {0, 0, 0, PC_RESERVED};
    return create_library_palette();
}

int KT_API kt_realize(HPALETTE p) {
    graphics.palette = p;
    HPALETTE previous = SelectPalette(graphics.window_dc, p, FALSE);
    if (!graphics.previous_palette) graphics.previous_palette = previous;
    RealizePalette(graphics.window_dc);
    return 0;
}

int KT_API kt_getdacs(int first, int count, unsigned char* rgb) {
    const PaletteRange r = palette_range(first, count);
    if (r.count == 0) return 0;
    unsigned char* c = rgb + 3 * static_cast<int64_t>(r.skipped);
    for (int i = r.first; i < r.first + r.count; ++i, c += 3) {
        c[0] = palette.entries[i].peRed;
        c[1] = palette.entries[i].peGreen;
        c[2] = palette.entries[i].peBlue;
    }
    return 0;
}

int KT_API kt_getrgb(int index, int* red, int* green, int* blue) {
    if (index < 0 || index > 255) return 0;
    *red = palette.entries[index].peRed;
    *green = palette.entries[index].peGreen;
    *blue = palette.entries[index].peBlue;
    return 0;
}

int KT_API kt_setdacs(int first, int count, const unsigned char* rgb) {
    const PaletteRange range = palette_range(first, count);
    if (active.handle == -1 || range.count == 0) return 0;
    store_palette_entries(range, rgb, false);
    publish_palette_entries(range, true);
    return 0;
}

// One entry, keeping its flags byte.
int KT_API kt_setrgb(int index, int red, int green, int blue) {
    const PaletteRange range = palette_range(index, 1);
    if (active.handle == -1 || range.count == 0) return 0;
    const unsigned char rgb[3] = {static_cast<unsigned char>(component(red)), static_cast<unsigned char>(component(green)),
                                  static_cast<unsigned char>(component(blue))};
    store_palette_entries(range, rgb, true);
    publish_palette_entries(range, false);
    return 0;
}

}  // extern "C"
