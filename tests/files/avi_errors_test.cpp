// AVI failures: a missing library or entry point, files that cannot be played, contexts closed
// twice, header queries, and cut or corrupted files, none of which may read or write outside
// memory or leave anything held.
#include "avi_support.h"

#include <files/avi.h>
#include <machine_fixture.h>

#include <cstring>

using namespace avitest;

namespace {

int avi_calls() {
    int n = 0;
    for (const std::string& c : standin::calls()) n += c.rfind("AVI", 0) == 0;
    return n;
}

class AviErrors : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::set_display(640, 480, 32);
        video = dir.file("v.avi");
        ASSERT_TRUE(make_video(video, 16, 6, 15, 2, "pal8"));
    }
    void TearDown() override {
        kt_vbclose();
        kt_vbfree(-1);
        MachineTest::TearDown();
        expect_nothing_held();
    }
    void start() {
        ASSERT_GE(kt_vbinit(), 0);
        kt_vbdepth(8);
        const int handle = kt_vballoc(16, 8);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
    }
    TempDir dir;
    std::string video;
};

const char* const kEntries[] = {
    "AVIFileCreateStreamA", "AVIFileExit",        "AVIFileInit",           "AVIFileOpenA",
    "AVIFileRelease",       "AVIMakeCompressedStream", "AVISaveOptions",   "AVISaveOptionsFree",
    "AVIStreamGetFrame",    "AVIStreamGetFrameClose",  "AVIStreamGetFrameOpen", "AVIStreamInfoA",
    "AVIStreamOpenFromFileA", "AVIStreamReadFormat", "AVIStreamRelease",  "AVIStreamSetFormat",
    "AVIStreamWrite",
};

}  // namespace

// Without the library every function that needs it fails with no call made; the header queries
// still work.
TEST_F(AviErrors, MissingLibraryFailsWithoutCalls) {
    standin::remove_module("AVIFIL32.DLL");
    start();
    standin::clear_calls();
    int context[12] = {};
    EXPECT_EQ(kt_aviopen(video.c_str(), context), -1);
    EXPECT_EQ(kt_aviplay(context, 0, 1), 0);
    EXPECT_EQ(kt_avidone(context), 0);
    EXPECT_EQ(kt_showavi(video.c_str(), 1, 1), -1);
    EXPECT_EQ(kt_avimake(dir.file("r.avi").c_str(), context, 0, 8, 8, 24, 0, 10), -1);
    const unsigned char frame[8 * 8 * 3] = {};
    EXPECT_EQ(kt_aviframe(context, frame), -1);
    EXPECT_EQ(avi_calls(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("r.avi")));
    unsigned char header[56];
    EXPECT_EQ(kt_avihead(video.c_str(), header), 0);
    EXPECT_EQ(kt_avipal(video.c_str(), nullptr), 256);
}

// A missing entry fails each routine that would need it before any call; the others work.
TEST_F(AviErrors, MissingEntryFailsOnlyWhatNeedsIt) {
    const std::vector<std::string> playing = {"AVIFileExit",          "AVIFileInit",           "AVIStreamGetFrame",
                                              "AVIStreamGetFrameClose", "AVIStreamGetFrameOpen", "AVIStreamInfoA",
                                              "AVIStreamOpenFromFileA", "AVIStreamReadFormat",  "AVIStreamRelease"};
    const std::vector<std::string> recording = {"AVIFileCreateStreamA", "AVIFileExit",  "AVIFileInit",
                                                "AVIFileOpenA",         "AVIFileRelease", "AVIMakeCompressedStream",
                                                "AVIStreamRelease",     "AVIStreamSetFormat", "AVIStreamWrite"};
    const auto in = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    const std::string out = dir.file("r.avi");
    for (const char* name : kEntries) {
        SCOPED_TRACE(name);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
        standin::reset();
        standin::set_display(640, 480, 32);
        standin::remove_export("AVIFIL32.DLL", name);
        std::filesystem::remove(out);
        start();
        standin::clear_calls();
        int context[12];
        const int opened = kt_aviopen(video.c_str(), context);
        if (in(playing, name)) {
            EXPECT_EQ(opened, -1);
            EXPECT_EQ(avi_calls(), 0);
        } else {
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(kt_aviplay(context, 0, 1), 2);
            kt_avidone(context);
        }
        standin::clear_calls();
        const int made = kt_avimake(out.c_str(), context, 0, 4, 4, 24, 0, 10);
        if (in(recording, name)) {
            EXPECT_EQ(made, -1);
            EXPECT_EQ(avi_calls(), 0);
            EXPECT_FALSE(std::filesystem::exists(out));
        } else {
            EXPECT_EQ(made, 0);
            const unsigned char frame[48] = {};
            EXPECT_EQ(kt_aviframe(context, frame), 0);
            kt_avidone(context);
        }
        expect_nothing_held();
    }
}

