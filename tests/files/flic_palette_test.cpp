// An animation's colours reaching the library palette: the reduction to 236 entries on 8-bit
// buffers (which pairs merge, where the survivors go), flag 8 without reduction, flag 16 leaving
// the palette alone, and colour packets on direct-colour buffers.
#include "flic_fixture.h"

#include <files/flic.h>

#include <cmath>

using namespace flicfx;

namespace {

class FlicPaletteTest : public FlicBufferTest {
protected:
    // Every index once, 16 to a row.
    static Indexed all_indices() {
        Indexed pic(16, 16);
        for (int i = 0; i < 256; ++i) pic.px[i] = uint8_t(i);
        return pic;
    }

    // One frame of these chunks played into a fresh 16x16 buffer of the depth.
    void play(const Depth& d, std::vector<Chunk> chunks, int flags) {
        open(d, 16, 16);
        play_frame(std::move(chunks), flags);
    }

    // One frame of these chunks played into the open buffer.
    void play_frame(std::vector<Chunk> chunks, int flags) {
        Animation a;
        a.width = a.height = 16;
        a.frames.push_back({0xF1FA, std::move(chunks)});
        const std::string path = write_temp("palette.flc", encode(a));
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        EXPECT_EQ(kt_flicplay(context, 1, flags | 1), 1);
        kt_flicdone(context);
    }

    // The 16x16 corner of an 8-bit buffer.
    std::vector<uint8_t> indices() const {
        const std::vector<uint32_t> all = raw();
        std::vector<uint8_t> out;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) out.push_back(static_cast<uint8_t>(all[size_t(y) * kt::graphics.width + x]));
        return out;
    }

    static Palette library_palette() {
        Palette p(256);
        for (int i = 0; i < 256; ++i) p[i] = {kt::palette.entries[i].peRed, kt::palette.entries[i].peGreen, kt::palette.entries[i].peBlue};
        return p;
    }

    // A palette unlike any the tests load, set before a frame is played.
    static Palette known_palette() {
        Palette p(256);
        for (int i = 0; i < 256; ++i) p[i] = {uint8_t(255 - i), uint8_t(i * 3), uint8_t(i ^ 0x5A)};
        return p;
    }
    static void load(const Palette& p) { kt_setdacs(0, 256, &p[0].r); }
};

static_assert(sizeof(Rgb) == 3);

// Twenty exact twins: each lower twin is merged onto its higher one, and the 236 survivors are
// loaded in index order at 10 to 245.
TEST_F(FlicPaletteTest, TwinsMergeOntoTheirTwins) {
    const Palette pal = sample_palette();
    play({8, false}, {whole_palette(false, pal), copy_chunk(all_indices())}, 0);
    Palette expected(pal.begin(), pal.begin() + 100);
    expected.insert(expected.end(), pal.begin() + 120, pal.end());
    const Palette loaded = library_palette();
    EXPECT_EQ(Palette(loaded.begin() + 10, loaded.begin() + 246), expected);
    std::vector<uint8_t> want(256);
    for (int i = 0; i < 256; ++i) want[i] = uint8_t(i < 100 ? 10 + i : i < 120 ? 226 + (i - 100) : 10 + i - 20);
    EXPECT_EQ(indices(), want);
}

// A grey ramp: every neighbouring pair is equally close, and the last such pair in the scan merges
// first, so the even greys from 216 up go into the odd ones above them.
TEST_F(FlicPaletteTest, EqualDistancesMergeTheLastPair) {
    Palette grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    play({8, false}, {whole_palette(false, grey), copy_chunk(all_indices())}, 0);
    Palette expected(grey.begin(), grey.begin() + 216);
    for (int i = 217; i < 256; i += 2) expected.push_back(grey[i]);
    const Palette loaded = library_palette();
    EXPECT_EQ(Palette(loaded.begin() + 10, loaded.begin() + 246), expected);
    std::vector<uint8_t> want(256);
    for (int i = 0; i < 256; ++i) {
        const int survivor = i < 216 || (i & 1) ? i : i + 1;
        want[i] = uint8_t(survivor < 216 ? 10 + survivor : 10 + 216 + (survivor - 217) / 2);
    }
    EXPECT_EQ(indices(), want);
}

