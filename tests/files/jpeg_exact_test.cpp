// kt_showjpeg's output pinned to the bit: the buffer after decoding a set of varied files (every
// sampling layout the decoder takes, restart intervals, odd sizes, clipping, long Huffman codes,
// extreme coefficients) and after decoding thousands of damaged ones (cut, bytes changed, bits
// flipped, markers put into the entropy-coded data), reduced to checksums per depth. The checksums
// are those of the decoder as first written, the bit-serial one, so that any faster decoding gives
// the same pixels and refuses exactly the same files with the same partial picture.
//
// The files are made by cjpeg at test time; a cjpeg whose output differs from the one the
// checksums were taken with skips the comparison (the comparisons with djpeg still hold).
#include "jpeg_fixture.h"

#include "../draw/draw_fixture.h"

#include <KTWIN.H>
#include <core/pixels.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace {

using files_test::Bytes;
using jpeg_test::Samples;

// FNV-1a, 64 bits: enough to tell pictures apart, and the same on every host.
struct Checksum {
    uint64_t value = 0xCBF29CE484222325u;
    void add(uint32_t word) {
        for (int i = 0; i < 4; ++i) value = (value ^ ((word >> (8 * i)) & 0xFF)) * 0x100000001B3u;
    }
    void add(const Bytes& bytes) {
        add(static_cast<uint32_t>(bytes.size()));
        for (unsigned char b : bytes) value = (value ^ b) * 0x100000001B3u;
    }
};

// The test picture with noise on top, so that the coefficients are large and varied and the
// Huffman tables use their long codes.
Samples noisy_picture(int width, int height, bool grey, int amplitude, uint32_t seed) {
    Samples s = jpeg_test::test_picture(width, height, grey);
    if (amplitude == 0) return s;
    std::mt19937 random(seed);
    for (unsigned char& v : s.data) {
        const int n = int(random() % uint32_t(2 * amplitude + 1)) - amplitude;
        v = static_cast<unsigned char>(std::clamp(int(v) + n, 0, 255));
    }
    return s;
}

struct FileCase {
    const char* name;
    bool grey;
    int width, height;
    int noise;
    const char* options;  // cjpeg's
    int x, y;             // where the image goes in the buffer
    Bytes (*change)(Bytes) = nullptr;  // made to the file cjpeg wrote
};

// Every quantisation entry set to 255: on a file made at quality 100 the dequantised coefficients
// wrap at 16 bits, so the transform meets the largest values a block can hold.
Bytes quantisation_255(Bytes jpeg) {
    for (const jpeg_test::Segment& s : jpeg_test::segments(jpeg)) {
        if (s.code != 0xDB) continue;
        for (size_t at = s.at + 4; at + 65 <= s.at + s.size; at += 65) std::fill_n(jpeg.begin() + long(at) + 1, 64, 0xFF);
    }
    return jpeg;
}

const FileCase kFiles[] = {
    {"grey, odd size", true, 37, 29, 0, "-grayscale", 5, 7},
    {"grey, restart every 3 blocks", true, 45, 20, 40, "-grayscale -restart 3B -quality 95", 5, 7},
    {"4:2:0, 112 columns decoded for 100", false, 100, 75, 0, "-sample 2x2", 5, 7},
    {"4:2:2", false, 61, 43, 30, "-sample 2x1 -quality 95", 5, 7},
    {"4:4:4", false, 50, 33, 60, "-sample 1x1 -quality 98", 5, 7},
    {"vertical halving only", false, 45, 38, 0, "-sample 1x2", 5, 7},
    {"4:1:1", false, 70, 30, 20, "-sample 4x1", 5, 7},
    {"3x2 luma", false, 53, 35, 20, "-sample 3x2", 5, 7},
    {"each component sampled its own way", false, 47, 37, 20, "-sample 2x2,2x1,1x2", 5, 7},
    {"4:2:0, restart every 4 MCUs", false, 90, 40, 10, "-sample 2x2 -restart 4B", 5, 7},
    {"4:2:0, restart each MCU row, optimised tables", false, 70, 50, 50, "-sample 2x2 -restart 1 -optimize", 5, 7},
    {"4:2:0 at quality 100", false, 33, 17, 80, "-sample 2x2 -quality 100", 5, 7},
    {"4:2:0 at quality 5", false, 48, 48, 0, "-sample 2x2 -quality 5 -baseline", 5, 7},
    {"4:2:0 clipped at every side", false, 160, 120, 25, "-sample 2x2 -quality 92", -20, -10},
    {"4:4:4 clipped at the right and bottom", false, 300, 40, 25, "-sample 1x1 -quality 90", 40, 70},
    {"grey clipped at the left", true, 64, 64, 25, "-grayscale -quality 90", -17, 40},
    {"4:2:0, coefficients wrapped at 16 bits", false, 48, 40, 90, "-sample 2x2 -quality 100", 5, 7, quantisation_255},
    {"grey, coefficients wrapped at 16 bits", true, 40, 32, 90, "-grayscale -quality 100", 5, 7, quantisation_255},
};

