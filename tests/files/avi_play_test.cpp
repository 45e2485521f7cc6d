// AVI playback: videos made by ffmpeg played into buffers of every depth and compared with
// ffmpeg's own decoding of them, placement and clipping, colours, position and timing.
#include "../draw/draw_fixture.h"
#include "avi_support.h"

#include <files/avi.h>

#include <array>
#include <cstring>

using namespace avitest;

namespace {

enum class Source { Bgr24, Bgra, Rgb555, Pal8 };

const char* pix_fmt(Source s) {
    switch (s) {
        case Source::Bgr24: return "bgr24";
        case Source::Bgra: return "bgra";
        case Source::Rgb555: return "rgb555le";
        default: return "pal8";
    }
}

constexpr int kFrameWidth = 101;
constexpr int kFrameHeight = 37;
constexpr int kFrames = 3;

// What ffmpeg decodes for one pixel of one frame, in the video's own format.
struct SourcePixel {
    uint32_t blue, green, red, fourth;  // 8-bit components (5-bit ones for 5-5-5 videos)
    uint32_t index;                     // palette videos
};

class Decoded {
public:
    Decoded(Source s, Bytes raw, int frames = kFrames) : source_(s), raw_(std::move(raw)), frames_(frames) {}
    size_t frame_bytes() const {
        const size_t pixels = size_t(kFrameWidth) * kFrameHeight;
        switch (source_) {
            case Source::Bgr24: return pixels * 3;
            case Source::Bgra: return pixels * 4;
            case Source::Rgb555: return pixels * 2;
            default: return pixels + 1024;
        }
    }
    bool complete() const { return raw_.size() == frame_bytes() * size_t(frames_); }
    SourcePixel at(int frame, int x, int y) const {
        const unsigned char* f = raw_.data() + frame_bytes() * frame;
        const size_t i = size_t(y) * kFrameWidth + x;
        switch (source_) {
            case Source::Bgr24: return {f[3 * i], f[3 * i + 1], f[3 * i + 2], 0, 0};
            case Source::Bgra: return {f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3], 0};
            case Source::Rgb555: {
                const uint32_t w = f[2 * i] | f[2 * i + 1] << 8;
                return {w & 31, (w >> 5) & 31, (w >> 10) & 31, 0, 0};
            }
            default: {
                const unsigned char* pal = f + size_t(kFrameWidth) * kFrameHeight + 4 * f[i];
                return {pal[0], pal[1], pal[2], 0, f[i]};
            }
        }
    }
    // Entry i of the palette (B, G, R) of a palette video.
    std::array<uint32_t, 3> palette(int i) const {
        const unsigned char* pal = raw_.data() + size_t(kFrameWidth) * kFrameHeight + 4 * i;
        return {pal[0], pal[1], pal[2]};
    }

private:
    Source source_;
    Bytes raw_;
    int frames_;
};

