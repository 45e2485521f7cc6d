// Texture units and the texture mappers with a Direct3D device (DirectX variant): the texture
// surfaces kt_tmdefine makes in each generation and what they hold, the references the units keep
// and give back, the textured fan the device draws (read back from the back buffer), colour
// keying, the render states around each mapper, and failures.
#include <3d/texture_state.h>
#include <core/directdraw_state.h>
#include <core/pixels.h>
#include <draw/directx_paths.h>

#include "../core/directdraw_fixture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

using namespace kt;

namespace {

constexpr int kGenerations[] = {5, 6, 7};

class TexturesDirect3D : public DirectDrawTest {
protected:
    void SetUp() override {
        DirectDrawTest::SetUp();
        textures = TextureState{};
    }

    void start(int bits, int generation, bool hardware = false, bool zbuffer = false) {
        standin::set_direct3d_devices({{hardware, DDBD_16 | DDBD_24 | DDBD_32, DDBD_16 | DDBD_24 | DDBD_32}});
        kt_ddsetversion(generation, generation);
        kt_ddsetup(640, 480, bits,
                   kPageFlipping | (hardware ? kHardware3D : kSoftware3D) | (zbuffer ? kZBuffer3D : 0));
        ASSERT_EQ(kt_vbinit(), hardware ? 2 : 1);
        ASSERT_EQ(dd.generation, generation);
        ASSERT_EQ(kt_vbopen(0), 0);
        ASSERT_TRUE(direct3d_path());
        ASSERT_EQ(kt_tminit(4), 0);
    }

    void stop() {
        kt_tmfree(-1);
        kt_vbclose();
        free_back_buffer();
        kt_vbfin();
        EXPECT_EQ(standin::live_directx_objects(), 0);
    }

    static long state(D3DRENDERSTATETYPE s) { return standin::render_state(dd.device, s); }
    static std::string calls() { return directx_calls(); }

    // A texture of w x h texels for the display depth: 16-bit words in its layout, or B, G, R bytes.
    // pixel(c, r) gives each texel as the display stores it (0x00RRGGBB at 32 bits).
    template <class Pixel>
    static std::vector<unsigned char> texture(int bits, int w, int h, Pixel&& pixel) {
        std::vector<unsigned char> out;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const uint32_t v = pixel(c, r);
                for (int k = 0; k < (bits == 16 ? 2 : 3); ++k) out.push_back(uint8_t(v >> 8 * k));
            }
        return out;
    }
    static uint32_t distinct(int bits, int c, int r) {
        return bits == 16 ? uint32_t(0x0841 * (c + 1) + 0x1000 * r) : uint32_t(0x102030 * (c + 1) + 0x040301 * (r + 1));
    }

    // A unit's surface as IDirectDrawSurface7 (the stand-in's surfaces answer for every generation).
    static IDirectDrawSurface7* surface7(int unit) {
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(reinterpret_cast<IUnknown*>(texture_unit_table()[unit].surface)
                      ->QueryInterface(IID_IDirectDrawSurface7, reinterpret_cast<void**>(&s)),
                  DD_OK);
        return s;
    }

    // The region (x, y, w, h) of the back buffer, row by row.
    static std::vector<uint32_t> region(int x, int y, int w, int h) {
        PixelLock lock;
        std::vector<uint32_t> out;
        const int bytes = bytes_per_pixel();
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) out.push_back(read_pixel(row_address(r) + c * bytes, bytes));
        return out;
    }

    static void fill(uint32_t value) {
        PixelLock lock;
        for (int r = 0; r < graphics.height; ++r)
            for (int c = 0; c < graphics.width; ++c) write_pixel(row_address(r) + c * bytes_per_pixel(), bytes_per_pixel(), value);
    }
};

