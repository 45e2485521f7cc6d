// Playing FLI/FLC frames into buffers of every depth: every chunk kind from a file and from memory,
// placement and clipping, resuming where the last call stopped, and the decoding rules that the
// test's encoder does not exercise.
#include "flic_fixture.h"

#include <cstring>

using namespace flicfx;

namespace {

class FlicPlayTest : public FlicBufferTest, public ::testing::WithParamInterface<Depth> {
protected:
    void close_library() {
        kt_imagebuf(nullptr, 0);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
};

enum class Source { kFile, kSmallChunks, kMemory };

// The file read through the internal image buffer, through a caller's buffer of 37 bytes (so that
// headers, packets and runs straddle refills), and from memory holding exactly the file.
TEST_P(FlicPlayTest, EveryChunkKindFromFileAndMemory) {
    for (const bool flc : {true, false})
        for (const Source source : {Source::kFile, Source::kSmallChunks, Source::kMemory}) {
            SCOPED_TRACE(std::string(flc ? "FLC" : "FLI") + " source " + std::to_string(int(source)));
            // Odd widths: the FLC's last-pixel words and literal copies without row padding.
            const Sample s = sample(flc, flc ? 21 : 19);
            const int w = s.animation.width;
            const Bytes file = encode(s.animation);
            const std::string path = write_temp("sample", file);
            open(GetParam(), w, s.animation.height);
            Bytes image = source == Source::kMemory ? file : Bytes(37);
            if (source != Source::kFile) kt_imagebuf(image.data(), static_cast<int>(image.size()));
            unsigned char context[16];
            ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
            const int flags = 1 | (source == Source::kMemory ? 4 : 0);
            for (size_t k = 0; k < s.frames.size(); ++k) {
                ASSERT_EQ(kt_flicplay(context, 1, flags), 1) << "frame " << k + 1;
                EXPECT_EQ(diff(shown_region(0, 0, w, s.animation.height), kept(s.frames[k]), w), "") << "frame " << k + 1;
            }
            EXPECT_EQ(kt_flicplay(context, 1, flags), 0);
            EXPECT_EQ(kt_flicdone(context), 0);
            close_library();
        }
}

// The animation's top-left corner at the graphics position: what falls outside the buffer is left
// out, and no pixel outside the animation's place changes.
TEST_P(FlicPlayTest, PlacedAnimationIsClippedToTheBuffer) {
    const Sample s = sample(true, 21);
    const int w = s.animation.width, h = s.animation.height;
    const std::string path = write_temp("placed.flc", encode(s.animation));
    const std::pair<int, int> places[] = {{-5, -3}, {15, 12}, {4, 3}, {-40, 2}, {2, -30}, {0, 25}, {35, 0}, {-20, -12}};
    for (const auto& [x, y] : places) {
        SCOPED_TRACE("at " + std::to_string(x) + "," + std::to_string(y));
        open(GetParam(), 30, 20);
        const int kBufferWidth = kt::graphics.width, kBufferHeight = kt::graphics.height;  // rows may be wider
        {
            kt::PixelLock lock;
            ASSERT_TRUE(lock);
            for (int r = 0; r < kBufferHeight; ++r)
                for (int c = 0; c < kBufferWidth; ++c) kt::write_pixel(kt::row_address(r) + c * bytes(), bytes(), mix(r * 977 + c));
        }
        const std::vector<uint32_t> before = raw();
        kt_move(x, y);
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        for (size_t k = 0; k < s.frames.size(); ++k) {
            ASSERT_EQ(kt_flicplay(context, 1, 1 | 2), 1);
            const std::vector<uint32_t> now = raw();
            const std::vector<Rgb> colours = shown();
            int wrong = 0;
            for (int r = 0; r < kBufferHeight; ++r)
                for (int c = 0; c < kBufferWidth; ++c) {
                    const size_t i = size_t(r) * kBufferWidth + c;
                    const bool inside = c >= x && c < x + w && r >= y && r < y + h;
                    const bool ok = inside ? colours[i] == kept(s.frames[k][size_t(r - y) * w + (c - x)]) : now[i] == before[i];
                    if (!ok && wrong++ < 4) ADD_FAILURE() << "frame " << k + 1 << " pixel " << c << "," << r;
                }
        }
        kt_flicdone(context);
        close_library();
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FlicPlayTest, ::testing::ValuesIn(all_depths()), depth_name);

class FlicResumeTest : public FlicBufferTest {};

// Each call goes on where the last one stopped: three frames, then the fourth, then the rest.
TEST_F(FlicResumeTest, NextCallStartsAtTheNextFrame) {
    std::vector<Indexed> pictures;
    const Palette palette = sample_palette();
    const Bytes file = encode(copies(5, 12, 7, palette, &pictures));
    const std::vector<uint32_t> offsets = chunk_offsets(file);  // the prefix chunk, then frames 1 to 5
    const std::string path = write_temp("copies.flc", file);
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "file");
        open({32, false}, 12, 7);
        Bytes image = file;
        if (memory) kt_imagebuf(image.data(), static_cast<int>(image.size()));
        const int flags = 1 | (memory ? 4 : 0);
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);

