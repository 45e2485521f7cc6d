// The software Direct3D device's triangles: the top-left rule at pixel positions, the cull mode,
// flat and Gouraud colour, the viewport, and the texel each pixel takes.
#include <d3d.h>
#include <ddraw.h>
#include <gtest/gtest.h>
#include <standin.h>
#include <standin_directx.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
constexpr int kSize = 16;

class DeviceTriangles : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        void* object = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
        ddraw = static_cast<IDirectDraw7*>(object);
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = kSize;
        d.dwHeight = kSize;
        d.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
        ASSERT_EQ(ddraw->CreateSurface(&d, &target, nullptr), DD_OK);  // the display's 32-bit format
        ASSERT_EQ(ddraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)), DD_OK);
        ASSERT_EQ(d3d->CreateDevice(standin::direct3d_device_guid(0), target, &device), DD_OK);
    }

    void TearDown() override {
        if (texture) {
            device->SetTexture(0, nullptr);
            texture->Release();
        }
        device->Release();
        d3d->Release();
        target->Release();
        ddraw->Release();
        EXPECT_EQ(standin::live_directx_objects(), 0);
    }

    std::vector<uint32_t> pixels() {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        std::vector<uint32_t> out;
        if (target->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return out;
        for (DWORD y = 0; y < d.dwHeight; ++y)
            for (DWORD x = 0; x < d.dwWidth; ++x) {
                uint32_t v;
                std::memcpy(&v, static_cast<unsigned char*>(d.lpSurface) + y * d.lPitch + x * 4, 4);
                out.push_back(v);
            }
        target->Unlock(nullptr);
        return out;
    }

    void erase() {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }

    HRESULT draw(D3DPRIMITIVETYPE type, std::vector<D3DTLVERTEX> v) {
        return device->DrawPrimitive(type, kFormat, v.data(), static_cast<DWORD>(v.size()), 0);
    }

    static D3DTLVERTEX at(float x, float y, D3DCOLOR colour = 0x00FFFFFF) { return {x, y, 0, 1, colour, 0, 0, 0}; }
    static D3DTLVERTEX at(float x, float y, float tu, float tv) { return {x, y, 0, 1, 0x00FFFFFF, 0, tu, tv}; }

    // A texture of width x 1 texels in the target's format, texel c holding value(c), bound to stage 0.
    void bind_texture(int width, uint32_t (*value)(int)) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = static_cast<DWORD>(width);
        d.dwHeight = 1;
        d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        ASSERT_EQ(ddraw->CreateSurface(&d, &texture, nullptr), DD_OK);
        ASSERT_EQ(texture->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        for (int c = 0; c < width; ++c) {
            const uint32_t v = value(c);
            std::memcpy(static_cast<unsigned char*>(d.lpSurface) + 4 * c, &v, 4);
        }
        ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
        ASSERT_EQ(device->SetTexture(0, texture), DD_OK);
    }

    IDirectDraw7* ddraw = nullptr;
    IDirectDrawSurface7* target = nullptr;
    IDirect3D7* d3d = nullptr;
    IDirect3DDevice7* device = nullptr;
    IDirectDrawSurface7* texture = nullptr;
};

// Pixel (x, y) is the point (x, y): inside, or on a top or left edge. So the triangle (0,0),
// (10,0), (0,10) has rows 0 to 9 with x 0 to 9 - row, and two triangles sharing a diagonal tile a
// square without gap or overlap.
TEST_F(DeviceTriangles, TopLeftRuleAtPixelPositions) {
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 0), at(10, 0), at(0, 10)}), DD_OK);
    std::vector<uint32_t> p = pixels();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ASSERT_EQ(p[y * kSize + x], y < 10 && x <= 9 - y ? 0xFFFFFFu : 0u) << x << "," << y;

    // Two triangles of a list over the square 2..12 x 3..13, in opposite windings, each in its own colour.
    erase();
    ASSERT_EQ(draw(D3DPT_TRIANGLELIST, {at(2, 3, 0xFF), at(12, 3, 0xFF), at(12, 13, 0xFF), at(2, 3, 0xFF00),
                                        at(2, 13, 0xFF00), at(12, 13, 0xFF00)}),
              DD_OK);
    p = pixels();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint32_t want = 0;
            if (x >= 2 && x < 12 && y >= 3 && y < 13) want = x - 2 >= y - 3 + 1 ? 0xFFu : 0xFF00u;
            if (x >= 2 && x < 12 && y >= 3 && y < 13 && x - 2 == y - 3) want = 0xFFu;  // the diagonal is the upper triangle's left edge
            ASSERT_EQ(p[y * kSize + x], want) << x << "," << y;
        }
}

