// kt_showjpeg against libjpeg-turbo: files made by cjpeg (and ffmpeg) in every chroma layout the
// decoder takes, decoded into buffers of 16, 24 and 32 bits and compared with djpeg's own output;
// placement and clipping; the result codes; and damaged files, which must end without touching
// memory outside the buffer.
#include "jpeg_fixture.h"

#include "../draw/draw_fixture.h"

#include <KTWIN.H>
#include <core/pixels.h>
#include <files/jpeg_decode.h>

#include <cstring>
#include <random>

namespace {

using files_test::Bytes;
using jpeg_test::Samples;

// djpeg and the library use the same integer transform and, with -nosmooth, the same sample
// replication, so grey pictures agree exactly. In colour the library's conversion tables lie
// within -0.5 to +1.5 of factor x (v - 128) (half a step up from libjpeg's rounding to nearest),
// and green subtracts two such rounded terms where libjpeg rounds their sum once: red and blue may
// differ by 2, green by 3 (seen: 3). At 16 bits that moves a packed field by at most 1.
constexpr int kColourTolerance = 3;

class JpegShowTest : public MachineTest, public ::testing::WithParamInterface<Depth> {
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 96;

    void SetUp() override {
        MachineTest::SetUp();
        REQUIRE_PROGRAM("cjpeg");
        REQUIRE_PROGRAM("djpeg");
        ASSERT_TRUE(dir.ok());
        const Depth& d = GetParam();
        standin::set_display(640, 480, d.layout555 ? 15 : kt::kDirectX && d.bits == 16 ? 16 : 32);
        ASSERT_GE(kt_vbinit(), 0);
        open_buffer(kWidth, kHeight);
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
        if (GetParam().bits == 16) {
            ASSERT_EQ(kt::layout_is_555(), GetParam().layout555);
        }
        background = patterned();
        write(background);
    }

