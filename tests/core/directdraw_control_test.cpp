// The DirectX variant's display control: lost surfaces, a missing primary surface, the
// application's surface lock and device contexts, the Direct3D scene bracket and page flipping.
#include "directdraw_fixture.h"

#include <core/pixels.h>

#include <vector>

using namespace kt;

namespace {

constexpr uint32_t kColors[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
int picture(int x, int y) { return (x / 4 + y) % 4; }

class DisplayControl : public DirectDrawTest {
protected:
    void TearDown() override {
        standin::stay_lost(false);
        kt_vbclose();
        kt_vbfree(-1);
        DirectDrawTest::TearDown();
    }

    // Paints the test picture into columns x0 .. x0 + w - 1 and rows y0 .. y0 + h - 1 of the active buffer.
    static void paint(int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                uint32_t c = kColors[picture(x, y)];
                kt_setcolor(kt_maprgb(static_cast<int>(c >> 16), static_cast<int>(c >> 8 & 255), static_cast<int>(c & 255)));
                kt_putpixel(x, y);
            }
    }

    // Windowed on a 32-bit display, one 100x50 buffer with the picture, open.
    int open_windowed_buffer() {
        EXPECT_EQ(kt_vbinit(), 0);
        kt_vbdepth(32);
        int handle = kt_vballoc(100, 50);
        EXPECT_GE(handle, 0);
        kt_vbopen(handle);
        paint(0, 0, 100, 50);
        return handle;
    }

    // The client area showing the picture's pixels from (px, py) at client (cx, cy), w x h of them.
    std::vector<uint32_t> expected(int cx, int cy, int w, int h, int px = 0, int py = 0) const {
        std::vector<uint32_t> e(320 * 240, 0);
        for (int y = cy; y < cy + h; ++y)
            for (int x = cx; x < cx + w; ++x) e[static_cast<size_t>(y * 320 + x)] = kColors[picture(px + x - cx, py + y - cy)];
        return e;
    }

    static IDirectDrawSurface7* surface_of(int handle) { return as<IDirectDrawSurface7>(buffers[handle].surface); }
};

TEST_F(DisplayControl, LostPrimaryIsRestoredABoundedNumberOfTimes) {
    int handle = open_windowed_buffer();
    ASSERT_EQ(dd.generation, 7);

    // A primary that stays lost: every transfer gives up after three restores and still returns 0.
    standin::lose_surfaces();
    standin::stay_lost(true);
    standin::clear_calls();
    EXPECT_EQ(kt_vbpaste(0, 99, 0, 49, 10, 59), 0);
    EXPECT_EQ(kt_vbscale(0, 99, 0, 49, 0, 199, 0, 99), 0);
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Restore"), 6);
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Blt"), 8);
    EXPECT_EQ(standin::read_client(window), std::vector<uint32_t>(320 * 240, 0));

    // One that can be restored: the transfer restores it once and shows the buffer.
    standin::stay_lost(false);
    surface_of(handle)->Restore();
    standin::clear_calls();
    kt_vbpaste(0, 99, 0, 49, 10, 59);
    EXPECT_EQ(directx_calls(), "Surface::Blt Surface::Restore Surface::Blt");
    EXPECT_EQ(standin::read_client(window), expected(10, 10, 100, 50));

    // kt_ddrestore restores the primary and every buffer.
    standin::lose_surfaces();
    standin::clear_calls();
    EXPECT_EQ(kt_ddrestore(), 0);
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Restore"), 2);
    standin::clear_calls();
    kt_vbscale(0, 99, 0, 49, 0, 199, 0, 99);
    EXPECT_EQ(directx_calls(), "Surface::Blt");
}

// After shut-down the buffers remain but the primary surface is gone: nothing calls through it.
TEST_F(DisplayControl, MissingPrimarySurfaceIsNeverCalledThrough) {
    int handle = open_windowed_buffer();
    kt_vbclose();
    kt_vbfin();
    ASSERT_EQ(dd.primary, nullptr);
    kt_vbopen(handle);
    standin::clear_calls();
    EXPECT_EQ(kt_vbpaste(0, 99, 0, 49, 10, 59), 0);
    EXPECT_EQ(kt_vbscale(0, 99, 0, 49, 0, 199, 0, 99), 0);
    EXPECT_EQ(kt_ddflip(), DDERR_INVALIDOBJECT);
    EXPECT_EQ(kt_ddrestore(), 0);
    EXPECT_EQ(kt_gdiflip(), 0);
    EXPECT_EQ(directx_calls(), "");
}

TEST_F(DisplayControl, DdlockTakesTheLockOnceAndGivesZeroWhenItCannot) {
    open_windowed_buffer();
    standin::clear_calls();
    intptr_t address = kt_ddlock();
    EXPECT_NE(address, 0);
    EXPECT_EQ(address, kt_getline(0));
    EXPECT_EQ(kt_ddlock(), 0);  // no nesting
    EXPECT_EQ(dd.lock_count, 1);
    // Drawing inside the application's lock locks nothing more.
    kt_setcolor(0x123456);
    kt_putpixel(3, 4);
    EXPECT_EQ(kt_getpixel(3, 4), 0x123456);
    EXPECT_EQ(kt_ddunlock(), 0);
    EXPECT_EQ(dd.lock_count, 0);
    EXPECT_EQ(directx_calls(), "Surface::Lock Surface::Unlock");

    // A lock the surface refuses gives 0, keeps the count and leaves no address to write through.
    standin::fail_call("IDirectDrawSurface::Lock", 1, DDERR_SURFACELOST);
    EXPECT_EQ(kt_ddlock(), 0);
    EXPECT_EQ(dd.lock_count, 0);
    EXPECT_EQ(active.row0, nullptr);
    EXPECT_EQ(kt_ddunlock(), 0);
    EXPECT_EQ(dd.lock_count, 0);
}

TEST_F(DisplayControl, DeviceContextHoldsOffPixelRoutinesAndGoesBackToItsSurface) {
    int first = open_windowed_buffer();
    HDC dc = kt_ddgetdc();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dd.lock_count, 1);
    // While the DC is out the surface is not locked for pixels: drawing does nothing.
    kt_setcolor(0xABCDEF);
    kt_putpixel(5, 5);
    EXPECT_EQ(kt_getpixel(5, 5), 0);
    EXPECT_EQ(kt_ddfreedc(dc), 0);
    EXPECT_EQ(dd.lock_count, 0);
    kt_putpixel(5, 5);
    EXPECT_EQ(kt_getpixel(5, 5), 0xABCDEF);

