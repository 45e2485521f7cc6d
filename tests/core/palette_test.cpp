// The library palette: the default palette, palettes from the caller's colours, reading and
// writing entries within the palette's bounds, the colour value table and realisation.
#include "buffer_fixture.h"

#include <core/colors.h>

#include <array>
#include <vector>

using namespace kt;

namespace {

// Components are int so that table bytes, literals and the ints filled by kt_getrgb compare
// without casts.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb rgb_of(const PALETTEENTRY& e) { return {e.peRed, e.peGreen, e.peBlue}; }

// The default palette written out by hand: the static colours, EGA, greys, and the hue ramps as
// level patterns of red, green and blue over 24 steps.
std::array<Rgb, 256> expected_default_palette() {
    // Layout: 0-9 the first ten static colours, 10-25 EGA, 26-29 greys, 30-245 nine ramps of 24
    // hues, 246-255 the last ten static colours.
    std::array<Rgb, 256> t{};
    const Rgb statics[20] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                             {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {164, 200, 240},
                             {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                             {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 10; ++i) t[i] = statics[i], t[246 + i] = statics[10 + i];
    const int e = 170, h = 85, f = 255;
    const Rgb ega[16] = {{0, 0, 0}, {0, 0, e}, {0, e, 0}, {0, e, e}, {e, 0, 0}, {e, 0, e}, {e, h, 0}, {e, e, e},
                         {h, h, h}, {h, h, f}, {h, f, h}, {h, f, f}, {f, h, h}, {f, h, f}, {f, f, h}, {f, f, f}};
    for (int i = 0; i < 16; ++i) t[10 + i] = ega[i];
    t[26] = {0, 0, 0}, t[27] = {85, 85, 85}, t[28] = {170, 170, 170}, t[29] = {255, 255, 255};
    // Each row holds five levels from lowest to highest. Rows come in threes that share a peak
    // (255, 113, 64), and within a group the floor rises, which makes the colours paler.
    const int levels[9][5] = {{0, 64, 125, 190, 255}, {125, 157, 190, 222, 255}, {182, 198, 218, 234, 255},
                              {0, 28, 56, 85, 113},   {56, 68, 85, 97, 113},     {80, 89, 97, 105, 113},
                              {0, 16, 32, 48, 64},    {32, 40, 48, 56, 64},      {44, 48, 52, 60, 64}};
    // The three patterns index a row of levels and walk the colour circle: step 0 is blue, 4
    // magenta, 8 red, 12 yellow, 16 green and 20 cyan.
    const int red[24] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const int green[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1};
    const int blue[24] = {4, 4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    // Entry 38 is row 0, step 8: {255, 0, 0}. Entry 114 is row 3, step 12: {113, 113, 0}. The last
    // one, 30 + 24 * 8 + 23, is 245, just below the upper static colours.
    for (int k = 0; k < 9; ++k)
        for (int j = 0; j < 24; ++j) t[30 + 24 * k + j] = {levels[k][red[j]], levels[k][green[j]], levels[k][blue[j]]};
    return t;
}

// Every change to the entries must also reach the RGBQUAD copy, with its reserved byte 0. The
// assertion leaves only this helper at the first mismatch; the calling test goes on.
void expect_mirror_matches() {
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        const RGBQUAD& q = palette.mirror[i];
        ASSERT_TRUE(q.rgbRed == e.peRed && q.rgbGreen == e.peGreen && q.rgbBlue == e.peBlue && q.rgbReserved == 0)
            << "entry " << i << ": " << int{e.peRed} << "," << int{e.peGreen} << "," << int{e.peBlue} << " mirrored as "
            << int{q.rgbRed} << "," << int{q.rgbGreen} << "," << int{q.rgbBlue} << "," << int{q.rgbReserved};
    }
}

class Palettes : public BufferTest {
protected:
    void SetUp() override {
        BufferTest::SetUp();
        mark_entries();
    }
    // Every entry a recognisable colour no routine makes, flags 0x80.
    static void mark_entries() {
        // The flags value 0x80 differs from both 0 and PC_RESERVED, so an entry that was rewritten
        // with the same colour would still be noticed.
        for (auto& e : palette.entries) e = {1, 2, 3, 0x80};
        // RGBQUAD starts with blue, so {3, 2, 1} is the same colour as {1, 2, 3} above and
        // untouched entries pass the mirror check.
        for (auto& q : palette.mirror) q = {3, 2, 1, 0};
    }
    // Reads the colours back from the GDI object, which is separate from the library's own
    // entries, and checks that it holds all 256.
    static std::vector<PALETTEENTRY> entries_of(HPALETTE handle) {
        std::vector<PALETTEENTRY> v(256);
        EXPECT_EQ(GetPaletteEntries(handle, 0, 256, v.data()), 256u);
        return v;
    }
};

TEST_F(Palettes, DefaultPaletteOnADeepDisplay) {
    // Above 8 bits there is no system palette to follow, so the static entries too get the
    // built-in colours and PC_RESERVED.
    standin::set_display(640, 480, 32);
    const HPALETTE handle = kt_defpal();
    ASSERT_NE(handle, nullptr);
    const auto expected = expected_default_palette();
    const std::vector<PALETTEENTRY> made = entries_of(handle);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(rgb_of(palette.entries[i]), expected[i]) << i;
        EXPECT_EQ(palette.entries[i].peFlags, PC_RESERVED) << i;
        EXPECT_EQ(rgb_of(made[i]), expected[i]) << i;
    }
    expect_mirror_matches();
    EXPECT_EQ(palette.version, 0x300);
    EXPECT_EQ(palette.count, 256);
    DeleteObject(reinterpret_cast<HPALETTE>(handle));
}

TEST_F(Palettes, StaticColoursComeFromThePaletteDisplay) {
    standin::set_display(640, 480, 8);
    std::vector<PALETTEENTRY> system(256);
    // A green of 7 occurs nowhere in the default palette, so a static entry taken from the wrong
    // source cannot match by chance.
    for (int i = 0; i < 256; ++i) system[i] = {static_cast<BYTE>(i), 7, static_cast<BYTE>(255 - i), 0};
    standin::set_system_palette(0, 256, system.data());
    const auto expected = expected_default_palette();

    DeleteObject(kt_defpal());
    for (int i = 0; i < 256; ++i) {
        // The first and last ten entries belong to the system on a palette display. They are
        // copied with flags 0, while the library's own entries are PC_RESERVED so that they can be
        // animated.
        const bool fixed = i < 10 || i > 245;
        EXPECT_EQ(rgb_of(palette.entries[i]), fixed ? rgb_of(system[i]) : expected[i]) << i;
        EXPECT_EQ(palette.entries[i].peFlags, fixed ? 0 : PC_RESERVED) << i;
    }

    // A system palette that cannot be read gives the built-in static colours.
    mark_entries();
    // Only the colours fall back to the built-in ones; the flags stay 0, unlike on a deep display.
    standin::fail_always("GetSystemPaletteEntries");
    DeleteObject(kt_defpal());
    standin::clear_failures();
    for (int i : {0, 5, 9, 246, 250, 255}) {
        EXPECT_EQ(rgb_of(palette.entries[i]), expected[i]) << i;
        EXPECT_EQ(palette.entries[i].peFlags, 0) << i;
    }
    expect_mirror_matches();
}

TEST_F(Palettes, LogicalPaletteFromTheCallersColours) {
    std::vector<unsigned char> rgb(3 * 300);
    // The bytes wrap at 256 but no triplet repeats within the first 256 colours, so an entry
    // filled from the wrong caller colour is caught.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7);
    auto caller = [&](int k) { return Rgb{rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2]}; };
    const auto defaults = expected_default_palette();
    const Rgb black{0, 0, 0}, marked{1, 2, 3};

    // What each entry should hold: the caller's k-th colour, black, a static colour, or untouched.
    struct Case {
        // The cases cover a partial and a full fill, empty and negative counts, a range running
        // past entry 255, one starting below 0, and one leaving a gap after the static colours.
        int first, count;
    } cases[] = {{10, 100}, {10, 236}, {10, 0}, {10, -5}, {250, 20}, {-3, 5}, {40, 10}};
    for (int display : {32, 8}) {
        standin::set_display(640, 480, display);
        // Taken before kt_logpal runs, as the source the static entries are expected to be copied
        // from.
        const std::vector<PALETTEENTRY> system = standin::system_palette();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "display " << display << ", first " << c.first << ", count " << c.count);
            mark_entries();
            const HPALETTE handle = kt_logpal(c.first, c.count, rgb.data());
            ASSERT_NE(handle, nullptr);
            const int count = c.count > 0 ? c.count : 0;
            // A fill shorter than 236 is padded with black up to 236 entries from first. First 10
            // with count 100 gives caller colours in 10-109 and black in 110-245; first -3 with
            // count 5 gives caller colours 3 and 4 in entries 0 and 1, black in 2-232, and leaves
            // 233-245 untouched.
            const int black_end = c.first + (count < 236 ? 236 : count);
            for (int i = 0; i < 256; ++i) {
                Rgb want = marked;
                int flags = 0x80;
                // Static colours are laid down first, and the caller's range and its black padding
                // override them where they overlap, as with first 250.
                if (i < 10 || i > 245) {
                    want = display > 8 ? defaults[i] : rgb_of(system[i]);
                    flags = display > 8 ? PC_RESERVED : 0;
                }
                if (i >= c.first && i < c.first + count) want = caller(i - c.first), flags = PC_RESERVED;
                else if (i >= c.first + count && i < black_end) want = black, flags = PC_RESERVED;
                EXPECT_EQ(rgb_of(palette.entries[i]), want) << i;
                EXPECT_EQ(palette.entries[i].peFlags, flags) << i;
            }
            expect_mirror_matches();
            DeleteObject(reinterpret_cast<HPALETTE>(handle));
        }
    }
}