    int bytes() const { return (GetParam().bits + 7) / 8; }
    uint32_t mask() const { return bytes() == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes())) - 1; }

    // Every pixel different, the fourth byte at 32 bits included.
    Picture patterned() const {
        Picture p(kt::graphics.width, kt::graphics.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.at(x, y) = (0x9E3779B9u * uint32_t(y * p.width + x + 1)) & mask();
        return p;
    }

    Picture read() const { return read_active_buffer(); }
    void write(const Picture& p) const { write_active_buffer(p); }

    // R, G, B of a pixel as the depth stores them, each in its own field width.
    std::array<int, 3> fields(uint32_t p) const {
        if (bytes() == 2) {
            if (GetParam().layout555) return {int(p >> 10 & 31), int(p >> 5 & 31), int(p & 31)};
            return {int(p >> 11 & 31), int(p >> 5 & 63), int(p & 31)};
        }
        return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
    }
    std::array<int, 3> fields_of_rgb(int r, int g, int b) const {
        if (bytes() == 2) return {r >> 3, GetParam().layout555 ? g >> 3 : g >> 2, b >> 3};
        return {r, g, b};
    }

    // The buffer must hold the reference picture with its top-left corner at (x0, y0), within the
    // tolerance per colour field, and the background everywhere else; at 32 bits the fourth byte of
    // every pixel and at 5-5-5 the top bit keep what they were. The tolerance is in 8-bit steps;
    // a packed 16-bit field may be off by one step of its own.
    void expect_decoded(const Samples& reference, int x0, int y0, int tolerance) {
        const Picture actual = read();
        if (bytes() == 2) tolerance = std::min(tolerance, 1);  // fields of 5 and 6 bits
        int wrong = 0, worst = 0;
        std::string first;
        for (int y = 0; y < actual.height; ++y)
            for (int x = 0; x < actual.width; ++x) {
                const uint32_t got = actual.at(x, y), was = background.at(x, y);
                const int ix = x - x0, iy = y - y0;
                bool ok;
                if (ix >= 0 && iy >= 0 && ix < reference.width && iy < reference.height) {
                    const unsigned char* s = reference.at(ix, iy);
                    const auto want = reference.channels == 1 ? fields_of_rgb(s[0], s[0], s[0])
                                                              : fields_of_rgb(s[0], s[1], s[2]);
                    const auto have = fields(got);
                    int diff = 0;
                    for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(want[c] - have[c]));
                    worst = std::max(worst, diff);
                    ok = diff <= tolerance;
                    if (bytes() == 4) ok = ok && (got >> 24) == (was >> 24);
                    if (GetParam().layout555) ok = ok && (got & 0x8000) == 0;
                } else {
                    ok = got == was;
                }
                if (!ok && wrong++ == 0)
                    first = "first at " + std::to_string(x) + "," + std::to_string(y) + " got " + std::to_string(got);
            }
        EXPECT_EQ(wrong, 0) << first << " (largest field difference " << worst << ")";
    }

    std::string save(const Bytes& jpeg, const std::string& name = "show.jpg") {
        const std::string file = dir.file(name);
        EXPECT_TRUE(files_test::write_bytes(file, jpeg));
        return file;
    }

    // kt_showjpeg on the file, checking that it leaves no file open and no memory behind.
    int show(const std::string& file, int flags = 0) {
        const int globals = standin::live_objects("global");
        const int result = kt_showjpeg(file.c_str(), flags);
        EXPECT_EQ(standin::live_objects("file"), 0) << "the file is left open";
        EXPECT_EQ(standin::live_objects("global"), globals) << "the strip is not freed";
        return result;
    }

    // Memory mode: the file image in a buffer of the application's, exactly its size.
    int show_from_memory(const Bytes& jpeg) {
        memory = jpeg;
        if (memory.empty()) memory.push_back(0);
        EXPECT_EQ(kt_imagebuf(memory.data(), static_cast<int>(jpeg.empty() ? 1 : jpeg.size())), 0);
        const int result = show("no such file.jpg", kMemory);
        EXPECT_EQ(kt::image_buffer.data, memory.data()) << "the image buffer was moved";
        kt_imagebuf(nullptr, 0);
        return result;
    }

    static constexpr int kAtPosition = 2;
    static constexpr int kMemory = 4;

    files_test::TempDir dir;
    Picture background;
    Bytes memory;
};

// How many pixels differ (the pictures are too large to print).
int differences(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

struct DecodeCase {
    const char* name;
    bool grey;
    int width, height;
    const char* options;  // cjpeg's, or a command line for ffmpeg starting with "ffmpeg"
};

const DecodeCase kDecodeCases[] = {
    {"grey, width not a multiple of 8", true, 37, 29, "-grayscale"},
    {"grey, restart every 3 blocks", true, 45, 20, "-grayscale -restart 3B"},
    {"4:2:0, 112 columns decoded for 100", false, 100, 75, "-sample 2x2"},
    {"4:2:2", false, 61, 43, "-sample 2x1"},
    {"4:4:4", false, 50, 33, "-sample 1x1"},
    {"vertical halving only", false, 45, 38, "-sample 1x2"},
    {"4:2:0, restart every 4 MCUs", false, 90, 40, "-sample 2x2 -restart 4B"},
    {"4:2:0, restart each MCU row, optimised tables", false, 70, 50, "-sample 2x2 -restart 1 -optimize"},
    {"4:2:0 at quality 100", false, 33, 17, "-sample 2x2 -quality 100"},
    {"4:2:0 at quality 5", false, 48, 48, "-sample 2x2 -quality 5 -baseline"},
    {"ffmpeg 4:2:2", false, 54, 30, "ffmpeg -pix_fmt yuvj422p -q:v 2"},
    {"ffmpeg 4:2:0", false, 54, 30, "ffmpeg -pix_fmt yuvj420p -q:v 2"},
};

Bytes make_case(const files_test::TempDir& dir, const DecodeCase& c) {
    const Samples picture = jpeg_test::test_picture(c.width, c.height, c.grey);
    const std::string options = c.options;
    if (options.rfind("ffmpeg", 0) != 0) return jpeg_test::make_jpeg(dir, picture, options);
    const std::string source = dir.file("source.ppm"), target = dir.file("picture.jpg");
    if (!jpeg_test::write_pnm(source, picture)) return {};
    const auto r = files_test::run_command("ffmpeg -v error -y -i " + files_test::quoted(source) + options.substr(6) +
                                           " -frames:v 1 " + files_test::quoted(target));
    return r.status == 0 ? files_test::read_bytes(target) : Bytes{};
}

// Every layout at the graphics position, against djpeg's picture of the same file.
TEST_P(JpegShowTest, DecodesLikeDjpeg) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.options).rfind("ffmpeg", 0) == 0 && !files_test::have_program("ffmpeg")) continue;
        write(background);
        const Bytes jpeg = make_case(dir, c);
        ASSERT_FALSE(jpeg.empty());
        const std::string file = save(jpeg);
        const Samples reference = jpeg_test::reference_decode(dir, file);
        ASSERT_EQ(reference.width, c.width);
        ASSERT_EQ(reference.channels, c.grey ? 1 : 3);
        kt_move(5, 7);
        ASSERT_EQ(show(file, kAtPosition), 0);
        expect_decoded(reference, 5, 7, c.grey ? 0 : kColourTolerance);
        EXPECT_EQ(kt::graphics.x, 5);
        EXPECT_EQ(kt::graphics.y, 7);
    }
}

