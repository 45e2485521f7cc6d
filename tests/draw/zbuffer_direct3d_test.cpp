// The DirectX variant's z-buffer on the Direct3D device: with a z surface the four z-buffer
// functions drive the device's z test, and on the back buffer the z-buffered line and fills go to
// the device with z over the far distance.
#include <core/directdraw_state.h>
#include <core/pixels.h>
#include <draw/directx_paths.h>

#include "../core/directdraw_fixture.h"

#include <string>
#include <vector>

using namespace kt;

namespace {

class ZBufferDirect3D : public DirectDrawTest {
protected:
    // Full screen with a software Direct3D device of the given generation and, when asked, its z
    // surface; buffer 0, the back buffer, active.
    void start(int generation, bool zbuffer) {
        kt_ddsetversion(generation, generation);
        kt_ddsetup(640, 480, 32, kPageFlipping | kSoftware3D | (zbuffer ? kZBuffer3D : 0));
        ASSERT_EQ(kt_vbinit(), 1);
        ASSERT_EQ(kt_vbopen(0), 0);
        ASSERT_EQ(dd.zbuffer != nullptr, zbuffer);
    }
    void stop() {
        kt_vbclose();
        free_back_buffer();
        kt_vbfin();
        scene = Scene3D{};
    }
    static long state(D3DRENDERSTATETYPE s) { return standin::render_state(dd.device, s); }
    static uint32_t pixel(int x, int y) {
        PixelLock lock;
        return read_pixel(row_address(y) + x * bytes_per_pixel(), bytes_per_pixel());
    }
};

// What the device shows: a near square drawn first stays in front of a far one drawn over it, and
// a line whose depth runs through both shows where it is nearer. The plain routines draw over
// everything without storing depth; a new frame lets anything in again.
TEST_F(ZBufferDirect3D, TheDeviceShowsTheNearest) {
    for (int generation : {5, 6, 7}) {
        SCOPED_TRACE(generation);
        start(generation, true);
        scene.far_distance = 1000.0;
        ASSERT_EQ(kt_zbopen(kt_zballoc(640, 480)), DD_OK);
        const int near_square[] = {20, 20, 40, 20, 40, 40, 20, 40}, far_square[] = {30, 30, 50, 30, 50, 50, 30, 50};
        const double near_depths[] = {0, 0, 100, 0, 0, 100, 0, 0, 100, 0, 0, 100};
        const double far_depths[] = {0, 0, 300, 0, 0, 300, 0, 0, 300, 0, 0, 300};
        kt_setcolor(0x00FF0000);
        kt_polyfilz(near_square, near_depths, 4);
        kt_setcolor(0x000000FF);
        kt_polyfilz(far_square, far_depths, 4);
        EXPECT_EQ(pixel(35, 35), 0x00FF0000u);
        EXPECT_EQ(pixel(45, 45), 0x000000FFu);
        // The line runs from depth 0 at x 10 to 600 at x 70: it reaches the near square (from x 20)
        // at 100 and the far one's uncovered part (from x 40) at 300, so it shows only beside them.
        kt_setcolor(0x0000FF00);
        kt_move(10, 35);
        kt_drawz(70, 35, 0.0, 600.0);
        EXPECT_EQ(pixel(15, 35), 0x0000FF00u);
        EXPECT_EQ(pixel(25, 35), 0x00FF0000u);
        EXPECT_EQ(pixel(44, 35), 0x000000FFu);
        EXPECT_EQ(pixel(60, 35), 0x0000FF00u);
        // kt_polyfill draws over the near square and stores no depth: the far square's colour
        // drawn again at 300 does not get in.
        const int small[] = {22, 22, 28, 22, 28, 28, 22, 28};
        kt_setcolor(0x00FFFF00);
        kt_polyfill(small, 0, 4);
        EXPECT_EQ(pixel(25, 25), 0x00FFFF00u);
        const double middle_depths[] = {0, 0, 200, 0, 0, 200, 0, 0, 200, 0, 0, 200};
        kt_setcolor(0x00FFFFFF);
        kt_polyfilz(small, middle_depths, 4);
        EXPECT_EQ(pixel(25, 25), 0x00FFFF00u);
        // A new frame: depth 900 is in front of a cleared z surface.
        ASSERT_EQ(kt_zbframe(), DD_OK);
        const double back_depths[] = {0, 0, 900, 0, 0, 900, 0, 0, 900, 0, 0, 900};
        kt_polyfilz(near_square, back_depths, 4);
        EXPECT_EQ(pixel(25, 25), 0x00FFFFFFu);
        // Freed, there is no z test: the square drawn at 950 covers the one at 900.
        kt_zbfree(0);
        kt_setcolor(0x00000080);
        const double last_depths[] = {0, 0, 950, 0, 0, 950, 0, 0, 950, 0, 0, 950};
        kt_polyfilz(near_square, last_depths, 4);
        EXPECT_EQ(pixel(25, 25), 0x00000080u);
        stop();
    }
}

TEST_F(ZBufferDirect3D, TheZBufferFunctionsDriveTheDevicesZTest) {
    for (int generation : {5, 6, 7}) {
        SCOPED_TRACE(generation);
        start(generation, true);
        const std::string clear = generation == 7 ? "Device::Clear" : "Viewport::Clear";
        const int globals = standin::live_objects("global");
        const intptr_t h = kt_zballoc(640, 480);
        EXPECT_EQ(h, reinterpret_cast<intptr_t>(dd.zbuffer));
        EXPECT_EQ(standin::live_objects("global"), globals);

        standin::clear_calls();
        EXPECT_EQ(kt_zbopen(h), DD_OK);
        EXPECT_EQ(directx_calls(), "Device::SetRenderState Device::SetRenderState " + clear);
        EXPECT_EQ(state(D3DRENDERSTATE_ZENABLE), 1);
        EXPECT_EQ(state(D3DRENDERSTATE_ZFUNC), D3DCMP_LESS);
        EXPECT_EQ(dd.zbuffer_enabled, 1);

        // A frame only clears the z surface and returns what the clear returned.
        standin::fail_call(generation == 7 ? "IDirect3DDevice::Clear" : "IDirect3DViewport::Clear", 1,
                           DDERR_SURFACEBUSY);
        standin::clear_calls();
        EXPECT_EQ(kt_zbframe(), DDERR_SURFACEBUSY);
        EXPECT_EQ(directx_calls(), clear);
        EXPECT_EQ(kt_zbframe(), DD_OK);
        EXPECT_EQ(graphics.zframe, 0);

        // The 2D routines turn the z test off around their own primitives and back on.
        standin::clear_calls();
        kt_draw(5, 5);
        EXPECT_EQ(state(D3DRENDERSTATE_ZENABLE), 1);

        const int surfaces = standin::live_objects("surface");
        standin::clear_calls();
        EXPECT_EQ(kt_zbfree(h), 0);
        EXPECT_EQ(directx_calls(), "Device::SetRenderState Surface::DeleteAttachedSurface");
        EXPECT_EQ(state(D3DRENDERSTATE_ZENABLE), 0);
        EXPECT_EQ(dd.zbuffer_enabled, 0);
        EXPECT_EQ(dd.zbuffer, nullptr);
        EXPECT_EQ(standin::live_objects("surface"), surfaces - 1);

        // Without the z surface the software z-buffer is made and freed again, the device in use
        // or not.
        const intptr_t software = kt_zballoc(16, 16);
        EXPECT_NE(software, 0);
        EXPECT_EQ(standin::live_objects("global"), globals + 1);
        standin::clear_calls();
        kt_zbfree(software);
        EXPECT_EQ(standin::live_objects("global"), globals);
        EXPECT_EQ(directx_calls(), "");
        stop();
    }
}

// The earlier generations clear through the viewport; an application that handed over its objects
// without one gets an error from the frame, not a call through nothing.
TEST_F(ZBufferDirect3D, FrameWithoutAViewportFailsCleanly) {
    start(6, true);
    const intptr_t viewport = kt_ddgetobj(7);
    kt_ddsetobj(0, 7);
    standin::clear_calls();
    EXPECT_EQ(kt_zbframe(), DDERR_INVALIDOBJECT);
    EXPECT_EQ(kt_zbopen(kt_zballoc(640, 480)), DDERR_INVALIDOBJECT);
    EXPECT_EQ(directx_calls(), "Device::SetRenderState Device::SetRenderState");
    kt_ddsetobj(viewport, 7);
    EXPECT_EQ(kt_zbframe(), DD_OK);
    stop();
}

TEST_F(ZBufferDirect3D, OnTheBackBufferTheZBufferedRoutinesGoToTheDevice) {
    start(7, true);
    scene.far_distance = 500.0;
    kt_setcolor(0x00102030);
    kt_polyoff(3, 4);
    dd.zbuffer_enabled = 1;
    const long zenable = state(D3DRENDERSTATE_ZENABLE);

    // The line: no offset, no change of the z test, culling off and back to counter-clockwise.
    kt_move(10, 20);
    standin::clear_calls();
    EXPECT_EQ(kt_drawz(30, 40, 50.0, 250.0), 0);
    EXPECT_EQ(directx_calls(), "Device::SetRenderState Device::DrawPrimitive Device::SetRenderState");
    const D3DTLVERTEX& a = vertex_buffer_3d[0];
    const D3DTLVERTEX& b = vertex_buffer_3d[1];
    EXPECT_EQ(a.sx, 10.0f);
    EXPECT_EQ(a.sy, 20.0f);
    EXPECT_FLOAT_EQ(a.sz, 0.1f);
    EXPECT_EQ(b.sx, 30.0f);
    EXPECT_EQ(b.sy, 40.0f);
    EXPECT_FLOAT_EQ(b.sz, 0.5f);
    EXPECT_EQ(a.rhw, 1.0f);
    EXPECT_EQ(a.color, 0x00102030u);
    EXPECT_EQ(graphics.x, 30);
    EXPECT_EQ(graphics.y, 40);
    EXPECT_EQ(state(D3DRENDERSTATE_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(state(D3DRENDERSTATE_ZENABLE), zenable);

    // The flat fan: the offset added, z over far, in the current colour; counter-clockwise too.
    const int xy[] = {100, 100, 50, 150, 150, 150};
    const double depths[] = {0, 0, 100.0, 0, 0, 200.0, 0, 0, 300.0};
    standin::clear_calls();
    EXPECT_EQ(kt_polyfilz(xy, depths, 3), 0);
    EXPECT_EQ(directx_calls(), "Device::SetRenderState Device::DrawPrimitive Device::SetRenderState");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vertex_buffer_3d[i].sx, float(xy[2 * i] + 3));
        EXPECT_EQ(vertex_buffer_3d[i].sy, float(xy[2 * i + 1] + 4));
        EXPECT_FLOAT_EQ(vertex_buffer_3d[i].sz, float(depths[3 * i + 2] / 500.0));
        EXPECT_EQ(vertex_buffer_3d[i].color, 0x00102030u);
    }
    EXPECT_EQ(kt_ddstatus(), DD_OK);

    // The shaded fan: Gouraud shading set first, a colour per vertex.
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    standin::fail_call("IDirect3DDevice::DrawPrimitive", 1, DDERR_SURFACELOST);
    standin::clear_calls();
    EXPECT_EQ(kt_gouraudz(xy, rgb, depths, 3), 0);
    EXPECT_EQ(directx_calls(),
              "Device::SetRenderState Device::SetRenderState Device::DrawPrimitive Device::SetRenderState");
    EXPECT_EQ(kt_ddstatus(), DDERR_SURFACELOST);
    EXPECT_EQ(state(D3DRENDERSTATE_SHADEMODE), D3DSHADE_GOURAUD);
    EXPECT_EQ(vertex_buffer_3d[0].color, 0x00FF0000u);
    EXPECT_EQ(vertex_buffer_3d[1].color, 0x0000FF00u);
    EXPECT_EQ(vertex_buffer_3d[2].color, 0x000000FFu);
    EXPECT_FLOAT_EQ(vertex_buffer_3d[2].sz, 0.6f);
    EXPECT_EQ(state(D3DRENDERSTATE_ZENABLE), zenable);

    // Fewer than two vertices: nothing. More than the vertex buffer holds: in pieces.
    standin::clear_calls();
    kt_polyfilz(xy, depths, 1);
    kt_gouraudz(xy, rgb, depths, -3);
    EXPECT_EQ(directx_calls(), "");
    std::vector<int> many;
    std::vector<double> many_depths;
    std::vector<unsigned char> many_rgb(3 * 400, 128);
    for (int i = 0; i < 400; ++i) {
        many.insert(many.end(), {300 + i % 7, 10 + i});
        many_depths.insert(many_depths.end(), {0.0, 0.0, 10.0});
    }
    kt_polyfilz(many.data(), many_depths.data(), 400);
    kt_gouraudz(many.data(), many_rgb.data(), many_depths.data(), 400);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 4);

    // Another buffer is drawn by the processor.
    kt_vbdepth(32);
    kt_vbopen(kt_vballoc(16, 16));
    standin::clear_calls();
    kt_move(0, 0);
    kt_drawz(5, 5, 1.0, 1.0);
    kt_polyfilz(xy, depths, 3);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 0);
    stop();
}

}  // namespace