// The copy of the caller's texels: 16-bit texels byte for byte, B, G, R bytes as 0x00RRGGBB; the
// description of the surface; what the unit holds in each generation; and the references it gives
// back when freed.
TEST_F(TexturesDirect3D, DefineCopiesTheTexelsIntoATextureSurface) {
    for (int generation : kGenerations)
        for (int bits : {16, 32}) {
            start(bits, generation);
            const int surfaces = standin::live_objects("surface");
            const std::vector<unsigned char> texels =
                bits == 16 ? std::vector<unsigned char>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03, 0x04}
                           : std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
            standin::clear_calls();
            ASSERT_EQ(kt_tmdefine(texels.data(), 3, 2), 0);
            EXPECT_EQ(kt_ddstatus(), DD_OK);
            std::string expected = "DD::CreateSurface Surface::Lock Surface::Unlock";
            if (generation < 7) expected += " Surface::QueryInterface";
            if (generation == 5) expected += " IDirect3DTexture::GetHandle";
            EXPECT_EQ(calls(), expected) << generation;

            const TextureUnit& unit = texture_unit_table()[0];
            EXPECT_NE(unit.surface, 0);
            EXPECT_EQ(unit.width, 3);
            EXPECT_EQ(unit.height, 2);
            if (generation == 7) {
                EXPECT_EQ(unit.texture, unit.surface);
            }
            if (generation == 6) {
                IDirect3DTexture2* t = nullptr;
                reinterpret_cast<IUnknown*>(unit.surface)->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&t));
                EXPECT_EQ(unit.texture, reinterpret_cast<intptr_t>(t));
                t->Release();
            }
            if (generation == 5) {
                EXPECT_TRUE(unit.texture > 0 && unit.texture <= 0xFFFFFFFF);
            }
            EXPECT_EQ(standin::live_objects("surface"), surfaces + 1);

            IDirectDrawSurface7* s = surface7(0);
            DDSURFACEDESC2 desc{};
            desc.dwSize = sizeof desc;
            ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
            EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
            EXPECT_TRUE(desc.dwFlags & DDSD_CKSRCBLT);
            EXPECT_EQ(desc.ddckCKSrcBlt.dwColorSpaceLowValue, 0u);
            EXPECT_EQ(desc.ddckCKSrcBlt.dwColorSpaceHighValue, 0u);
            EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, DWORD(bits));
            EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, bits == 16 ? 0xF800u : 0xFF0000u);
            const auto* p = static_cast<const unsigned char*>(desc.lpSurface);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c) {
                    const unsigned char* q = p + r * desc.lPitch;
                    if (bits == 16) {
                        EXPECT_EQ(q[2 * c], texels[(r * 3 + c) * 2]);
                        EXPECT_EQ(q[2 * c + 1], texels[(r * 3 + c) * 2 + 1]);
                    } else {
                        const uint32_t v = read_pixel(q + 4 * c, 4);
                        const unsigned char* t = &texels[(r * 3 + c) * 3];
                        EXPECT_EQ(v, uint32_t(t[0] | t[1] << 8 | t[2] << 16));
                    }
                }
            s->Unlock(nullptr);
            s->Release();
            // (1, 2, 3) becomes 0x00030201, the caller's array may be reused.
            EXPECT_EQ(kt_tmfree(0), 0);
            EXPECT_EQ(standin::live_objects("surface"), surfaces);
            EXPECT_EQ(texture_unit_table()[0].texture, 0);
            EXPECT_EQ(texture_unit_table()[0].surface, 0);
            stop();
        }
}

// The hardware device's surfaces: video memory in generation 5, managed textures from 6 on; only
// those can be evicted, and the eviction's result is the last status.
TEST_F(TexturesDirect3D, HardwareTexturesAndEviction) {
    for (int generation : kGenerations) {
        start(32, generation, true);
        const unsigned char texel[] = {1, 2, 3};
        ASSERT_EQ(kt_tmdefine(texel, 1, 1), 0);
        IDirectDrawSurface7* s = surface7(0);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY),
                  generation == 5 ? DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY : DDSCAPS_TEXTURE);
        s->Release();
        standin::clear_calls();
        standin::fail_call("IDirect3D::EvictManagedTextures", 1, DDERR_GENERIC);
        EXPECT_EQ(kt_tmevict(), 0);
        EXPECT_EQ(standin::call_count("IDirect3D::EvictManagedTextures"), generation == 5 ? 0 : 1);
        EXPECT_EQ(kt_ddstatus(), generation == 5 ? DD_OK : DDERR_GENERIC);
        stop();
    }
    start(32, 7);
    standin::clear_calls();
    EXPECT_EQ(kt_tmevict(), 0);
    EXPECT_EQ(standin::call_count("IDirect3D::EvictManagedTextures"), 0);
    EXPECT_EQ(kt_ddstatus(), DD_OK);
    stop();
}

