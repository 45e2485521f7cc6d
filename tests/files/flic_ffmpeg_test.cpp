// The player against ffmpeg's FLI/FLC decoder: frame after frame of animations with every chunk
// kind, in every buffer depth. ffmpeg also checks the test's own encoder against the pictures it
// was given.
#include "flic_fixture.h"

using namespace flicfx;

namespace {

class FlicFfmpegTest : public FlicBufferTest, public ::testing::WithParamInterface<Depth> {};

TEST_P(FlicFfmpegTest, FramesMatchFfmpeg) {
    if (!have_ffmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    for (const bool flc : {true, false}) {
        SCOPED_TRACE(flc ? "FLC" : "FLI");
        // ffmpeg puts a last-pixel word at the end of its padded row, and takes literal copies as
        // rows padded to four bytes: widths its rows need no padding for.
        const Sample s = sample(flc, flc ? 64 : 20);
        const int w = s.animation.width, h = s.animation.height;
        const std::string path = write_temp(flc ? "sample.flc" : "sample.fli", encode(s.animation));
        const auto reference = ffmpeg_frames(path, w, h);
        ASSERT_EQ(reference.size(), s.frames.size());
        // ffmpeg widens six-bit components as c << 2 | c >> 4, the player as c * 255 / 63.
        const int widening = flc ? 0 : 1;
        for (size_t k = 0; k < reference.size(); ++k)
            ASSERT_EQ(diff(reference[k], s.frames[k], w, widening), "") << "encoder, frame " << k + 1;

        open(GetParam(), w, h);
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        const int tolerance = GetParam().bits == 16 && !flc ? 8 : widening;
        for (size_t k = 0; k < reference.size(); ++k) {
            ASSERT_EQ(kt_flicplay(context, 1, 1), 1) << "frame " << k + 1;
            EXPECT_EQ(diff(shown(), kept(reference[k]), w, tolerance), "") << "frame " << k + 1;
        }
        EXPECT_EQ(kt_flicplay(context, 1, 1), 0);
        EXPECT_EQ(kt_flicdone(context), 0);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, FlicFfmpegTest, ::testing::ValuesIn(all_depths()), depth_name);

}  // namespace
