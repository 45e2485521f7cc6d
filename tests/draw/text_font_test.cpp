// The text device context, its font and the cached metrics, and the justification setting.
#include <machine_fixture.h>

using namespace kt;

namespace {

class TextFont : public MachineTest {};

TEST_F(TextFont, JustificationKeepsTheLowByteAsASignedValue) {
    struct Case {
        int given;
        int8_t stored;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {0x1FF, -1}, {0x80, -128}, {0x7F, 127}, {-256, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(kt_justify(c.given, c.given), 0);
        EXPECT_EQ(graphics.xjust, c.stored) << c.given;
        EXPECT_EQ(graphics.yjust, c.stored) << c.given;
    }
    kt_justify(0, 1);
    EXPECT_EQ(graphics.xjust, 0);
    EXPECT_EQ(graphics.yjust, 1);
}

TEST_F(TextFont, FontsGoIntoTheTextDcWithTheirMetrics) {
    EXPECT_EQ(kt_fontload(OEM_FIXED_FONT), 0);
    const HGDIOBJ font = GetStockObject(OEM_FIXED_FONT);
    EXPECT_EQ(graphics.font, font);
    EXPECT_EQ(standin::selected_font(window_dc), font);
    EXPECT_EQ(graphics.line_height, 13);  // the stand-in's bitmap font: 13 rows, no leading
    EXPECT_EQ(graphics.external_leading, 0);
    EXPECT_EQ(graphics.average_width, 8);

    // Another text DC gets the current font; the cached metrics are not read again.
    HDC memory = CreateCompatibleDC(nullptr);
    graphics.line_height = 99;
    standin::clear_calls();
    EXPECT_EQ(kt_fontdc(memory), 0);
    EXPECT_EQ(standin::calls(), std::vector<std::string>{"SelectObject"});
    EXPECT_EQ(graphics.text_dc, memory);
    EXPECT_EQ(standin::selected_font(memory), font);
    EXPECT_EQ(graphics.line_height, 99);

    // A font of the caller's is selected and measured like a stock one.
    EXPECT_EQ(kt_logfont(static_cast<HFONT>(font)), 0);
    EXPECT_EQ(graphics.font, font);
    EXPECT_EQ(graphics.line_height, 13);
    DeleteDC(memory);
}

}  // namespace
