// kt_jpeghead and kt_jpegsize on files made by cjpeg and on hand-made headers: the record's fields,
// the markers passed over on the way to the frame header, and the files that have none.
#include "jpeg_fixture.h"

#include <KTWIN.H>
#include <machine_fixture.h>

#include <array>

namespace {

using files_test::Bytes;
using jpeg_test::make_jpeg;
using jpeg_test::test_picture;

constexpr unsigned char kGuard = 0xAB;

// The 10-byte record with guard bytes on both sides, so a write outside it shows.
struct GuardedRecord {
    std::array<unsigned char, 32> bytes;
    GuardedRecord() { bytes.fill(kGuard); }
    unsigned char* record() { return bytes.data() + 11; }
    unsigned char at(int offset) const { return bytes[11 + offset]; }
    bool guards_intact() const {
        for (size_t i = 0; i < bytes.size(); ++i)
            if ((i < 11 || i >= 21) && bytes[i] != kGuard) return false;
        return true;
    }
    bool untouched() const {
        for (unsigned char b : bytes)
            if (b != kGuard) return false;
        return true;
    }
};

class JpegHeaderTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        REQUIRE_PROGRAM("cjpeg");
        ASSERT_TRUE(dir.ok());
    }

    // Writes the bytes as a file and queries its header.
    int head(const Bytes& file, GuardedRecord& record) {
        const std::string name = dir.file("head.jpg");
        EXPECT_TRUE(files_test::write_bytes(name, file));
        const int result = kt_jpeghead(name.c_str(), record.record());
        EXPECT_EQ(standin::live_objects("file"), 0) << "the file is left open";
        return result;
    }

    files_test::TempDir dir;
};

// The width and height need both bytes (300 x 257); the sampling bytes go by component number.
TEST_F(JpegHeaderTest, RecordsSizeComponentsAndSamplingOfCjpegFiles) {
    struct Case {
        const char* options;
        bool grey;
        int components;
        std::array<int, 3> sampling;  // offsets 7 to 9; -1: left as it was
    };
    const Case cases[] = {
        {"-grayscale", true, 1, {0x11, 0, 0}},
        {"-sample 2x2", false, 3, {0x22, 0x11, 0x11}},
        {"-sample 2x1", false, 3, {0x21, 0x11, 0x11}},
        {"-sample 1x1", false, 3, {0x11, 0x11, 0x11}},
        {"-sample 2x2 -restart 1 -optimize", false, 3, {0x22, 0x11, 0x11}},
        // Components numbered 'R', 'G', 'B' have no place in the record.
        {"-rgb", false, 3, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const Bytes file = make_jpeg(dir, test_picture(300, 257, c.grey), c.options);
        ASSERT_FALSE(file.empty());
        GuardedRecord record;
        ASSERT_EQ(head(file, record), 0);
        EXPECT_TRUE(record.guards_intact());
        EXPECT_EQ(record.at(0) | record.at(1) << 8, 0xFFD8);
        EXPECT_EQ(record.at(2) | record.at(3) << 8, 300);
        EXPECT_EQ(record.at(4) | record.at(5) << 8, 257);
        EXPECT_EQ(record.at(6), c.components);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(record.at(7 + i), c.sampling[i] < 0 ? kGuard : c.sampling[i]) << i;

        int width = 0, height = 0;
        EXPECT_EQ(kt_jpegsize(record.record(), &width, &height), 0);
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 257);
    }
}

