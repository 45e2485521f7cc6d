// AVI recording: files written with kt_avimake and kt_aviframe read back by ffmpeg (stream
// description, frame count, decoded frames), their stream formats, and the failures that leave
// no file behind.
#include "avi_support.h"

#include <files/avi.h>
#include <machine_fixture.h>

#include <cstring>

using namespace avitest;

namespace {

class AviRecord : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::set_display(640, 480, 32);
        ASSERT_GE(kt_vbinit(), 0);
        for (int i = 0; i < 256; ++i) kt::palette.mirror[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    }
    void TearDown() override {
        MachineTest::TearDown();
        expect_nothing_held();
    }

    // Frame n of a recording: every byte a function of its place, rows padded as the file keeps them.
    static Bytes frame_bytes(int n, int width, int height, int bits) {
        const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
        Bytes f(stride * height, 0);
        const size_t used = (size_t(width) * bits + 7) / 8;
        for (int y = 0; y < height; ++y)
            for (size_t i = 0; i < used; ++i) f[y * stride + i] = static_cast<unsigned char>(i * 3 + y * 11 + n * 29);
        if (bits == 16)  // 5-5-5 words: the top bit means nothing
            for (int y = 0; y < height; ++y)
                for (size_t i = 1; i < used; i += 2) f[y * stride + i] &= 0x7F;
        if (bits == 4 && width % 2)  // the unused low nibble at the end of each row
            for (int y = 0; y < height; ++y) f[y * stride + used - 1] &= 0xF0;
        if (bits == 1 && width % 8)
            for (int y = 0; y < height; ++y) f[y * stride + used - 1] &= static_cast<unsigned char>(0xFF << (8 - width % 8));
        return f;
    }

    std::string probe(const std::string& path) {
        return output_of("ffprobe -v error -count_frames -show_entries "
                         "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames -of csv=p=0 " + path);
    }

    TempDir dir;
};

struct Recording {
    int bits;
    const char* pix_fmt;  // as ffmpeg reports and decodes it
    int format_size;      // bytes of the stream format
};

}  // namespace

// Every depth the recorder takes, read back by ffmpeg frame by frame: rows bottom-up in the file
// are top-down in ffmpeg's output; palette videos keep the library palette of the time.
TEST_F(AviRecord, FfmpegReadsWhatWasRecorded) {
    constexpr int kWidth = 101, kHeight = 7, kFrames = 4;
    for (Recording r : {Recording{24, "bgr24", 40}, Recording{32, "bgra", 40}, Recording{16, "rgb555le", 40},
                        Recording{8, "pal8", 40 + 1024}, Recording{4, "pal8", 40 + 64}, Recording{1, "pal8", 40 + 64}}) {
        SCOPED_TRACE(r.bits);
        const std::string path = dir.file("rec" + std::to_string(r.bits) + ".avi");
        int context[12];
        std::fill(context, context + 12, 77);
        ASSERT_EQ(kt_avimake(path.c_str(), context, 0, kWidth, kHeight, r.bits, 0, 12), 0);
        const size_t stride = (size_t(kWidth) * r.bits + 31) / 32 * 4;
        EXPECT_EQ(context[0], 0);
        EXPECT_EQ(context[1], 0);
        EXPECT_EQ(context[5], int(stride * kHeight));
        EXPECT_EQ(context[6], 77);  // the rest is left alone
        std::vector<Bytes> frames;
        for (int n = 0; n < kFrames; ++n) {
            frames.push_back(frame_bytes(n, kWidth, kHeight, r.bits));
            ASSERT_EQ(kt_aviframe(context, frames.back().data()), 0);
            EXPECT_EQ(context[1], n + 1);
        }
        ASSERT_EQ(kt_avidone(context), 0);

        const std::string description = probe(path);
        EXPECT_EQ(description, std::string("rawvideo,101,7,") + (r.bits < 8 ? "pal8" : r.pix_fmt) + ",12/1,4\n");
        EXPECT_EQ(output_of("ffmpeg -nostdin -v warning -i " + path + " -f null - 2>&1"), "");

        // The stream format: header, colour count and the library palette's entries.
        const Bytes file = read_bytes(path);
        const size_t strf = find_chunk(file, "strf");
        ASSERT_NE(strf, std::string::npos);
        EXPECT_EQ(le32(&file[strf + 4]), uint32_t(r.format_size));
        const unsigned char* format = &file[strf + 8];
        EXPECT_EQ(format[14], r.bits);
        EXPECT_EQ(le32(format + 32), r.bits <= 8 ? 1u << r.bits : 0u);
        if (r.bits <= 8) {
            const uint32_t colors = 1u << r.bits;
            EXPECT_EQ(std::memcmp(format + 40, kt::palette.mirror, colors * 4), 0);
            for (size_t i = 40 + colors * 4; i < size_t(r.format_size); ++i) EXPECT_EQ(format[i], 0) << i;
        }

        // Frames as ffmpeg decodes them: top-down rows without padding. Palette videos decode
        // to indices (pal8); the recorded rows hold them packed.
        const Bytes decoded = decode(path, r.bits < 8 ? "pal8" : r.pix_fmt);
        const size_t row = r.bits < 8 ? kWidth : size_t(kWidth) * r.bits / 8;
        const size_t frame = row * kHeight + (r.bits <= 8 ? 1024 : 0);
        ASSERT_EQ(decoded.size(), frame * kFrames);
        for (int n = 0; n < kFrames; ++n) {
            for (int y = 0; y < kHeight; ++y) {
                const unsigned char* got = &decoded[frame * n + row * y];
                const unsigned char* want = &frames[n][stride * (kHeight - 1 - y)];
                if (r.bits >= 8) {
                    EXPECT_EQ(std::memcmp(got, want, row), 0) << "frame " << n << " row " << y;
                    continue;
                }
                for (int x = 0; x < kWidth; ++x) {
                    const int index = r.bits == 4 ? (want[x / 2] >> (x % 2 ? 0 : 4)) & 15 : (want[x / 8] >> (7 - x % 8)) & 1;
                    ASSERT_EQ(got[x], index) << "frame " << n << " row " << y << " x " << x;
                }
            }
        }
    }
}

