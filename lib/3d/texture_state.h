// The selected texture and the settings the texture mappers read at every call. kt_vbinit leaves
// them alone; the unit table itself is kt::texture_units.
#pragma once

#include "../core/state.h"

#include <cstdint>

namespace kt {

struct TextureState {
    intptr_t current = 0;  // the selected unit's texture field; 0 until a unit is selected
    int32_t unit_count = 0;
    int32_t height = 0;  // the selected unit's height
    int32_t span = 32;   // pixels between exact divisions in the perspective mappers
    int32_t transparent = 0;        // non-zero: texel value 0 is not drawn
    int32_t float_coordinates = 0;  // non-zero: (u, v) pairs are 32-bit floats, else signed 32-bit integers
    int32_t width = 0;   // the selected unit's width
    // The selection is a Direct3D texture (handle, texture interface or surface), which only the
    // device may read; otherwise it is the address of the caller's texels.
    bool direct3d = false;
    int32_t selected = -1;  // the unit of the current table the selection came from; -1 none
};

extern TextureState textures;

// One unit of the table: what the mappers draw from (0: the unit is free), the texture surface the
// unit owns when it was made through Direct3D (0 otherwise), and the size in texels.
struct TextureUnit {
    intptr_t texture;
    intptr_t surface;
    int32_t width;
    int32_t height;
};

// The current unit table's records (fixed memory, so the address stays valid until the table is
// freed), or null when there is none (before kt_tminit, and after kt_vbfin).
TextureUnit* texture_unit_table();

// Releases the Direct3D objects of the units made through the device and empties those units,
// keeping the table; units in software stay as they are. Shut-down calls it before the table's
// memory goes, so that no texture surface outlives the DirectDraw object that made it.
void release_texture_units();

// DirectX variant (texture_units_direct3d.dx.cpp): the Direct3D side of the unit functions.
// define_direct3d_texture fills `unit` from the caller's texels and returns 0, or -2 when one of
// its calls failed (the unit then holds nothing); free_direct3d_texture releases what the unit
// holds; the last two are kt_tmevict's and kt_tmtransparency's device calls.
int define_direct3d_texture(TextureUnit& unit, const unsigned char* pixels, int width, int height);
void free_direct3d_texture(TextureUnit& unit);
void evict_direct3d_textures();
void set_direct3d_colour_key(int flag);
bool direct3d_device_in_use();

}  // namespace kt
