// kt_showpcx and the PCX queries: files made by ImageMagick, PIL and netpbm shown in every depth and
// compared with each tool's own decoding; palette handling; placement and clipping; the run-length
// decoder on crafted files; hostile headers and data; memory mode and small chunks.
#include "pcx_fixture.h"

#include <core/state.h>
#include <standin.h>

#include <map>

using namespace pcx_test;
using files_test::quoted;

namespace {

constexpr int kKeepPalette = 1, kAtPosition = 2, kMemory = 4, kNoReduction = 8;

struct ToolCase {
    const char* name;
    const char* source;   // "many" (150 colours), "twelve", "four" or "two"
    const char* program;  // what must be installed: "convert", "pil" or "ppmtopcx"
    const char* make;     // shell command; IN is the source PPM, OUT the PCX file
    const char* decoder;  // the tool whose decoding is the reference
    bool three_planes;
};

const char* const kPil = "/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); ";

const ToolCase kToolCases[] = {
    {"convert_palette", "many", "convert", "convert IN -type palette PCX:OUT", "convert", false},
    {"convert_truecolor", "many", "convert", "convert IN -type truecolor PCX:OUT", "convert", true},
    {"convert_two_colour", "two", "convert", "convert IN -type palette PNG8:OUT.png && convert OUT.png PCX:OUT", "convert",
     false},
    {"pil_palette", "many", "pil", "PIL im.convert(\"P\", palette=Image.ADAPTIVE, colors=200).save(sys.argv[2])' IN OUT",
     "pil", false},
    {"pil_grey", "many", "pil", "PIL im.convert(\"L\").save(sys.argv[2])' IN OUT", "pil", false},
    {"pil_rgb", "many", "pil", "PIL im.save(sys.argv[2])' IN OUT", "pil", true},
    {"netpbm_sixteen", "twelve", "ppmtopcx", "ppmtopcx -planes=4 IN > OUT 2>/dev/null", "netpbm", false},
    {"netpbm_eight_bit", "many", "ppmtopcx", "ppmtopcx -8bit IN > OUT 2>/dev/null", "netpbm", false},
    {"netpbm_24_bit", "many", "ppmtopcx", "ppmtopcx -24bit IN > OUT 2>/dev/null", "netpbm", true},
    {"netpbm_two_colour", "two", "ppmtopcx", "ppmtopcx IN > OUT 2>/dev/null", "netpbm", false},
    {"netpbm_four_colour", "four", "ppmtopcx", "ppmtopcx IN > OUT 2>/dev/null", "netpbm", false},
};

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// The wide source is more than a 4096-byte chunk of coded data in every form, so refills fall
// inside the image data.
RgbImage source_image(const std::string& kind) {
    if (kind == "two") return two_colour_image(45, 19);
    if (kind == "twelve") return pattern_image(37, 23, 12);
    if (kind == "four") return pattern_image(45, 19, 4);
    return pattern_image(97, 61, 150);
}

}  // namespace

class PcxRead : public PcxTest {
protected:
    // Makes the case's file from its source picture; empty when the tool is missing or fails.
    std::string make_file(const ToolCase& c, const RgbImage& source) {
        const std::string in = put_file(std::string(c.name) + ".ppm", as_ppm(source));
        const std::string out = dir.file(std::string(c.name) + ".pcx");
        std::string command = replace_all(c.make, "PIL ", kPil);
        command = replace_all(replace_all(command, "IN", quoted(in)), "OUT", quoted(out));
        if (files_test::run_command(command).status != 0) return "";
        return out;
    }

    bool have(const std::string& program) {
        return program == "pil" ? files_test::have_pil() : files_test::have_program(program);
    }

    // A buffer exactly the size of the picture, so nothing else counts in the colour reduction.
    void reopen(int width, int height) {
        kt_vbclose();
        open_buffer(GetParam(), width, height);
    }

    // The pixel a crafted palette image's index shows as, with the palette as it now stands.
    // (direct colour: the ColorValueTable entry, which the tool-file tests check against real colours)
    uint32_t index_pixel(int index) const {
        return eight_bit() ? uint32_t(index) : kt::palette_pixel(static_cast<uint8_t>(index));
    }

    // base with the index grid's pixels placed at (x0, y0), cut to the buffer.
    Picture placed(Picture base, const std::vector<std::vector<int>>& grid, int64_t x0, int64_t y0) const {
        for (size_t y = 0; y < grid.size(); ++y)
            for (size_t x = 0; x < grid[y].size(); ++x) base.set(x0 + int64_t(x), y0 + int64_t(y), index_pixel(grid[y][x]));
        return base;
    }

