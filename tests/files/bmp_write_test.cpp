// kt_makebmp: files read back by PIL (and netpbm's strict reader) and by kt_showbmp, the exact
// layout of small files, and every refusal, in every buffer depth.
#include "file_fixture.h"

#include "../draw/draw_fixture.h"

#include <files/file_access.h>
#if KT_DIRECTX
#include <core/directdraw_state.h>
#endif

#include <climits>
#include <sstream>
#include <unistd.h>

using namespace files_test;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

class BmpWriteTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(dir.ok());
        kt_imagebuf(nullptr, 0);
        // A palette whose entries all differ, so that every index reads back as its own colour.
        unsigned char rgb[768];
        for (int i = 0; i < 256; ++i) {
            rgb[3 * i] = static_cast<unsigned char>(i * 53);
            rgb[3 * i + 1] = static_cast<unsigned char>(i * 101 + 5);
            rgb[3 * i + 2] = static_cast<unsigned char>(255 - i);
        }
        kt_setdacs(0, 256, rgb);
    }
    void TearDown() override {
        kt_imagebuf(nullptr, 0);
        EXPECT_EQ(standin::live_objects("file"), 0) << "a file was left open";
#if KT_DIRECTX
        EXPECT_EQ(kt::dd.lock_count, 0) << "the surface was left locked";
#endif
        DrawTest::TearDown();
    }

    bool eight() const { return GetParam().bits == 8; }

    // A picture of distinct pixels; on 8-bit buffers indices that the bit count can store.
    Picture picture(int bits) const {
        Picture p = patterned();
        if (eight())
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    p.at(x, y) = bits == 8 ? (x * 11 + y * 7) % 256 : 10 + (x * 3 + y * 5) % (bits == 4 ? 16 : 2);
        return p;
    }

    // The colour a pixel of the buffer stands for, as a 24-bit file stores it.
    Rgb colour(uint32_t pixel) const {
        switch (GetParam().bits) {
            case 8: {
                const PALETTEENTRY& e = kt::palette.entries[pixel & 0xFF];
                return {e.peRed, e.peGreen, e.peBlue};
            }
            case 16: {
                const bool five = GetParam().layout555;
                const int gmax = five ? 31 : 63;
                return {int((pixel >> (five ? 10 : 11) & 31) * 255 / 31), int((pixel >> 5 & gmax) * 255 / gmax),
                        int((pixel & 31) * 255 / 31)};
            }
            default: return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
        }
    }

    std::vector<int> bit_counts() const { return eight() ? std::vector<int>{8, 4, 1} : std::vector<int>{24}; }

    TempDir dir;
};

// PIL's decoding of a file, top row first; empty when it cannot decode it.
std::vector<Rgb> decode(const std::string& file, int* w, int* h) {
    TempDir tmp;
    const CommandResult r = run_command(std::string(python()) + " " + quoted(KT_BMP_SAMPLES) + " decode " + quoted(file) +
                                        " " + quoted(tmp.file("rgb")));
    std::istringstream size(r.output);
    size >> *w >> *h;
    const Bytes raw = read_bytes(tmp.file("rgb"));
    std::vector<Rgb> out;
    if (r.status != 0) return out;
    for (size_t i = 0; i + 2 < raw.size(); i += 3) out.push_back({raw[i], raw[i + 1], raw[i + 2]});
    return out;
}

// Every bit count the buffer allows, a region inside it: PIL sees the region's colours, netpbm's
// strict reader accepts the file, and kt_showbmp brings back the same pixels.
TEST_P(BmpWriteTest, FilesReadBackByOtherToolsAndByTheReader) {
    REQUIRE_PIL();
    for (int bits : bit_counts()) {
        SCOPED_TRACE(bits);
        const Picture p = picture(bits);
        write(p);
        const std::string file = dir.file("out" + std::to_string(bits) + ".bmp");
        ASSERT_EQ(kt_makebmp(3, 15, 2, 10, bits, file.c_str()), 0);
        int w = 0, h = 0;
        const std::vector<Rgb> got = decode(file, &w, &h);
        ASSERT_EQ(w, 13);
        ASSERT_EQ(h, 9);
        ASSERT_EQ(got.size(), 13u * 9u);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(got[size_t(y) * 13 + x], colour(p.at(x + 3, y + 2))) << x << "," << y;
        if (have_program("bmptopnm")) {
            EXPECT_EQ(run_command("bmptopnm " + quoted(file) + " >/dev/null 2>&1").status, 0);
        }

        clear(0);
        kt_move(3, 2);
        ASSERT_EQ(kt_showbmp(file.c_str(), 2 | 1), 0);
        const Picture back = read();
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x) {
                const bool in = x >= 3 && x <= 15 && y >= 2 && y <= 10;
                // What a 24-bit file cannot hold is not expected back: the top byte at 32 bits, the
                // unused top bit of 5-5-5 pixels.
                const uint32_t kept = GetParam().bits == 32 ? 0xFFFFFFu : GetParam().layout555 ? 0x7FFFu : ~0u;
                const uint32_t want = in ? p.at(x, y) & kept : 0;
                ASSERT_EQ(back.at(x, y), want) << x << "," << y;
            }
    }
}

