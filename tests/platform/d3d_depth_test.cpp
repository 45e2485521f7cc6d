// The software Direct3D device's z test against the z surface attached to its render target: each
// comparison, writes turned off, the test turned off, its default, the depth word of each z
// surface depth (one rule for Clear and for pixels), depth interpolated on the screen over
// triangles, lines and points, the clip volume in z, and colour-keyed texels.
#include "d3d_device_fixture.h"

#include <string>

namespace {

constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF, kGreen = 0x0000FF00;

class DeviceDepth : public DeviceTest {};

// Three rectangles at depths 0.25, 0.5 and 0.75 over a z surface cleared to 0.5: which are drawn
// under each comparison (as Wine's OpenGL renderer draws them too), and what is stored then. A
// drawn pixel stores its own word; the others keep 0.5's.
TEST_F(DeviceDepth, EachComparisonAgainstTheStoredWord) {
    struct Words {
        int bits;
        uint32_t quarter, half, three_quarters;  // of 0.25, 0.5, 0.75
    };
    struct Case {
        DWORD compare;
        const char* drawn;  // of the three, nearest first
    };
    const Case cases[] = {{D3DCMP_NEVER, "---"}, {D3DCMP_LESS, "x--"},    {D3DCMP_EQUAL, "-x-"},
                          {D3DCMP_LESSEQUAL, "xx-"}, {D3DCMP_GREATER, "--x"}, {D3DCMP_NOTEQUAL, "x-x"},
                          {D3DCMP_GREATEREQUAL, "-xx"}, {D3DCMP_ALWAYS, "xxx"}};
    for (Words w : {Words{16, 0x4000, 0x8000, 0xBFFF}, Words{24, 0x400000, 0x800000, 0xBFFFFF},
                    Words{32, 0x40000000, 0x80000000, 0xBFFFFFFF}}) {
        make_device(12, 4, w.bits);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(w.bits) + " bits, comparison " + std::to_string(c.compare));
            ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, c.compare), DD_OK);
            clear(0, 0.5f);
            const float z[] = {0.25f, 0.5f, 0.75f};
            const uint32_t word[] = {w.quarter, w.half, w.three_quarters};
            for (int i = 0; i < 3; ++i) ASSERT_EQ(rectangle(4.0f * i, 0, 4.0f * i + 4, 4, z[i], kRed), DD_OK);
            const std::vector<uint32_t> p = pixels(), d = depths();
            for (int i = 0; i < 3; ++i) {
                const bool drawn = c.drawn[i] == 'x';
                EXPECT_EQ(p[4 * 12 / 2 + 4 * i + 1], drawn ? kRed : 0u) << i;
                EXPECT_EQ(d[4 * 12 / 2 + 4 * i + 1], drawn ? word[i] : w.half) << i;
            }
        }
    }
}

// With writes off a pixel is tested and not stored: a far rectangle drawn after a near one that
// stored nothing covers it. With the test off nothing is tested or stored.
TEST_F(DeviceDepth, WritesOffAndTestOff) {
    make_device(8, 8, 24);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS), DD_OK);
    for (D3DRENDERSTATETYPE state : {D3DRENDERSTATE_ZWRITEENABLE, D3DRENDERSTATE_ZENABLE}) {
        SCOPED_TRACE(state);
        clear(0, 0.5f);
        ASSERT_EQ(rectangle(0, 0, 8, 8, 0.75f, kRed), DD_OK);  // behind what is stored
        EXPECT_EQ(pixels()[9], 0u);
        ASSERT_EQ(device->SetRenderState(state, 0), DD_OK);
        ASSERT_EQ(rectangle(0, 0, 8, 8, 0.25f, kBlue), DD_OK);
        EXPECT_EQ(pixels()[9], kBlue);
        EXPECT_EQ(depths()[9], 0x800000u);  // still 0.5's word
        ASSERT_EQ(device->SetRenderState(state, 1), DD_OK);
        ASSERT_EQ(rectangle(0, 0, 8, 8, 0.375f, kGreen), DD_OK);
        EXPECT_EQ(pixels()[9], kGreen);
        EXPECT_EQ(depths()[9], 0x600000u);
    }
    // The test against a z surface that is no longer attached: none.
    ASSERT_EQ(target->DeleteAttachedSurface(0, zbuffer), DD_OK);
    ASSERT_EQ(rectangle(0, 0, 8, 8, 0.75f, kRed), DD_OK);
    EXPECT_EQ(pixels()[9], kRed);
    EXPECT_EQ(depths()[9], 0x600000u);
}

