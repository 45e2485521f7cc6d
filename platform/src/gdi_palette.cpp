// GDI: logical palettes, their selection into device contexts and their realisation in the system
// palette of an 8-bit display.
#include "gdi.h"
#include "screen.h"

#include <algorithm>

namespace standin {

HPALETTE default_palette() {
    static const uintptr_t id = [] {
        auto p = std::make_unique<Palette>();
        p->stock = true;
        // The twenty static colours of a palette display.
        const BYTE statics[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                     {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                     {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : statics) p->entries.push_back({c[0], c[1], c[2], 0});
        return add_object(std::move(p));
    }();
    return to_handle<HPALETTE>(id);
}

namespace {

// The palette whose entries the system palette shows, so that animating it reaches the screen.
HPALETTE system_owner = nullptr;

// The entries a realisation may take: all but the ten static colours at each end.
constexpr int kFirstFree = 10;
constexpr int kLastFree = 245;

bool same_colour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

BYTE nearest_system_entry(const PALETTEENTRY& e) {
    const Screen& s = screen();
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 256; ++i) {
        long dr = long{s.system_palette[i].peRed} - e.peRed, dg = long{s.system_palette[i].peGreen} - e.peGreen,
             db = long{s.system_palette[i].peBlue} - e.peBlue;
        long d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
    }
    return static_cast<BYTE>(best);
}

// Clips first..first+count to a table of n entries; false when nothing is left.
bool clip_range(UINT n, UINT first, UINT* count) {
    if (first >= n) return false;
    *count = std::min<UINT>(*count, n - first);
    return *count > 0;
}

}  // namespace

void set_system_palette(int first, int count, const PALETTEENTRY* entries) {
    Screen& s = screen();
    for (int i = 0; i < count; ++i)
        if (first + i >= 0 && first + i < 256) s.system_palette[first + i] = entries[i];
}

std::vector<PALETTEENTRY> system_palette() {
    const Screen& s = screen();
    return std::vector<PALETTEENTRY>(std::begin(s.system_palette), std::end(s.system_palette));
}

}  // namespace standin

using namespace standin;

extern "C" {

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
    if (enter("CreatePalette") || !palette || palette->palVersion != 0x300 || palette->palNumEntries == 0)
        return nullptr;
    auto p = std::make_unique<Palette>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return to_handle<HPALETTE>(add_object(std::move(p)));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    enter("SelectPalette");
    DeviceContext* dc = find<DeviceContext>(hdc);
    if (!dc || !find<Palette>(palette)) return nullptr;
    auto previous = static_cast<HPALETTE>(dc->palette);
    dc->palette = palette;
    return previous;
}

// On an 8-bit display the DC's palette takes over the free system entries 10-245 in entry order; an
// entry equal to a static colour shares it unless it is marked for animation or not to be
// collapsed, and entries beyond the free ones map to the nearest system colour. Elsewhere there is
// no system palette to change. Returns the number of system entries changed.
UINT WINAPI RealizePalette(HDC hdc) {
    if (enter("RealizePalette")) return 0;
    DeviceContext* dc = find<DeviceContext>(hdc);
    Palette* p = dc ? find<Palette>(dc->palette) : nullptr;
    if (!p || machine().bits != 8) return 0;
    Screen& s = screen();
    p->system_index.assign(p->entries.size(), 0);
    int next = kFirstFree;
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        int index = -1;
        if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) {
            for (int k = 0; k < 256 && index < 0; ++k)
                if ((k < kFirstFree || k > kLastFree) && same_colour(s.system_palette[k], e)) index = k;
        }
        if (index < 0 && next <= kLastFree) {
            index = next++;
            s.system_palette[index] = {e.peRed, e.peGreen, e.peBlue, 0};
        }
        p->system_index[i] = index < 0 ? nearest_system_entry(e) : static_cast<BYTE>(index);
    }
    system_owner = p->stock ? nullptr : static_cast<HPALETTE>(dc->palette);
    return p->stock ? 0 : static_cast<UINT>(next - kFirstFree);
}

// Changes only the entries the palette marks PC_RESERVED; on the screen too when the palette is the
// one realised in the system palette.
BOOL WINAPI AnimatePalette(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries) {
    Palette* p = find<Palette>(palette);
    if (enter("AnimatePalette") || !p || !entries) return FALSE;
    if (!clip_range(static_cast<UINT>(p->entries.size()), first, &count)) return TRUE;
    const bool on_screen = palette == system_owner && machine().bits == 8 && p->system_index.size() == p->entries.size();
    for (UINT i = 0; i < count; ++i) {
        PALETTEENTRY& e = p->entries[first + i];
        if (!(e.peFlags & PC_RESERVED)) continue;
        e.peRed = entries[i].peRed, e.peGreen = entries[i].peGreen, e.peBlue = entries[i].peBlue;
        if (on_screen) {
            BYTE k = p->system_index[first + i];
            if (k >= kFirstFree && k <= kLastFree) screen().system_palette[k] = {e.peRed, e.peGreen, e.peBlue, 0};
        }
    }
    return TRUE;
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT first, UINT count, LPPALETTEENTRY entries) {
    Palette* p = find<Palette>(palette);
    if (!p) return 0;
    if (!entries) return static_cast<UINT>(p->entries.size());
    if (!clip_range(static_cast<UINT>(p->entries.size()), first, &count)) return 0;
    std::copy_n(p->entries.begin() + first, count, entries);
    return count;
}

UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries) {
    enter("SetPaletteEntries");
    Palette* p = find<Palette>(palette);
    if (!p || p->stock || !entries || !clip_range(static_cast<UINT>(p->entries.size()), first, &count)) return 0;
    std::copy_n(entries, count, p->entries.begin() + first);
    return count;
}

// Only a palette display has a system palette; elsewhere nothing is read.
UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT first, UINT count, LPPALETTEENTRY entries) {
    if (enter("GetSystemPaletteEntries") || !find<DeviceContext>(hdc) || machine().bits != 8) return 0;
    if (!entries) return 256;
    if (!clip_range(256, first, &count)) return 0;
    std::copy_n(screen().system_palette + first, count, entries);
    return count;
}

}  // extern "C"
