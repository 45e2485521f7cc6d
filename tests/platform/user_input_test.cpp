// The stand-in's tick clock, keyboard state and scan-code mapping, mouse cursor and display settings.
#include <gtest/gtest.h>
#include <standin.h>
#include <standin_directx.h>

#include <cstring>
#include <vector>

namespace {

class UserInput : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
};

TEST_F(UserInput, TickClockAdvancesOnReadsAndSleepAndWraps) {
    standin::set_tick_count(0xFFFFFFFEu);
    // A read returns the count first and steps it afterwards, which is why the value just set
    // comes back unchanged.
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFEu);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
    EXPECT_EQ(GetTickCount(), 0u);  // wraps as the real count does
    // The third read returned 0 and left the count at 1, so sleeping adds its 1000 milliseconds to
    // that and the next read gives 1001.
    Sleep(1000);
    EXPECT_EQ(GetTickCount(), 1001u);
    standin::set_tick_step(0);  // a clock that stood still would never end a busy wait
    EXPECT_EQ(GetTickCount(), 1002u);
    // The step of 0 was taken as 1, since the count went from 1002 to 1003. From here one read
    // adds 55.
    standin::set_tick_step(55);
    EXPECT_EQ(GetTickCount(), 1003u);
    // tick_count() looks without stepping: 1003 + 55 = 1058, and the built-in clock still gives
    // 1058 further down.
    EXPECT_EQ(standin::tick_count(), 1058u);

    DWORD next = 7;
    // With a source set, its results are returned as they are: 7 + 3 = 10, then 13. The built-in
    // count stands still meanwhile.
    standin::set_tick_source([&next] { return next += 3; });
    EXPECT_EQ(GetTickCount(), 10u);
    EXPECT_EQ(GetTickCount(), 13u);
    // An empty function takes the source away and the built-in clock goes on from where it
    // stopped.
    standin::set_tick_source({});
    EXPECT_EQ(GetTickCount(), 1058u);

    // This source would answer 5 on both reads below, so a + 1 can only come out if reset() drops
    // it.
    standin::set_tick_source([] { return DWORD{5}; });
    standin::reset();  // back to the built-in clock, at its start, one millisecond a read
    DWORD a = GetTickCount();
    EXPECT_EQ(GetTickCount(), a + 1);
}

TEST_F(UserInput, ScanCodesMapAndKeysGoDownOnBothStates) {
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    // The plain mapping gives the side-neutral Shift code; the _EX mapping of the same scan code
    // tells left from right.
    EXPECT_EQ(MapVirtualKeyA(0x2A, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_SHIFT));
    EXPECT_EQ(MapVirtualKeyA(0x2A, MAPVK_VSC_TO_VK_EX), static_cast<UINT>(VK_LSHIFT));
    EXPECT_EQ(MapVirtualKeyA(0x36, MAPVK_VSC_TO_VK_EX), static_cast<UINT>(VK_RSHIFT));
    EXPECT_EQ(MapVirtualKeyA(0x48, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_UP));  // the keypad's 8
    // The 0xE0 prefix in the high byte is understood by the _EX mapping only; the plain one
    // answers 0 for the same value.
    EXPECT_EQ(MapVirtualKeyA(0xE01D, MAPVK_VSC_TO_VK_EX), static_cast<UINT>(VK_RCONTROL));
    EXPECT_EQ(MapVirtualKeyA(0xE01D, MAPVK_VSC_TO_VK), 0u);
    EXPECT_EQ(MapVirtualKeyA(0x7F, MAPVK_VSC_TO_VK_EX), 0u);
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VK_TO_CHAR), 0u);
    // Until this entry is added, 0x7F stands for a scan code without a key, as the 0 above shows.
    standin::set_scan_code(0x7F, 0x41, 0);
    EXPECT_EQ(MapVirtualKeyA(0x7F, MAPVK_VSC_TO_VK), 0x41u);

    // Pressing a sided Shift key also puts the neutral VK_SHIFT down, but not the other side.
    // "Down" is bit 0x8000 in the asynchronous state and bit 0x80 in the 256-byte array.
    standin::press_key(VK_RSHIFT);
    EXPECT_NE(GetAsyncKeyState(VK_RSHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
    BYTE state[256];
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_EQ(state[VK_RSHIFT] & 0x80, 0x80);
    EXPECT_EQ(state[VK_SHIFT] & 0x80, 0x80);
    // The left key goes down before the right one is released, so that VK_SHIFT has to follow both
    // keys and not just the last event.
    standin::press_key(VK_LSHIFT);
    standin::press_key(VK_RSHIFT, false);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);  // the left one still holds it down
    standin::press_key(VK_LSHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // Key codes run from 0 to 255; the values just outside that range read as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);

    // The thread's state set by the application is not the keyboard's.
    std::memset(state, 0x80, sizeof state);
    // All 256 entries now have the down bit set, yet 'A', which was never pressed, must still read
    // as up in the asynchronous state.
    SetKeyboardState(state);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
}

TEST_F(UserInput, CursorStaysOnTheScreenAndInsideItsClip) {
    EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXCURSOR), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    // After a reset the cursor stands in the middle of the 640 x 480 screen.
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 240);

    struct Case {
        int x, y, want_x, want_y;
    };
    // Positions are held to 0..639 and 0..479, each axis for itself: (-5, 500) becomes (0, 479),
    // and (640, -1) becomes (639, 0).
    for (Case c : {Case{10, 20, 10, 20}, Case{-5, 500, 0, 479}, Case{639, 0, 639, 0}, Case{640, -1, 639, 0}}) {
        SetCursorPos(c.x, c.y);
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.want_x) << c.x;
        EXPECT_EQ(p.y, c.want_y) << c.y;
    }

    RECT clip{100, 50, 200, 60};
    ASSERT_TRUE(ClipCursor(&clip));  // the cursor (at 639, 0) moves in
    GetCursorPos(&p);
    // The right and bottom edges of a clip lie outside it. From (639, 0) the cursor therefore goes
    // to x = 200 - 1 = 199 and to the top edge, y = 50.
    EXPECT_EQ(p.x, 199);
    EXPECT_EQ(p.y, 50);
    RECT got{};
    GetClipCursor(&got);
    EXPECT_EQ(got.left, 100);
    EXPECT_EQ(got.bottom, 60);
    // Setting a position obeys the clip as well: (0, 100) ends at the left edge, 100, and at 60 -
    // 1 = 59.
    SetCursorPos(0, 100);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 59);

    RECT beyond{600, 470, 9000, 9000};  // cut to the screen
    ClipCursor(&beyond);
    GetClipCursor(&got);
    EXPECT_EQ(got.right, 640);
    EXPECT_EQ(got.bottom, 480);
    // A null rectangle lifts the clip, after which the clip reported is the whole screen again.
    ClipCursor(nullptr);
    GetClipCursor(&got);
    EXPECT_EQ(got.left, 0);
    EXPECT_EQ(got.right, 640);

    standin::set_mouse(false, 48, 40);
    EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYCURSOR), 40);
}

