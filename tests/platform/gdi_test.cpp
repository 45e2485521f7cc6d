// The stand-in's GDI core: device contexts, capabilities, stock font, object selection.
#include <gtest/gtest.h>
#include <standin.h>

namespace {

class Gdi : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
};

// A 16-colour display is planar, as the VGA's driver describes it: 4 planes of 1 bit. Only the
// 8-bit display has a system palette to realize palettes in; those below it have fixed colours.
// Every display transfers and stretches DIBs and blits, and measures its pixels at 96 to the inch
// (Wine's 1024 x 768 display is 271 x 203 mm); a memory DC describes the display too.
TEST_F(Gdi, DeviceCapsDescribeTheDisplay) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    constexpr int kTransfers = RC_BITBLT | RC_DIBTODEV | RC_STRETCHDIB;
    struct Case {
        int bits;
        int bitspixel, planes;
        int numcolors;
        int rastercaps;
        int sizepalette;
    } cases[] = {{1, 1, 1, 2, kTransfers, 0},
                 {4, 1, 4, 16, kTransfers, 0},
                 {8, 8, 1, 20, kTransfers | RC_PALETTE, 256},
                 {15, 15, 1, -1, kTransfers, 0},
                 {16, 16, 1, -1, kTransfers, 0},
                 {24, 24, 1, -1, kTransfers, 0},
                 {32, 32, 1, -1, kTransfers, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_TRUE(standin::set_display(800, 600, c.bits));
        EXPECT_EQ(standin::display_bits(), c.bits);
        for (HDC dc : {screen, memory}) {
            EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bitspixel);
            EXPECT_EQ(GetDeviceCaps(dc, PLANES), c.planes);
            EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), c.numcolors);
            EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS), c.rastercaps);
            EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), c.sizepalette);
            EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
            EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 212);  // 211.7 mm
            EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 159);  // 158.75 mm
        }
    }
    // Depths no display has are refused, and the display stays as it was.
    for (int bits : {0, 2, 3, 12, 64, -8}) {
        EXPECT_FALSE(standin::set_display(640, 480, bits)) << bits;
        EXPECT_EQ(standin::display_bits(), 32);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
    }
    EXPECT_TRUE(standin::set_display(1024, 768, 32));
    EXPECT_EQ(GetDeviceCaps(memory, HORZSIZE), 271);
    EXPECT_EQ(GetDeviceCaps(memory, VERTSIZE), 203);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The clip box is what a DC can draw on now, in its own coordinates: the part of a window's client
// area that lies on the screen, the screen, a memory DC's bitmap.
TEST_F(Gdi, ClipBoxIsWhatTheDcCanDrawOn) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ClipBoxTest";
    RegisterClassA(&wc);
    struct Case {
        int x, y;  // the window's client origin on the 640x480 screen; its client area is 100x50
        int region;
        RECT box;
    };
    const Case cases[] = {{20, 30, SIMPLEREGION, {0, 0, 100, 50}},
                          {-30, 450, SIMPLEREGION, {30, 0, 100, 30}},
                          {600, -10, SIMPLEREGION, {0, 10, 40, 50}},
                          {700, 10, NULLREGION, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        HWND window = CreateWindowExA(0, "ClipBoxTest", "", 0, c.x, c.y, 100, 50, nullptr, nullptr, nullptr, nullptr);
        HDC dc = GetDC(window);
        RECT box{-1, -1, -1, -1};
        EXPECT_EQ(GetClipBox(dc, &box), c.region) << c.x << "," << c.y;
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    UnregisterClassA("ClipBoxTest", nullptr);
    HDC screen = GetDC(nullptr);
    RECT box{};
    EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 640);
    EXPECT_EQ(box.bottom, 480);
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetClipBox(memory, &box), SIMPLEREGION);  // the 1x1 bitmap a new memory DC holds
    EXPECT_EQ(box.right, 1);
    EXPECT_EQ(box.bottom, 1);
    DeleteDC(memory);
    EXPECT_EQ(GetClipBox(memory, &box), ERROR);
}

TEST_F(Gdi, MemoryDcsAreCountedAndStaleHandlesRejected) {
    int before = standin::live_objects("dc");
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(standin::live_objects("dc"), before + 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
    EXPECT_EQ(standin::live_objects("dc"), before);
    // A window DC is had for a window only: a DC or a stale handle names none.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(other)), nullptr);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(dc)), nullptr);
    DeleteDC(other);
    EXPECT_EQ(standin::live_objects("dc"), before);
}

TEST_F(Gdi, OemFixedFontIsAFixedPitchBitmapFont) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ font = GetStockObject(OEM_FIXED_FONT);
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    EXPECT_NE(previous, nullptr);
    EXPECT_EQ(SelectObject(dc, previous), font);  // selection returns what it replaced
    SelectObject(dc, font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmMaxCharWidth, 8);
    EXPECT_EQ(tm.tmCharSet, 255);
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_TRUE(DeleteObject(font));  // stock objects survive deletion
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    DeleteDC(dc);
}

TEST_F(Gdi, StretchModeAndPaletteSelectionReturnThePrevious) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
    LOGPALETTE lp{0x300, 1, {{10, 20, 30, 0}}};
    HPALETTE pal = CreatePalette(&lp);
    ASSERT_NE(pal, nullptr);
    HPALETTE stock = SelectPalette(dc, pal, FALSE);
    EXPECT_NE(stock, nullptr);
    EXPECT_EQ(SelectPalette(dc, stock, FALSE), pal);
    EXPECT_TRUE(DeleteObject(pal));
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), nullptr);
    DeleteDC(dc);
}

}  // namespace
