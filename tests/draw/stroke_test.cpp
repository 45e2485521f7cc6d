// Stroke characters: the font tables, the settings, kt_swlength, and the pictures of kt_swchar and
// kt_swtext, checked against pictures put together from simpler calls (single glyphs drawn where
// the composite text should place them, lines drawn with kt_draw).
#include "draw_fixture.h"

#include <draw/stroke_font.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace kt;

namespace {

// Codes the fonts leave blank, per set.
bool standard_blank(int code) { return code == ' ' || code == '\\' || code == '_'; }
bool alternate_drawn(int code) {
    static const std::string drawn = "#$%&()*+./012345678<=>?@ABCDEFGHIJKLMNOPRSTUWXYZ[]abcdefghijklmnoprstuwxyz{}";
    return drawn.find(static_cast<char>(code)) != std::string::npos;
}

// Every record lies inside its font, pen-ups aside its points stay within the byte grid's sensible
// range, and the header of each entry is the width table's.
void check_font(const StrokeFont& font, int first, int last) {
    ASSERT_EQ(font.glyphs[0], -8);
    ASSERT_EQ(font.glyphs[1], 8);
    ASSERT_EQ(font.glyphs[2], 0);
    for (int entry = first; entry <= last; ++entry) {
        const size_t offset = font.offsets[entry];
        ASSERT_LT(offset + 3, font.size) << entry;
        const int n = font.glyphs[offset + 2];
        ASSERT_GE(n, 0) << entry;
        ASSERT_LE(offset + 3 + 2 * size_t(n), font.size) << entry;
        for (int i = 0; i < n; ++i) {
            const int x = font.glyphs[offset + 3 + 2 * i], y = font.glyphs[offset + 4 + 2 * i];
            if (x == kPenUp) continue;
            EXPECT_TRUE(x > -40 && x < 40 && y > -40 && y < 40) << "entry " << entry << " point " << i;
        }
    }
}

TEST(StrokeFonts, TablesHoldTheGlyphsTheCodesCallFor) {
    ASSERT_EQ(stroke_font1.entries, 224);
    ASSERT_EQ(stroke_font2.entries, 127);
    check_font(stroke_font1, 0, 223);
    check_font(stroke_font2, 0, 126);
    for (int entry = 0; entry < 32; ++entry) EXPECT_EQ(stroke_font1.offsets[entry], 0u);
    for (int code = 32; code < 128; ++code) {
        const uint32_t standard = stroke_font1.offsets[code], alternate = stroke_font1.offsets[code + kAlternateSet];
        EXPECT_EQ(standard == 0, standard_blank(code)) << code;
        EXPECT_EQ(alternate == 0, !alternate_drawn(code)) << code;
        for (int set : {0, kAlternateSet}) {
            const signed char* glyph = stroke_font1.glyphs + stroke_font1.offsets[code + set];
            EXPECT_EQ(stroke_font1_widths[code + set - 32][0], glyph[0]) << code + set;
            EXPECT_EQ(stroke_font1_widths[code + set - 32][1], glyph[1]) << code + set;
        }
        if (code == 127) continue;
        // Font 2 is font 1's standard set, record for record.
        const signed char* a = stroke_font1.glyphs + standard;
        const signed char* b = stroke_font2.glyphs + stroke_font2.offsets[code];
        EXPECT_EQ(std::vector<signed char>(a, a + 3 + 2 * a[2]), std::vector<signed char>(b, b + 3 + 2 * b[2])) << code;
    }
    int drawn = 0;
    for (int code = 32; code < 128; ++code) drawn += stroke_font1.offsets[code + kAlternateSet] != 0;
    EXPECT_EQ(drawn, 76);

    // A capital spans 21 units up from the baseline; A advances 18.
    const signed char* a = stroke_font1.glyphs + stroke_font1.offsets['A'];
    EXPECT_EQ(a[1] - a[0], 18);
    int top = 100, bottom = -100;
    for (int i = 0; i < a[2]; ++i)
        if (a[3 + 2 * i] != kPenUp) {
            top = std::min<int>(top, a[4 + 2 * i]);
            bottom = std::max<int>(bottom, a[4 + 2 * i]);
        }
    EXPECT_EQ(top, -12);
    EXPECT_EQ(bottom, kStrokeBaseline);
}

// A 104 x 101 buffer whose world runs from 0 to 103 across and 0 to 100 up: one world unit per
// pixel, so a world point (x, y) is pixel (x, 100 - y).
class Stroke : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        open_buffer(GetParam(), 104, 101);
        ASSERT_EQ(graphics.width, 104);
        kt_initw();
        kt_setworld(0, 103, 0, 100);
        kt_setcolor(static_cast<int>(colour()));
    }

    // The picture drawn by f on a cleared buffer, and where it left the graphics position.
    template <class F>
    Picture drawing(F f, int* x = nullptr, int* y = nullptr) {
        clear(0);
        f();
        if (x) *x = graphics.x;
        if (y) *y = graphics.y;
        return read();
    }

    void line(int x0, int y0, int x1, int y1) {
        kt_move(x0, y0);
        kt_draw(x1, y1);
    }
};

