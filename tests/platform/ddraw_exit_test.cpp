// A program that ends without releasing its DirectDraw objects: a surface holding a clipper and a
// palette, the clipper and palette created after it, everything still referenced. Ending the
// process must not touch objects already destroyed (the sanitizers watch the exit).
#include <ddraw.h>
#include <standin.h>

#include <cstdio>

int main() {
    standin::reset();
    void* object = nullptr;
    if (DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr) != DD_OK) return 1;
    auto* ddraw = static_cast<IDirectDraw7*>(object);
    if (ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK) return 1;

    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7* primary = nullptr;
    if (ddraw->CreateSurface(&d, &primary, nullptr) != DD_OK) return 1;

    IDirectDrawClipper* clipper = nullptr;
    if (ddraw->CreateClipper(0, &clipper, nullptr) != DD_OK || primary->SetClipper(clipper) != DD_OK) return 1;
    PALETTEENTRY entries[256] = {};
    IDirectDrawPalette* palette = nullptr;
    if (ddraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr) != DD_OK) return 1;
    primary->SetPalette(palette);  // refused at depths above 8 bits; held when taken
    std::puts("ending with the objects still referenced");
    return 0;
}