// Without flag 2 the image goes to the top-left corner, wherever the graphics position is.
TEST_P(JpegShowTest, WithoutThePositionFlagTheImageGoesToTheCorner) {
    const Bytes jpeg = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 30, false), "-sample 2x2");
    const std::string file = save(jpeg);
    kt_move(50, 40);
    ASSERT_EQ(show(file, 0x10000 | 8 | 1), 0);  // bits that mean nothing here
    expect_decoded(jpeg_test::reference_decode(dir, file), 0, 0, kColourTolerance);
}

// Clipped at every side of the buffer, a negative position included.
TEST_P(JpegShowTest, ClipsToTheBuffer) {
    const Bytes jpeg = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(100, 75, false), "-sample 2x2");
    const std::string file = save(jpeg);
    const Samples reference = jpeg_test::reference_decode(dir, file);
    const std::pair<int, int> places[] = {{60, 50}, {-13, -9}, {-99, 20}, {40, -74}, {127, 95}};
    for (auto [x, y] : places) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        write(background);
        kt_move(x, y);
        ASSERT_EQ(show(file, kAtPosition), 0);
        expect_decoded(reference, x, y, kColourTolerance);
    }
    // Wholly outside: nothing drawn, and still 0.
    const std::pair<int, int> outside[] = {{128, 0}, {0, 96}, {-100, 0}, {0, -75}, {INT32_MAX, INT32_MAX}};
    for (auto [x, y] : outside) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        write(background);
        kt_move(x, y);
        ASSERT_EQ(show(file, kAtPosition), 0);
        EXPECT_EQ(differences(read(), background), 0);
    }
}

// Decoding stops after the MCU row that covers the buffer's last row: of a tall file read in
// 64-byte chunks only the first part is read.
TEST_P(JpegShowTest, StopsDecodingBelowTheBuffer) {
    const Bytes jpeg = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(32, 2400, false), "-sample 2x2");
    const std::string file = save(jpeg);
    unsigned char chunk[64];
    kt_imagebuf(chunk, sizeof chunk);
    standin::clear_calls();
    ASSERT_EQ(show(file), 0);
    kt_imagebuf(nullptr, 0);
    EXPECT_LT(standin::call_count("ReadFile") * sizeof chunk, jpeg.size() / 4);
    Samples top = jpeg_test::reference_decode(dir, file);
    top.height = kHeight;
    expect_decoded(top, 0, 0, kColourTolerance);
}

