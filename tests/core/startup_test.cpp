// Start-up and shut-down: the state kt_vbinit leaves, the display-dependent BITMAPINFO size, the
// AVI binding and repeated shut-downs.
#include <machine_fixture.h>

#include <cstring>

using namespace kt;

namespace {

// One stub serves as the address of each AVI entry point; the tests compare that address and never
// call through it.
INT_PTR WINAPI avi_function() { return 0; }

std::vector<standin::Export> avi_exports() {
    std::vector<standin::Export> exports;
    for (const auto& entry : AviEntryPoints{}.entries) exports.emplace_back(entry.name, avi_function);
    return exports;
}

// Runs before any fixture resets the state: the NT flag is the system's from load on (the
// stand-in machine is of the NT family unless a test says otherwise).
TEST(StateAtLoad, NtFlagComesFromTheSystemBeforeAnyStartUp) { EXPECT_EQ(graphics.nt, 1); }

// SetUp supplies the AVI module but doesn't call kt_vbinit. Each test starts the library itself,
// after it has dirtied the state, removed a module or arranged a failure.
class Startup : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::add_module("AVIFIL32.DLL", avi_exports());
    }

    // Every field kt_vbinit resets, set to something else first.
    void dirty_state() {
        GraphicsState& g = graphics;
        g.color_value = 0x12345678;
        g.color_index = 7;
        g.requested_index = 9;
        g.x = 11;
        g.y = 12;
        g.xbox = g.ybox = 5;
        g.polygon_edge = 0;
        g.polygon_xoff = g.polygon_yoff = 3;
        // A made-up handle with no DC behind it; start-up has to replace it with null.
        g.printer_dc = reinterpret_cast<HDC>(0x4444);
        // Twelve different values, so that a comparison afterwards shows which fields were reset
        // and which were kept.
        g.view = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        g.xjust = g.yjust = 1;
        // Opacity and clip, like requested_index above, are set to show that start-up leaves them
        // as they are.
        g.opacity = 77;
        g.clip = {1, 2, 3, 4};
        active.handle = 3;
        active.hidden_page = 4;
        active.new_depth = 32;
        active.dib_header_size = 108;
        active.first_bitmap = reinterpret_cast<HGDIOBJ>(0x88);
        for (auto& slot : buffers) slot.surface = 1;
        transparency[5] = 1;
        BYTE keys[256];
        // The high bit of a key's byte means the key is down, so every key starts out pressed.
        std::memset(keys, 0x80, sizeof keys);
        SetKeyboardState(keys);
    }
};

TEST_F(Startup, ResetsTheStateTableFromADirtyState) {
    dirty_state();
    ASSERT_EQ(kt_vbinit(), 0);  // windowed DirectDraw without 3D in the DirectX variant

    const GraphicsState& g = graphics;
    EXPECT_EQ(g.color_value, 0u);
    EXPECT_EQ(g.color_index, 0);
    EXPECT_EQ(g.requested_index, 9);  // kt_getcolor still answers the index set before
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.xbox, 1);
    EXPECT_EQ(g.ybox, 1);
    EXPECT_EQ(g.polygon_edge, 1);
    EXPECT_EQ(g.polygon_xoff, 0);
    EXPECT_EQ(g.polygon_yoff, 0);
    EXPECT_EQ(g.printer_dc, nullptr);
    EXPECT_EQ(g.xjust, -1);
    EXPECT_EQ(g.yjust, -1);
    // The four view minima (view and buffer, x and y) are reset, the rest of the mapping is kept.
    const ViewMapping kept = {0, 2, 0, 4, 5, 6, 0, 8, 0, 10, 11, 12};
    // Of the values 1 to 12 set by dirty_state, the 1st, 3rd, 7th and 9th must now be 0. The named
    // checks below tie some of these positions to their fields, which a changed member order would
    // break.
    EXPECT_EQ(std::memcmp(&g.view, &kept, sizeof kept), 0);
    EXPECT_EQ(g.view.vminx, 0);
    EXPECT_EQ(g.view.bminy, 0);
    EXPECT_EQ(g.view.vmaxy, 4);
    EXPECT_EQ(g.view.bmaxx, 8);
    EXPECT_EQ(g.opacity, 77);
    EXPECT_EQ(g.clip.maxy, 4);

    EXPECT_EQ(active.handle, -1);
    EXPECT_EQ(active.hidden_page, -1);
    EXPECT_EQ(active.new_depth, 8);
    EXPECT_EQ(active.dib_header_size, 40);
    // ASSERT rather than EXPECT inside these loops, so that a table left dirty gives one failure
    // and not one for each entry.
    for (const auto& slot : buffers) ASSERT_EQ(slot.surface, 0);
    for (uint8_t t : transparency) ASSERT_EQ(t, 0);
    for (unsigned char key : standin::keyboard_state()) ASSERT_EQ(key, 0);

    // The OEM fixed font is in the text DC with its metrics cached.
    EXPECT_EQ(g.font, GetStockObject(OEM_FIXED_FONT));
    EXPECT_EQ(standin::selected_font(window_dc), g.font);
    TEXTMETRICA tm{};
    // The expected metrics are read back from the DC itself, so the test does not depend on the
    // size of the font.
    GetTextMetricsA(window_dc, &tm);
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_EQ(g.line_height, tm.tmHeight + tm.tmExternalLeading);
    EXPECT_EQ(g.average_width, tm.tmAveCharWidth);
    EXPECT_EQ(image_buffer.data, image_buffer.internal);
    EXPECT_EQ(image_buffer.size, 4096);

    EXPECT_NE(active.memory_dc, nullptr);
    // dirty_state put 0x88 here, so null shows that a successful start-up clears it.
    EXPECT_EQ(active.first_bitmap, nullptr);
    EXPECT_NE(avi.module, nullptr);
}