// A failing call leaves the unit free and no surface behind, with its result as the status.
TEST_F(TexturesDirect3D, DefineFailures) {
    const unsigned char texels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const struct {
        const char* call;
        int generations;  // bit g - 5 set where the call is made
    } failures[] = {{"IDirectDraw::CreateSurface", 7},
                    {"IDirectDrawSurface::Lock", 7},
                    {"IDirectDrawSurface::QueryInterface", 3},
                    {"IDirect3DTexture::GetHandle", 1}};
    for (int generation : kGenerations) {
        start(32, generation);
        const int surfaces = standin::live_objects("surface");
        for (const auto& f : failures) {
            if (!(f.generations & 1 << (generation - 5))) continue;
            standin::fail_call(f.call, 1, DDERR_OUTOFVIDEOMEMORY);
            EXPECT_EQ(kt_tmdefine(texels, 2, 2), -2) << f.call;
            EXPECT_EQ(kt_ddstatus(), DDERR_OUTOFVIDEOMEMORY) << f.call;
            EXPECT_EQ(standin::live_objects("surface"), surfaces) << f.call;
            EXPECT_EQ(texture_unit_table()[0].texture, 0);
            EXPECT_EQ(texture_unit_table()[0].surface, 0);
        }
        EXPECT_EQ(kt_tmdefine(texels, 2, 2), 0);
        EXPECT_EQ(kt_ddstatus(), DD_OK);
        stop();
    }
}

// The device draws the selected texture: an axis-aligned quad with coordinates 0 to the size maps
// texel (c, r) onto pixel (x + c, y + r). Counter-clockwise quads are culled for the plain mappers
// and drawn by the depth-testing ones, after which culling is counter-clockwise again.
TEST_F(TexturesDirect3D, TexturedFanOnTheDevice) {
    for (int generation : kGenerations)
        for (int bits : {16, 32}) {
            start(bits, generation);
            const std::vector<unsigned char> texels = texture(bits, 4, 3, [&](int c, int r) { return distinct(bits, c, r); });
            ASSERT_EQ(kt_tmdefine(texels.data(), 4, 3), 0);
            kt_tmselect(0);
            std::vector<uint32_t> expected;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) expected.push_back(distinct(bits, c, r));
            const int clockwise[] = {10, 20, 14, 20, 14, 23, 10, 23};
            const int anticlockwise[] = {10, 20, 10, 23, 14, 23, 14, 20};
            const int coordinates[] = {0, 0, 4, 0, 4, 3, 0, 3};
            const int reversed[] = {0, 0, 0, 3, 4, 3, 4, 0};
            const double depths[] = {0, 0, 500, 0, 0, 500, 0, 0, 500, 0, 0, 500};
            const std::vector<uint32_t> blank(12, 0);

            standin::clear_calls();
            fill(0);
            EXPECT_EQ(kt_texmap(clockwise, coordinates, 4), 0);
            EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), 1);  // the read-back only
            EXPECT_EQ(region(10, 20, 4, 3), expected) << generation << " " << bits;
            EXPECT_EQ(region(9, 19, 1, 1)[0], 0u);
            EXPECT_EQ(state(D3DRENDERSTATE_TEXTUREPERSPECTIVE), 0);
            EXPECT_EQ(vertex_buffer_3d[2].tu, 1.0f);
            EXPECT_EQ(vertex_buffer_3d[2].tv, 1.0f);
            EXPECT_EQ(vertex_buffer_3d[2].rhw, 1.0f);
            EXPECT_EQ(vertex_buffer_3d[2].sz, 0.0f);
            EXPECT_EQ(vertex_buffer_3d[2].color, 0x00FFFFFFu);

            fill(0);
            kt_texmapp(clockwise, coordinates, depths, 4);
            EXPECT_EQ(region(10, 20, 4, 3), expected);
            EXPECT_EQ(state(D3DRENDERSTATE_TEXTUREPERSPECTIVE), 1);
            EXPECT_EQ(vertex_buffer_3d[1].rhw, 1.0f / 500);

            fill(0);
            kt_texmapz(anticlockwise, reversed, depths, 4);
            EXPECT_EQ(region(10, 20, 4, 3), expected);
            EXPECT_EQ(vertex_buffer_3d[1].sz, 0.5f);  // z over the far distance
            EXPECT_EQ(state(D3DRENDERSTATE_CULLMODE), D3DCULL_CCW);
            fill(0);
            kt_texmappz(anticlockwise, reversed, depths, 4);
            EXPECT_EQ(region(10, 20, 4, 3), expected);
            fill(0);
            kt_texmap(anticlockwise, reversed, 4);
            kt_texmapp(anticlockwise, reversed, depths, 4);
            EXPECT_EQ(region(10, 20, 4, 3), blank);
            stop();
        }
}

