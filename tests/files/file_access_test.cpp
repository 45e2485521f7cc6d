// The image-file frame: the image buffer setting, chunked reading in file and memory mode, buffered
// writing, the one open file and the row buffer; the stand-in's file calls beneath them; and the
// surface lock every reader and writer takes before anything else.
#include "file_fixture.h"
#include "jpeg_fixture.h"

#include "../draw/draw_fixture.h"

#include <files/file_access.h>
#include <machine_fixture.h>
#if KT_DIRECTX
#include <core/directdraw_state.h>
#endif

#include <algorithm>
#include <functional>

using namespace files_test;

namespace {

Bytes pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return b;
}

class FileAccessTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(dir.ok());
        kt_imagebuf(nullptr, 0);
    }
    void TearDown() override {
        kt_imagebuf(nullptr, 0);
        EXPECT_EQ(standin::live_objects("file"), 0);
        MachineTest::TearDown();
    }
    TempDir dir;
};

TEST_F(FileAccessTest, ImageBufferIsTheInternalAreaUnlessTheApplicationGivesOne) {
    kt::ByteArea a = kt::image_area();
    EXPECT_EQ(a.data, kt::image_buffer.internal);
    EXPECT_EQ(a.size, 4096u);

    unsigned char mine[100];
    kt_imagebuf(mine, 100);
    a = kt::image_area();
    EXPECT_EQ(a.data, mine);
    EXPECT_EQ(a.size, 100u);

    kt_imagebuf(mine, 0);  // size 0 returns to the internal area whatever the pointer
    EXPECT_EQ(kt::image_area().data, kt::image_buffer.internal);
    EXPECT_EQ(kt::image_area().size, 4096u);

    kt_imagebuf(mine, 100);
    ASSERT_GE(kt_vbinit(), 0);
    EXPECT_EQ(kt::image_area().data, kt::image_buffer.internal);
    EXPECT_EQ(kt::image_area().size, 4096u);
}

// A small image buffer: every byte arrives in order across chunk boundaries, and once the file has
// ended it stays ended without further reads.
TEST_F(FileAccessTest, ChunkedReadingCrossesChunksAndStopsAtTheEnd) {
    const Bytes data = pattern(1000);
    ASSERT_TRUE(write_bytes(dir.file("data"), data));
    unsigned char small[7];
    kt_imagebuf(small, sizeof small);

    kt::ImageFile file;
    ASSERT_TRUE(file.open_for_reading(dir.file("data").c_str()));
    kt::ChunkReader in(false);
    Bytes got;
    for (int i = 0; i < 13; ++i) got.push_back(static_cast<unsigned char>(in.next()));
    EXPECT_EQ(in.skip(20), 20u);
    got.resize(got.size() + 20, 0);
    std::copy(data.begin() + 13, data.begin() + 33, got.begin() + 13);
    Bytes block(100);
    EXPECT_EQ(in.take(block.data(), 100), 100u);
    got.insert(got.end(), block.begin(), block.end());
    for (int b; (b = in.next()) >= 0;) got.push_back(static_cast<unsigned char>(b));
    EXPECT_EQ(got, data);
    EXPECT_TRUE(in.ended());

    standin::clear_calls();
    EXPECT_EQ(in.next(), -1);
    EXPECT_EQ(in.take(block.data(), 10), 0u);
    EXPECT_EQ(in.skip(10), 0u);
    EXPECT_EQ(standin::call_count("ReadFile"), 0);
}

TEST_F(FileAccessTest, MemoryModeReadsTheDeclaredSizeOnly) {
    Bytes memory = pattern(64);
    kt_imagebuf(memory.data(), 20);
    standin::clear_calls();
    kt::ChunkReader in(true);
    EXPECT_EQ(in.refill(), 20u);
    EXPECT_EQ(in.chunk(), memory.data());
    Bytes got(30, 0xEE);
    EXPECT_EQ(in.take(got.data(), 30), 20u);
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 20, got.begin()));
    EXPECT_EQ(got[20], 0xEE);  // the rest of the destination is left as it was
    EXPECT_EQ(in.next(), -1);
    EXPECT_EQ(in.refill(), 0u);

    in.restart();
    EXPECT_EQ(in.next(), memory[0]);
    in.seek_in_chunk(19);
    EXPECT_EQ(in.next(), memory[19]);
    EXPECT_EQ(in.next(), -1);
    in.seek_in_chunk(1000);  // held to the chunk
    EXPECT_EQ(in.next(), -1);
    EXPECT_EQ(standin::call_count("ReadFile"), 0);

    kt::ChunkReader part(memory.data() + 40, 3);
    EXPECT_EQ(part.next(), memory[40]);
    EXPECT_EQ(part.skip(5), 2u);
    EXPECT_TRUE(part.ended());
}