// Without a text DC the font's metrics cannot be read: start-up caches zeros, not what an earlier
// font left or whatever the metrics record held.
TEST_F(Startup, FontMetricsWithoutATextDcAreZero) {
    graphics.line_height = 13;
    graphics.external_leading = 2;
    graphics.average_width = 8;
    // The three values above stand for an earlier font's metrics. With the text DC taken away,
    // start-up must still choose the font and overwrite them.
    kt_fontdc(nullptr);
    ASSERT_GE(kt_vbinit(), 0);
    EXPECT_EQ(graphics.font, GetStockObject(OEM_FIXED_FONT));
    EXPECT_EQ(graphics.line_height, 0);
    EXPECT_EQ(graphics.external_leading, 0);
    EXPECT_EQ(graphics.average_width, 0);
}

TEST_F(Startup, FailedDirectDrawStopsBeforeTheMemoryDcAndTheAviLibrary) {
    if (!kDirectX) GTEST_SKIP() << "the native variant does not use DirectDraw";
    standin::remove_module("DDRAW.DLL");
    dirty_state();
    EXPECT_EQ(kt_vbinit(), -1);
    EXPECT_EQ(active.memory_dc, nullptr);
    EXPECT_EQ(avi.module, nullptr);
    // The made-up handle survives, which shows that this field is cleared only after the
    // DirectDraw step.
    EXPECT_EQ(active.first_bitmap, reinterpret_cast<HGDIOBJ>(0x88));
    EXPECT_EQ(graphics.xbox, 1);  // the resets before the DirectDraw step have happened
    // The surface values from dirty_state have nothing behind them, so none may stay in the slots
    // after this test.
    for (auto& slot : buffers) slot.surface = 0;
}

TEST_F(Startup, StartingAgainAfterAFailedDirectDrawBringsItUp) {
    if (!kDirectX) GTEST_SKIP() << "the native variant does not use DirectDraw";
    standin::fail_call("IDirectDraw::CreateClipper");  // the bring-up fails after the primary surface
    EXPECT_EQ(kt_vbinit(), -1);
    EXPECT_EQ(kt_vbinit(), 0);
    EXPECT_NE(active.memory_dc, nullptr);
    EXPECT_NE(avi.module, nullptr);
    kt_vbfin();
    // A total of zero also covers what the failed first attempt had made: the second start must
    // not lose track of it.
    EXPECT_EQ(standin::live_objects("directdraw") + standin::live_objects("surface") +
                  standin::live_objects("clipper"),
              0);
}

TEST_F(Startup, BitmapInfoSizeFollowsTheDisplayDepth) {
    struct Case {
        int display_bits;
        int palette_indices;
        // A 40-byte header and 256 colour entries: 2-byte palette indices on an 8-bit display give
        // 40 + 512 = 552, and 4-byte colours otherwise give 40 + 1024 = 1064.
        int bitmapinfo_size;
    } cases[] = {{8, 1, 552}, {15, 0, 1064}, {16, 0, 1064}, {24, 0, 1064}, {32, 0, 1064}};
    for (const auto& c : cases) {
        standin::set_display(640, 480, c.display_bits);
        kt_vbinit();
        EXPECT_EQ(active.palette_indices, c.palette_indices) << c.display_bits;
        EXPECT_EQ(active.bitmapinfo_size, c.bitmapinfo_size) << c.display_bits;
        kt_vbfin();
    }
}

