// The DirectX variant's polygon paths on the back buffer with a Direct3D device: fans and line
// strips handed to the device with the render states around them, the vertex buffer's room
// respected by sending long polygons in pieces, and the device's pixels equal to the processor's
// for the same calls (the software device samples at pixel positions with the top-left rule,
// which is the fill's own rule for polygons with whole-number vertices).
#include <core/directdraw_state.h>
#include <core/pixels.h>
#include <draw/directx_paths.h>

#include "../core/directdraw_fixture.h"
#include "polygon_oracle.h"

#include <cmath>
#include <numeric>

using namespace kt;

namespace {

class PolygonDirect3D : public DirectDrawTest {
protected:
    void start_direct3d(int bits) {
        kt_ddsetup(640, 480, bits, kPageFlipping | kSoftware3D);
        ASSERT_EQ(kt_vbinit(), 1);
        ASSERT_EQ(kt_vbopen(0), 0);
        ASSERT_TRUE(direct3d_path());
    }

    void stop_direct3d() {
        kt_vbclose();
        free_back_buffer();
        kt_vbfin();
    }

    static std::vector<uint32_t> pixels() {
        PixelLock lock;
        std::vector<uint32_t> out;
        const int bytes = bytes_per_pixel();
        for (int y = 0; y < graphics.height; ++y)
            for (int x = 0; x < graphics.width; ++x) out.push_back(read_pixel(row_address(y) + x * bytes, bytes));
        return out;
    }

    // Runs draw() on the device and again through the processor (the device set aside); the two
    // pictures, which must not be blank.
    template <class Draw>
    static std::pair<std::vector<uint32_t>, std::vector<uint32_t>> both_ways(Draw&& draw) {
        kt_erase();
        draw();
        std::vector<uint32_t> device = pixels();
        dd.usage = 0;
        kt_erase();
        draw();
        dd.usage = 1;
        std::vector<uint32_t> processor = pixels();
        EXPECT_NE(std::count(device.begin(), device.end(), 0u), std::ptrdiff_t(device.size()));
        return {device, processor};
    }

    static std::string calls() { return directx_calls(); }
};

// A strictly convex polygon of more vertices than the vertex buffer holds: the edge vectors are
// every direction (a, b) in lowest terms with |a|, |b| <= 12, in order of angle, so it is about
// 2,000 pixels across.
Vertices many_sided() {
    std::vector<std::pair<int, int>> steps;
    for (int a = -12; a <= 12; ++a)
        for (int b = -12; b <= 12; ++b)
            if (std::gcd(a, b) == 1) steps.emplace_back(a, b);
    std::sort(steps.begin(), steps.end(),
              [](auto p, auto q) { return std::atan2(p.second, p.first) < std::atan2(q.second, q.first); });
    Vertices v;
    int x = 0, y = 0;
    for (auto [a, b] : steps) v.push_back(x), v.push_back(y), x += a, y += b;
    return v;
}

TEST_F(PolygonDirect3D, FillsMatchTheProcessorFill) {
    const Vertices big = many_sided();
    ASSERT_GT(big.size() / 2, size_t{kVertexBuffer3DSize});
    for (int bits : {16, 32}) {
        start_direct3d(bits);
        kt_setcolor(bits == 16 ? 0xF81F : 0x00336699);
        std::mt19937 rng(bits);
        for (int round = 0; round < 6; ++round) {
            const Vertices v = random_convex(rng, 3 + 2 * round, -40, 680, -40, 520, round % 2);
            kt_polyoff(round % 3 * 7 - 7, round % 4 * 5 - 5);
            auto [device, processor] = both_ways([&] { kt_polyfill(v.data(), 0, int(v.size() / 2)); });
            ASSERT_TRUE(device == processor) << bits << " round " << round;
        }
        // The screen shows vertex 0, where both pieces of the fan meet, and the last vertex of the
        // first piece, from which the second goes on.
        const int last = kVertexBuffer3DSize - 1;
        kt_polyoff(320 - (big[0] + big[2 * last]) / 2, 240 - (big[1] + big[2 * last + 1]) / 2);
        standin::clear_calls();
        auto [device, processor] = both_ways([&] { kt_polyfill(big.data(), 0, int(big.size() / 2)); });
        EXPECT_TRUE(device == processor) << bits;
        EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 2);
        // The shaded fan goes in the same two pieces, the second from vertex 0 and the last vertex
        // of the first; one colour at every vertex paints what the processor paints.
        const std::vector<unsigned char> even(big.size() / 2 * 3, 0x99);
        standin::clear_calls();
        auto [shaded_device, shaded_processor] =
            both_ways([&] { kt_gouraud(big.data(), even.data(), int(big.size() / 2)); });
        EXPECT_TRUE(shaded_device == shaded_processor) << bits;
        EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 2);
        EXPECT_EQ(vertex_buffer_3d[0].sx, float(big[0] + graphics.polygon_xoff));
        EXPECT_EQ(vertex_buffer_3d[1].sx, float(big[2 * last] + graphics.polygon_xoff));
        EXPECT_EQ(vertex_buffer_3d[1].sy, float(big[2 * last + 1] + graphics.polygon_yoff));
        EXPECT_EQ(vertex_buffer_3d[2].sy, float(big[2 * kVertexBuffer3DSize + 1] + graphics.polygon_yoff));
        kt_polyoff(0, 0);
        stop_direct3d();
    }
}

