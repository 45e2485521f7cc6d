// The stand-in's DIB transfers onto a window: every source format and colour usage, bottom-up and
// top-down rows, bands, stretching, and clipping to the client area, on screens of every depth.
#include <gtest/gtest.h>
#include <standin.h>

#include <cstring>
#include <vector>

namespace {

// Colours every screen shows exactly: the primaries are among an 8-bit screen's static colours,
// and their channels are 0 or 255, which 5- and 6-bit channels keep.
constexpr uint32_t kColors[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// A picture as rows from the top, each pixel an index into kColors.
struct Picture {
    int width, height;
    std::vector<int> pixels;
    int at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

Picture sample_picture(int width, int height) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(1 + (x + 3 * y) % 7);
    return p;
}

enum class Format { Pal8, Rgb8, Bitfields565, Bitfields555, Rgb24, Bitfields32, Rgb32 };

struct Dib {
    std::vector<unsigned char> info;  // header, masks or colour table
    std::vector<unsigned char> bits;
    UINT usage = DIB_RGB_COLORS;
    const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

void put32(std::vector<unsigned char>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<unsigned char>(x >> (8 * i));
}

// Encodes the picture byte by byte as the format lays pixels out. Palette-index tables list the
// colours in reverse so that a wrong indirection shows.
Dib make_dib(const Picture& p, Format f, bool bottom_up) {
    Dib d;
    int bits = f == Format::Pal8 || f == Format::Rgb8 ? 8
               : f == Format::Rgb24                   ? 24
               : f == Format::Bitfields32 || f == Format::Rgb32 ? 32
                                                      : 16;
    bool bitfields = f == Format::Bitfields565 || f == Format::Bitfields555 || f == Format::Bitfields32;
    d.info.assign(40 + (bits == 8 ? 1024 : bitfields ? 12 : 0), 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = p.width;
    h.biHeight = bottom_up ? p.height : -p.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
    std::memcpy(d.info.data(), &h, sizeof h);
    if (f == Format::Bitfields565) put32(d.info, 40, 0xF800), put32(d.info, 44, 0x07E0), put32(d.info, 48, 0x001F);
    if (f == Format::Bitfields555) put32(d.info, 40, 0x7C00), put32(d.info, 44, 0x03E0), put32(d.info, 48, 0x001F);
    if (f == Format::Bitfields32) put32(d.info, 40, 0xFF0000), put32(d.info, 44, 0xFF00), put32(d.info, 48, 0xFF);
    if (f == Format::Rgb8)
        for (int i = 0; i < 8; ++i) put32(d.info, 40 + 4 * static_cast<size_t>(i), kColors[7 - i]);
    if (f == Format::Pal8) {
        d.usage = DIB_PAL_COLORS;
        for (int i = 0; i < 8; ++i) d.info[40 + 2 * i] = static_cast<unsigned char>(7 - i);
    }
    size_t pitch = (static_cast<size_t>(p.width) * bits / 8 + 3) & ~size_t{3};
    d.bits.assign(pitch * p.height, 0xAA);
    for (int y = 0; y < p.height; ++y) {
        unsigned char* row = &d.bits[pitch * static_cast<size_t>(bottom_up ? p.height - 1 - y : y)];
        for (int x = 0; x < p.width; ++x) {
            int c = p.at(x, y);
            uint32_t rgb = kColors[c];
            uint32_t r = rgb >> 16, g = rgb >> 8 & 255, b = rgb & 255;
            switch (f) {
                case Format::Pal8:
                case Format::Rgb8: row[x] = static_cast<unsigned char>(7 - c); break;
                case Format::Bitfields565: {
                    uint32_t v = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
                    row[2 * x] = static_cast<unsigned char>(v), row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
                    break;
                }
                case Format::Bitfields555: {
                    uint32_t v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
                    row[2 * x] = static_cast<unsigned char>(v), row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
                    break;
                }
                case Format::Rgb24:
                    row[3 * x] = static_cast<unsigned char>(b), row[3 * x + 1] = static_cast<unsigned char>(g);
                    row[3 * x + 2] = static_cast<unsigned char>(r);
                    break;
                case Format::Bitfields32:
                case Format::Rgb32:
                    row[4 * x] = static_cast<unsigned char>(b), row[4 * x + 1] = static_cast<unsigned char>(g);
                    row[4 * x + 2] = static_cast<unsigned char>(r), row[4 * x + 3] = 0x5A;  // the top byte means nothing
                    break;
            }
        }
    }
    return d;
}

LRESULT CALLBACK plain_window(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

class GdiTransfer : public ::testing::Test {
protected:
    static constexpr int kWidth = 32, kHeight = 24;

    void SetUp() override { standin::reset(); }

    // A window at (x, y) on a fresh screen of the given depth, with a palette of the eight colours
    // selected into its DC for the palette-index sources.
    void open_window(int bits, int x = 40, int y = 30) {
        standin::set_display(640, 480, bits);
        WNDCLASSA wc{};
        wc.lpfnWndProc = plain_window;
        wc.lpszClassName = "TransferTest";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "TransferTest", "", 0, x, y, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
        neighbour = CreateWindowExA(0, "TransferTest", "", 0, x + kWidth, y, kWidth, kHeight, nullptr, nullptr,
                                    nullptr, nullptr);
        dc = GetDC(window);
        std::vector<unsigned char> lp(4 + 8 * 4);
        lp[0] = 0, lp[1] = 3, lp[2] = 8;
        for (int i = 0; i < 8; ++i) {
            lp[4 + 4 * i] = static_cast<unsigned char>(kColors[i] >> 16);
            lp[5 + 4 * i] = static_cast<unsigned char>(kColors[i] >> 8);
            lp[6 + 4 * i] = static_cast<unsigned char>(kColors[i]);
        }
        palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(lp.data()));
        SelectPalette(dc, palette, FALSE);
    }

    void TearDown() override {
        if (dc) ReleaseDC(window, dc);
        if (palette) DeleteObject(palette);
        DestroyWindow(window);
        DestroyWindow(neighbour);
        UnregisterClassA("TransferTest", nullptr);
        window = neighbour = nullptr;
        dc = nullptr;
        palette = nullptr;
    }

    // The client area expected: black except where `put` says.
    template <class Put>
    static std::vector<uint32_t> expected(Put put) {
        std::vector<uint32_t> e(kWidth * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int c = put(x, y);
                if (c >= 0) e[static_cast<size_t>(y * kWidth + x)] = kColors[c];
            }
        return e;
    }

    HWND window = nullptr, neighbour = nullptr;
    HDC dc = nullptr;
    HPALETTE palette = nullptr;
};

constexpr int kScreenDepths[] = {8, 15, 16, 24, 32};
constexpr Format kFormats[] = {Format::Pal8,  Format::Rgb8,        Format::Bitfields565, Format::Bitfields555,
                               Format::Rgb24, Format::Bitfields32, Format::Rgb32};

TEST_F(GdiTransfer, SetDIBitsToDevicePlacesTheSourceRectangleInEveryFormatAndDepth) {
    const Picture pic = sample_picture(7, 5);
    for (int bits : kScreenDepths)
        for (Format f : kFormats)
            for (bool bottom_up : {true, false}) {
                SCOPED_TRACE(testing::Message() << "screen " << bits << " format " << static_cast<int>(f)
                                                << (bottom_up ? " bottom-up" : " top-down"));
                open_window(bits);
                Dib d = make_dib(pic, f, bottom_up);
                // Columns 2-5 and picture rows 1-3 land at client (9, 11). The source rectangle's
                // origin row is counted from the bitmap's first stored row.
                int ysrc = bottom_up ? pic.height - 1 - 3 : 1;
                EXPECT_GT(SetDIBitsToDevice(dc, 9, 11, 4, 3, 2, ysrc, 0, pic.height, d.bits.data(), d.bmi(), d.usage), 0);
                EXPECT_EQ(standin::read_client(window), expected([&](int x, int y) {
                              return x >= 9 && x < 13 && y >= 11 && y < 14 ? pic.at(x - 9 + 2, y - 11 + 1) : -1;
                          }));
                TearDown();
                SetUp();
            }
}

TEST_F(GdiTransfer, StretchDIBitsDoublesAndShrinksByNearestNeighbour) {
    const Picture pic = sample_picture(6, 4);
    for (int bits : kScreenDepths)
        for (Format f : {Format::Pal8, Format::Bitfields565, Format::Rgb24}) {
            SCOPED_TRACE(testing::Message() << "screen " << bits << " format " << static_cast<int>(f));
            open_window(bits);
            SetStretchBltMode(dc, COLORONCOLOR);
            Dib d = make_dib(pic, f, true);
            // Picture columns 1-4, rows 0-2 (bottom-up origin row 1) doubled to 8x6 at client (3, 2).
            EXPECT_GT(StretchDIBits(dc, 3, 2, 8, 6, 1, 1, 4, 3, d.bits.data(), d.bmi(), d.usage, SRCCOPY), 0);
            // The whole picture shrunk to 3x2 at client (20, 15) keeps every second row and column:
            // the first row and the last column of each pair.
            EXPECT_GT(StretchDIBits(dc, 20, 15, 3, 2, 0, 0, 6, 4, d.bits.data(), d.bmi(), d.usage, SRCCOPY), 0);
            EXPECT_EQ(standin::read_client(window), expected([&](int x, int y) {
                          if (x >= 3 && x < 11 && y >= 2 && y < 8) return pic.at(1 + (x - 3) / 2, (y - 2) / 2);
                          if (x >= 20 && x < 23 && y >= 15 && y < 17) return pic.at((x - 20) * 2 + 1, (y - 15) * 2);
                          return -1;
                      }));
            TearDown();
            SetUp();
        }
}

TEST_F(GdiTransfer, DrawingStaysInsideTheClientAreaAndTheBitmap) {
    const Picture pic = sample_picture(10, 8);
    open_window(32);
    Dib d = make_dib(pic, Format::Rgb24, true);
    // Overhanging the right and bottom edges and the top-left corner: only the client area changes,
    // the neighbouring window to the right stays black.
    SetDIBitsToDevice(dc, kWidth - 4, kHeight - 3, 10, 8, 0, 0, 0, 8, d.bits.data(), d.bmi(), d.usage);
    StretchDIBits(dc, -3, -2, 20, 16, 0, 0, 10, 8, d.bits.data(), d.bmi(), d.usage, SRCCOPY);
    auto expect = expected([&](int x, int y) {
        if (x < 17 && y < 14) return pic.at((x + 3) / 2, (y + 2) / 2);
        if (x >= kWidth - 4 && y >= kHeight - 3) return pic.at(x - (kWidth - 4), y - (kHeight - 3));
        return -1;
    });
    EXPECT_EQ(standin::read_client(window), expect);
    EXPECT_EQ(standin::read_client(neighbour), std::vector<uint32_t>(kWidth * kHeight, 0));

    // A source rectangle reaching past the bitmap, and a band of scan lines, draw only the pixels the
    // bits hold: here the band is picture rows 5-6 (bottom-up lines 1-2) and only they appear.
    TearDown();
    SetUp();
    open_window(32);
    const unsigned char* band = d.bits.data() + 1 * ((10 * 3 + 3) & ~3);
    SetDIBitsToDevice(dc, 0, 0, 14, 8, 4, 0, 1, 2, band, d.bmi(), d.usage);
    EXPECT_EQ(standin::read_client(window),
              expected([&](int x, int y) { return x < 6 && (y == 5 || y == 6) ? pic.at(x + 4, y) : -1; }));
}

TEST_F(GdiTransfer, WindowPartlyOffTheScreenKeepsTheVisiblePart) {
    const Picture pic = sample_picture(kWidth, kHeight);
    open_window(16, 640 - 10, 480 - 8);
    Dib d = make_dib(pic, Format::Bitfields32, true);
    SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, d.bits.data(), d.bmi(), d.usage);
    // Read back through a window placed over the visible part.
    HWND over = CreateWindowExA(0, "TransferTest", "", 0, 640 - 10, 480 - 8, 10, 8, nullptr, nullptr, nullptr, nullptr);
    std::vector<uint32_t> want;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) want.push_back(kColors[pic.at(x, y)]);
    EXPECT_EQ(standin::read_client(over), want);
    DestroyWindow(over);
}

// Palette indices on an 8-bit screen show the system entries the palette was realized into: an
// animated entry changes what the window shows without drawing again, even where its colour was
// first the same as a static colour.
TEST_F(GdiTransfer, PaletteIndicesFollowTheRealizedPaletteOnAPaletteScreen) {
    open_window(8);
    std::vector<unsigned char> lp(4 + 2 * 4, 0);
    lp[1] = 3, lp[2] = 2;
    const PALETTEENTRY entries[2] = {{128, 0, 0, PC_RESERVED}, {0, 0, 128, PC_RESERVED}};  // static colours 1 and 4
    std::memcpy(&lp[4], entries, sizeof entries);
    HPALETTE animated = CreatePalette(reinterpret_cast<LOGPALETTE*>(lp.data()));
    SelectPalette(dc, animated, FALSE);
    RealizePalette(dc);
    // A 2x1 bitmap of indices 0 and 1 whose colour table lists the palette entries in reverse.
    std::vector<unsigned char> info(40 + 2 * 256, 0);
    BITMAPINFOHEADER h{40, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    std::memcpy(info.data(), &h, sizeof h);
    info[40] = 1, info[42] = 0;
    const unsigned char bits[4] = {0, 1, 0, 0};
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    SetDIBitsToDevice(dc, 0, 0, 2, 1, 0, 0, 0, 1, bits, bmi, DIB_PAL_COLORS);
    std::vector<uint32_t> shown = standin::read_client(window);
    EXPECT_EQ(shown[0], 0x000080u);
    EXPECT_EQ(shown[1], 0x800000u);
    const PALETTEENTRY changed[2] = {{0, 255, 0, PC_RESERVED}, {255, 255, 0, PC_RESERVED}};
    AnimatePalette(animated, 0, 2, changed);
    shown = standin::read_client(window);
    EXPECT_EQ(shown[0], 0xFFFF00u);
    EXPECT_EQ(shown[1], 0x00FF00u);
    SelectPalette(dc, palette, FALSE);
    DeleteObject(animated);
}

// A display of fewer than 8 bits has a fixed palette: the sixteen colours of a 4-bit display, black
// and white at 1 bit. Every transfer shows each pixel as the nearest of them, and the screen reads
// back as those colours.
TEST_F(GdiTransfer, DisplaysOfFewerThan8BitsShowTheNearestOfTheirFixedColours) {
    struct Shown {
        uint32_t rgb, on4, on1;
    };
    const Shown table[] = {
        {0x000000, 0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0x800000, 0x800000, 0x000000},
        {0xC0C0C0, 0xC0C0C0, 0xFFFFFF}, {0x5555FF, 0x0000FF, 0xFFFFFF}, {0x7F7F7F, 0x808080, 0x000000},
        {0x00FFFF, 0x00FFFF, 0xFFFFFF}, {0x40C040, 0x00FF00, 0x000000}, {0xFF0000, 0xFF0000, 0x000000},
        {0xFFFF00, 0xFFFF00, 0xFFFFFF}, {0x203080, 0x000080, 0x000000}, {0xFF00FF, 0xFF00FF, 0xFFFFFF},
    };
    constexpr int n = sizeof table / sizeof table[0];
    // One row of the colours, as a 24-bit DIB.
    BITMAPINFO info{};
    info.bmiHeader = {40, n, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<unsigned char> bits((3 * n + 3) & ~3, 0);
    for (int i = 0; i < n; ++i) {
        bits[3 * i] = static_cast<unsigned char>(table[i].rgb);
        bits[3 * i + 1] = static_cast<unsigned char>(table[i].rgb >> 8);
        bits[3 * i + 2] = static_cast<unsigned char>(table[i].rgb >> 16);
    }
    for (int depth : {4, 1}) {
        SCOPED_TRACE(depth);
        open_window(depth);
        EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, n, 1, 0, 0, 0, 1, bits.data(), &info, DIB_RGB_COLORS), 1);
        EXPECT_EQ(StretchDIBits(dc, 0, 1, 2 * n, 2, 0, 0, n, 1, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 1);
        const std::vector<uint32_t> shown = standin::read_client(window);
        for (int i = 0; i < n; ++i) {
            const uint32_t want = depth == 4 ? table[i].on4 : table[i].on1;
            EXPECT_EQ(shown[static_cast<size_t>(i)], want) << std::hex << table[i].rgb;
            for (int y = 1; y <= 2; ++y)
                for (int x = 2 * i; x < 2 * i + 2; ++x)
                    EXPECT_EQ(shown[static_cast<size_t>(y * kWidth + x)], want) << std::hex << table[i].rgb;
        }
        EXPECT_EQ(shown[static_cast<size_t>(3 * kWidth)], 0u);  // nothing below
        TearDown();
        SetUp();
    }
    // On the sixteen-colour display every source format shows the eight colours of the sample
    // picture exactly, palette indices through the DC's palette included.
    const Picture pic = sample_picture(7, 5);
    for (Format f : kFormats) {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(f));
        open_window(4);
        Dib d = make_dib(pic, f, true);
        SetDIBitsToDevice(dc, 3, 2, 7, 5, 0, 0, 0, 5, d.bits.data(), d.bmi(), d.usage);
        EXPECT_EQ(standin::read_client(window), expected([&](int x, int y) {
                      return x >= 3 && x < 10 && y >= 2 && y < 7 ? pic.at(x - 3, y - 2) : -1;
                  }));
        TearDown();
        SetUp();
    }
}

// A memory DC's transfers draw into the DIB section selected into it, in the section's own format,
// clipped to the bitmap. Where source and section lay pixels out alike (the same masks, the same
// colour table) the pixel is copied as it is, the unused top byte of 32 bits included, as measured
// under Wine; otherwise through its colour. Under the default 1x1 bitmap nothing shows, yet the
// transfer succeeds.
TEST_F(GdiTransfer, MemoryDcsDrawIntoTheirBitmap) {
    struct Section {
        const char* what;
        int bits;
        DWORD masks[3];
    };
    const Section sections[] = {{"32", 32, {}},    {"24", 24, {}}, {"5-6-5", 16, {0xF800, 0x07E0, 0x001F}},
                                {"5-5-5", 16, {}}, {"8", 8, {}},   {"4", 4, {}},
                                {"1", 1, {}}};
    const Picture pic = sample_picture(6, 4);
    constexpr int kW = 16, kH = 11;
    for (const Section& s : sections)
        for (Format f : kFormats) {
            SCOPED_TRACE(testing::Message() << "section " << s.what << ", format " << static_cast<int>(f));
            open_window(32);
            HDC memory = CreateCompatibleDC(dc);
            SelectPalette(memory, palette, FALSE);
            // A top-down section. Its colour table holds the eight colours from entry 3 on, at 1 bit
            // black and white.
            std::vector<unsigned char> info(40 + 1024, 0);
            BITMAPINFOHEADER h{40, kW, -kH, 1, static_cast<WORD>(s.bits),
                               static_cast<DWORD>(s.masks[0] ? BI_BITFIELDS : BI_RGB), 0, 0, 0, 0, 0};
            std::memcpy(info.data(), &h, sizeof h);
            if (s.masks[0]) std::memcpy(&info[40], s.masks, sizeof s.masks);
            if (s.bits == 8 || s.bits == 4)
                for (int i = 0; i < 8; ++i) put32(info, 40 + 4 * static_cast<size_t>(3 + i), kColors[i]);
            if (s.bits == 1) put32(info, 44, 0xFFFFFF);
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(memory, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                              DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(bitmap, nullptr);
            const size_t pitch = (static_cast<size_t>(kW) * static_cast<size_t>(s.bits) / 8 + 3) & ~size_t{3};
            std::memset(bits, 0xEE, pitch * kH);
            const std::vector<unsigned char> blank(static_cast<const unsigned char*>(bits),
                                                   static_cast<const unsigned char*>(bits) + pitch * kH);
            Dib d = make_dib(pic, f, true);
            EXPECT_EQ(SetDIBitsToDevice(memory, 1, 2, 6, 4, 0, 0, 0, 4, d.bits.data(), d.bmi(), d.usage), 4)
                << "the default bitmap";
            HGDIOBJ old = SelectObject(memory, bitmap);
            SetStretchBltMode(memory, COLORONCOLOR);
            EXPECT_EQ(SetDIBitsToDevice(memory, 1, 2, 6, 4, 0, 0, 0, 4, d.bits.data(), d.bmi(), d.usage), 4);
            // Doubled, overhanging the bitmap's right and bottom edges.
            EXPECT_EQ(StretchDIBits(memory, 8, 5, 12, 8, 0, 0, 6, 4, d.bits.data(), d.bmi(), d.usage, SRCCOPY), 4);
            EXPECT_EQ(standin::read_client(window), std::vector<uint32_t>(kWidth * kHeight, 0)) << "not on the screen";
            // Pixel (x, y) as stored.
            auto stored = [&](const unsigned char* section, int x, int y) {
                const unsigned char* row = section + static_cast<size_t>(y) * pitch;
                if (s.bits == 1) return static_cast<uint32_t>(row[x / 8] >> (7 - x % 8) & 1);
                if (s.bits == 4) return static_cast<uint32_t>(row[x / 2] >> (x % 2 ? 0 : 4) & 15);
                uint32_t v = 0;
                for (int i = 0; i < s.bits / 8; ++i) v |= uint32_t{row[x * s.bits / 8 + i]} << (8 * i);
                return v;
            };
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    SCOPED_TRACE(testing::Message() << x << "," << y);
                    int c = -1;
                    if (x >= 1 && x < 7 && y >= 2 && y < 6) c = pic.at(x - 1, y - 2);
                    if (x >= 8 && y >= 5) c = pic.at((x - 8) / 2, (y - 5) / 2);
                    const uint32_t rgb = kColors[c < 0 ? 0 : c];
                    const uint32_t r = rgb >> 16, g = rgb >> 8 & 255, b = rgb & 255;
                    const bool raw = f == Format::Rgb32 || f == Format::Bitfields32;
                    uint32_t want = stored(blank.data(), x, y);
                    if (c >= 0) {
                        switch (s.bits) {
                            case 32: want = rgb | (raw ? 0x5A000000u : 0); break;
                            case 24: want = rgb; break;
                            case 16:
                                want = s.masks[0] ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                                  : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
                                break;
                            case 1: want = (r + g + b) / 255 >= 2; break;  // white is nearer
                            default: want = static_cast<uint32_t>(3 + c);
                        }
                    }
                    EXPECT_EQ(stored(static_cast<const unsigned char*>(bits), x, y), want);
                }
            SelectObject(memory, old);
            DeleteObject(bitmap);
            DeleteDC(memory);
            TearDown();
            SetUp();
        }
}

// An 8-bit source with the section's own colour table has its indices copied, even where two
// entries hold one colour (as measured under Wine); with another table each pixel takes the
// section's nearest colour, the first of equals.
TEST_F(GdiTransfer, EightBitSectionsTakeTheIndicesOfASourceWithTheirTable) {
    open_window(32);
    std::vector<unsigned char> info(40 + 1024, 0);
    BITMAPINFOHEADER h{40, 4, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(info.data(), &h, sizeof h);
    for (uint32_t i = 0; i < 256; ++i) put32(info, 40 + 4 * i, 0x010101u * (i / 2));  // entries 2k and 2k + 1 alike
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    HDC memory = CreateCompatibleDC(dc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const unsigned char indices[4] = {33, 32, 200, 201};
    SetDIBitsToDevice(memory, 0, 0, 4, 1, 0, 0, 0, 1, indices, bmi, DIB_RGB_COLORS);
    EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + 4),
              (std::vector<unsigned char>{33, 32, 200, 201}));
    put32(info, 40 + 4 * 33, 0x7F7F7F);
    SetDIBitsToDevice(memory, 0, 0, 4, 1, 0, 0, 0, 1, indices, bmi, DIB_RGB_COLORS);
    EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + 4),
              (std::vector<unsigned char>{254, 32, 200, 200}));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// A 5- or 6-bit channel of a 16-bit DIB widens to 8 bits with its high bits repeated below it, as
// the 16-bit screen reads back: every value of both layouts, on a 32-bit screen and into a 32-bit
// section. The literal pixels were measured under Wine.
TEST_F(GdiTransfer, SixteenBitChannelsWidenByRepeatingTheirHighBits) {
    auto widen = [](uint32_t v, int bits) { return v << (8 - bits) | v >> (2 * bits - 8); };
    for (bool five_six_five : {true, false}) {
        SCOPED_TRACE(five_six_five ? "5-6-5" : "5-5-5");
        open_window(32);
        // Pixel i: red i % 32, green i (i % 32 in 5-5-5), blue 31 - i % 32; 64 pixels over two rows.
        std::vector<uint16_t> words;
        std::vector<uint32_t> want;
        for (uint32_t i = 0; i < 64; ++i) {
            const uint32_t r = i % 32, g = five_six_five ? i : i % 32, b = 31 - i % 32;
            words.push_back(static_cast<uint16_t>(five_six_five ? r << 11 | g << 5 | b : r << 10 | g << 5 | b));
            want.push_back(widen(r, 5) << 16 | widen(g, five_six_five ? 6 : 5) << 8 | widen(b, 5));
        }
        EXPECT_EQ(want[7 + 32 * 0], five_six_five ? 0x391CC6u : 0x3939C6u);
        EXPECT_EQ(want[32 + 15], five_six_five ? 0x7BBE84u : 0x7B7B84u);
        std::vector<unsigned char> info(52, 0);
        BITMAPINFOHEADER h{40, 32, -2, 1, 16, static_cast<DWORD>(five_six_five ? BI_BITFIELDS : BI_RGB), 0, 0, 0, 0, 0};
        std::memcpy(info.data(), &h, sizeof h);
        put32(info, 40, 0xF800), put32(info, 44, 0x07E0), put32(info, 48, 0x001F);
        const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
        SetDIBitsToDevice(dc, 0, 0, 32, 2, 0, 0, 0, 2, words.data(), bmi, DIB_RGB_COLORS);
        const std::vector<uint32_t> client = standin::read_client(window);
        HDC memory = CreateCompatibleDC(dc);
        BITMAPINFO section{};
        section.bmiHeader = {40, 32, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &section, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetDIBitsToDevice(memory, 0, 0, 32, 2, 0, 0, 0, 2, words.data(), bmi, DIB_RGB_COLORS);
        for (size_t i = 0; i < 64; ++i) {
            EXPECT_EQ(client[(i / 32) * kWidth + i % 32], want[i]) << "on the screen, pixel " << i;
            EXPECT_EQ(static_cast<const uint32_t*>(bits)[i], want[i]) << "in the section, pixel " << i;
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        TearDown();
        SetUp();
    }
}

TEST_F(GdiTransfer, RefusesWhatItCannotDraw) {
    open_window(32);
    const Picture pic = sample_picture(4, 4);
    Dib d = make_dib(pic, Format::Rgb24, true);
    Dib bad = d;
    reinterpret_cast<BITMAPINFOHEADER*>(bad.info.data())->biBitCount = 12;
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 4, nullptr, d.bmi(), d.usage), 0);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 4, bad.bits.data(), bad.bmi(), bad.usage), 0);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, d.bits.data(), d.bmi(), d.usage, 0x00EE0086), 0);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, -4, 4, 0, 0, 4, 4, d.bits.data(), d.bmi(), d.usage, SRCCOPY), 0);
    EXPECT_EQ(standin::read_client(window), std::vector<uint32_t>(kWidth * kHeight, 0));
}

}  // namespace

