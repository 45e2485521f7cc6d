// What the PCX tests share: a buffer of each depth (from the drawing fixture), source pictures as
// RGB, PCX files made and decoded by outside tools, PCX files crafted byte by byte, and the colour
// each depth stores for an RGB triple.
#pragma once

#include "../draw/draw_fixture.h"
#include "file_fixture.h"

#include <core/colors.h>

#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace pcx_test {

using files_test::Bytes;

// A picture as R,G,B bytes, row by row from the top.
struct RgbImage {
    int width = 0, height = 0;
    Bytes rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

inline Bytes as_ppm(const RgbImage& image) {
    const std::string head = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    Bytes b(head.begin(), head.end());
    b.insert(b.end(), image.rgb.begin(), image.rgb.end());
    return b;
}

// A picture of `colours` distinct colours in a pattern where neighbours differ, with runs too.
inline RgbImage pattern_image(int width, int height, int colours) {
    RgbImage image{width, height, Bytes(size_t(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int k = ((x / 3) * 7 + y * 13 + (x * y) % 5) % colours;
            unsigned char* p = &image.rgb[(size_t(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(k * 97 + 11);
            p[1] = static_cast<unsigned char>(k * 53 + 200);
            p[2] = static_cast<unsigned char>(255 - k * 29);
        }
    return image;
}

// Black and white only.
inline RgbImage two_colour_image(int width, int height) {
    RgbImage image{width, height, Bytes(size_t(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * x + y * 3) % 7 < 3) std::memset(&image.rgb[(size_t(y) * width + x) * 3], 255, 3);
    return image;
}

// How a tool reads a PCX file back: "convert", "pil" or "netpbm". The result is empty when the
// tool fails or gives the wrong number of bytes.
inline RgbImage decode_with(const std::string& tool, const std::string& file, int width, int height) {
    using files_test::quoted;
    std::string command;
    if (tool == "convert") command = "convert " + quoted(file) + " -depth 8 rgb:-";
    else if (tool == "pil")
        command = std::string(files_test::python()) +
                  " -c 'import sys; from PIL import Image; "
                  "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())' " + quoted(file);
    else command = "pcxtoppm " + quoted(file) + " 2>/dev/null | tail -c " + std::to_string(size_t(width) * height * 3);
    const auto result = files_test::run_command(command);
    RgbImage image{width, height, Bytes(result.output.begin(), result.output.end())};
    if (result.status != 0 || image.rgb.size() != size_t(width) * height * 3) image.rgb.clear();
    return image;
}

// PIL's palette indices of a paletted file (mode P, L or 1), row by row.
inline Bytes pil_indices(const std::string& file) {
    const auto result = files_test::run_command(
        std::string(files_test::python()) +
        " -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "sys.stdout.buffer.write(bytes(im.getdata()) if im.mode != \"1\" else bytes(1 if v else 0 for v in im.getdata()))' " +
        files_test::quoted(file));
    return result.status == 0 ? Bytes(result.output.begin(), result.output.end()) : Bytes{};
}

// A PCX file built by hand: the header fields a test cares about, the coded data as given, and
// optionally a trailer (marker 12 and 256 colours).
struct Crafted {
    int version = 5;
    int bits = 8;
    int planes = 1;
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int bytes_per_line = 0;
    Bytes header_palette;  // up to 48 bytes
    Bytes data;
    Bytes trailer;  // 769 bytes when present

    Bytes file() const {
        Bytes b(128, 0);
        b[0] = 10, b[1] = static_cast<unsigned char>(version), b[2] = 1, b[3] = static_cast<unsigned char>(bits);
        files_test::put16(b, 4, uint32_t(xmin));
        files_test::put16(b, 6, uint32_t(ymin));
        files_test::put16(b, 8, uint32_t(xmax));
        files_test::put16(b, 10, uint32_t(ymax));
        std::copy(header_palette.begin(), header_palette.end(), b.begin() + 16);
        b[65] = static_cast<unsigned char>(planes);
        files_test::put16(b, 66, uint32_t(bytes_per_line));
        b.insert(b.end(), data.begin(), data.end());
        b.insert(b.end(), trailer.begin(), trailer.end());
        return b;
    }
};

// Colour i of the test trailer: all 256 distinct, none of them grey.
inline std::array<int, 3> trailer_colour(int i) { return {i, 255 - i, (i * 7 + 3) & 0xFF}; }

inline Bytes test_trailer() {
    Bytes t(769);
    t[0] = 12;
    for (int i = 0; i < 256; ++i) {
        const auto c = trailer_colour(i);
        for (int k = 0; k < 3; ++k) t[1 + 3 * i + k] = static_cast<unsigned char>(c[k]);
    }
    return t;
}

}  // namespace pcx_test

// A buffer of each depth, with the expected pixel values of colours and the colours of pixels.
class PcxTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (!dir.ok()) GTEST_FAIL() << "no temporary directory";
    }

    bool eight_bit() const { return bytes() == 1; }

    // The pixel a direct-colour buffer stores for an RGB triple (at 16 bits the components cut to
    // the layout's field widths, at 32 bits a 0 top byte).
    uint32_t pixel_of(int r, int g, int b) const {
        switch (bytes()) {
            case 2:
                return GetParam().layout555 ? uint32_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                            : uint32_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
            default: return uint32_t(b | g << 8 | r << 16);
        }
    }

    // The colour of a stored pixel: through the library palette at 8 bits, the quantised form at 16.
    std::array<int, 3> colour_of(uint32_t pixel) const {
        if (eight_bit()) {
            const PALETTEENTRY& e = kt::palette.entries[pixel & 0xFF];
            return {e.peRed, e.peGreen, e.peBlue};
        }
        return {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
    }

    // Checks that the buffer shows the image with its upper-left corner at (x0, y0): colours through
    // the palette at 8 bits, stored pixels otherwise. Reports the first few differences.
    void expect_shows(const pcx_test::RgbImage& image, int x0 = 0, int y0 = 0) const {
        ASSERT_FALSE(image.rgb.empty()) << "no reference picture";
        const Picture actual = read();
        int wrong = 0;
        std::ostringstream where;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                if (!actual.inside(x0 + x, y0 + y)) continue;
                const unsigned char* c = image.at(x, y);
                const uint32_t stored = actual.at(x0 + x, y0 + y);
                bool same;
                if (eight_bit()) {
                    const auto got = colour_of(stored);
                    same = got[0] == c[0] && got[1] == c[1] && got[2] == c[2];
                } else {
                    same = stored == pixel_of(c[0], c[1], c[2]);
                }
                if (!same && wrong++ < 5)
                    where << " (" << x << "," << y << "): stored " << std::hex << stored << " for " << int(c[0]) << ","
                          << int(c[1]) << "," << int(c[2]) << std::dec;
            }
        EXPECT_EQ(wrong, 0) << where.str();
    }

    // Writes bytes to a file in the scratch directory and returns its name.
    std::string put_file(const std::string& name, const pcx_test::Bytes& bytes) const {
        const std::string path = dir.file(name);
        EXPECT_TRUE(files_test::write_bytes(path, bytes));
        return path;
    }

    files_test::TempDir dir;
};

#define PCX_SUITE(suite) INSTANTIATE_TEST_SUITE_P(Depths, suite, ::testing::ValuesIn(all_depths()), depth_name)
