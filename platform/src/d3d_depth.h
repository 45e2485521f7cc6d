// The software device's depth: the clip volume in z and the z test against the z surface attached
// to its render target.
#pragma once

#include "ddraw_objects.h"

namespace standin {

// The z surface's word for a depth from 0 (near) to 1 (far) in a surface whose z mask is `most`
// (2^bits - 1 at 16, 24 and 32 bits): the depth scaled to the mask, plus one half, the fraction
// dropped (Direct3D's conversion of a float to an unsigned normalised integer). Clear and the
// z test both store by this rule. A depth outside 0 to 1 counts as the end it lies beyond; one that
// is not a number as the far end.
uint32_t depth_word(double depth, uint32_t most);

// How a primitive's pixels meet the depth: Direct3D draws nothing of a primitive beyond its clip
// volume, whose z runs from 0 to 1, so a pixel whose depth lies outside it is not drawn whatever the
// z test. With the z test on (ZENABLE and an attached z surface), a pixel is drawn when its depth
// word compares to the stored word as ZFUNC says (LESS: nearer than what is there), and the word is
// then stored unless ZWRITEENABLE is off.
class DepthTest {
public:
    DepthTest() = default;
    DepthTest(Surface* zbuffer, DWORD compare, bool write);  // zbuffer null: no z test

    // Whether the pixel at (x, y) with this depth is drawn; stores its word when the test is on,
    // passes and writes are enabled.
    bool pass(int x, int y, double depth) const;

private:
    PixelStore store_{};
    uint32_t most_ = 0;
    DWORD compare_ = 0;
    bool write_ = false;
};

}  // namespace standin
