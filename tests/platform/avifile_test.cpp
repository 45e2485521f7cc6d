// The stand-in AVI file library: files made by ffmpeg read through its entries and compared with
// ffmpeg's decoding, files it writes read back by itself and by ffprobe, its handles and uses.
#include <gtest/gtest.h>
#include <standin.h>
#include <standin_avi.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()),
                                                                   static_cast<std::streamsize>(b.size()));
}

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[1024];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class AviFile : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        char name[] = "/tmp/kt_avifile_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        video = dir + "/v.avi";
        ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=13x5:rate=15 -frames:v 3 "
                               "-c:v rawvideo -pix_fmt bgr24 " + video).c_str()),
                  0);
        ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -i " + video + " -f rawvideo -pix_fmt bgr24 " + dir +
                               "/v.raw").c_str()),
                  0);
        expected = read_bytes(dir + "/v.raw");
        ASSERT_EQ(expected.size(), 13u * 5u * 3u * 3u);
        AVIFileInit();
    }
    void TearDown() override {
        AVIFileExit();
        EXPECT_EQ(standin::avi_library_uses(), 0);
        EXPECT_EQ(standin::live_objects("avifile"), 0);
        EXPECT_EQ(standin::live_objects("avistream"), 0);
        EXPECT_EQ(standin::live_objects("getframe"), 0);
        std::filesystem::remove_all(dir);
    }

    // Every frame of the file's first video stream, asked for bottom-up, against ffmpeg's top-down rows.
    void expect_frames(const std::string& path) {
        PAVISTREAM stream = nullptr;
        ASSERT_EQ(AVIStreamOpenFromFileA(&stream, path.c_str(), streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr), 0);
        AVISTREAMINFOA info{};
        ASSERT_EQ(AVIStreamInfoA(stream, &info, sizeof info), 0);
        EXPECT_EQ(info.fccType, streamtypeVIDEO);
        EXPECT_EQ(info.dwStart, 0u);
        EXPECT_EQ(info.dwLength, 3u);
        EXPECT_EQ(info.dwRate / info.dwScale, 15u);
        LONG size = 0;
        ASSERT_EQ(AVIStreamReadFormat(stream, 0, nullptr, &size), 0);
        ASSERT_EQ(size, 40);
        BITMAPINFOHEADER format{};
        ASSERT_EQ(AVIStreamReadFormat(stream, 0, &format, &size), 0);
        EXPECT_EQ(format.biWidth, 13);
        EXPECT_EQ(std::abs(format.biHeight), 5);
        EXPECT_EQ(format.biBitCount, 24);
        BITMAPINFOHEADER wanted = format;
        wanted.biHeight = 5;
        PGETFRAME frames = AVIStreamGetFrameOpen(stream, &wanted);
        ASSERT_NE(frames, nullptr);
        for (LONG n = 0; n < 3; ++n) {
            const auto* block = static_cast<const unsigned char*>(AVIStreamGetFrame(frames, n));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(block)->biHeight, 5);
            for (int y = 0; y < 5; ++y)
                EXPECT_EQ(std::memcmp(block + 40 + 40 * (4 - y), &expected[(n * 5 + y) * 39], 39), 0)
                    << "frame " << n << " row " << y;  // rows of 40 bytes
        }
        EXPECT_EQ(AVIStreamGetFrame(frames, 3), nullptr);
        EXPECT_EQ(AVIStreamGetFrame(frames, -1), nullptr);
        EXPECT_EQ(AVIStreamGetFrameClose(frames), 0);
        AVIStreamRelease(stream);
    }

    std::string dir, video;
    Bytes expected;
};

}  // namespace

TEST_F(AviFile, ReadsFfmpegFilesWithAndWithoutIndex) {
    expect_frames(video);
    // Without its index (the file cut where 'idx1' starts) the samples are found in the 'movi' list.
    Bytes file = read_bytes(video);
    const auto idx1 = std::search(file.begin(), file.end(), std::begin("idx1"), std::end("idx1") - 1);
    ASSERT_NE(idx1, file.end());
    file.erase(idx1, file.end());
    write_bytes(dir + "/noindex.avi", file);
    expect_frames(dir + "/noindex.avi");
}