// A file of table segments and nothing else: every Huffman slot with 256 values and every
// quantisation table, so that what the decoder keeps from one file to the next starts the same
// in each test whatever ran before.
Bytes tables_only() {
    Bytes b = {0xFF, 0xD8};
    for (int slot = 0; slot < 4; ++slot) {
        b.insert(b.end(), {0xFF, 0xC4, 0x01, 0x13, static_cast<unsigned char>((slot / 2) << 4 | slot % 2)});
        // Code counts adding up to 256; the table is only there to fill every value, never to decode.
        int total = 0;
        for (int l = 1; l <= 16; ++l) {
            const int count = l < 8 ? 1 << (l - 1) : l == 16 ? 256 - total : 8;
            b.push_back(static_cast<unsigned char>(count));
            total += count;
        }
        for (int v = 0; v < 256; ++v) b.push_back(static_cast<unsigned char>(v * 37 + slot));
    }
    for (int table = 0; table < 4; ++table) {
        b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x43, static_cast<unsigned char>(table)});
        for (int k = 0; k < 64; ++k) b.push_back(static_cast<unsigned char>(1 + (k * 7 + table * 13) % 40));
    }
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

// Checksums pinned for one case, in the order 16 (5-6-5), 16 (5-5-5), 24, 32 bits.
struct Pinned {
    const char* name;
    uint64_t sums[4];
};

class JpegExactTest : public MachineTest, public ::testing::WithParamInterface<Depth> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        REQUIRE_PROGRAM("cjpeg");
        ASSERT_TRUE(dir.ok());
        const Depth& d = GetParam();
        standin::set_display(640, 480, d.layout555 ? 15 : kt::kDirectX && d.bits == 16 ? 16 : 32);
        ASSERT_GE(kt_vbinit(), 0);
    }

    void TearDown() override {
        kt_imagebuf(nullptr, 0);
        kt_vbclose();
        kt_vbfree(-1);
        MachineTest::TearDown();
    }

    void open_buffer(int width, int height) {
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbdepth(GetParam().bits);
        const int handle = kt_vballoc(width, height);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
        row_bytes = size_t(width) * kt::bytes_per_pixel();
        background.resize(row_bytes * size_t(height));
        for (size_t i = 0; i < background.size(); ++i)
            background[i] = static_cast<unsigned char>((0x9E3779B9u * uint32_t(i + 1)) >> 24);
    }

    // Decodes the file image from memory with the image at (x, y), over the background; the
    // result code and the whole buffer go into the checksum.
    void decode_into(Checksum& sum, const Bytes& jpeg, int x, int y) {
        {
            kt::PixelLock lock;
            ASSERT_TRUE(lock);
            for (int row = 0; row < kt::graphics.height; ++row)
                std::memcpy(kt::row_address(row), background.data() + row * row_bytes, row_bytes);
        }
        memory = jpeg;
        if (memory.empty()) memory.push_back(0);
        kt_imagebuf(memory.data(), static_cast<int>(jpeg.empty() ? 1 : jpeg.size()));
        kt_move(x, y);
        sum.add(static_cast<uint32_t>(kt_showjpeg("", kMemory | kAtPosition)));
        kt_imagebuf(nullptr, 0);
        kt::PixelLock lock;
        ASSERT_TRUE(lock);
        for (int row = 0; row < kt::graphics.height; ++row)
            sum.add(Bytes(kt::row_address(row), kt::row_address(row) + row_bytes));
    }

    void reset_tables() {
        Checksum ignored;
        decode_into(ignored, tables_only(), 0, 0);
    }

    // The checksum pinned for this depth.
    uint64_t pinned(const Pinned& p) const {
        const Depth& d = GetParam();
        return p.sums[d.bits == 16 ? (d.layout555 ? 1 : 0) : d.bits == 24 ? 2 : 3];
    }

    static constexpr int kAtPosition = 2;
    static constexpr int kMemory = 4;

    files_test::TempDir dir;
    Bytes background;  // every byte of every row, the fourth of each pixel at 32 bits included
    size_t row_bytes = 0;
    Bytes memory;
};