// Memory mode decodes the file image in the application's buffer without opening anything, and
// file mode gives the same picture whatever the image buffer's size.
TEST_P(JpegShowTest, MemoryModeAndChunkSizesGiveTheSamePicture) {
    const Bytes jpeg = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(77, 41, false), "-sample 2x1 -restart 2B");
    const std::string file = save(jpeg);
    ASSERT_EQ(show(file), 0);
    const Picture expected = read();

    write(background);
    standin::clear_calls();
    ASSERT_EQ(show_from_memory(jpeg), 0);
    EXPECT_EQ(standin::call_count("CreateFileA"), 0);
    EXPECT_EQ(differences(read(), expected), 0);

    for (int size : {1, 7, 64, 1000}) {
        SCOPED_TRACE(size);
        write(background);
        std::vector<unsigned char> area(static_cast<size_t>(size));
        kt_imagebuf(area.data(), size);
        ASSERT_EQ(show(file), 0);
        kt_imagebuf(nullptr, 0);
        EXPECT_EQ(differences(read(), expected), 0);
    }
}

// A file without table segments decodes with the tables of the file before it.
TEST_P(JpegShowTest, TablesCarryOverToTheNextFile) {
    const Bytes full = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 32, false), "-sample 2x2 -quality 60");
    const Bytes bare = jpeg_test::without_segments(jpeg_test::without_segments(full, 0xC4), 0xDB);
    ASSERT_LT(bare.size() + 400, full.size());
    ASSERT_EQ(show(save(full, "full.jpg")), 0);
    const Picture expected = read();
    write(background);
    ASSERT_EQ(show(save(bare, "bare.jpg")), 0);
    EXPECT_EQ(differences(read(), expected), 0);
}

// Patches a byte of a copy of the file.
Bytes patched(Bytes b, size_t at, unsigned char value) {
    if (at < b.size()) b[at] = value;
    return b;
}

TEST_P(JpegShowTest, ResultCodes) {
    const Bytes jpeg = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 32, false), "-sample 2x2");
    const Bytes progressive = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 32, false), "-progressive");
    const Bytes arithmetic = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 32, false), "-arithmetic");
    const size_t frame = jpeg_test::find_segment(jpeg, 0xC0);
    const size_t quant = jpeg_test::find_segment(jpeg, 0xDB);
    const size_t scan = jpeg_test::find_segment(jpeg, 0xDA);
    ASSERT_TRUE(frame && quant && scan);
    Bytes end_first = jpeg_test::with_after_start(jpeg, {0xFF, 0xD9});
    Bytes scan_first = jpeg_test::without_segments(jpeg, 0xC0);
    Bytes not_a_marker = jpeg_test::with_after_start(jpeg, {0x00});
    Bytes fill_bytes = jpeg_test::with_after_start(jpeg, {0xFF, 0xFF, 0x00, 0x04, 0x00, 0x00});

    struct Case {
        const char* what;
        Bytes file;
        int result;
        bool draws;
    };
    const Case cases[] = {
        {"baseline", jpeg, 0, true},
        {"end of image before the scan", end_first, 0, false},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0}, 2, false},
        {"empty", {}, 2, false},
        {"a byte other than 0xFF where a marker belongs", not_a_marker, 3, false},
        {"extended sequential frame", patched(jpeg, frame + 1, 0xC1), 3, false},
        {"progressive", progressive, 3, false},
        {"lossless frame", patched(jpeg, frame + 1, 0xC3), 3, false},
        {"arithmetic coding", arithmetic, 3, false},
        {"12-bit samples", patched(jpeg, frame + 4, 12), 3, false},
        {"16-bit quantisation entries", patched(jpeg, quant + 4, 0x10), 3, false},
        {"a scan before any frame", scan_first, 3, false},
        // A fill byte is taken as a marker of its own, whose segment is skipped.
        {"0xFF 0xFF taken as a segment", fill_bytes, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(background);
        EXPECT_EQ(show(save(c.file)), c.result);
        if (!c.draws) EXPECT_EQ(differences(read(), background), 0);
        else EXPECT_GT(differences(read(), background), 0);
        // Memory mode gives the same code.
        write(background);
        EXPECT_EQ(show_from_memory(c.file), c.result);
    }

    EXPECT_EQ(show(dir.file("missing.jpg")), 1);

    const std::string file = save(jpeg);
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(show(file), 4);
    standin::clear_failures();
}