// What the library records it plays back unchanged.
TEST_F(AviRecord, PlaysBackWhatItRecorded) {
    const std::string path = dir.file("round.avi");
    int context[12];
    ASSERT_EQ(kt_avimake(path.c_str(), context, 0, 9, 5, 24, 0, 25), 0);
    const Bytes frame = frame_bytes(0, 9, 5, 24);
    ASSERT_EQ(kt_aviframe(context, frame.data()), 0);
    ASSERT_EQ(kt_aviframe(context, frame.data()), 0);
    ASSERT_EQ(kt_avidone(context), 0);

    kt_vbdepth(24);
    const int handle = kt_vballoc(9, 5);
    ASSERT_EQ(kt_vbopen(handle), 0);
    int play[12];
    ASSERT_EQ(kt_aviopen(path.c_str(), play), 0);
    EXPECT_EQ(play[5], 1);
    EXPECT_EQ(play[10], 0);  // 40,000 microseconds
    EXPECT_EQ(kt_aviplay(play, 0, 1), 2);
    {
        kt::PixelLock lock;
        ASSERT_TRUE(lock);
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(std::memcmp(kt::row_address(y), &frame[size_t(28) * (4 - y)], 27), 0) << y;  // rows of 28 bytes
    }
    kt_avidone(play);
    kt_vbclose();
    kt_vbfree(-1);
}

