// The DirectX variant's buffers: surfaces made with their retries, the one lock of nested pixel
// brackets, and row 0 never addressing anything but a locked active surface. Built into the DirectX
// variant's test only.
#include "buffer_fixture.h"

#if KT_DIRECTX

#include <core/directdraw_state.h>
#include <core/pixels.h>
#include <standin_directx.h>

using namespace kt;

namespace {

constexpr long kRefused = static_cast<long>(0x88760064L);  // any failure code will do

class SurfaceBuffers : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        START_LIBRARY(32);
    }
    static int calls(const char* name) { return standin::call_count(name); }
};

TEST_F(SurfaceBuffers, NestedBracketsLockTheSurfaceOnce) {
    open_buffer(32, 8, 8);
    EXPECT_EQ(active.row0, nullptr);  // not locked: nothing to address
    EXPECT_EQ(kt_getline(0), 0);
    standin::clear_calls();
    {
        PixelLock outer;
        ASSERT_TRUE(outer);
        unsigned char* row0 = active.row0;
        ASSERT_NE(row0, nullptr);
        for (int i = 0; i < 3; ++i) {
            PixelLock inner;
            EXPECT_TRUE(inner);
            EXPECT_EQ(active.row0, row0);
            EXPECT_EQ(dd.lock_count, 2);
        }
        EXPECT_EQ(kt_getline(2), reinterpret_cast<intptr_t>(row0 + 2 * active.pitch));
        EXPECT_EQ(calls("IDirectDrawSurface::Unlock"), 0);
    }
    EXPECT_EQ(calls("IDirectDrawSurface::Lock"), 1);
    EXPECT_EQ(calls("IDirectDrawSurface::Unlock"), 1);
    EXPECT_EQ(dd.lock_count, 0);
    EXPECT_EQ(active.row0, nullptr);
}

TEST_F(SurfaceBuffers, AFailedLockLeavesThePixelsAlone) {
    open_buffer(8, 8, 8);
    standin::fail_call("IDirectDrawSurface::Lock", 1, kRefused);
    {
        PixelLock lock;
        EXPECT_FALSE(lock);
        EXPECT_EQ(dd.lock_count, 0);
        EXPECT_EQ(active.row0, nullptr);
    }
    EXPECT_EQ(calls("IDirectDrawSurface::Unlock"), 0);
    PixelLock again;
    EXPECT_TRUE(again);
}

// While the count holds one surface locked, opening another leaves no address to write through;
// reopening the locked one gives its address back, and the unlock goes to the surface locked.
TEST_F(SurfaceBuffers, RowZeroFollowsOnlyTheLockedActiveSurface) {
    const int a = open_buffer(32, 8, 8);
    const int b = open_buffer(32, 8, 8);
    kt_vbopen(a);
    ASSERT_TRUE(lockactivevb());
    unsigned char* a_pixels = active.row0;
    kt_vbopen(b);
    EXPECT_EQ(active.row0, nullptr);
    EXPECT_FALSE(lockactivevb());
    EXPECT_EQ(kt_getline(0), 0);
    kt_vbopen(a);
    EXPECT_EQ(active.row0, a_pixels);
    kt_vbclose();
    EXPECT_EQ(active.row0, nullptr);
    kt_vbopen(b);
    standin::clear_calls();
    unlockactivevb();
    EXPECT_EQ(calls("IDirectDrawSurface::Unlock"), 1);
    EXPECT_EQ(dd.lock_count, 0);

    // A locked surface that is freed is unlocked first.
    kt_vbopen(a);
    ASSERT_TRUE(lockactivevb());
    kt_vbopen(b);
    standin::clear_calls();
    kt_vbfree(a);
    EXPECT_EQ(calls("IDirectDrawSurface::Unlock"), 1);
    unlockactivevb();
    EXPECT_EQ(calls("IDirectDrawSurface::Unlock"), 1);
}