// The bytes of small files: header fields, colour table, row padding.
TEST_P(BmpWriteTest, LayoutOfSmallFiles) {
    write(picture(8));
    for (int bits : bit_counts()) {
        SCOPED_TRACE(bits);
        const std::string file = dir.file("small.bmp");
        ASSERT_EQ(kt_makebmp(4, 6, 1, 2, bits, file.c_str()), 0);  // 3 x 2
        const Bytes b = read_bytes(file);
        const uint32_t table = bits == 8 ? 1024 : bits == 4 ? 64 : bits == 1 ? 8 : 0;
        const uint32_t stride = bits == 24 ? 12 : 4;
        ASSERT_EQ(b.size(), 54 + table + 2 * stride);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(get32(b, 2), b.size());
        EXPECT_EQ(get32(b, 6), 0u);
        EXPECT_EQ(get32(b, 10), 54 + table);
        EXPECT_EQ(get32(b, 14), 40u);
        EXPECT_EQ(get32(b, 18), 3u);
        EXPECT_EQ(get32(b, 22), 2u);
        EXPECT_EQ(get16(b, 26), 1u);
        EXPECT_EQ(get16(b, 28), uint32_t(bits));
        EXPECT_EQ(get32(b, 30), 0u);
        EXPECT_EQ(get32(b, 34), 2 * stride);
        for (size_t at = 38; at < 54; ++at) EXPECT_EQ(b[at], 0) << at;
        const int first = bits == 8 ? 0 : 10;
        for (uint32_t i = 0; i < table / 4; ++i) {
            const RGBQUAD& q = kt::palette.mirror[first + i];
            EXPECT_EQ(Bytes(b.begin() + 54 + 4 * i, b.begin() + 58 + 4 * i),
                      (Bytes{q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved}));
        }
        const size_t rows = 54 + table;
        const Picture p = read();
        // The first stored row is the region's bottom row, y = 2.
        if (bits == 24) {
            for (int x = 0; x < 3; ++x) {
                const Rgb c = colour(p.at(4 + x, 2));
                EXPECT_EQ(b[rows + 3 * x], c.b);
                EXPECT_EQ(b[rows + 3 * x + 1], c.g);
                EXPECT_EQ(b[rows + 3 * x + 2], c.r);
            }
            EXPECT_EQ(Bytes(b.begin() + rows + 9, b.begin() + rows + 12), (Bytes{0, 0, 0}));
        } else if (bits == 8) {
            EXPECT_EQ(Bytes(b.begin() + rows, b.begin() + rows + 4),
                      (Bytes{uint8_t(p.at(4, 2)), uint8_t(p.at(5, 2)), uint8_t(p.at(6, 2)), 0}));
        } else if (bits == 4) {
            // Each index less 10, mod 16; the zero bytes past the region pack as nibbles of 6.
            auto n = [&](int x) { return (p.at(x, 2) - 10) & 15; };
            EXPECT_EQ(Bytes(b.begin() + rows, b.begin() + rows + 4),
                      (Bytes{uint8_t(n(4) << 4 | n(5)), uint8_t(n(6) << 4 | 6), 0x66, 0x66}));
        } else {
            const uint8_t bits3 = uint8_t((p.at(4, 2) & 1) << 7 | (p.at(5, 2) & 1) << 6 | (p.at(6, 2) & 1) << 5);
            EXPECT_EQ(Bytes(b.begin() + rows, b.begin() + rows + 4), (Bytes{bits3, 0, 0, 0}));
        }
    }
}