TEST_P(Stroke, SettingsAndTheirRanges) {
    EXPECT_EQ(stroke_text.ratio, 1.0);  // kt_initw
    EXPECT_EQ(stroke_text.size, 1.0);
    EXPECT_EQ(stroke_text.angle, 0.0);
    kt_setangle(180);
    EXPECT_EQ(stroke_text.angle, 180 * 0.017453277777777776);  // 3.14159 / 180, not pi / 180
    kt_setratio(2.5);
    kt_setratio(0);
    kt_setratio(-1);
    EXPECT_EQ(stroke_text.ratio, 2.5);
    kt_setsizew(7.5);
    kt_setsizew(0);
    kt_setsizew(-3);
    kt_setsizew(std::nan(""));
    EXPECT_EQ(stroke_text.size, 7.5);

    kt_setworld(0, 103, -50, 250);  // 3 world units per pixel down the 101 rows
    kt_setsize(10);
    EXPECT_DOUBLE_EQ(stroke_text.size, 30.0);
    kt_setsize(0);
    EXPECT_DOUBLE_EQ(stroke_text.size, 30.0);
    open_buffer(GetParam(), 10, 1);  // one row: no pixel-to-world factor
    kt_setsize(5);
    EXPECT_DOUBLE_EQ(stroke_text.size, 30.0);
}

TEST_P(Stroke, LengthCountsAdvancesInWorldUnits) {
    kt_setsizew(21);  // one world unit per font unit
    const struct {
        std::string text;
        double units;
    } cases[] = {
        {"A", 18},        {"A A", 52},       {"_A_", 18},         {"\\vA", 9},
        {"\\^AA", 27},    {"A\x80\x1F", 18}, {"A\\", 18},         {"A\\v", 18},
        {"", 0},          {"\\AA", 2.0 * (stroke_font1_widths['A' + 64][1] - stroke_font1_widths['A' + 64][0])},
    };
    for (const auto& c : cases) {
        std::vector<char> exact(c.text.begin(), c.text.end());  // no terminator to read past
        EXPECT_DOUBLE_EQ(kt_swlength(exact.data(), static_cast<int>(exact.size())), c.units) << c.text;
    }
    kt_setratio(2);
    EXPECT_DOUBLE_EQ(kt_swlength("A", 1), 36);
    kt_setratio(1);
    kt_setworld(0, 206, 0, 100);  // x units half the size of y units in pixels: glyphs twice as wide
    EXPECT_DOUBLE_EQ(kt_swlength("A", 1), 36);
    kt_setsizew(42);
    EXPECT_DOUBLE_EQ(kt_swlength("A", 1), 72);

    // No buffer (0 x 0): the pixel factors divide by -1, not by zero, and still give the x scale.
    kt_setsizew(21);
    kt_setworld(0, 103, 0, 100);
    graphics.width = graphics.height = 0;
    EXPECT_DOUBLE_EQ(kt_swlength("A", 1), 18 * 1.03);
    // One pixel high: no factor, square pixels.
    graphics.width = 104;
    graphics.height = 1;
    EXPECT_DOUBLE_EQ(kt_swlength("A", 1), 18);
    graphics.height = 101;
}