// The headers of a finished recording give its length: the main header's total frames and the
// stream's length, as ffprobe reads them without counting, as kt_avihead hands the main header out
// and as kt_aviopen takes the last frame from the stream.
TEST_F(AviRecord, HeadersCountTheFrames) {
    const std::string path = dir.file("counted.avi");
    int context[12];
    ASSERT_EQ(kt_avimake(path.c_str(), context, 0, 6, 2, 24, 0, 5), 0);
    const Bytes frame = frame_bytes(0, 6, 2, 24);
    for (int n = 0; n < 10; ++n) ASSERT_EQ(kt_aviframe(context, frame.data()), 0);
    ASSERT_EQ(kt_avidone(context), 0);

    EXPECT_EQ(output_of("ffprobe -v error -show_entries stream=nb_frames,duration -of default=nw=1 " + path),
              "duration=2.000000\nnb_frames=10\n");
    unsigned char header[56];
    ASSERT_EQ(kt_avihead(path.c_str(), header), 0);
    EXPECT_EQ(le32(header + 16), 10u);  // total frames
    EXPECT_EQ(le32(header + 28), 20u * 2);  // suggested buffer size: a frame of two 20-byte rows

    const Bytes file = read_bytes(path);
    const size_t strh = find_chunk(file, "strh");
    ASSERT_NE(strh, std::string::npos);
    EXPECT_EQ(le32(&file[strh + 8 + 32]), 10u);       // length
    EXPECT_EQ(le32(&file[strh + 8 + 36]), 20u * 2);  // suggested buffer size
    EXPECT_NE(find_chunk(file, "idx1"), std::string::npos);

    int play[12];
    ASSERT_EQ(kt_aviopen(path.c_str(), play), 0);
    EXPECT_EQ(play[4], 0);
    EXPECT_EQ(play[5], 9);
    kt_avidone(play);
}

// A recording holds its file exclusively: a second recording, a player or an image writer on the
// same name is refused while it lasts and the recording comes out whole; a file being played is
// held against writing, though another player may read it. Once released the name is free again.
TEST_F(AviRecord, RecordingHoldsItsFileAlone) {
    const std::string path = dir.file("held.avi");
    int first[12], second[12], play[12], other[12];
    ASSERT_EQ(kt_avimake(path.c_str(), first, 0, 6, 2, 24, 0, 5), 0);
    const Bytes frame = frame_bytes(3, 6, 2, 24);
    ASSERT_EQ(kt_aviframe(first, frame.data()), 0);
    EXPECT_EQ(kt_avimake(path.c_str(), second, 0, 8, 4, 8, 0, 10), -1);
    EXPECT_EQ(kt_aviopen(path.c_str(), play), -1);
    kt_vbdepth(24);
    const int handle = kt_vballoc(6, 2);
    ASSERT_EQ(kt_vbopen(handle), 0);
    EXPECT_EQ(kt_makebmp(0, 5, 0, 1, 24, path.c_str()), 1);
    ASSERT_EQ(kt_aviframe(first, frame.data()), 0);
    ASSERT_EQ(kt_avidone(first), 0);
    EXPECT_EQ(standin::avi_library_uses(), 0);
    EXPECT_EQ(probe(path), "rawvideo,6,2,bgr24,5/1,2\n");

    ASSERT_EQ(kt_aviopen(path.c_str(), play), 0);
    EXPECT_EQ(kt_avimake(path.c_str(), second, 0, 8, 4, 8, 0, 10), -1);
    EXPECT_EQ(kt_makebmp(0, 5, 0, 1, 24, path.c_str()), 1);
    ASSERT_EQ(kt_aviopen(path.c_str(), other), 0);
    EXPECT_EQ(kt_aviplay(other, 0, 1), 2);
    kt_avidone(other);
    EXPECT_EQ(kt_aviplay(play, 0, 1), 2);
    kt_avidone(play);
    EXPECT_EQ(probe(path), "rawvideo,6,2,bgr24,5/1,2\n");

    ASSERT_EQ(kt_avimake(path.c_str(), second, 0, 8, 4, 8, 0, 10), 0);
    ASSERT_EQ(kt_avidone(second), 0);
    kt_vbclose();
    kt_vbfree(-1);
}

TEST_F(AviRecord, FrameSizeCountsPaddedRows) {
    const std::string path = dir.file("w101.avi");
    int context[12];
    ASSERT_EQ(kt_avimake(path.c_str(), context, 0, 101, 3, 24, 0, 10), 0);
    EXPECT_EQ(context[5], 304 * 3);
    kt_avidone(context);
}

