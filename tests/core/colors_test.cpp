// Colour values at every depth and 16-bit layout: kt_setcolor, kt_setcolorrgb, kt_maprgb,
// kt_unmaprgb and kt_getcolor, plus the small colour settings.
#include <machine_fixture.h>

#include <core/colors.h>

using namespace kt;

namespace {

class Colors : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        standin::set_display(640, 480, 32);
        DeleteObject(kt_defpal());  // the default palette, for the 8-bit cases
    }

    // The active depth and 16-bit layout the colour routines read.
    static void use(int depth, uint32_t layout) {
        graphics.depth = depth;
        pixel_layout16 = layout;
    }
};

// One table for every mode. The 5-5-5 rows hold for the DirectX variant; the native variant always
// uses 5-6-5 and its expected values are in the native columns.
TEST_F(Colors, ValuesAtEveryDepthAndLayout) {
    struct Mode {
        const char* name;
        int depth;
        uint32_t layout;
    };
    const Mode m8{"8", 8, 0}, m565{"565", 16, kLayout565}, m555{"555", 16, kLayout555}, m0{"16, layout 0", 16, 0},
        m24{"24", 24, 0}, m32{"32", 32, 0};
    struct Case {
        Mode mode;
        int r, g, b;            // kt_setcolorrgb / kt_maprgb input
        uint32_t fill;          // fill value after kt_setcolorrgb
        uint32_t fill_native;   // the same in the native variant
        int mapped, mapped_native;
    } cases[] = {
        // 8 bits: nearest default palette entry; pure red first occurs in the first hue ramp (38),
        // before the static red at 249.
        {m8, 255, 0, 0, 0x26262626, 0x26262626, 38, 38},
        {m8, 0, 0, 0, 0, 0, 0, 0},
        {m8, 190, 190, 190, 0x07070707, 0x07070707, 7, 7},  // (192,192,192) at 7
        {m565, 255, 255, 255, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF, 0xFFFF},
        {m565, 255, 128, 64, 0xFC08FC08, 0xFC08FC08, 0xFC08, 0xFC08},
        {m555, 255, 255, 255, 0x7FFF7FFF, 0xFFFFFFFF, 0x7FFF, 0xFFFF},
        {m555, 255, 128, 64, 0x7E087E08, 0xFC08FC08, 0x7E08, 0xFC08},
        {m0, 255, 128, 64, 0xFC08FC08, 0xFC08FC08, 0xFC08, 0xFC08},  // layout still 0 reads as 5-6-5
        {m24, 1, 2, 3, 0x00010203, 0x00010203, 0x010203, 0x010203},
        {m32, 171, 205, 239, 0x00ABCDEF, 0x00ABCDEF, 0xABCDEF, 0xABCDEF},
        {m32, 300, -5, 128, 0x00FF0080, 0x00FF0080, 0xFF0080, 0xFF0080},  // components bounded
        {m565, 1000, -1000, 255, 0xF81FF81F, 0xF81FF81F, 0xF81F, 0xF81F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.name);
        use(c.mode.depth, c.mode.layout);
        kt_setcolorrgb(c.r, c.g, c.b);
        EXPECT_EQ(graphics.color_value, kDirectX ? c.fill : c.fill_native) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(kt_maprgb(c.r, c.g, c.b), kDirectX ? c.mapped : c.mapped_native);
        if (c.mode.depth == 8) {
            EXPECT_EQ(graphics.color_index, c.mapped);
            EXPECT_EQ(kt_getcolor(), c.mapped);
        }
    }

    // kt_setcolor takes a pixel value; kt_getcolor gives back what the depth keeps of it.
    const struct {
        Mode mode;
        int colour;
        uint32_t fill;
        int got;
    } set[] = {
        {m8, 5, 0x05050505, 5},
        {m8, 0x1234, 0x34343434, 0x34},
        {m565, 0x1234, 0x12341234, 0x1234},
        {m555, static_cast<int>(0xABCD1234), 0x12341234, 0x1234},
        {m24, 0x12345678, 0x12345678, 0x12345678},
        {m32, -1, 0xFFFFFFFF, -1},
    };
    for (const auto& s : set) {
        SCOPED_TRACE(s.mode.name);
        use(s.mode.depth, s.mode.layout);
        kt_setcolor(s.colour);
        EXPECT_EQ(graphics.color_value, s.fill);
        EXPECT_EQ(kt_getcolor(), s.got);
    }
}