// With the device's z-buffer in use the depth mappers are tested against it and store their depth:
// a quad behind a square stays hidden, one in front covers it. The plain mappers draw with the z
// test off, over everything, and store nothing.
TEST_F(TexturesDirect3D, DepthMappersAreZTested) {
    for (int generation : kGenerations) {
        SCOPED_TRACE(generation);
        start(32, generation, false, true);
        const std::vector<unsigned char> texels = texture(32, 4, 3, [&](int c, int r) { return distinct(32, c, r); });
        ASSERT_EQ(kt_tmdefine(texels.data(), 4, 3), 0);
        kt_tmselect(0);
        std::vector<uint32_t> textured, blue(12, 0x000000FF), white(12, 0x00FFFFFF);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) textured.push_back(distinct(32, c, r));
        const int quad[] = {10, 20, 14, 20, 14, 23, 10, 23}, coordinates[] = {0, 0, 4, 0, 4, 3, 0, 3};
        const int square[] = {8, 18, 16, 18, 16, 25, 8, 25};
        auto at = [](double z) { return std::vector<double>{0, 0, z, 0, 0, z, 0, 0, z, 0, 0, z}; };
        ASSERT_EQ(kt_zbopen(kt_zballoc(640, 480)), DD_OK);
        fill(0);
        kt_setcolor(0x000000FF);
        kt_polyfilz(square, at(600).data(), 4);
        kt_texmapz(quad, coordinates, at(800).data(), 4);
        kt_texmappz(quad, coordinates, at(700).data(), 4);
        EXPECT_EQ(region(10, 20, 4, 3), blue);
        kt_texmappz(quad, coordinates, at(400).data(), 4);
        EXPECT_EQ(region(10, 20, 4, 3), textured);
        kt_setcolor(0x00FFFFFF);
        kt_polyfilz(square, at(300).data(), 4);
        EXPECT_EQ(region(10, 20, 4, 3), white);
        kt_texmap(quad, coordinates, 4);
        EXPECT_EQ(region(10, 20, 4, 3), textured);
        kt_setcolor(0x000000FF);
        kt_polyfilz(square, at(350).data(), 4);  // behind the white square's 300: kt_texmap stored none
        EXPECT_EQ(region(10, 20, 4, 3), textured);
        kt_texmapz(quad, coordinates, at(200).data(), 4);
        kt_polyfilz(square, at(250).data(), 4);
        EXPECT_EQ(region(10, 20, 4, 3), textured);
        stop();
    }
}