// The file of a case, made by cjpeg once per test program and kept for the other depths.
Bytes make_file(const files_test::TempDir& dir, const FileCase& c) {
    static std::map<std::string, Bytes> made;
    const std::string key = std::string(c.name) + "|" + c.options;
    if (const auto it = made.find(key); it != made.end()) return it->second;
    Bytes jpeg = jpeg_test::make_jpeg(dir, noisy_picture(c.width, c.height, c.grey, c.noise, 1234 + c.width), c.options);
    if (c.change && !jpeg.empty()) jpeg = c.change(jpeg);
    if (!jpeg.empty()) made[key] = jpeg;
    return jpeg;
}

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, v);
    return text;
}

// Each file, decoded into a 128 x 96 buffer: one checksum per case.
TEST_P(JpegExactTest, DecodedPixelsStayTheSame) {
    // What cjpeg made when the checksums were taken.
    constexpr uint64_t kFilesMade = 0x1F28B1663FD84C42u;
    const Pinned expected[] = {
        {"grey, odd size", {0x100F97D2E2BDA611u, 0xD6B0BB2D97552DDCu, 0xC972A09D3F2CDD01u, 0x8CDF535948282646u}},
        {"grey, restart every 3 blocks", {0x670CE6ECA014DB17u, 0x3D5AA135102BE640u, 0xE6E995E1AE196D92u, 0x99F602FD1A7D1ECDu}},
        {"4:2:0, 112 columns decoded for 100", {0xDB232FDD58CA9656u, 0xEC855AEECA4FCC80u, 0xA2061F013877F2B6u, 0x475B1C7D63C0660Cu}},
        {"4:2:2", {0xAB926869A284412Eu, 0xF8ACEC11D181E01Eu, 0xE1D63263C173B2D4u, 0x5548069ECE004C8Eu}},
        {"4:4:4", {0x0A19595FF7565AB2u, 0xEC9249177FB5B138u, 0x1AA49C965092FBFDu, 0xEF7F9385840BAD3Bu}},
        {"vertical halving only", {0xDA338465E3D54454u, 0x61DFA245E4C51952u, 0x24917552419D8B13u, 0xF3E12FF3DD1EE152u}},
        {"4:1:1", {0x2C81A0A0160254D6u, 0x5826DBC9AF6B6507u, 0xE221E2B4877525F1u, 0xDD5770C3761BF943u}},
        {"3x2 luma", {0x035C41548969D96Bu, 0x08F1663CA9EDE883u, 0x6EEC7D3EFD5D94DEu, 0x5383954B2345FE03u}},
        {"each component sampled its own way", {0x5B54FD0C7D3B695Fu, 0xC4A2934DC82FDACBu, 0xAC1E47D4683BAB76u, 0xADDC8EB4170E2157u}},
        {"4:2:0, restart every 4 MCUs", {0xABBC2A77C23D5003u, 0xC05E33754868644Eu, 0x37346CCF919F81A1u, 0x28160786FD874B81u}},
        {"4:2:0, restart each MCU row, optimised tables", {0x6CFC0CFF98FB21D8u, 0xC16F23C7D1D44061u, 0x6BA78B18F62DBC4Au, 0x1AEE4C0A2B22D190u}},
        {"4:2:0 at quality 100", {0xD87C0F2AD6FD067Fu, 0x736E6DC35B0B6C0Eu, 0x1CD7646CB31C9C08u, 0x858EB8B63291C1FFu}},
        {"4:2:0 at quality 5", {0xA5B1179683CB77F5u, 0x89076DF3EF6745BAu, 0x3932DE24210B548Au, 0x425E88A444C3F441u}},
        {"4:2:0 clipped at every side", {0x288CAAEB72927223u, 0x7CD445B56E1D4C35u, 0x155E21FF9E59B071u, 0x7D55EEB97989EA27u}},
        {"4:4:4 clipped at the right and bottom", {0x1812AA13450C77F7u, 0xCB8BB708FF10393Du, 0xB1FFCF18BDD2BB35u, 0x5CD2F7817B7FC7B0u}},
        {"grey clipped at the left", {0x24924F224E755EB5u, 0xF36853C0797C4340u, 0xDB6EA5E8914D8C72u, 0xCE11E685B7A577D6u}},
        {"4:2:0, coefficients wrapped at 16 bits", {0x08014990BE7FF74Eu, 0x4F0DEEC1D98ED4E7u, 0xF0B4A2F2FD5189C6u, 0x1BA4E5B7A99E6785u}},
        {"grey, coefficients wrapped at 16 bits", {0x4A5B3B85E7435B45u, 0xA739E124110CD1ADu, 0x4C8C3A3497133771u, 0xFC90BFFFC3C4C8D2u}},
    };
    open_buffer(128, 96);
    reset_tables();
    Checksum files;
    std::vector<uint64_t> sums;
    std::string report;
    for (const FileCase& c : kFiles) {
        const Bytes jpeg = make_file(dir, c);
        ASSERT_FALSE(jpeg.empty()) << c.name;
        files.add(jpeg);
        Checksum sum;
        decode_into(sum, jpeg, c.x, c.y);
        sums.push_back(sum.value);
        report += std::string("    {\"") + c.name + "\", " + hex(sum.value) + "},\n";
    }
    if (files.value != kFilesMade) GTEST_SKIP() << "cjpeg makes other files here (" << hex(files.value) << ")\n" << report;
    ASSERT_EQ(std::size(expected), sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        ASSERT_STREQ(expected[i].name, kFiles[i].name);
        EXPECT_EQ(hex(sums[i]), hex(pinned(expected[i]))) << kFiles[i].name;
    }
}