    // A DC taken from one buffer goes back to that buffer's surface after another is opened.
    int second = kt_vballoc(20, 20);
    dc = kt_ddgetdc();
    ASSERT_NE(dc, nullptr);
    kt_vbopen(second);
    kt_ddfreedc(dc);
    EXPECT_EQ(dd.lock_count, 0);
    kt_vbopen(first);
    dc = kt_ddgetdc();
    EXPECT_NE(dc, nullptr);  // the first surface has its DC back, so it gives one again
    kt_ddfreedc(dc);

    // A surface that gives no DC leaves the count alone.
    standin::fail_call("IDirectDrawSurface::GetDC", 1, DDERR_SURFACEBUSY);
    EXPECT_EQ(kt_ddgetdc(), nullptr);
    EXPECT_EQ(dd.lock_count, 0);
}

// A buffer freed while its DC is out takes the DC with it: giving that DC back, or a later one that
// may carry the same handle, never reaches the freed surface.
TEST_F(DisplayControl, DeviceContextOfAFreedBufferIsNotGivenBackThroughIt) {
    int first = open_windowed_buffer();
    int second = kt_vballoc(20, 20);
    HDC dc = kt_ddgetdc();
    ASSERT_NE(dc, nullptr);
    kt_vbopen(second);
    kt_vbfree(first);
    EXPECT_EQ(kt_ddfreedc(dc), 0);
    EXPECT_EQ(dd.lock_count, 0);

    kt_vbopen(second);
    dc = kt_ddgetdc();
    ASSERT_NE(dc, nullptr);
    kt_ddfreedc(dc);
    EXPECT_EQ(dd.lock_count, 0);
    dc = kt_ddgetdc();
    EXPECT_NE(dc, nullptr);  // the second surface has its DC back
    kt_ddfreedc(dc);
}