// Which source pixel each destination pixel shows, measured on Windows' GDI (under Wine) for
// stretches by ratios that are not whole numbers: a one-row bitmap whose pixel x is x, stretched in
// width, and a one-column bitmap whose pixel y (from the top) is y, stretched in height.
TEST_F(GdiTransfer, StretchDIBitsPicksTheSourcePixelsGdiPicks) {
    struct Case {
        int from, to;
        std::vector<int> columns, rows;
    };
    const Case cases[] = {
        {7, 13, {0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}, {0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6}},
        {13, 7, {1, 3, 5, 6, 8, 10, 12}, {0, 2, 4, 6, 7, 9, 11}},
        {64, 20, {2, 5, 9, 12, 15, 18, 21, 25, 28, 31, 34, 37, 41, 44, 47, 50, 53, 57, 60, 63},
         {0, 3, 6, 10, 13, 16, 19, 22, 26, 29, 32, 35, 38, 42, 45, 48, 51, 54, 58, 61}},
        {10, 3, {2, 6, 9}, {0, 3, 7}},
        {3, 10, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        open_window(32);
        SetStretchBltMode(dc, COLORONCOLOR);
        // Pixel values 0x010101 times (index + 1): the index is the blue byte less one.
        BITMAPINFO row{};
        row.bmiHeader.biSize = 40;
        row.bmiHeader.biWidth = c.from;
        row.bmiHeader.biHeight = 1;
        row.bmiHeader.biPlanes = 1;
        row.bmiHeader.biBitCount = 32;
        std::vector<uint32_t> pixels;
        for (int i = 0; i < c.from; ++i) pixels.push_back(0x010101u * static_cast<uint32_t>(i + 1));
        EXPECT_GT(StretchDIBits(dc, 0, 0, c.to, 1, 0, 0, c.from, 1, pixels.data(), &row, DIB_RGB_COLORS, SRCCOPY), 0);
        BITMAPINFO column = row;
        column.bmiHeader.biWidth = 1;
        column.bmiHeader.biHeight = c.from;  // bottom-up: stored row k is picture row from - 1 - k
        std::vector<uint32_t> bottom_up(pixels.rbegin(), pixels.rend());
        EXPECT_GT(StretchDIBits(dc, 0, 2, 1, c.to, 0, 0, 1, c.from, bottom_up.data(), &column, DIB_RGB_COLORS, SRCCOPY),
                  0);
        const std::vector<uint32_t> client = standin::read_client(window);
        RECT area;
        GetClientRect(window, &area);
        std::vector<int> columns, rows;
        for (int i = 0; i < c.to; ++i) {
            columns.push_back(static_cast<int>(client[static_cast<size_t>(i)] & 0xFF) - 1);
            rows.push_back(static_cast<int>(client[static_cast<size_t>((2 + i) * area.right)] & 0xFF) - 1);
        }
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
        TearDown();
        SetUp();
    }
}
