// Showing buffers in the window: pastes and scales read back from the window's client area, in
// every buffer depth, with regions reaching past the buffer and the window.
#include <machine_fixture.h>
#include <standin_directx.h>

#include <string>
#include <vector>

using namespace kt;

namespace {

// Colours every display shows exactly: channels of 0 and 255 survive 5- and 6-bit channels, and
// an 8-bit display has them among its static colours.
constexpr uint32_t kColors[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// The test picture: a colour index per buffer pixel, never black so that a pixel that was not
// drawn shows.
int picture(int x, int y) { return 1 + (x / 3 + 2 * y) % 7; }

struct Depths {
    int display;  // bits per pixel of the display, 15 for 5-5-5
    int buffer;
};

std::string describe(const Depths& d) {
    return "display " + std::to_string(d.display) + ", buffer " + std::to_string(d.buffer);
}

// A buffer of each depth on a display of its own depth (the DirectX variant's buffers take the
// display's format), and the 16-bit buffer on a 5-5-5 display too.
constexpr Depths kDepths[] = {{8, 8}, {16, 16}, {15, 16}, {24, 24}, {32, 32}};

class Display : public MachineTest {
protected:
    static constexpr int kBufferWidth = 100, kBufferHeight = 50;
    static constexpr int kClientWidth = 320, kClientHeight = 240;

    void TearDown() override {
        kt_vbclose();
        kt_vbfree(-1);
        if (palette) DeleteObject(palette);
        palette = nullptr;
        MachineTest::TearDown();
    }

    // Brings the library up on a display of the given depth with a palette holding the eight colours
    // realized in the window, and opens a buffer painted with the test picture.
    bool open_buffer(const Depths& d, int width = kBufferWidth, int height = kBufferHeight) {
        standin::set_display(640, 480, d.display);
        EXPECT_GE(kt_vbinit(), 0);
        unsigned char rgb[8 * 3];
        for (int i = 0; i < 8; ++i) {
            rgb[3 * i] = static_cast<unsigned char>(kColors[i] >> 16);
            rgb[3 * i + 1] = static_cast<unsigned char>(kColors[i] >> 8);
            rgb[3 * i + 2] = static_cast<unsigned char>(kColors[i]);
        }
        palette = kt_logpal(10, 8, rgb);
        kt_realize(palette);
        kt_vbdepth(d.buffer);
        int handle = kt_vballoc(width, height);
        EXPECT_GE(handle, 0) << describe(d);
        if (handle < 0) return false;
        EXPECT_EQ(kt_vbopen(handle), 0);
        paint(width, height);
        return true;
    }

    static void paint(int width, int height) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t c = kColors[picture(x, y)];
                kt_setcolor(kt_maprgb(static_cast<int>(c >> 16), static_cast<int>(c >> 8 & 255),
                                      static_cast<int>(c & 255)));
                kt_putpixel(x, y);
            }
    }

    // The client area expected: black except where `show` gives a colour index.
    template <class Show>
    static std::vector<uint32_t> expected(Show show) {
        std::vector<uint32_t> e(kClientWidth * kClientHeight, 0);
        for (int y = 0; y < kClientHeight; ++y)
            for (int x = 0; x < kClientWidth; ++x)
                if (int c = show(x, y); c >= 0) e[static_cast<size_t>(y * kClientWidth + x)] = kColors[c];
        return e;
    }

    std::vector<uint32_t> client() const { return standin::read_client(window); }

    // Paints the whole client area black through GDI, as a window's background would be.
    void clear_client() const {
        std::vector<uint32_t> black(kClientWidth * kClientHeight, 0);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kClientWidth;
        info.bmiHeader.biHeight = kClientHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        SetDIBitsToDevice(window_dc, 0, 0, kClientWidth, kClientHeight, 0, 0, 0, kClientHeight, black.data(), &info,
                          DIB_RGB_COLORS);
    }