// Counter-clockwise on the screen is dropped under CCW, the default; clockwise under CW.
TEST_F(DeviceTriangles, CullModeDropsOneWinding) {
    const std::vector<D3DTLVERTEX> cw = {at(0, 0), at(8, 0), at(0, 8)}, ccw = {at(0, 0), at(0, 8), at(8, 0)};
    struct Case {
        DWORD cull;  // 0: not set
        bool cw_drawn, ccw_drawn;
    };
    for (const Case& c : {Case{0, true, false}, Case{D3DCULL_CCW, true, false}, Case{D3DCULL_CW, false, true},
                          Case{D3DCULL_NONE, true, true}}) {
        if (c.cull) device->SetRenderState(D3DRENDERSTATE_CULLMODE, c.cull);
        for (bool clockwise : {true, false}) {
            erase();
            ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, clockwise ? cw : ccw), DD_OK);
            EXPECT_EQ(pixels()[kSize + 1] != 0, clockwise ? c.cw_drawn : c.ccw_drawn) << c.cull << " " << clockwise;
        }
    }
}

// Gouraud (the default) interpolates each component and meets the vertex colours at the vertices;
// flat takes the first vertex's colour for the whole triangle.
TEST_F(DeviceTriangles, GouraudAndFlatColour) {
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 0, 0x00FF0000), at(15, 0, 0x0000FF00), at(0, 15, 0x000000FF)}), DD_OK);
    std::vector<uint32_t> p = pixels();
    EXPECT_EQ(p[0], 0x00FF0000u);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x + y < 15; ++x) {
            auto want = [&](double w) { return static_cast<uint32_t>(std::lround(255 * w)); };
            const uint32_t v = want((15.0 - x - y) / 15) << 16 | want(x / 15.0) << 8 | want(y / 15.0);
            ASSERT_EQ(p[y * kSize + x], v) << x << "," << y;
        }
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    erase();
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 0, 0x00123456), at(15, 0, 0x0000FF00), at(0, 15, 0x000000FF),
                                       at(-15, 0, 0)}),
              DD_OK);
    p = pixels();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x + y < 15; ++x) ASSERT_EQ(p[y * kSize + x], 0x00123456u);
}

// A Gouraud component that comes out exactly halfway between two values takes the upper one (one
// half added, the fraction dropped, as Direct3D converts a colour to its integer form): green
// running from 0 to 2 over four pixels is 0, 1 (from 0.5), 1, 2 (from 1.5).
TEST_F(DeviceTriangles, GouraudHalfwayRoundsUp) {
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 0, 0), at(4, 0, 0x000200), at(4, 2, 0x000200), at(0, 2, 0)}), DD_OK);
    const std::vector<uint32_t> p = pixels();
    const uint32_t want[] = {0, 0x000100, 0x000100, 0x000200};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(p[x] & 0xFF00, want[x] & 0xFF00) << x;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(p[kSize + x] & 0xFF00, want[x] & 0xFF00) << x;
}

// Pixels outside the viewport stay untouched; vertices far off or not numbers cost nothing.
TEST_F(DeviceTriangles, ViewportAndFarVertices) {
    D3DVIEWPORT7 view{2, 3, 5, 4, 0.0f, 1.0f};  // columns 2-6, rows 3-6
    ASSERT_EQ(device->SetViewport(&view), DD_OK);
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(-1e30f, -1e30f), at(1e30f, -1e30f), at(1e30f, 1e30f), at(-1e30f, 1e30f)}),
              DD_OK);
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(NAN, 0), at(5, 0), at(0, 5)}), DD_OK);
    const std::vector<uint32_t> p = pixels();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ASSERT_EQ(p[y * kSize + x], x >= 2 && x <= 6 && y >= 3 && y <= 6 ? 0xFFFFFFu : 0u) << x << "," << y;
}