// The reduction as its rule reads: 20 times the closest live pair i < j (the last of equal pairs in
// a scan of i, then j, upward) merges i into j; the survivors are then packed in order from 10.
struct Reduced {
    Palette loaded;                // entries 10 to 245
    std::vector<uint8_t> indices;  // each animation index's buffer index
};
Reduced reduce_by_the_rule(const Palette& p) {
    std::vector<int> into(256);
    std::vector<bool> alive(256, true);
    for (int i = 0; i < 256; ++i) into[i] = i;
    std::vector<int> distance(256 * 256);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            const int r = p[i].r - p[j].r, g = p[i].g - p[j].g, b = p[i].b - p[j].b;
            distance[size_t(i) * 256 + j] = r * r + g * g + b * b;
        }
    for (int merge = 0; merge < 20; ++merge) {
        int best = -1, bi = 0, bj = 0;
        for (int i = 0; i < 256; ++i)
            for (int j = i + 1; j < 256 && alive[i]; ++j) {
                const int d = distance[size_t(i) * 256 + j];
                if (alive[j] && (best < 0 || d <= best)) best = d, bi = i, bj = j;
            }
        for (int& k : into)
            if (k == bi) k = bj;
        alive[bi] = false;
    }
    Reduced out;
    std::vector<int> place(256);
    for (int i = 0; i < 256; ++i)
        if (alive[i]) {
            place[i] = int(out.loaded.size());
            out.loaded.push_back(p[i]);
        }
    for (int i = 0; i < 256; ++i) out.indices.push_back(uint8_t(10 + place[into[i]]));
    return out;
}

// Palettes whose merges go every way: noise, a few colours repeated (equal distances everywhere),
// tight clusters, and colours far apart around a few close ones that are each one's nearest.
TEST_F(FlicPaletteTest, ReductionMergesAsTheRuleReads) {
    Palette noise(256), repeated(256), clusters(256), around(256);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t m = mix(i + 77);
        noise[i] = {uint8_t(m), uint8_t(m >> 8), uint8_t(m >> 16)};
        const uint8_t few = uint8_t(m % 6 * 51);
        repeated[i] = {few, uint8_t(255 - few), uint8_t(m % 3 * 100)};
        const uint8_t centre = uint8_t(m % 9 * 30);
        clusters[i] = {uint8_t(centre + (m >> 8) % 4), uint8_t(centre + (m >> 12) % 4), uint8_t(centre)};
        const double angle = i * 0.61, height = (i % 17) / 17.0;
        around[i] = i < 200 ? Rgb{uint8_t(128 + 120 * std::cos(angle) * (1 - height)),
                                  uint8_t(128 + 120 * std::sin(angle) * (1 - height)), uint8_t(8 + 240 * height)}
                            : Rgb{uint8_t(120 + (i - 200) / 4), uint8_t(126 + (i - 200) % 4), 128};
    }
    const std::pair<const char*, Palette> palettes[] = {
        {"noise", noise}, {"repeated", repeated}, {"clusters", clusters}, {"around", around}};
    for (const auto& [name, pal] : palettes) {
        SCOPED_TRACE(name);
        play({8, false}, {whole_palette(false, pal), copy_chunk(all_indices())}, 0);
        const Reduced want = reduce_by_the_rule(pal);
        const Palette loaded = library_palette();
        EXPECT_EQ(Palette(loaded.begin() + 10, loaded.begin() + 246), want.loaded);
        EXPECT_EQ(indices(), want.indices);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
}

// Flag 8: the animation's entries 10 to 245 are loaded as they are and indices are not translated.
TEST_F(FlicPaletteTest, NoReductionLoadsTheMiddleEntries) {
    const Palette pal = sample_palette();
    open({8, false}, 16, 16);
    load(known_palette());
    play_frame({whole_palette(false, pal), copy_chunk(all_indices())}, 8);
    const Palette loaded = library_palette();
    const Palette known = known_palette();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(loaded[i], i >= 10 && i < 246 ? pal[i] : known[i]) << "entry " << i;
    const Indexed all = all_indices();
    EXPECT_EQ(indices(), all.px);
}

