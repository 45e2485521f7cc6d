// kt_makepcx: the run-length codes byte for byte, the header, files read back by ImageMagick, PIL
// and netpbm and by kt_showpcx, and the failures (no buffer, bad region, no memory, a full disk).
#include "pcx_fixture.h"

#include <core/state.h>
#include <standin.h>

#include <filesystem>

using namespace pcx_test;
using files_test::quoted;

class PcxWrite : public PcxTest {
protected:
    // Writes the region and returns the file's bytes (empty when it failed).
    Bytes make(int minx, int maxx, int miny, int maxy, const std::string& name = "w.pcx") {
        const std::string file = dir.file(name);
        const int result = kt_makepcx(minx, maxx, miny, maxy, file.c_str());
        EXPECT_EQ(result, 0);
        EXPECT_EQ(standin::live_objects("file"), 0);
        return result == 0 ? files_test::read_bytes(file) : Bytes{};
    }

    // The coded scan lines: after the header, before the trailer of 8-bit files.
    Bytes coded(const Bytes& file) const {
        const size_t trailer = eight_bit() ? 769 : 0;
        if (file.size() < 128 + trailer) return {};
        return Bytes(file.begin() + 128, file.end() - long(trailer));
    }

    // Sets the buffer's top rows to the given pixel values.
    void put_rows(const std::vector<std::vector<uint32_t>>& rows) {
        Picture p = read();
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) p.at(int(x), int(y)) = rows[y][x];
        write(p);
    }

    // The R,G,B a stored pixel is written as: the palette entry at 8 bits, each 16-bit field times
    // 255 over its maximum (truncated), the bytes themselves at 24 and 32.
    std::array<int, 3> written_colour(uint32_t pixel) const {
        if (bytes() == 2) {
            const bool five = GetParam().layout555;
            const int gmax = five ? 31 : 63;
            return {int((pixel >> (five ? 10 : 11) & 31) * 255 / 31), int((pixel >> 5 & uint32_t(gmax)) * 255 / uint32_t(gmax)),
                    int((pixel & 31) * 255 / 31)};
        }
        return colour_of(pixel);
    }
};