// Markers without a length (restart, end of image) are passed over; an application segment is
// skipped by moving the file position, not read.
TEST_F(JpegHeaderTest, PassesOverMarkersAndSkipsSegmentsBeforeTheFrameHeader) {
    const Bytes plain = make_jpeg(dir, test_picture(40, 24, false), "-sample 2x2");
    ASSERT_FALSE(plain.empty());
    Bytes extra = {0xFF, 0xD0, 0xFF, 0xD9, 0xFF, 0xE5, 0x10, 0x00};
    extra.resize(extra.size() + 0x1000 - 2, 0x5A);
    const Bytes file = jpeg_test::with_after_start(plain, extra);

    standin::clear_calls();
    GuardedRecord record;
    ASSERT_EQ(head(file, record), 0);
    EXPECT_EQ(record.at(2) | record.at(3) << 8, 40);
    EXPECT_EQ(record.at(4) | record.at(5) << 8, 24);
    EXPECT_EQ(record.at(7), 0x22);
    EXPECT_GE(standin::call_count("SetFilePointer"), 1);
    // Two bytes at a time up to the frame header: a read of the 4 KiB segment would take more.
    EXPECT_LT(standin::call_count("ReadFile"), 30);
}

// Only the components numbered 1 to 3 are recorded, and only three specifications are read.
TEST_F(JpegHeaderTest, AFourComponentFrameFillsOnlyTheRecord) {
    const Bytes file = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x14, 0x08, 0x00, 0x10, 0x00, 0x20, 0x04,
                        0x01, 0x22, 0x00, 0x02, 0x12, 0x01, 0x03, 0x21, 0x01, 0x04, 0x11, 0x01,
                        0xFF, 0xD9};
    GuardedRecord record;
    ASSERT_EQ(head(file, record), 0);
    EXPECT_TRUE(record.guards_intact());
    EXPECT_EQ(record.at(2) | record.at(3) << 8, 32);
    EXPECT_EQ(record.at(4) | record.at(5) << 8, 16);
    EXPECT_EQ(record.at(6), 4);
    EXPECT_EQ(record.at(7), 0x22);
    EXPECT_EQ(record.at(8), 0x12);
    EXPECT_EQ(record.at(9), 0x21);
}

TEST_F(JpegHeaderTest, FilesWithoutABaselineFrameHeaderLeaveTheRecordAlone) {
    const Bytes baseline = make_jpeg(dir, test_picture(24, 16, false), "");
    const Bytes progressive = make_jpeg(dir, test_picture(24, 16, false), "-progressive");
    const Bytes arithmetic = make_jpeg(dir, test_picture(24, 16, false), "-arithmetic");
    ASSERT_FALSE(baseline.empty());
    ASSERT_FALSE(progressive.empty());
    ASSERT_FALSE(arithmetic.empty());
    const size_t frame = jpeg_test::find_segment(baseline, 0xC0);
    ASSERT_GT(frame, 0u);

    Bytes short_length = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01};
    short_length.insert(short_length.end(), baseline.begin() + 2, baseline.end());
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0xFF}},
        {"a BMP", {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}},
        {"start of image only", {0xFF, 0xD8}},
        {"progressive", progressive},
        {"arithmetic coding", arithmetic},
        {"cut inside the frame header", Bytes(baseline.begin(), baseline.begin() + long(frame) + 12)},
        {"cut inside a segment length", Bytes(baseline.begin(), baseline.begin() + 5)},
        {"segment length below 2", short_length},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedRecord record;
        EXPECT_EQ(head(c.file, record), -2);
        EXPECT_TRUE(record.untouched());
    }

    GuardedRecord record;
    EXPECT_EQ(kt_jpeghead(dir.file("missing.jpg").c_str(), record.record()), -1);
    EXPECT_TRUE(record.untouched());
}

TEST_F(JpegHeaderTest, SizeOfARecordWithoutTheTagIsMinusOne) {
    unsigned char record[10] = {0xFF, 0xD8, 0x20, 0x00, 0x10, 0x00, 3, 0x22, 0x11, 0x11};  // tag byte-swapped
    int width = 7, height = 7;
    EXPECT_EQ(kt_jpegsize(record, &width, &height), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);

    const unsigned char valid[10] = {0xD8, 0xFF, 0xFF, 0xFF, 0x01, 0x80, 1, 0x11, 0, 0};
    EXPECT_EQ(kt_jpegsize(valid, &width, &height), 0);
    EXPECT_EQ(width, 65535);  // zero-extended
    EXPECT_EQ(height, 0x8001);
}

}  // namespace