// Flag 16: colour chunks are passed over; the palette keeps its colours and indices go through
// untranslated (8 bits) or through the palette as it stands (direct colour).
TEST_F(FlicPaletteTest, IgnoredColoursLeaveThePaletteAlone) {
    for (const Depth d : {Depth{8, false}, Depth{32, false}}) {
        SCOPED_TRACE(d.bits);
        open(d, 16, 16);
        const Palette known = known_palette();
        load(known);
        Animation a;
        a.width = a.height = 16;
        a.frames.push_back({0xF1FA, {whole_palette(false, sample_palette()), whole_palette(true, sample_palette()),
                                     copy_chunk(all_indices())}});
        const std::string path = write_temp("ignored.flc", encode(a));
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        EXPECT_EQ(kt_flicplay(context, 1, 1 | 16), 1);
        kt_flicdone(context);
        EXPECT_EQ(library_palette(), known);
        if (d.bits == 8) {
            EXPECT_EQ(indices(), all_indices().px);
        } else {
            EXPECT_EQ(shown_region(0, 0, 16, 16), std::vector<Rgb>(known.begin(), known.end()));
        }
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
}

// On 8-bit buffers a colour chunk that changes no colour (no packets, or the colours the palette
// already holds) makes no new reduction: 65,535 empty chunks in one frame, as many as a frame can
// have, cost none and leave the pixels and palette as they were. A changed colour, a change of flag
// 8, or a frame whose colours were ignored (flag 16: indices untranslated) reduce again, with the
// same result as a fresh reduction of the same colours.
TEST_F(FlicPaletteTest, ColourChunksThatChangeNothingReduceNothing) {
    const Palette pal = sample_palette();
    Palette changed = pal;
    changed[5] = {1, 254, 7};
    const Indexed all = all_indices();
    Animation a;
    a.width = a.height = 16;
    a.frames.push_back({0xF1FA, {whole_palette(false, pal), copy_chunk(all)}});
    std::vector<Chunk> unchanged(65535 - 3, color_chunk(false, {}));
    unchanged.push_back(color_chunk(true, {}));
    unchanged.push_back(color_chunk(false, {{3, {pal.begin() + 3, pal.begin() + 9}}}));
    unchanged.push_back(copy_chunk(all));
    a.frames.push_back({0xF1FA, unchanged});
    a.frames.push_back({0xF1FA, {color_chunk(false, {{5, {changed[5]}}}), copy_chunk(all)}});
    a.frames.push_back({0xF1FA, {color_chunk(false, {}), copy_chunk(all)}});
    const std::string path = write_temp("unchanged.flc", encode(a));

    // What a reduction of the same colours gives in one frame of their own.
    open({8, false}, 16, 16);
    play_frame({whole_palette(false, pal), copy_chunk(all)}, 0);
    const std::vector<uint8_t> first_indices = indices();
    const Palette first_loaded = library_palette();
    play_frame({whole_palette(false, changed), copy_chunk(all)}, 0);
    const std::vector<uint8_t> changed_indices = indices();
    const Palette changed_loaded = library_palette();
    Palette own_loaded = changed_loaded;
    std::copy(changed.begin() + 10, changed.begin() + 246, own_loaded.begin() + 10);

    unsigned char context[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
    struct Step {
        int frame, flags;  // frame 1 to 4, as kt_flicskip reaches it
        uint32_t reductions;
        const std::vector<uint8_t>* pixels;
        const Palette* palette;
    };
    const std::vector<uint8_t> identity = all.px;
    const Step steps[] = {
        {1, 0, 1, &first_indices, &first_loaded},      // the whole palette
        {2, 0, 0, &first_indices, &first_loaded},      // 65,535 chunks that change nothing
        {3, 0, 1, &changed_indices, &changed_loaded},  // one colour changed
        {4, 0, 0, &changed_indices, &changed_loaded},
        {4, 16, 0, &identity, &changed_loaded},        // colours ignored
        {4, 0, 1, &changed_indices, &changed_loaded},  // the translation back after the ignored colours
        {4, 8, 1, &identity, &own_loaded},             // the animation's own entries
        {4, 0, 1, &changed_indices, &changed_loaded},
        {4, 0, 0, &changed_indices, &changed_loaded},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(s.frame) + " flags " + std::to_string(s.flags));
        ASSERT_EQ(kt_flicskip(context, -1), 0);
        ASSERT_EQ(kt_flicskip(context, s.frame - 1), s.frame - 1);
        fill(0);
        const uint32_t before = kt::flic::reductions;
        ASSERT_EQ(kt_flicplay(context, 1, 1 | s.flags), 1);
        EXPECT_EQ(kt::flic::reductions - before, s.reductions);
        EXPECT_EQ(indices(), *s.pixels);
        EXPECT_EQ(library_palette(), *s.palette);
    }
    kt_flicdone(context);
}

// On 8-bit buffers the colours are reduced when a chunk is about to draw with them or the frame
// ends, not at every colour chunk: a frame of 40 colour chunks that each change an entry costs one
// reduction and shows what one chunk of its final colours shows. A chunk drawn between colour
// chunks takes the colours before it, and a colour chunk cut short leaves those before it loaded.
TEST_F(FlicPaletteTest, ColourChunksReduceWhenTheirColoursAreUsed) {
    const Palette pal = sample_palette();
    // Entry 200 as the twin of 201 merges it there instead of the last pair of the sample's twins,
    // so the two colours of entry 200 translate some indices differently.
    const Rgb own = fresh_colours(1)[0], twin = pal[201];
    Palette own_pal = pal, twin_pal = pal;
    own_pal[200] = own;
    twin_pal[200] = twin;
    const Indexed all = all_indices();
    Indexed lower_reversed = all;
    for (int i = 128; i < 256; ++i) lower_reversed.px[size_t(i)] = uint8_t(255 - i);

    open({8, false}, 16, 16);
    load(known_palette());
    play_frame({whole_palette(false, own_pal), copy_chunk(all)}, 0);
    const std::vector<uint8_t> own_indices = indices();
    const Palette own_loaded = library_palette();
    play_frame({whole_palette(false, twin_pal), copy_chunk(all)}, 0);
    const std::vector<uint8_t> twin_indices = indices();
    const Palette twin_loaded = library_palette();
    ASSERT_NE(own_indices, twin_indices);

    auto entry_200 = [](const Rgb& c) { return color_chunk(false, {{200, {c}}}); };
    auto alternating = [&](const Rgb& last) {
        std::vector<Chunk> chunks{whole_palette(false, pal)};
        for (int k = 40; k > 0; --k) chunks.push_back(entry_200(k % 2 == 0 ? (last == own ? twin : own) : last));
        return chunks;
    };
    Animation a;
    a.width = a.height = 16;
    std::vector<Chunk> drawn = alternating(twin);
    drawn.push_back(copy_chunk(all));
    a.frames.push_back({0xF1FA, drawn});
    a.frames.push_back({0xF1FA, alternating(own)});
    a.frames.push_back({0xF1FA, {whole_palette(false, pal), entry_200(own), copy_chunk(all), entry_200(twin),
                                 delta_fli(all, lower_reversed)}});
    Chunk cut = color_chunk(false, {{5, {own}}, {0, {own}}});
    cut.size = 6 + int64_t(cut.data.size()) - 1;
    a.frames.push_back({0xF1FA, {whole_palette(false, own_pal), cut, copy_chunk(all)}});
    const std::string path = write_temp("deferred.flc", encode(a));

    std::vector<uint8_t> mixed(own_indices.begin(), own_indices.begin() + 128);
    for (int i = 128; i < 256; ++i) mixed.push_back(twin_indices[size_t(255 - i)]);
    const std::vector<uint8_t> untouched(256, 0);
    struct Step {
        int frame, played;
        uint32_t reductions;
        const std::vector<uint8_t>* pixels;
        const Palette* palette;
    };
    const Step steps[] = {
        {1, 1, 1, &twin_indices, &twin_loaded},  // 41 colour chunks, then a picture
        {2, 1, 1, &untouched, &own_loaded},      // 41 colour chunks and nothing drawn
        {3, 1, 2, &mixed, &twin_loaded},         // colours, a picture, colours, a delta
        {4, 0, 1, &untouched, &own_loaded},      // the second colour chunk cut short
    };
    unsigned char context[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        ASSERT_EQ(kt_flicskip(context, -1), 0);
        ASSERT_EQ(kt_flicskip(context, s.frame - 1), s.frame - 1);
        fill(0);
        load(known_palette());
        const uint32_t before = kt::flic::reductions;
        EXPECT_EQ(kt_flicplay(context, 1, 1), s.played);
        EXPECT_EQ(kt::flic::reductions - before, s.reductions);
        EXPECT_EQ(indices(), *s.pixels);
        EXPECT_EQ(library_palette(), *s.palette);
    }
    kt_flicdone(context);
}

// Direct colour: each packet reaches the palette at its index; the index wraps at 256, colours a
// packet has past entry 255 are dropped, a count of 0 means 256 colours, and six-bit components
// are widened as c * 255 / 63.
TEST_F(FlicPaletteTest, PacketsReachThePaletteOnDirectColour) {
    const Rgb c0{1, 2, 3}, c1{4, 5, 6}, c2{7, 8, 9}, c3{10, 11, 12}, c4{13, 14, 15}, c5{16, 17, 18};
    open({32, false}, 16, 16);
    const Palette known = known_palette();
    load(known);
    Animation a;
    a.width = a.height = 16;
    a.frames.push_back({0xF1FA, {color_chunk(false, {{3, {c0, c1}}, {250, {c2, c3, c4}}, {1, {c5}}})}});
    Palette six(256);
    for (int i = 0; i < 256; ++i) six[i] = {uint8_t((i & 63) << 2), uint8_t(((i * 5) & 63) << 2), uint8_t((63 - (i & 63)) << 2)};
    a.frames.push_back({0xF1FA, {color_chunk(true, {{0, six}})}});
    const std::string path = write_temp("packets.flc", encode(a));
    unsigned char context[16];
    ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);

    EXPECT_EQ(kt_flicplay(context, 1, 1), 1);
    Palette want = known;
    want[3] = c5;  // the third packet: 5 + 250 wraps past 255 by 3 to 2, then skips 1
    want[4] = c1;
    want[255] = c2;
    EXPECT_EQ(library_palette(), want);

    EXPECT_EQ(kt_flicplay(context, 1, 1), 1);
    const Palette got = library_palette();
    for (int i = 0; i < 256; ++i) {
        const Rgb expect{uint8_t((i & 63) * 255 / 63), uint8_t(((i * 5) & 63) * 255 / 63), uint8_t((63 - (i & 63)) * 255 / 63)};
        EXPECT_EQ(got[i], expect) << "entry " << i;
    }
    kt_flicdone(context);
}