// Each failure of kt_aviopen gives its code and gives back everything: no stream, decompressor,
// format memory or use of the library stays behind, and closing the zeroed context calls nothing.
TEST_F(AviErrors, OpenFailuresReleaseEverything) {
    start();
    const std::string text = dir.file("text.avi");
    write_bytes(text, Bytes(100, 'x'));
    const std::string sound = dir.file("sound.avi");
    ASSERT_EQ(run("ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=0.2 -c:a pcm_s16le " + sound), 0);
    const std::string jpeg = dir.file("mjpeg.avi");
    ASSERT_TRUE(make_video(jpeg, 16, 8, 15, 2, "yuvj420p", "mjpeg"));
    const std::string tiny = dir.file("tiny.avi");
    const Bytes whole = read_bytes(video);
    write_bytes(tiny, Bytes(whole.begin(), whole.begin() + 30));

    struct Case {
        std::string file;
        const char* fail;  // a call made to fail, or null
        int result;
    };
    for (const Case& c : {Case{dir.file("none.avi"), nullptr, -1}, Case{tiny, nullptr, -2}, Case{text, nullptr, -2},
                          Case{sound, nullptr, -2}, Case{jpeg, nullptr, -5}, Case{video, "AVIStreamOpenFromFileA", -2},
                          Case{video, "AVIStreamReadFormat", -3}, Case{video, "GlobalAlloc", -4},
                          Case{video, "AVIStreamInfoA", -3}, Case{video, "AVIStreamGetFrameOpen", -5}}) {
        SCOPED_TRACE(c.file + " " + (c.fail ? c.fail : ""));
        const int globals = standin::live_objects("global");
        if (c.fail) standin::fail_call(c.fail);
        int context[12];
        std::fill(context, context + 12, 5);
        EXPECT_EQ(kt_aviopen(c.file.c_str(), context), c.result);
        standin::clear_failures();
        expect_nothing_held();
        EXPECT_EQ(standin::live_objects("global"), globals);
        EXPECT_EQ(standin::live_objects("file"), 0);
        standin::clear_calls();
        EXPECT_EQ(kt_avidone(context), 0);
        EXPECT_EQ(avi_calls(), 0);
    }
}

// Done twice, or on a context never opened, releases nothing a second time.
TEST_F(AviErrors, DoneTwiceCallsNothingTheSecondTime) {
    start();
    int context[12];
    ASSERT_EQ(kt_aviopen(video.c_str(), context), 0);
    EXPECT_EQ(kt_aviplay(context, 1, 1), 1);
    EXPECT_EQ(kt_avidone(context), 0);
    expect_nothing_held();
    standin::clear_calls();
    EXPECT_EQ(kt_avidone(context), 0);
    EXPECT_EQ(kt_aviplay(context, 1, 1), 0);
    int never[12] = {};
    EXPECT_EQ(kt_avidone(never), 0);
    EXPECT_EQ(avi_calls(), 0);

    int recording[12];
    ASSERT_EQ(kt_avimake(dir.file("r.avi").c_str(), recording, 0, 4, 4, 8, 0, 10), 0);
    EXPECT_EQ(kt_avidone(recording), 0);
    standin::clear_calls();
    EXPECT_EQ(kt_avidone(recording), 0);
    const unsigned char frame[16] = {};
    EXPECT_EQ(kt_aviframe(recording, frame), -1);
    EXPECT_EQ(avi_calls(), 0);
}

