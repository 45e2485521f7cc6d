// Around the frames: header queries, opening into a context, skipping and rewinding, closing
// (twice, or a context never opened), and showing a whole animation in the focused window.
#include "flic_fixture.h"

#include <array>
#include <cstring>

using namespace flicfx;

namespace {

class FlicContextTest : public FlicBufferTest {
protected:
    static std::string missing() { return temp_path("missing.flc"); }
};

TEST_F(FlicContextTest, HeaderQueries) {
    std::vector<Indexed> pictures;
    Animation a = copies(3, 37, 21, sample_palette(), &pictures);
    const Bytes file = encode(a);
    const std::string path = write_temp("head.flc", file);
    unsigned char header[128];
    EXPECT_EQ(kt_flichead(path.c_str(), header), 0);
    EXPECT_EQ(Bytes(header, header + 128), Bytes(file.begin(), file.begin() + 128));
    int w = 0, h = 0;
    EXPECT_EQ(kt_flicsize(header, &w, &h), 0);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);

    Bytes other = file;
    other[5] = 0xAE;  // magic 0xAE12
    const std::string wrong = write_temp("magic.flc", other);
    EXPECT_EQ(kt_flichead(wrong.c_str(), header), -2);
    EXPECT_EQ(kt_flicsize(header, &w, &h), 0);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    const std::string short_file = write_temp("short.flc", Bytes(file.begin(), file.begin() + 127));
    EXPECT_EQ(kt_flichead(short_file.c_str(), header), -2);
    EXPECT_EQ(kt_flichead(missing().c_str(), header), -1);
    EXPECT_EQ(standin::live_objects("file"), 0);

    unsigned char context[16];
    EXPECT_EQ(kt_flicopen(wrong.c_str(), context), -2);
    EXPECT_EQ(kt_flicopen(short_file.c_str(), context), -2);
    EXPECT_EQ(kt_flicopen(missing().c_str(), context), -1);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// The context's fields, the delay in ticks of 55 ms among them: FLI speed in 1/70 s times 1429 /
// 5500, FLC milliseconds / 55, truncated to 16 bits.
TEST_F(FlicContextTest, OpenFillsTheContext) {
    struct Case {
        bool flc;
        uint32_t speed;
        unsigned delay;
    };
    const Case cases[] = {{false, 5, 1}, {true, 100, 1}, {true, 40, 0}, {false, 70, 18}, {false, 65535, 17027},
                          {true, 5500, 100}, {true, 0xFFFFFFFFu, (0xFFFFFFFFu / 55) & 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed));
        Animation a = copies(2, 9, 4, sample_palette(), nullptr);
        a.flc = c.flc;
        a.speed = c.speed;
        a.frame_count = 1234;
        const std::string path = write_temp("open.flc", encode(a));
        unsigned char context[16];
        std::memset(context, 0xCC, sizeof context);
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        EXPECT_NE(context16(context, 0), 0u);
        EXPECT_EQ(context_offset(context), 128u);
        EXPECT_EQ(context16(context, 6), 1234u);
        EXPECT_EQ(context16(context, 8), 9u);
        EXPECT_EQ(context16(context, 10), 4u);
        EXPECT_EQ(context16(context, 12), c.delay);
        EXPECT_EQ(context16(context, 14), 0u);
        EXPECT_EQ(standin::live_objects("file"), 1);  // left open for playing
        EXPECT_EQ(kt_flicdone(context), 0);
        EXPECT_EQ(standin::live_objects("file"), 0);
    }
}