// 4 bits keep the low four bits of index - 10, 1 bit the lowest bit: 26 comes back as 10, 12 as 10.
TEST_P(BmpWriteTest, IndicesOutsideTheStoredRangeWrapAround) {
    if (!eight()) GTEST_SKIP() << "8-bit buffers only";
    const struct {
        int bits;
        uint32_t index, back;
    } cases[] = {{4, 26, 10}, {4, 25, 25}, {4, 9, 25}, {1, 12, 10}, {1, 11, 11}, {1, 255, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, index " << c.index);
        clear(c.index);
        const std::string file = dir.file("wrap.bmp");
        ASSERT_EQ(kt_makebmp(0, 4, 0, 0, c.bits, file.c_str()), 0);
        clear(0);
        ASSERT_EQ(kt_showbmp(file.c_str(), 1), 0);
        const Picture p = read();
        for (int x = 0; x < 5; ++x) EXPECT_EQ(p.at(x, 0), c.back);
    }
}

// 16-bit pixels are widened field by field with truncation.
TEST_P(BmpWriteTest, SixteenBitFieldsWidened) {
    if (GetParam().bits != 16) GTEST_SKIP() << "16-bit buffers only";
    Picture p(kWidth, kHeight, 0);
    p.at(0, 0) = 0xFFFF;
    p.at(1, 0) = 0x8410;
    p.at(2, 0) = 0x0001;
    write(p);
    const std::string file = dir.file("sixteen.bmp");
    ASSERT_EQ(kt_makebmp(0, 2, 0, 0, 24, file.c_str()), 0);
    const Bytes b = read_bytes(file);
    ASSERT_EQ(b.size(), 54u + 12u);
    const Bytes want = GetParam().layout555 ? Bytes{255, 255, 255, 131, 0, 8, 8, 0, 0, 0, 0, 0}
                                            : Bytes{255, 255, 255, 131, 129, 131, 8, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(b.begin() + 54, b.end()), want);
}

// Output larger than the image buffer goes out in several writes and still arrives whole.
TEST_P(BmpWriteTest, OutputLargerThanTheImageBuffer) {
    REQUIRE_PIL();
    open_buffer(GetParam(), 200, 60);
    const int bits = eight() ? 8 : 24;
    const Picture p = picture(bits);
    write(p);
    for (int size : {0, 37}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> small(size_t(size ? size : 1));
        kt_imagebuf(small.data(), size);
        const std::string file = dir.file("large.bmp");
        standin::clear_calls();
        ASSERT_EQ(kt_makebmp(0, 199, 0, 59, bits, file.c_str()), 0);
        kt_imagebuf(nullptr, 0);
        const uint32_t stored = bits == 8 ? 200 : 600;
        EXPECT_GE(standin::call_count("WriteFile"), int(60 * stored / (size ? size : 4096)));
        int w = 0, h = 0;
        const std::vector<Rgb> got = decode(file, &w, &h);
        ASSERT_EQ(got.size(), 200u * 60u);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) ASSERT_EQ(got[size_t(y) * 200 + x], colour(p.at(x, y))) << x << "," << y;
    }
}

// Regions reaching outside the buffer are cut to it; nothing left of them, or an unsuitable bit
// count, or no active buffer, creates no file.
TEST_P(BmpWriteTest, RegionsAndRefusals) {
    write(picture(8));
    const std::string file = dir.file("r.bmp");
    ASSERT_EQ(kt_makebmp(-5, 100, 10, 1000, eight() ? 8 : 24, file.c_str()), 0);
    const Bytes b = read_bytes(file);
    ASSERT_GE(b.size(), 26u);
    EXPECT_EQ(get32(b, 18), uint32_t(kWidth));
    EXPECT_EQ(get32(b, 22), uint32_t(kHeight - 10));
    std::filesystem::remove(file);

    const struct {
        int minx, maxx, miny, maxy, bits;
    } refused[] = {
        {0, 3, 0, 3, 16}, {0, 3, 0, 3, 32}, {0, 3, 0, 3, 0}, {0, 3, 0, 3, 2},
        {0, 3, 0, 3, eight() ? 24 : 8}, {0, 3, 0, 3, eight() ? 24 : 4}, {0, 3, 0, 3, eight() ? 24 : 1},
        {3, 2, 0, 3, eight() ? 8 : 24}, {0, 3, 5, 4, eight() ? 8 : 24}, {kWidth, kWidth + 5, 0, 3, eight() ? 8 : 24},
        {INT_MIN, -1, 0, 3, eight() ? 8 : 24}, {0, 3, INT_MIN, INT_MIN + 1, eight() ? 8 : 24},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.minx << " " << r.maxx << " " << r.miny << " " << r.maxy << " " << r.bits);
        EXPECT_EQ(kt_makebmp(r.minx, r.maxx, r.miny, r.maxy, r.bits, file.c_str()), 1);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    kt_vbclose();
    EXPECT_EQ(kt_makebmp(0, 3, 0, 3, eight() ? 8 : 24, file.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A file that cannot be made whole is reported: no memory (2, and no file made or replaced), a
// file that cannot be created or written (1). An existing file is replaced.
TEST_P(BmpWriteTest, FailuresAndReplacing) {
    const int bits = eight() ? 8 : 24;
    const std::string file = dir.file("f.bmp");
    ASSERT_TRUE(write_text(file, "an older file, longer than the new one will be ........................................"
                                 "................................................................................"));
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(kt_makebmp(0, 3, 0, 3, bits, file.c_str()), 2);
    EXPECT_EQ(read_bytes(file)[0], 'a');

    ASSERT_EQ(kt_makebmp(0, 0, 0, 0, bits, file.c_str()), 0);
    EXPECT_EQ(read_bytes(file).size(), 54u + (bits == 8 ? 1024 : 0) + 4);

    EXPECT_EQ(kt_makebmp(0, 3, 0, 3, bits, dir.file("no/such/dir.bmp").c_str()), 1);
    // The header, the colour table (8 bits), the rows.
    for (int nth = 1; nth <= (bits == 8 ? 3 : 2); ++nth) {
        standin::clear_failures();
        standin::fail_call("WriteFile", nth);
        EXPECT_EQ(kt_makebmp(0, 3, 0, 3, bits, file.c_str()), 1) << nth;
    }
    standin::clear_failures();
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(kt_makebmp(0, kWidth - 1, 0, kHeight - 1, bits, "/dev/full"), 1);
    }
}

DRAW_SUITE(BmpWriteTest);

}  // namespace
