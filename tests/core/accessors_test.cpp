// The state accessors: what they report before any buffer, after start-up and shut-down, and after
// a buffer is closed.
#include <machine_fixture.h>

using namespace kt;

namespace {

// Compares what the kt_get* calls return with kt::graphics and kt::active, which the tests change
// either through library calls or by writing the fields directly. MachineTest resets both
// structures before each test, so no state carries over. The fixture frees no buffers, so a test
// that makes one closes and frees it itself.
class Accessors : public MachineTest {};

TEST_F(Accessors, ReportTheStateStartUpLeaves) {
    // A maximum is the size less one, so a state without a size reads -1, just as a width of 640
    // reads 639 further down.
    EXPECT_EQ(kt_getmaxx(), -1);  // before any buffer was opened
    EXPECT_EQ(kt_getmaxy(), -1);
    EXPECT_EQ(kt_getdepth(), 0);
    EXPECT_EQ(kt_getdc(), nullptr);

    // Planted values that differ from the expected ones, so the checks below show that kt_vbinit
    // itself resets them, even when it returns a negative result.
    graphics.x = 5, graphics.y = -6, graphics.xbox = 3, graphics.ybox = 4, graphics.xjust = 2, graphics.yjust = 0;
    int usage = kt_vbinit();
    EXPECT_EQ(kt_getxpos(), 0);
    EXPECT_EQ(kt_getypos(), 0);
    EXPECT_EQ(kt_getxbox(), 1);
    EXPECT_EQ(kt_getybox(), 1);
    EXPECT_EQ(kt_getxjust(), -1);
    EXPECT_EQ(kt_getyjust(), -1);
    if (usage >= 0) {
        EXPECT_NE(kt_getdc(), nullptr);
    }
    EXPECT_EQ(kt_getdc(), active.memory_dc);
    kt_vbfin();
    EXPECT_EQ(kt_getdc(), nullptr);
}

TEST_F(Accessors, KeepTheClosedBuffersSize) {
    ASSERT_GE(kt_vbinit(), 0);
    kt_vbdepth(kDirectX ? 32 : 24);
    int handle = kt_vballoc(37, 21);  // the width becomes 40
    ASSERT_GE(handle, 0);
    kt_vbopen(handle);
    kt_vbclose();
    EXPECT_EQ(kt_getmaxx(), 39);
    EXPECT_EQ(kt_getmaxy(), 20);
    EXPECT_EQ(kt_getdepth(), kDirectX ? 32 : 24);
    kt_vbfree(handle);
}

TEST_F(Accessors, HandBackWhatWasLastSet) {
    graphics.clip = {-2, 30, 4, 50};
    // 9 is none of the expected edges, so an output left unwritten would fail.
    int minx = 9, maxx = 9, miny = 9, maxy = 9;
    EXPECT_EQ(kt_getclip(&minx, &maxx, &miny, &maxy), 0);
    EXPECT_EQ(minx, -2);
    EXPECT_EQ(maxx, 30);
    EXPECT_EQ(miny, 4);
    EXPECT_EQ(maxy, 50);

    graphics.x = -7, graphics.y = 123456, graphics.xbox = 8, graphics.ybox = 9;
    graphics.xjust = -128, graphics.yjust = 127;  // sign-extended from 8 bits
    graphics.width = 640, graphics.height = 480, graphics.depth = 24;
    EXPECT_EQ(kt_getxpos(), -7);
    EXPECT_EQ(kt_getypos(), 123456);
    EXPECT_EQ(kt_getxbox(), 8);
    EXPECT_EQ(kt_getybox(), 9);
    EXPECT_EQ(kt_getxjust(), -128);
    EXPECT_EQ(kt_getyjust(), 127);
    EXPECT_EQ(kt_getmaxx(), 639);
    EXPECT_EQ(kt_getmaxy(), 479);
    EXPECT_EQ(kt_getdepth(), 24);
}

}  // namespace