TEST_F(Palettes, EntriesAreReadAndWrittenOnlyInsideThePalette) {
    START_LIBRARY(32);
    const unsigned char rgb[30] = {10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42, 50, 51, 52,
                                   60, 61, 62, 70, 71, 72, 80, 81, 82, 90, 91, 92, 100, 101, 102};
    // Without an active buffer the call must change nothing, so entry 0 keeps its mark.
    kt_setdacs(0, 10, rgb);  // no buffer is active
    EXPECT_EQ(rgb_of(palette.entries[0]), (Rgb{1, 2, 3}));

    open_buffer(8, 4, 4);
    // The range would end at 259; only the first six triplets are used, and entry 255 gets {60,
    // 61, 62}.
    kt_setdacs(250, 10, rgb);
    for (int i = 250; i < 256; ++i) {
        EXPECT_EQ(rgb_of(palette.entries[i]), (Rgb{rgb[3 * (i - 250)], rgb[3 * (i - 250) + 1], rgb[3 * (i - 250) + 2]}));
        EXPECT_EQ(palette.entries[i].peFlags, PC_RESERVED);
    }
    EXPECT_EQ(rgb_of(palette.entries[249]), (Rgb{1, 2, 3}));
    // Clipping at the low end also skips the caller's triplets: entries -2 and -1 use up the first
    // two.
    kt_setdacs(-2, 3, rgb);  // only entry 0, from the third triplet
    EXPECT_EQ(rgb_of(palette.entries[0]), (Rgb{30, 31, 32}));
    EXPECT_EQ(rgb_of(palette.entries[1]), (Rgb{1, 2, 3}));
    // Negative and zero counts and a start just past the end are ignored.
    kt_setdacs(5, -4, rgb);
    kt_setdacs(5, 0, rgb);
    kt_setdacs(256, 3, rgb);
    EXPECT_EQ(rgb_of(palette.entries[5]), (Rgb{1, 2, 3}));
    expect_mirror_matches();

    unsigned char out[12];
    // The filler shows that bytes belonging to entries outside the palette are not written, not
    // even as zeros.
    std::fill(std::begin(out), std::end(out), 0xEE);
    kt_getdacs(-2, 4, out);  // entries 0 and 1 into the third and fourth triplets
    const unsigned char want1[12] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 30, 31, 32, 1, 2, 3};
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), want1));
    std::fill(std::begin(out), std::end(out), 0xEE);
    kt_getdacs(254, 4, out);
    const unsigned char want2[12] = {50, 51, 52, 60, 61, 62, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), want2));
    // With nothing to read the output pointer is not used, so null is accepted.
    kt_getdacs(3, 0, nullptr);
    kt_getdacs(3, -1, nullptr);

    // kt_setrgb bounds its components and keeps the entry's flags.
    palette.entries[20].peFlags = 0;
    // Components are limited to 0-255, so 300 becomes 255 and -1 becomes 0 rather than wrapping to
    // 44 and 255.
    kt_setrgb(20, 300, -1, 7);
    EXPECT_EQ(rgb_of(palette.entries[20]), (Rgb{255, 0, 7}));
    EXPECT_EQ(palette.entries[20].peFlags, 0);
    // An index outside the palette is ignored, whereas a component outside its range is limited.
    kt_setrgb(256, 9, 9, 9);
    kt_setrgb(-1, 9, 9, 9);
    expect_mirror_matches();

    int r = -7, g = -7, b = -7;
    // A bad index leaves the caller's variables as they were.
    kt_getrgb(300, &r, &g, &b);
    kt_getrgb(-1, &r, &g, &b);
    EXPECT_EQ(r, -7);
    kt_getrgb(20, &r, &g, &b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{255, 0, 7}));
}