TEST_F(FileAccessTest, BufferedWritingFlushesWheneverTheImageBufferIsFull) {
    unsigned char small[10];
    kt_imagebuf(small, sizeof small);
    const Bytes data = pattern(61);
    {
        kt::ImageFile file;
        ASSERT_TRUE(file.create_for_writing(dir.file("out").c_str()));
        standin::clear_calls();
        kt::ChunkWriter out;
        for (int i = 0; i < 3; ++i) out.put(data[i]);
        out.put_block(&data[3], 6);    // fits: copied whole
        out.put_block(&data[9], 40);   // longer than the buffer: byte by byte
        out.put_block(&data[49], 12);
        out.flush();
        out.flush();  // nothing left: no write
        EXPECT_TRUE(out.ok());
        EXPECT_EQ(standin::call_count("WriteFile"), 7);  // 61 bytes in chunks of at most 10
    }
    EXPECT_EQ(read_bytes(dir.file("out")), data);
}

TEST_F(FileAccessTest, AFailedWriteIsRemembered) {
    kt::ImageFile file;
    ASSERT_TRUE(file.create_for_writing(dir.file("out").c_str()));
    unsigned char small[4];
    kt_imagebuf(small, sizeof small);
    kt::ChunkWriter out;
    standin::fail_call("WriteFile", 2);
    for (int i = 0; i < 12; ++i) out.put(static_cast<unsigned char>(i));
    out.flush();
    EXPECT_FALSE(out.ok());
}

TEST_F(FileAccessTest, TheOneFileIsClosedExactlyOnce) {
    kt::graphics.file = nullptr;
    {
        kt::ImageFile file;
        EXPECT_FALSE(file.open_for_reading(dir.file("missing").c_str()));
        EXPECT_EQ(kt::graphics.file, INVALID_HANDLE_VALUE);  // stored even when the open fails
        EXPECT_FALSE(file.is_open());
        standin::clear_calls();
    }
    EXPECT_EQ(standin::call_count("CloseHandle"), 0);

    ASSERT_TRUE(write_bytes(dir.file("old"), pattern(300)));
    {
        kt::ImageFile file;
        ASSERT_TRUE(file.create_for_writing(dir.file("old").c_str()));  // replaces the file
        EXPECT_EQ(standin::live_objects("file"), 1);
        EXPECT_TRUE(kt::write_file("BM", 2));
        EXPECT_EQ(kt::graphics.file_bytes, 2);
        standin::clear_calls();
        file.close();
        file.close();
    }
    EXPECT_EQ(standin::call_count("CloseHandle"), 1);
    EXPECT_EQ(read_bytes(dir.file("old")), (Bytes{'B', 'M'}));

    kt::ImageFile file;
    EXPECT_FALSE(file.create_for_writing(dir.file("no/such/dir/x").c_str()));
    EXPECT_FALSE(file.open_for_reading(dir.path().c_str()));  // a directory is no file
}

TEST_F(FileAccessTest, ReadSeekAndSizeOfTheOpenFile) {
    const Bytes data = pattern(5000);
    ASSERT_TRUE(write_bytes(dir.file("data"), data));
    kt::ImageFile file;
    ASSERT_TRUE(file.open_for_reading(dir.file("data").c_str()));
    EXPECT_EQ(kt::file_size(), 5000);
    unsigned char b[8];
    ASSERT_TRUE(kt::seek_file(-769, true));
    EXPECT_EQ(kt::read_file(b, 8), 8u);
    EXPECT_EQ(b[0], data[5000 - 769]);
    ASSERT_TRUE(kt::seek_file(4996, false));
    EXPECT_EQ(kt::read_file(b, 8), 4u);  // what arrived, not what was asked
    EXPECT_EQ(kt::graphics.file_bytes, 4);
    EXPECT_EQ(kt::read_file(b, 8), 0u);
    EXPECT_FALSE(kt::seek_file(-6000, true));  // before the start
    EXPECT_FALSE(kt::seek_file(int64_t{1} << 33, false));  // beyond a 32-bit distance
    EXPECT_FALSE(kt::write_file(b, 1));  // opened for reading
}

