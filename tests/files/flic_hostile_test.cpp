// Damaged and hostile animations: the player, skipping and rewinding end on every one of them,
// read nothing outside the data (memory mode holds exactly the file, so a read past it is caught),
// and write nothing outside the animation's place in the buffer.
#include "flic_fixture.h"

using namespace flicfx;

namespace {

// One damaged animation; the name goes into the failure trace, since the whole list runs inside a
// single test.
struct Hostile {
    std::string name;
    Animation animation;
};

// Keeps the default FLC header, so the FLI chunk kinds below arrive in an FLC file too.
// EndsAndStaysInside takes a width of 8 as the sign that the first frame is sound.
Animation small() {
    Animation a;
    a.width = 8;
    a.height = 6;
    return a;
}

// The parentheses matter: braces would make a list of the two values instead of n copies.
Bytes repeated(size_t n, uint8_t v) { return Bytes(n, v); }

std::vector<Hostile> hostile_animations() {
    std::vector<Hostile> out;
    // Puts the case's frames between a sound opening picture and a closing literal copy, so damage
    // is met in mid-play with data still behind it. The patch runs last, so it can change the
    // header's values or drop the closing frame, while the pictures stay encoded for 8x6.
    auto add = [&](const std::string& name, std::vector<Frame> frames, void (*patch)(Animation&) = nullptr) {
        Animation a = small();
        a.frames.push_back({0xF1FA, {whole_palette(false, sample_palette()), byte_run(sample_picture(8, 6, 9))}});
        for (Frame& f : frames) a.frames.push_back(std::move(f));
        a.frames.push_back({0xF1FA, {copy_chunk(sample_picture(8, 6, 10))}});
        if (patch) patch(a);
        out.push_back({name, std::move(a)});
    };
    Frame f;

    // One frame serves three cases, with only its written size changing; its true size is 16 + 6 =
    // 22 bytes. The field is 64 bits wide, so 0xFFFFFFFF stays positive and is not taken for the
    // -1 that asks for the real size.
    f = {0xF1FA, {black_chunk()}};
    f.size = 0;
    add("frame size 0", {f});
    f.size = 15;
    add("frame size below its header", {f});
    f.size = 0xFFFFFFFF;
    add("frame size past the file", {f});

    // The six header bytes are still written, so a reader that advanced by the size field alone
    // would stay on this chunk.
    add("sub-chunk size 0", {{0xF1FA, {{kBlack, {}, 0}, black_chunk(), black_chunk()}}});
    add("sub-chunk size below its header", {{0xF1FA, {{kDeltaFli, {0, 0, 1, 0, 1, 0, 1, 7}, 5}}}});
    // The frame's own size stays true at 16 + 6 + 20 = 42 bytes, so the chunk's claim of 100000
    // contradicts both its frame and the file.
    add("sub-chunk past its frame and the file", {{0xF1FA, {{kByteRun, repeated(20, 0x7F), 100000}}}});
    f = {0xF1FA, {black_chunk()}};
    f.chunk_count = 65535;
    add("more sub-chunks counted than there are", {f});
    f = {0xF1FA, {{0, {}, 0}}};
    f.chunk_count = 65535;
    add("sub-chunks of size 0 only", {f});

    // In byte runs a positive count repeats and a negative one copies. 0x7F repeats 0x31 127 times
    // and 0x80, that is -128, copies 128 literals, each into a row of 8 pixels. The leading packet
    // count says 1 although two packets follow.
    Bytes runs;
    for (int r = 0; r < 6; ++r) {
        append(runs, {1, 0x7F, 0x31, 0x80});
        append(runs, repeated(128, 0x32));
    }
    add("byte runs past the row end", {{0xF1FA, {{kByteRun, runs}}}});

    // Deltas reverse the signs: positive copies, negative repeats. After the first row (0) and the
    // row count (6), each row's three packets reach column 255 + 127 = 382, then 382 + 255 + 127 =
    // 764 (0x81 is -127, a repeat), then 891.
    Bytes far;
    append(far, {0, 0, 6, 0});
    for (int r = 0; r < 6; ++r) {
        append(far, {3, 255, 127});
        append(far, repeated(127, 0x41));
        append(far, {255, 0x81, 0x42, 0, 127});
        append(far, repeated(127, 0x43));
    }
    add("FLI delta far past the right edge", {{0xF1FA, {{kDeltaFli, far}}}});
    // The first two bytes are the little-endian start row, 0xEA60 = 60000, in a picture of 6 rows.
    add("FLI delta from a row far below", {{0xF1FA, {{kDeltaFli, {0x60, 0xEA, 2, 0, 1, 0, 0x7F, 9, 1, 0, 0x81, 9}}}}});
    add("FLI delta with more rows than data", {{0xF1FA, {{kDeltaFli, {0, 0, 0xFF, 0xFF, 1, 0, 1, 9}}}}});

    // Word by word: 2 rows; 0xC000 is -16384, a skip of 16384 rows; 0x8011 sets a last pixel; one
    // packet skips 255 columns and repeats a pair 127 times. Then 0xFFFF skips one more row, and
    // the final packet announces 127 literal pairs with no data behind them.
    add("FLC delta skipping past the animation",
        {{0xF1FA, {{kDeltaFlc, {2, 0, 0x00, 0xC0, 0x11, 0x80, 1, 0, 255, 0x81, 1, 2, 0xFF, 0xFF, 0x22, 0x80, 1, 0, 0, 0x7F}}}}});
    // 0x3FFF has its top two bits clear, so it is a packet count, 16383, with one packet present.
    add("FLC delta with a packet count beyond its data", {{0xF1FA, {{kDeltaFlc, {1, 0, 0xFF, 0x3F, 0, 0xFF, 1, 2}}}}});
    add("FLC delta with far more rows than data", {{0xF1FA, {{kDeltaFlc, {0xFF, 0xFF, 1, 0, 200, 1, 5, 6}}}}});

    std::vector<Rgb> hundred(100, Rgb{1, 2, 3}), all(256, Rgb{4, 5, 6});
    // The first packet already runs from entry 200 up to 299. The 256 colours of the second are
    // written with count byte 0.
    add("colour packets past entry 255", {{0xF1FA, {color_chunk(false, {{200, hundred}, {255, all}, {255, hundred}})}}});
    add("six-bit colour packets past entry 255", {{0xF1FA, {color_chunk(true, {{250, all}, {7, hundred}})}}});
    add("colour packet count beyond its data", {{0xF1FA, {{kColor64, {0xFF, 0xFF, 0, 0, 1, 2, 3}}}}});

    // Without the closing frame the file ends after 20 of the 48 bytes an 8x6 copy needs.
    add("literal copy cut short by the end of the file", {{0xF1FA, {{kCopy, repeated(20, 5)}}}},
        [](Animation& a) { a.frames.pop_back(); });
    // Only the header grows: 65535 x 65535 is 4294836225 pixels, a product too large for a signed
    // 32-bit integer.
    add("a huge animation of black chunks", {{0xF1FA, std::vector<Chunk>(500, black_chunk())}}, [](Animation& a) {
        a.width = 65535;
        a.height = 65535;
    });
    add("a huge animation cut short", {{0xF1FA, {byte_run(sample_picture(8, 6, 1))}}}, [](Animation& a) {
        a.width = 65535;
        a.height = 65535;
    });
    add("65535 frames announced, three there", {}, [](Animation& a) { a.frame_count = 65535; });

    // For type 0xF100 the encoder writes only the size, type and trailing bytes, so the four data
    // bytes go there, and the chunk is left out of the header's frame count.
    f = {0xF100, {}, repeated(4, 0)};
    f.size = 0;
    add("prefix chunk of size 0", {f});
    f.size = 5;
    add("prefix chunk below its header", {f});
    add("a frame of unknown type", {{0x1234, {black_chunk()}}});
    return out;
}

class FlicHostileTest : public FlicBufferTest, public ::testing::WithParamInterface<Depth> {};

// Each case runs from file and from memory at two places. At (10, 10) the 8x6 picture fits the
// 40x30 buffer; at (-5, -4) only columns 0 to 2 and rows 0 to 1 of the buffer are covered.
TEST_P(FlicHostileTest, EndsAndStaysInside) {
    for (const Hostile& h : hostile_animations()) {
        const Bytes file = encode(h.animation);
        const std::string path = write_temp("hostile.flc", file);
        const int64_t w = h.animation.width, ht = h.animation.height;
        for (const bool memory : {false, true})
            for (const auto& [x, y] : {std::pair{10, 10}, std::pair{-5, -4}}) {
                SCOPED_TRACE(h.name + (memory ? ", memory" : ", file") + " at " + std::to_string(x) + "," + std::to_string(y));
                open(GetParam(), 40, 30);
                // Replaces the zeros left by open(), so that a stray write of 0 shows up as well.
                // raw() compares stored pixel values, so a palette change alone does not count as
                // a changed pixel.
                fill(0xEE);
                const std::vector<uint32_t> before = raw();
                Bytes image = file;
                if (memory) kt_imagebuf(image.data(), static_cast<int>(image.size()));
                kt_move(x, y);
                const int flags = 1 | 2 | (memory ? 4 : 0);
                unsigned char context[16];
                ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
                // The first frame is sound, except in an animation too wide for it.
                const bool sound_start = w == 8;
                const int played = kt_flicplay(context, -1, flags);
                EXPECT_GE(played, sound_start ? 1 : 0);
                // No case holds more than three frames besides prefix chunks, whatever its header
                // announces.
                EXPECT_LE(played, 3);
                // The results of these calls are left open; they only have to return. They mix
                // playing, skipping and rewinding so that damaged frames are met from different
                // positions. After the last rewind the first frame must play again, which shows
                // that the context survived.
                kt_flicplay(context, 2, flags);
                kt_flicskip(context, 100);
                kt_flicskip(context, -1);
                kt_flicskip(context, 2);
                kt_flicplay(context, -1, flags);
                kt_flicskip(context, -1);
                EXPECT_EQ(kt_flicplay(context, 1, flags), sound_start ? 1 : 0);
                EXPECT_EQ(kt_flicdone(context), 0);
                const std::vector<uint32_t> after = raw();
                int wrong = 0;
                for (int r = 0; r < kt::graphics.height; ++r)
                    for (int c = 0; c < kt::graphics.width; ++c) {
                        // The huge animations cover everything right of and below their corner, so
                        // at (-5, -4) they leave no pixel outside to compare.
                        const bool inside = c >= x && c < x + w && r >= y && r < y + ht;
                        const size_t i = size_t(r) * kt::graphics.width + c;
                        if (!inside && after[i] != before[i] && wrong++ < 3) ADD_FAILURE() << "pixel " << c << "," << r << " changed";
                    }
                // The image belongs to this pass of the loop, so the library must let go of it
                // before it is destroyed.
                kt_imagebuf(nullptr, 0);
                kt_vbclose();
                kt_vbfree(-1);
                kt_vbfin();
            }
    }
    EXPECT_EQ(standin::live_objects("file"), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, FlicHostileTest, ::testing::Values(Depth{8, false}, Depth{32, false}), depth_name);

// A zero-width animation claiming 65535 rows: its literal copies hold no bytes, so a frame of 65535
// of them plays at once (not 65535 empty rows per chunk) and the next frame follows, from the file
// and from memory, with nothing drawn.
class FlicZeroWidthTest : public FlicBufferTest {};

TEST_F(FlicZeroWidthTest, EmptyCopiesEndAtOnce) {
    Animation a;
    a.width = 0;
    a.height = 65535;
    // 65535 is the most the 16-bit sub-chunk count can hold. Each chunk is a bare 6-byte header,
    // making the frame 16 + 65535 * 6 = 393226 bytes.
    a.frames.push_back({0xF1FA, std::vector<Chunk>(65535, Chunk{kCopy, {}})});
    a.frames.push_back({0xF1FA, {black_chunk()}});
    const Bytes file = encode(a);
    const std::string path = write_temp("zero-width.flc", file);
    open({32, false}, 16, 12);
    fill(0xEE);
    const std::vector<uint32_t> before = raw();
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "file");
        Bytes image = file;
        if (memory) kt_imagebuf(image.data(), static_cast<int>(image.size()));
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        EXPECT_EQ(kt_flicplay(context, -1, 1 | (memory ? 4 : 0)), 2);
        EXPECT_EQ(kt_flicdone(context), 0);
        kt_imagebuf(nullptr, 0);
    }
    // The buffer stays open through both passes, so one comparison covers file and memory.
    EXPECT_EQ(raw(), before);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// A file cut anywhere: opening refuses a short header; playing counts exactly the frames that are
// whole, from the file and from memory holding just the bytes that are left.
class FlicCutTest : public FlicBufferTest {};

TEST_F(FlicCutTest, EveryCutPoint) {
    for (const bool flc : {true, false}) {
        // With the odd FLC width, a changed last column is written as a last-pixel word, so cuts
        // fall inside those too.
        const Sample s = sample(flc, flc ? 21 : 19);
        const Bytes file = encode(s.animation);
        // Offsets just past each frame; prefix chunks are passed over because playing does not
        // count them.
        std::vector<uint32_t> frame_ends;
        for (const uint32_t at : chunk_offsets(file)) {
            const uint32_t size = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
            if ((file[at + 4] | file[at + 5] << 8) == 0xF1FA) frame_ends.push_back(at + size);
        }
        ASSERT_EQ(frame_ends.size(), s.frames.size());
        const std::string path = temp_path("cut.flc");
        open({32, false}, s.animation.width, s.animation.height);
        for (size_t length = 0; length <= file.size(); ++length) {
            SCOPED_TRACE(std::string(flc ? "FLC" : "FLI") + " cut at " + std::to_string(length));
            Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            write_file(path, cut);
            unsigned char context[16];
            const int opened = kt_flicopen(path.c_str(), context);
            if (length < 128) {
                EXPECT_EQ(opened, -2);
                continue;
            }
            ASSERT_EQ(opened, 0);
            // A frame ending at offset e is whole from length e on, not at e - 1. The sample's
            // prefix chunk takes 16 bytes, so the first frame starts at 144 and shorter cuts hold
            // no frame.
            const int whole = static_cast<int>(std::count_if(frame_ends.begin(), frame_ends.end(), [&](uint32_t e) { return e <= length; }));
            EXPECT_EQ(kt_flicplay(context, -1, 1), whole);
            // Skipping by -1 rewinds and returns 0. The skip of 100, more than the sample holds,
            // then counts from the start and stops at the last whole frame.
            EXPECT_EQ(kt_flicskip(context, -1), 0);
            EXPECT_EQ(kt_flicskip(context, 100), whole);
            if (length > 128) {
                Bytes image = cut;
                kt_imagebuf(image.data(), static_cast<int>(image.size()));
                // The skip above left the context at the end, yet the full count is expected:
                // playing with -1 has to begin again from the first frame.
                EXPECT_EQ(kt_flicplay(context, -1, 1 | 4), whole);
                EXPECT_EQ(kt_flicskip(context, -1), 0);
                EXPECT_EQ(kt_flicskip(context, 100), whole);
                kt_imagebuf(nullptr, 0);
            }
            // Closes the context before the next pass rewrites the same path; a refused opening
            // skips this.
            kt_flicdone(context);
        }
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
    EXPECT_EQ(standin::live_objects("file"), 0);
}

}  // namespace
