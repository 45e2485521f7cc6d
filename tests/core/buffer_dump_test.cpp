// Byte order and layout checked by tools nobody here wrote: a buffer filled with colours through
// kt_setcolorrgb and the row addressing, dumped as raw pixels from the top row down, is read back
// by ImageMagick (24 and 32 bits) or ffmpeg (16 bits) as the same colours.
#include "buffer_fixture.h"

#include <core/pixels.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kt;

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 5;

struct Rgb {
    int r, g, b;
};

// Distinct colours whose channels differ, so that a swapped channel or byte shows.
Rgb colour_at(int x, int y) {
    return {(x * 37 + y * 11 + 5) & 255, (x * 13 + y * 71 + 200) & 255, (x * 101 + y * 29 + 90) & 255};
}

// A 5- or 6-bit field widened by repeating its top bits, as the tools do.
int widened(int value, int bits) {
    const int field = value >> (8 - bits);
    return field << (8 - bits) | field >> (2 * bits - 8);
}

std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class BufferDump : public BufferTest {
protected:
    // Fills the active buffer and writes its rows, top first, to a file.
    std::string fill_and_dump(const std::string& name) {
        PixelLock lock;
        EXPECT_TRUE(lock);
        const int bytes = bytes_per_pixel();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = colour_at(x, y);
                kt_setcolorrgb(c.r, c.g, c.b);
                write_pixel(row_address(y) + x * bytes, bytes, current_pixel());
            }
        }
        const std::string path = testing::TempDir() + name + (kDirectX ? "_dx" : "_native") + ".raw";
        std::ofstream out(path, std::ios::binary);
        for (int y = 0; y < kHeight; ++y) out.write(reinterpret_cast<const char*>(row_address(y)), kWidth * bytes);
        return path;
    }

    // Runs a tool that turns the dump into 8-bit R, G, B triplets and compares them.
    void expect_tool_reads(const std::string& command, const std::string& output, int red_bits, int green_bits) {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::vector<unsigned char> rgb = read_file(output);
        ASSERT_EQ(rgb.size(), 3u * kWidth * kHeight) << command;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = colour_at(x, y);
                const unsigned char* p = &rgb[3 * static_cast<size_t>(y * kWidth + x)];
                EXPECT_EQ(p[0], widened(c.r, red_bits)) << "red at " << x << "," << y;
                EXPECT_EQ(p[1], widened(c.g, green_bits)) << "green at " << x << "," << y;
                EXPECT_EQ(p[2], widened(c.b, red_bits)) << "blue at " << x << "," << y;
            }
        }
        std::remove(output.c_str());
    }

    static std::string size() { return std::to_string(kWidth) + "x" + std::to_string(kHeight); }
};

TEST_F(BufferDump, ImageMagickReadsTwentyFourBitBuffersAsBlueGreenRed) {
    START_LIBRARY(32);
    open_buffer(24, kWidth, kHeight);
    const std::string raw = fill_and_dump("dump24");
    expect_tool_reads("/usr/bin/convert -size " + size() + " -depth 8 bgr:" + raw + " -depth 8 rgb:" + raw + ".rgb",
                      raw + ".rgb", 8, 8);
    std::remove(raw.c_str());
}

TEST_F(BufferDump, ImageMagickReadsThirtyTwoBitBuffersAsBlueGreenRedUnused) {
    START_LIBRARY(32);
    open_buffer(32, kWidth, kHeight);
    const std::string raw = fill_and_dump("dump32");
    expect_tool_reads("/usr/bin/convert -size " + size() + " -depth 8 bgra:" + raw + " -alpha off -depth 8 rgb:" + raw +
                          ".rgb",
                      raw + ".rgb", 8, 8);
    std::remove(raw.c_str());
}

// 5-6-5 in both variants; 5-5-5 where the DirectX variant runs on a 5-5-5 display.
TEST_F(BufferDump, FfmpegReadsSixteenBitBuffersInTheirLayout) {
    for (int display : {16, 15}) {
        if (display == 15 && !kDirectX) continue;
        START_LIBRARY(display);
        open_buffer(16, kWidth, kHeight);
        const bool five_five_five = layout_is_555();
        EXPECT_EQ(five_five_five, display == 15);
        const std::string raw = fill_and_dump(five_five_five ? "dump555" : "dump565");
        const std::string format = five_five_five ? "rgb555le" : "rgb565le";
        expect_tool_reads("/usr/bin/ffmpeg -v error -y -f rawvideo -pix_fmt " + format + " -s " + size() + " -i " + raw +
                              " -f rawvideo -pix_fmt rgb24 " + raw + ".rgb",
                          raw + ".rgb", 5, five_five_five ? 5 : 6);
        std::remove(raw.c_str());
    }
}

}  // namespace