TEST_P(Stroke, TheLetterAStandsOnTheBaselineAndAdvances) {
    kt_setsizew(21);
    int x, y;
    kt_move(10, 80);  // world (10, 20)
    const Picture a = drawing([] { kt_swchar("A", 1, -1); }, &x, &y);
    EXPECT_EQ(x, 28);
    EXPECT_EQ(y, 80);
    // The strokes: apex 21 units above the baseline, the legs on it, the bar 7 units up.
    const Picture expected = drawing([&] {
        line(19, 59, 11, 80);
        line(19, 59, 27, 80);
        line(14, 73, 24, 73);
    });
    EXPECT_PICTURE(a, expected);

    // A space advances 16/21 of the size and draws nothing.
    kt_move(10, 80);
    const Picture space = drawing([] { kt_swchar(" ", 1, -1); }, &x, &y);
    EXPECT_EQ(space, Picture(104, 101, 0));
    EXPECT_EQ(x, 26);
    EXPECT_EQ(y, 80);

    // kt_swtext draws the same glyphs from its own font.
    kt_move(10, 80);
    char text[] = "A";
    EXPECT_PICTURE(drawing([&] { kt_swtext(text, 1, -1); }, &x, &y), expected);
    EXPECT_EQ(x, 28);
}

// The angle turns the glyphs counter-clockwise about their origin (y up in the world), the ratio
// stretches them across the baseline; the sub-script shift and the underline turn with the text.
TEST_P(Stroke, AngleAndRatioTurnAndStretchTheStrokes) {
    kt_setsizew(21);
    int x, y;
    kt_setangle(90);  // the baseline runs up the buffer, the capital's height points left
    kt_move(50, 50);
    const Picture turned = drawing([] { kt_swchar("A", 1, -1); }, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50 - 18);
    EXPECT_PICTURE(turned, drawing([&] {
        line(29, 41, 50, 49);
        line(29, 41, 50, 33);
        line(43, 46, 43, 36);
    }));

    // A subscript moves half the size below the baseline: to the right here.
    kt_setsizew(42);
    kt_move(50, 50);
    const Picture sub = drawing([] { kt_swchar("\\vA", 3, -1); }, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50 - 18);
    kt_setsizew(21);
    kt_move(50 + 21, 50);
    EXPECT_PICTURE(sub, drawing([] { kt_swchar("A", 1, -1); }));

    // The underline lies 0.3 size to the right of the turned baseline.
    kt_move(50, 50);
    const Picture underlined = drawing([] { kt_swchar("_A_", 3, -1); });
    kt_move(50, 50);
    EXPECT_PICTURE(underlined, drawing([&] {
        kt_swchar("A", 1, -1);
        line(56, 32, 56, 50);
    }));

    // Ratio 2 at angle 0 doubles every x step and the advance, not the height.
    kt_setangle(0);
    kt_setratio(2);
    kt_move(10, 80);
    const Picture wide = drawing([] { kt_swchar("A", 1, -1); }, &x, &y);
    EXPECT_EQ(x, 10 + 36);
    EXPECT_EQ(y, 80);
    EXPECT_PICTURE(wide, drawing([&] {
        line(28, 59, 12, 80);
        line(28, 59, 44, 80);
        line(18, 73, 38, 73);
    }));
}