TEST_F(PolygonDirect3D, FillHandsTheFanToTheDevice) {
    start_direct3d(32);
    kt_setcolor(0x00102030);
    kt_polyedge(0);  // not the device's business
    kt_polyoff(3, -4);
    dd.zbuffer_enabled = 5;
    const Vertices cw = {0, 0, 100, 0, 0, 100}, ccw = {0, 0, 0, 100, 100, 0};
    standin::clear_calls();
    kt_polyfill(cw.data(), 0, -3);
    EXPECT_EQ(calls(), "Device::SetRenderState Device::SetRenderState Device::DrawPrimitive Device::SetRenderState "
                       "Device::SetRenderState");
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), 0);
    for (int i = 0; i < 3; ++i) {
        const D3DTLVERTEX& e = vertex_buffer_3d[i];
        EXPECT_EQ(e.sx, float(cw[2 * i] + 3));
        EXPECT_EQ(e.sy, float(cw[2 * i + 1] - 4));
        EXPECT_EQ(e.sz, 0.0f);
        EXPECT_EQ(e.rhw, 1.0f);
        EXPECT_EQ(e.color, 0x00102030u);
        EXPECT_EQ(e.specular, 0u);
    }
    const std::vector<uint32_t> p = pixels();
    EXPECT_EQ(p[10 * 640 + 88], 0x00102030u);  // row 10 runs from x 3 to the edge at x 89,
    EXPECT_EQ(p[10 * 640 + 89], 0u);           // which is left out whatever the edge flag

    // Counter-clockwise with the back-face test, and counts that draw nothing: no device call.
    standin::clear_calls();
    kt_polyfill(ccw.data(), 0, -3);
    kt_polyfill(cw.data(), 0, 1);
    kt_polyfill(cw.data(), 0, -2);
    kt_polyfill(cw.data(), 0, INT_MIN);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 0);
    // Without the test either order goes to the device, and two vertices too.
    kt_polyfill(ccw.data(), 0, 3);
    kt_polyfill(cw.data(), 0, 2);
    EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), 2);

    // A failure is only recorded, and stops the pieces of a long polygon at the failing one.
    dd.zbuffer_enabled = 0;
    const Vertices big = many_sided();
    standin::fail_call("IDirect3DDevice::DrawPrimitive", 1, DDERR_SURFACEBUSY);
    standin::clear_calls();
    EXPECT_EQ(kt_polyfill(big.data(), 0, int(big.size() / 2)), 0);
    EXPECT_EQ(kt_ddstatus(), DDERR_SURFACEBUSY);
    EXPECT_EQ(calls(), "Device::SetRenderState Device::DrawPrimitive Device::SetRenderState");
    kt_polyfill(big.data(), 0, int(big.size() / 2));
    EXPECT_EQ(kt_ddstatus(), DD_OK);
    // The second piece starts again from vertex 0 and the last vertex of the first.
    const int n = int(big.size() / 2);
    EXPECT_EQ(vertex_buffer_3d[0].sx, float(big[0] + 3));
    EXPECT_EQ(vertex_buffer_3d[1].sx, float(big[2 * (kVertexBuffer3DSize - 1)] + 3));
    EXPECT_EQ(vertex_buffer_3d[1].sy, float(big[2 * (kVertexBuffer3DSize - 1) + 1] - 4));
    EXPECT_EQ(vertex_buffer_3d[2].sy, float(big[2 * kVertexBuffer3DSize + 1] - 4));
    EXPECT_EQ(vertex_buffer_3d[n - kVertexBuffer3DSize + 1].sy, float(big[2 * n - 1] - 4));
    kt_polyedge(1);
    kt_polyoff(0, 0);
    stop_direct3d();
}