// Ways to damage a file, each trial from a generator seeded the same on every run.
Bytes cut(const Bytes& jpeg, size_t at) { return Bytes(jpeg.begin(), jpeg.begin() + long(std::min(at, jpeg.size()))); }

Bytes bytes_changed(Bytes jpeg, std::mt19937& random) {
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) jpeg[random() % jpeg.size()] = static_cast<unsigned char>(random());
    return jpeg;
}

// One bit of the entropy-coded data (from `data` to the end of the image) flipped.
Bytes bit_flipped(Bytes jpeg, size_t data, std::mt19937& random) {
    const size_t at = data + random() % (jpeg.size() - 2 - data);
    jpeg[at] = static_cast<unsigned char>(jpeg[at] ^ (1u << (random() % 8)));
    return jpeg;
}

// A marker, a stuffed pair or a fill byte put into the entropy-coded data, or a stuffed zero taken out.
Bytes marker_put_in(Bytes jpeg, size_t data, std::mt19937& random) {
    const size_t at = data + random() % (jpeg.size() - 2 - data);
    const unsigned char codes[] = {0xD0, 0xD3, 0xD7, 0x00, 0xFF, 0xD9, 0xC4, 0x01};
    const unsigned char code = codes[random() % std::size(codes)];
    if (code == 0x01) {
        for (size_t i = at; i + 1 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0x00) {
                jpeg.erase(jpeg.begin() + long(i) + 1);
                break;
            }
        return jpeg;
    }
    jpeg.insert(jpeg.begin() + long(at), {0xFF, code});
    return jpeg;
}