    // The transfers to the window either variant made since the call log was cleared.
    static int transfers() {
        int n = 0;
        for (const char* name : {"SetDIBitsToDevice", "StretchDIBits", "IDirectDrawSurface::Blt", "IDirectDrawSurface::BltFast"})
            n += standin::call_count(name);
        return n;
    }

    HPALETTE palette = nullptr;
};

TEST_F(Display, PasteLandsAtTheClientPositionOfItsLowerLeftCorner) {
    for (const Depths& d : kDepths) {
        SCOPED_TRACE(describe(d));
        TearDown();
        SetUp();
        ASSERT_TRUE(open_buffer(d));
        // The whole buffer with its lower-left pixel at client (10, 59): its top-left at (10, 10).
        EXPECT_EQ(kt_vbpaste(0, 99, 0, 49, 10, 59), 0);
        // Columns 20-39 of rows 5-14 with their lower-left pixel at (200, 100).
        EXPECT_EQ(kt_vbpaste(20, 39, 5, 14, 200, 100), 0);
        EXPECT_EQ(client(), expected([](int x, int y) {
                      if (x >= 10 && x < 110 && y >= 10 && y < 60) return picture(x - 10, y - 10);
                      if (x >= 200 && x < 220 && y >= 91 && y <= 100) return picture(x - 200 + 20, y - 91 + 5);
                      return -1;
                  }));
    }
}

TEST_F(Display, ScaleStretchesTheRegionOverTheClientRectangle) {
    for (const Depths& d : kDepths) {
        SCOPED_TRACE(describe(d));
        TearDown();
        SetUp();
        ASSERT_TRUE(open_buffer(d));
        // Doubled in both directions from the client origin.
        EXPECT_EQ(kt_vbscale(0, 99, 0, 49, 0, 199, 0, 99), 0);
        // Rows 10-19 of columns 0-59 shrunk to half their size at (240, 150).
        EXPECT_EQ(kt_vbscale(0, 59, 10, 19, 240, 269, 150, 154), 0);
        EXPECT_EQ(client(), expected([](int x, int y) {
                      if (x < 200 && y < 100) return picture(x / 2, y / 2);
                      // GDI (native variant) keeps the last column of each pair, DirectDraw the first.
                      if (x >= 240 && x < 270 && y >= 150 && y < 155)
                          return picture((x - 240) * 2 + (kt::kDirectX ? 0 : 1), 10 + (y - 150) * 2);
                      return -1;
                  }));
    }
}

// The copy stays inside the client area: the window beside it keeps its black.
TEST_F(Display, RegionsAreClippedAtTheWindowEdge) {
    for (const Depths& d : kDepths) {
        SCOPED_TRACE(describe(d));
        TearDown();
        SetUp();
        ASSERT_TRUE(open_buffer(d));
        HWND beside = CreateWindowExA(0, "KtTestWindow", "beside", 0, 40 + kClientWidth, 30, 100, kClientHeight + 60,
                                      nullptr, nullptr, nullptr, nullptr);
        HWND below = CreateWindowExA(0, "KtTestWindow", "below", 0, 40, 30 + kClientHeight, kClientWidth, 60, nullptr,
                                     nullptr, nullptr, nullptr);
        SetFocus(window);
        kt_vbpaste(0, 99, 0, 49, 270, 259);         // top-left at (270, 210): 50 columns and 30 rows show
        kt_vbscale(0, 99, 0, 49, -100, 99, 0, 99);  // doubled, its left half before the client area
        EXPECT_EQ(client(), expected([](int x, int y) {
                      if (x >= 270 && y >= 210) return picture(x - 270, y - 210);
                      if (x < 100 && y < 100) return picture((x + 100) / 2, y / 2);
                      return -1;
                  }));
        for (HWND other : {beside, below}) {
            std::vector<uint32_t> pixels = standin::read_client(other);
            EXPECT_EQ(pixels, std::vector<uint32_t>(pixels.size(), 0));
            DestroyWindow(other);
        }
    }
}