TEST_F(AviErrors, HeaderQueries) {
    unsigned char header[56];
    EXPECT_EQ(kt_avihead(dir.file("none.avi").c_str(), header), -1);
    write_bytes(dir.file("text"), Bytes(200, 'x'));
    EXPECT_EQ(kt_avihead(dir.file("text").c_str(), header), -2);
    ASSERT_EQ(kt_avihead(video.c_str(), header), 0);
    EXPECT_EQ(le32(header), 66666u);
    int width = 0, height = 0;
    EXPECT_EQ(kt_avisize(header, &width, &height), 0);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 6);

    // The colour table is the one ffmpeg decodes with; a null array gets the count only.
    const Bytes decoded = decode(video, "pal8");
    ASSERT_GE(decoded.size(), 16u * 6u + 1024u);
    unsigned char colors[256 * 3];
    EXPECT_EQ(kt_avipal(video.c_str(), nullptr), 256);
    ASSERT_EQ(kt_avipal(video.c_str(), colors), 256);
    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = &decoded[16 * 6 + 4 * i];
        EXPECT_EQ(colors[3 * i], e[2]) << i;
        EXPECT_EQ(colors[3 * i + 1], e[1]) << i;
        EXPECT_EQ(colors[3 * i + 2], e[0]) << i;
    }
    const std::string direct = dir.file("direct.avi");
    ASSERT_TRUE(make_video(direct, 16, 6, 15, 1, "bgr24"));
    EXPECT_EQ(kt_avipal(direct.c_str(), colors), 0);
    EXPECT_EQ(kt_avipal(dir.file("none.avi").c_str(), colors), -1);
    EXPECT_EQ(kt_avipal(dir.file("text").c_str(), colors), -2);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// Every cut of a file, and every header word set to extreme values, is read without a read or
// write outside memory (the sanitizers watch), never more colours than the table may hold, and
// leaves nothing held.
TEST_F(AviErrors, CutAndCorruptedFilesStayInBounds) {
    start();
    const Bytes good = read_bytes(video);
    ASSERT_GT(good.size(), 1200u);
    const std::string bad = dir.file("bad.avi");
    const auto exercise = [&] {
        unsigned char header[56];
        kt_avihead(bad.c_str(), header);
        unsigned char colors[256 * 3 + 16];
        std::memset(colors, 0xCD, sizeof colors);
        const int count = kt_avipal(bad.c_str(), colors);
        EXPECT_LE(count, 256);
        for (size_t i = 256 * 3; i < sizeof colors; ++i) ASSERT_EQ(colors[i], 0xCD);
        int context[12];
        if (kt_aviopen(bad.c_str(), context) == 0) {
            kt_aviplay(context, 0, 1);
            kt_aviskip(context, -1);
            kt_aviplay(context, 1, 1 | 2);
            kt_avidone(context);
        }
        expect_nothing_held();
    };
    for (size_t cut = 0; cut < good.size(); cut += cut < 1300 ? 1 : 97) {
        write_bytes(bad, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        exercise();
        if (HasFailure()) return;
    }
    for (size_t at = 0; at + 4 <= 1200; at += 2) {
        for (uint32_t v : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0u, 0x10000u}) {
            Bytes b = good;
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
            write_bytes(bad, b);
            exercise();
            if (HasFailure()) return;
        }
    }
}

