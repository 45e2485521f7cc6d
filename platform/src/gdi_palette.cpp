// GDI: logical palettes and their selection into device contexts.
#include "gdi.h"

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

}  // extern "C"
