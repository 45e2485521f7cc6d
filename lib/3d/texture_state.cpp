/*
 * Holds the shared texture state and resolves the unit table's handle.
 */
#include "texture_state.h"

namespace kt {

TextureState textures;

TextureUnit* texture_unit_table() {
    if (!texture_units) return nullptr;
    void* records = GlobalLock(texture_units);
    // Unlocking GPTR memory does not move it, so records stays usable.
    if (records) GlobalUnlock(texture_units);
    return static_cast<TextureUnit*>(records);
}

}  // namespace kt