// Skipping counts frames without decoding them; prefix chunks are passed and not counted; a
// negative count rewinds to the first frame. In file mode and, after a play from memory, in memory.
TEST_F(FlicContextTest, SkipAndRewind) {
    std::vector<Indexed> pictures;
    const Palette palette = sample_palette();
    const Bytes file = encode(copies(5, 10, 6, palette, &pictures));
    const std::vector<uint32_t> offsets = chunk_offsets(file);
    const std::string path = write_temp("skip.flc", file);
    auto frame = [&](int k) { return colours_of(pictures[size_t(k - 1)], palette); };
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "file");
        open({32, false}, 10, 6);
        Bytes image = file;
        if (memory) kt_imagebuf(image.data(), static_cast<int>(image.size()));
        const int flags = 1 | (memory ? 4 : 0);
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        if (memory) {
            ASSERT_EQ(kt_flicplay(context, 1, flags), 1);  // the context now plays from memory
            EXPECT_EQ(kt_flicskip(context, -1), 0);
            EXPECT_EQ(context_offset(context), 128u);
        }
        EXPECT_EQ(kt_flicskip(context, 0), 0);
        EXPECT_EQ(kt_flicskip(context, 1), 1);  // the prefix chunk and frame 1
        if (memory) {
            EXPECT_EQ(context_offset(context), offsets[2]);
        }
        EXPECT_EQ(kt_flicplay(context, 1, flags), 1);
        EXPECT_EQ(shown_region(0, 0, 10, 6), frame(2));
        EXPECT_EQ(kt_flicskip(context, 2), 2);
        EXPECT_EQ(kt_flicplay(context, 1, flags), 1);
        EXPECT_EQ(shown_region(0, 0, 10, 6), frame(5));
        EXPECT_EQ(kt_flicskip(context, -7), 0);
        EXPECT_EQ(kt_flicplay(context, 1, flags), 1);
        EXPECT_EQ(shown_region(0, 0, 10, 6), frame(1));
        EXPECT_EQ(kt_flicskip(context, 1000), 4);
        EXPECT_EQ(kt_flicskip(context, 1), 0);
        EXPECT_EQ(kt_flicplay(context, 1, flags), 0);
        kt_flicdone(context);
        kt_imagebuf(nullptr, 0);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
}

// Closing closes once: a second close, or a context that was never opened, closes nothing (the
// record's number may meanwhile name another file). A closed context plays nothing; reopening
// starts again at frame 1.
TEST_F(FlicContextTest, DoneTwiceAndReopen) {
    std::vector<Indexed> pictures;
    const Palette palette = sample_palette();
    const std::string path = write_temp("done.flc", encode(copies(2, 8, 3, palette, &pictures)));
    open({24, false}, 8, 3);
    unsigned char context[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
    EXPECT_EQ(kt_flicplay(context, 1, 1), 1);
    EXPECT_EQ(kt_flicdone(context), 0);
    EXPECT_EQ(standin::live_objects("file"), 0);

    unsigned char other[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), other), 0);  // may reuse the handle value the first one had
    standin::clear_calls();
    EXPECT_EQ(kt_flicdone(context), 0);
    unsigned char never[16] = {};
    EXPECT_EQ(kt_flicdone(never), 0);
    EXPECT_EQ(standin::call_count("CloseHandle"), 0);
    EXPECT_EQ(kt_flicplay(context, 1, 1), 0);
    EXPECT_EQ(kt_flicskip(context, 1), 0);
    EXPECT_EQ(standin::live_objects("file"), 1);

    EXPECT_EQ(kt_flicplay(other, 1, 1), 1);
    EXPECT_EQ(shown_region(0, 0, 8, 3), colours_of(pictures[0], palette));
    EXPECT_EQ(kt_flicdone(other), 0);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// Sixty-four animations can be open at once; the 65th is refused with -1 and leaves no file open,
