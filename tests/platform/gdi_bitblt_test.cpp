// The stand-in's BitBlt from a window into a 32-bit DIB section: what a program reads back of its
// window, at every screen depth, with the parts off the screen left as they were.
#include <gtest/gtest.h>
#include <standin.h>

#include <cstring>
#include <vector>

namespace {

// Colours every screen depth shows exactly.
constexpr uint32_t kColors[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
constexpr uint32_t kUntouched = 0x5A5A5A5A;

class BitBltTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        standin::reset();
        standin::set_display(64, 48, GetParam());
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "KtBitBlt";
        RegisterClassA(&wc);
    }
    void TearDown() override { UnregisterClassA("KtBitBlt", nullptr); }

    // A window of 8 x 4 pixels at (x, y) showing column c in kColors[c % 4].
    HWND painted_window(int x, int y) {
        HWND w = CreateWindowExA(0, "KtBitBlt", "", WS_POPUP | WS_VISIBLE, x, y, 8, 4, nullptr, nullptr, nullptr, nullptr);
        std::vector<uint32_t> rows(32);
        for (int i = 0; i < 32; ++i) rows[i] = kColors[i % 8 % 4];
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC dc = GetDC(w);
        SetDIBitsToDevice(dc, 0, 0, 8, 4, 0, 0, 0, 4, rows.data(), &info, DIB_RGB_COLORS);
        ReleaseDC(w, dc);
        return w;
    }

    // Reads width x height pixels of the window from (sx, sy) into a 12 x 6 top-down DIB at (dx, dy).
    static std::vector<uint32_t> read(HWND w, int dx, int dy, int width, int height, int sx, int sy, BOOL* ok) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 12, -6, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC dc = GetDC(w);
        HDC memory = CreateCompatibleDC(dc);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        std::vector<uint32_t> out(72, kUntouched);
        std::memcpy(bits, out.data(), 72 * 4);
        *ok = BitBlt(memory, dx, dy, width, height, dc, sx, sy, SRCCOPY);
        GdiFlush();
        std::memcpy(out.data(), bits, 72 * 4);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(w, dc);
        return out;
    }
};

TEST_P(BitBltTest, CopiesTheClientAreaIntoTheBitmap) {
    HWND w = painted_window(10, 20);
    BOOL ok = FALSE;
    std::vector<uint32_t> got = read(w, 2, 1, 8, 4, 0, 0, &ok);
    EXPECT_TRUE(ok);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 1 && y < 5;
            EXPECT_EQ(got[y * 12 + x], inside ? kColors[(x - 2) % 4] : kUntouched) << x << "," << y;
        }
    // A source rectangle reaching past the client area copies what lies inside only.
    got = read(w, 0, 0, 12, 6, 5, 2, &ok);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(got[y * 12 + x], x < 3 && y < 2 ? kColors[(x + 5) % 4] : kUntouched) << x << "," << y;
    DestroyWindow(w);
}

TEST_P(BitBltTest, PartsOffTheScreenAreLeftAsTheyWere) {
    HWND w = painted_window(60, -2);  // four columns and two rows on the 64 x 48 screen
    BOOL ok = FALSE;
    std::vector<uint32_t> got = read(w, 0, 0, 8, 4, 0, 0, &ok);
    EXPECT_TRUE(ok);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(got[y * 12 + x], x < 4 && y >= 2 && y < 4 ? kColors[x % 4] : kUntouched) << x << "," << y;
    DestroyWindow(w);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, BitBltTest, ::testing::Values(8, 15, 16, 24, 32));

TEST(BitBlt, OnlyCopiesIntoThirtyTwoBitSectionsOfMemoryDCs) {
    standin::reset();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_FALSE(BitBlt(memory, 0, 0, 4, 4, screen, 0, 0, SRCCOPY));  // no DIB section selected
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_FALSE(BitBlt(memory, 0, 0, 4, 4, screen, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(screen, 0, 0, 4, 4, memory, 0, 0, SRCCOPY));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

}  // namespace