    // A crafted 256-colour file of the grid's size whose data codes the grid byte by byte.
    static Crafted grid_file(const std::vector<std::vector<int>>& grid, int xmin = 0, int ymin = 0) {
        Crafted c;
        c.xmin = xmin, c.ymin = ymin;
        c.xmax = xmin + int(grid[0].size()) - 1, c.ymax = ymin + int(grid.size()) - 1;
        c.bytes_per_line = int(grid[0].size());
        for (const auto& row : grid)
            for (int v : row) {
                if (v >= 0xC0) c.data.push_back(0xC1);
                c.data.push_back(static_cast<unsigned char>(v));
            }
        c.trailer = test_trailer();
        return c;
    }

    // 8-bit buffers keep the file's indices (flag 8); direct-colour ones take the file's colours.
    int index_flags() const { return eight_bit() ? kNoReduction : 0; }

    static std::vector<unsigned char> palette_now() {
        std::vector<unsigned char> p(768);
        kt_getdacs(0, 256, p.data());
        return p;
    }
};

// Each tool's file shown in a buffer of its size gives the tool's own picture: exact colours at 8
// (after the reduction, since no file has more than 236 colours), 24 and 32 bits, the colours cut to
// the layout at 16. A 24-bit file on an 8-bit buffer is refused with 3 and draws nothing.
TEST_P(PcxRead, ToolFilesShowAsTheToolsDecodeThem) {
    for (const ToolCase& c : kToolCases) {
        SCOPED_TRACE(c.name);
        if (!have(c.program) || !have(c.decoder == std::string("netpbm") ? "pcxtoppm" : c.decoder)) {
            ADD_FAILURE() << c.program << " or " << c.decoder << " missing";
            continue;
        }
        const RgbImage source = source_image(c.source);
        const std::string file = make_file(c, source);
        ASSERT_FALSE(file.empty()) << "the tool could not make the file";
        const RgbImage reference = decode_with(c.decoder, file, source.width, source.height);
        ASSERT_FALSE(reference.rgb.empty()) << "the tool could not read its file";

        reopen(source.width, source.height);
        const Picture before = read();
        const int result = kt_showpcx(file.c_str(), 0);
        EXPECT_EQ(standin::live_objects("file"), 0);
        if (kt::kDirectX) {
            EXPECT_EQ(kt::active.row0, nullptr) << "the surface is still locked";
        }
        if (c.three_planes && eight_bit()) {
            EXPECT_EQ(result, 3);
            EXPECT_PICTURE(read(), before);
            continue;
        }
        EXPECT_EQ(result, 0);
        expect_shows(reference);
    }
}

// On 8-bit buffers: flag 0 fits the trailer into entries 10 to 245 and renumbers the pixels; flag 8
// keeps the file's indices and sets entries 10 to 245 from the trailer's own; flag 1 keeps the
// indices and leaves the palette alone.
TEST_P(PcxRead, EightBitPaletteFlags) {
    if (!eight_bit()) GTEST_SKIP() << "8-bit buffers only";
    REQUIRE_PROGRAM("convert");
    REQUIRE_PIL();
    const RgbImage source = pattern_image(40, 20, 150);
    const std::string file = make_file(kToolCases[0], source);
    ASSERT_FALSE(file.empty());
    const Bytes indices = pil_indices(file);
    ASSERT_EQ(indices.size(), size_t(40 * 20));
    const Bytes bytes = files_test::read_bytes(file);
    const Bytes trailer(bytes.end() - 768, bytes.end());
    reopen(40, 20);

    ASSERT_EQ(kt_showpcx(file.c_str(), 0), 0);
    Picture shown = read();
    for (uint32_t v : shown.pixels) {
        EXPECT_GE(v, 10u);
        EXPECT_LE(v, 245u);
    }
    expect_shows(decode_with("convert", file, 40, 20));

    for (int flags : {kNoReduction, kKeepPalette}) {
        SCOPED_TRACE(flags);
        clear(0);
        const auto palette_before = palette_now();
        ASSERT_EQ(kt_showpcx(file.c_str(), flags), 0);
        shown = read();
        for (int i = 0; i < 40 * 20; ++i) ASSERT_EQ(shown.pixels[size_t(i)], indices[size_t(i)]) << "pixel " << i;
        auto expected = palette_before;
        if (flags == kNoReduction) std::copy(trailer.begin() + 30, trailer.begin() + 30 + 236 * 3, expected.begin() + 30);
        EXPECT_EQ(palette_now(), expected);
    }
}