// A frame holds its sample and zeros past a short one, whatever the frame before it held, asked for
// either way up; an empty sample repeats the frame before it.
TEST_F(AviFile, ShortSamplesLeaveTheRestOfTheFrameZero) {
    Bytes file = read_bytes(video);
    std::vector<size_t> samples;  // offsets of the three samples' data
    const unsigned char chunk[] = {'0', '0', 'd', 'c', 200, 0, 0, 0};  // '00db' or '00dc'
    for (size_t at = 0; at + 8 <= file.size(); ++at)
        if (std::equal(chunk, chunk + 3, &file[at]) && (file[at + 3] == 'b' || file[at + 3] == 'c') &&
            std::equal(chunk + 4, chunk + 8, &file[at + 4]))
            samples.push_back(at + 8);
    ASSERT_EQ(samples.size(), 3u);
    const auto idx1 = std::search(file.begin(), file.end(), std::begin("idx1"), std::end("idx1") - 1);
    ASSERT_NE(idx1, file.end());
    const size_t entries = static_cast<size_t>(idx1 - file.begin()) + 8;
    const uint32_t sizes[3] = {200, 70, 0};  // whole, a row and 30 bytes, empty
    for (size_t i = 0; i < 3; ++i) std::memcpy(&file[entries + 16 * i + 12], &sizes[i], 4);
    write_bytes(dir + "/short.avi", file);

    // Each frame in the file's row order (rows of 40 bytes).
    Bytes frame[3];
    frame[0].assign(file.begin() + static_cast<long>(samples[0]), file.begin() + static_cast<long>(samples[0]) + 200);
    frame[1].assign(200, 0);
    std::copy_n(file.begin() + static_cast<long>(samples[1]), 70, frame[1].begin());
    frame[2] = frame[1];

    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&stream, (dir + "/short.avi").c_str(), streamtypeVIDEO, 0, 0, nullptr), 0);
    BITMAPINFOHEADER format{};
    LONG size = sizeof format;
    ASSERT_EQ(AVIStreamReadFormat(stream, 0, &format, &size), 0);
    ASSERT_EQ(std::abs(format.biHeight), 5);
    for (LONG height : {5, -5}) {
        SCOPED_TRACE(height);
        BITMAPINFOHEADER wanted = format;
        wanted.biHeight = height;
        PGETFRAME frames = AVIStreamGetFrameOpen(stream, &wanted);
        ASSERT_NE(frames, nullptr);
        for (LONG n : {0, 1, 2, 0, 2, 1}) {
            const auto* block = static_cast<const unsigned char*>(AVIStreamGetFrame(frames, n));
            ASSERT_NE(block, nullptr);
            for (int row = 0; row < 5; ++row) {
                const int from = (height < 0) == (format.biHeight < 0) ? row : 4 - row;
                EXPECT_EQ(std::memcmp(block + 40 + 40 * row, &frame[n][static_cast<size_t>(40 * from)], 40), 0)
                    << "frame " << n << " row " << row;
            }
        }
        EXPECT_EQ(AVIStreamGetFrameClose(frames), 0);
    }
    AVIStreamRelease(stream);
}

// A top-down video of rows 100,000,000 pixels wide (300 MB each) asked for bottom-up: each frame
// holds its 200-byte sample at the start of its last row and zeros elsewhere, and costs the pages
// its sample writes, not a row's: only those are cleared before the next frame.
TEST_F(AviFile, WideFramesTouchOnlyWhatTheirSamplesWrite) {
    Bytes file = read_bytes(video);
    const auto strf = std::search(file.begin(), file.end(), std::begin("strf"), std::end("strf") - 1);
    ASSERT_NE(strf, file.end());
    const size_t format_at = static_cast<size_t>(strf - file.begin()) + 8;
    const int32_t width = 100'000'000, height = -5;
    std::memcpy(&file[format_at + 4], &width, 4);
    std::memcpy(&file[format_at + 8], &height, 4);
    write_bytes(dir + "/wide.avi", file);
    std::vector<size_t> samples;  // where each 200-byte sample's data starts
    const unsigned char size200[] = {200, 0, 0, 0};
    for (size_t at = 0; at + 8 <= file.size(); ++at)
        if (file[at] == '0' && file[at + 1] == '0' && file[at + 2] == 'd' &&
            std::equal(size200, size200 + 4, &file[at + 4]))
            samples.push_back(at + 8);
    ASSERT_EQ(samples.size(), 3u);

    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&stream, (dir + "/wide.avi").c_str(), streamtypeVIDEO, 0, 0, nullptr), 0);
    BITMAPINFOHEADER wanted{};
    LONG size = sizeof wanted;
    ASSERT_EQ(AVIStreamReadFormat(stream, 0, &wanted, &size), 0);
    wanted.biHeight = 5;
    PGETFRAME frames = AVIStreamGetFrameOpen(stream, &wanted);
    ASSERT_NE(frames, nullptr);
    const size_t stride = 300'000'000, image = 5 * stride;
    const unsigned char* block = nullptr;
    const Bytes zeros(4096, 0);
    for (LONG n : {0, 1, 2, 0}) {
        SCOPED_TRACE(n);
        block = static_cast<const unsigned char*>(AVIStreamGetFrame(frames, n));
        ASSERT_NE(block, nullptr);
        const unsigned char* last_row = block + 40 + 4 * stride;
        EXPECT_EQ(std::memcmp(last_row, &file[samples[static_cast<size_t>(n)]], 200), 0);
        EXPECT_EQ(std::memcmp(last_row + 200, zeros.data(), zeros.size()), 0);
        for (size_t row = 0; row < 4; ++row)
            EXPECT_EQ(std::memcmp(block + 40 + row * stride, zeros.data(), 64), 0) << "row " << row;
    }
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in_memory((40 + image + page - 1) / page);
    ASSERT_EQ(mincore(const_cast<unsigned char*>(block), 40 + image, in_memory.data()), 0);
    const size_t resident = page * static_cast<size_t>(std::count_if(in_memory.begin(), in_memory.end(),
                                                                      [](unsigned char c) { return c & 1; }));
    EXPECT_LT(resident, size_t{16} << 20) << "bytes of the frame in memory";
    EXPECT_EQ(AVIStreamGetFrameClose(frames), 0);
    AVIStreamRelease(stream);
}