// Regions reaching past the buffer show the part inside it, where it would have shown.
TEST_F(Display, RegionsAreClippedToTheBuffer) {
    for (const Depths& d : kDepths) {
        SCOPED_TRACE(describe(d));
        TearDown();
        SetUp();
        ASSERT_TRUE(open_buffer(d));
        // 10 columns before and after the buffer, 5 rows above it: its lower-left corner (-10, 49)
        // at (10, 59), so buffer pixel (0, 0) lands at (20, 10).
        kt_vbpaste(-10, 109, -5, 49, 10, 59);
        // Columns -50 to 99 doubled over 0-299: the buffer's part lands at 100-299. Rows 40-59
        // over 150-189: rows 40-49 land at 150-169.
        kt_vbscale(-50, 99, 40, 59, 0, 299, 150, 189);
        EXPECT_EQ(client(), expected([](int x, int y) {
                      if (x >= 20 && x < 120 && y >= 10 && y < 60) return picture(x - 20, y - 10);
                      if (x >= 100 && x < 300 && y >= 150 && y < 170) return picture((x - 100) / 2, 40 + (y - 150) / 2);
                      return -1;
                  }));
        // Nothing of the buffer at all: nothing is drawn.
        standin::clear_calls();
        kt_vbpaste(100, 120, 0, 10, 0, 10);
        kt_vbscale(0, 10, -20, -1, 0, 10, 0, 10);
        EXPECT_EQ(transfers(), 0);
    }
}

// The source pixel the system's stretch shows at destination pixel i of n, from m: DirectDraw's
// blitter steps by a 16.16 step truncated once; GDI walks Bresenham-wise, keeping the last column
// and the first row of each run when shrinking.
int64_t system_stretch(int64_t i, int64_t m, int64_t n, bool columns) {
    if (kDirectX) return i * ((m << 16) / n) >> 16;
    if (m < n) return (2 * m * i + m - 1) / (2 * n);
    return (2 * m * i + (columns ? 2 * m - n : n)) / (2 * n);
}

// A scaled region reaching past the buffer shows its part inside the buffer exactly where, and as,
// the whole region would show it through the system's stretch, whatever was cut off on either
// side, enlarged or shrunk; a region inside the buffer is stretched by the system itself.
TEST_F(Display, ScaledRegionsCutByTheBufferKeepTheWholeRegionsMapping) {
    struct Case {
        const char* what;
        int minx, maxx, miny, maxy;      // source region; the buffer is 100x50
        int dminx, dmaxx, dminy, dmaxy;  // client rectangle
    };
    const Case cases[] = {
        {"left cut, 7 columns onto 10", -3, 3, 0, 49, 0, 9, 0, 49},
        {"right cut, enlarged", 90, 109, 0, 49, 5, 37, 3, 73},
        {"top cut", 0, 99, -7, 20, 0, 150, 10, 50},
        {"bottom cut, shrunk", 0, 99, 30, 69, 0, 62, 0, 16},
        {"all sides, enlarged", -13, 112, -9, 58, 7, 307, 5, 231},
        {"all sides, shrunk", -20, 119, -11, 60, 30, 126, 40, 70},
        {"all sides, past every client edge", -13, 112, -9, 58, -40, 359, -30, 269},
        {"inside the buffer, enlarged", 10, 25, 5, 12, 0, 47, 0, 29},
        {"inside the buffer, shrunk", 10, 79, 5, 39, 0, 29, 0, 14},
    };
    for (const Depths& d : kDepths) {
        SCOPED_TRACE(describe(d));
        TearDown();
        SetUp();
        ASSERT_TRUE(open_buffer(d));
        const int objects = standin::live_objects() + standin::live_directx_objects();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            clear_client();
            EXPECT_EQ(kt_vbscale(c.minx, c.maxx, c.miny, c.maxy, c.dminx, c.dmaxx, c.dminy, c.dmaxy), 0);
            const int64_t m = c.maxx - c.minx + 1, n = c.dmaxx - c.dminx + 1;
            const int64_t mh = c.maxy - c.miny + 1, nh = c.dmaxy - c.dminy + 1;
            EXPECT_EQ(client(), expected([&](int x, int y) {
                          if (x < c.dminx || x > c.dmaxx || y < c.dminy || y > c.dmaxy) return -1;
                          const int64_t sx = c.minx + system_stretch(x - c.dminx, m, n, true);
                          const int64_t sy = c.miny + system_stretch(y - c.dminy, mh, nh, false);
                          if (sx < 0 || sx >= kBufferWidth || sy < 0 || sy >= kBufferHeight) return -1;
                          return picture(static_cast<int>(sx), static_cast<int>(sy));
                      }));
        }
        EXPECT_EQ(standin::live_objects() + standin::live_directx_objects(), objects);  // nothing made is kept
    }
}