// The colour value table: rebuilt when a direct-colour buffer opens, kept in step by kt_setdacs and
// kt_setrgb, left alone at 8 bits.
TEST_F(Palettes, ColourValueTableFollowsThePaletteAtDirectColourDepths) {
    // At 16 bits {255, 128, 64} packs as 5-6-5: 31 << 11, 32 << 5 and 8 give 0xFC08. At 24 and 32
    // bits the table holds blue, green, red and a zero byte from the top: 0x4080FF00.
    palette.entries[1] = {255, 128, 64, 0};
    // The smallest components that survive the cut to 5-6-5: each field becomes 1, which gives
    // 0x0821.
    palette.entries[2] = {8, 4, 8, 0};
    const struct {
        int depth;
        uint32_t one, two;  // table entries 1 and 2
    } cases[] = {{16, 0xFC08, 0x0821}, {24, 0x4080FF00, 0x08040800}, {32, 0x4080FF00, 0x08040800}};
    for (const auto& c : cases) {
        START_LIBRARY(display_for(c.depth));
        // The filler proves that opening the buffer rebuilds the table rather than finding values
        // left from the depth before.
        std::fill(std::begin(color_value_table), std::end(color_value_table), 0xDEAD);
        open_buffer(c.depth, 4, 4);
        EXPECT_EQ(color_value_table[1], c.one) << c.depth;
        EXPECT_EQ(color_value_table[2], c.two) << c.depth;
        // palette_pixel gives the value in pixel order, red highest, so at 24 and 32 bits it
        // differs from the table entry.
        EXPECT_EQ(palette_pixel(1), c.depth == 16 ? 0xFC08u : 0xFF8040u);
        const unsigned char white[3] = {255, 255, 255};
        // This turns entry 2 white, so it is set back at the end of the loop for the next depth's
        // expected value.
        kt_setdacs(2, 1, white);
        EXPECT_EQ(color_value_table[2], c.depth == 16 ? 0xFFFFu : 0xFFFFFF00u);
        kt_setrgb(3, 0, 0, 255);
        EXPECT_EQ(palette_pixel(3), c.depth == 16 ? 0x001Fu : 0x0000FFu);
        palette.entries[2] = {8, 4, 8, 0};
    }
    // Neither opening an 8-bit buffer nor kt_setdacs may touch the table, so the filler must
    // survive both.
    std::fill(std::begin(color_value_table), std::end(color_value_table), 0xDEAD);
    open_buffer(8, 4, 4);
    const unsigned char grey[3] = {9, 9, 9};
    kt_setdacs(1, 1, grey);
    EXPECT_EQ(color_value_table[1], 0xDEADu);
}