TEST_P(Stroke, SubscriptsAreHalfSizeBelowTheLineAndTheLineGoesOn) {
    kt_setsizew(42);  // 2 world units per font unit: every point lands on a whole pixel
    int x, y;
    kt_move(2, 60);
    const Picture whole = drawing([] { kt_swchar("H\\v2O", 5, -1); }, &x, &y);
    // H advances 22 units (44), the half-size 2 advances 20 half units (20), O 22 units (44).
    EXPECT_EQ(x, 2 + 44 + 20 + 44);
    EXPECT_EQ(y, 60);
    const Picture pieces = drawing([] {
        kt_move(2, 60);
        kt_swchar("H", 1, -1);
        kt_setsizew(21);
        kt_move(46, 60 + 21);  // half the size below the baseline
        kt_swchar("2", 1, -1);
        kt_setsizew(42);
        kt_move(66, 60);
        kt_swchar("O", 1, -1);
    });
    EXPECT_PICTURE(whole, pieces);

    // A superscript goes up by the half size instead.
    kt_move(2, 60);
    const Picture raised = drawing([] { kt_swchar("H\\^2", 4, -1); });
    const Picture raised_pieces = drawing([] {
        kt_move(2, 60);
        kt_swchar("H", 1, -1);
        kt_setsizew(21);
        kt_move(46, 60 - 21);
        kt_swchar("2", 1, -1);
        kt_setsizew(42);
    });
    EXPECT_PICTURE(raised, raised_pieces);
}

TEST_P(Stroke, EscapesSwitchSetsAndStopAtTheEndOfTheText) {
    kt_setsizew(21);
    // \p switches to the alternate set for the rest of the text; \A switches back for the A.
    int x;
    kt_move(5, 50);
    const Picture switched = drawing([] { kt_swchar("\\pp\\A", 5, -1); }, &x);
    const int p_advance = stroke_font1_widths['p' + 64][1] - stroke_font1_widths['p' + 64][0];
    EXPECT_EQ(x, 5 + 2 * p_advance + 18);
    const Picture pieces = drawing([] {
        kt_move(5, 50);
        kt_swchar("\\pp", 3, -1);
        kt_swchar("A", 1, -1);
    });
    EXPECT_PICTURE(switched, pieces);
    EXPECT_NE(switched, drawing([] {
        kt_move(5, 50);
        kt_swchar("ppA", 3, -1);
    }));

    // An escape cut short by the count reads nothing past it and draws what came before.
    kt_move(5, 50);
    const Picture a = drawing([] { kt_swchar("A", 1, -1); });
    for (const std::string& text : {std::string("A\\"), std::string("A\\v"), std::string("A\\^")}) {
        std::vector<char> exact(text.begin(), text.end());
        kt_move(5, 50);
        EXPECT_PICTURE(drawing([&] { kt_swchar(exact.data(), static_cast<int>(exact.size()), -1); }, &x), a);
        EXPECT_EQ(x, 23) << text;
    }
}

TEST_P(Stroke, UnderscoresUnderlineBetweenPairs) {
    kt_setsizew(20);  // the underline lies 6 below the baseline
    const double advance = kt_swlength("AB", 2);
    const int end = 10 + static_cast<int>(std::lround(advance));
    kt_move(10, 50);
    const Picture underlined = drawing([] { kt_swchar("_AB_", 4, -1); });
    const Picture expected = drawing([&] {
        kt_move(10, 50);
        kt_swchar("AB", 2, -1);
        line(end, 56, 10, 56);
    });
    EXPECT_PICTURE(underlined, expected);

    // An unpaired underscore draws nothing; the position ends where the text does.
    int x, y;
    kt_move(10, 50);
    const Picture unpaired = drawing([] { kt_swchar("_AB", 3, -1); }, &x, &y);
    kt_move(10, 50);
    EXPECT_PICTURE(unpaired, drawing([] { kt_swchar("AB", 2, -1); }));
    EXPECT_EQ(x, end);
    EXPECT_EQ(y, 50);
}

