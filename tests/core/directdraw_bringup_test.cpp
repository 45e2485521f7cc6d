// DirectDraw and Direct3D bring-up by kt_vbinit, one scenario per row: what the machine offers,
// what the application asked for, and what comes out: the result, kt_ddusage, kt_ddgetversion,
// kt_ddstatus and the DirectDraw calls made. Every start-up and shut-down cycle must leave no
// DirectDraw or Direct3D object alive.
#include "directdraw_fixture.h"

#include <functional>

using namespace kt;

namespace {

// The top bit makes this a failure to the FAILED macro. The value is injected as a call's result,
// so finding the same value in kt_ddstatus shows that the failing call's own result was kept.
constexpr HRESULT kFault = static_cast<HRESULT>(0x88760BADu);
// Flag bits for kt_ddsetup, combined by or. Bring-up also sets kNoFallback itself once it has
// switched between 24 and 32 bits, so the bit can turn up in dd.flags without having been asked
// for.
constexpr int kFlip = 1, kSoft = 2, kHard = 4, kZ = 8, kNoFallback = 16;

// Call sequences of the steps, joined into the expected log.
const std::string kWindowed7 =
    "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateClipper Clipper::SetHWnd "
    "Surface::SetClipper Surface::GetPixelFormat";
// The windowed steps without the creation call. Rows for generations 5 and 6 put their own
// creation and QueryInterface calls in front.
const std::string kWindowedSteps =
    "DD::SetCooperativeLevel DD::CreateSurface DD::CreateClipper Clipper::SetHWnd Surface::SetClipper "
    "Surface::GetPixelFormat";
// Stops before Surface::GetPixelFormat because an 8-bit mode goes on with a palette instead of
// reading colour masks. Rows append whichever of the two applies.
const std::string kFull7 = "DirectDrawCreateEx DD::SetCooperativeLevel DD::SetDisplayMode DD::CreateSurface";
const std::string kBackBuffer = "Surface::GetAttachedSurface Surface::GetSurfaceDesc";
// Joined at program start from the two strings above. Objects in one source file are initialised
// in order of definition, so these strings must stay above their users, kScenarios included.
const std::string kFlip7 = kFull7 + " Surface::GetPixelFormat " + kBackBuffer;
// Generation 7 sets the viewport straight on the device. Generations 5 and 6 make a viewport
// object first, so their rows spell out the longer sequence.
const std::string kDevice7 = "DD::QueryInterface D3D::EnumDevices D3D::CreateDevice Device::SetViewport";
// The z-buffer is made and attached to the back buffer before the device is created. That order is
// why a device failure has to detach it again before the next depth is tried.
const std::string kZDevice7 =
    "DD::QueryInterface D3D::EnumDevices DD::CreateSurface Surface::AddAttachedSurface D3D::CreateDevice "
    "Device::SetViewport";

// One z-buffer depth tried and given up because the device could not be made on it.
const std::string kZTry =
    "DD::CreateSurface Surface::AddAttachedSurface D3D::CreateDevice Surface::DeleteAttachedSurface";

// The fields are whether the device is hardware, the display depths it can render to, and the
// z-buffer depths it offers.
const standin::Direct3DDeviceInfo kSoftware{false, DDBD_16 | DDBD_24 | DDBD_32, DDBD_16 | DDBD_32};
// Leaves out 24 bits as a rendering depth on purpose: in a 640x480x24 mode this device must be
// passed over and the software one chosen, although hardware is allowed.
const standin::Direct3DDeviceInfo kHardware{true, DDBD_16 | DDBD_32, DDBD_16 | DDBD_24 | DDBD_32};

// The rows fill this by position, and many neighbouring fields are plain integers. Inserting or
// swapping a field would shift values silently in the table, so change both together.
struct Scenario {
    const char* name;
    std::function<void()> prepare;  // the machine and any faults, after the fresh state
    int width, height, depth, flags;  // kt_ddsetup; depth 0 is windowed
    int lowest, highest;  // kt_ddsetversion
    // -1 is a failed start-up, 0 is DirectDraw without Direct3D, 1 a software device and 2 a
    // hardware device. A Direct3D failure gives 0, not -1.
    int usage;  // kt_vbinit's result and kt_ddusage
    // 0 when no acceptable interface was obtained. A failure after that point keeps the generation
    // reached, so a refused display mode still reports 7.
    int generation;  // kt_ddgetversion
    // Independent of usage. It is DD_OK beside -1 when DDRAW.DLL or its exports are missing, since
    // no call returned an error, and a failure code beside 0 when only Direct3D failed.
    HRESULT status;  // kt_ddstatus
    // The whole log in call order, separated by single spaces and including the call that failed.
    // A step added, dropped or moved in bring-up changes this text.
    std::string calls;
};

// Stands in where the machine needs no change. An empty std::function would throw when the loop
// calls prepare.
void nothing() {}

// After the name and prepare, a row reads size, depth and flags, then the versions allowed, then
// the results. For example 640, 480, 16, 0, 5, 7, -1, 7 asks for a 16-bit mode with generations 5
// to 7, and expects failure after generation 7 was obtained.
const Scenario kScenarios[] = {
    // Generations asked for against those granted.
    {"windowed, newest generation", nothing, 0, 0, 0, 0, 5, 7, 0, 7, DD_OK, kWindowed7},
    {"5 to 5 takes IDirectDraw2 though 7 exists", nothing, 0, 0, 0, 0, 5, 5, 0, 5, DD_OK,
     "DirectDrawCreate DD::QueryInterface " + kWindowedSteps},
    {"5 to 6 takes IDirectDraw4", nothing, 0, 0, 0, 0, 5, 6, 0, 6, DD_OK,
     "DirectDrawCreate DD::QueryInterface " + kWindowedSteps},
    {"IDirectDraw7 refused falls back to 4", [] { standin::grant_interface("IDirectDraw7", false); }, 0, 0, 0, 0, 5, 7,
     0, 6, DD_OK, "DirectDrawCreateEx DirectDrawCreate DD::QueryInterface " + kWindowedSteps},
    {"DirectDrawCreateEx missing", [] { standin::remove_export("DDRAW.DLL", "DirectDrawCreateEx"); }, 0, 0, 0, 0, 5, 7,
     0, 6, DD_OK, "DirectDrawCreate DD::QueryInterface " + kWindowedSteps},
    {"4 refused too falls back to 2",
     [] {
         // Without this export generation 7 is out of reach, and IDirectDraw4 is refused as well.
         // Hence two QueryInterface calls in the log: the first is refused, the second yields
         // generation 5.
         standin::remove_export("DDRAW.DLL", "DirectDrawCreateEx");
         standin::grant_interface("IDirectDraw4", false);
     },
     0, 0, 0, 0, 5, 7, 0, 5, DD_OK, "DirectDrawCreate DD::QueryInterface DD::QueryInterface " + kWindowedSteps},
    {"7 to 7 without DirectDrawCreateEx", [] { standin::remove_export("DDRAW.DLL", "DirectDrawCreateEx"); }, 0, 0, 0, 0,
     7, 7, -1, 0, DD_OK, "DirectDrawCreate"},
    {"6 to 7 with 4 and 7 refused",
     [] {
         // With 6 as the lowest version the search must end after IDirectDraw4. IDirectDraw2 would
         // give generation 5, so the log has a single QueryInterface and the status stays
         // E_NOINTERFACE.
         standin::grant_interface("IDirectDraw7", false);
         standin::grant_interface("IDirectDraw4", false);
     },
     0, 0, 0, 0, 6, 7, -1, 0, E_NOINTERFACE, "DirectDrawCreateEx DirectDrawCreate DD::QueryInterface"},
    {"5 to 5 with 2 refused", [] { standin::grant_interface("IDirectDraw2", false); }, 0, 0, 0, 0, 5, 5, -1, 0,
     E_NOINTERFACE, "DirectDrawCreate DD::QueryInterface"},
    {"no DDRAW.DLL", [] { standin::remove_module("DDRAW.DLL"); }, 0, 0, 0, 0, 5, 7, -1, 0, DD_OK, ""},
    {"no DirectDrawCreate either",
     [] {
         // The library is present but offers neither creation function, so nothing can be called:
         // the log is empty and the status remains DD_OK although the result is -1.
         standin::remove_export("DDRAW.DLL", "DirectDrawCreateEx");
         standin::remove_export("DDRAW.DLL", "DirectDrawCreate");
     },
     0, 0, 0, 0, 5, 7, -1, 0, DD_OK, ""},

    // Windowed.
    {"windowed with every 3D flag: no Direct3D", nothing, 640, 480, 0, kFlip | kSoft | kHard | kZ, 5, 7, 0, 7, DD_OK,
     kWindowed7},
    {"windowed on an 8-bit display reads no masks", [] { standin::set_display(640, 480, 8); }, 0, 0, 0, 0, 5, 7, 0, 7,
     DD_OK,
     "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateClipper Clipper::SetHWnd "
     "Surface::SetClipper"},
    {"video-memory primary refused", [] { standin::refuse_video_primary(true); }, 0, 0, 0, 0, 5, 7, 0, 7, DD_OK,
     "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateSurface DD::CreateClipper "
     "Clipper::SetHWnd Surface::SetClipper Surface::GetPixelFormat"},

    // Display modes.
    {"full screen 32 bits without flipping", nothing, 640, 480, 32, 0, 5, 7, 0, 7, DD_OK,
     kFull7 + " Surface::GetPixelFormat"},
    {"full screen 8 bits gets a palette", nothing, 640, 480, 8, 0, 5, 7, 0, 7, DD_OK,
     kFull7 + " DD::CreatePalette Surface::SetPalette"},
    {"24 bits missing falls back to 32", [] { standin::set_display_modes({{640, 480, 32}}); }, 640, 480, 24, 0, 5, 7, 0,
     7, DD_OK, "DirectDrawCreateEx DD::SetCooperativeLevel DD::SetDisplayMode DD::SetDisplayMode DD::CreateSurface "
               "Surface::GetPixelFormat"},
    {"32 bits missing falls back to 24", [] { standin::set_display_modes({{640, 480, 24}}); }, 640, 480, 32, 0, 5, 7, 0,
     7, DD_OK, "DirectDrawCreateEx DD::SetCooperativeLevel DD::SetDisplayMode DD::SetDisplayMode DD::CreateSurface "
               "Surface::GetPixelFormat"},
    {"no fallback once bit 4 is set", [] { standin::set_display_modes({{640, 480, 32}}); }, 640, 480, 24, kNoFallback, 5,
     7, -1, 7, DDERR_INVALIDMODE, "DirectDrawCreateEx DD::SetCooperativeLevel DD::SetDisplayMode"},
    {"16 bits missing fails at once", [] { standin::set_display_modes({{640, 480, 32}}); }, 640, 480, 16, 0, 5, 7, -1, 7,
     DDERR_INVALIDMODE, "DirectDrawCreateEx DD::SetCooperativeLevel DD::SetDisplayMode"},
    {"both 24 and 32 missing", [] { standin::set_display_modes({{640, 480, 16}}); }, 640, 480, 32, 0, 5, 7, -1, 7,
     DDERR_INVALIDMODE, "DirectDrawCreateEx DD::SetCooperativeLevel DD::SetDisplayMode DD::SetDisplayMode"},

    // Page flipping and Direct3D.
    {"page flipping without 3D", [] { dd.caps_scratch.dwCaps2 = 0x5A5A; }, 640, 480, 32, kFlip, 5, 7, 0, 7, DD_OK,
     kFlip7},
    {"software device", nothing, 640, 480, 32, kFlip | kSoft, 5, 7, 1, 7, DD_OK, kFlip7 + " " + kDevice7},
    {"hardware wins over an earlier software device",
     [] { standin::set_direct3d_devices({kSoftware, kHardware}); }, 640, 480, 32, kFlip | kSoft | kHard, 5, 7, 2, 7,
     DD_OK, kFlip7 + " " + kDevice7},
    {"hardware not allowed: software", [] { standin::set_direct3d_devices({kHardware, kSoftware}); }, 640, 480, 32,
     kFlip | kSoft, 5, 7, 1, 7, DD_OK, kFlip7 + " " + kDevice7},
    {"hardware device without the mode's depth",
     [] { standin::set_direct3d_devices({kHardware, kSoftware}); }, 640, 480, 24, kFlip | kSoft | kHard, 5, 7, 1, 7,
     DD_OK, kFlip7 + " " + kDevice7},
    {"only software offered, hardware asked", nothing, 640, 480, 32, kFlip | kHard, 5, 7, 0, 7, DD_OK,
     kFlip7 + " DD::QueryInterface D3D::EnumDevices"},
    {"no devices", [] { standin::set_direct3d_devices({}); }, 640, 480, 32, kFlip | kSoft | kHard, 5, 7, 0, 7, DD_OK,
     kFlip7 + " DD::QueryInterface D3D::EnumDevices"},
    {"Direct3D refused", [] { standin::grant_interface("IDirect3D7", false); }, 640, 480, 32, kFlip | kSoft, 5, 7, 0, 7,
     E_NOINTERFACE, kFlip7 + " DD::QueryInterface"},
    {"generation 5 device and viewport", nothing, 640, 480, 16, kFlip | kSoft, 5, 5, 1, 5, DD_OK,
     "DirectDrawCreate DD::QueryInterface DD::SetCooperativeLevel DD::SetDisplayMode DD::CreateSurface "
     "Surface::GetPixelFormat " + kBackBuffer +
         " DD::QueryInterface D3D::EnumDevices D3D::CreateDevice D3D::CreateViewport Device::AddViewport "
         "Viewport::SetViewport2 Device::SetCurrentViewport"},
    {"generation 6 device with z-buffer", nothing, 640, 480, 32, kFlip | kSoft | kZ, 6, 6, 1, 6, DD_OK,
     "DirectDrawCreate DD::QueryInterface DD::SetCooperativeLevel DD::SetDisplayMode DD::CreateSurface "
     "Surface::GetPixelFormat " + kBackBuffer +
         " DD::QueryInterface D3D::EnumDevices DD::CreateSurface Surface::AddAttachedSurface D3D::CreateDevice "
         "D3D::CreateViewport Device::AddViewport Viewport::SetViewport2 Device::SetCurrentViewport"},
    {"generation 5 z-buffer by bit depth", nothing, 640, 480, 32, kFlip | kSoft | kZ, 5, 5, 1, 5, DD_OK,
     "DirectDrawCreate DD::QueryInterface DD::SetCooperativeLevel DD::SetDisplayMode DD::CreateSurface "
     "Surface::GetPixelFormat " + kBackBuffer +
         " DD::QueryInterface D3D::EnumDevices DD::CreateSurface Surface::AddAttachedSurface D3D::CreateDevice "
         "D3D::CreateViewport Device::AddViewport Viewport::SetViewport2 Device::SetCurrentViewport"},

    // Z-buffer depths.
    {"z-buffer at the deepest depth", nothing, 640, 480, 32, kFlip | kSoft | kZ, 5, 7, 1, 7, DD_OK,
     kFlip7 + " " + kZDevice7},
    {"device without z-buffers is not chosen",
     [] { standin::set_direct3d_devices({{false, DDBD_32, 0}}); }, 640, 480, 32, kFlip | kSoft | kZ, 5, 7, 0, 7, DD_OK,
     kFlip7 + " DD::QueryInterface D3D::EnumDevices"},
    {"32-bit z-buffer refused: 24 bits", [] { standin::fail_call("IDirectDraw::CreateSurface", 2, kFault); }, 640, 480,
     32, kFlip | kSoft | kZ, 5, 7, 1, 7, DD_OK,
     kFlip7 + " DD::QueryInterface D3D::EnumDevices DD::CreateSurface DD::CreateSurface Surface::AddAttachedSurface "
              "D3D::CreateDevice Device::SetViewport"},
    {"attaching fails: next depth", [] { standin::fail_call("IDirectDrawSurface::AddAttachedSurface", 1, kFault); },
     640, 480, 32, kFlip | kSoft | kZ, 5, 7, 1, 7, DD_OK,
     kFlip7 + " DD::QueryInterface D3D::EnumDevices DD::CreateSurface Surface::AddAttachedSurface DD::CreateSurface "
              "Surface::AddAttachedSurface D3D::CreateDevice Device::SetViewport"},
    {"device fails on the z-buffer: detached, next depth",
     [] { standin::fail_call("IDirect3D::CreateDevice", 1, kFault); }, 640, 480, 32, kFlip | kSoft | kZ, 5, 7, 1, 7,
     DD_OK,
     kFlip7 + " DD::QueryInterface D3D::EnumDevices DD::CreateSurface Surface::AddAttachedSurface D3D::CreateDevice "
              "Surface::DeleteAttachedSurface DD::CreateSurface Surface::AddAttachedSurface D3D::CreateDevice "
              "Device::SetViewport"},
    {"every z-buffer depth fails", [] { standin::fail_always("IDirect3D::CreateDevice", kFault); }, 640, 480, 32,
     kFlip | kSoft | kZ, 5, 7, 0, 7, DDERR_NOZBUFFERHW,
     kFlip7 + " DD::QueryInterface D3D::EnumDevices " + kZTry + " " + kZTry + " " + kZTry},

    // Each failure point of DirectDraw: -1 and the failing result.
    {"cooperative level fails", [] { standin::fail_call("IDirectDraw::SetCooperativeLevel", 1, kFault); }, 0, 0, 0, 0,
     5, 7, -1, 7, kFault, "DirectDrawCreateEx DD::SetCooperativeLevel"},
    {"primary surface fails", [] { standin::fail_always("IDirectDraw::CreateSurface", kFault); }, 0, 0, 0, 0, 5, 7, -1,
     7, kFault, "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateSurface"},
    {"clipper fails", [] { standin::fail_call("IDirectDraw::CreateClipper", 1, kFault); }, 0, 0, 0, 0, 5, 7, -1, 7,
     kFault, "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateClipper"},
    {"binding the clipper fails", [] { standin::fail_call("IDirectDrawClipper::SetHWnd", 1, kFault); }, 0, 0, 0, 0, 5, 7,
     -1, 7, kFault, "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateClipper Clipper::SetHWnd"},
    {"attaching the clipper fails", [] { standin::fail_call("IDirectDrawSurface::SetClipper", 1, kFault); }, 0, 0, 0, 0,
     5, 7, -1, 7, kFault,
     "DirectDrawCreateEx DD::SetCooperativeLevel DD::CreateSurface DD::CreateClipper Clipper::SetHWnd "
     "Surface::SetClipper"},
    {"pixel format fails", [] { standin::fail_call("IDirectDrawSurface::GetPixelFormat", 1, kFault); }, 0, 0, 0, 0, 5,
     7, -1, 7, kFault, kWindowed7},
    {"display mode fails", [] { standin::fail_call("IDirectDraw::SetDisplayMode", 1, kFault); }, 640, 480, 16, 0, 5, 7,
     -1, 7, kFault, "DirectDrawCreateEx DD::SetCooperativeLevel DD::SetDisplayMode"},
    {"palette fails", [] { standin::fail_call("IDirectDraw::CreatePalette", 1, kFault); }, 640, 480, 8, 0, 5, 7, -1, 7,
     kFault, kFull7 + " DD::CreatePalette"},
    {"attaching the palette fails", [] { standin::fail_call("IDirectDrawSurface::SetPalette", 1, kFault); }, 640, 480, 8,
     0, 5, 7, -1, 7, kFault, kFull7 + " DD::CreatePalette Surface::SetPalette"},
    {"back buffer not found", [] { standin::fail_call("IDirectDrawSurface::GetAttachedSurface", 1, kFault); }, 640, 480,
     32, kFlip | kSoft, 5, 7, -1, 7, kFault, kFull7 + " Surface::GetPixelFormat Surface::GetAttachedSurface"},
    {"back buffer description fails", [] { standin::fail_call("IDirectDrawSurface::GetSurfaceDesc", 1, kFault); }, 640,
     480, 32, kFlip, 5, 7, -1, 7, kFault, kFlip7},

    // Each failure point of Direct3D: usage 0, kt_vbinit goes on.
    {"device enumeration fails", [] { standin::fail_call("IDirect3D::EnumDevices", 1, kFault); }, 640, 480, 32,
     kFlip | kSoft, 5, 7, 0, 7, kFault, kFlip7 + " DD::QueryInterface D3D::EnumDevices"},
    {"device fails", [] { standin::fail_call("IDirect3D::CreateDevice", 1, kFault); }, 640, 480, 32, kFlip | kSoft, 5, 7,
     0, 7, kFault, kFlip7 + " DD::QueryInterface D3D::EnumDevices D3D::CreateDevice"},
    {"viewport fails", [] { standin::fail_call("IDirect3DDevice::SetViewport", 1, kFault); }, 640, 480, 32,
     kFlip | kSoft, 5, 7, 0, 7, kFault, kFlip7 + " " + kDevice7},
    {"generation 6 viewport not made", [] { standin::fail_call("IDirect3D::CreateViewport", 1, kFault); }, 640, 480, 32,
     kFlip | kSoft, 6, 6, 0, 6, kFault,
     "DirectDrawCreate DD::QueryInterface DD::SetCooperativeLevel DD::SetDisplayMode DD::CreateSurface "
     "Surface::GetPixelFormat " + kBackBuffer + " DD::QueryInterface D3D::EnumDevices D3D::CreateDevice "
     "D3D::CreateViewport"},
};

class BringUp : public DirectDrawTest {};

// Runs each row through a full start-up and shut-down. The checks are EXPECT rather than ASSERT,
// so a failing row still reaches its clean-up and the later rows still run.
TEST_F(BringUp, Scenarios) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        // Undoes what the previous row did to the machine. Otherwise an export removed by one row
        // would still be missing for the next.
        standin::reset();  // the window keeps existing; it has no focus now, as on WM_CREATE
        // On the NT family kt_vbfin leaves DDRAW.DLL loaded. The handle has to be released here,
        // before the next line overwrites the only copy of it.
        if (dd.module) FreeLibrary(dd.module);
        dd = DirectDrawState{};
        s.prepare();
        kt_ddsetup(s.width, s.height, s.depth, s.flags);
        kt_ddsetversion(s.lowest, s.highest);
        // Starts the log empty, so that the comparison below covers kt_vbinit alone.
        standin::clear_calls();