TEST_F(UserInput, CursorsKeepTheirPlanesAndTheDisplayCountCounts) {
    // A 32 x 32 plane at one bit a pixel takes 4 bytes a row, 128 in all. The two planes are
    // filled with opposite bits, so mixing them up would show.
    std::vector<unsigned char> and_plane(4 * 32), xor_plane(4 * 32);
    for (size_t i = 0; i < and_plane.size(); ++i) {
        and_plane[i] = static_cast<unsigned char>(i);
        xor_plane[i] = static_cast<unsigned char>(~i);
    }
    auto instance = reinterpret_cast<HINSTANCE>(0x400000);
    // Live cursors are compared with this count rather than with a fixed number, so cursors that
    // already exist do not matter.
    int before = standin::live_objects("cursor");
    HCURSOR c = CreateCursor(instance, 3, 4, 32, 32, and_plane.data(), xor_plane.data());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(standin::live_objects("cursor"), before + 1);
    standin::CursorImage image{};
    ASSERT_TRUE(standin::cursor_image(c, &image));
    EXPECT_EQ(image.instance, instance);
    EXPECT_EQ(image.hotx, 3);
    EXPECT_EQ(image.hoty, 4);
    EXPECT_EQ(image.and_plane, and_plane);
    EXPECT_EQ(image.xor_plane, xor_plane);
    // A width of zero is refused, and no object is made: the live count must return to its old
    // value after one DestroyCursor.
    EXPECT_EQ(CreateCursor(instance, 0, 0, 0, 32, and_plane.data(), xor_plane.data()), nullptr);

    // SetCursor returns the cursor it replaces, here none.
    EXPECT_EQ(SetCursor(c), nullptr);
    EXPECT_EQ(standin::current_cursor(), c);
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x4)), nullptr);  // not a cursor: nothing changes
    EXPECT_EQ(standin::current_cursor(), c);
    // Destroying the current cursor also clears it as the current one. The second call fails
    // because the handle is already dead.
    EXPECT_TRUE(DestroyCursor(c));
    EXPECT_FALSE(DestroyCursor(c));
    EXPECT_EQ(standin::current_cursor(), nullptr);
    EXPECT_EQ(standin::live_objects("cursor"), before);

    EXPECT_EQ(standin::cursor_display_count(), 0);
    // ShowCursor returns the count after the change, so it goes 0, -1, -2 and back to -1.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(standin::cursor_display_count(), -1);
}

TEST_F(UserInput, WindowsKeepTheirInstance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "InstanceTest";
    RegisterClassA(&wc);
    auto instance = reinterpret_cast<HINSTANCE>(0x10000);
    HWND w = CreateWindowExA(0, "InstanceTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(instance));
    // The class asks for no extra window bytes, so there is nothing at index 0 and the answer is
    // 0.
    EXPECT_EQ(GetWindowLongPtrA(w, 0), 0);
    DestroyWindow(w);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_HINSTANCE), 0);
    UnregisterClassA("InstanceTest", nullptr);
}