// and once one is closed another opens. The open ones stay apart: each plays its own frames.
TEST_F(FlicContextTest, SixtyFourOpenAtOnce) {
    const Palette palette = sample_palette();
    std::vector<Indexed> pictures;
    const std::string path = write_temp("many.flc", encode(copies(2, 8, 3, palette, &pictures)));
    open({24, false}, 8, 3);
    std::vector<std::array<unsigned char, 16>> contexts(64);
    for (auto& c : contexts) ASSERT_EQ(kt_flicopen(path.c_str(), c.data()), 0);
    EXPECT_EQ(standin::live_objects("file"), 64);

    std::array<unsigned char, 16> extra{};
    EXPECT_EQ(kt_flicopen(path.c_str(), extra.data()), -1);
    EXPECT_EQ(standin::live_objects("file"), 64);

    EXPECT_EQ(kt_flicskip(contexts[63].data(), 1), 1);
    EXPECT_EQ(kt_flicdone(contexts[10].data()), 0);
    ASSERT_EQ(kt_flicopen(path.c_str(), extra.data()), 0);
    EXPECT_EQ(kt_flicopen(path.c_str(), contexts[10].data()), -1);
    EXPECT_EQ(kt_flicplay(extra.data(), 1, 1), 1);
    EXPECT_EQ(shown_region(0, 0, 8, 3), colours_of(pictures[0], palette));
    EXPECT_EQ(kt_flicplay(contexts[63].data(), 1, 1), 1);
    EXPECT_EQ(shown_region(0, 0, 8, 3), colours_of(pictures[1], palette));

    EXPECT_EQ(kt_flicdone(extra.data()), 0);
    for (size_t i = 0; i < contexts.size(); ++i) {
        if (i != 10) {
            EXPECT_EQ(kt_flicdone(contexts[i].data()), 0);
        }
    }
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// Playing needs an active buffer; without one nothing is read.
TEST_F(FlicContextTest, NoActiveBufferPlaysNothing) {
    const std::string path = write_temp("nobuffer.flc", encode(copies(2, 8, 3, sample_palette(), nullptr)));
    ASSERT_GE(kt_vbinit(), 0);
    unsigned char context[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
    standin::clear_calls();
    EXPECT_EQ(kt_flicplay(context, 1, 1), 0);
    EXPECT_EQ(standin::call_count("ReadFile"), 0);
    EXPECT_EQ(kt_flicdone(context), 0);
}

class FlicShowTest : public FlicBufferTest {
protected:
    void SetUp() override {
        FlicBufferTest::SetUp();
        SetFocus(window);
    }
};

// Each played frame is shown and followed by a look at the Escape key; passes after the first
// start at frame 2.
TEST_F(FlicShowTest, PassesAndEscape) {
    const Palette palette = sample_palette();
    Animation a = copies(4, 12, 6, palette, nullptr);
    a.frames.back().chunks.back() = copy_chunk(Indexed(12, 6, 77));  // the last frame is one colour
    const std::string path = write_temp("show.flc", encode(a));
    open({32, false}, 12, 6);
    ASSERT_EQ(kt::graphics.width, 12);  // the whole buffer is stretched over the client area

    standin::clear_calls();
    EXPECT_EQ(kt_showflic(path.c_str(), 2, 1), 0);
    EXPECT_EQ(standin::call_count("GetAsyncKeyState"), 4 + 3);
    EXPECT_EQ(standin::live_objects("file"), 0);
    const std::vector<uint32_t> client = standin::read_client(window);
    ASSERT_FALSE(client.empty());
    const uint32_t last = uint32_t(palette[77].r) << 16 | uint32_t(palette[77].g) << 8 | palette[77].b;
    EXPECT_EQ(std::count(client.begin(), client.end(), last), static_cast<long>(client.size()));

    standin::press_key(VK_ESCAPE);
    standin::clear_calls();
    EXPECT_EQ(kt_showflic(path.c_str(), 0, 1), 0);
    EXPECT_EQ(standin::call_count("GetAsyncKeyState"), 1);
    standin::press_key(VK_ESCAPE, false);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

// Open errors come back as they are; an animation that has nothing to play again (no frames, or a
// single frame that the second pass skips) ends the show instead of looping for ever.
TEST_F(FlicShowTest, ErrorsAndAnimationsWithNothingToRepeat) {
    open({8, false}, 10, 6);
    EXPECT_EQ(kt_showflic(temp_path("missing.flc").c_str(), 0, 1), -1);
    const std::string bad = write_temp("bad.flc", Bytes(50, 0));
    EXPECT_EQ(kt_showflic(bad.c_str(), 0, 1), -2);

    Animation empty;
    empty.width = 10;
    empty.height = 6;
    const std::string none = write_temp("none.flc", encode(empty));
    EXPECT_EQ(kt_showflic(none.c_str(), 0, 1), 0);

    const std::string one = write_temp("one.flc", encode(copies(1, 10, 6, sample_palette(), nullptr)));
    standin::clear_calls();
    EXPECT_EQ(kt_showflic(one.c_str(), 0, 1), 0);
    EXPECT_EQ(standin::call_count("GetAsyncKeyState"), 1);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

}  // namespace