        EXPECT_EQ(kt_vbinit(), s.usage);
        EXPECT_EQ(kt_ddusage(), s.usage);
        EXPECT_EQ(kt_ddgetversion(), s.generation);
        EXPECT_EQ(kt_ddstatus(), s.status);
        EXPECT_EQ(directx_calls(), s.calls);
        // Usage 0 counts as success here: a start-up that lost only Direct3D must still provide
        // the memory DC for drawing.
        EXPECT_EQ(active.memory_dc != nullptr, s.usage >= 0);
        if (s.usage >= 0) {
            EXPECT_EQ(dd.window, window);
            EXPECT_EQ(standin::cooperative_window(), window);
            EXPECT_EQ(dd.memory_caps, DDSCAPS_SYSTEMMEMORY);
        }
        // A z-buffer may remain only beside a working device. When all depths fail, flags are 1 |
        // 2 | 8 = 11 and kZ is set, but usage is 0, so the pointer must be null.
        EXPECT_EQ(dd.zbuffer != nullptr, s.usage > 0 && (s.flags & kZ));
        if (s.usage > 0) {
            EXPECT_NE(dd.device, nullptr);
        }

        // Faults set with fail_always are still armed at this point and must not reach the
        // shut-down, which is expected to succeed.
        standin::clear_failures();
        // kt_vbfin leaves the buffers alone, so the back buffer's reference in slot 0 is dropped
        // separately. Without this the live object count below would not reach 0 after page
        // flipping.
        free_back_buffer();
        kt_vbfin();
        EXPECT_EQ(kt_ddusage(), -1);
        // Checked for failed rows too: kt_vbfin has to release whatever a start-up that stopped
        // halfway had already made.
        EXPECT_EQ(standin::live_directx_objects(), 0);
    }
}