TEST_F(AviFile, RefusesWhatItCannotDecode) {
    PAVISTREAM stream = nullptr;
    EXPECT_NE(AVIStreamOpenFromFileA(&stream, (dir + "/none.avi").c_str(), streamtypeVIDEO, 0, 0, nullptr), 0);
    EXPECT_EQ(stream, nullptr);
    EXPECT_NE(AVIStreamOpenFromFileA(&stream, video.c_str(), streamtypeVIDEO, 1, 0, nullptr), 0);  // one stream only
    AVIFileExit();
    EXPECT_NE(AVIStreamOpenFromFileA(&stream, video.c_str(), streamtypeVIDEO, 0, 0, nullptr), 0);  // no use started
    AVIFileInit();
    ASSERT_EQ(AVIStreamOpenFromFileA(&stream, video.c_str(), streamtypeVIDEO, 0, 0, nullptr), 0);
    BITMAPINFOHEADER format{};
    LONG size = sizeof format;
    ASSERT_EQ(AVIStreamReadFormat(stream, 0, &format, &size), 0);
    BITMAPINFOHEADER other = format;
    other.biBitCount = 16;  // no conversion between depths
    EXPECT_EQ(AVIStreamGetFrameOpen(stream, &other), nullptr);
    other = format;
    other.biCompression = mmioFOURCC('M', 'J', 'P', 'G');
    EXPECT_EQ(AVIStreamGetFrameOpen(stream, &other), nullptr);
    standin::fail_call("AVIStreamInfoA", 1, AVIERR_FILEREAD);
    AVISTREAMINFOA info{};
    EXPECT_EQ(AVIStreamInfoA(stream, &info, sizeof info), AVIERR_FILEREAD);
    EXPECT_EQ(AVIStreamRelease(stream), 0u);
}