// Files without a usable trailer take the 16 header colours: at 10 to 25 on 8-bit buffers and 0
// to 15 on direct colour. That covers version 3, version 5 without a trailer, 16- and 2-colour
// files, and a 16-, 4- or 2-colour file whose byte at the trailer's place happens to be 12. On 8
// bits 16-colour values become 10 to 25, 4-colour values 10 to 13 and 2-colour bits 10 and 11.
TEST_P(PcxRead, HeaderPaletteWhereThereIsNoTrailer) {
    Bytes header_colours(48);
    for (int i = 0; i < 48; ++i) header_colours[size_t(i)] = static_cast<unsigned char>(i * 5 + 1);
    struct Case {
        const char* name;
        int version, bits, planes;
        bool trailer;
        int first_pixel;  // what the first image byte 0x35 gives on 8 bits
    };
    const Case cases[] = {
        {"version 3 with a trailer", 3, 8, 1, true, 0x35},
        {"version 5 without a trailer", 5, 8, 1, false, 0x35},
        {"16 colours with a 12 at the trailer's place", 5, 1, 4, true, 10 + 0b0000},
        {"4 colours with a 12 at the trailer's place", 5, 1, 2, true, 10 + 0b00},
        {"2 colours with a 12 at the trailer's place", 5, 1, 1, true, 10 + 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(0);
        Crafted f;
        f.version = c.version, f.bits = c.bits, f.planes = c.planes;
        f.xmax = 7, f.ymax = 0, f.bytes_per_line = c.bits == 8 ? 8 : 1;
        f.header_palette = header_colours;
        for (int i = 0; i < 8 * c.planes; ++i) f.data.push_back(0x35);
        if (c.trailer) f.trailer = test_trailer();
        ASSERT_EQ(kt_showpcx(put_file("h.pcx", f.file()).c_str(), 0), 0);
        const auto p = palette_now();
        const int first = eight_bit() ? 10 : 0;
        EXPECT_TRUE(std::equal(header_colours.begin(), header_colours.end(), p.begin() + 3 * first));
        if (eight_bit()) {
            EXPECT_EQ(read().at(0, 0), uint32_t(c.first_pixel));
        }
    }
    // 0x35 = 00110101: the 16-colour pixels take one bit of each plane, the 2-colour ones one bit.
    const Picture shown = read();
    if (eight_bit()) {
        const uint32_t bits[8] = {0, 0, 1, 1, 0, 1, 0, 1};
        for (int x = 0; x < 8; ++x) EXPECT_EQ(shown.at(x, 0), 10 + bits[x]) << x;
    }
}

// 16- and 2-colour pixels on direct colour take palette entries 0 to 15 (the header colours).
TEST_P(PcxRead, SixteenColoursFromAllFourPlanes) {
    Crafted f;
    f.version = 5, f.bits = 1, f.planes = 4, f.xmax = 7, f.ymax = 0, f.bytes_per_line = 1;
    for (int i = 0; i < 48; ++i) f.header_palette.push_back(static_cast<unsigned char>(i * 5 + 1));
    f.data = {0xC1, 0xF0, 0xC1, 0xCC, 0xAA, 0x0F};  // planes 0 to 3: every pixel a different value
    ASSERT_EQ(kt_showpcx(put_file("s.pcx", f.file()).c_str(), 0), 0);
    const Picture shown = read();
    for (int x = 0; x < 8; ++x) {
        const int bit = 7 - x;
        const int value = ((0xF0 >> bit) & 1) | ((0xCC >> bit) & 1) << 1 | ((0xAA >> bit) & 1) << 2 | ((0x0F >> bit) & 1) << 3;
        if (eight_bit()) {
            EXPECT_EQ(shown.at(x, 0), uint32_t(10 + value)) << x;
        } else {
            EXPECT_EQ(shown.at(x, 0), pixel_of(value * 15 + 1, value * 15 + 6, value * 15 + 11)) << x;
        }
    }
}

// 4-colour files as ppmtopcx writes them by default, 2 planes of 1 bit: plane 0 is the low bit of
// the header palette index. A row of black, red, green and blue comes out in those colours at every
// depth, at 10 to 13 on 8 bits as the 16-colour files are placed.
TEST_P(PcxRead, FourColoursFromTwoPlanes) {
    REQUIRE_PROGRAM("ppmtopcx");
    const unsigned char colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    RgbImage source{11, 3, Bytes(11 * 3 * 3)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x) {
            const unsigned char* c = colours[(x + y) % 4];
            std::copy(c, c + 3, &source.rgb[(size_t(y) * 11 + x) * 3]);
        }
    const std::string ppm = put_file("four.ppm", as_ppm(source));
    const std::string file = dir.file("four.pcx");
    ASSERT_EQ(files_test::run_command("ppmtopcx " + quoted(ppm) + " > " + quoted(file) + " 2>/dev/null").status, 0);
    const Bytes bytes = files_test::read_bytes(file);
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(bytes[1], 5);   // version
    EXPECT_EQ(bytes[3], 1);   // bits per pixel
    EXPECT_EQ(bytes[65], 2);  // planes

    reopen(11, 3);
    ASSERT_EQ(kt_showpcx(file.c_str(), 0), 0);
    expect_shows(source);
    if (eight_bit()) {
        const Picture shown = read();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x) {
                EXPECT_GE(shown.at(x, y), 10u);
                EXPECT_LE(shown.at(x, y), 13u);
            }
    }
    EXPECT_EQ(kt_pcxpal(file.c_str(), nullptr), 16);
}

