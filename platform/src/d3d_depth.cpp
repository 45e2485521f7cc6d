// Depth of the software Direct3D device (d3d_depth.h).
#include "d3d_depth.h"

#include <algorithm>
#include <cmath>

namespace standin {

// Turns depths into integer words and decides, pixel by pixel, whether a primitive shows. A
// DepthTest is built for a draw call from the z surface, and pass compares the new word with the
// stored one. With a 16-bit mask, 0.5 gives 0.5 * 65535 + 0.5 = 32768.
uint32_t depth_word(double depth, uint32_t most) {
    const double d = std::isnan(depth) ? 1.0 : std::clamp(depth, 0.0, 1.0);
    return static_cast<uint32_t>(std::floor(d * most + 0.5));
}

DepthTest::DepthTest(Surface* zbuffer, DWORD compare, bool write) : compare_(compare), write_(write) {
    if (!zbuffer) return;
    store_ = zbuffer->pixels();
    most_ = zbuffer->format.dwZBitMask;
}

bool DepthTest::pass(int x, int y, double depth) const {
    if (!(depth >= 0.0 && depth <= 1.0)) return false;  // beyond the clip volume (or not a number)
    // Without a z surface, or beyond its right or lower edge, there is nothing to compare, so the
    // pixel is drawn and no word is stored.
    if (!store_.bits || x >= store_.width || y >= store_.height) return true;
    const uint32_t word = depth_word(depth, most_), stored = get_pixel(store_, x, y) & most_;
    bool passes = false;
    switch (compare_) {
        case D3DCMP_NEVER: passes = false; break;
        case D3DCMP_LESS: passes = word < stored; break;
        case D3DCMP_EQUAL: passes = word == stored; break;
        case D3DCMP_LESSEQUAL: passes = word <= stored; break;
        case D3DCMP_GREATER: passes = word > stored; break;
        case D3DCMP_NOTEQUAL: passes = word != stored; break;
        case D3DCMP_GREATEREQUAL: passes = word >= stored; break;
        case D3DCMP_ALWAYS: passes = true; break;
        default: passes = false; break;  // no comparison: nothing passes
    }
    if (passes && write_) put_pixel(store_, x, y, word);
    return passes;
}

}  // namespace standin