// Asks for 24 bits where only 32 exist. The state must then describe the mode obtained, because
// later buffers and colour conversion are built from it.
TEST_F(BringUp, FullScreenFallbackKeepsTheDepthUsedAndMakesBuffersOfIt) {
    standin::set_display_modes({{800, 600, 32}});
    kt_ddsetup(800, 600, 24, kFlip);
    ASSERT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(standin::display_bits(), 32);
    EXPECT_EQ(dd.fullscreen_depth, 32);
    // The fallback adds its bit to the flags asked for: 1 | 16 = 17.
    EXPECT_EQ(dd.flags, kFlip | kNoFallback);
    EXPECT_EQ(active.new_depth, 32);
    EXPECT_EQ(active.dib_header_size, 108);
    EXPECT_EQ(dd.red_mask, 0xFF0000u);
    EXPECT_EQ(dd.green_mask, 0x00FF00u);
    EXPECT_EQ(dd.blue_mask, 0x0000FFu);

    // Buffer 0 is the back buffer, addressed with its own pitch.
    const BufferSlot& slot = buffers[0];
    // Stops the test here on failure, since the surface is called through a few lines below.
    ASSERT_NE(slot.surface, 0);
    DDSURFACEDESC2 desc{};
    // DirectDraw requires the structure's size to be filled in before the call and rejects a
    // description without it.
    desc.dwSize = sizeof desc;
    ASSERT_EQ(as<IDirectDrawSurface7>(slot.surface)->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);
    // Compared with the surface's own pitch instead of 800 * 4 = 3200, because a surface may pad
    // its rows.
    EXPECT_EQ(slot.pitch, desc.lPitch);
    EXPECT_EQ(slot.width, 800);
    EXPECT_EQ(slot.height, 600);
    EXPECT_EQ(slot.depth, 32);
    // Clip limits are inclusive, so a width of 800 ends at column 799.
    EXPECT_EQ(slot.clip.maxx, 799);
    EXPECT_EQ(slot.clip.maxy, 599);

    free_back_buffer();
    kt_vbfin();
    EXPECT_EQ(standin::live_directx_objects(), 0);
}

