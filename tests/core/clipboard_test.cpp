// The clipboard: regions of every depth as CF_DIB (with CF_PALETTE at 8 bits), checked byte for byte
// and by ImageMagick, and DIBs from the clipboard, well-formed or not, copied into regions.
#include "print_fixture.h"

#include <core/state.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using Bytes = std::vector<unsigned char>;

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

class ClipboardTest : public PrimariesTest {
protected:
    void SetUp() override {
        PrimariesTest::SetUp();
        if (HasFatalFailure()) return;
        fill_primaries();
    }

    int depth() const { return GetParam().bits; }

    // The masks a DIB of this buffer carries: red, green, blue.
    std::vector<uint32_t> masks() const {
        if (depth() == 32) return {0xFF0000, 0xFF00, 0xFF};
        if (GetParam().layout555) return {0x7C00, 0x03E0, 0x1F};
        return {0xF800, 0x07E0, 0x1F};
    }

    // The DIB the region should give, laid out here field by field from the buffer's pixels.
    Bytes expected_dib(int minx, int maxx, int miny, int maxy, bool nt) const {
        const int b = bytes(), w = maxx - minx + 1, rows = maxy - miny + 1;
        const int row = w * b, padded = (row + 3) / 4 * 4;
        const bool fields = depth() == 16 || depth() == 32;
        const int header = fields && !nt ? 108 : 40;
        const int before_pixels = header + (fields && nt ? 12 : 0) + (depth() == 8 ? 1024 : 0);
        Bytes dib(static_cast<size_t>(before_pixels + rows * padded), 0);
        put32(dib, 0, static_cast<uint32_t>(header));
        put32(dib, 4, static_cast<uint32_t>(padded / b));
        put32(dib, 8, static_cast<uint32_t>(rows));
        dib[12] = 1;
        dib[14] = static_cast<unsigned char>(depth());
        put32(dib, 16, fields ? 3 : 0);
        if (fields) {
            for (size_t i = 0; i < 3; ++i) put32(dib, 40 + 4 * i, masks()[i]);
            if (header == 108 && depth() == 32) put32(dib, 52, 0xFF000000);
        }
        if (depth() == 8)
            for (int i = 0; i < 256; ++i) {
                const PALETTEENTRY& e = kt::palette.entries[i];
                dib[40 + 4 * i] = e.peBlue, dib[41 + 4 * i] = e.peGreen, dib[42 + 4 * i] = e.peRed;
            }
        const Picture p = read();
        for (int k = 0; k < rows; ++k) {
            unsigned char* out = &dib[static_cast<size_t>(before_pixels + k * padded)];
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < b; ++i)
                    out[x * b + i] = static_cast<unsigned char>(p.at(minx + x, maxy - k) >> (8 * i));
            for (int i = row; i < padded; ++i) out[i] = 0xFF;
        }
        return dib;
    }

    // A DIB of the buffer's depth, w x h, bottom-up, whose pixel (x, y from the top) is
    // pixel_of[(x + y) % 8]; the header as for the NT family, the colour table the primaries at 8 bits.
    Bytes foreign_dib(int w, int h) const {
        const int b = bytes(), padded = (w * b + 3) / 4 * 4;
        const bool fields = depth() == 16 || depth() == 32;
        const int before_pixels = 40 + (fields ? 12 : 0) + (depth() == 8 ? 1024 : 0);
        Bytes dib(static_cast<size_t>(before_pixels + h * padded), 0xEE);  // padding that is no pixel
        std::fill(dib.begin(), dib.begin() + before_pixels, 0);
        put32(dib, 0, 40);
        put32(dib, 4, static_cast<uint32_t>(w));
        put32(dib, 8, static_cast<uint32_t>(h));
        dib[12] = 1;
        dib[14] = static_cast<unsigned char>(depth());
        put32(dib, 16, fields ? 3 : 0);
        if (fields)
            for (size_t i = 0; i < 3; ++i) put32(dib, 40 + 4 * i, masks()[i]);
        if (depth() == 8)
            for (int i = 0; i < 8; ++i) put32(dib, 40 + 4 * static_cast<size_t>(kFirstPrimary + i), kPrimaries[i]);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int i = 0; i < b; ++i)
                    dib[static_cast<size_t>(before_pixels + (h - 1 - y) * padded + x * b + i)] =
                        static_cast<unsigned char>(pixel_of[(x + y) % 8] >> (8 * i));
        return dib;
    }
};