// The image's corner at (Xmin, Ymin), or with flag 2 at the graphics position; whatever falls
// outside the buffer is cut off and nothing around the image changes.
TEST_P(PcxRead, PlacementAndClipping) {
    const std::vector<std::vector<int>> grid = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}};
    struct Case {
        const char* name;
        int xmin, ymin, flags, gx, gy;
        int64_t x0, y0;
    };
    const Case cases[] = {
        {"at the window", 5, 3, 0, 0, 0, 5, 3},
        {"at the graphics position", 5, 3, kAtPosition, 2, 1, 2, 1},
        {"left and top cut off", 0, 0, kAtPosition, -2, -1, -2, -1},
        {"right and bottom cut off", 21, 14, 0, 0, 0, 21, 14},
        {"far above and left", 0, 0, kAtPosition, -100, -100, -100, -100},
        {"wholly right", 24, 0, 0, 0, 0, 24, 0},
        {"wholly below", 0, 16, 0, 0, 0, 0, 16},
        {"window at the coordinate limit", 65530, 65533, 0, 0, 0, 65530, 65533},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture background = patterned();
        write(background);
        kt_move(c.gx, c.gy);
        ASSERT_EQ(kt_showpcx(put_file("p.pcx", grid_file(grid, c.xmin, c.ymin).file()).c_str(), index_flags() | c.flags), 0);
        EXPECT_PICTURE(read(), placed(background, grid, c.x0, c.y0));
        EXPECT_EQ(kt::graphics.x, c.gx);
        EXPECT_EQ(kt::graphics.y, c.gy);
    }
}