// Builds a request for ChangeDisplaySettingsA. The fields mask says which members count, so a
// caller can leave the size as zeros and ask for a depth alone. The size is given as 124 bytes,
// not as sizeof, because the structure here may be longer than the record the calls work with.
DEVMODEA record(int width, int height, int bits, DWORD fields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL) {
    DEVMODEA dm{};
    dm.dmSize = 124;
    dm.dmFields = fields;
    dm.dmPelsWidth = static_cast<DWORD>(width);
    dm.dmPelsHeight = static_cast<DWORD>(height);
    dm.dmBitsPerPel = static_cast<DWORD>(bits);
    return dm;
}

TEST_F(UserInput, EnumDisplaySettingsListsTheMachinesModes) {
    // The flag on the first mode does not show in the listing: it is still reported with 16 bits.
    standin::set_display_modes({{800, 600, 16, true}, {1024, 768, 8}});
    DEVMODEA dm{};
    // The pattern makes a write beyond the 124 bytes visible. It also spoils the size and the
    // driver-extra count, so both must be set again before the call.
    std::memset(&dm, 0xA5, sizeof dm);
    dm.dmSize = 124;
    dm.dmDriverExtra = 0;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 0, &dm));
    EXPECT_EQ(dm.dmPelsWidth, 800u);
    EXPECT_EQ(dm.dmPelsHeight, 600u);
    EXPECT_EQ(dm.dmBitsPerPel, 16u);
    const DWORD size_and_depth = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    EXPECT_EQ(dm.dmFields & size_and_depth, size_and_depth);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&dm);
    for (size_t i = 124; i < sizeof dm; ++i) EXPECT_EQ(bytes[i], 0xA5) << "byte " << i << " is past the record's size";
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 1, &dm));
    EXPECT_EQ(dm.dmBitsPerPel, 8u);
    // With two modes, index 2 is past the end; this failure is how a caller's loop over the modes
    // stops.
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 2, &dm));
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", 0, &dm));
    // Replacing the list of modes leaves the present mode alone: it is still 640 wide at 32 bits,
    // which is not in the new list.
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &dm));
    EXPECT_EQ(dm.dmPelsWidth, 640u);
    EXPECT_EQ(dm.dmBitsPerPel, 32u);
    // A record that declares fewer than 124 bytes is refused, though index 0 is valid.
    dm.dmSize = 120;
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 0, &dm));
}

TEST_F(UserInput, DisplayChangesAreTemporaryUnlessRecorded) {
    DEVMODEA dm = record(800, 600, 8);
    EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);  // a test changes nothing

    EXPECT_EQ(ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(standin::display_bits(), 8);
    // The switch to 800 x 600 was not recorded, so the registry's mode is still the 640-wide one.
    DEVMODEA registry = record(0, 0, 0);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &registry));
    EXPECT_EQ(registry.dmPelsWidth, 640u);

    DEVMODEA deeper = record(0, 0, 24, DM_BITSPERPEL);  // size kept from the present mode
    EXPECT_EQ(ChangeDisplaySettingsA(&deeper, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(standin::display_bits(), 24);

    // A null record goes back to the registry's mode, undoing both temporary changes at once.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(standin::display_bits(), 32);

    // CDS_UPDATEREGISTRY records the mode too, so the null call after it stays at 1024 instead of
    // returning to 640.
    DEVMODEA kept = record(1024, 768, 16);
    EXPECT_EQ(ChangeDisplaySettingsA(&kept, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);  // now the registry's mode

    // This mode is not in the list, while the next record names a listed mode but declares too
    // small a size. The two errors are told apart, and neither changes the screen.
    DEVMODEA missing = record(1280, 1024, 32);
    EXPECT_EQ(ChangeDisplaySettingsA(&missing, 0), DISP_CHANGE_BADMODE);
    DEVMODEA small = record(800, 600, 8);
    small.dmSize = 64;
    EXPECT_EQ(ChangeDisplaySettingsA(&small, 0), DISP_CHANGE_BADPARAM);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);

    standin::set_display_modes({{640, 480, 16, true}});
    DEVMODEA rgb555 = record(640, 480, 16);
    EXPECT_EQ(ChangeDisplaySettingsA(&rgb555, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(standin::display_bits(), 15);

    standin::fail_call("ChangeDisplaySettingsA", 1, DISP_CHANGE_RESTART);
    EXPECT_EQ(ChangeDisplaySettingsA(&rgb555, 0), DISP_CHANGE_RESTART);

    auto log = standin::display_changes();
    // Tests, restores and failed calls are logged along with the switches, ten calls in order:
    // index 3 is the first null restore and index 6 the mode that was not found.
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[0].flags, DWORD{CDS_TEST});
    EXPECT_EQ(log[2].bits, 24);
    EXPECT_EQ(log[2].width, 800);
    EXPECT_TRUE(log[3].restore);
    EXPECT_EQ(log[6].result, DISP_CHANGE_BADMODE);
}

}  // namespace
