// The texture unit table in software mode (no Direct3D device, as in the native variant): results
// of every unit function, the lowest free unit taken first, the selection, and what survives
// start-up and shut-down.
#include <3d/texture_state.h>
#include <machine_fixture.h>

#include <climits>
#include <vector>

using namespace kt;

namespace {

class TextureUnits : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        textures = TextureState{};
        ASSERT_GE(kt_vbinit(), 0);
    }

    static intptr_t address(const std::vector<unsigned char>& pixels) {
        return reinterpret_cast<intptr_t>(pixels.data());
    }
    // The selection as (texture, width, height).
    static std::tuple<intptr_t, int, int> selection() {
        return {textures.current, textures.width, textures.height};
    }

    std::vector<unsigned char> a = std::vector<unsigned char>(12, 1), b = std::vector<unsigned char>(12, 2),
                               c = std::vector<unsigned char>(12, 3), d = std::vector<unsigned char>(12, 4);
};

TEST_F(TextureUnits, NoTableUntilOneIsMade) {
    EXPECT_EQ(kt_tmdefine(a.data(), 2, 2), -1);
    EXPECT_EQ(kt_tmselect(0), 0);
    EXPECT_EQ(kt_tmfree(-1), 0);
    EXPECT_EQ(kt_tmfree(0), 0);
    EXPECT_EQ(selection(), std::make_tuple(intptr_t{0}, 0, 0));
    // Counts that make no table leave there being none.
    for (int count : {0, -1, INT_MIN}) EXPECT_EQ(kt_tminit(count), -1) << count;
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(kt_tminit(4), -1);
    EXPECT_EQ(kt_tmdefine(a.data(), 2, 2), -1);
}

TEST_F(TextureUnits, AFailedInitKeepsTheCurrentTable) {
    ASSERT_EQ(kt_tminit(2), 0);
    ASSERT_EQ(kt_tmdefine(a.data(), 2, 2), 0);
    HGLOBAL table = texture_units;
    // Too large for a 32-bit size: nothing allocated, nothing changed.
    EXPECT_EQ(kt_tminit(INT_MAX), -1);
    EXPECT_EQ(kt_tminit(0), -1);
    EXPECT_EQ(texture_units, table);
    EXPECT_EQ(textures.unit_count, 2);
    EXPECT_EQ(kt_tmdefine(b.data(), 2, 2), 1);
    EXPECT_EQ(kt_tmdefine(c.data(), 2, 2), -1);
}