// Failures after the file was made take it away again: cancel in the options dialog (-3), a codec
// the library does not have, sizes no frame can have, a format refused (-2).
TEST_F(AviRecord, FailuresLeaveNoFile) {
    const std::string path = dir.file("gone.avi");
    struct Case {
        int codec, width, height, bits, rate, result;
    };
    const int xvid = 'X' << 24 | 'V' << 16 | 'I' << 8 | 'D';
    for (Case c : {Case{-1, 8, 8, 24, 10, -3}, Case{xvid, 8, 8, 24, 10, -2}, Case{0, 0, 8, 24, 10, -2},
                   Case{0, 8, -8, 24, 10, -2}, Case{0, 8, 8, 7, 10, -2}, Case{0, 8, 8, 24, 0, -2},
                   Case{0, 100000, 100000, 32, 10, -2}, Case{0, 8, 8, 0, 10, -2}}) {
        SCOPED_TRACE(std::to_string(c.codec) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.bits) + " @" + std::to_string(c.rate));
        int context[12] = {};
        EXPECT_EQ(kt_avimake(path.c_str(), context, c.codec, c.width, c.height, c.bits, 0, c.rate), c.result);
        EXPECT_FALSE(std::filesystem::exists(path));
        expect_nothing_held();
    }
    int context[12];
    EXPECT_EQ(kt_avimake(dir.file("no/such/dir.avi").c_str(), context, 0, 8, 8, 24, 0, 10), -1);
    expect_nothing_held();

    // Sizes whose frame bytes wrap round 64 bits to a small number are refused before any stream
    // is made, as every frame too large is.
    for (Case c : {Case{0, 100000, 100000, 32, 10, -2}, Case{0, 242243305, 49477, 12312736, 10, -2}}) {
        standin::clear_calls();
        EXPECT_EQ(kt_avimake(path.c_str(), context, c.codec, c.width, c.height, c.bits, 0, c.rate), c.result);
        EXPECT_EQ(standin::call_count("AVIFileCreateStreamA"), 0) << c.width;
        EXPECT_FALSE(std::filesystem::exists(path));
        expect_nothing_held();
    }
}

// The options dialog answered OK with the uncompressed codec records as codec 0 does.
TEST_F(AviRecord, OptionsDialogChoosesTheCodec) {
    const std::string path = dir.file("dialog.avi");
    standin::set_save_options_answer(true, mmioFOURCC('D', 'I', 'B', ' '), 5000);
    int context[12];
    ASSERT_EQ(kt_avimake(path.c_str(), context, -1, 8, 4, 24, 0, 10), 0);
    EXPECT_EQ(standin::save_options_outstanding(), 0);
    const Bytes frame = frame_bytes(1, 8, 4, 24);
    ASSERT_EQ(kt_aviframe(context, frame.data()), 0);
    ASSERT_EQ(kt_avidone(context), 0);
    EXPECT_EQ(probe(path), "rawvideo,8,4,bgr24,10/1,1\n");
}

// A failed write leaves the count where it was; the next frame takes the same place. Ten frames
// make a count of ten.
TEST_F(AviRecord, FailedWritesKeepTheCount) {
    const std::string path = dir.file("ten.avi");
    int context[12];
    ASSERT_EQ(kt_avimake(path.c_str(), context, 0, 6, 2, 8, 0, 5), 0);
    const Bytes frame = frame_bytes(0, 6, 2, 8);
    for (int n = 0; n < 10; ++n) {
        if (n == 4) {
            standin::fail_call("AVIStreamWrite");
            EXPECT_EQ(kt_aviframe(context, frame.data()), -1);
            EXPECT_EQ(context[1], 4);
        }
        ASSERT_EQ(kt_aviframe(context, frame.data()), 0);
    }
    EXPECT_EQ(context[1], 10);
    ASSERT_EQ(kt_avidone(context), 0);
    EXPECT_EQ(probe(path), "rawvideo,6,2,pal8,5/1,10\n");
}

// Each step's failure gives its code, releases everything obtained and, once the file was made,
// deletes it.
TEST_F(AviRecord, EveryStepFailingCleansUp) {
    const std::string path = dir.file("steps.avi");
    for (auto [call, result] : {std::pair{"AVIFileOpenA", -1}, std::pair{"AVIFileCreateStreamA", -2},
                                std::pair{"AVIMakeCompressedStream", -2}, std::pair{"AVIStreamSetFormat", -2}}) {
        SCOPED_TRACE(call);
        standin::fail_call(call);
        int context[12];
        EXPECT_EQ(kt_avimake(path.c_str(), context, 0, 8, 8, 24, 0, 10), result);
        EXPECT_FALSE(std::filesystem::exists(path));
        expect_nothing_held();
    }
}