// The z test is on by default exactly when the target had its z surface as the device was made,
// comparing less or equal and storing (as Direct3D documents and Wine's devices of generations
// 5, 6 and 7 report); a z surface attached later is not tested until the test is turned on.
TEST_F(DeviceDepth, DefaultsFollowTheZSurfaceAtCreation) {
    for (bool later : {false, true}) {
        SCOPED_TRACE(later);
        make_device(8, 8, 16, later);
        clear(0, 0.5f);
        ASSERT_EQ(rectangle(0, 0, 4, 8, 0.5f, kRed), DD_OK);
        ASSERT_EQ(rectangle(4, 0, 8, 8, 0.75f, kBlue), DD_OK);
        const std::vector<uint32_t> p = pixels(), d = depths();
        EXPECT_EQ(p[9], kRed);
        EXPECT_EQ(p[13], later ? kBlue : 0u);
        EXPECT_EQ(d[13], 0x8000u);
        ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1), DD_OK);
        clear(0, 0.5f);
        ASSERT_EQ(rectangle(0, 0, 8, 8, 0.75f, kBlue), DD_OK);
        EXPECT_EQ(pixels()[13], 0u);
    }
}

// Clear and pixels store a depth by one rule: the depth times 2^bits - 1, plus one half, the
// fraction dropped. So a pixel at the depth the surface was cleared to is equal to it: not less,
// but less or equal.
TEST_F(DeviceDepth, ClearAndPixelsStoreTheSameWord) {
    struct Case {
        int bits;
        float depth;
        uint32_t word;
    };
    for (Case c : {Case{16, 0.1f, 0x199A}, Case{24, 0.1f, 0x19999A}, Case{32, 0.1f, 0x199999A0},
                   Case{16, 0.7f, 0xB332}, Case{24, 0.7f, 0xB33332}, Case{32, 0.7f, 0xB33332FF},
                   Case{16, 1.0f, 0xFFFF}, Case{24, 1.0f, 0xFFFFFF}, Case{32, 1.0f, 0xFFFFFFFF},
                   Case{16, 0.0f, 0}, Case{32, 2.0f, 0xFFFFFFFF}, Case{32, -1.0f, 0}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, depth " + std::to_string(c.depth));
        make_device(4, 4, c.bits);
        clear(0, c.depth);
        EXPECT_EQ(depths()[5], c.word);
        if (c.depth < 0 || c.depth > 1) continue;
        ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS), DD_OK);
        ASSERT_EQ(rectangle(0, 0, 4, 4, c.depth, kRed), DD_OK);
        EXPECT_EQ(pixels()[5], 0u);
        ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL), DD_OK);
        ASSERT_EQ(rectangle(0, 0, 4, 4, c.depth, kRed), DD_OK);
        EXPECT_EQ(pixels()[5], kRed);
        ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS), DD_OK);
        clear(0, 0.5f);
        ASSERT_EQ(rectangle(0, 0, 4, 4, c.depth, kRed), DD_OK);
        EXPECT_EQ(depths()[5], c.word);
    }
}

