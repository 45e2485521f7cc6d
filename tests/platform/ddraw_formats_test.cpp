// The pixel formats the stand-in's DirectDraw makes off-screen surfaces of, as DirectDraw takes
// them: any masks at 24 bits (bytes blue, green, red whatever they say), only the known masks at 16
// and 32 bits, and the alpha mask never looked at.
#include <ddraw.h>
#include <gtest/gtest.h>
#include <standin.h>
#include <standin_directx.h>

namespace {

// Checks which pixel formats DirectDraw accepts for a surface, and how a 24-bit one stores its
// bytes. Each table row pairs a format with the result CreateSurface must give; the fixture's
// helper turns a row into a 4 x 2 system-memory surface, and one test walks the table while the
// other fills, blits and locks two such surfaces. Every test owns the surfaces it gets and must
// release them, since teardown counts the objects still alive.
struct FormatCase {
    DWORD bits, flags, red, green, blue, alpha;
    HRESULT result;
};

constexpr DWORD kRgb = DDPF_RGB, kAlpha = DDPF_RGB | DDPF_ALPHAPIXELS, kIndexed = DDPF_RGB | DDPF_PALETTEINDEXED8;
constexpr HRESULT kRefused = DDERR_INVALIDPIXELFORMAT;

// Two rows isolate the flags and the alpha mask: 0xFF000000 lies wholly outside 16 bits yet is
// accepted, and the last row has good 5-6-5 masks but is refused because DDPF_RGB is absent.
constexpr FormatCase kCases[] = {
    {8, kIndexed, 0, 0, 0, 0, DD_OK},
    {8, kIndexed | DDPF_ALPHAPIXELS, 0xFF0000, 0xFF00, 0xFF, 0, DD_OK},
    {16, kRgb, 0xF800, 0x07E0, 0x001F, 0, DD_OK},
    {16, kRgb, 0x7C00, 0x03E0, 0x001F, 0, DD_OK},
    {16, kRgb, 0x0F00, 0x00F0, 0x000F, 0, DD_OK},
    {16, kAlpha, 0x7C00, 0x03E0, 0x001F, 0xFF000000, DD_OK},
    {16, kRgb, 0, 0, 0, 0, kRefused},
    {16, kRgb, 0xFF0000, 0xFF00, 0xFF, 0, kRefused},
    {24, kRgb, 0, 0, 0, 0, DD_OK},
    {24, kRgb, 0xF800, 0x07E0, 0x001F, 0, DD_OK},
    {24, kAlpha, 0xFF, 0xFF00, 0xFF0000, 0x8000, DD_OK},
    {32, kRgb, 0xFF0000, 0xFF00, 0xFF, 0, DD_OK},
    {32, kAlpha, 0xFF0000, 0xFF00, 0xFF, 0, DD_OK},
    {32, kRgb, 0xFF, 0xFF00, 0xFF0000, 0, kRefused},
    {32, kRgb, 0xF800, 0x07E0, 0x001F, 0, kRefused},
    {32, kRgb, 0, 0, 0, 0, kRefused},
    {12, kRgb, 0xF00, 0xF0, 0xF, 0, kRefused},
    {16, DDPF_ALPHAPIXELS, 0xF800, 0x07E0, 0x001F, 0, kRefused},
};

class Formats : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        void* object = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
        ddraw = static_cast<IDirectDraw7*>(object);
        ASSERT_EQ(ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override {
        ddraw->Release();
        // Counted after the DirectDraw object is released, so a surface left behind by a test
        // fails here.
        EXPECT_EQ(standin::live_directx_objects(), 0);
    }

    // Hands back the raw HRESULT, so a refusal can be an expected outcome; c.result is not read
    // here.
    HRESULT make(const FormatCase& c, IDirectDrawSurface7** surface) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = 4;
        d.dwHeight = 2;
        d.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
        // The initialiser is positional: size, flags, four-character code, then one braced value
        // for each union, which sets its first member (bit count, red, green, blue, alpha mask).
        d.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), c.flags, 0, {c.bits}, {c.red}, {c.green}, {c.blue}, {c.alpha}};
        return ddraw->CreateSurface(&d, surface, nullptr);
    }

    IDirectDraw7* ddraw = nullptr;
};

TEST_F(Formats, OffScreenSurfacesOfTheFormatsDirectDrawMakes) {
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, masks " << std::hex << c.red << " " << c.green << " "
                                        << c.blue << " " << c.alpha);
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(make(c, &s), c.result);
        // Tests the pointer rather than the result, so a format accepted against expectation is
        // still released and the remaining rows run.
        if (s) s->Release();
    }
}

// Whatever masks a 24-bit surface was asked with, its pixels are blue, green, red bytes: it blits
// onto a 24-bit surface described as such without conversion.
TEST_F(Formats, TwentyFourBitSurfacesAreBlueGreenRed) {
    IDirectDrawSurface7* unmasked = nullptr;
    IDirectDrawSurface7* described = nullptr;
    ASSERT_EQ(make({24, kRgb, 0, 0, 0, 0, DD_OK}, &unmasked), DD_OK);
    ASSERT_EQ(make({24, kRgb, 0xFF0000, 0xFF00, 0xFF, 0, DD_OK}, &described), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    // Three different bytes make the order visible: blue 0x56 must come first in memory, where
    // red-first storage would give 0x12.
    fx.dwFillColor = 0x123456;
    ASSERT_EQ(unmasked->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    fx.dwROP = SRCCOPY;
    ASSERT_EQ(described->Blt(nullptr, unmasked, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx), DD_OK);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(described->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const auto* p = static_cast<const unsigned char*>(d.lpSurface);
    EXPECT_EQ(p[0], 0x56);
    EXPECT_EQ(p[1], 0x34);
    EXPECT_EQ(p[2], 0x12);
    described->Unlock(nullptr);
    unmasked->Release();
    described->Release();
}

}  // namespace