// The DirectX variant lets the lock go while colours are set and takes it again after. When the
// surface will not lock again, playback ends there on every depth: the frame is neither drawn nor
// counted and the surface is left unlocked.
TEST_F(FlicPaletteTest, PlaybackEndsWhenTheSurfaceWillNotLockAgain) {
    if (!kt::kDirectX) GTEST_SKIP() << "the native variant has no lock";
    const Palette pal = sample_palette();
    std::vector<Indexed> pictures;
    const std::string path = write_temp("relock.flc", encode(copies(1, 16, 16, pal, &pictures)));
    for (const Depth& d : all_depths()) {
        SCOPED_TRACE(std::to_string(d.bits) + (d.layout555 ? " 5-5-5" : ""));
        open(d, 16, 16);
        fill(0x5A5A5A5A & (d.bits == 32 ? 0xFFFFFFFFu : (1u << d.bits) - 1));
        const std::vector<uint32_t> before = raw();
        unsigned char context[16];
        ASSERT_EQ(kt_flicopen(path.c_str(), context), 0);
        standin::clear_calls();
        standin::fail_call("IDirectDrawSurface::Lock", 2);
        EXPECT_EQ(kt_flicplay(context, 1, 1), 0);
        EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), 2);  // the second after the colours
        EXPECT_EQ(kt::active.row0, nullptr) << "the surface is still locked";
        EXPECT_EQ(raw(), before);

        // With the lock granted the same frame plays.
        EXPECT_EQ(kt_flicskip(context, -1), 0);
        EXPECT_EQ(kt_flicplay(context, 1, 1), 1);
        EXPECT_EQ(shown(), kept(colours_of(pictures[0], pal)));
        EXPECT_EQ(kt_flicdone(context), 0);
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
}

}  // namespace