// Regions 5 and 1 pixels wide (rows padded with 0xFF: at 8 bits to 8 pixels, at 24 bits by one
// byte), for both header forms.
TEST_P(ClipboardTest, RegionGoesToTheClipboardAsABottomUpDib) {
    standin::set_clipboard_bytes(CF_DIB, {1});  // what was there before is freed when replaced
    for (int nt : {1, 0})
        for (int width : {5, 1}) {
            SCOPED_TRACE(testing::Message() << (nt ? "NT" : "95") << " family, width " << width);
            kt::graphics.nt = static_cast<uint8_t>(nt);
            const int globals = standin::live_objects("global");
            ASSERT_EQ(kt_vb2clip(2, 1 + width, 4, 6), 0);
            const Bytes expected = expected_dib(2, 1 + width, 4, 6, nt);
            const Bytes actual = standin::clipboard_bytes(CF_DIB);
            ASSERT_GE(actual.size(), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), actual.begin()));
            EXPECT_FALSE(standin::clipboard_open());
            EXPECT_EQ(standin::live_objects("global"), globals) << "the block before was freed";
            if (depth() == 8) {
                const auto entries = standin::clipboard_palette();
                ASSERT_EQ(entries.size(), 256u);
                EXPECT_EQ(std::memcmp(entries.data(), kt::palette.entries, sizeof kt::palette.entries), 0);
            } else {
                EXPECT_EQ(standin::clipboard_formats(), std::vector<UINT>{CF_DIB});
            }
        }
}

// A region hanging off the buffer goes as its part inside; the block holds nothing but the DIB and
// zeros (no stale memory leaves with it).
TEST_P(ClipboardTest, RegionIsCutToTheBufferAndTheRestOfTheBlockIsZero) {
    struct Case {
        int minx, maxx, miny, maxy;  // given
        int cminx, cmaxx, cminy, cmaxy;  // inside the buffer
    } cases[] = {{-3, 4, -2, 3, 0, 4, 0, 3},
                 {kWidth - 2, kWidth + 10, kHeight - 3, kHeight + 5, kWidth - 2, kWidth - 1, kHeight - 3, kHeight - 1},
                 {INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, kWidth - 1, 0, kHeight - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minx << ".." << c.maxx << " x " << c.miny << ".." << c.maxy);
        ASSERT_EQ(kt_vb2clip(c.minx, c.maxx, c.miny, c.maxy), 0);
        const Bytes expected = expected_dib(c.cminx, c.cmaxx, c.cminy, c.cmaxy, kt::graphics.nt != 0);
        const Bytes actual = standin::clipboard_bytes(CF_DIB);
        ASSERT_GE(actual.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), actual.begin()));
        EXPECT_TRUE(std::all_of(actual.begin() + static_cast<std::ptrdiff_t>(expected.size()), actual.end(),
                                [](unsigned char b) { return b == 0; }));
    }
}

// A region with nothing inside the buffer gives 0 and leaves the clipboard as it was.
TEST_P(ClipboardTest, RegionOutsideTheBufferLeavesTheClipboardAlone) {
    const Bytes before = {1, 2, 3, 4};
    standin::set_clipboard_bytes(CF_DIB, before);
    const int globals = standin::live_objects("global");
    standin::clear_calls();
    for (auto [minx, maxx, miny, maxy] : {std::array{kWidth, kWidth + 5, 0, 3}, std::array{0, 3, -5, -1},
                                          std::array{5, 2, 0, 3}, std::array{0, 3, 5, 2},
                                          std::array{INT_MIN, -1, INT_MIN, INT_MAX}}) {
        EXPECT_EQ(kt_vb2clip(minx, maxx, miny, maxy), 0) << minx << ".." << maxx << " x " << miny << ".." << maxy;
    }
    EXPECT_EQ(standin::call_count("OpenClipboard"), 0);
    EXPECT_EQ(standin::call_count("GlobalAlloc"), 0);
    EXPECT_EQ(standin::live_objects("global"), globals);
    EXPECT_EQ(standin::clipboard_bytes(CF_DIB), before);
}

