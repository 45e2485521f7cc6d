// The DirectX variant's device paths: lines sent to the Direct3D device on the back buffer, and
// page fills by a colour-fill blit with lost surfaces restored a bounded number of times. Each
// draws the same picture as the processor path for the same calls.
#include <core/directdraw_state.h>
#include <core/pixels.h>
#include <draw/directx_paths.h>

#include "../core/directdraw_fixture.h"

#include <vector>

using namespace kt;

namespace {

class DirectXPaths : public DirectDrawTest {
protected:
    // Full screen with a software Direct3D device; buffer 0, the back buffer, active.
    void start_direct3d(int bits) {
        kt_ddsetup(640, 480, bits, kPageFlipping | kSoftware3D);
        ASSERT_EQ(kt_vbinit(), 1);
        ASSERT_EQ(kt_vbopen(0), 0);
    }

    static std::vector<uint32_t> pixels() {
        PixelLock lock;
        std::vector<uint32_t> out;
        const int bytes = bytes_per_pixel();
        for (int y = 0; y < graphics.height; ++y)
            for (int x = 0; x < graphics.width; ++x) out.push_back(read_pixel(row_address(y) + x * bytes, bytes));
        return out;
    }

    static size_t count_of(const std::vector<uint32_t>& p, uint32_t v) { return std::count(p.begin(), p.end(), v); }
};

// Lines whose major length is odd have no ties, so any exact line rasteriser agrees with the walk.
const int kLines[][4] = {{10, 10, 25, 17}, {300, 200, 301, 401}, {5, 470, 600, 3}, {630, 5, 100, 5}, {50, 60, 50, 60}};

TEST_F(DirectXPaths, DrawOnTheBackBufferGoesToTheDeviceAndMatchesTheWalk) {
    for (int bits : {16, 32}) {
        start_direct3d(bits);
        kt_setcolor(bits == 16 ? 0xF81F : 0x00336699);
        kt_erase();
        standin::clear_calls();
        for (auto& l : kLines) {
            kt_move(l[0], l[1]);
            kt_draw(l[2], l[3]);
            EXPECT_EQ(graphics.x, l[2]);
            EXPECT_EQ(graphics.y, l[3]);
        }
        EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), 0);
        EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 5);
        EXPECT_EQ(kt_ddstatus(), DD_OK);
        const std::vector<uint32_t> device = pixels();

        dd.usage = 0;  // the same calls through the pixel walk
        kt_erase();
        for (auto& l : kLines) {
            kt_move(l[0], l[1]);
            kt_draw(l[2], l[3]);
        }
        dd.usage = 1;
        EXPECT_TRUE(pixels() == device) << bits;
        EXPECT_GT(count_of(device, bits == 16 ? 0xF81F : 0x00336699), 1000u);
        kt_vbclose();
        free_back_buffer();
        kt_vbfin();
    }
}

// A clip rectangle that misses the buffer is kept empty, which no viewport can stand for: the
// device, left with the previous viewport, must not be asked to draw, and nothing is drawn.
TEST_F(DirectXPaths, EmptyClipRectangleDrawsNothing) {
    start_direct3d(32);
    kt_setcolor(0x00112233);
    kt_erase();
    const std::vector<uint32_t> before = pixels();
    kt_setcolor(0x00FFFFFF);
    kt_setclip(0, 300, 40, -5);
    standin::clear_calls();
    kt_move(44, 63);
    kt_draw(9, 10);
    const int triangle[] = {10, 10, 200, 20, 100, 150};
    const unsigned char colours[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    kt_polyfill(triangle, 0, 3);
    kt_polyline(triangle, 3);
    kt_gouraud(triangle, colours, 3);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 0);
    EXPECT_TRUE(pixels() == before);
    kt_setclip(0, 639, 0, 479);
    kt_draw(9, 10);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 1);
    kt_vbclose();
    free_back_buffer();
    kt_vbfin();
}

TEST_F(DirectXPaths, Direct3DLineVerticesRenderStatesAndStatus) {
    start_direct3d(32);
    kt_setcolor(0x00102030);
    kt_move(-7, 9);
    dd.zbuffer_enabled = 5;
    standin::clear_calls();
    kt_draw(100, -3);
    EXPECT_EQ(directx_calls(),
              "Device::SetRenderState Device::SetRenderState Device::DrawPrimitive Device::SetRenderState "
              "Device::SetRenderState");
    const D3DTLVERTEX& a = vertex_buffer_3d[0];
    const D3DTLVERTEX& b = vertex_buffer_3d[1];
    EXPECT_EQ(a.sx, -7.0f);
    EXPECT_EQ(a.sy, 9.0f);
    EXPECT_EQ(b.sx, 100.0f);
    EXPECT_EQ(b.sy, -3.0f);
    EXPECT_EQ(a.sz, 0.0f);
    EXPECT_EQ(a.rhw, 1.0f);
    EXPECT_EQ(a.color, 0x00102030u);
    EXPECT_EQ(b.color, 0x00102030u);
    EXPECT_EQ(a.specular, 0u);

    // A failure is only recorded; the XOR line never goes to the device.
    dd.zbuffer_enabled = 0;
    standin::fail_call("IDirect3DDevice::DrawPrimitive", 1, DDERR_SURFACEBUSY);
    standin::clear_calls();
    EXPECT_EQ(kt_draw(3, 4), 0);
    EXPECT_EQ(kt_ddstatus(), DDERR_SURFACEBUSY);
    EXPECT_EQ(directx_calls(), "Device::SetRenderState Device::DrawPrimitive Device::SetRenderState");
    EXPECT_EQ(graphics.x, 3);
    standin::clear_calls();
    kt_drawx(10, 4);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 0);

    // Another buffer than 0 is drawn by the walk.
    kt_vbdepth(32);
    kt_vbopen(kt_vballoc(16, 16));
    standin::clear_calls();
    kt_draw(0, 0);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 0);
}

