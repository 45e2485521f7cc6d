// The stand-in's GDI core: device contexts, capabilities, stock font, object selection.
#include <gtest/gtest.h>
#include <standin.h>

namespace {

class Gdi : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
};

TEST_F(Gdi, DeviceCapsDescribeTheDisplay) {
    HDC screen = GetDC(nullptr);
    struct Case {
        int bits;
        int rastercaps;
        int sizepalette;
    } cases[] = {{8, RC_PALETTE, 256}, {15, 0, 0}, {16, 0, 0}, {24, 0, 0}, {32, 0, 0}};
    for (const auto& c : cases) {
        standin::set_display(800, 600, c.bits);
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.bits);
        EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
        EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS), c.rastercaps);
        EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), c.sizepalette);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
    }
    ReleaseDC(nullptr, screen);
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