// Formats kt_aviopen refuses with -3 before any decompressor is asked for, each beside one it
// takes: a format smaller than a BITMAPINFOHEADER or larger than 64 KiB, a width of 0 or less, a
// height of 0 or INT_MIN, a frame of 2 GiB or more, and the format read failing once its size is
// known. A 2-bit format has no decompressor (-5). Every refusal gives back all it obtained.
TEST_F(AviErrors, OpenRefusesFormatsItCannotPlay) {
    start();
    const auto padded = [](Bytes f, size_t size) {
        f.resize(size, 0);
        return f;
    };
    const Bytes rgb = dib_format(4, 2, 8, 2);  // playable on the 8-bit buffer
    struct Case {
        const char* what;
        Bytes format;
        int result;
        const char* fail = nullptr;  // a call made to fail at its second use
    };
    const Case cases[] = {
        {"a BITMAPINFOHEADER", rgb, 0},
        {"a format of 39 bytes", padded(rgb, 39), -3},
        {"a format of 64 KiB", padded(rgb, 0x10000), 0},
        {"a format of 64 KiB and 2 bytes", padded(rgb, 0x10002), -3},
        {"width 0", dib_format(0, 2, 8, 2), -3},
        {"width -4", dib_format(-4, 2, 8, 2), -3},
        {"width INT_MIN", dib_format(INT32_MIN, 2, 8, 2), -3},
        {"height 0", dib_format(4, 0, 8, 2), -3},
        {"height -2 (rows from the top)", dib_format(4, -2, 8, 2), 0},
        {"height INT_MIN", dib_format(4, INT32_MIN, 8, 2), -3},
        {"a frame of exactly 2 GiB", dib_format(0x10000, 0x8000, 8, 2), -3},
        {"a frame of 3 GiB", dib_format(0x8000, 0x8000, 24), -3},
        {"the format read failing", rgb, -3, "AVIStreamReadFormat"},
        {"2 bits per pixel", dib_format(4, 2, 2, 4), -5},
    };
    const std::string file = dir.file("made.avi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(file, riff_video(c.format, 1, 4 * 2));
        const int globals = standin::live_objects("global");
        if (c.fail) standin::fail_call(c.fail, 2);
        int context[12];
        std::fill(context, context + 12, 5);
        EXPECT_EQ(kt_aviopen(file.c_str(), context), c.result);
        standin::clear_failures();
        if (c.result == 0) {
            EXPECT_EQ(context[0], 4);
            EXPECT_EQ(context[1], 2);
            EXPECT_EQ(kt_aviplay(context, 0, 1), 1);
            EXPECT_EQ(kt_avidone(context), 0);
        }
        expect_nothing_held();
        EXPECT_EQ(standin::live_objects("global"), globals);
        EXPECT_EQ(standin::live_objects("file"), 0);
    }
}

// 1-bit videos open but have no row converter: nothing is drawn, 0 frames are played and the
// video's colours are not loaded, on palette and direct-colour buffers alike.
TEST_F(AviErrors, OneBitVideosAreNotDrawn) {
    const Bytes table = {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0};
    const std::string file = dir.file("mono.avi");
    write_bytes(file, riff_video(dib_format(16, 4, 1, 2, table), 2, 4 * 4, 66666, 0xA5));
    ASSERT_GE(kt_vbinit(), 0);
    for (int bits : {8, 24, 32}) {
        SCOPED_TRACE(bits);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbdepth(bits);
        const int handle = kt_vballoc(16, 8);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
        {
            kt::PixelLock lock;
            ASSERT_TRUE(lock);
            for (int y = 0; y < 8; ++y) std::memset(kt::row_address(y), 0xEE, size_t(16) * bits / 8);
        }
        for (int i = 0; i < 256; ++i) kt::palette.entries[i] = PALETTEENTRY{9, 8, 7, 0};
        int context[12];
        ASSERT_EQ(kt_aviopen(file.c_str(), context), 0);
        EXPECT_EQ(context[2], 1);
        EXPECT_EQ(kt_aviplay(context, 0, 1), 0);
        EXPECT_EQ(kt_aviplay(context, 1, 1 | 2), 0);
        EXPECT_EQ(kt_avidone(context), 0);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(kt::palette.entries[i].peRed, 9) << i;
            ASSERT_EQ(kt::palette.entries[i].peBlue, 7) << i;
        }
        kt::PixelLock lock;
        ASSERT_TRUE(lock);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16 * bits / 8; ++x) ASSERT_EQ(kt::row_address(y)[x], 0xEE) << x << "," << y;
    }
}

// The frame time of the main header becomes ticks of 55 ms as microseconds x 91 / 5,000,000 in
// 64 bits, so the longest frame times give their ticks instead of a wrapped product.
TEST_F(AviErrors, DelayOfTheLongestFrameTimes) {
    start();
    const std::string file = dir.file("slow.avi");
    for (auto [microseconds, ticks] : {std::pair{0xFFFFFFFFu, 78168}, std::pair{0x80000000u, 39084}, std::pair{1000000u, 18}}) {
        SCOPED_TRACE(microseconds);
        write_bytes(file, riff_video(dib_format(4, 2, 24), 1, 4 * 3 * 2, microseconds));
        int context[12];
        ASSERT_EQ(kt_aviopen(file.c_str(), context), 0);
        EXPECT_EQ(context[10], ticks);
        EXPECT_EQ(kt_avidone(context), 0);
    }
}
