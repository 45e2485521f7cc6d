// The stand-in's text: the OEM glyph cells drawn in the text colour, transparent or on an opaque
// background, aligned, clipped to the client area or the bitmap, into window DCs and DIB sections
// of every format (colours through the colour table or the bit fields), and the text extent.
#include <gtest/gtest.h>
#include <standin.h>

#include <cstring>
#include <string>
#include <vector>

namespace standin {
const unsigned char* oem_glyph(unsigned char code);  // the font data the cells are drawn from
}

namespace {

constexpr int kCellWidth = 8, kCellHeight = 13;

// Whether pixel (x, y) of a text drawn with its top left at (left, top) is a glyph bit; false
// outside the text.
bool ink_at(const std::string& text, int left, int top, int x, int y) {
    if (x < left || y < top || y >= top + kCellHeight || x >= left + kCellWidth * static_cast<int>(text.size()))
        return false;
    const int i = (x - left) / kCellWidth;
    return standin::oem_glyph(static_cast<unsigned char>(text[i]))[y - top] & (0x80 >> ((x - left) % kCellWidth));
}

bool in_cells(const std::string& text, int left, int top, int x, int y) {
    return x >= left && y >= top && y < top + kCellHeight && x < left + kCellWidth * static_cast<int>(text.size());
}

class GdiText : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "TextWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "TextWindow", "", 0, 30, 20, 40, 20, nullptr, nullptr, nullptr, nullptr);
        dc = GetDC(window);
    }
    void TearDown() override {
        ReleaseDC(window, dc);
        DestroyWindow(window);
        UnregisterClassA("TextWindow", nullptr);
    }

    // Blacks out the client area with a transfer of the stand-in's own.
    void clear_client() const {
        const int w = client_width();
        std::vector<uint32_t> black(static_cast<size_t>(w) * 20, 0);
        BITMAPINFO bmi{};
        bmi.bmiHeader = {40, w, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, 0, 0, w, 20, 0, 0, 0, 20, black.data(), &bmi, DIB_RGB_COLORS);
    }

    int client_width() const {
        RECT r;
        GetClientRect(window, &r);
        return r.right;
    }

    HWND window = nullptr;
    HDC dc = nullptr;
};

TEST_F(GdiText, CellsOnAWindowAreTheGlyphsInTheTextColour) {
    const std::string text = "Ag#";
    const int width = client_width();
    ASSERT_GT(width, 0);
    struct Case {
        int mode;
        COLORREF ink, paper;
    } cases[] = {{TRANSPARENT, RGB(255, 0, 0), RGB(0, 0, 255)}, {OPAQUE, RGB(0, 255, 0), RGB(255, 255, 0)}};
    for (const Case& c : cases) {
        clear_client();
        SetTextColor(dc, c.ink);
        SetBkColor(dc, c.paper);
        SetBkMode(dc, c.mode);
        ASSERT_TRUE(TextOutA(dc, 3, 2, text.c_str(), 3));
        const std::vector<uint32_t> pixels = standin::read_client(window);
        const uint32_t ink = (c.ink & 0xFF) << 16 | (c.ink & 0xFF00) | c.ink >> 16;
        const uint32_t paper = (c.paper & 0xFF) << 16 | (c.paper & 0xFF00) | c.paper >> 16;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
            const uint32_t expected = ink_at(text, 3, 2, x, y)                             ? ink
                                      : c.mode == OPAQUE && in_cells(text, 3, 2, x, y) ? paper
                                                                                       : 0;
            ASSERT_EQ(pixels[i], expected) << "mode " << c.mode << " at " << x << "," << y;
        }
    }
}

TEST_F(GdiText, AlignmentMovesTheCellsAndTheClientAreaClipsThem) {
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    const struct {
        UINT align;
        int left, top;  // where the cells of "AB" drawn at (20, 15) start
    } cases[] = {{TA_LEFT | TA_TOP, 20, 15},     {TA_RIGHT | TA_TOP, 4, 15},     {TA_CENTER | TA_TOP, 12, 15},
                 {TA_LEFT | TA_BOTTOM, 20, 2},   {TA_LEFT | TA_BASELINE, 20, 4}, {TA_RIGHT | TA_BOTTOM, 4, 2}};
    const int width = client_width();
    for (const auto& c : cases) {
        clear_client();
        SetTextAlign(dc, c.align);
        ASSERT_TRUE(TextOutA(dc, 20, 15, "AB", 2));
        const std::vector<uint32_t> pixels = standin::read_client(window);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
            ASSERT_EQ(pixels[i], ink_at("AB", c.left, c.top, x, y) ? 0xFFFFFFu : 0u) << c.align << " " << x << "," << y;
        }
    }

    // Text reaching past the client area draws nothing outside it: a larger window behind it shows
    // the screen around it.
    HWND around = CreateWindowExA(0, "TextWindow", "", 0, 20, 10, 80, 60, nullptr, nullptr, nullptr, nullptr);
    RECT outer, inner;
    GetClientRect(around, &outer);
    GetClientRect(window, &inner);
    ASSERT_EQ(inner.bottom, 20);
    const std::vector<uint32_t> before = standin::read_client(around);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));
    ASSERT_TRUE(TextOutA(dc, -4, -6, "WWWWWWWWWWWW", 12));
    const std::vector<uint32_t> after = standin::read_client(around);
    for (int y = 0; y < outer.bottom; ++y)
        for (int x = 0; x < outer.right; ++x) {
            // The cells cover the client area's top 7 rows (-6 to 6).
            const bool inside = x >= 10 && x < 10 + inner.right && y >= 10 && y < 17;
            const size_t i = static_cast<size_t>(y * outer.right + x);
            if (inside)
                EXPECT_TRUE(after[i] == 0xFFFFFF || after[i] == 0x0000FF) << x << "," << y;
            else
                EXPECT_EQ(after[i], before[i]) << x << "," << y;
        }
    DestroyWindow(around);
}