// Wholly outside the buffer's reach: no buffer, or an 8-bit one; nothing is opened.
TEST_P(JpegShowTest, NothingHappensWithoutADirectColourBuffer) {
    const std::string file = save(jpeg_test::make_jpeg(dir, jpeg_test::test_picture(16, 16, false), ""));
    kt_vbclose();
    standin::clear_calls();
    EXPECT_EQ(show(file), 0);
    EXPECT_EQ(standin::call_count("CreateFileA"), 0);

    kt_vbdepth(8);
    const int handle = kt_vballoc(32, 32);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(kt_vbopen(handle), 0);
    std::vector<unsigned char> before(32);
    {
        kt::PixelLock lock;
        ASSERT_TRUE(lock);
        std::memcpy(before.data(), kt::row_address(0), 32);
    }
    EXPECT_EQ(show(file), 0);
    EXPECT_EQ(show(dir.file("missing.jpg")), 0);
    EXPECT_EQ(standin::call_count("CreateFileA"), 0);
    kt::PixelLock lock;
    ASSERT_TRUE(lock);
    EXPECT_EQ(std::memcmp(before.data(), kt::row_address(0), 32), 0);
}

// Files this decoder cannot show correctly are refused, not drawn wrong: components numbered
// other than 1 to 3, chroma sampled more finely than luma, sampling factors of 0, table numbers
// past the tables, a first scan that does not hold all three colour components, and an
// undecodable Huffman code.
TEST_P(JpegShowTest, RefusesWhatItCannotDecode) {
    const Bytes jpeg = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 32, false), "-sample 2x2");
    const Bytes rgb = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 32, false), "-rgb");
    ASSERT_TRUE(files_test::write_text(dir.file("scans.txt"), "0;\n1;\n2;\n"));
    const Bytes separate =
        jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 32, false), "-scans " + files_test::quoted(dir.file("scans.txt")));
    ASSERT_FALSE(separate.empty());
    const size_t frame = jpeg_test::find_segment(jpeg, 0xC0);
    const size_t huffman = jpeg_test::find_segment(jpeg, 0xC4);
    const size_t quant = jpeg_test::find_segment(jpeg, 0xDB);
    const size_t scan = jpeg_test::find_segment(jpeg, 0xDA);
    ASSERT_TRUE(frame && huffman && quant && scan);
    const size_t data = scan + 2 + (size_t(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);

    // Entropy data of all one bits: the all-ones code is never assigned.
    Bytes ones(jpeg.begin(), jpeg.begin() + long(data));
    for (int i = 0; i < 64; ++i) ones.insert(ones.end(), {0xFF, 0x00});
    ones.insert(ones.end(), {0xFF, 0xD9});

    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"components numbered R, G, B", rgb},
        {"a scan for each colour component", separate},
        {"chroma sampled 2x2 over component 1 at 1x1", patched(patched(jpeg, frame + 11, 0x11), frame + 14, 0x22)},
        {"a sampling factor of 0", patched(jpeg, frame + 14, 0x01)},
        {"a quantisation table number of 4", patched(jpeg, frame + 12, 4)},
        {"a Huffman table of class 2", patched(jpeg, huffman + 4, 0x20)},
        {"a quantisation table numbered 4", patched(jpeg, quant + 4, 0x04)},
        {"a scan naming AC table 2", patched(jpeg, scan + 6, 0x02)},
        {"a scan of two components", patched(jpeg, scan + 4, 2)},
        {"a frame of one component in a segment made for three", patched(jpeg, frame + 9, 1)},
        {"a code that matches nothing", ones},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(show(save(c.file)), 3);
        EXPECT_EQ(show_from_memory(c.file), 3);
    }
}

