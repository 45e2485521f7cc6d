// Fixed-point cosine and sine of angles in tenths of a degree, shared by the arcs and the image
// rotations so that both agree to the last bit.
#pragma once

#include <cstdint>

namespace kt {

// round(65536 cos(k tenths of a degree)), rounded half up, for k = 0 to 900.
extern const int32_t cosine_table[901];

// Cosine and sine of angle (tenths of a degree, counter-clockwise from +x) as 16.16 values. Any
// angle is accepted: it is brought into 0..3600 first (3600 itself stays, giving cosine 65536).
void fixsincos(int32_t angle, int32_t* cosine, int32_t* sine);

}  // namespace kt