// Each base file, cut all along and damaged in many ways, decoded into a 48 x 32 buffer: the
// result codes and the pixels of all the trials in one checksum per base file.
TEST_P(JpegExactTest, DamagedFilesDecodeAndFailTheSame) {
    constexpr uint64_t kFilesMade = 0x9EE0826C3E335331u;
    const FileCase bases[] = {
        {"4:2:0, restart each MCU", false, 40, 24, 30, "-sample 2x2 -restart 1B", 3, 4},
        {"grey, restart every 2 blocks", true, 24, 24, 30, "-grayscale -restart 2B", 3, 4},
        {"4:4:4, optimised tables", false, 32, 16, 60, "-sample 1x1 -optimize -quality 97", 3, 4},
    };
    const Pinned expected[] = {
        {"4:2:0, restart each MCU", {0xE28F3E39C490B861u, 0x1FD06ACB95E38BF0u, 0x32FDBE92424B463Fu, 0xB81ADBFAD378D0C2u}},
        {"grey, restart every 2 blocks", {0xCBFCBC7682AFC4CDu, 0xEC970EE5F54007F9u, 0xD83586F585E0C64Bu, 0xA2C68483BD36CD39u}},
        {"4:4:4, optimised tables", {0xBD32E80F37797C55u, 0xCE569134EFBC2706u, 0xAA35739E3316E32Eu, 0xBCF950CB8B11BC16u}},
    };
    open_buffer(48, 32);
    reset_tables();
    Checksum files;
    std::vector<uint64_t> sums;
    std::string report;
    for (const FileCase& c : bases) {
        const Bytes jpeg = make_file(dir, c);
        ASSERT_FALSE(jpeg.empty()) << c.name;
        files.add(jpeg);
        const size_t scan = jpeg_test::find_segment(jpeg, 0xDA);
        ASSERT_NE(scan, 0u);
        const size_t data = scan + 2 + (size_t(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);
        std::mt19937 random(777);
        Checksum sum;
        decode_into(sum, jpeg, c.x, c.y);
        for (size_t at = 0; at < jpeg.size(); at += at < data ? 5 : 2) decode_into(sum, cut(jpeg, at), c.x, c.y);
        for (int trial = 0; trial < 100; ++trial) decode_into(sum, bytes_changed(jpeg, random), c.x, c.y);
        for (int trial = 0; trial < 200; ++trial) decode_into(sum, bit_flipped(jpeg, data, random), c.x, c.y);
        for (int trial = 0; trial < 100; ++trial) decode_into(sum, marker_put_in(jpeg, data, random), c.x, c.y);
        // A frame that claims 65535 x 65535 pixels: the data runs out long before the image.
        Bytes huge = jpeg;
        const size_t frame = jpeg_test::find_segment(jpeg, 0xC0);
        for (int i = 5; i <= 8; ++i) huge[frame + size_t(i)] = 0xFF;
        decode_into(sum, huge, c.x, c.y);
        decode_into(sum, huge, -3, -2);
        sums.push_back(sum.value);
        report += std::string("    {\"") + c.name + "\", " + hex(sum.value) + "},\n";
    }
    if (files.value != kFilesMade) GTEST_SKIP() << "cjpeg makes other files here (" << hex(files.value) << ")\n" << report;
    ASSERT_EQ(std::size(expected), sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        ASSERT_STREQ(expected[i].name, bases[i].name);
        EXPECT_EQ(hex(sums[i]), hex(pinned(expected[i]))) << bases[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, JpegExactTest, ::testing::ValuesIn([] {
                             std::vector<Depth> out;
                             for (const Depth& d : all_depths())
                                 if (d.bits != 8) out.push_back(d);
                             return out;
                         }()),
                         depth_name);

}  // namespace