// The run-length decoder on crafted data: runs carried across lines, the empty count, a data
// byte of 0xC0 or more as a run of one, data that ends early (the remaining rows repeat the line),
// lines shorter than the width (the missing bytes are 0) and padding past the width.
TEST_P(PcxRead, DecoderOnCraftedData) {
    using Grid = std::vector<std::vector<int>>;
    struct Case {
        const char* name;
        int width, height, bytes_per_line;
        Bytes data;
        Grid expected;
    };
    const Case cases[] = {
        {"a run crosses the end of a line", 4, 3, 4, {0xC6, 7, 1, 2, 0xC4, 9}, {{7, 7, 7, 7}, {7, 7, 1, 2}, {9, 9, 9, 9}}},
        {"a run covers several lines", 2, 3, 2, {0xC5, 3, 4}, {{3, 3}, {3, 3}, {3, 4}}},
        {"a run of 63 fills lines exactly", 3, 21, 3, {0xFF, 5}, Grid(21, {5, 5, 5})},
        {"count 0 takes its value and writes nothing", 3, 1, 3, {0xC0, 0x55, 1, 2, 3}, {{1, 2, 3}}},
        {"high values as runs of one", 2, 1, 2, {0xC1, 0xC5, 0xC1, 0xFF}, {{0xC5, 0xFF}}},
        {"data ends inside a line", 3, 3, 3, {1, 2, 3, 4}, {{1, 2, 3}, {4, 2, 3}, {4, 2, 3}}},
        {"data ends after a count byte", 2, 2, 2, {5, 6, 0xC3}, {{5, 6}, {5, 6}}},
        {"data ends inside a carried run", 2, 3, 2, {0xC3, 8, }, {{8, 8}, {8, 8}, {8, 8}}},
        {"no data at all", 2, 2, 2, {}, {{0, 0}, {0, 0}}},
        {"lines shorter than the width", 4, 2, 2, {1, 2, 3, 4}, {{1, 2, 0, 0}, {3, 4, 0, 0}}},
        {"no bytes per line", 3, 2, 0, {7, 7}, {{0, 0, 0}, {0, 0, 0}}},
        {"padding past the width", 3, 2, 4, {1, 2, 3, 9, 4, 5, 6, 9}, {{1, 2, 3}, {4, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture background = patterned();
        write(background);
        Crafted f;
        f.xmax = c.width - 1, f.ymax = c.height - 1, f.bytes_per_line = c.bytes_per_line, f.data = c.data;
        // No trailer: the data would run on into it. The pixels are checked against the palette
        // as the call leaves it.
        ASSERT_EQ(kt_showpcx(put_file("d.pcx", f.file()).c_str(), kKeepPalette), 0);
        EXPECT_PICTURE(read(), placed(background, c.expected, 0, 0));
    }
}

// Headers and data made to push the reader outside its memory: each gives its code or a clipped
// picture, and the file is closed every time.
TEST_P(PcxRead, HostileFiles) {
    struct Case {
        const char* name;
        Bytes file;
        int direct_result, eight_bit_result;
    };
    auto crafted = [](auto change) {
        Crafted c;
        c.xmax = 3, c.ymax = 3, c.bytes_per_line = 4;
        c.data = {0xFF, 1, 0xFF, 2};
        change(c);
        return c.file();
    };
    Bytes short_header = crafted([](Crafted&) {});
    short_header.resize(100);
    const Case cases[] = {
        {"header cut short", short_header, 2, 2},
        {"not a PCX file", [&] { Bytes b = crafted([](Crafted&) {}); b[0] = 11; return b; }(), 2, 2},
        {"inverted window", crafted([](Crafted& c) { c.xmin = 5, c.xmax = 4; }), 0, 0},
        {"largest window, little data", crafted([](Crafted& c) { c.xmax = c.ymax = 65535, c.bytes_per_line = 65535; }), 0, 0},
        {"largest line", crafted([](Crafted& c) { c.planes = 255, c.bytes_per_line = 65535; }), 0, 0},
        {"no planes", crafted([](Crafted& c) { c.planes = 0; }), 0, 0},
        {"16 colours, one byte per line, wide", crafted([](Crafted& c) { c.planes = 4, c.bits = 1, c.bytes_per_line = 1, c.xmax = 5000; }), 0, 0},
        {"24 bits, one byte per line, wide", crafted([](Crafted& c) { c.planes = 3, c.bytes_per_line = 1, c.xmax = 5000; }), 0, 3},
        {"2 colours, no bytes per line", crafted([](Crafted& c) { c.bits = 1, c.bytes_per_line = 0, c.xmax = 5000; }), 0, 0},
        {"runs past the end of the data", crafted([](Crafted& c) { c.data = {0xFF, 1, 0xFF}; }), 0, 0},
        {"a trailer cut short", crafted([](Crafted& c) { c.trailer = test_trailer(); c.trailer.resize(300); }), 0, 0},
        {"4 planes of 8 bits (RGBA)", crafted([](Crafted& c) { c.planes = 4; }), 3, 3},
        {"3 planes of 1 bit", crafted([](Crafted& c) { c.planes = 3, c.bits = 1; }), 3, 3},
        {"4 bits in one plane", crafted([](Crafted& c) { c.bits = 4; }), 3, 3},
    };
    const int globals = standin::live_objects("global");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(patterned());
        EXPECT_EQ(kt_showpcx(put_file("x.pcx", c.file).c_str(), 0), eight_bit() ? c.eight_bit_result : c.direct_result);
        EXPECT_EQ(standin::live_objects("file"), 0);
        EXPECT_EQ(standin::live_objects("global"), globals);
        if (kt::kDirectX) {
            EXPECT_EQ(kt::active.row0, nullptr) << "the surface is still locked";
        }
    }
}

// Lines far shorter than a wide buffer needs (one byte per plane, 3000 columns): the columns the
// line does not reach come out as value 0 instead of being read from past it.
TEST_P(PcxRead, ShortLinesOnAWideBuffer) {
    reopen(3000, 2);
    struct Case {
        const char* name;
        int planes, bits;
        Bytes data;                // one line
        uint32_t first_eight_bit;  // pixel 0 on 8 bits; from column 64 on every pixel shows value 0
    };
    const Case cases[] = {
        {"256 colours", 1, 8, {0x21}, 0x21},
        {"16 colours", 4, 1, {0xC1, 0x80, 0xC1, 0x80, 0xC1, 0x80, 0xC1, 0x80}, 10 + 15},
        {"24 bits", 3, 8, {0x21, 0x22, 0x23}, 0},
        {"2 colours", 1, 1, {0xC1, 0x80}, 10 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear(0x5A);
        Crafted f;
        f.planes = c.planes, f.bits = c.bits, f.xmax = 2999, f.ymax = 0, f.bytes_per_line = 1, f.data = c.data;
        const int result = kt_showpcx(put_file("wide.pcx", f.file()).c_str(), kKeepPalette);
        if (c.planes == 3 && eight_bit()) {
            EXPECT_EQ(result, 3);
            continue;
        }
        ASSERT_EQ(result, 0);
        const Picture shown = read();
        const uint32_t zero = eight_bit() ? (c.bits == 1 ? 10u : 0u) : c.planes == 3 ? pixel_of(0, 0, 0) : index_pixel(0);
        if (eight_bit()) {
            EXPECT_EQ(shown.at(0, 0), c.first_eight_bit);
        }
        int wrong = 0;
        for (int x = 64; x < 3000; ++x) wrong += shown.at(x, 0) != zero;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(shown.at(1, 1), eight_bit() ? 0x5Au : (0x5Au & mask()));
    }
}

// A file too short to hold a trailer after its header has none, even where a 12 lies 769 bytes
// before its end (here inside the header).
TEST_P(PcxRead, ShortFileHasNoTrailer) {
    Crafted f;
    f.xmax = 1, f.ymax = 0, f.bytes_per_line = 2, f.data = {3, 4};
    for (int i = 0; i < 48; ++i) f.header_palette.push_back(static_cast<unsigned char>(200 - i));
    f.header_palette[15] = 12;  // file offset 31: 769 bytes before the end of an 800-byte file
    Bytes file = f.file();
    file.resize(800, 0);
    ASSERT_EQ(kt_showpcx(put_file("t.pcx", file).c_str(), kNoReduction), 0);
    const auto p = palette_now();
    EXPECT_TRUE(std::equal(f.header_palette.begin(), f.header_palette.end(), p.begin() + (eight_bit() ? 30 : 0)));
}

// Memory mode: the file image in the caller's buffer (exactly its size, so any read past it
// shows), the name ignored, the same picture as from the file, and the image buffer left as it
// was set. A declared size short of the file hides the trailer; one below the header is not a PCX.
TEST_P(PcxRead, MemoryMode) {
    REQUIRE_PROGRAM("convert");
    const RgbImage source = pattern_image(97, 61, 150);
    const std::string file = make_file(kToolCases[0], source);
    ASSERT_FALSE(file.empty());
    const Bytes bytes = files_test::read_bytes(file);
    reopen(97, 61);

    std::vector<unsigned char> image(bytes);
    kt_imagebuf(image.data(), int(image.size()));
    EXPECT_EQ(kt_showpcx("no such file.pcx", kMemory), 0);
    EXPECT_EQ(kt::image_buffer.data, image.data());
    EXPECT_EQ(kt::image_buffer.size, int(image.size()));
    expect_shows(decode_with("convert", file, 97, 61));

    // Declared one byte short: the header's 16 colours are taken instead of the trailer.
    std::vector<unsigned char> shorter(bytes.begin(), bytes.end() - 1);
    kt_imagebuf(shorter.data(), int(shorter.size()));
    EXPECT_EQ(kt_showpcx(nullptr, kMemory | kNoReduction), 0);
    const auto p = palette_now();
    EXPECT_TRUE(std::equal(bytes.begin() + 16, bytes.begin() + 64, p.begin() + (eight_bit() ? 30 : 0)));

    for (size_t size : {size_t(1), size_t(127), size_t(128), size_t(200)}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + long(size));
        kt_imagebuf(cut.data(), int(cut.size()));
        EXPECT_EQ(kt_showpcx(nullptr, kMemory), size < 128 ? 2 : 0);
        EXPECT_EQ(kt::image_buffer.data, cut.data());
    }
    kt_imagebuf(nullptr, 0);
}

// File mode through a tiny image buffer: every refill boundary falls somewhere new, between a
// count and its value too, and the picture is the same.
TEST_P(PcxRead, SmallChunks) {
    REQUIRE_PROGRAM("convert");
    const RgbImage source = pattern_image(41, 17, 150);
    const std::string file = make_file(kToolCases[eight_bit() ? 0 : 1], source);
    ASSERT_FALSE(file.empty());
    const RgbImage reference = decode_with("convert", file, 41, 17);
    reopen(41, 17);
    for (int size : {1, 2, 7}) {
        SCOPED_TRACE(size);
        clear(0);
        std::vector<unsigned char> chunk(size_t(size), 0);
        kt_imagebuf(chunk.data(), size);
        EXPECT_EQ(kt_showpcx(file.c_str(), 0), 0);
        expect_shows(reference);
    }
    kt_imagebuf(nullptr, 0);
}

// Codes before any drawing: no buffer (nothing opened), a missing file, and no memory for the row
// (the file closed again).
TEST_P(PcxRead, FailureCodes) {
    const std::string file = put_file("f.pcx", grid_file({{1, 2}, {3, 4}}).file());
    EXPECT_EQ(kt_showpcx(dir.file("missing.pcx").c_str(), 0), 1);
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(kt_showpcx(file.c_str(), 0), 4);
    EXPECT_EQ(standin::live_objects("file"), 0);
    standin::clear_failures();
    kt_vbclose();
    standin::clear_calls();
    EXPECT_EQ(kt_showpcx(file.c_str(), 0), 0);
    EXPECT_EQ(standin::call_count("CreateFileA"), 0);
}

// The DirectX variant lets the lock go while the palette is set and takes it again after. When the
// surface will not lock again the reader ends there with 0: a direct-colour buffer, whose colours
// come first, is left as it was; an 8-bit one, whose colours come last, holds the picture; and the
// surface is left unlocked either way.
TEST_P(PcxRead, SurfaceThatWillNotLockAgainAfterThePalette) {
    if (!kt::kDirectX) GTEST_SKIP() << "the native variant has no lock";
    const std::string file = put_file("relock.pcx", grid_file({{1, 2, 3}, {4, 5, 6}}).file());
    write(patterned());
    const Picture before = read();
    standin::clear_calls();
    ASSERT_EQ(kt_showpcx(file.c_str(), index_flags()), 0);
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), 2);  // the second after the palette call
    const Picture drawn = read();
    ASSERT_NE(drawn, before);

    write(before);
    standin::fail_call("IDirectDrawSurface::Lock", 2);
    EXPECT_EQ(kt_showpcx(file.c_str(), index_flags()), 0);
    EXPECT_EQ(kt::active.row0, nullptr) << "the surface is still locked";
    EXPECT_EQ(standin::live_objects("file"), 0);
    EXPECT_PICTURE(read(), eight_bit() ? drawn : before);
}