// Whatever the damage, the decoder ends, reads and writes nothing outside its memory (the
// sanitizers watch), leaves no file open and gives 0, 2 or 3. A file cut at any point, with bytes
// changed at random, or claiming a huge size.
TEST_P(JpegShowTest, DamagedFilesEnd) {
    const Bytes jpeg = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(40, 24, false), "-sample 2x2 -restart 1B");
    const Bytes grey = jpeg_test::make_jpeg(dir, jpeg_test::test_picture(24, 24, true), "-grayscale -restart 2B");
    ASSERT_FALSE(jpeg.empty());
    auto acceptable = [](int r) { return r == 0 || r == 2 || r == 3; };
    for (const Bytes* whole : {&jpeg, &grey}) {
        for (size_t cut = 0; cut < whole->size(); cut += 3) {
            const Bytes part(whole->begin(), whole->begin() + long(cut));
            const int from_file = show(save(part));
            EXPECT_TRUE(acceptable(from_file)) << "cut at " << cut << ": " << from_file;
            EXPECT_EQ(show_from_memory(part), from_file) << "cut at " << cut;
        }
    }

    std::mt19937 random(20261217);
    for (int trial = 0; trial < 200; ++trial) {
        Bytes damaged = trial % 2 ? jpeg : grey;
        const int changes = 1 + int(random() % 6);
        for (int i = 0; i < changes; ++i) damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
        EXPECT_TRUE(acceptable(show(save(damaged)))) << "trial " << trial;
        EXPECT_TRUE(acceptable(show_from_memory(damaged))) << "trial " << trial;
    }

    const size_t frame = jpeg_test::find_segment(jpeg, 0xC0);
    for (unsigned char byte : {0xFF, 0x80}) {
        Bytes huge = jpeg;
        for (int i = 5; i <= 8; ++i) huge[frame + size_t(i)] = byte;
        write(background);
        EXPECT_EQ(show(save(huge)), 3);  // the data runs out long before the image does
        EXPECT_GT(differences(read(), background), 0);
    }
}

