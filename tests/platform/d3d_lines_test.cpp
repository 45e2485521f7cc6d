// The software Direct3D device's lines and points: Direct3D's diamond rule with pixel centres at
// integer coordinates, the last pixel drawn by default (LASTPIXEL), the viewport.
#include "d3d_device_fixture.h"

#include <cmath>
#include <set>
#include <utility>

namespace {

constexpr int kSize = 40;
using Pixels = std::set<std::pair<int, int>>;

class DeviceLines : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        make_device(kSize, kSize);
    }
    Pixels lit() {
        Pixels out;
        const std::vector<uint32_t> p = pixels();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (p[y * kSize + x]) out.insert({x, y});
        return out;
    }
};

// Each line lights the pixels whose diamond it leaves, and with LASTPIXEL (on by default) the
// pixel whose diamond holds its end too; off, that one stays dark.
TEST_F(DeviceLines, DiamondRuleAndLastPixel) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        Pixels pixels;  // with the last pixel
        std::pair<int, int> end;  // the pixel whose area holds the end point
    };
    const Case cases[] = {
        {"rightward", 2, 2, 8, 2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}}, {8, 2}},
        {"leftward", 8, 5, 2, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}}, {2, 5}},
        {"downward", 3, 10, 3, 14, {{3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}}, {3, 14}},
        {"diagonal", 10, 10, 14, 14, {{10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}}, {14, 14}},
        // An x-major line passing exactly between two pixels takes the upper one (the bottom corner
        // of its diamond), in either direction.
        {"x-major through a bottom corner", 20, 2, 22, 3, {{20, 2}, {21, 2}, {22, 3}}, {22, 3}},
        {"the same reversed", 22, 6, 20, 5, {{20, 5}, {21, 5}, {22, 6}}, {20, 5}},
        // A y-major line there takes the left one (the right corner of its diamond).
        {"y-major through a right corner", 30, 2, 31, 4, {{30, 2}, {30, 3}, {31, 4}}, {31, 4}},
        {"y-major, x = k + 1/2 on row 26",
         7,
         32,
         0,
         20,
         {{0, 20}, {1, 21}, {1, 22}, {2, 23}, {2, 24}, {3, 25}, {3, 26}, {4, 27}, {5, 28}, {5, 29}, {6, 30}, {6, 31},
          {7, 32}},
         {0, 20}},
        {"no length", 36, 36, 36, 36, {{36, 36}}, {36, 36}},
        // Along a row of bottom corners; along a column of right corners.
        {"y = k + 1/2", 10, 20.5f, 15, 20.5f, {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {15, 20}}, {15, 20}},
        {"x = k + 1/2", 25.5f, 10, 25.5f, 15, {{25, 10}, {25, 11}, {25, 12}, {25, 13}, {25, 14}, {25, 15}}, {25, 15}},
        // At 45 degrees along the lower-left edges, which belong to the area.
        {"45 degrees along edges", 0, 30.5f, 4, 34.5f, {{0, 30}, {1, 31}, {2, 32}, {3, 33}, {4, 34}}, {4, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (DWORD last : {1, 0}) {
            SCOPED_TRACE(last);
            clear(0, 1.0f);
            if (last == 0) {
                ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_LASTPIXEL, 0), DD_OK);
            }
            ASSERT_EQ(draw(D3DPT_LINELIST, {at(c.x0, c.y0), at(c.x1, c.y1)}), DD_OK);
            Pixels want = c.pixels;
            if (!last) want.erase(c.end);
            EXPECT_EQ(lit(), want);
        }
        ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_LASTPIXEL, 1), DD_OK);
    }
}

// A strip is its lines one after the other; the pixels lie inside the viewport only.
TEST_F(DeviceLines, StripsAndTheViewport) {
    D3DVIEWPORT7 view{2, 1, 5, 30, 0.0f, 1.0f};  // columns 2 to 6
    ASSERT_EQ(device->SetViewport(&view), DD_OK);
    ASSERT_EQ(draw(D3DPT_LINESTRIP, {at(-1e9f, 3), at(4, 3), at(4, 8), at(1e9f, 8)}), DD_OK);
    Pixels want;
    for (int x = 2; x <= 4; ++x) want.insert({x, 3});
    for (int y = 3; y <= 8; ++y) want.insert({4, y});
    for (int x = 4; x <= 6; ++x) want.insert({x, 8});
    EXPECT_EQ(lit(), want);
}

// Lines beside the view, however far, light nothing there and end: at such coordinates a step of
// one pixel is below the precision of the numbers.
TEST_F(DeviceLines, LinesFarBesideTheViewLightNothing) {
    ASSERT_EQ(draw(D3DPT_LINELIST, {at(0, 1e30f), at(30, 1e30f), at(-1e30f, 5), at(-1e30f, 35), at(0, -3e9f),
                                    at(39, -3e9f)}),
              DD_OK);
    EXPECT_EQ(lit(), Pixels{});
}

// A point lights the pixel its unit square covers under the top-left rule.
TEST_F(DeviceLines, Points) {
    ASSERT_EQ(draw(D3DPT_POINTLIST, {at(2.5f, 3), at(10.4f, 3.6f), at(20.6f, 3.4f), at(30, 30), at(NAN, 5),
                                     at(-0.6f, 5), at(39.4f, 39.49f)}),
              DD_OK);
    EXPECT_EQ(lit(), (Pixels{{2, 3}, {10, 4}, {21, 3}, {30, 30}, {39, 39}}));
}

}  // namespace