TEST_F(DisplayControl, SceneBracketOnlyOnBufferZeroWithDirect3D) {
    kt_ddsetup(640, 480, 16, kPageFlipping | kSoftware3D);
    ASSERT_EQ(kt_vbinit(), 1);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(kt_vballoc(8, 8), i);
    kt_vbopen(3);
    standin::clear_calls();
    EXPECT_EQ(kt_ddframe(0), 0);
    EXPECT_EQ(kt_ddframe(1), 0);
    EXPECT_EQ(directx_calls(), "");
    kt_vbopen(0);
    kt_ddframe(0);
    kt_ddframe(1);
    EXPECT_EQ(directx_calls(), "Device::BeginScene Device::EndScene");

    // A usage left without its device calls nothing.
    IUnknown* device = dd.device;
    dd.device = nullptr;
    standin::clear_calls();
    EXPECT_EQ(kt_ddframe(0), 0);
    EXPECT_EQ(directx_calls(), "");
    dd.device = device;
}

TEST_F(DisplayControl, FullScreenShowsBuffersByFlippingAndFastBlits) {
    kt_ddsetup(640, 480, 32, kPageFlipping);
    ASSERT_EQ(kt_vbinit(), 0);
    kt_vbopen(0);
    paint(40, 30, 320, 240);  // what lies under the window
    standin::clear_calls();
    EXPECT_EQ(kt_ddflip(), 0);
    EXPECT_EQ(standin::read_client(window), expected(0, 0, 320, 240, 40, 30));

    // A chain that stays lost: the flip gives up after three restores and returns the failure.
    standin::lose_surfaces();
    standin::stay_lost(true);
    standin::clear_calls();
    EXPECT_EQ(kt_ddflip(), DDERR_SURFACELOST);
    EXPECT_EQ(directx_calls(),
              "Surface::Flip Surface::Restore Surface::Flip Surface::Restore Surface::Flip Surface::Restore Surface::Flip");
    standin::stay_lost(false);
    kt_ddrestore();
    EXPECT_EQ(kt_ddflip(), 0);

    // A buffer pasted with a fast blit lands on the screen with its lower-left pixel at (x, y).
    kt_vbdepth(32);
    int handle = kt_vballoc(100, 50);
    kt_vbopen(handle);
    paint(0, 0, 100, 50);
    standin::clear_calls();
    kt_vbpaste(0, 99, 0, 49, 50, 89);  // the window's client (10, 10)
    EXPECT_EQ(directx_calls(), "Surface::BltFast");
    std::vector<uint32_t> shown = standin::read_client(window);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(shown[static_cast<size_t>((10 + y) * 320 + 10 + x)], kColors[picture(x, y)]) << x << "," << y;

    // A scale is placed through the window's client origin in full screen too.
    standin::clear_calls();
    kt_vbscale(0, 99, 0, 49, 0, 199, 0, 99);
    EXPECT_EQ(directx_calls(), "Surface::Blt");
    shown = standin::read_client(window);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(shown[static_cast<size_t>(y * 320 + x)], kColors[picture(x / 2, y / 2)]) << x << "," << y;

    standin::clear_calls();
    EXPECT_EQ(kt_gdiflip(), 0);
    EXPECT_EQ(directx_calls(), "DD::FlipToGDISurface");
}

}  // namespace