TEST_F(FileAccessTest, RowBufferIsZeroFilledGlobalMemoryFreedOnReturn) {
    const int globals = standin::live_objects("global");
    {
        kt::RowBuffer row(777);
        ASSERT_TRUE(row);
        EXPECT_EQ(standin::live_objects("global"), globals + 1);
        EXPECT_TRUE(std::all_of(row.data(), row.data() + 777, [](unsigned char c) { return c == 0; }));
    }
    EXPECT_EQ(standin::live_objects("global"), globals);

    standin::fail_call("GlobalAlloc");
    EXPECT_FALSE(kt::RowBuffer(16));
    standin::clear_calls();
    EXPECT_FALSE(kt::RowBuffer(uint64_t{1} << 40));  // refused without asking the system
    EXPECT_FALSE(kt::RowBuffer(0));
    EXPECT_EQ(standin::call_count("GlobalAlloc"), 0);
}

// The stand-in's file handles: table entries that die with CloseHandle, access as opened.
TEST_F(FileAccessTest, StandInFileHandles) {
    ASSERT_TRUE(write_bytes(dir.file("f"), pattern(10)));
    HANDLE h = CreateFileA(dir.file("f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 183u);  // it existed
    DWORD n = 99;
    unsigned char b[4] = {1, 2, 3, 4};
    EXPECT_FALSE(ReadFile(h, b, 4, &n, nullptr));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(WriteFile(h, b, 4, &n, nullptr));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 3u);
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));  // a stale handle is refused, not followed
    EXPECT_EQ(GetLastError(), 6u);
    EXPECT_FALSE(ReadFile(h, b, 4, &n, nullptr));

    EXPECT_EQ(CreateFileA(dir.file("none").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), 2u);
    standin::fail_call("CreateFileA");
    EXPECT_EQ(CreateFileA(dir.file("f").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

// Share modes between the opens of one file: a second open is refused with a sharing violation (32)
// when it asks for an access the first does not share, or shares less than the first holds; a
// refused open truncates nothing. Closing the first lets the second through.
TEST_F(FileAccessTest, StandInShareModes) {
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
    constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = SR | SW;
    struct Case {
        DWORD access1, share1, access2, share2, disposition2;
        bool allowed;
    };
    const Case cases[] = {
        {R, SR, R, SR, OPEN_EXISTING, true},           // two readers, as the image readers open
        {R, SR, W, 0, CREATE_ALWAYS, false},           // a writer over a file being read
        {R, SR, W, SR, OPEN_EXISTING, false},          // the reader does not share writing
        {R, SRW, W, SR, OPEN_EXISTING, true},          // it does here, and the writer lets it read
        {R, SRW, W, 0, OPEN_EXISTING, false},          // the writer would forbid the reader's reading
        {W, 0, R, SR, OPEN_EXISTING, false},           // nothing shared by the first writer
        {W, 0, W, 0, CREATE_ALWAYS, false},
        {W, SR, R, SRW, OPEN_EXISTING, true},
        {W, SR, R, SR, OPEN_EXISTING, false},          // the second must share the first's writing
        {RW, SRW, RW, SRW, OPEN_EXISTING, true},
        {RW, SRW, RW, SR, OPEN_EXISTING, false},
        {0, 0, RW, SRW, OPEN_EXISTING, true},          // an open for neither reading nor writing
        {RW, SRW, 0, 0, OPEN_EXISTING, true},          //   takes no part in sharing
    };
    const std::string name = dir.file("shared");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.access1) + "/" + std::to_string(c.share1) + " then " + std::to_string(c.access2) +
                     "/" + std::to_string(c.share2));
        ASSERT_TRUE(write_bytes(name, pattern(10)));
        HANDLE first = CreateFileA(name.c_str(), c.access1, c.share1, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second = CreateFileA(name.c_str(), c.access2, c.share2, nullptr, c.disposition2, 0, nullptr);
        if (c.allowed) {
            EXPECT_NE(second, INVALID_HANDLE_VALUE);
            CloseHandle(second);
        } else {
            EXPECT_EQ(second, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), 32u);
            EXPECT_EQ(read_bytes(name), pattern(10));
        }
        CloseHandle(first);
        second = CreateFileA(name.c_str(), c.access2, c.share2, nullptr, c.disposition2, 0, nullptr);
        EXPECT_NE(second, INVALID_HANDLE_VALUE);
        CloseHandle(second);
    }

    // A file held open is not deleted; another file of the same name may be made once it is gone.
    ASSERT_TRUE(write_bytes(name, pattern(10)));
    HANDLE held = CreateFileA(name.c_str(), R, SRW, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileA(name.c_str()));
    EXPECT_EQ(GetLastError(), 32u);
    CloseHandle(held);
    EXPECT_TRUE(DeleteFileA(name.c_str()));
}

