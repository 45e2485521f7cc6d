// kt_print: where the justification puts the text and leaves the graphics position, the text colour
// at every depth, and text drawn into a buffer through the buffer's own device context.
#include "draw_fixture.h"

#if KT_DIRECTX
#include <core/directdraw_state.h>
#endif

#include <string>
#include <vector>

namespace standin {
const unsigned char* oem_glyph(unsigned char code);  // the stand-in's font: cells of 8 x 13
}

using namespace kt;

namespace {

constexpr int kCellWidth = 8, kCellHeight = 13;

// Whether (x, y) is a glyph bit of a text whose cells start at (left, top).
bool ink_at(const std::string& text, int64_t left, int64_t top, int64_t x, int64_t y) {
    if (x < left || y < top || y >= top + kCellHeight || x >= left + kCellWidth * int64_t(text.size())) return false;
    const size_t i = static_cast<size_t>((x - left) / kCellWidth);
    return standin::oem_glyph(static_cast<unsigned char>(text[i]))[y - top] & (0x80 >> ((x - left) % kCellWidth));
}

// A started library on a 32-bit display with a 32-bit buffer of 200 x 150 open; text goes to the
// window (320 x 240) as kt_setdc left it.
class Print : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::set_display(640, 480, 32);
        ASSERT_GE(kt_vbinit(), 0);
        kt_vbdepth(32);
        const int handle = kt_vballoc(200, 150);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
    }
    void TearDown() override {
        kt_vbclose();
        kt_vbfree(-1);
        MachineTest::TearDown();
    }

    // Checks that the window shows what it showed before with exactly the text's glyph bits in
    // `rgb` at (left, top).
    void expect_text_on_window(const std::vector<uint32_t>& before, const std::string& text, int left, int top,
                               uint32_t rgb) {
        const std::vector<uint32_t> pixels = standin::read_client(window);
        ASSERT_EQ(pixels.size(), 320u * 240u);
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const size_t i = size_t(y) * 320 + x;
                if (pixels[i] != (ink_at(text, left, top, x, y) ? rgb : before[i]) && ++wrong < 4)
                    ADD_FAILURE() << "pixel " << x << "," << y << " of text at " << left << "," << top;
            }
        EXPECT_EQ(wrong, 0);
    }

    void expect_position(int x, int y) const {
        EXPECT_EQ(graphics.x, x);
        EXPECT_EQ(graphics.y, y);
    }
};

TEST_F(Print, JustificationPlacesTheTextAndTheAdvanceMovesThePosition) {
    // "abc" is 24 pixels wide; the stock font's line height is 13 with no leading, except where a
    // case sets a leading (the cell stays 13 high, the line grows by the leading).
    struct Case {
        int h, v, leading;
        int left, top;  // where the cells are drawn from (10, 100)
    } cases[] = {
        {-1, -1, 0, 10, 87},   // text starts at x, the line ends at y
        {0, -1, 0, -2, 87},    // centred: half the width, rounded down
        {1, -1, 0, -14, 87},   // right: text ends at x
        {-1, 0, 0, 10, 93},    // centred vertically: half the cell down, then a line up
        {-1, 1, 0, 10, 100},   // top: the text hangs below y
        {2, 2, 0, -26, 106},   // beyond 1 scales the offsets: 3 * 24 / 2 and 3 * 13 / 2
        {-7, -128, 0, 10, 87}, // below -1 acts as -1
        {-1, -1, 2, 10, 85},   // the line height counts the leading
        {-1, 0, 2, 10, 91},    // the centring uses the cell height without it
    };
    uint32_t colour = 0x101010;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "justify " << c.h << "," << c.v << " leading " << c.leading);
        graphics.external_leading = c.leading;
        graphics.line_height = 13 + c.leading;
        colour += 0x0A0B0C;  // each case its own colour, over what the cases before drew
        kt_setcolor(static_cast<int>(colour));
        kt_justify(c.h, c.v);
        kt_move(10, 100);
        const std::vector<uint32_t> before = standin::read_client(window);
        EXPECT_EQ(kt_print("abc", 3), 0);
        expect_text_on_window(before, "abc", c.left, c.top, colour);
        expect_position(c.left + 24, c.top);
    }
}

TEST_F(Print, TheAdvanceStopsAtTheBufferWidth) {
    const struct {
        int x, end_x;
    } cases[] = {{170, 194}, {176, 200}, {177, 200}, {300, 200}, {-100, -76}, {INT32_MAX - 5, 200}};
    for (const auto& c : cases) {
        kt_move(c.x, 20);
        kt_print("abc", 3);
        EXPECT_EQ(graphics.x, c.end_x) << c.x;
        EXPECT_EQ(graphics.y, 20 - 13) << c.x;
    }
    // Nothing to write still justifies and moves a line up; a negative count writes nothing.
    kt_justify(0, -1);
    kt_move(50, 60);
    kt_print("abc", 0);
    EXPECT_EQ(graphics.x, 50);
    EXPECT_EQ(graphics.y, 47);
    kt_print("abc", -3);
    EXPECT_EQ(graphics.x, 50);
    EXPECT_EQ(graphics.y, 34);
}