// The outline is one closed line strip: vertex 0 again at the end, the graphics position kept.
// Its pixels are those of the same edges drawn one by one with kt_draw on the device.
TEST_F(PolygonDirect3D, OutlineIsAClosedLineStrip) {
    start_direct3d(16);
    kt_setcolor(0x07E0);
    kt_polyoff(10, 20);
    kt_move(7, 8);
    const Vertices v = {5, 5, 300, 40, 200, 400, -30, 200};
    dd.zbuffer_enabled = 1;
    standin::clear_calls();
    kt_polyline(v.data(), 4);
    EXPECT_EQ(calls(), "Device::SetRenderState Device::SetRenderState Device::DrawPrimitive Device::SetRenderState "
                       "Device::SetRenderState");
    EXPECT_EQ(graphics.x, 7);
    EXPECT_EQ(graphics.y, 8);
    EXPECT_EQ(vertex_buffer_3d[4].sx, 15.0f);
    EXPECT_EQ(vertex_buffer_3d[4].sy, 25.0f);
    EXPECT_EQ(vertex_buffer_3d[2].sy, 420.0f);
    EXPECT_EQ(vertex_buffer_3d[0].color, 0x0000FF00u);
    dd.zbuffer_enabled = 0;

    auto by_edges = [](const Vertices& w, int dx, int dy) {
        const int n = int(w.size() / 2);
        kt_move(w[0] + dx, w[1] + dy);
        for (int i = 1; i <= n; ++i) kt_draw(w[2 * (i % n)] + dx, w[2 * (i % n) + 1] + dy);
    };
    for (const Vertices& w : {v, many_sided()}) {
        kt_polyoff(200, 100);
        kt_erase();
        standin::clear_calls();
        kt_polyline(w.data(), int(w.size() / 2));
        EXPECT_EQ(standin::call_count("IDirect3DDevice::DrawPrimitive"), w.size() / 2 + 1 > 320 ? 2 : 1);
        const std::vector<uint32_t> strip = pixels();
        kt_erase();
        by_edges(w, 200, 100);
        EXPECT_TRUE(pixels() == strip) << w.size() / 2;
        EXPECT_GT(std::count(strip.begin(), strip.end(), 0x07E0u), 300);
    }
    kt_polyoff(0, 0);
    stop_direct3d();
}

// The shaded fan: Gouraud shading set, the cull mode left to the device (counter-clockwise dropped),
// each vertex's own colour; one colour everywhere paints what the processor paints.
TEST_F(PolygonDirect3D, GouraudFanOnTheDevice) {
    standin::set_direct3d_devices({{false, 0x800 | 0x400 | 0x200 | 0x100, 0x400 | 0x200 | 0x100}});
    for (int bits : {8, 16, 24, 32}) {
        start_direct3d(bits);
        const Vertices cw = {10, 10, 200, 30, 120, 300}, ccw = {10, 10, 120, 300, 200, 30};
        const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        dd.zbuffer_enabled = 2;
        standin::clear_calls();
        kt_gouraud(cw.data(), rgb, 3);
        if (bits == 8) {
            EXPECT_EQ(calls(), "");
            stop_direct3d();
            continue;
        }
        EXPECT_EQ(calls(), "Device::SetRenderState Device::SetRenderState Device::DrawPrimitive Device::SetRenderState");
        EXPECT_EQ(vertex_buffer_3d[0].color, 0x00FF0000u);
        EXPECT_EQ(vertex_buffer_3d[1].color, 0x0000FF00u);
        EXPECT_EQ(vertex_buffer_3d[2].color, 0x000000FFu);
        dd.zbuffer_enabled = 0;
        const std::vector<uint32_t> shaded = pixels();
        EXPECT_GT(std::count_if(shaded.begin(), shaded.end(), [](uint32_t p) { return p != 0; }), 20000);
        kt_erase();
        kt_gouraud(ccw.data(), rgb, 3);
        EXPECT_EQ(kt_ddstatus(), DD_OK);
        const std::vector<uint32_t> culled = pixels();
        EXPECT_EQ(std::count(culled.begin(), culled.end(), 0u), 640 * 480) << bits;

        const unsigned char even[] = {40, 90, 200, 40, 90, 200, 40, 90, 200, 40, 90, 200};
        const Vertices quad = {-20, 5, 400, 60, 500, 470, 30, 300};
        auto [device, processor] = both_ways([&] { kt_gouraud(quad.data(), even, 4); });
        EXPECT_TRUE(device == processor) << bits;
        stop_direct3d();
    }
}

}  // namespace