// A display of 4 or 1 bits has fixed colours. The native variant shows 8- and 24-bit buffers there
// in the nearest of them; DirectDraw has no primary surface on such a display, so the DirectX
// variant does not start.
TEST_F(Display, ADisplayOfFewerThan8BitsShowsBuffersInItsFixedColours) {
    struct Shown {
        uint32_t rgb, on4, on1;
    };
    const Shown table[] = {
        {0x000000, 0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0x800000, 0x800000, 0x000000},
        {0xC0C0C0, 0xC0C0C0, 0xFFFFFF}, {0x5555FF, 0x0000FF, 0xFFFFFF}, {0x7F7F7F, 0x808080, 0x000000},
        {0x00FFFF, 0x00FFFF, 0xFFFFFF}, {0x40C040, 0x00FF00, 0x000000}, {0x203080, 0x000080, 0x000000},
    };
    constexpr int n = sizeof table / sizeof table[0];
    for (int bits : {4, 1})
        for (int depth : {8, 24}) {
            SCOPED_TRACE(testing::Message() << "display " << bits << ", buffer " << depth);
            TearDown();
            SetUp();
            standin::set_display(640, 480, bits);
            if (kDirectX) {
                EXPECT_EQ(kt_vbinit(), -1);
                continue;
            }
            ASSERT_EQ(kt_vbinit(), 0);
            EXPECT_EQ(kt_colors(), bits);
            unsigned char rgb[n * 3];
            for (int i = 0; i < n; ++i) {
                rgb[3 * i] = static_cast<unsigned char>(table[i].rgb >> 16);
                rgb[3 * i + 1] = static_cast<unsigned char>(table[i].rgb >> 8);
                rgb[3 * i + 2] = static_cast<unsigned char>(table[i].rgb);
            }
            palette = kt_logpal(10, n, rgb);
            kt_realize(palette);
            kt_vbdepth(depth);
            const int handle = kt_vballoc(n * 2, 4);
            ASSERT_GE(handle, 0);
            ASSERT_EQ(kt_vbopen(handle), 0);
            for (int i = 0; i < n; ++i) {
                kt_setcolor(depth == 8 ? 10 + i : kt_maprgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
                kt_rect(2 * i, 2 * i + 1, 0, 3);
            }
            kt_vbpaste(0, 2 * n - 1, 0, 3, 5, 9);
            const std::vector<uint32_t> shown = client();
            std::vector<uint32_t> want(shown.size(), 0);
            for (int y = 6; y <= 9; ++y)
                for (int x = 5; x < 5 + 2 * n; ++x) {
                    const Shown& t = table[(x - 5) / 2];
                    want[static_cast<size_t>(y * kClientWidth + x)] = bits == 4 ? t.on4 : t.on1;
                }
            EXPECT_EQ(shown, want);
        }
}

// Inverted (empty) source or client rectangles, and destinations that the parts cut off would move
// past 32-bit coordinates, transfer nothing.
TEST_F(Display, EmptyRegionsAndDestinationsBeyond32BitsTransferNothing) {
    ASSERT_TRUE(open_buffer({32, 32}));
    struct Case {
        const char* what;
        void (*transfer)();
    };
    const Case cases[] = {
        {"paste, source columns inverted", [] { kt_vbpaste(50, 10, 0, 49, 10, 59); }},
        {"paste, source rows inverted", [] { kt_vbpaste(0, 99, 40, 5, 10, 59); }},
        // 10 columns cut off the left move the destination past the largest x.
        {"paste, x pushed past 32 bits", [] { kt_vbpaste(-10, 99, 0, 49, INT32_MAX - 5, 59); }},
        // The top row lands 49 rows above a destination near the smallest y.
        {"paste, top row before 32 bits", [] { kt_vbpaste(0, 99, 0, 49, 0, INT32_MIN + 10); }},
        // 10 rows cut off the bottom move the destination up by as many.
        {"paste, y pushed before 32 bits", [] { kt_vbpaste(0, 99, 0, 59, 0, INT32_MIN + 55); }},
        {"scale, source columns inverted", [] { kt_vbscale(99, 0, 0, 49, 0, 199, 0, 99); }},
        {"scale, source rows inverted", [] { kt_vbscale(0, 99, 49, 0, 0, 199, 0, 99); }},
        {"scale, client columns inverted", [] { kt_vbscale(0, 99, 0, 49, 199, 0, 0, 99); }},
        {"scale, client rows inverted", [] { kt_vbscale(0, 99, 0, 49, 0, 199, 99, 0); }},
        {"scale, client wider than 31 bits", [] { kt_vbscale(0, 99, 0, 49, INT32_MIN, INT32_MAX, 0, 99); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::clear_calls();
        c.transfer();
        EXPECT_EQ(transfers(), 0);
    }
    EXPECT_EQ(client(), std::vector<uint32_t>(kClientWidth * kClientHeight, 0));

    // The DirectX variant blits to the screen: the client origin is added, and a client position
    // near the largest coordinate would end past it.
    if (kDirectX) {
        standin::clear_calls();
        kt_vbpaste(0, 99, 0, 49, INT32_MAX - 50, 49);
        kt_vbscale(0, 99, 0, 49, INT32_MAX - 99, INT32_MAX, 0, 49);
        EXPECT_EQ(transfers(), 0);
    }
}

// The native variant shows buffers through the DC it was handed: a memory DC's pastes and scales go
// into the DIB section selected into it, clipped to the section. (DirectDraw blits to the primary
// surface, whatever the DC.)
TEST_F(Display, NativeTransfersIntoAMemoryDcDrawIntoItsBitmap) {
    if (kDirectX) GTEST_SKIP() << "the DirectX variant blits to the primary surface";
    for (const Depths& d : kDepths) {
        SCOPED_TRACE(describe(d));
        TearDown();
        SetUp();
        ASSERT_TRUE(open_buffer(d));
        constexpr int kW = 150, kH = 80;
        HDC memory = CreateCompatibleDC(window_dc);
        BITMAPINFO info{};
        info.bmiHeader = {40, kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        kt_setdc(memory);
        kt_realize(palette);  // palette indices of 8-bit buffers on an 8-bit display go through the DC's
        kt_vbpaste(0, 99, 0, 49, 3, 52);             // top-left at (3, 3)
        kt_vbscale(0, 29, 0, 19, 110, 169, 40, 79);  // doubled, past the section's right edge
        kt_setdc(window_dc);
        const auto* p = static_cast<const uint32_t*>(bits);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                int c = 0;
                if (x >= 3 && x < 103 && y >= 3 && y < 53) c = picture(x - 3, y - 3);
                if (x >= 110 && y >= 40) c = picture((x - 110) / 2, (y - 40) / 2);
                ASSERT_EQ(p[y * kW + x], kColors[c]) << x << "," << y;
            }
        EXPECT_EQ(client(), std::vector<uint32_t>(kClientWidth * kClientHeight, 0)) << "nothing in the window";
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
}

// A 16-bit buffer on a 32-bit display (native variant) shows each 5- and 6-bit channel widened with
// its high bits repeated below it, as the system reads 16-bit pixels: every value of both channels.
TEST_F(Display, NativeSixteenBitBufferShowsItsChannelsWithTheirHighBitsRepeated) {
    if (kDirectX) GTEST_SKIP() << "the DirectX variant's 16-bit buffers need a 16-bit display";
    ASSERT_TRUE(open_buffer({32, 16}, 64, 2));
    auto widen = [](uint32_t v, int bits) { return v << (8 - bits) | v >> (2 * bits - 8); };
    std::vector<uint32_t> want(kClientWidth * kClientHeight, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto r = static_cast<uint32_t>(x % 32), g = static_cast<uint32_t>(x),
                       b = static_cast<uint32_t>(31 - (x + y) % 32);
            kt_setcolor(static_cast<int>(r << 11 | g << 5 | b));
            kt_putpixel(x, y);
            want[static_cast<size_t>(y * kClientWidth + x)] = widen(r, 5) << 16 | widen(g, 6) << 8 | widen(b, 5);
        }
    kt_vbpaste(0, 63, 0, 1, 0, 1);
    kt_vbscale(0, 63, 0, 1, 0, 63, 2, 3);
    for (size_t i = 0; i < 2 * static_cast<size_t>(kClientWidth); ++i) want[2 * kClientWidth + i] = want[i];
    EXPECT_EQ(client(), want);
}

// The DC handed over is where the library draws and writes text, and it stretches by deleting rows
// and columns.
TEST_F(Display, SetdcTakesTheWindowDcForDrawingAndText) {
    HDC dc = GetDC(window);
    SetStretchBltMode(dc, HALFTONE);
    EXPECT_EQ(kt_setdc(dc), 0);
    EXPECT_EQ(graphics.window_dc, dc);
    EXPECT_EQ(graphics.text_dc, dc);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
    kt_setdc(window_dc);
    ReleaseDC(window, dc);
}

TEST_F(Display, NoActiveBufferMakesNoCall) {
    Depths d{32, 32};
    ASSERT_TRUE(open_buffer(d));
    kt_vbclose();
    standin::clear_calls();
    EXPECT_EQ(kt_vbpaste(0, 99, 0, 49, 10, 59), 0);
    EXPECT_EQ(kt_vbscale(0, 99, 0, 49, 0, 199, 0, 99), 0);
    EXPECT_EQ(standin::calls(), std::vector<std::string>{});
    EXPECT_EQ(client(), std::vector<uint32_t>(kClientWidth * kClientHeight, 0));
}

// New palette colours reach the window with the next paste: through the realized palette on an
// 8-bit display, through the buffer's colour table on a deeper one (native variant).
TEST_F(Display, EightBitBufferShowsNewColoursAfterSetdacs) {
    std::vector<Depths> cases = {{8, 8}};
    if (!kDirectX) cases.push_back({32, 8});
    for (const Depths& d : cases) {
        SCOPED_TRACE(describe(d));
        TearDown();
        SetUp();
        ASSERT_TRUE(open_buffer(d));
        kt_vbpaste(0, 99, 0, 49, 0, 49);
        // Every palette entry showing red becomes cyan.
        for (int i = 0; i < 256; ++i) {
            int r, g, b;
            kt_getrgb(i, &r, &g, &b);
            if (r == 255 && g == 0 && b == 0) {
                const unsigned char cyan[3] = {0, 255, 255};
                kt_setdacs(i, 1, cyan);
            }
        }
        kt_vbpaste(0, 99, 0, 49, 0, 49);
        EXPECT_EQ(client(), expected([](int x, int y) {
                      if (x >= 100 || y >= 50) return -1;
                      int c = picture(x, y);
                      return c == 1 ? 5 : c;
                  }));
    }
}

}  // namespace
