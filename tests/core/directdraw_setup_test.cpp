// DirectDraw set-up and query functions, objects handed over with kt_ddsetobj and adopted with
// kt_ddapply.
#include "directdraw_fixture.h"

using namespace kt;

namespace {

class Setup : public DirectDrawTest {};

TEST_F(Setup, SettingsAreStoredAsGivenAndSurviveStartUpAndShutDown) {
    EXPECT_EQ(kt_ddgetversion(), 0);  // before any bring-up
    EXPECT_EQ(kt_ddsetup(640, 480, 32, 0x35), 0);
    EXPECT_EQ(dd.flags, 0x15);
    EXPECT_EQ(dd.caps3d, DDSCAPS_3DDEVICE);
    kt_ddsetup(0, 0, 0, 0x18);
    EXPECT_EQ(dd.caps3d, 0u);  // neither 3D bit
    kt_ddsetup(640, 480, 16, 2);
    EXPECT_EQ(dd.caps3d, DDSCAPS_3DDEVICE);
    EXPECT_EQ(dd.fullscreen_width, 640);
    EXPECT_EQ(dd.fullscreen_height, 480);
    EXPECT_EQ(dd.fullscreen_depth, 16);
    EXPECT_EQ(kt_ddsetversion(6, 6), 0);
    EXPECT_EQ(kt_ddsetblt(1), 0);
    EXPECT_EQ(dd.blit, 1);

    ASSERT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(kt_ddgetversion(), 6);
    kt_vbfin();
    EXPECT_EQ(dd.lowest, 6);
    EXPECT_EQ(dd.highest, 6);
    EXPECT_EQ(dd.blit, 1);
    EXPECT_EQ(dd.flags, 2);
    EXPECT_EQ(kt_ddgetversion(), 6);
}

TEST_F(Setup, MemoryChoiceTakesEffectOnlyAfterStartUp) {
    EXPECT_EQ(kt_ddmemory(1), 0);
    EXPECT_EQ(dd.memory_caps, DDSCAPS_VIDEOMEMORY);
    ASSERT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(dd.memory_caps, DDSCAPS_SYSTEMMEMORY);
    kt_ddmemory(7);
    EXPECT_EQ(dd.memory_caps, DDSCAPS_VIDEOMEMORY);
    kt_ddmemory(0);
    EXPECT_EQ(dd.memory_caps, DDSCAPS_SYSTEMMEMORY);
}

TEST_F(Setup, ObjectsByIndex) {
    ASSERT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(kt_ddgetobj(0), reinterpret_cast<intptr_t>(dd.ddraw));
    EXPECT_EQ(kt_ddgetobj(1), reinterpret_cast<intptr_t>(dd.primary));
    EXPECT_EQ(kt_ddgetobj(2), reinterpret_cast<intptr_t>(dd.clipper));
    EXPECT_NE(kt_ddgetobj(2), 0);
    for (int index : {3, 4, 5, 6, 7, 8, 9, -1, 256}) EXPECT_EQ(kt_ddgetobj(index), 0) << index;

    // Indices 5 and 6 both name the device; giving one sets the usage of its kind.
    const intptr_t device = 0x1000;
    EXPECT_EQ(kt_ddsetobj(device, 5), 0);
    EXPECT_EQ(kt_ddusage(), 2);
    EXPECT_EQ(kt_ddgetobj(5), device);
    EXPECT_EQ(kt_ddgetobj(6), device);
    kt_ddsetobj(device, 6);
    EXPECT_EQ(kt_ddusage(), 1);
    // No device is no Direct3D path.
    kt_ddsetobj(0, 5);
    EXPECT_EQ(kt_ddusage(), 0);
    EXPECT_EQ(kt_ddgetobj(6), 0);
    kt_ddsetobj(device, 9);  // any other index: nothing
    for (int index = 3; index <= 8; ++index) EXPECT_EQ(kt_ddgetobj(index), 0) << index;
    kt_vbfin();
    EXPECT_EQ(standin::live_directx_objects(), 0);
}

TEST_F(Setup, ApplyWithNothingGivenCallsNothing) {
    standin::clear_calls();
    struct Case {
        int given, generation;
    } cases[] = {{7, 7}, {6, 6}, {5, 5}, {0, 5}, {8, 5}, {-1, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(kt_ddapply(c.given), 0);
        EXPECT_EQ(kt_ddgetversion(), c.generation) << c.given;
        EXPECT_EQ(dd.vertex_type, c.generation == 5 ? 3u : 0x1C4u);
        EXPECT_EQ(dd.texture_argument, c.generation == 5 ? 1u : 0u);
    }
    EXPECT_EQ(directx_calls(), "");
    EXPECT_EQ(dd.window, window);
}

// An application that made its own full-screen flipping DirectDraw (640 by 480, 16 bits) and
// hands the DirectDraw object and the primary surface to the library.
void hand_over_own_objects(HWND window) {
    standin::set_display_modes({{640, 480, 16}});
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    auto* ddraw = static_cast<IDirectDraw7*>(object);
    ASSERT_EQ(ddraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(ddraw->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    IDirectDrawSurface7* primary = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
    kt_ddsetobj(reinterpret_cast<intptr_t>(static_cast<IUnknown*>(ddraw)), 0);
    kt_ddsetobj(reinterpret_cast<intptr_t>(static_cast<IUnknown*>(primary)), 1);
}

TEST_F(Setup, ApplyAdoptsTheApplicationsObjects) {
    kt_ddsetup(640, 480, 16, 1);
    hand_over_own_objects(window);
    dd.caps_scratch.dwCaps3 = 77;  // left over from elsewhere: the lookup must not see it
    standin::clear_calls();
    EXPECT_EQ(kt_ddapply(7), 0);
    EXPECT_EQ(directx_calls(), "Surface::GetPixelFormat Surface::GetAttachedSurface Surface::GetSurfaceDesc");
    EXPECT_EQ(kt_ddgetversion(), 7);
    EXPECT_EQ(pixel_layout16, kLayout565);
    EXPECT_EQ(dd.red_mask, 0xF800u);
    ASSERT_NE(buffers[0].surface, 0);
    EXPECT_EQ(buffers[0].depth, 16);
    EXPECT_EQ(buffers[0].width, 640);
    EXPECT_EQ(dd.status, DD_OK);

    // Adopting them again finds the same back buffer: buffer 0 still holds one reference to it.
    const intptr_t back = buffers[0].surface;
    EXPECT_EQ(kt_ddapply(7), 0);
    EXPECT_EQ(buffers[0].surface, back);

    // The handed-over objects belong to the library now: shut-down releases them.
    free_back_buffer();
    kt_vbfin();
    EXPECT_EQ(standin::live_directx_objects(), 0);
}

// Buffer 0 is drawn on with the width, height and depth of the kt_ddsetup mode: a back buffer of
// another mode does not become buffer 0.
TEST_F(Setup, ApplyRefusesABackBufferOfAnotherMode) {
    struct Case {
        int width, height, depth;
    } cases[] = {{800, 600, 16}, {640, 481, 16}, {640, 480, 32}, {640, 480, 0}, {-640, 480, 16}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth);
        kt_ddsetup(c.width, c.height, c.depth, 1);
        hand_over_own_objects(window);
        EXPECT_EQ(kt_ddapply(7), 0);
        EXPECT_EQ(buffers[0].surface, 0);
        EXPECT_EQ(kt_ddstatus(), DDERR_WRONGMODE);
        kt_vbfin();
        EXPECT_EQ(standin::live_directx_objects(), 0);  // the back buffer reference was let go
    }
}

// Objects handed over but never adopted with kt_ddapply are of no known generation: no method of
// theirs can be called through the right interface, so shut-down only lets them go.
TEST_F(Setup, ShutDownOnlyReleasesObjectsNeverApplied) {
    kt_ddsetup(640, 480, 16, kPageFlipping);  // would ask for FlipToGDISurface once applied
    hand_over_own_objects(window);
    auto* ddraw = reinterpret_cast<IDirectDraw7*>(kt_ddgetobj(0));
    ASSERT_NE(ddraw, nullptr);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(ddraw->CreateClipper(0, &clipper, nullptr), DD_OK);
    PALETTEENTRY entries[256] = {};
    IDirectDrawPalette* ddpalette = nullptr;
    ASSERT_EQ(ddraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &ddpalette, nullptr), DD_OK);
    kt_ddsetobj(reinterpret_cast<intptr_t>(clipper), 2);
    kt_ddsetobj(reinterpret_cast<intptr_t>(ddpalette), 3);
    ASSERT_EQ(kt_ddgetversion(), 0);

    standin::clear_calls();
    kt_vbfin();
    EXPECT_EQ(directx_calls(), "");  // no FlipToGDISurface, SetPalette or SetClipper
    EXPECT_EQ(standin::live_directx_objects(), 0);
    for (int index = 0; index <= 3; ++index) EXPECT_EQ(kt_ddgetobj(index), 0) << index;
}

// A DirectDraw object handed over without a primary surface shows nothing: start-up lets it go
// and brings DirectDraw up afresh.
TEST_F(Setup, StartUpReplacesADirectDrawObjectWithoutAPrimary) {
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    kt_ddsetobj(reinterpret_cast<intptr_t>(static_cast<IUnknown*>(static_cast<IDirectDraw7*>(object))), 0);
    standin::clear_calls();
    EXPECT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(directx_calls(),
              "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateClipper Clipper::SetHWnd "
              "Surface::SetClipper Surface::GetPixelFormat");
    EXPECT_NE(dd.primary, nullptr);
    EXPECT_EQ(kt_ddgetversion(), 7);
    EXPECT_EQ(standin::live_objects("directdraw"), 1);  // the handed-over one was released
    kt_vbfin();
    EXPECT_EQ(standin::live_directx_objects(), 0);
}

TEST_F(Setup, ApplyStopsAtAFailingCallAndKeepsItsResult) {
    ASSERT_EQ(kt_vbinit(), 0);
    standin::fail_call("IDirectDrawSurface::GetPixelFormat", 1, DDERR_SURFACELOST);
    EXPECT_EQ(kt_ddapply(7), 0);
    EXPECT_EQ(kt_ddstatus(), DDERR_SURFACELOST);
}

}  // namespace