PCX_SUITE(PcxRead);

// The queries need no buffer.
class PcxQuery : public MachineTest {
protected:
    std::string put_file(const std::string& name, const Bytes& bytes) const {
        const std::string path = dir.file(name);
        EXPECT_TRUE(files_test::write_bytes(path, bytes));
        return path;
    }
    files_test::TempDir dir;
};

TEST_F(PcxQuery, HeaderRangeAndSize) {
    Crafted f;
    f.xmin = 100, f.ymin = 50, f.xmax = 136, f.ymax = 72, f.bytes_per_line = 38;
    const Bytes bytes = f.file();
    const std::string file = put_file("q.pcx", bytes);
    unsigned char header[128] = {};
    EXPECT_EQ(kt_pcxhead(file.c_str(), header), 0);
    EXPECT_TRUE(std::equal(header, header + 128, bytes.begin()));
    int minx, maxx, miny, maxy, width, height;
    EXPECT_EQ(kt_pcxrange(header, &minx, &maxx, &miny, &maxy), 0);
    EXPECT_EQ(std::vector<int>({minx, maxx, miny, maxy}), std::vector<int>({100, 136, 50, 72}));
    EXPECT_EQ(kt_pcxsize(header, &width, &height), 0);
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 23);

    // The fields are unsigned 16-bit values; an inverted window gives a size of 0 or less.
    header[8] = header[9] = 0xFF;  // Xmax 65535
    header[10] = 0, header[11] = 0;  // Ymax 0 < Ymin
    kt_pcxrange(header, &minx, &maxx, &miny, &maxy);
    EXPECT_EQ(maxx, 65535);
    kt_pcxsize(header, &width, &height);
    EXPECT_EQ(width, 65436);
    EXPECT_EQ(height, -49);

    header[0] = 11;
    EXPECT_EQ(kt_pcxrange(header, &minx, &maxx, &miny, &maxy), 0);
    EXPECT_EQ(std::vector<int>({minx, maxx, miny, maxy}), std::vector<int>({-1, -1, -1, -1}));
    EXPECT_EQ(kt_pcxsize(header, &width, &height), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);

    EXPECT_EQ(kt_pcxhead(dir.file("missing.pcx").c_str(), header), -1);
    EXPECT_EQ(kt_pcxhead(put_file("short.pcx", Bytes(bytes.begin(), bytes.begin() + 127)).c_str(), header), -2);
    Bytes wrong = bytes;
    wrong[0] = 0;
    EXPECT_EQ(kt_pcxhead(put_file("wrong.pcx", wrong).c_str(), header), -2);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// The palette query: the trailer's 256 colours, the header's 16, or none for 24-bit files.