TEST_F(Startup, NtFlagComesFromTheSystemVersion) {
    for (bool nt : {true, false}) {
        standin::set_nt(nt);
        // The flag is preset to the opposite of the expected value, so it can match only if
        // start-up writes it.
        graphics.nt = nt ? 0 : 1;
        ASSERT_EQ(kt_vbinit(), 0);
        EXPECT_EQ(graphics.nt, nt ? 1 : 0);
        kt_vbfin();
    }
}

TEST_F(Startup, BindsTheAviLibraryByName) {
    // One missing export must not fail start-up or disturb the other entries; only its own address
    // stays null.
    standin::remove_export("AVIFIL32.DLL", "AVIStreamInfoA");
    EXPECT_EQ(kt_vbinit(), 0);
    ASSERT_NE(avi.module, nullptr);
    for (const auto& entry : avi.entries) {
        bool missing = std::strcmp(entry.name, "AVIStreamInfoA") == 0;
        EXPECT_EQ(entry.address, missing ? nullptr : reinterpret_cast<FARPROC>(avi_function)) << entry.name;
    }
    EXPECT_EQ(standin::module_load_count("AVIFIL32.DLL"), 1);
    kt_vbfin();
    EXPECT_EQ(standin::module_load_count("AVIFIL32.DLL"), 0);
    EXPECT_EQ(avi.module, nullptr);
}

TEST_F(Startup, MissingAviLibraryIsNotAFailure) {
    standin::remove_module("AVIFIL32.DLL");
    EXPECT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(avi.module, nullptr);
    for (const auto& entry : avi.entries) EXPECT_EQ(entry.address, nullptr) << entry.name;
}

TEST_F(Startup, StartingTwiceKeepsOneMemoryDcAndOneAviReference) {
    // The fixture already has DCs of its own, so the memory DC is counted against this baseline.
    // However often start-up ran, a single kt_vbfin must bring both counts back.
    int dcs_before = standin::live_objects("dc");
    EXPECT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(kt_vbinit(), 0);
    EXPECT_EQ(standin::live_objects("dc"), dcs_before + 1);
    EXPECT_EQ(standin::module_load_count("AVIFIL32.DLL"), 1);
    kt_vbfin();
    EXPECT_EQ(standin::live_objects("dc"), dcs_before);
    EXPECT_EQ(standin::module_load_count("AVIFIL32.DLL"), 0);
}

TEST_F(Startup, ShutDownTwiceIsHarmlessAndKeepsTheSlots) {
    kt_vbinit();
    buffers[7].surface = 0x1234;  // a buffer the application has not freed
    // The memory DC is left out if there is one, which gives the count expected once shut-down has
    // deleted it.
    int dcs = standin::live_objects("dc") - (active.memory_dc ? 1 : 0);
    EXPECT_EQ(kt_vbfin(), 0);
    EXPECT_EQ(kt_vbfin(), 0);
    EXPECT_EQ(active.handle, -1);
    EXPECT_EQ(active.memory_dc, nullptr);
    EXPECT_EQ(standin::live_objects("dc"), dcs);
    EXPECT_EQ(buffers[7].surface, 0x1234);
    // The value is not a real surface, so it is removed before the fixture's own clean-up runs.
    buffers[7].surface = 0;
}

TEST_F(Startup, ShutDownFreesTheTextureTableAndRestoresThePalette) {
    kt_vbinit();
    texture_units = GlobalAlloc(GMEM_FIXED, 64);
    LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE mine = CreatePalette(&lp);
    // SelectPalette returns the palette it replaces; keeping that in previous_palette gives
    // shut-down something to restore.
    graphics.previous_palette = SelectPalette(window_dc, mine, FALSE);
    // Counted after the allocation above, so freeing the texture table must lower it by exactly
    // one.
    int globals = standin::live_objects("global");
    kt_vbfin();
    EXPECT_EQ(texture_units, nullptr);
    EXPECT_EQ(standin::live_objects("global"), globals - 1);
    // Selecting again returns what was selected until now: the earlier palette if shut-down put it
    // back, or mine if it did not.
    EXPECT_EQ(SelectPalette(window_dc, mine, FALSE), graphics.previous_palette);
    DeleteObject(mine);
}

}  // namespace