// Each bound of the decoder, met by a small change to a hand-made file: the file is refused with 3
// before anything is drawn, and nothing outside the decoder's tables and the buffer is touched (the
// sanitizers watch): a DC size category above 11, AC runs that pass coefficient 63, segment lengths
// below 2, and Huffman or quantisation tables that do not fit their segment or their slot.
TEST_P(JpegShowTest, CraftedFilesStopAtEachBound) {
    using jpeg_test::tiny_grey_jpeg;
    const Bytes good = tiny_grey_jpeg();
    const size_t quant = jpeg_test::find_segment(good, 0xDB);
    const size_t huffman = jpeg_test::find_segment(good, 0xC4);
    ASSERT_TRUE(quant && huffman);
    // The segment at `at` given a new length field.
    const auto with_length = [](Bytes b, size_t at, unsigned length) {
        b[at + 2] = static_cast<unsigned char>(length >> 8);
        b[at + 3] = static_cast<unsigned char>(length);
        return b;
    };
    // A DHT segment for class 0, slot 0 whose code counts add up to `values` (16 codes of each
    // length but the last, which takes the rest), holding that many values; its length covers them.
    const auto huffman_segment = [](int values) {
        const unsigned length = 2 + 17 + unsigned(values);
        Bytes seg = {0xFF, 0xC4, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length), 0x00};
        seg.insert(seg.end(), 15, 16);
        seg.push_back(static_cast<unsigned char>(values - 15 * 16));
        seg.insert(seg.end(), static_cast<size_t>(values), 0x00);
        return seg;
    };
    // The DQT segment followed by `extra` bytes that its length also covers.
    const auto quant_with_extra = [&](size_t extra) {
        Bytes b = with_length(good, quant, 0x43 + unsigned(extra));
        b.insert(b.begin() + long(quant + 2 + 0x43), extra, 0x01);
        return b;
    };

    struct Case {
        const char* what;
        Bytes file;
        int result;
    };
    const Case cases[] = {
        {"the unchanged file", good, 0},
        {"DC size category 11", tiny_grey_jpeg(11), 0},
        {"DC size category 12", tiny_grey_jpeg(12), 3},
        {"DC size category 15", tiny_grey_jpeg(15), 3},
        {"AC zero runs of 16 up to the end of the block", tiny_grey_jpeg(0, 0xF0), 0},
        {"AC runs of 15 passing coefficient 63", tiny_grey_jpeg(0, 0xF1), 3},
        {"AC runs of 14 passing coefficient 63", tiny_grey_jpeg(0, 0xE1), 3},
        {"an APP0 segment of length 1", jpeg_test::with_after_start(good, {0xFF, 0xE0, 0x00, 0x01}), 3},
        {"an APP0 segment of length 0", jpeg_test::with_after_start(good, {0xFF, 0xE0, 0x00, 0x00}), 3},
        {"a DHT segment of length 1", with_length(good, huffman, 1), 3},
        {"a DQT segment of length 0", with_length(good, quant, 0), 3},
        {"a DHT segment shorter than a table header", with_length(good, huffman, 2 + 10), 3},
        {"a DHT segment ending before its table's values", with_length(good, huffman, 2 + 17), 3},
        {"a DHT table of 257 values", jpeg_test::with_after_start(good, huffman_segment(257)), 3},
        {"a DHT table of 256 values", jpeg_test::with_after_start(good, huffman_segment(256)), 0},
        {"a DQT segment shorter than its table", with_length(good, quant, 2 + 40), 3},
        {"a DQT segment with part of a second table", quant_with_extra(10), 3},
        {"a DQT segment with a whole second table", [&] {
             Bytes b = quant_with_extra(65);
             b[quant + 2 + 0x43] = 0x01;  // table 1, unused by the frame
             return b;
         }(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(background);
        EXPECT_EQ(show(save(c.file)), c.result);
        if (c.result == 0) EXPECT_GT(differences(read(), background), 0);
        else EXPECT_EQ(differences(read(), background), 0);
        write(background);
        EXPECT_EQ(show_from_memory(c.file), c.result);
    }
}

std::string param_name(const ::testing::TestParamInfo<Depth>& info) { return depth_name(info); }

std::vector<Depth> direct_colour_depths() {
    std::vector<Depth> out;
    for (const Depth& d : all_depths())
        if (d.bits != 8) out.push_back(d);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Depths, JpegShowTest, ::testing::ValuesIn(direct_colour_depths()), param_name);

// The colour tables: within -0.5 to +1.5 of factor x (v - 128), never decreasing, and the values
// the format fixes.
TEST(JpegColourTables, FollowTheRule) {
    struct Table {
        const std::array<int32_t, 256>* entries;
        double factor;
        std::array<int, 7> spots;
    };
    const Table tables[] = {
        {&kt::jpeg::cr_to_red, 1.402, {-178, -89, 0, 0, 1, 90, 178}},
        {&kt::jpeg::cb_to_green, 0.34414, {-43, -21, 0, 0, 0, 22, 44}},
        {&kt::jpeg::cr_to_green, 0.71414, {-90, -45, 0, 0, 1, 46, 91}},
        {&kt::jpeg::cb_to_blue, 1.772, {-226, -112, -1, 0, 2, 113, 225}},
    };
    const int at[7] = {0, 64, 127, 128, 129, 192, 255};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.factor);
        for (int v = 0; v < 256; ++v) {
            const double exact = t.factor * (v - 128);
            EXPECT_GE((*t.entries)[v], exact - 0.5) << v;
            EXPECT_LE((*t.entries)[v], exact + 1.5) << v;
            if (v > 0) {
                EXPECT_GE((*t.entries)[v], (*t.entries)[v - 1]) << v;
            }
        }
        for (int i = 0; i < 7; ++i) EXPECT_EQ((*t.entries)[at[i]], t.spots[i]) << at[i];
    }
}

}  // namespace
