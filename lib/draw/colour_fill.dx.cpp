// Page fills by the colour-fill blit of the active surface (DirectX variant).
#include "directx_paths.h"

#include "../core/directdraw_state.h"
#include "../core/lost_primary.h"

namespace kt {

// A lost surface is restored and the blit repeated, at most kLostRetries times: a surface that
// stays lost (the display is held elsewhere) is then left unfilled. The fill reports nothing.
bool colour_fill_blit(uint32_t value) {
    if (!dd.blit) return false;
    if (active.handle == -1 || !dd.active_surface) return true;
    dd.blitfx = DDBLTFX{};
    dd.blitfx.dwSize = sizeof(DDBLTFX);
    dd.blitfx.dwFillColor = value;
    with_generation([&](auto g) {
        auto* surface = as<typename decltype(g)::Surface>(dd.active_surface);
        auto fill = [&] { return surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &dd.blitfx); };
        HRESULT result = fill();
        for (int retry = 0; result == DDERR_SURFACELOST && retry < kLostRetries; ++retry) {
            surface->Restore();
            result = fill();
        }
    });
    return true;
}

}  // namespace kt