// The vertex colour is 0x00RRGGBB at every depth: the colour value at 24 and 32 bits, the 16-bit
// pixel's components widened to 8 bits, and at 8 bits what the colour index shows in the palette.
TEST_F(DirectXPaths, Direct3DLineColourAtEachDepth) {
    struct Case {
        int bits, colour;
        D3DCOLOR vertex;
    };
    const Case cases[] = {{8, 77, 0x00123456}, {16, 0xF81F, 0x00FF00FF}, {16, 0x07E0, 0x0000FF00},
                          {24, 0x00A1B2C3, 0x00A1B2C3}, {32, 0x00102030, 0x00102030}};
    // A software device that renders into 8-bit surfaces too (DDBD_8 | DDBD_16 | DDBD_24 | DDBD_32).
    standin::set_direct3d_devices({{false, 0x800 | 0x400 | 0x200 | 0x100, 0x400 | 0x200 | 0x100}});
    for (const Case& k : cases) {
        start_direct3d(k.bits);
        if (k.bits == 8) kt_setrgb(77, 0x12, 0x34, 0x56);
        kt_setcolor(k.colour);
        kt_move(1, 2);
        kt_draw(30, 40);
        EXPECT_EQ(vertex_buffer_3d[0].color, k.vertex) << k.bits << " " << std::hex << k.colour;
        EXPECT_EQ(vertex_buffer_3d[1].color, k.vertex) << k.bits << " " << std::hex << k.colour;
        kt_vbclose();
        free_back_buffer();
        kt_vbfin();
    }
}

TEST_F(DirectXPaths, PageFillsByBlitMatchTheProcessorFill) {
    ASSERT_EQ(kt_vbinit(), 0);
    for (int bits : {8, 16, 24, 32}) {
        standin::set_display(640, 480, bits == 16 ? 16 : 32);
        kt_vbfin();
        ASSERT_EQ(kt_vbinit(), 0);
        kt_vbdepth(bits);
        ASSERT_EQ(kt_vbopen(kt_vballoc(20, 6)), 0);
        kt_setcolor(0x7A5B3C1D);
        kt_ddsetblt(0);
        kt_fillpage();
        const std::vector<uint32_t> processor = pixels();
        kt_erase();
        kt_ddsetblt(1);
        standin::clear_calls();
        kt_fillpage();
        EXPECT_EQ(directx_calls(), "Surface::Blt");
        EXPECT_TRUE(pixels() == processor) << bits;
        EXPECT_EQ(count_of(processor, processor[0]), processor.size());
        kt_erase();
        EXPECT_EQ(count_of(pixels(), 0), processor.size());
        kt_ddsetblt(0);
        kt_vbclose();
        kt_vbfree(-1);
    }
}

TEST_F(DirectXPaths, LostSurfaceIsRestoredAndFilledAndRetriesAreBounded) {
    ASSERT_EQ(kt_vbinit(), 0);
    kt_vbdepth(32);
    ASSERT_EQ(kt_vbopen(kt_vballoc(8, 4)), 0);
    kt_setcolor(0x00ABCDEF);
    kt_ddsetblt(1);
    standin::lose_surfaces();
    standin::clear_calls();
    kt_fillpage();
    EXPECT_EQ(directx_calls(), "Surface::Blt Surface::Restore Surface::Blt");
    EXPECT_EQ(count_of(pixels(), 0x00ABCDEF), 32u);

    standin::lose_surfaces();
    standin::stay_lost(true);
    standin::clear_calls();
    EXPECT_EQ(kt_erase(), 0);
    EXPECT_EQ(directx_calls(),
              "Surface::Blt Surface::Restore Surface::Blt Surface::Restore Surface::Blt Surface::Restore Surface::Blt");
    standin::stay_lost(false);

    // No active buffer: no blit, and nothing filled by the processor either.
    kt_vbclose();
    standin::clear_calls();
    EXPECT_EQ(kt_fillpage(), 0);
    EXPECT_EQ(directx_calls(), "");
    kt_ddsetblt(0);
    kt_vbclose();
    kt_vbfree(-1);
}

}  // namespace