TEST_F(TextureUnits, DefineTakesTheLowestFreeUnit) {
    ASSERT_EQ(kt_tminit(3), 0);
    EXPECT_EQ(kt_tmdefine(a.data(), 2, 2), 0);
    EXPECT_EQ(kt_tmdefine(b.data(), 3, 1), 1);
    EXPECT_EQ(kt_tmdefine(c.data(), 1, 3), 2);
    EXPECT_EQ(kt_tmdefine(d.data(), 2, 2), -1);  // full
    EXPECT_EQ(kt_tmfree(1), 0);
    EXPECT_EQ(kt_tmdefine(d.data(), 4, 1), 1);
    const TextureUnit* units = texture_unit_table();
    EXPECT_EQ(units[1].texture, address(d));  // the caller's array itself, not a copy
    EXPECT_EQ(units[1].surface, 0);
    EXPECT_EQ(units[1].width, 4);
    EXPECT_EQ(units[1].height, 1);
    // Out of range: nothing freed.
    EXPECT_EQ(kt_tmfree(3), 0);
    EXPECT_EQ(kt_tmfree(INT_MAX), 0);
    EXPECT_EQ(kt_tmdefine(a.data(), 2, 2), -1);
    // Negative: all of them.
    EXPECT_EQ(kt_tmfree(-1), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(units[i].texture, 0) << i;
    EXPECT_EQ(kt_tmdefine(c.data(), 2, 2), 0);
}

TEST_F(TextureUnits, TexturesWithoutTexelsAreRefused) {
    ASSERT_EQ(kt_tminit(2), 0);
    EXPECT_EQ(kt_tmdefine(nullptr, 2, 2), -1);
    EXPECT_EQ(kt_tmdefine(a.data(), 0, 2), -1);
    EXPECT_EQ(kt_tmdefine(a.data(), 2, -1), -1);
    EXPECT_EQ(kt_tmdefine(a.data(), 2, 2), 0);  // nothing was taken by the refusals
}

TEST_F(TextureUnits, SelectCopiesADefinedUnitOnly) {
    ASSERT_EQ(kt_tminit(3), 0);
    ASSERT_EQ(kt_tmdefine(a.data(), 2, 3), 0);
    ASSERT_EQ(kt_tmdefine(b.data(), 3, 4), 1);
    EXPECT_EQ(kt_tmselect(1), 0);
    const auto chosen = std::make_tuple(address(b), 3, 4);
    EXPECT_EQ(selection(), chosen);
    for (int unit : {-1, 2, 3, INT_MIN, INT_MAX}) {
        EXPECT_EQ(kt_tmselect(unit), 0);
        EXPECT_EQ(selection(), chosen) << unit;
    }
    EXPECT_EQ(kt_tmselect(0), 0);
    EXPECT_EQ(selection(), std::make_tuple(address(a), 2, 3));
}

// Nothing may draw from a unit that was freed: its selection goes with it. Freeing another unit,
// or a unit of a table made since, leaves the selection alone.
TEST_F(TextureUnits, FreeingTheSelectedUnitClearsTheSelection) {
    ASSERT_EQ(kt_tminit(2), 0);
    ASSERT_EQ(kt_tmdefine(a.data(), 2, 3), 0);
    ASSERT_EQ(kt_tmdefine(b.data(), 3, 4), 1);
    kt_tmselect(0);
    kt_tmfree(1);
    EXPECT_EQ(selection(), std::make_tuple(address(a), 2, 3));
    kt_tmfree(0);
    EXPECT_EQ(selection(), std::make_tuple(intptr_t{0}, 0, 0));

    ASSERT_EQ(kt_tmdefine(a.data(), 2, 3), 0);
    kt_tmselect(0);
    kt_tmfree(-1);
    EXPECT_EQ(selection(), std::make_tuple(intptr_t{0}, 0, 0));

    ASSERT_EQ(kt_tmdefine(c.data(), 1, 1), 0);
    kt_tmselect(0);
    const int globals = standin::live_objects("global");
    ASSERT_EQ(kt_tminit(2), 0);
    EXPECT_EQ(standin::live_objects("global"), globals);  // the table it replaced is freed
    ASSERT_EQ(kt_tmdefine(d.data(), 2, 2), 0);
    kt_tmfree(0);
    EXPECT_EQ(selection(), std::make_tuple(address(c), 1, 1));
}

TEST_F(TextureUnits, SettingsOutliveStartUpAndShutDown) {
    EXPECT_EQ(textures.span, 32);
    EXPECT_EQ(kt_tmspan(7), 0);
    EXPECT_EQ(kt_tmtransparency(1), 0);
    EXPECT_EQ(kt_tmunits(1), 0);
    EXPECT_EQ(kt_tmevict(), 0);
    ASSERT_EQ(kt_tminit(2), 0);
    ASSERT_EQ(kt_tmdefine(a.data(), 2, 3), 0);
    kt_tmselect(0);
    kt_vbfin();
    // The table is gone: unit calls behave as before the first kt_tminit.
    EXPECT_EQ(texture_units, nullptr);
    EXPECT_EQ(kt_tmdefine(b.data(), 2, 2), -1);
    EXPECT_EQ(kt_tmfree(0), 0);
    ASSERT_GE(kt_vbinit(), 0);
    EXPECT_EQ(kt_tmdefine(b.data(), 2, 2), -1);
    EXPECT_EQ(textures.span, 7);
    EXPECT_EQ(textures.transparent, 1);
    EXPECT_EQ(textures.float_coordinates, 1);
    EXPECT_EQ(selection(), std::make_tuple(address(a), 2, 3));
    ASSERT_EQ(kt_tminit(1), 0);
    EXPECT_EQ(kt_tmdefine(b.data(), 2, 2), 0);
}

}  // namespace