TEST_F(Palettes, RealizingKeepsTheFirstPreviousPaletteAndShowsAnimation) {
    START_LIBRARY(8);
    const HPALETTE first = kt_defpal();
    const HPALETTE second = kt_defpal();
    // SelectPalette returns the palette it replaces, so selecting one and putting the old one back
    // reveals what the device context held at first.
    HPALETTE original = SelectPalette(window_dc, reinterpret_cast<HPALETTE>(first), FALSE);
    SelectPalette(window_dc, original, FALSE);

    kt_realize(first);
    // The second call finds the first palette selected but must not record it as the previous one,
    // or shut-down would restore a palette of the library's instead of the original.
    kt_realize(second);
    EXPECT_EQ(graphics.palette, reinterpret_cast<HPALETTE>(second));
    EXPECT_EQ(graphics.previous_palette, original);

    // The realized palette's entries 10-245 are the system palette's.
    const auto expected = expected_default_palette();
    std::vector<PALETTEENTRY> system = standin::system_palette();
    for (int i = 10; i < 246; ++i) EXPECT_EQ(rgb_of(system[i]), expected[i]) << i;

    // Palette changes reach the display for the library's own entries only.
    open_buffer(8, 4, 4);
    const unsigned char colour[3] = {1, 2, 3};
    // Entry 100 is PC_RESERVED, so the new colour shows in the system palette at once.
    kt_setdacs(100, 1, colour);
    // Entry 5 has flags 0, so only the library's own copy changes and the display keeps its static
    // colour.
    kt_setrgb(5, 250, 250, 250);  // a static colour taken from the system palette
    system = standin::system_palette();
    EXPECT_EQ(rgb_of(system[100]), (Rgb{1, 2, 3}));
    EXPECT_EQ(rgb_of(system[5]), expected[5]);
    EXPECT_EQ(rgb_of(palette.entries[5]), (Rgb{250, 250, 250}));

    kt_vbfin();
    // Selecting the original again is only a way to learn what kt_vbfin left selected.
    HPALETTE now = SelectPalette(window_dc, original, FALSE);
    EXPECT_EQ(now, original);  // shut-down selected the original back
    // The palettes are the caller's to delete, and only now that neither is selected into the
    // device context.
    DeleteObject(reinterpret_cast<HPALETTE>(first));
    DeleteObject(reinterpret_cast<HPALETTE>(second));
}

}  // namespace
