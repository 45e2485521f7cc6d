// Changing and testing display modes through the system's display settings.
#include <machine_fixture.h>
#include <standin_directx.h>

#include <array>

namespace {

class DisplayModes : public MachineTest {
protected:
    static bool display_is(int width, int height, int bits) {
        return GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height &&
               standin::display_bits() == bits;
    }

    // Runs f and returns the milliseconds the clock moved meanwhile.
    template <class F>
    static DWORD clock_moved(F f) {
        DWORD start = standin::tick_count();
        f();
        // Unsigned subtraction keeps the difference right even if the tick count wraps between the
        // two readings.
        return standin::tick_count() - start;
    }
};

TEST_F(DisplayModes, SetAsksForTheModeAndRestoreReturnsToTheRegistrys) {
    struct Case {
        int flag;
        DWORD flags;
    };
    // Any nonzero flag, even a negative one, asks for CDS_FULLSCREEN; zero passes no flags.
    for (Case c : {Case{1, CDS_FULLSCREEN}, Case{0, 0}, Case{-8, CDS_FULLSCREEN}}) {
        // Each round needs an empty request log and the 640x480x32 start mode, since both are
        // checked below.
        standin::reset();
        int result = 9;
        EXPECT_GE(clock_moved([&] { result = kt_modeset(800, 600, 16, c.flag); }), 200u);
        EXPECT_EQ(result, DISP_CHANGE_SUCCESSFUL);
        EXPECT_TRUE(display_is(800, 600, 16));
        auto log = standin::display_changes();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].flags, c.flags) << c.flag;
        EXPECT_EQ(log[0].width, 800);
        EXPECT_EQ(log[0].height, 600);
        EXPECT_EQ(log[0].bits, 16);

        // All zeros ask for the restore. Neither flag wrote the registry, so 640x480x32 comes
        // back.
        EXPECT_GE(clock_moved([&] { result = kt_modeset(0, 0, 0, c.flag); }), 200u);
        EXPECT_EQ(result, DISP_CHANGE_SUCCESSFUL);
        EXPECT_TRUE(display_is(640, 480, 32));
        log = standin::display_changes();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_TRUE(log[1].restore);
    }
}

TEST_F(DisplayModes, SetTriesOnceMoreRecordingTheMode) {
    standin::fail_call("ChangeDisplaySettingsA", 1, DISP_CHANGE_FAILED);
    EXPECT_EQ(kt_modeset(1024, 768, 8, 1), DISP_CHANGE_SUCCESSFUL);
    auto log = standin::display_changes();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].flags, DWORD{CDS_FULLSCREEN | CDS_UPDATEREGISTRY});
    EXPECT_TRUE(display_is(1024, 768, 8));
    kt_modeset(0, 0, 0, 0);
    EXPECT_TRUE(display_is(1024, 768, 8));  // the registry's mode now

    // The last attempt's result is the answer.
    standin::fail_call("ChangeDisplaySettingsA", 1, DISP_CHANGE_FAILED);
    // The two queued failures meet the first and the second attempt of one kt_modeset, so the
    // second code comes back.
    standin::fail_call("ChangeDisplaySettingsA", 1, DISP_CHANGE_NOTUPDATED);
    EXPECT_EQ(kt_modeset(640, 480, 8, 0), DISP_CHANGE_NOTUPDATED);
    EXPECT_EQ(kt_modeset(1280, 1024, 32, 0), DISP_CHANGE_BADMODE);
    // Failed attempts are logged too: 2 for the retried set, 1 restore, 2 queued failures and 2
    // for the bad mode make 7.
    EXPECT_EQ(standin::display_changes().size(), 7u);
    EXPECT_TRUE(display_is(1024, 768, 8));
}

TEST_F(DisplayModes, TestFindsTheListedModeAndLeavesTheDisplay) {
    standin::set_display_modes({{640, 480, 8}, {800, 600, 24}, {800, 600, 32}, {1024, 768, 32}});
    int result = 9;
    EXPECT_GE(clock_moved([&] { result = kt_modetest(800, 600, 32); }), 200u);
    EXPECT_EQ(result, DISP_CHANGE_SUCCESSFUL);
    auto log = standin::display_changes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].flags, DWORD{CDS_TEST});
    EXPECT_EQ(log[0].width, 800);
    EXPECT_EQ(log[0].bits, 32);
    // The search stops at the match, third in the list; the 24-bit mode of the same size is passed
    // over.
    EXPECT_EQ(standin::call_count("EnumDisplaySettingsA"), 3);

    standin::fail_call("ChangeDisplaySettingsA", 1, DISP_CHANGE_RESTART);  // the system's answer is passed on
    EXPECT_EQ(kt_modetest(640, 480, 8), DISP_CHANGE_RESTART);

    standin::clear_calls();
    for (auto [w, h, bits] : {std::array{1280, 1024, 32}, std::array{800, 600, 16}, std::array{-640, 480, 8}}) {
        EXPECT_EQ(kt_modetest(w, h, bits), -1) << w << "x" << h << "x" << bits;
    }
    EXPECT_EQ(standin::display_changes().size(), 2u);  // nothing more was asked
    // Each unlisted mode costs five calls: four listed modes and the call that reports the end.
    EXPECT_EQ(standin::call_count("EnumDisplaySettingsA"), 3 * 5);
    EXPECT_TRUE(display_is(640, 480, 32));
}

}  // namespace