// The buffer pixel a source pixel becomes, by the rules of each buffer format: direct-colour
// components rounded to the buffer's fields, palette colours as the palette gives them on
// direct-colour buffers, the fourth byte of a 32-bit pixel kept (background) or the video's own.
uint32_t expected_pixel(Source s, const SourcePixel& p, int bits, bool layout555, uint32_t background) {
    uint32_t r = p.red, g = p.green, b = p.blue;
    if (s == Source::Rgb555) {
        if (bits == 16 && layout555) return r << 10 | g << 5 | b;
        if (bits == 16) return r << 11 | g << 6 | b;
        r = round_scale(r, 31, 255), g = round_scale(g, 31, 255), b = round_scale(b, 31, 255);
    } else if (bits == 16 && s == Source::Pal8) {
        return layout555 ? (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 : (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    } else if (bits == 16) {
        return layout555 ? round_scale(r, 255, 31) << 10 | round_scale(g, 255, 31) << 5 | round_scale(b, 255, 31)
                         : round_scale(r, 255, 31) << 11 | round_scale(g, 255, 63) << 5 | round_scale(b, 255, 31);
    }
    if (bits == 8) return p.index;
    const uint32_t rgb = r << 16 | g << 8 | b;
    if (bits == 24) return rgb;
    if (s == Source::Pal8) return rgb;
    if (s == Source::Bgra) return rgb | p.fourth << 24;
    return rgb | (background & 0xFF000000u);
}

// A buffer wider and taller than the video, patterned so that any pixel written outside the
// frame, or a 32-bit pixel's fourth byte overwritten, shows.
class AviPlay : public DrawTest {
protected:
    static constexpr int kBufferWidth = 110;
    static constexpr int kBufferHeight = 40;

    void SetUp() override {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        kt_vbclose();
        kt_vbfree(-1);
        open_buffer(GetParam(), kBufferWidth, kBufferHeight);
    }
    void TearDown() override {
        DrawTest::TearDown();
        expect_nothing_held();
    }
    TempDir dir;
};

}  // namespace

// Parameterised by depth; each test runs every source format it needs in turn.
class AviPlayDepth : public AviPlay {};

TEST_P(AviPlayDepth, EveryFrameOfEveryFormatMatchesFfmpeg) {
    const Depth d = GetParam();
    for (Source s : {Source::Bgr24, Source::Bgra, Source::Rgb555, Source::Pal8}) {
        SCOPED_TRACE(pix_fmt(s));
        const std::string path = dir.file(std::string(pix_fmt(s)) + ".avi");
        ASSERT_TRUE(make_video(path, kFrameWidth, kFrameHeight, 15, kFrames, pix_fmt(s)));
        const Decoded expected(s, decode(path, pix_fmt(s)));
        ASSERT_TRUE(expected.complete());

        const Picture background = patterned();
        write(background);
        int context[12];
        ASSERT_EQ(kt_aviopen(path.c_str(), context), 0);
        EXPECT_EQ(context[0], kFrameWidth);
        EXPECT_EQ(context[1], kFrameHeight);
        EXPECT_EQ(context[2], s == Source::Pal8 ? 8 : s == Source::Rgb555 ? 16 : s == Source::Bgr24 ? 24 : 32);
        EXPECT_EQ(context[3], -1);
        EXPECT_EQ(context[4], 0);
        EXPECT_EQ(context[5], kFrames - 1);
        EXPECT_EQ(context[10], 1);  // 66,666 microseconds a frame
        const bool drawn = d.bits != 8 || s == Source::Pal8;
        for (int f = 0; f < kFrames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            ASSERT_EQ(kt_aviplay(context, 1, 1), drawn ? 1 : 0);
            if (!drawn) break;
            Picture want = background;
            for (int y = 0; y < kFrameHeight; ++y)
                for (int x = 0; x < kFrameWidth; ++x)
                    want.at(x, y) = expected_pixel(s, expected.at(f, x, y), d.bits, d.layout555, background.at(x, y));
            EXPECT_PICTURE(read(), want);
            EXPECT_EQ(context[3], f + 1);
        }
        if (!drawn) {
            EXPECT_PICTURE(read(), background);
        }
        if (d.bits == 8 && s == Source::Pal8) {
            // 256 colours: entries 10 to 245 are the video's own.
            for (int i = 10; i < 246; ++i) {
                const auto c = expected.palette(i);
                EXPECT_EQ(kt::palette.entries[i].peBlue, c[0]) << i;
                EXPECT_EQ(kt::palette.entries[i].peGreen, c[1]) << i;
                EXPECT_EQ(kt::palette.entries[i].peRed, c[2]) << i;
            }
        }
        EXPECT_EQ(kt_aviplay(context, 1, 1), 0);  // past the last frame
        EXPECT_EQ(kt_avidone(context), 0);
        expect_nothing_held();
    }
}

// The frame's left part and top rows where it is larger than the buffer; with flag 2 and a
// position off the buffer on any side, only what lies inside is written.
TEST_P(AviPlayDepth, PlacementClipsToTheBufferOnEverySide) {
    const Depth d = GetParam();
    const Source s = d.bits == 8 ? Source::Pal8 : Source::Bgr24;
    const std::string path = dir.file("clip.avi");
    ASSERT_TRUE(make_video(path, kFrameWidth, kFrameHeight, 15, 1, pix_fmt(s)));
    const Decoded expected(s, decode(path, pix_fmt(s)), 1);
    ASSERT_TRUE(expected.complete());
    struct Place {
        int x, y;
    };
    for (Place at : {Place{0, 0}, Place{-5, -4}, Place{80, 20}, Place{-200, 0}, Place{0, 45}, Place{109, 39}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        const Picture background = patterned();
        write(background);
        kt_move(at.x, at.y);
        int context[12];
        ASSERT_EQ(kt_aviopen(path.c_str(), context), 0);
        const int width = kt::graphics.width, height = kt::graphics.height;
        const bool visible = at.x < width && at.y < height && at.x + kFrameWidth > 0;
        EXPECT_EQ(kt_aviplay(context, 1, 1 | 2), visible ? 1 : 0);
        Picture want = background;
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                want.set(at.x + x, at.y + y,
                         expected_pixel(s, expected.at(0, x, y), d.bits, d.layout555, background.at(0, 0)));
        if (d.bits == 32)  // the fourth byte is the background's own at each place
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    want.at(x, y) = (want.at(x, y) & 0xFFFFFF) | (background.at(x, y) & 0xFF000000u);
        EXPECT_PICTURE(read(), want);
        kt_avidone(context);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, AviPlayDepth, ::testing::ValuesIn(all_depths()), depth_name);

// Position, counting and timing on one buffer.
class AviPosition : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::set_display(640, 480, 32);
        ASSERT_GE(kt_vbinit(), 0);
        kt_vbdepth(24);
        const int handle = kt_vballoc(120, 40);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
        path = dir.file("v.avi");
        ASSERT_TRUE(make_video(path, kFrameWidth, kFrameHeight, 15, 10, "bgr24"));
    }
    void TearDown() override {
        kt_vbclose();
        kt_vbfree(-1);
        MachineTest::TearDown();
        expect_nothing_held();
    }
    TempDir dir;
    std::string path;
};

TEST_F(AviPosition, PlaySkipAndDelay) {
    int context[12];
    ASSERT_EQ(kt_aviopen(path.c_str(), context), 0);
    EXPECT_EQ(context[5], 9);
    EXPECT_EQ(kt_aviplay(context, 3, 1), 3);
    EXPECT_EQ(context[3], 3);
    EXPECT_EQ(kt_aviskip(context, 0), 0);
    EXPECT_EQ(kt_aviskip(context, 2), 2);
    EXPECT_EQ(context[3], 5);
    EXPECT_EQ(kt_aviplay(context, 0, 1), 5);  // n = 0: every remaining frame
    EXPECT_EQ(kt_aviskip(context, -1), 0);
    EXPECT_EQ(context[3], 0);
    EXPECT_EQ(kt_aviskip(context, 1000), 10);  // the frames left; the position just past the last
    EXPECT_EQ(context[3], 10);
    EXPECT_EQ(kt_aviplay(context, 0, 1), 0);
    EXPECT_EQ(kt_aviskip(context, 5), 0);

    // Each frame waits the context's delay unless flag 1 is given.
    kt_aviskip(context, -1);
    standin::clear_calls();
    const DWORD before = standin::tick_count();
    EXPECT_EQ(kt_aviplay(context, 2, 0), 2);
    EXPECT_GE(standin::tick_count() - before, 2u * 55u);
    EXPECT_EQ(kt_avidone(context), 0);
}

TEST_F(AviPosition, DelayIsTheFrameTimeInTicks) {
    for (auto [rate, ticks] : {std::pair{15, 1}, std::pair{30, 0}, std::pair{2, 9}}) {
        const std::string p = dir.file("rate" + std::to_string(rate) + ".avi");
        ASSERT_TRUE(make_video(p, 8, 8, rate, 1, "bgr24"));
        int context[12];
        ASSERT_EQ(kt_aviopen(p.c_str(), context), 0);
        EXPECT_EQ(context[10], ticks) << rate;  // 66,666 / 33,333 / 500,000 microseconds
        kt_avidone(context);
    }
}

// A skip before the first play counts from the first frame; that play still loads the colours.
TEST_F(AviPosition, SkipBeforeTheFirstPlayStillLoadsColours) {
    const std::string p = dir.file("p.avi");
    ASSERT_TRUE(make_video(p, 16, 8, 15, 4, "pal8"));
    int context[12];
    ASSERT_EQ(kt_aviopen(p.c_str(), context), 0);
    EXPECT_EQ(kt_aviskip(context, 1), 1);
    EXPECT_EQ(context[3], 1);
    kt::palette.entries[5] = PALETTEENTRY{1, 2, 3, 0};
    EXPECT_EQ(kt_aviplay(context, 0, 1), 3);
    unsigned char colors[256 * 3];
    ASSERT_EQ(kt_avipal(p.c_str(), colors), 256);
    EXPECT_EQ(kt::palette.entries[5].peRed, colors[15]);
    EXPECT_EQ(kt::palette.entries[5].peGreen, colors[16]);
    EXPECT_EQ(kt::palette.entries[5].peBlue, colors[17]);
    kt_avidone(context);
}

// A show of two passes plays every frame twice; Escape ends it after the frame it is seen at; a
// show that can draw nothing ends at once.
TEST_F(AviPosition, ShowPlaysPassesUntilEscape) {
    standin::clear_calls();
    EXPECT_EQ(kt_showavi(path.c_str(), 2, 1), 0);
    EXPECT_EQ(standin::call_count("AVIStreamGetFrame"), 20);
    standin::clear_calls();
    standin::press_key(VK_ESCAPE);
    EXPECT_EQ(kt_showavi(path.c_str(), 0, 1), 0);
    EXPECT_EQ(standin::call_count("AVIStreamGetFrame"), 1);
    standin::press_key(VK_ESCAPE, false);
    kt_vbclose();
    EXPECT_EQ(kt_showavi(path.c_str(), 0, 1), 0);
    EXPECT_EQ(kt_showavi(dir.file("none.avi").c_str(), 0, 1), -1);
}

// Colour tables: 236 colours or fewer go to 10 onwards with the indices moved up by 10; a 4-bit
// video 3 pixels wide writes exactly 3 pixels a row; flag 16 keeps the palette.
class AviColours : public AviPosition {};

TEST_F(AviColours, SmallColourTablesMoveUpPastTheReservedColours) {
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbdepth(8);
    const int handle = kt_vballoc(20, 10);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(kt_vbopen(handle), 0);

    const std::string p = dir.file("p236.avi");
    ASSERT_TRUE(make_video(p, 16, 8, 15, 1, "pal8"));
    Bytes file = read_bytes(p);
    const size_t strf = find_chunk(file, "strf");
    ASSERT_NE(strf, std::string::npos);
    file[strf + 8 + 32] = 236;  // the colour count
    file[strf + 8 + 33] = 0;
    write_bytes(p, file);
    const Bytes indices = decode(p, "pal8");
    ASSERT_GE(indices.size(), 16u * 8u + 1024u);

    unsigned char colors[256 * 3];
    ASSERT_EQ(kt_avipal(p.c_str(), colors), 236);
    kt::palette.entries[246] = PALETTEENTRY{7, 7, 7, 0};
    int context[12];
    ASSERT_EQ(kt_aviopen(p.c_str(), context), 0);
    EXPECT_EQ(kt_aviplay(context, 1, 1), 1);
    for (int i = 0; i < 236; ++i) {
        EXPECT_EQ(kt::palette.entries[10 + i].peRed, colors[3 * i]) << i;
        EXPECT_EQ(kt::palette.entries[10 + i].peBlue, colors[3 * i + 2]) << i;
    }
    EXPECT_EQ(kt::palette.entries[246].peRed, 7);  // nothing past 245
    kt::PixelLock lock;
    ASSERT_TRUE(lock);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(kt::row_address(y)[x], static_cast<unsigned char>(indices[size_t(y) * 16 + x] + 10)) << x << "," << y;
    kt_avidone(context);
}

TEST_F(AviColours, FourBitFramesThreePixelsWide) {
    const std::string p = dir.file("nibbles.avi");
    // Recorded by the library itself: a 4-bit video 3 pixels wide with the palette's first 16 colours.
    for (int i = 0; i < 16; ++i) kt_setrgb(i, 16 * i, 255 - 16 * i, i);
    int rec[12];
    ASSERT_EQ(kt_avimake(p.c_str(), rec, 0, 3, 2, 4, 0, 10), 0);
    const unsigned char frame[8] = {0x12, 0x3F, 0, 0, 0x45, 0x6E, 0, 0};  // bottom row first
    ASSERT_EQ(kt_aviframe(rec, frame), 0);
    ASSERT_EQ(kt_avidone(rec), 0);

    for (int bits : {8, 32}) {
        SCOPED_TRACE(bits);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbdepth(bits);
        const int handle = kt_vballoc(5, 3);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
        {
            kt::PixelLock lock;
            for (int y = 0; y < 3; ++y) std::memset(kt::row_address(y), 0xEE, size_t(5) * bits / 8);
        }
        int context[12];
        ASSERT_EQ(kt_aviopen(p.c_str(), context), 0);
        EXPECT_EQ(context[2], 4);
        EXPECT_EQ(kt_aviplay(context, 0, 1), 1);
        const int top[3] = {4, 5, 6}, bottom[3] = {1, 2, 3};
        kt::PixelLock lock;
        ASSERT_TRUE(lock);
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 3; ++y) {
                const int bpp = bits / 8;
                const uint32_t got = kt::read_pixel(kt::row_address(y) + x * bpp, bpp);
                if (x >= 3 || y == 2) {
                    EXPECT_EQ(got, bits == 8 ? 0xEEu : 0xEEEEEEEEu) << x << "," << y;
                    continue;
                }
                const int index = y == 0 ? top[x] : bottom[x];
                const uint32_t want = bits == 8 ? uint32_t(index + 10)
                                                : uint32_t(16 * index) << 16 | uint32_t(255 - 16 * index) << 8 | uint32_t(index);
                EXPECT_EQ(got, want) << x << "," << y;
            }
        }
        kt_avidone(context);
    }
}

TEST_F(AviColours, FlagSixteenKeepsThePalette) {
    const std::string p = dir.file("p.avi");
    ASSERT_TRUE(make_video(p, 16, 8, 15, 1, "pal8"));
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbdepth(8);
    const int handle = kt_vballoc(20, 10);
    ASSERT_EQ(kt_vbopen(handle), 0);
    for (int i = 0; i < 256; ++i) kt::palette.entries[i] = PALETTEENTRY{9, 9, 9, 0};
    int context[12];
    ASSERT_EQ(kt_aviopen(p.c_str(), context), 0);
    standin::clear_calls();
    EXPECT_EQ(kt_aviplay(context, 1, 1 | 16), 1);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(kt::palette.entries[i].peRed, 9) << i;
    kt_avidone(context);
}