        // No frames asked for: nothing is read and the context is as it was.
        unsigned char untouched[16];
        std::memcpy(untouched, context, sizeof context);
        standin::clear_calls();
        EXPECT_EQ(kt_flicplay(context, 0, flags), 0);
        EXPECT_EQ(standin::call_count("ReadFile"), 0);
        EXPECT_EQ(std::memcmp(context, untouched, sizeof context), 0);

        EXPECT_EQ(kt_flicplay(context, 3, flags), 3);
        EXPECT_EQ(shown_region(0, 0, 12, 7), colours_of(pictures[2], palette));
        EXPECT_EQ(context16(context, 14), memory ? 1u : 0u);
        if (memory) {
            EXPECT_EQ(context_offset(context), offsets[4]);
        }
        EXPECT_EQ(kt_flicplay(context, 1, flags), 1);
        EXPECT_EQ(shown_region(0, 0, 12, 7), colours_of(pictures[3], palette));
        if (memory) {
            EXPECT_EQ(context_offset(context), offsets[5]);
        }
        EXPECT_EQ(kt_flicplay(context, -1, flags), 1);
        EXPECT_EQ(shown_region(0, 0, 12, 7), colours_of(pictures[4], palette));
        // Only a call that played all it was asked for moves the position: one that ran to the end
        // of the data leaves it at the frame it started from, in the file as in memory.
        if (memory) {
            EXPECT_EQ(context_offset(context), offsets[5]);
        }
        EXPECT_EQ(kt_flicskip(context, 1), 1);
        EXPECT_EQ(kt_flicplay(context, 1, flags), 0);
        EXPECT_EQ(kt_flicplay(context, -1, flags), 0);
        kt_flicdone(context);
        kt_imagebuf(nullptr, 0);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
}

// A negative count plays every frame to the end and tells how many; prefix chunks do not count.
TEST_F(FlicResumeTest, NegativeCountPlaysToTheEnd) {
    const Sample s = sample(true, 21);
    const std::string path = write_temp("all.flc", encode(s.animation));
    open({24, false}, 21, 13);
    unsigned char context[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
    EXPECT_EQ(kt_flicplay(context, -1, 1), static_cast<int>(s.frames.size()));
    EXPECT_EQ(shown_region(0, 0, 21, 13), s.frames.back());
    kt_flicdone(context);
}

// Without flag 1 every frame (and prefix chunk) is followed by the context's delay in ticks.
TEST_F(FlicResumeTest, FrameDelayFollowsEachFrame) {
    std::vector<Indexed> pictures;
    Animation a = copies(3, 4, 4, sample_palette(), &pictures);
    a.speed = 120;  // 2 ticks
    const std::string path = write_temp("slow.flc", encode(a));
    open({8, false}, 4, 4);
    unsigned char context[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
    ASSERT_EQ(context16(context, 12), 2u);
    const DWORD start = standin::tick_count();
    EXPECT_EQ(kt_flicplay(context, 2, 0), 2);
    const DWORD waited = standin::tick_count() - start;
    EXPECT_GE(waited, 3u * 2 * 55);  // the prefix chunk and two frames
    EXPECT_LT(waited, 4u * 2 * 55);
    const DWORD quick = standin::tick_count();
    EXPECT_EQ(kt_flicplay(context, 1, 1), 1);
    EXPECT_LT(standin::tick_count() - quick, 55u);
    kt_flicdone(context);
}

// Decoding rules on an 8-bit buffer with the colours ignored (so indices land as they are), from
// hand-made chunks on a 6x4 animation over a background of 0xEE.
struct RawCase {
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<uint8_t> expected;  // 6x4 indices
};

std::vector<uint8_t> rows(std::initializer_list<std::vector<uint8_t>> r) {
    std::vector<uint8_t> out;
    for (const auto& row : r) out.insert(out.end(), row.begin(), row.end());
    return out;
}

class FlicChunkRulesTest : public FlicBufferTest {};

TEST_F(FlicChunkRulesTest, HandMadeChunks) {
    const uint8_t E = 0xEE;
    Bytes copy24(24);
    for (int i = 0; i < 24; ++i) copy24[i] = uint8_t(0x40 + i);
    std::vector<uint8_t> copied(copy24.begin(), copy24.end());
    copied[0] = 0x77;
    const RawCase cases[] = {
        {"byte run: count 0 takes its byte, literals and runs",
         {{kByteRun, {9, 0x00, 0x55, 0x03, 0x07, 0xFD, 1, 2, 3,  //
                      9, 0x06, 0x09,                             //
                      9, 0xFA, 1, 2, 3, 4, 5, 6,                 //
                      9, 0x02, 4, 0x04, 5}}},
         rows({{7, 7, 7, 1, 2, 3}, {9, 9, 9, 9, 9, 9}, {1, 2, 3, 4, 5, 6}, {4, 4, 5, 5, 5, 5}})},
        {"byte run: a row's surplus is dropped and the next row starts afresh",
         {{kByteRun, {9, 0x05, 0x01, 0x04, 0x02,    //
                      9, 0xF9, 1, 2, 3, 4, 5, 6, 7,  //
                      9, 0x06, 0x03,                 //
                      9, 0x7F, 0x08}}},
         rows({{1, 1, 1, 1, 1, 2}, {1, 2, 3, 4, 5, 6}, {3, 3, 3, 3, 3, 3}, {8, 8, 8, 8, 8, 8}})},
        {"FLI delta: first row, literal, run, zero count, a skip past the right edge",
         {{kDeltaFli, {2, 0, 2, 0,                              // from row 2, two rows
                       3, 1, 2, 5, 6, 0, 0xFE, 9, 0, 0,          // row 2
                       2, 250, 0xFD, 4, 0, 1, 0x33}}},           // row 3
         rows({{E, E, E, E, E, E}, {E, E, E, E, E, E}, {E, 5, 6, 9, 9, E}, {E, E, E, E, E, E}})},
        {"FLC delta: row skip, last-pixel word, repeated and literal words",
         {{kDeltaFlc, {2, 0,                                   // two rows with packets
                       0xFE, 0xFF, 0x44, 0x80, 1, 0, 0, 0xFE, 1, 2,  // skip 2 rows; last pixel; 1 packet
                       1, 0, 1, 1, 3, 4}}},                     // row 3: skip 1, one literal word
         rows({{E, E, E, E, E, E}, {E, E, E, E, E, E}, {1, 2, 1, 2, E, 0x44}, {E, 3, 4, E, E, E}})},
        {"black",
         {{kBlack, {}}},
         std::vector<uint8_t>(24, 0)},
        {"literal copy whatever its size says, then the next chunk",
         {{kCopy, copy24, 10}, {kDeltaFli, {0, 0, 1, 0, 1, 0, 1, 0x77}}},
         copied},
        {"stamp and unknown chunks are passed over",
         {{kStamp, Bytes(30, 0x11)}, {0x2222, Bytes{1, 2, 3}}, {kDeltaFli, {1, 0, 1, 0, 1, 5, 0xFF, 0x66}}},
         rows({{E, E, E, E, E, E}, {E, E, E, E, E, 0x66}, {E, E, E, E, E, E}, {E, E, E, E, E, E}})},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        Animation a;
        a.width = 6;
        a.height = 4;
        // A colour chunk that flag 16 passes over sets the identity translation.
        std::vector<Chunk> chunks = {color_chunk(false, {})};
        chunks.insert(chunks.end(), c.chunks.begin(), c.chunks.end());
        a.frames.push_back({0xF1FA, chunks});
        const std::string path = write_temp("rule.flc", encode(a));
        open({8, false}, 6, 4);
        fill(E);
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        EXPECT_EQ(kt_flicplay(context, 1, 1 | 16), 1);
        const std::vector<uint32_t> all = raw();
        std::vector<uint8_t> got;
        for (int r = 0; r < 4; ++r)
            for (int x = 0; x < 6; ++x) got.push_back(static_cast<uint8_t>(all[size_t(r) * kt::graphics.width + x]));
        EXPECT_EQ(got, c.expected);
        kt_flicdone(context);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
}

}  // namespace