// A file written through the entries is complete once its last handle goes; the stand-in and
// ffprobe read it back.
TEST_F(AviFile, WritesFilesOthersRead) {
    const std::string out = dir + "/out.avi";
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, out.c_str(), OF_WRITE | OF_SHARE_EXCLUSIVE | OF_CREATE, nullptr), 0);
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 15;
    PAVISTREAM stream = nullptr, compressed = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), 0);
    AVICOMPRESSOPTIONS options{};
    options.fccHandler = mmioFOURCC('c', 'v', 'i', 'd');
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), AVIERR_NOCOMPRESSOR);
    options.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, stream, &options, nullptr), 0);
    BITMAPINFOHEADER format{};
    format.biSize = 40;
    format.biWidth = 13;
    format.biHeight = 5;
    format.biPlanes = 1;
    format.biBitCount = 24;
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &format, sizeof format), 0);
    for (LONG n = 0; n < 3; ++n) {
        Bytes rows(200, 0);
        for (int y = 0; y < 5; ++y) std::memcpy(&rows[40 * (4 - y)], &expected[(n * 5 + y) * 39], 39);
        EXPECT_EQ(AVIStreamWrite(compressed, n, 1, rows.data(), 199, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_BADPARAM);
        standin::fail_call("AVIStreamWrite", 1, AVIERR_FILEWRITE);
        EXPECT_EQ(AVIStreamWrite(compressed, n, 1, rows.data(), 200, AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_FILEWRITE);
        LONG samples = 0, bytes = 0;
        ASSERT_EQ(AVIStreamWrite(compressed, n, 1, rows.data(), 200, AVIIF_KEYFRAME, &samples, &bytes), 0);
        EXPECT_EQ(samples, 1);
        EXPECT_EQ(bytes, 200);
    }
    AVIStreamRelease(compressed);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
    EXPECT_EQ(output_of("ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,pix_fmt,"
                        "r_frame_rate,nb_read_frames -of csv=p=0 " + out),
              "rawvideo,13,5,bgr24,15/1,3\n");
    // Read from the headers alone, without counting the samples.
    EXPECT_EQ(output_of("ffprobe -v error -show_entries stream=nb_frames,duration -of default=nw=1 " + out),
              "duration=0.200000\nnb_frames=3\n");
    expect_frames(out);
    // The main header as AVIFIL32 writes it: microseconds per frame from scale / rate, the largest
    // frame's bytes a second, 2048-byte padding, an index whose chunk types can be trusted; the
    // stream header keeps the handler its creator gave (none), compressed through "DIB " or not.
    const Bytes bytes = read_bytes(out);
    ASSERT_GE(bytes.size(), 116u);
    const auto at = [&bytes](size_t offset) {
        uint32_t v = 0;
        std::memcpy(&v, &bytes[offset], 4);
        return v;
    };
    ASSERT_EQ(std::string(&bytes[24], &bytes[28]), "avih");
    EXPECT_EQ(at(32), 66666u);
    EXPECT_EQ(at(36), 200u * 15u);
    EXPECT_EQ(at(40), 2048u);
    EXPECT_EQ(at(44), 0x810u);
    ASSERT_EQ(std::string(&bytes[100], &bytes[104]), "strh");
    EXPECT_EQ(at(112), 0u);
}

// The options dialog has no user: the scripted answer comes back, Cancel unless a test says OK,
// and each dialog's allocations wait for AVISaveOptionsFree.
TEST_F(AviFile, SaveOptionsGivesTheScriptedAnswer) {
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, (dir + "/o.avi").c_str(), OF_WRITE | OF_CREATE, nullptr), 0);
    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 5;
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIFileCreateStreamA(file, &stream, &info), 0);
    AVICOMPRESSOPTIONS options{};
    LPAVICOMPRESSOPTIONS chosen = &options;
    EXPECT_EQ(AVISaveOptions(nullptr, 0, 1, &stream, &chosen), FALSE);
    EXPECT_EQ(standin::save_options_outstanding(), 1);
    EXPECT_EQ(AVISaveOptionsFree(1, &chosen), 0);
    standin::set_save_options_answer(true, mmioFOURCC('D', 'I', 'B', ' '), 7500);
    EXPECT_EQ(AVISaveOptions(nullptr, 0, 1, &stream, &chosen), TRUE);
    EXPECT_EQ(options.fccHandler, mmioFOURCC('D', 'I', 'B', ' '));
    EXPECT_EQ(options.dwQuality, 7500u);
    EXPECT_EQ(AVISaveOptionsFree(1, &chosen), 0);
    EXPECT_EQ(standin::save_options_outstanding(), 0);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
}

// Files are opened with OpenFile's share modes: a file created exclusively (0x1011) is not opened
// again, for writing or reading, until its last handle goes; a stream opened deny-write keeps
// writers out, the AVI library's and CreateFileA's alike, and lets readers in. A refused open
// leaves the file as it was.
TEST_F(AviFile, OpensHonourShareModes) {
    constexpr UINT kCreateExclusive = OF_WRITE | OF_SHARE_EXCLUSIVE | OF_CREATE;
    const std::string out = dir + "/held.avi";
    PAVIFILE file = nullptr, again = nullptr;
    ASSERT_EQ(AVIFileOpenA(&file, out.c_str(), kCreateExclusive, nullptr), 0);
    EXPECT_EQ(AVIFileOpenA(&again, out.c_str(), kCreateExclusive, nullptr), AVIERR_FILEOPEN);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(AVIFileOpenA(&again, out.c_str(), OF_WRITE | OF_CREATE, nullptr), AVIERR_FILEOPEN);
    PAVISTREAM reader = nullptr;
    EXPECT_EQ(AVIStreamOpenFromFileA(&reader, out.c_str(), streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr),
              AVIERR_FILEOPEN);
    EXPECT_EQ(CreateFileA(out.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 32u);
    AVIFileRelease(file);
    ASSERT_EQ(AVIFileOpenA(&file, out.c_str(), kCreateExclusive, nullptr), 0);
    AVIFileRelease(file);

    const Bytes before = read_bytes(video);
    PAVISTREAM stream = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFileA(&stream, video.c_str(), streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr), 0);
    EXPECT_EQ(AVIFileOpenA(&file, video.c_str(), kCreateExclusive, nullptr), AVIERR_FILEOPEN);
    EXPECT_EQ(CreateFileA(video.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(read_bytes(video), before);
    HANDLE reading = CreateFileA(video.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reading, INVALID_HANDLE_VALUE);
    CloseHandle(reading);
    ASSERT_EQ(AVIStreamOpenFromFileA(&reader, video.c_str(), streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr), 0);
    AVIStreamRelease(reader);
    AVIStreamRelease(stream);
    ASSERT_EQ(AVIFileOpenA(&file, video.c_str(), kCreateExclusive, nullptr), 0);
    AVIFileRelease(file);
}