// A DIB section selected into a memory DC takes the text in its own pixel format.
TEST_F(GdiText, DibSectionsStoreTheColourInTheirFormat) {
    struct Case {
        const char* name;
        int bits;
        DWORD compression;
        std::vector<DWORD> extra;  // masks or the colour table (0x00RRGGBB)
        int height;                // negative: top-down
        COLORREF ink;
        uint32_t stored;
    } cases[] = {
        // Nearest colour-table entry, the lowest index of equal ones.
        {"8", 8, BI_RGB, {0x000000, 0x0000F0, 0xF00000, 0xF00000}, 6, RGB(255, 0, 0), 2},
        {"8 top-down", 8, BI_RGB, {0x000000, 0x808080, 0xFFFFFF}, -6, RGB(120, 130, 140), 1},
        {"16 5-5-5", 16, BI_RGB, {}, 6, RGB(0xFF, 0x88, 0x08), 0x7C00 | 0x11 << 5 | 0x01},
        {"16 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, -6, RGB(0xFF, 0x88, 0x08), 0xF800 | 0x22 << 5 | 0x01},
        {"24", 24, BI_RGB, {}, 6, RGB(0x12, 0x34, 0x56), 0x123456},
        {"32", 32, BI_RGB, {}, -6, RGB(0x12, 0x34, 0x56), 0x123456},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> info(40 + 4 * c.extra.size(), 0);
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = 20;
        h.biHeight = c.height * 3;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(c.bits);
        h.biCompression = c.compression;
        h.biClrUsed = c.bits == 8 ? static_cast<DWORD>(c.extra.size()) : 0;
        std::memcpy(info.data(), &h, sizeof h);
        if (!c.extra.empty()) std::memcpy(info.data() + 40, c.extra.data(), 4 * c.extra.size());
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                       nullptr, 0);
        ASSERT_NE(dib, nullptr) << c.name;
        HDC memory = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(memory, dib);
        SetTextColor(memory, c.ink);
        SetBkMode(memory, TRANSPARENT);
        ASSERT_TRUE(TextOutA(memory, 15, 4, "A", 1)) << c.name;  // half the cell lies past the right edge

        const int rows = (c.height < 0 ? -c.height : c.height) * 3;
        const int bytes = c.bits / 8, pitch = (20 * bytes + 3) & ~3;
        const auto* p = static_cast<const unsigned char*>(bits);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 20; ++x) {
                const unsigned char* q = p + (c.height > 0 ? rows - 1 - y : y) * pitch + x * bytes;
                uint32_t v = 0;
                for (int i = 0; i < bytes; ++i) v |= uint32_t{q[i]} << (8 * i);
                ASSERT_EQ(v, ink_at("A", 15, 4, x, y) ? c.stored : 0u)
                    << c.name << " at " << x << "," << y;
            }
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(dib);
    }
}

TEST_F(GdiText, ExtentSettersAndRefusals) {
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPointA(dc, "abc", 3, &size));
    EXPECT_EQ(size.cx, 3 * kCellWidth);
    EXPECT_EQ(size.cy, kCellHeight);
    ASSERT_TRUE(GetTextExtentPointA(dc, nullptr, 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_FALSE(GetTextExtentPointA(dc, "abc", -1, &size));
    EXPECT_FALSE(GetTextExtentPointA(nullptr, "abc", 3, &size));
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "abc", 3));
    EXPECT_FALSE(TextOutA(dc, 0, 0, "abc", -1));

    // Each setter hands back what it replaces; Windows' defaults first.
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetTextAlign(dc, TA_RIGHT), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    EXPECT_EQ(GetTextColor(nullptr), CLR_INVALID);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);

    // A memory DC still holding its 1x1 monochrome bitmap has no pixels to draw on.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(TextOutA(memory, 0, 0, "a", 1));
    DeleteDC(memory);
}

// The getters read what the setters left, Windows' defaults on a new DC, and refuse a bad handle.
TEST_F(GdiText, GettersReadTheSettings) {
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetTextColor(memory), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(memory), OPAQUE);
    EXPECT_EQ(GetTextAlign(memory), static_cast<UINT>(TA_LEFT | TA_TOP));
    SetTextColor(memory, RGB(10, 20, 30));
    SetBkMode(memory, TRANSPARENT);
    SetTextAlign(memory, TA_CENTER | TA_BASELINE);
    EXPECT_EQ(GetTextColor(memory), RGB(10, 20, 30));
    EXPECT_EQ(GetBkMode(memory), TRANSPARENT);
    EXPECT_EQ(GetTextAlign(memory), static_cast<UINT>(TA_CENTER | TA_BASELINE));
    DeleteDC(memory);
    EXPECT_EQ(GetTextColor(memory), CLR_INVALID);
    EXPECT_EQ(GetBkMode(memory), 0);
    EXPECT_EQ(GetTextAlign(memory), static_cast<UINT>(GDI_ERROR));
}

}  // namespace
