// The stand-in's DIB sections and palettes: creation from a BITMAPINFO, selection into a memory
// DC, realisation into the system palette, animation and the system palette itself.
#include <gtest/gtest.h>
#include <standin.h>

#include <cstring>
#include <vector>

namespace {

class GdiDib : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }

    // A BITMAPINFO block: header, then `extra` bytes of masks or colour table.
    static std::vector<unsigned char> header(int width, int height, int bits, DWORD compression, size_t extra) {
        // The 40 bytes are the BITMAPINFOHEADER and the rest stays zero, so a BI_BITFIELDS block
        // made here carries three zero masks and an 8-bit one an all-black colour table.
        std::vector<unsigned char> b(40 + extra, 0);
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bits);
        h.biCompression = compression;
        std::memcpy(b.data(), &h, sizeof h);
        return b;
    }
    // The result points into the vector's own storage, so the block must stay alive and unresized
    // while the pointer is in use.
    static const BITMAPINFO* info(const std::vector<unsigned char>& b) {
        return reinterpret_cast<const BITMAPINFO*>(b.data());
    }
};

TEST_F(GdiDib, SectionsHoldZeroedPixelsAndAreCounted) {
    HDC screen = GetDC(nullptr);
    const int live = standin::live_objects("bitmap");
    const struct {
        int width, height, bits;
        DWORD compression;
        size_t extra;
        // Each row is rounded up to a multiple of four bytes: 5 pixels of 24 bits are 15 bytes,
        // stored as 16, times 3 rows. A negative height means top-down rows and counts by its
        // absolute value.
        size_t bytes;
    } cases[] = {{5, 3, 24, BI_RGB, 0, 16 * 3}, {3, 2, 8, BI_RGB, 1024, 4 * 2}, {7, 4, 16, BI_BITFIELDS, 12, 16 * 4},
                 {2, -2, 32, BI_RGB, 0, 8 * 2}};
    for (const auto& c : cases) {
        auto b = header(c.width, c.height, c.bits, c.compression, c.extra);
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP bitmap = CreateDIBSection(screen, info(b), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr) << c.bits;
        ASSERT_NE(bits, nullptr);
        const auto* p = static_cast<const unsigned char*>(bits);
        // The zeros must be checked before the memset below overwrites them.
        for (size_t i = 0; i < c.bytes; ++i) ASSERT_EQ(p[i], 0);
        std::memset(bits, 0xFF, c.bytes);  // the whole of it is writable (ASan checks)
        EXPECT_EQ(standin::live_objects("bitmap"), live + 1);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    EXPECT_EQ(standin::live_objects("bitmap"), live);
    ReleaseDC(nullptr, screen);
}

TEST_F(GdiDib, RefusesHeadersTheSystemRefuses) {
    HDC screen = GetDC(nullptr);
    const struct {
        int width, height, bits;
        DWORD compression;
        UINT usage;
        HDC dc;
    } cases[] = {{0, 4, 24, BI_RGB, DIB_RGB_COLORS, screen},        {4, 0, 24, BI_RGB, DIB_RGB_COLORS, screen},
                 {4, 4, 15, BI_RGB, DIB_RGB_COLORS, screen},        {4, 4, 24, BI_BITFIELDS, DIB_RGB_COLORS, screen},
                 {4, 4, 8, BI_RLE8, DIB_RGB_COLORS, screen},        {4, 4, 8, BI_RGB, 7, screen},
                 {4, 4, 8, BI_RGB, DIB_PAL_COLORS, nullptr},        {0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, DIB_RGB_COLORS, screen},
                 {65536, 65536, 8, BI_RGB, DIB_RGB_COLORS, screen}};
    // The last two cases are about size: 65536 x 65536 at 8 bits is 2^32 bytes, which would wrap
    // to 0 in 32-bit arithmetic.
    for (const auto& c : cases) {
        auto b = header(c.width, c.height, c.bits, c.compression, 1024);
        // Starts non-null, so that the null found afterwards must have been written by the refused
        // call.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(c.dc, info(b), c.usage, &bits, nullptr, 0), nullptr) << c.width << " " << c.bits;
        EXPECT_EQ(bits, nullptr);
    }
    // This header is otherwise acceptable, so the null result comes from the forced failure. The
    // count of 0 then covers the refused cases too: none of them left a bitmap behind.
    standin::fail_call("CreateDIBSection");
    auto b = header(4, 4, 24, BI_RGB, 0);
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(screen, info(b), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(standin::live_objects("bitmap"), 0);
    ReleaseDC(nullptr, screen);
}

TEST_F(GdiDib, SelectingIntoAMemoryDcGivesBackWhatItHeld) {
    HDC dc = CreateCompatibleDC(nullptr);
    auto b = header(4, 4, 32, BI_RGB, 0);
    void* bits = nullptr;
    HBITMAP one = CreateDIBSection(dc, info(b), DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP two = CreateDIBSection(dc, info(b), DIB_RGB_COLORS, &bits, nullptr, 0);
    // A new memory DC already holds a bitmap, hence the non-null result. It is selected again at
    // the end so that neither section is still in the DC when deleted.
    HGDIOBJ first = SelectObject(dc, one);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SelectObject(dc, two), one);
    EXPECT_EQ(SelectObject(dc, first), two);
    DeleteObject(one);
    DeleteObject(two);
    DeleteDC(dc);
}

// Logical palette: entry i = (i, 0, 255 - i), every third entry PC_RESERVED.
HPALETTE make_palette(int n) {
    // LOGPALETTE declares room for a single entry, so the block is sized by hand: 4 bytes of
    // version and count, then 4 per entry. With n at most 256, every index fits the BYTE fields.
    std::vector<unsigned char> block(4 + 4 * static_cast<size_t>(n));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    for (int i = 0; i < n; ++i)
        lp->palPalEntry[i] = {static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), static_cast<BYTE>(i % 3 ? 0 : PC_RESERVED)};
    return CreatePalette(lp);
}

TEST_F(GdiDib, AnimationChangesOnlyReservedEntries) {
    HPALETTE p = make_palette(8);
    PALETTEENTRY grey[4];
    for (auto& e : grey) e = {50, 50, 50, 0};
    EXPECT_TRUE(AnimatePalette(p, 2, 4, grey));
    PALETTEENTRY out[8];
    ASSERT_EQ(GetPaletteEntries(p, 0, 8, out), 8u);
    for (int i = 0; i < 8; ++i) {
        // The call covers entries 2 to 5, of which only 3 is reserved. Entries 0 and 6 are
        // reserved but lie outside the range, so they keep their colours.
        const bool changed = i >= 2 && i < 6 && i % 3 == 0;
        EXPECT_EQ(out[i].peRed, changed ? 50 : i) << i;
        // The new colours carry flags of 0, yet a reserved entry must stay reserved, or it could
        // not be animated again.
        EXPECT_EQ(out[i].peFlags, i % 3 ? 0 : PC_RESERVED) << i;
    }
    EXPECT_TRUE(AnimatePalette(p, 6, 100, grey));  // clipped to the palette
    // Eight entries are asked for from index 6, but only 6 and 7 exist. A start past the end, as
    // below, gives 0.
    ASSERT_EQ(GetPaletteEntries(p, 6, 8, out), 2u);
    EXPECT_EQ(out[0].peRed, 50);
    EXPECT_EQ(GetPaletteEntries(p, 9, 1, out), 0u);
    DeleteObject(p);
}

TEST_F(GdiDib, RealizingOnAPaletteDisplayFillsTheFreeSystemEntries) {
    standin::set_display(640, 480, 8);
    HDC screen = GetDC(nullptr);
    const std::vector<PALETTEENTRY> before = standin::system_palette();
    EXPECT_EQ(before[0].peRed, 0);
    EXPECT_EQ(before[255].peRed, 255);
    EXPECT_EQ(before[249].peRed, 255);  // static red
    EXPECT_EQ(before[249].peGreen, 0);

    HPALETTE p = make_palette(256);
    HPALETTE original = SelectPalette(screen, p, FALSE);
    // Of the 256 system entries 20 are static, 10 at each end, which leaves 236 for the palette.
    EXPECT_EQ(RealizePalette(screen), 236u);
    std::vector<PALETTEENTRY> after = standin::system_palette();
    // The static colours stay; the palette's entries fill 10-245 in order.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(after[i].peRed, before[i].peRed) << i;
    for (int i = 246; i < 256; ++i) EXPECT_EQ(after[i].peGreen, before[i].peGreen) << i;
    EXPECT_EQ(after[10].peRed, 0);
    EXPECT_EQ(after[10].peBlue, 255);
    // Entry i lands at 10 + i, so 245 holds entry 235, whose red is 235. Entries 236 to 255 find
    // no free place.
    EXPECT_EQ(after[245].peRed, 235);

    // Animating the realised palette reaches the screen for reserved entries.
    PALETTEENTRY e{9, 9, 9, 0};
    // Entry 3 is reserved and shows at system index 13 with its new red of 9. Entry 4 is not, so
    // index 14 keeps red 4.
    AnimatePalette(p, 3, 1, &e);
    AnimatePalette(p, 4, 1, &e);
    after = standin::system_palette();
    EXPECT_EQ(after[13].peRed, 9);
    EXPECT_EQ(after[14].peRed, 4);

    PALETTEENTRY read[20];
    // Only 246 to 255 exist, so 10 of the 20 are returned, and read[3] is index 249, the static
    // red.
    EXPECT_EQ(GetSystemPaletteEntries(screen, 246, 20, read), 10u);
    EXPECT_EQ(read[3].peRed, 255);
    standin::set_display(640, 480, 32);
    // At 32 bits there is no system palette to read or fill, so both calls give 0 although the
    // palette is still selected.
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 10, read), 0u);
    EXPECT_EQ(RealizePalette(screen), 0u);
    SelectPalette(screen, original, FALSE);
    DeleteObject(p);
    ReleaseDC(nullptr, screen);
}

TEST_F(GdiDib, SystemPaletteIsSettableAndResetWithTheMachine) {
    standin::set_display(640, 480, 8);
    PALETTEENTRY e[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    standin::set_system_palette(254, 2, e);
    EXPECT_EQ(standin::system_palette()[255].peBlue, 6);
    // Only the first of the two entries fits at 255, so its blue of 3 replaces the 6 written
    // before.
    standin::set_system_palette(255, 2, e);  // nothing past the end
    EXPECT_EQ(standin::system_palette()[255].peBlue, 3);
    standin::reset();
    standin::set_display(640, 480, 8);
    // Blue is 255 again rather than the 3 set above, so nothing written to the palette outlives
    // the reset.
    EXPECT_EQ(standin::system_palette()[255].peBlue, 255);
}

}  // namespace