// What the clipboard refuses stays the library's, and is freed.
TEST_P(ClipboardTest, DataTheClipboardRefusesIsFreed) {
    const int refusals = depth() == 8 ? 2 : 1;  // the DIB, and the palette beside an 8-bit one
    for (int refused = 1; refused <= refusals; ++refused) {
        SCOPED_TRACE(refused == 1 ? "DIB refused" : "palette refused");
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        const int globals = standin::live_objects("global"), palettes = standin::live_objects("palette");
        standin::fail_call("SetClipboardData", refused);
        EXPECT_EQ(kt_vb2clip(0, 3, 0, 3), 0);
        const bool dib_kept = refused != 1, palette_kept = depth() == 8 && refused != 2;
        EXPECT_EQ(standin::live_objects("global"), globals + (dib_kept ? 1 : 0));
        EXPECT_EQ(standin::live_objects("palette"), palettes + (palette_kept ? 1 : 0));
        std::vector<UINT> formats;
        if (dib_kept) formats.push_back(CF_DIB);
        if (palette_kept) formats.push_back(CF_PALETTE);
        EXPECT_EQ(standin::clipboard_formats(), formats);
        EXPECT_FALSE(standin::clipboard_open());
    }
}

// What goes to the clipboard comes back, to another place, at every depth.
TEST_P(ClipboardTest, RoundTripToAnotherPlace) {
    const Picture before = read();
    ASSERT_EQ(kt_vb2clip(3, 10, 2, 7), 0);  // 8 wide: no padding pixels
    clear(0);
    ASSERT_EQ(kt_clip2vb(12, 19, 8, 13, 0), 0);
    Picture expected(kWidth, kHeight);
    for (int y = 8; y <= 13; ++y)
        for (int x = 12; x <= 19; ++x) expected.at(x, y) = before.at(x - 9, y - 6);
    EXPECT_PICTURE(read(), expected);
    EXPECT_TRUE(standin::clipboard_formats().empty()) << "emptied without flag 2";
}

// A DIB of 3 x 2 fills the bottom-left 3 x 2 of a 6 x 5 region; one hanging off the buffer's edges
// writes only inside it, each pixel where it would have gone.
TEST_P(ClipboardTest, SmallerDibFillsTheBottomLeftAndNothingLeavesTheBuffer) {
    clear(0);
    standin::set_clipboard_bytes(CF_DIB, foreign_dib(3, 2));
    ASSERT_EQ(kt_clip2vb(4, 9, 2, 6, 3), 0);
    ASSERT_EQ(kt_clip2vb(-2, 0, kHeight - 1, kHeight, 3), 0);  // left and bottom edges
    ASSERT_EQ(kt_clip2vb(kWidth - 1, kWidth + 5, -5, 0, 3), 0);  // right and top edges
    Picture expected(kWidth, kHeight);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t v = pixel_of[(x + y) % 8];
            expected.at(4 + x, 5 + y) = v;
            expected.set(-2 + x, kHeight - 1 + y, v);
            expected.set(kWidth - 1 + x, -1 + y, v);
        }
    EXPECT_PICTURE(read(), expected);
}

// Flag 1 keeps the palette, flag 2 the clipboard's contents.
TEST_P(ClipboardTest, FlagsKeepThePaletteAndTheClipboard) {
    if (depth() != 8) GTEST_SKIP() << "only 8-bit DIBs carry colours for the palette";
    for (int flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        unsigned char grey[768];
        for (int i = 0; i < 768; ++i) grey[i] = 0x40;
        kt_setdacs(0, 256, grey);
        Bytes dib = foreign_dib(2, 2);
        put32(dib, 40 + 4 * 9, 0x123456);  // entry 9 is never taken
        put32(dib, 40 + 4 * 255, 0xABCDEF);
        standin::set_clipboard_bytes(CF_DIB, dib);
        ASSERT_EQ(kt_clip2vb(0, 1, 0, 1, flags), 0);
        EXPECT_EQ(standin::clipboard_formats().empty(), !(flags & 2));
        unsigned char rgb[768];
        kt_getdacs(0, 256, rgb);
        const bool set = !(flags & 1);
        EXPECT_EQ(rgb[3 * 9], 0x40);
        EXPECT_EQ(rgb[3 * 255], set ? 0xAB : 0x40);
        EXPECT_EQ(rgb[3 * 255 + 2], set ? 0xEF : 0x40);
        EXPECT_EQ(rgb[3 * 11], set ? 0xFF : 0x40);  // red
        EXPECT_EQ(rgb[3 * 12], set ? 0x00 : 0x40);  // entries with 0 in the table are set to 0
    }
}