TEST_F(PcxQuery, Palette) {
    Bytes header_colours(48);
    for (int i = 0; i < 48; ++i) header_colours[size_t(i)] = static_cast<unsigned char>(3 * i + 2);
    const Bytes trailer = test_trailer();
    struct Case {
        const char* name;
        int version, bits, planes;
        bool trailer;
        int expected;
    };
    const Case cases[] = {
        {"256 colours with a trailer", 5, 8, 1, true, 256},
        {"256 colours without a trailer", 5, 8, 1, false, 16},
        {"version 3 with a trailer", 3, 8, 1, true, 16},
        {"version -1 (signed) with a trailer", 255, 8, 1, true, 16},
        {"16 colours with a trailer", 5, 1, 4, true, 16},
        {"24 bits", 5, 8, 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crafted f;
        f.version = c.version, f.bits = c.bits, f.planes = c.planes, f.xmax = 1, f.bytes_per_line = 2;
        f.header_palette = header_colours;
        f.data = {1, 2, 3, 4, 5, 6};
        if (c.trailer) f.trailer = trailer;
        const std::string file = put_file("pal.pcx", f.file());
        std::vector<unsigned char> colours(768, 0xEE);
        EXPECT_EQ(kt_pcxpal(file.c_str(), colours.data()), c.expected);
        EXPECT_EQ(kt_pcxpal(file.c_str(), nullptr), c.expected);
        if (c.expected == 256) {
            EXPECT_TRUE(std::equal(colours.begin(), colours.end(), trailer.begin() + 1));
        }
        if (c.expected == 16) {
            EXPECT_TRUE(std::equal(header_colours.begin(), header_colours.end(), colours.begin()));
            EXPECT_EQ(colours[48], 0xEE) << "only 16 entries are written";
        }
        if (c.expected == 0) {
            EXPECT_EQ(colours[0], 0xEE);
        }
    }
    EXPECT_EQ(kt_pcxpal(dir.file("missing.pcx").c_str(), nullptr), -1);
    EXPECT_EQ(kt_pcxpal(put_file("short.pcx", Bytes(100, 10)).c_str(), nullptr), -2);
    // A file shorter than header and trailer together: its last 769 bytes reach into the header.
    Crafted f;
    f.xmax = 1, f.bytes_per_line = 2, f.header_palette = header_colours;
    Bytes small = f.file();
    small.resize(800, 0);
    small[31] = 12;
    EXPECT_EQ(kt_pcxpal(put_file("small.pcx", small).c_str(), nullptr), 16);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// The palette query agrees with PIL on a file ImageMagick made.
TEST_F(PcxQuery, PaletteOfAToolFile) {
    REQUIRE_PROGRAM("convert");
    REQUIRE_PIL();
    const std::string ppm = put_file("s.ppm", as_ppm(pattern_image(20, 10, 40)));
    const std::string file = dir.file("s.pcx");
    ASSERT_EQ(files_test::run_command("convert " + quoted(ppm) + " -type palette PCX:" + quoted(file)).status, 0);
    const auto pil = files_test::run_command(std::string(files_test::python()) +
                                             " -c 'import sys; from PIL import Image; "
                                             "sys.stdout.buffer.write(bytes(Image.open(sys.argv[1]).getpalette()[:768]))' " +
                                             quoted(file));
    ASSERT_EQ(pil.status, 0);
    std::vector<unsigned char> colours(768);
    ASSERT_EQ(kt_pcxpal(file.c_str(), colours.data()), 256);
    const Bytes expected(pil.output.begin(), pil.output.end());
    const size_t n = std::min<size_t>(expected.size(), 768);
    EXPECT_TRUE(std::equal(colours.begin(), colours.begin() + long(n), expected.begin()));
}