// The render states around each mapper, in order, with a z-buffer in use: the texture bound, the
// perspective setting, the z test off (plain mappers) or culling off (depth-testing ones), the
// draw, then back. Counts below 2 or beyond the vertex buffer send nothing; a failing draw is only
// recorded.
TEST_F(TexturesDirect3D, RenderStatesAroundTheDraw) {
    for (int generation : kGenerations) {
        start(32, generation);
        const unsigned char texel[] = {1, 2, 3};
        ASSERT_EQ(kt_tmdefine(texel, 1, 1), 0);
        kt_tmselect(0);
        dd.zbuffer_enabled = 3;
        const std::string bind = generation == 5 ? "Device::SetRenderState" : "Device::SetTexture";
        const int points[] = {0, 0, 8, 0, 0, 8};
        const int coordinates[] = {0, 0, 1, 0, 0, 1};
        const double depths[] = {0, 0, 2, 0, 0, 2, 0, 0, 2};
        standin::clear_calls();
        kt_texmap(points, coordinates, 3);
        EXPECT_EQ(calls(), bind + " Device::SetRenderState Device::SetRenderState Device::DrawPrimitive " + bind +
                               " Device::SetRenderState");
        EXPECT_EQ(state(D3DRENDERSTATE_ZENABLE), 3);
        if (generation == 5) {
            EXPECT_EQ(state(D3DRENDERSTATE_TEXTUREHANDLE), 0);
        }
        standin::clear_calls();
        kt_texmappz(points, coordinates, depths, 3);
        EXPECT_EQ(calls(), bind + " Device::SetRenderState Device::SetRenderState Device::DrawPrimitive "
                                  "Device::SetRenderState " + bind);

        std::vector<int> many(2 * (kVertexBuffer3DSize + 1), 0), many_coordinates(many.size(), 0);
        standin::clear_calls();
        for (int count : {0, 1, -3, INT_MIN}) kt_texmap(points, coordinates, count);
        kt_texmap(many.data(), many_coordinates.data(), kVertexBuffer3DSize + 1);
        EXPECT_EQ(calls(), "");

        standin::fail_call("IDirect3DDevice::DrawPrimitive", 1, DDERR_SURFACELOST);
        EXPECT_EQ(kt_texmapz(points, coordinates, depths, 3), 0);
        EXPECT_EQ(kt_ddstatus(), DDERR_SURFACELOST);
        EXPECT_EQ(state(D3DRENDERSTATE_CULLMODE), D3DCULL_CCW);
        kt_texmapz(points, coordinates, depths, 3);
        EXPECT_EQ(kt_ddstatus(), DD_OK);
        dd.zbuffer_enabled = 0;
        stop();
    }
}

// Nothing reaches the device without the caller's arrays, nor from the perspective mappers when a
// vertex has no 1 / z (z of 0, either sign, or not a number, at any vertex). The affine depth
// mapper needs no 1 / z and still draws such a polygon.
TEST_F(TexturesDirect3D, NothingSentWithoutArraysOrOneOverZ) {
    for (int generation : kGenerations) {
        start(32, generation);
        const unsigned char texel[] = {1, 2, 3};
        ASSERT_EQ(kt_tmdefine(texel, 1, 1), 0);
        kt_tmselect(0);
        const int points[] = {0, 0, 8, 0, 0, 8};
        const int coordinates[] = {0, 0, 1, 0, 0, 1};
        const double depths[] = {0, 0, 2, 0, 0, 2, 0, 0, 2};

        standin::clear_calls();
        kt_texmap(nullptr, coordinates, 3);
        kt_texmap(points, nullptr, 3);
        kt_texmapp(nullptr, coordinates, depths, 3);
        kt_texmapp(points, nullptr, depths, 3);
        kt_texmapp(points, coordinates, nullptr, 3);
        kt_texmapz(points, coordinates, nullptr, 3);
        kt_texmappz(points, coordinates, nullptr, 3);
        EXPECT_EQ(calls(), "") << generation;

        for (double z : {0.0, -0.0, std::nan("")})
            for (int vertex : {0, 2}) {
                double bad[9];
                std::copy(std::begin(depths), std::end(depths), bad);
                bad[3 * vertex + 2] = z;
                standin::clear_calls();
                EXPECT_EQ(kt_texmapp(points, coordinates, bad, 3), 0);
                EXPECT_EQ(kt_texmappz(points, coordinates, bad, 3), 0);
                EXPECT_EQ(calls(), "") << generation << " z " << z << " at " << vertex;
                if (z == 0) {
                    kt_texmapz(points, coordinates, bad, 3);
                    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 1) << generation;
                }
            }
        standin::clear_calls();
        kt_texmapp(points, coordinates, depths, 3);
        kt_texmappz(points, coordinates, depths, 3);
        EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 2) << generation;
        stop();
    }
}