TEST_P(Stroke, JustificationMovesTheStartAlongTheBaseline) {
    kt_setsizew(21);
    int x, y;
    // Right: the text ends at the position; centred: half of it lies before the position.
    kt_move(60, 50);
    const Picture right = drawing([] { kt_swchar("AA", 2, 1); }, &x, &y);
    EXPECT_EQ(x, 60);
    kt_move(24, 50);
    EXPECT_PICTURE(right, drawing([] { kt_swchar("AA", 2, -1); }));
    kt_move(60, 50);
    const Picture centred = drawing([] { kt_swchar("AA", 2, 0); }, &x, &y);
    EXPECT_EQ(x, 78);
    kt_move(42, 50);
    EXPECT_PICTURE(centred, drawing([] { kt_swchar("AA", 2, -1); }));

    // At 90 degrees the baseline runs up the buffer: centring moves the start down by half.
    kt_setangle(90);
    kt_move(50, 50);
    const Picture up = drawing([] { kt_swchar("AA", 2, 0); }, &x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50 - 18);
    kt_move(50, 50 + 18);
    EXPECT_PICTURE(up, drawing([] { kt_swchar("AA", 2, -1); }));
}

TEST_P(Stroke, SwtextTurnsBackslashesIntoSpacesInPlace) {
    kt_setsizew(21);
    char text[] = "A\\vB";
    kt_move(5, 50);
    int x;
    const Picture drawn = drawing([&] { kt_swtext(text, 4, -1); }, &x);
    EXPECT_STREQ(text, "A vB");
    kt_move(5, 50);
    EXPECT_PICTURE(drawn, drawing([] { kt_swchar("A vB", 4, -1); }));
    EXPECT_EQ(x, 5 + static_cast<int>(std::lround(kt_swlength("A vB", 4))));

    // Code 127 is past font 2: nothing drawn, the advance kt_swlength gives it.
    char del[] = "\x7f" "A";
    kt_move(5, 50);
    const Picture after_del = drawing([&] { kt_swtext(del, 2, -1); }, &x);
    const int del_advance = stroke_font1_widths[127 - 32][1] - stroke_font1_widths[127 - 32][0];
    kt_move(5 + del_advance, 50);
    EXPECT_PICTURE(after_del, drawing([] { kt_swchar("A", 1, -1); }));
    EXPECT_EQ(x, 5 + del_advance + 18);
}

// No text, or a count below 1: whatever the justification, nothing is drawn, nothing of the
// caller's text is written, the length is 0 and the position stays where it was.
TEST_P(Stroke, NoTextOrNoCountDrawsAndWritesNothing) {
    kt_setsizew(21);
    char text[] = "A\\B";
    const Picture empty(104, 101, 0);
    for (int just : {-1, 0, 1}) {
        SCOPED_TRACE(just);
        for (int count : {0, -1, INT_MIN}) {
            int x, y;
            kt_move(30, 60);
            EXPECT_PICTURE(drawing(
                               [&] {
                                   kt_swchar("AB", count, just);
                                   kt_swtext(text, count, just);
                               },
                               &x, &y),
                           empty)
                << count;
            EXPECT_EQ(x, 30);
            EXPECT_EQ(y, 60);
            EXPECT_EQ(kt_swlength("AB", count), 0.0);
        }
        int x, y;
        kt_move(30, 60);
        EXPECT_PICTURE(drawing(
                           [&] {
                               kt_swchar(nullptr, 5, just);
                               kt_swtext(nullptr, 5, just);
                           },
                           &x, &y),
                       empty);
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 60);
        EXPECT_EQ(kt_swlength(nullptr, 5), 0.0);
    }
    EXPECT_STREQ(text, "A\\B");
}

INSTANTIATE_TEST_SUITE_P(Depths, Stroke, ::testing::Values(Depth{8, false}, Depth{32, false}), depth_name);

}  // namespace
