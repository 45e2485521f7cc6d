// The selected texture and the settings the texture mappers read at every call. kt_vbinit leaves
// them alone; the unit table itself is kt::texture_units.
#pragma once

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
};

extern TextureState textures;

}  // namespace kt