TEST_P(ClipboardTest, FailuresAreReportedAndLeakNothing) {
    const int globals = standin::live_objects("global"), palettes = standin::live_objects("palette");
    standin::hold_clipboard(true);
    EXPECT_EQ(kt_vb2clip(0, 3, 0, 3), -1);
    EXPECT_EQ(kt_clip2vb(0, 3, 0, 3, 0), -1);
    standin::hold_clipboard(false);
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(kt_vb2clip(0, 3, 0, 3), -2);
    EXPECT_EQ(kt_clip2vb(0, 3, 0, 3, 0), -2) << "nothing on the clipboard";
    EXPECT_EQ(standin::live_objects("global"), globals);
    EXPECT_EQ(standin::live_objects("palette"), palettes);
    EXPECT_FALSE(standin::clipboard_open());

    // A DIB of another bit count is left on the clipboard.
    Bytes dib = foreign_dib(2, 2);
    dib[14] = static_cast<unsigned char>(depth() == 24 ? 32 : 24);
    standin::set_clipboard_bytes(CF_DIB, dib);
    const Picture before = read();
    EXPECT_EQ(kt_clip2vb(0, 3, 0, 3, 0), -3);
    EXPECT_EQ(standin::clipboard_formats(), std::vector<UINT>{CF_DIB});
    EXPECT_PICTURE(read(), before);

    // Without an active buffer nothing happens at all.
    kt_vbclose();
    standin::clear_calls();
    EXPECT_EQ(kt_vb2clip(0, 3, 0, 3), 0);
    EXPECT_EQ(kt_clip2vb(0, 3, 0, 3, 0), 0);
    EXPECT_EQ(standin::call_count("OpenClipboard"), 0);
}