// Depth runs linearly on the screen between the vertices' sz, whatever their rhw (which serves the
// texture coordinates): over a surface cleared to 0.5, a rectangle whose depth runs from 0 at
// x = 0 to 1 at x = 16 wins exactly left of x = 8, where it is 0.5. So do a line and points.
TEST_F(DeviceDepth, DepthIsLinearOnTheScreen) {
    make_device(20, 8, 32);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS), DD_OK);
    clear(0, 0.5f);
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 0, 0, kRed, 1), at(16, 0, 1, kRed, 4), at(16, 4, 1, kRed, 4),
                                       at(0, 4, 0, kRed, 1)}),
              DD_OK);
    ASSERT_EQ(draw(D3DPT_LINELIST, {at(0, 5, 0, kBlue), at(16, 5, 1, kBlue)}), DD_OK);
    ASSERT_EQ(draw(D3DPT_POINTLIST, {at(2, 6, 0.4999f, kGreen), at(3, 6, 0.5f, kGreen), at(4, 6, 0.6f, kGreen)}),
              DD_OK);
    const std::vector<uint32_t> p = pixels();
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(p[2 * 20 + x], x < 8 ? kRed : 0u) << x;
        EXPECT_EQ(p[5 * 20 + x], x < 8 ? kBlue : 0u) << x;
    }
    EXPECT_EQ(p[6 * 20 + 2], kGreen);
    EXPECT_EQ(p[6 * 20 + 3], 0u);
    EXPECT_EQ(p[6 * 20 + 4], 0u);
}

// Nothing beyond the clip volume's depths 0 to 1 is drawn, z test or not; its ends are inside.
TEST_F(DeviceDepth, DepthsOutsideZeroToOneAreClipped) {
    make_device(16, 4, 24);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0), DD_OK);
    clear(0, 1.0f);
    ASSERT_EQ(rectangle(0, 0, 4, 4, -0.5f, kRed), DD_OK);
    ASSERT_EQ(rectangle(4, 0, 8, 4, 0.0f, kRed), DD_OK);
    ASSERT_EQ(rectangle(8, 0, 12, 4, 1.0f, kRed), DD_OK);
    ASSERT_EQ(rectangle(12, 0, 16, 4, 1.5f, kRed), DD_OK);
    // A rectangle from depth -1 at x = 0 to 2 at x = 15: only where it lies from 0 to 1.
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 3, -1, kBlue), at(15, 3, 2, kBlue), at(15, 4, 2, kBlue),
                                       at(0, 4, -1, kBlue)}),
              DD_OK);
    const std::vector<uint32_t> p = pixels();
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(p[16 + x], x >= 4 && x < 12 ? kRed : 0u) << x;
        EXPECT_EQ(p[3 * 16 + x], x >= 5 && x <= 10 ? kBlue : x >= 4 && x < 12 ? kRed : 0u) << x;
    }
}

// A texel dropped by the colour key draws nothing: neither the pixel nor its depth.
TEST_F(DeviceDepth, KeyedTexelsStoreNoDepth) {
    make_device(8, 2, 24);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 2;
    d.dwHeight = 1;
    d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&d, &texture, nullptr), DD_OK);
    ASSERT_EQ(texture->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const uint32_t texels[] = {0, 0x00C08040};
    std::memcpy(d.lpSurface, texels, sizeof texels);
    ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(texture->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(device->SetTexture(0, texture), DD_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1), DD_OK);
    clear(kBlue, 0.5f);
    auto vertex = [](float x, float y, float u) { return D3DTLVERTEX{x, y, 0.25f, 1, 0x00FFFFFF, 0, u, 0.5f}; };
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {vertex(0, 0, 0), vertex(8, 0, 1), vertex(8, 2, 1), vertex(0, 2, 0)}), DD_OK);
    const std::vector<uint32_t> p = pixels(), z = depths();
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(p[x], x < 4 ? kBlue : 0x00C08040u) << x;
        EXPECT_EQ(z[x], x < 4 ? 0x800000u : 0x400000u) << x;
    }
    ASSERT_EQ(device->SetTexture(0, nullptr), DD_OK);
    texture->Release();
}

}  // namespace