// Red mask 0xF800 has its five bits at the top of the word, which leaves six for green: 565. Mask
// 0x7C00 starts one bit lower, which makes it 555.
TEST_F(BringUp, SixteenBitLayoutFollowsTheRedMask) {
    struct Case {
        int bits;
        bool fullscreen;
        uint32_t layout;
        DWORD red;
    } cases[] = {{16, false, kLayout565, 0xF800}, {15, false, kLayout555, 0x7C00}, {16, true, kLayout565, 0xF800}};
    for (const Case& c : cases) {
        standin::reset();
        standin::set_display(640, 480, c.bits);
        if (c.fullscreen) standin::set_display_modes({{640, 480, 16, false}});
        // Depth 0 keeps the windowed cases on the display's own format, so 15 and 16 bits are told
        // apart by the mask the primary surface reports.
        kt_ddsetup(640, 480, c.fullscreen ? 16 : 0, 0);
        // Cleared so that a layout left by an earlier start-up cannot pass for the one this
        // start-up should set.
        pixel_layout16 = 0;
        ASSERT_EQ(kt_vbinit(), 0);
        EXPECT_EQ(pixel_layout16, c.layout) << c.bits;
        EXPECT_EQ(dd.red_mask, c.red);
        kt_vbfin();
    }
    EXPECT_EQ(standin::live_directx_objects(), 0);
}