// A Direct3D texture holds no texels the processor can read: selected while another buffer than
// the back buffer is active, the software mappers draw nothing from it (not even in generation 5,
// where the unit holds a small handle number), and leave the z-buffer as it was. The caller's
// texels on that buffer are drawn, so the software path is the one taken.
TEST_F(TexturesDirect3D, DeviceTextureOnAnotherBufferDrawsNothing) {
    for (int generation : kGenerations) {
        start(32, generation);
        const unsigned char texel[] = {1, 2, 3};
        ASSERT_EQ(kt_tmdefine(texel, 1, 1), 0);
        kt_tmselect(0);
        ASSERT_TRUE(textures.direct3d);
        kt_vbdepth(32);
        const int buffer = kt_vballoc(16, 16);
        ASSERT_GT(buffer, 0);
        ASSERT_EQ(kt_vbopen(buffer), 0);
        ASSERT_FALSE(direct3d_path());
        const intptr_t z = kt_zballoc(16, 16);
        ASSERT_NE(z, 0);
        ASSERT_EQ(kt_zbopen(z), 0);

        const int quad[] = {2, 3, 10, 3, 10, 9, 2, 9};
        const int coordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
        const double depths[] = {0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2};
        fill(0x00ABCDEF);
        const std::vector<uint32_t> words(reinterpret_cast<const uint32_t*>(graphics.zbuffer),
                                          reinterpret_cast<const uint32_t*>(graphics.zbuffer) + 16 * 16);
        standin::clear_calls();
        EXPECT_EQ(kt_texmap(quad, coordinates, 4), 0);
        EXPECT_EQ(kt_texmapp(quad, coordinates, depths, 4), 0);
        EXPECT_EQ(kt_texmapz(quad, coordinates, depths, 4), 0);
        EXPECT_EQ(kt_texmappz(quad, coordinates, depths, 4), 0);
        EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 0);
        EXPECT_EQ(region(0, 0, 16, 16), std::vector<uint32_t>(256, 0x00ABCDEFu)) << generation;
        EXPECT_EQ(std::vector<uint32_t>(reinterpret_cast<const uint32_t*>(graphics.zbuffer),
                                        reinterpret_cast<const uint32_t*>(graphics.zbuffer) + 16 * 16),
                  words)
            << generation;

        const TextureState selected = textures;
        textures.current = reinterpret_cast<intptr_t>(texel);
        textures.direct3d = false;
        kt_texmap(quad, coordinates, 4);
        EXPECT_EQ(region(2, 3, 1, 1)[0], 0x00030201u) << generation;
        textures = selected;

        kt_zbfree(z);
        kt_vbclose();
        kt_vbfree(buffer);
        ASSERT_EQ(kt_vbopen(0), 0);
        stop();
    }
}

// Colour keying comes from kt_tmtransparency, set on the device at once while one is in use (and
// only stored otherwise); texel 0 is the key of every texture surface.
TEST_F(TexturesDirect3D, ColourKeyDropsTexelZero) {
    kt_tmtransparency(1);  // no device yet
    start(32, 7);
    EXPECT_EQ(state(D3DRENDERSTATE_COLORKEYENABLE), -1);
    const std::vector<unsigned char> texels =
        texture(32, 4, 3, [&](int c, int r) { return (c + r) % 2 ? 0u : distinct(32, c, r); });
    ASSERT_EQ(kt_tmdefine(texels.data(), 4, 3), 0);
    kt_tmselect(0);
    const int quad[] = {10, 20, 14, 20, 14, 23, 10, 23};
    const int coordinates[] = {0, 0, 4, 0, 4, 3, 0, 3};
    for (int key : {1, 0}) {
        kt_tmtransparency(key);
        EXPECT_EQ(state(D3DRENDERSTATE_COLORKEYENABLE), key);
        fill(0x00ABCDEF);
        kt_texmap(quad, coordinates, 4);
        std::vector<uint32_t> expected;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) expected.push_back((c + r) % 2 ? (key ? 0x00ABCDEFu : 0u) : distinct(32, c, r));
        EXPECT_EQ(region(10, 20, 4, 3), expected) << key;
    }
    stop();
}

