#include "texture_state.h"

namespace kt {

TextureState textures;

}  // namespace kt