TEST_F(Print, GdiIsCalledTransparentLeftTopWithoutAContextToo) {
    standin::clear_calls();
    kt_print("x", 1);
    EXPECT_EQ(standin::calls(), (std::vector<std::string>{"SetTextColor", "SetBkMode", "SetTextAlign",
                                                          "GetTextExtentPointA", "TextOutA"}));
    // A cell drawn transparently leaves what lies between its glyph bits.
    kt_setcolor(0xFFFFFF);
    kt_move(0, 13);
    kt_print("\xDB", 1);  // a full block
    kt_setcolor(0x0000FF);
    kt_move(0, 13);
    const std::vector<uint32_t> before = standin::read_client(window);
    kt_print("o", 1);
    expect_text_on_window(before, "o", 0, 0, 0x0000FF);

    // With no text context the GDI calls fail; the position still moves by the justification.
    kt_fontdc(nullptr);
    kt_justify(1, 1);
    kt_move(30, 40);
    kt_print("abc", 3);
    expect_position(30, 40);
}

TEST_F(Print, EightBitTextIsThePaletteColourOfTheIndex) {
    kt_vbdepth(8);
    ASSERT_EQ(kt_vbopen(kt_vballoc(50, 50)), 0);
    kt_setrgb(0x42, 200, 100, 50);
    kt_setcolor(0x42);
    kt_justify(-1, 1);
    kt_move(0, 0);
    const std::vector<uint32_t> before = standin::read_client(window);
    kt_print("M", 1);
    expect_text_on_window(before, "M", 0, 0, 0xC86432);
}

// Text in a buffer: the buffer's DC (kt_getdc in the native variant, kt_ddgetdc in the DirectX
// variant) becomes the text context; the glyph bits take the current colour as the buffer stores
// it (the index at 8 bits), the rest of the buffer is left as it was.
class PrintIntoBuffer : public DrawTest {
protected:
    // Colours per depth whose conversion to GDI and back must be exact: white, a field at each
    // end of its range, and a pattern.
    std::vector<uint32_t> colours() const {
        switch (bytes()) {
            case 1: return {0xA5, 0x01, 0xFE};
            case 2:
                if (GetParam().layout555) return {0x7FFF, 0x43A5, 0x0421, 0x7C00, 0x03E0, 0x001F};
                return {0xFFFF, 0xC3A5, 0x0821, 0xF800, 0x07E0, 0x001F};
            default: return {0xFFFFFF, 0x5AC3A5, 0x010203, 0xFEFDFC};
        }
    }

    // An 8-bit surface's DC maps colours through the surface's palette: the library attaches its
    // own (kt_vbcolors) where it has one, in a full-screen 8-bit mode; here one is made for it.
    void attach_library_palette() {
#if KT_DIRECTX
        with_generation([](auto g) {
            as<typename decltype(g)::DirectDraw>(dd.ddraw)->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256,
                                                                          palette.entries, &dd.palette, nullptr);
        });
        ASSERT_NE(dd.palette, nullptr);
        kt_vbcolors();
        dd.palette->Release();  // the surface holds it now
        dd.palette = nullptr;
#endif
    }

    HDC take_dc() { return kDirectX ? kt_ddgetdc() : kt_getdc(); }
    void give_back(HDC dc) {
        if (kDirectX) kt_ddfreedc(dc);
    }
};

TEST_P(PrintIntoBuffer, GlyphBitsTakeTheCurrentColour) {
    if (bytes() == 1) {
        // Each index used shows a colour of its own, so the nearest colour is that index. A DIB
        // section keeps the colour table it was made with: the buffer is made afresh.
        kt_setrgb(0xA5, 7, 201, 99);
        kt_setrgb(0x01, 250, 3, 77);
        kt_setrgb(0xFE, 30, 30, 240);
        open_buffer(GetParam(), kWidth, kHeight);
        attach_library_palette();
    }
    for (uint32_t v : colours()) {
        SCOPED_TRACE(testing::Message() << std::hex << "colour " << v);
        const Picture background = patterned();
        write(background);
        kt_setcolor(static_cast<int>(v));
        const HDC dc = take_dc();
        ASSERT_NE(dc, nullptr);
        kt_fontdc(dc);
        kt_justify(-1, 1);
        kt_move(20, 2);  // the cell runs past the right edge (24 pixels wide) and is clipped there
        kt_print("W", 1);
        give_back(dc);

        Picture expected = background;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (ink_at("W", 20, 2, x, y)) expected.at(x, y) = v & mask();
        EXPECT_PICTURE(read(), expected);
        expect_position(kWidth, 2);
    }
}

DRAW_SUITE(PrintIntoBuffer);

}  // namespace