// Creation is tried as asked, then with the display's alpha mask and flag, then with the flag
// cleared but the mask kept; three refusals give -2 and the status.
TEST_F(SurfaceBuffers, AllocationRetriesInOrderAndReportsTheLastResult) {
    dd.alpha_mask = 0xFF000000;
    kt_vbdepth(32);
    standin::clear_calls();
    standin::fail_call("IDirectDraw::CreateSurface", 1, kRefused);
    EXPECT_EQ(kt_vballoc(8, 8), 0);
    EXPECT_EQ(calls("IDirectDraw::CreateSurface"), 2);

    standin::clear_calls();
    standin::fail_always("IDirectDraw::CreateSurface", kRefused);
    const int live = standin::live_objects("surface");
    EXPECT_EQ(kt_vballoc(8, 8), -2);
    standin::clear_failures();
    EXPECT_EQ(calls("IDirectDraw::CreateSurface"), 3);
    EXPECT_EQ(dd.status, static_cast<HRESULT>(kRefused));
    // The library's description holds the third try.
    auto third_try = [](const auto& desc) {
        EXPECT_EQ(desc.ddpfPixelFormat.dwFlags & DDPF_ALPHAPIXELS, 0u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBAlphaBitMask, 0xFF000000u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
        EXPECT_EQ(desc.dwWidth, 8u);
        EXPECT_EQ(desc.ddsCaps.dwCaps, static_cast<DWORD>(DDSCAPS_SYSTEMMEMORY));
    };
    if (dd.generation == 5) third_try(dd.desc);
    else third_try(dd.desc2);
    EXPECT_EQ(standin::live_objects("surface"), live);

    // A surface whose description cannot be read is not kept.
    standin::fail_call("IDirectDrawSurface::GetSurfaceDesc", 1, kRefused);
    EXPECT_EQ(kt_vballoc(8, 8), -2);
    EXPECT_EQ(dd.status, static_cast<HRESULT>(kRefused));
    EXPECT_EQ(standin::live_objects("surface"), live);
    EXPECT_EQ(kt_vballoc(8, 8), 1);
}

TEST_F(SurfaceBuffers, PitchIsTheSurfacesOwn) {
    standin::set_pitch_padding(20);
    int handle = open_buffer(24, 10, 3);
    EXPECT_EQ(buffers[handle].pitch, 12 * 3 + 20);
    PixelLock lock;
    EXPECT_EQ(row_address(1) - row_address(0), 56);
}

TEST_F(SurfaceBuffers, WithoutDirectDrawNoSurfaceIsMade) {
    kt_vbfin();
    kt_vbdepth(8);
    EXPECT_EQ(kt_vballoc(4, 4), -2);
}

TEST_F(SurfaceBuffers, EightBitSurfacesGetTheDirectDrawPalette) {
    open_buffer(32, 4, 4);
    standin::clear_calls();
    kt_vbcolors();
    EXPECT_EQ(calls("IDirectDrawSurface::SetPalette"), 0);
    open_buffer(8, 4, 4);
    kt_vbcolors();
    EXPECT_EQ(calls("IDirectDrawSurface::SetPalette"), 1);
    kt_vbclose();
    kt_vbcolors();
    EXPECT_EQ(calls("IDirectDrawSurface::SetPalette"), 1);
}

TEST_F(SurfaceBuffers, WindowedPaletteChangesAnimateTheRealizedPalette) {
    START_LIBRARY(8);
    const HPALETTE p = kt_defpal();
    kt_realize(p);
    open_buffer(8, 4, 4);
    standin::clear_calls();
    const unsigned char rgb[3] = {1, 2, 3};
    kt_setdacs(20, 1, rgb);
    EXPECT_EQ(calls("AnimatePalette"), 1);
    EXPECT_EQ(calls("IDirectDrawPalette::SetEntries"), 0);
    kt_vbfin();
    DeleteObject(reinterpret_cast<HPALETTE>(p));
}

TEST_F(SurfaceBuffers, FullScreenPaletteChangesGoToTheDirectDrawPalette) {
    kt_vbfin();
    kt_ddsetup(640, 480, 8, 0);
    ASSERT_EQ(kt_vbinit(), 0);
    ASSERT_NE(dd.palette, nullptr);
    open_buffer(8, 4, 4);
    standin::clear_calls();
    const unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
    kt_setdacs(254, 5, rgb);
    kt_setrgb(7, 9, 9, 9);
    EXPECT_EQ(calls("IDirectDrawPalette::SetEntries"), 2);
    EXPECT_EQ(calls("AnimatePalette"), 0);
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbfin();
    kt_ddsetup(0, 0, 0, 0);
}

TEST_F(SurfaceBuffers, ClipOfTheBackBufferBecomesTheDirect3DViewport) {
    kt_vbfin();
    kt_ddsetup(640, 480, 16, kPageFlipping | kSoftware3D);
    ASSERT_EQ(kt_vbinit(), 1);
    ASSERT_EQ(kt_vbopen(0), 0);
    standin::clear_calls();
    kt_setclip(10, 109, 20, 1000);
    const bool seven = dd.generation == 7;
    EXPECT_EQ(calls(seven ? "IDirect3DDevice::SetViewport" : "IDirect3DViewport::SetViewport2"), 1);
    if (seven) {
        EXPECT_EQ(dd.viewport7.dwX, 10u);
        EXPECT_EQ(dd.viewport7.dwWidth, 100u);
        EXPECT_EQ(dd.viewport7.dwHeight, 460u);  // clipped to the buffer
        EXPECT_EQ(dd.viewport7.dvMaxZ, 1.0f);
    }
    kt_vbclose();
    kt_vbfin();
    kt_ddsetup(0, 0, 0, 0);
}

// With the object the viewport is set through gone (the viewport at generations 5 and 6, the
// device at 7), a clip rectangle of the back buffer is kept and nothing is called.
TEST_F(SurfaceBuffers, ClipWithoutTheViewportOrDeviceCallsNothing) {
    for (int generation : {5, 6, 7}) {
        SCOPED_TRACE(testing::Message() << "generation " << generation);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
        kt_ddsetversion(generation, generation);
        kt_ddsetup(640, 480, 16, kPageFlipping | kSoftware3D);
        ASSERT_EQ(kt_vbinit(), 1);
        ASSERT_EQ(kt_ddgetversion(), generation);
        ASSERT_EQ(kt_vbopen(0), 0);
        const int index = generation == 7 ? 6 : 7;  // the software device, or the viewport
        const intptr_t taken = kt_ddgetobj(index);
        ASSERT_NE(taken, 0);
        kt_ddsetobj(0, index);
        standin::clear_calls();
        kt_setclip(10, 109, 20, 1000);
        EXPECT_EQ(calls("IDirect3DDevice::SetViewport") + calls("IDirect3DViewport::SetViewport2"), 0);
        EXPECT_EQ(graphics.clip.maxx, 109);
        EXPECT_EQ(graphics.clip.maxy, 479);
        kt_ddsetobj(taken, index);  // shut-down releases it
    }
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbfin();
    kt_ddsetversion(5, 7);
    kt_ddsetup(0, 0, 0, 0);
}

// An 8-bit full-screen mode whose DirectDraw palette was never made (the bring-up failed there):
// palette changes stay in the library's palette and reach nothing else.
TEST_F(SurfaceBuffers, FullScreenPaletteChangesWithoutADirectDrawPaletteStayInThePalette) {
    kt_vbfin();
    kt_ddsetup(640, 480, 8, 0);
    standin::fail_call("IDirectDraw::CreatePalette", 1, kRefused);
    ASSERT_EQ(kt_vbinit(), -1);
    ASSERT_EQ(dd.palette, nullptr);
    open_buffer(8, 4, 4);  // the DirectDraw object the failed bring-up left still makes surfaces
    standin::clear_calls();
    const unsigned char rgb[6] = {1, 2, 3, 4, 5, 6};
    kt_setdacs(254, 2, rgb);
    kt_setrgb(7, 9, 8, 7);
    EXPECT_EQ(calls("IDirectDrawPalette::SetEntries"), 0);
    EXPECT_EQ(calls("AnimatePalette"), 0);
    int r = 0, g = 0, b = 0;
    kt_getrgb(255, &r, &g, &b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 0x040506);
    kt_getrgb(7, &r, &g, &b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 0x090807);
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbfin();
    kt_ddsetup(0, 0, 0, 0);
}

}  // namespace

#endif