// Pixel x takes texel floor(u x width) of u at the point (x, y), addressed as Direct3D does unless
// told otherwise: wrapped, so that coordinates beyond 0 to 1 repeat the texture and 1.0 itself is
// texel 0 again. A row from u = -7/8 to 17/8 over 12 pixels samples texel centres -3.5 to 7.5
// texels: texels 0, 1, 2, 3 three times over (clamped it would be 0 four times, then 0 to 3, then
// 3 four times). The second row runs from u = 1.0 on its left edge, which is drawn, to 0.75 on its
// right edge: texel 0 at the edge, then texel 3 (clamped, 3 throughout).
TEST_F(DeviceTriangles, TextureCoordinatesWrap) {
    bind_texture(4, [](int c) { return 0x00101010u * static_cast<uint32_t>(c + 1); });
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 0, -0.875f, 0.5f), at(12, 0, 2.125f, 0.5f), at(12, 1, 2.125f, 0.5f),
                                       at(0, 1, -0.875f, 0.5f)}),
              DD_OK);
    ASSERT_EQ(draw(D3DPT_TRIANGLEFAN,
                   {at(0, 2, 1, 0.5f), at(12, 2, 0.75f, 0.5f), at(12, 3, 0.75f, 0.5f), at(0, 3, 1, 0.5f)}),
              DD_OK);
    const std::vector<uint32_t> p = pixels();
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(p[x], 0x00101010u * static_cast<uint32_t>(x % 4 + 1)) << x;
        EXPECT_EQ(p[2 * kSize + x], x == 0 ? 0x00101010u : 0x00404040u) << x;
    }
}

// A texel of 16 bits is widened to 8 bits a component by repeating its high bits below it (5 bits
// abcde become abcdeabc, 6 bits abcdef become abcdefab), so 0 and the full field stay 0 and 255.
// Drawn onto a 32-bit target with white, each pixel shows its texel so widened.
TEST_F(DeviceTriangles, SixteenBitTexelsRepeatTheirHighBits) {
    struct Layout {
        DWORD red, green, blue;
        uint16_t texels[4];
        uint32_t shown[4];
    };
    const Layout layouts[] = {
        {0xF800, 0x07E0, 0x001F,
         {3 << 11 | 11 << 5 | 3, 31 << 11 | 63 << 5 | 31, 0, 16 << 11 | 33 << 5 | 13},
         {0x182C18, 0xFFFFFF, 0, 0x84866B}},
        {0x7C00, 0x03E0, 0x001F,
         {3 << 10 | 11 << 5 | 3, 31 << 10 | 31 << 5 | 31, 0, 16 << 10 | 17 << 5 | 13},
         {0x185A18, 0xFFFFFF, 0, 0x848C6B}},
    };
    for (const Layout& l : layouts) {
        if (texture) {
            ASSERT_EQ(device->SetTexture(0, nullptr), DD_OK);
            texture->Release();
        }
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = 4;
        d.dwHeight = 1;
        d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        d.ddpfPixelFormat.dwFlags = DDPF_RGB;
        d.ddpfPixelFormat.dwRGBBitCount = 16;
        d.ddpfPixelFormat.dwRBitMask = l.red;
        d.ddpfPixelFormat.dwGBitMask = l.green;
        d.ddpfPixelFormat.dwBBitMask = l.blue;
        ASSERT_EQ(ddraw->CreateSurface(&d, &texture, nullptr), DD_OK);
        ASSERT_EQ(texture->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        std::memcpy(d.lpSurface, l.texels, sizeof l.texels);
        ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
        ASSERT_EQ(device->SetTexture(0, texture), DD_OK);
        erase();
        ASSERT_EQ(draw(D3DPT_TRIANGLEFAN, {at(0, 0, 0, 0.5f), at(4, 0, 1, 0.5f), at(4, 1, 1, 0.5f), at(0, 1, 0, 0.5f)}),
                  DD_OK);
        const std::vector<uint32_t> p = pixels();
        for (int x = 0; x < 4; ++x) EXPECT_EQ(p[x], l.shown[x]) << l.red << " texel " << x;
    }
}

}  // namespace