// A DirectDraw surface that will not lock: the readers give 0 and the writers 1 before opening or
// making any file, and neither the buffer nor the palette changes. The same calls with the lock
// granted draw and write, so the files are sound and the refusal is the lock's.
class SurfaceLockRefused : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (!kt::kDirectX) GTEST_SKIP() << "only DirectDraw surfaces are locked";
        ASSERT_TRUE(dir.ok());
    }
    void TearDown() override {
        EXPECT_EQ(standin::live_objects("file"), 0);
        DrawTest::TearDown();
    }
    static std::vector<unsigned char> palette_now() {
        std::vector<unsigned char> p(768);
        kt_getdacs(0, 256, p.data());
        return p;
    }
    TempDir dir;
};

TEST_P(SurfaceLockRefused, ReadersGiveZeroWritersOneAndNothingChanges) {
    const bool eight = GetParam().bits == 8;
    const int bits = eight ? 8 : 24;
    write(patterned());
    const std::string bmp = dir.file("in.bmp"), pcx = dir.file("in.pcx"), jpeg = dir.file("in.jpg");
    ASSERT_EQ(kt_makebmp(0, 9, 0, 5, bits, bmp.c_str()), 0);
    ASSERT_EQ(kt_makepcx(0, 9, 0, 5, pcx.c_str()), 0);
    ASSERT_TRUE(write_bytes(jpeg, jpeg_test::tiny_grey_jpeg()));

    std::vector<unsigned char> rgb(768);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 + 3);
    kt_setdacs(0, 256, rgb.data());
    clear(0x5A5A5A5A);
    const Picture before = read();
    const std::vector<unsigned char> palette_before = palette_now();

    struct Case {
        const char* what;
        std::function<int()> call;
        int refused;
        const char* makes;  // the file a writer makes, or null for a reader
    };
    const std::string out_bmp = dir.file("out.bmp"), out_pcx = dir.file("out.pcx");
    const Case cases[] = {
        {"BMP reader", [&] { return kt_showbmp(bmp.c_str(), 0); }, 0, nullptr},
        {"PCX reader", [&] { return kt_showpcx(pcx.c_str(), 0); }, 0, nullptr},
        {"JPEG decoder", [&] { return kt_showjpeg(jpeg.c_str(), 0); }, 0, nullptr},
        {"BMP writer", [&] { return kt_makebmp(0, 9, 0, 5, bits, out_bmp.c_str()); }, 1, "out.bmp"},
        {"PCX writer", [&] { return kt_makepcx(0, 9, 0, 5, out_pcx.c_str()); }, 1, "out.pcx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::clear_calls();
        standin::fail_call("IDirectDrawSurface::Lock");
        EXPECT_EQ(c.call(), c.refused);
        EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), 1);
        EXPECT_EQ(standin::call_count("IDirectDrawSurface::Unlock"), 0);
        EXPECT_EQ(standin::call_count("CreateFileA"), 0);
#if KT_DIRECTX
        EXPECT_EQ(kt::dd.lock_count, 0);
#endif
        EXPECT_PICTURE(read(), before);
        EXPECT_EQ(palette_now(), palette_before);
        if (c.makes) {
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.makes)));
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", lock granted");
        write(before);
        EXPECT_EQ(c.call(), 0);
        if (c.makes) {
            EXPECT_TRUE(std::filesystem::exists(dir.file(c.makes)));
        } else if (!eight || std::string(c.what) != "JPEG decoder") {  // JPEG draws nothing on 8 bits
            EXPECT_NE(read(), before);
        }
    }
}

DRAW_SUITE(SurfaceLockRefused);

}  // namespace