TEST_F(BringUp, FullScreenEightBitsShowsTheLogicalPalette) {
    // Filled before kt_vbinit, which copies the palette while it brings up the mode. Red rises as
    // green falls, so swapped channels or shifted entries would show.
    for (int i = 0; i < 256; ++i) palette.entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
    kt_ddsetup(640, 480, 8, kFlip);
    ASSERT_EQ(kt_vbinit(), 0);
    PALETTEENTRY entries[256];
    ASSERT_EQ(dd.palette->GetEntries(0, 0, 256, entries), DD_OK);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(entries[i].peGreen, 255 - i) << i;
    // Looks at the display side as well: the palette must be in effect on the screen, not merely
    // stored in the palette object.
    EXPECT_EQ(standin::system_palette()[100].peRed, 100);
    EXPECT_EQ(active.new_depth, 8);

    // Shut-down in full-screen flipping: the display goes back to GDI, the palette and the primary
    // surface go, DirectDraw last.
    free_back_buffer();
    // Cleared after the back buffer is freed, so the log holds the shut-down alone. Releases do
    // not appear in it, which is why the object count and the null pointers are checked
    // separately.
    standin::clear_calls();
    kt_vbfin();
    EXPECT_EQ(directx_calls(), "DD::FlipToGDISurface Surface::SetPalette");
    EXPECT_EQ(standin::live_directx_objects(), 0);
    EXPECT_EQ(dd.palette, nullptr);
    EXPECT_EQ(dd.primary, nullptr);
    EXPECT_EQ(dd.ddraw, nullptr);
}