TEST_F(Colors, UnmappingExpandsEachField) {
    struct Case {
        int depth;
        uint32_t layout;
        int value;
        int r, g, b;          // DirectX
        int rn, gn, bn;       // native
    } cases[] = {
        {16, kLayout565, 0xFFFF, 255, 255, 255, 255, 255, 255},
        {16, kLayout565, 0x0821, 8, 4, 8, 8, 4, 8},
        {16, kLayout565, 0x8410, 132, 130, 132, 132, 130, 132},
        {16, kLayout555, 0x0421, 8, 8, 8, 0, 134, 8},
        {16, kLayout555, 0x7FFF, 255, 255, 255, 123, 255, 255},
        {16, 0, 0x18E3, 25, 28, 25, 25, 28, 25},
        {24, 0, 0x00ABCDEF, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF},
        {32, 0, static_cast<int>(0xFF102030), 0x10, 0x20, 0x30, 0x10, 0x20, 0x30},
    };
    for (const Case& c : cases) {
        use(c.depth, c.layout);
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(kt_unmaprgb(c.value, &r, &g, &b), 0);
        EXPECT_EQ(r, kDirectX ? c.r : c.rn) << std::hex << c.value;
        EXPECT_EQ(g, kDirectX ? c.g : c.gn) << std::hex << c.value;
        EXPECT_EQ(b, kDirectX ? c.b : c.bn) << std::hex << c.value;
    }
    use(8, 0);
    int r = -1, g = -1, b = -1;
    kt_unmaprgb(0x123456, &r, &g, &b);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(g, -1);
    EXPECT_EQ(b, -1);
}

TEST_F(Colors, EqualDistancesGoToTheLowestIndex) {
    for (auto& e : palette.entries) e = {255, 255, 255, 0};
    palette.entries[3] = {10, 0, 0, 0};
    palette.entries[7] = {0, 10, 0, 0};
    use(8, 0);
    EXPECT_EQ(kt_maprgb(5, 5, 0), 3);
    palette.entries[2] = {0, 0, 10, 0};  // farther: (5,5,10)
    EXPECT_EQ(kt_maprgb(5, 5, 0), 3);
    EXPECT_EQ(kt_maprgb(255, 255, 255), 0);
}

TEST_F(Colors, SixBitComponentsScaleToEightBits) {
    const unsigned char in[] = {63, 32, 0, 1, 62, 0xFF, 0x40, 0xC1, 31};
    unsigned char out[sizeof in + 3] = {};
    std::fill(std::begin(out), std::end(out), 0xAA);
    kt_mapdacs(in, out, 3);
    const unsigned char expected[] = {255, 130, 0, 4, 251, 255, 0, 4, 125, 0xAA, 0xAA, 0xAA};
    for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    kt_mapdacs(in, out, -1);
    kt_mapdacs(in, out, 0);
    EXPECT_EQ(out[0], 255);
}

TEST_F(Colors, SmallSettings) {
    kt_opacity(0x1280);
    EXPECT_EQ(graphics.opacity, 0x80);
    const struct {
        int index, flag, entry;
        uint8_t value;
    } marks[] = {{5, 1, 5, 1}, {5, 0, 5, 0}, {261, 0x0100, 5, 1}, {-1, 0x0203, 255, 3}, {9, 0x10000, 9, 0}};
    for (const auto& m : marks) {
        kt_tcdefine(m.index, m.flag);
        EXPECT_EQ(transparency[m.entry], m.value) << m.index << " " << m.flag;
    }
    pixel_layout16 = kLayout555;
    EXPECT_EQ(kt_gethcbpp(), kDirectX ? 15 : 16);
    pixel_layout16 = kLayout565;
    EXPECT_EQ(kt_gethcbpp(), 16);
    pixel_layout16 = 0;
    EXPECT_EQ(kt_gethcbpp(), 16);
}

TEST_F(Colors, DisplayDepthReportsFifteenAsSixteen) {
    for (int bits : {8, 15, 16, 24, 32}) {
        standin::set_display(640, 480, bits);
        EXPECT_EQ(kt_colors(), bits == 15 ? 16 : bits);
    }
}

}  // namespace