// The codes for single lines and for lines that must not share a run, on an 8-bit buffer.
TEST_P(PcxWrite, RunLengthCodes) {
    if (!eight_bit()) GTEST_SKIP() << "8-bit buffers only";
    kt_vbclose();
    open_buffer(GetParam(), 130, 2);
    using Row = std::vector<uint32_t>;
    auto same = [](size_t n, uint32_t v) { return Row(n, v); };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        Bytes expected;
    };
    Row ten;
    for (uint32_t v = 1; v <= 10; ++v) ten.push_back(v);
    Row sixty_three_then_other = same(63, 5);
    sixty_three_then_other.push_back(6);
    const Case cases[] = {
        {"100 equal bytes", {same(100, 0x21)}, {0xFF, 0x21, 0xE5, 0x21}},
        {"all different", {ten}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a high byte alone", {{0xC5, 7}}, {0xC1, 0xC5, 7}},
        {"0xC0 alone", {{0xC0, 0}}, {0xC1, 0xC0, 0}},
        {"two equal bytes", {{0x12, 0x12}}, {0xC2, 0x12}},
        {"odd width: a 0 pad byte", {{1, 2, 3}}, {1, 2, 3, 0}},
        {"63 equal, then another", {sixty_three_then_other}, {0xFF, 5, 6}},
        {"64 equal", {same(64, 5)}, {0xFF, 5, 5}},
        {"126 equal", {same(126, 5)}, {0xFF, 5, 0xFF, 5}},
        {"127 equal and the pad", {same(127, 5)}, {0xFF, 5, 0xFF, 5, 5, 0}},
        {"runs end with the line", {same(4, 7), same(4, 7)}, {0xC4, 7, 0xC4, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_rows(c.rows);
        const Bytes file = make(0, int(c.rows[0].size()) - 1, 0, int(c.rows.size()) - 1);
        EXPECT_EQ(coded(file), c.expected);
        ASSERT_GE(file.size(), 128u + 769u);
        const Bytes trailer(file.end() - 769, file.end());
        EXPECT_EQ(trailer[0], 12);
        for (int i = 0; i < 256; ++i) {
            const PALETTEENTRY& e = kt::palette.entries[i];
            ASSERT_EQ(std::vector<int>({trailer[size_t(1 + 3 * i)], trailer[size_t(2 + 3 * i)], trailer[size_t(3 + 3 * i)]}),
                      std::vector<int>({e.peRed, e.peGreen, e.peBlue}))
                << "entry " << i;
        }
    }
}

// Direct colour: the three planes of a line form one byte sequence, so a run passes from one plane
// into the next; a pad byte after each plane of an odd width. 0x8410 (5-6-5) is 131, 129, 131.
TEST_P(PcxWrite, PlanesOfDirectColour) {
    if (eight_bit()) GTEST_SKIP() << "direct colour only";
    const uint32_t white = bytes() == 2 ? (GetParam().layout555 ? 0x7FFF : 0xFFFF) : 0xFFFFFF;
    put_rows({{white, white, white, white, white}});
    EXPECT_EQ(coded(make(0, 3, 0, 0)), Bytes({0xCC, 0xFF}));
    EXPECT_EQ(coded(make(0, 4, 0, 0)), Bytes({0xC5, 0xFF, 0, 0xC5, 0xFF, 0, 0xC5, 0xFF, 0}));
    if (bytes() == 2 && !GetParam().layout555) {
        put_rows({{0x8410, 0x8410}});
        EXPECT_EQ(coded(make(0, 1, 0, 0)), Bytes({0xC2, 131, 0xC2, 129, 0xC2, 131}));
    }
    if (bytes() == 4) {  // the fourth byte is dropped
        put_rows({{0xAB123456, 0x00123456}});
        EXPECT_EQ(coded(make(0, 1, 0, 0)), Bytes({0xC2, 0x12, 0xC2, 0x34, 0xC2, 0x56}));
    }
}

// The header: the region as the window, the constant fields, the planes and even bytes per line
// of the depth; the size query gives the region's size back.
TEST_P(PcxWrite, Header) {
    const Bytes file = make(3, 9, 2, 6);
    ASSERT_GE(file.size(), 128u);
    using files_test::get16;
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(std::vector<uint32_t>({get16(file, 4), get16(file, 6), get16(file, 8), get16(file, 10)}),
              std::vector<uint32_t>({3, 2, 9, 6}));
    EXPECT_EQ(get16(file, 12), 128u);
    EXPECT_EQ(get16(file, 14), 96u);
    EXPECT_TRUE(std::all_of(file.begin() + 16, file.begin() + 65, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(file[65], eight_bit() ? 1 : 3);
    EXPECT_EQ(get16(file, 66), 8u);
    EXPECT_EQ(get16(file, 68), 1u);
    EXPECT_TRUE(std::all_of(file.begin() + 70, file.begin() + 128, [](unsigned char b) { return b == 0; }));
    int width = 0, height = 0;
    kt_pcxsize(file.data(), &width, &height);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 5);
    if (eight_bit()) {
        EXPECT_EQ(file[file.size() - 769], 12);
    }
}

// ImageMagick, PIL and netpbm (which refuses anything malformed) read the region the buffer holds;
// the coded data is several image buffers long, so it leaves in more than one write.
TEST_P(PcxWrite, ToolsReadTheFile) {
    REQUIRE_PROGRAM("convert");
    REQUIRE_PROGRAM("pcxtoppm");
    REQUIRE_PIL();
    kt_vbclose();
    open_buffer(GetParam(), 101, 45);
    const Picture buffer = patterned();
    write(buffer);
    const int minx = 2, maxx = 98, miny = 1, maxy = 43;  // 97 wide: odd bytes per line
    const int w = maxx - minx + 1, h = maxy - miny + 1;
    EXPECT_GT(coded(make(minx, maxx, miny, maxy)).size(), 4096u);
    RgbImage expected{w, h, Bytes(size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = written_colour(buffer.at(minx + x, miny + y));
            for (int k = 0; k < 3; ++k) expected.rgb[(size_t(y) * w + x) * 3 + k] = static_cast<unsigned char>(c[k]);
        }
    for (const char* tool : {"convert", "pil", "netpbm"}) {
        SCOPED_TRACE(tool);
        const RgbImage decoded = decode_with(tool, dir.file("w.pcx"), w, h);
        ASSERT_FALSE(decoded.rgb.empty()) << "the tool did not read the file";
        EXPECT_TRUE(decoded.rgb == expected.rgb);
    }
}

// What kt_makepcx writes kt_showpcx puts back where it was taken: the same pixels (at 32 bits
// without the top byte, which the file does not hold), on 8 bits with the palette kept.
TEST_P(PcxWrite, ShowpcxPutsTheRegionBack) {
    const Picture buffer = patterned();
    write(buffer);
    make(5, 18, 3, 12);
    clear(0);
    ASSERT_EQ(kt_showpcx(dir.file("w.pcx").c_str(), eight_bit() ? 1 : 0), 0);
    // 5-5-5 words have a spare top bit the file does not hold either.
    const uint32_t kept = bytes() == 2 && GetParam().layout555 ? 0x7FFF : 0xFFFFFF;
    Picture expected(buffer.width, buffer.height, 0);
    for (int y = 3; y <= 12; ++y)
        for (int x = 5; x <= 18; ++x) expected.at(x, y) = buffer.at(x, y) & kept;
    EXPECT_PICTURE(read(), expected);
}

// A region reaching outside the buffer is cut to it (and so is the window); one wholly outside or
// inverted, no buffer, or no memory for the row: no file at all. A full disk is not success. An
// existing file is replaced.
TEST_P(PcxWrite, RegionsAndFailures) {
    using files_test::get16;
    const Bytes cut = make(-5, 100, -3, 5);
    ASSERT_GE(cut.size(), 128u);
    EXPECT_EQ(std::vector<uint32_t>({get16(cut, 4), get16(cut, 6), get16(cut, 8), get16(cut, 10)}),
              std::vector<uint32_t>({0, 0, uint32_t(kWidth - 1), 5}));

    struct Case {
        const char* name;
        int minx, maxx, miny, maxy;
    };
    const Case refused[] = {
        {"inverted columns", 5, 4, 0, 3},
        {"inverted rows", 0, 3, 5, 4},
        {"wholly right", kWidth, kWidth + 5, 0, 3},
        {"wholly above", 0, 3, -10, -1},
        {"extreme coordinates", INT32_MIN, INT32_MIN + 3, INT32_MAX - 3, INT32_MAX},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file("refused.pcx");
        EXPECT_EQ(kt_makepcx(c.minx, c.maxx, c.miny, c.maxy, file.c_str()), 1);
        EXPECT_FALSE(std::filesystem::exists(file));
    }

    const std::string nomem = dir.file("nomem.pcx");
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(kt_makepcx(0, 3, 0, 3, nomem.c_str()), 2);
    standin::clear_failures();
    EXPECT_FALSE(std::filesystem::exists(nomem));

    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(kt_makepcx(0, kWidth - 1, 0, kHeight - 1, "/dev/full"), 1);
        EXPECT_EQ(standin::live_objects("file"), 0);
    }
    EXPECT_EQ(kt_makepcx(0, 3, 0, 3, dir.file("no/such/dir.pcx").c_str()), 1);

    const std::string replaced = dir.file("replaced.pcx");
    ASSERT_TRUE(files_test::write_bytes(replaced, Bytes(100000, 0x55)));
    const Bytes small = make(0, 1, 0, 1, "replaced.pcx");
    EXPECT_LT(small.size(), 2000u);
    EXPECT_EQ(small[0], 10);

    kt_vbclose();
    const std::string none = dir.file("none.pcx");
    EXPECT_EQ(kt_makepcx(0, 3, 0, 3, none.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(none));
}

// The header's bytes per line are 16 bits: a region 65,535 or 65,536 pixels wide would need 65,536
// and is refused without a file; 65,534 is the widest written, and it reads back whole.
TEST_P(PcxWrite, LinesTooLongForTheHeader) {
    kt_vbclose();
    kt_vbdepth(GetParam().bits);
    const int handle = kt_vballoc(65537, 1);
    if (handle < 0 || kt_vbopen(handle) != 0) GTEST_SKIP() << "no buffer 65,537 pixels wide in this variant";
    Picture p(kt::graphics.width, 1, 0);
    p.at(2, 0) = p.at(65535, 0) = colour() & 0x7FFF;
    write(p);
    for (int minx : {0, 1}) {
        const std::string file = dir.file("long.pcx");
        EXPECT_EQ(kt_makepcx(minx, 65535, 0, 0, file.c_str()), 1) << minx;
        EXPECT_FALSE(std::filesystem::exists(file)) << minx;
    }
    const Bytes widest = make(2, 65535, 0, 0);
    ASSERT_GE(widest.size(), 128u);
    EXPECT_EQ(files_test::get16(widest, 66), 65534u);
    clear(0);
    ASSERT_EQ(kt_showpcx(dir.file("w.pcx").c_str(), 1), 0);
    EXPECT_TRUE(read() == p);
}

// Through an image buffer smaller than a code or the trailer the file is the same, byte for byte.
TEST_P(PcxWrite, SmallImageBuffers) {
    write(patterned());
    const Bytes reference = make(0, kWidth - 1, 0, kHeight - 1, "reference.pcx");
    for (int size : {1, 2, 5, 300}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> area(static_cast<size_t>(size), 0);
        kt_imagebuf(area.data(), size);
        EXPECT_EQ(make(0, kWidth - 1, 0, kHeight - 1, "small.pcx"), reference);
    }
    kt_imagebuf(nullptr, 0);
}

PCX_SUITE(PcxWrite);
