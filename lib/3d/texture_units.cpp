// Texture units: a table of numbered slots, each holding a texture the mappers draw from. In
// software a unit refers to the caller's texels; with a Direct3D device in use (DirectX variant) it
// holds a texture surface made from a copy of them.
#include "texture_state.h"

#include <cstdint>

using namespace kt;

namespace {

TextureUnit* table() { return texture_unit_table(); }

// The selection no longer names anything drawable.
void clear_selection() {
    textures.current = 0;
    textures.width = 0;
    textures.height = 0;
    textures.direct3d = false;
    textures.selected = -1;
}

// A texture surface is released whether or not the device that drew from it is still in use (a
// second kt_vbinit leaves usage 0 with the surfaces alive); software units hold none.
void free_unit(int index) {
    TextureUnit& unit = table()[index];
    if constexpr (kDirectX) free_direct3d_texture(unit);
    unit.texture = 0;
    // No mapper may draw from a texture that is gone (or, in software, that the caller may now
    // reuse for something else).
    if (textures.selected == index) clear_selection();
}

// The Direct3D objects the units hold are released (nothing else could ever release them), even
// when the device that drew from them is no longer in use. Units in software only refer to the
// caller's texels, so a selection taken from one of them stays usable.
void release_direct3d_units() {
    TextureUnit* units = table();
    if (!units) return;
    if constexpr (kDirectX) {
        for (int i = 0; i < textures.unit_count; ++i) {
            if (!units[i].surface) continue;
            free_direct3d_texture(units[i]);
            units[i].texture = 0;
            if (textures.selected == i) clear_selection();
        }
    }
}

// A table being replaced: what Direct3D holds for it is released and its memory freed.
void discard_table() {
    if (!table()) return;
    release_direct3d_units();
    GlobalFree(texture_units);
    texture_units = nullptr;
}

}  // namespace

namespace kt {

void release_texture_units() { release_direct3d_units(); }

}  // namespace kt

extern "C" {

// The table this replaces is freed, with the Direct3D textures its units still hold.
int KT_API kt_tminit(int count) {
    if (count <= 0) return -1;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(TextureUnit);
    if (bytes > UINT32_MAX) return -1;
    HGLOBAL memory = GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes));
    if (!memory) return -1;
    discard_table();
    texture_units = memory;
    textures.unit_count = count;
    textures.selected = -1;  // the selection, if any, belongs to no unit of the new table
    return 0;
}

// Software: the unit refers to the caller's texels, which must stay valid while it is used. A null
// array or a size without texels defines nothing (such a unit could never be drawn).
int KT_API kt_tmdefine(const unsigned char* pixels, int width, int height) {
    TextureUnit* units = table();
    if (!units || !pixels || width <= 0 || height <= 0) return -1;
    int index = 0;
    while (index < textures.unit_count && units[index].texture != 0) ++index;
    if (index == textures.unit_count) return -1;
    TextureUnit& unit = units[index];
    if constexpr (kDirectX) {
        if (direct3d_device_in_use()) return define_direct3d_texture(unit, pixels, width, height) == 0 ? index : -2;
    }
    unit.texture = reinterpret_cast<intptr_t>(pixels);
    unit.surface = 0;
    unit.width = width;
    unit.height = height;
    return index;
}

// The unit number is compared unsigned, so negative numbers are out of range too.
int KT_API kt_tmselect(int unit) {
    const TextureUnit* units = table();
    if (!units || static_cast<uint32_t>(unit) >= static_cast<uint32_t>(textures.unit_count)) return 0;
    const TextureUnit& u = units[unit];
    if (u.texture == 0) return 0;
    textures.current = u.texture;
    textures.width = u.width;
    textures.height = u.height;
    textures.direct3d = u.surface != 0;
    textures.selected = unit;
    return 0;
}

// A negative unit frees every unit; the caller's texels are never freed.
int KT_API kt_tmfree(int unit) {
    if (!table()) return 0;
    if (unit < 0) {
        for (int i = 0; i < textures.unit_count; ++i) free_unit(i);
    } else if (unit < textures.unit_count) {
        free_unit(unit);
    }
    return 0;
}

int KT_API kt_tmevict(void) {
    if constexpr (kDirectX) evict_direct3d_textures();
    return 0;
}

// A span length below 1 is kept as given; the perspective mappers then divide at every pixel.
int KT_API kt_tmspan(int length) {
    textures.span = length;
    return 0;
}

int KT_API kt_tmtransparency(int flag) {
    textures.transparent = flag;
    if constexpr (kDirectX) {
        if (direct3d_device_in_use()) set_direct3d_colour_key(flag);
    }
    return 0;
}

int KT_API kt_tmunits(int flag) {
    textures.float_coordinates = flag;
    return 0;
}

}  // extern "C"