TEST_F(BringUp, StartingAgainWithoutShutDownKeepsTheObjects) {
    kt_ddsetup(640, 480, 32, kFlip | kSoft);
    ASSERT_EQ(kt_vbinit(), 1);
    IUnknown* ddraw = dd.ddraw;
    // Saved because the second start-up clears slot 0 without releasing the surface. After that
    // this copy is the only way to reach it.
    const intptr_t back = buffers[0].surface;
    standin::clear_calls();
    EXPECT_EQ(kt_vbinit(), 0);  // no second bring-up: usage 0
    EXPECT_EQ(directx_calls(), "");
    EXPECT_EQ(dd.ddraw, ddraw);
    EXPECT_EQ(standin::live_objects("directdraw"), 1);
    EXPECT_EQ(buffers[0].surface, 0);  // forgotten by the start-up, as every slot
    // Gives back the reference that slot 0 held. Without it the count after kt_vbfin would not be
    // 0.
    as<IUnknown>(back)->Release();
    kt_vbfin();
    EXPECT_EQ(standin::live_directx_objects(), 0);
}

TEST_F(BringUp, StartingAgainAfterAFailureStartsOver) {
    // A failure after the primary surface leaves DirectDraw half up; the next start-up must not
    // report success without a primary surface.
    standin::fail_call("IDirectDrawSurface::GetPixelFormat", 1, kFault);
    // The pixel format is the last step of a windowed start-up, so the primary surface and its
    // clipper already exist when this one fails.
    ASSERT_EQ(kt_vbinit(), -1);
    EXPECT_NE(dd.ddraw, nullptr);
    // Armed twice because bring-up tries the primary surface a second time when the first attempt
    // is refused. A single fault would be absorbed by that retry and the start-up would succeed.
    standin::fail_call("IDirectDraw::CreateSurface", 1, kFault);
    standin::fail_call("IDirectDraw::CreateSurface", 1, kFault);
    EXPECT_EQ(kt_vbinit(), -1);  // started over, and the primary surface cannot be made this time
    EXPECT_EQ(dd.primary, nullptr);
    // Shows that the primary surface of the first, half-finished start-up was released and not
    // just forgotten.
    EXPECT_EQ(standin::live_objects("surface"), 0);
    EXPECT_EQ(kt_vbinit(), 0);
    EXPECT_NE(dd.primary, nullptr);
    // Three start-ups have run by now, and two of them failed. One live object means each fresh
    // start released the DirectDraw object before it.
    EXPECT_EQ(standin::live_objects("directdraw"), 1);
    kt_vbfin();
    EXPECT_EQ(standin::live_directx_objects(), 0);
}

TEST_F(BringUp, TheFocusWindowIsTakenWhenThereIsOne) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KtOtherWindow";
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0, "KtOtherWindow", "other", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // Must come before kt_vbinit, which settles on the window while it starts.
    SetFocus(other);
    ASSERT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(dd.window, other);
    kt_vbfin();
    // Only after kt_vbfin, because the clipper is bound to this window until then. The class goes
    // last, since Windows refuses to unregister a class that still has a window.
    DestroyWindow(other);
    UnregisterClassA("KtOtherWindow", nullptr);
}

TEST_F(BringUp, ShutDownOffTheNtFamilyFreesDirectDraw) {
    // The order matters. The first pass leaves DDRAW.DLL loaded with a count of 1, and the second
    // must bring that down to 0, so an extra load without a matching free would show.
    for (bool nt : {true, false}) {
        standin::set_nt(nt);
        ASSERT_EQ(kt_vbinit(), 0);
        kt_vbfin();
        EXPECT_EQ(dd.module != nullptr, nt);
        EXPECT_EQ(standin::module_load_count("DDRAW.DLL"), nt ? 1 : 0);
    }
}

}  // namespace