// Without a Direct3D texture selected the fan is drawn untextured, in white: nothing is bound,
// not even the address of texels defined before the device came into use.
TEST_F(TexturesDirect3D, NoDeviceTextureDrawsWhite) {
    const unsigned char texel[] = {1, 2, 3};
    for (bool software_texture : {false, true}) {
        start(32, 6);
        if (software_texture) {
            textures.current = reinterpret_cast<intptr_t>(texel);
            textures.width = textures.height = 1;
            textures.direct3d = false;
        }
        const int quad[] = {10, 20, 14, 20, 14, 23, 10, 23};
        const int coordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
        fill(0);
        standin::clear_calls();
        kt_texmap(quad, coordinates, 4);
        EXPECT_EQ(region(10, 20, 4, 3), std::vector<uint32_t>(12, 0x00FFFFFFu));
        EXPECT_EQ(standin::call_count("IDirect3DDevice::SetTexture"), 2);
        stop();
        textures = TextureState{};
    }
}

// A new table releases the textures of the one it replaces; shut-down's release of the units lets
// every texture surface go before the DirectDraw object.
TEST_F(TexturesDirect3D, ReleasingTheUnitsLeavesNoObject) {
    for (int generation : kGenerations) {
        start(16, generation);
        const int surfaces = standin::live_objects("surface");
        const unsigned char texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        for (int i = 0; i < 2; ++i) ASSERT_EQ(kt_tmdefine(texels, 2, 2), i);
        kt_tmselect(1);
        ASSERT_EQ(kt_tminit(4), 0);
        EXPECT_EQ(standin::live_objects("surface"), surfaces);
        EXPECT_EQ(textures.current, 0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(kt_tmdefine(texels, 2, 2), i);
        kt_tmselect(1);
        kt_vbclose();
        free_back_buffer();
        kt_vbfin();  // the units still hold three texture surfaces
        EXPECT_EQ(textures.current, 0);
        EXPECT_EQ(standin::live_directx_objects(), 0) << generation;
    }
}

// A second kt_vbinit keeps the device but leaves usage 0: texture surfaces made before it are still
// released by kt_tmfree, by a new table and by shut-down.
TEST_F(TexturesDirect3D, TexturesOutliveTheUsageAndAreStillReleased) {
    const unsigned char texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto surfaces = [] { return standin::live_objects("surface"); };
    for (int generation : kGenerations) {
        SCOPED_TRACE(generation);
        start(16, generation);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(kt_tmdefine(texels, 2, 2), i);
        kt_vbclose();
        free_back_buffer();
        ASSERT_EQ(kt_vbinit(), 0);
        ASSERT_EQ(kt_ddusage(), 0);
        const int held = surfaces();
        kt_tmselect(0);
        kt_tmfree(0);
        EXPECT_EQ(surfaces(), held - 1);
        EXPECT_EQ(textures.current, 0);
        ASSERT_EQ(kt_tmdefine(texels, 2, 2), 0);  // a software unit now, with no surface left under it
        kt_tmselect(0);
        EXPECT_FALSE(textures.direct3d);
        ASSERT_EQ(kt_tminit(2), 0);  // units 1 and 2 of the old table
        EXPECT_EQ(surfaces(), held - 3);
        ASSERT_EQ(kt_tmdefine(texels, 2, 2), 0);
        kt_vbfin();
        EXPECT_EQ(standin::live_directx_objects(), 0);
    }
}

}  // namespace