// DIBs another program might leave: each is refused (-2) or read within its block, never past it
// (the block is exactly as large as the bytes given, so ASan sees any overrun).
TEST_P(ClipboardTest, MalformedDibsAreRefusedOrReadWithinTheirBlock) {
    const Bytes good = foreign_dib(3, 2);
    const int table_past = depth() == 8 ? 0 : -2;  // an 8-bit table holds at most 256 entries, which fit
    struct Case {
        const char* what;
        int expected;
        std::function<void(Bytes&)> change;
    };
    const Case cases[] = {
        {"shorter than a header", -2, [](Bytes& d) { d.resize(30); }},
        {"header larger than the block", -2, [](Bytes& d) { put32(d, 0, static_cast<uint32_t>(d.size() + 1)); }},
        {"header smaller than 40 bytes", -2, [](Bytes& d) { put32(d, 0, 12); }},
        {"no width", -2, [](Bytes& d) { put32(d, 4, 0); }},
        {"negative width", -2, [](Bytes& d) { put32(d, 4, 0xFFFFFFFD); }},
        {"no height", -2, [](Bytes& d) { put32(d, 8, 0); }},
        {"compressed", -2, [](Bytes& d) { put32(d, 16, 1); }},
        {"rows missing", -2, [](Bytes& d) { d.resize(d.size() - 1); }},
        {"width whose row length passes 32 bits", -2, [](Bytes& d) { put32(d, 4, 0x7FFFFFFF); }},
        {"more rows than the block", -2, [](Bytes& d) { put32(d, 8, 0x7FFFFFFF); }},
        {"colour table past the block", table_past, [](Bytes& d) { put32(d, 32, 0x40000000); }},
        {"well-formed", 0, [](Bytes&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes dib = good;
        c.change(dib);
        standin::set_clipboard_bytes(CF_DIB, dib);
        EXPECT_EQ(kt_clip2vb(0, 7, 0, 7, 1), c.expected);
    }
}

// A top-down DIB lands the right way up; an 8-bit DIB with a short colour table has its pixels
// right after it, and the palette entries it lacks keep their colours.
TEST_P(ClipboardTest, TopDownRowsAndShortColourTables) {
    clear(0);
    const Bytes bottom_up = foreign_dib(3, 2);
    const int b = bytes(), padded = (3 * b + 3) / 4 * 4;
    Bytes top_down = bottom_up;
    put32(top_down, 8, static_cast<uint32_t>(-2));
    const size_t pixels = bottom_up.size() - 2 * static_cast<size_t>(padded);
    std::copy(bottom_up.begin() + pixels, bottom_up.begin() + pixels + padded, top_down.begin() + pixels + padded);
    std::copy(bottom_up.begin() + pixels + padded, bottom_up.end(), top_down.begin() + pixels);
    standin::set_clipboard_bytes(CF_DIB, top_down);
    ASSERT_EQ(kt_clip2vb(0, 2, 0, 1, 1), 0);
    Picture expected(kWidth, kHeight);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) expected.at(x, y) = pixel_of[(x + y) % 8];
    EXPECT_PICTURE(read(), expected);

    if (depth() != 8) return;
    // 16 entries only: the table is 64 bytes and the pixels follow it.
    Bytes short_table(bottom_up.begin(), bottom_up.begin() + 40 + 64);
    put32(short_table, 32, 16);
    short_table.insert(short_table.end(), bottom_up.begin() + pixels, bottom_up.end());
    unsigned char before[768];
    kt_getdacs(0, 256, before);
    clear(0);
    standin::set_clipboard_bytes(CF_DIB, short_table);
    ASSERT_EQ(kt_clip2vb(0, 2, 0, 1, 0), 0);
    EXPECT_PICTURE(read(), expected);
    unsigned char after[768];
    kt_getdacs(0, 256, after);
    EXPECT_EQ(std::memcmp(before + 3 * 16, after + 3 * 16, 768 - 3 * 16), 0);
    EXPECT_EQ(after[3 * 11], 0xFF);
}

// Outside check: the clipboard's DIB behind a 14-byte file header is a .bmp ImageMagick reads with
// the buffer's colours.
TEST_P(ClipboardTest, ImageMagickReadsTheDibAsTheBuffersColours) {
    for (int nt : {1, 0}) {
        SCOPED_TRACE(nt ? "NT family" : "95 family");
        kt::graphics.nt = static_cast<uint8_t>(nt);
        ASSERT_EQ(kt_vb2clip(1, 8, 2, 5), 0);  // 8 x 4
        const Bytes dib = standin::clipboard_bytes(CF_DIB);
        const uint32_t header = get32(dib, 0);
        const uint32_t offset = 14 + header + (header == 40 && (depth() == 16 || depth() == 32) ? 12 : 0) +
                                (depth() == 8 ? 1024 : 0);
        Bytes file(14, 0);
        file[0] = 'B', file[1] = 'M';
        put32(file, 2, static_cast<uint32_t>(14 + dib.size()));
        put32(file, 10, offset);
        file.insert(file.end(), dib.begin(), dib.end());
        const std::string base = testing::TempDir() + "clip_" + std::to_string(depth()) +
                                 (GetParam().layout555 ? "_555" : "") + (kt::kDirectX ? "_dx" : "_native") +
                                 (nt ? "_nt" : "_95");
        {
            std::ofstream out(base + ".bmp", std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
        const std::string command = "/usr/bin/convert " + base + ".bmp -depth 8 rgb:" + base + ".rgb 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(base + ".rgb", std::ios::binary);
        const Bytes rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(rgb.size(), 3u * 8 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t c = kPrimaries[colour_at(1 + x, 2 + y)];
                const size_t at = 3 * static_cast<size_t>(y * 8 + x);
                EXPECT_EQ(uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2], c) << x << "," << y;
            }
        std::remove((base + ".bmp").c_str());
        std::remove((base + ".rgb").c_str());
    }
}

DRAW_SUITE(ClipboardTest);

}  // namespace
