// Clock ticks, waits and the delay loop, all on the stand-in's simulated tick count: no real time
// passes in these tests.
#include <machine_fixture.h>

#include <climits>
#include <vector>

namespace {

class Timing : public MachineTest {
protected:
    // GetTickCount gives these readings in turn, then the last one for ever.
    void script_clock(std::vector<DWORD> readings) {
        script = std::move(readings);
        next = 0;
        standin::set_tick_source([this] { return script[next < script.size() - 1 ? next++ : next]; });
    }

    std::vector<DWORD> script;
    size_t next = 0;
};

TEST_F(Timing, ClockCountsTicksOf55Milliseconds) {
    for (auto [now, ticks] : {std::pair{DWORD{0}, 0}, std::pair{DWORD{54}, 0}, std::pair{DWORD{55 * 1000 + 54}, 1000},
                              std::pair{DWORD{0xFFFFFFFFu}, 78090314}}) {
        standin::set_tick_count(now);
        EXPECT_EQ(kt_getclock(), ticks) << now;
    }
}

// The wait ends once ticks times 55 milliseconds have passed, whatever the count does meanwhile:
// starting near the wrap, ending just past it, with coarse or fine clock steps.
TEST_F(Timing, WaitForWaitsTheTicksAcrossTheWrap) {
    struct Case {
        DWORD start, step;
        int ticks;
    };
    for (Case c : {Case{1000, 1, 3}, Case{0xFFFFFFFFu - 100, 1, 5}, Case{0xFFFFFFFFu - 10, 7, 1},
                   Case{0xFFFFFFFFu - 54, 1, 1}, Case{0xFFFFFFF0u, 55, 2}}) {
        standin::set_tick_count(c.start);
        standin::set_tick_step(c.step);
        EXPECT_EQ(kt_waitfor(c.ticks), 0);
        DWORD waited = standin::tick_count() - c.start;  // unsigned: across the wrap
        EXPECT_GE(waited, static_cast<DWORD>(c.ticks) * 55) << c.start;
        EXPECT_LE(waited, static_cast<DWORD>(c.ticks) * 55 + 2 * c.step) << c.start;
    }
}

TEST_F(Timing, WaitForReturnsAtOnceForNoTicks) {
    for (int ticks : {0, -1, INT_MIN}) {
        standin::set_tick_count(5000);
        EXPECT_EQ(kt_waitfor(ticks), 0);
        EXPECT_EQ(standin::tick_count(), 5000u) << ticks;
    }
}

// The longest wait is beyond the count's 49.7-day range; it must not end at the first wrap.
TEST_F(Timing, WaitForLongerThanTheCountsRange) {
    DWORD now = 0;
    int reads = 0;
    standin::set_tick_source([&] {
        ++reads;
        return now += 0x40000000u;  // a quarter of the range between reads
    });
    kt_waitfor(INT_MAX);
    uint64_t wanted = uint64_t{INT_MAX} * 55;
    EXPECT_EQ(static_cast<uint64_t>(reads - 1), (wanted + 0x3FFFFFFFu) / 0x40000000u);
    standin::set_tick_source({});  // the source refers to this test's locals
}

TEST_F(Timing, StallReadsNoClock) {
    standin::set_tick_count(77);
    for (int count : {0, -5, 1000}) EXPECT_EQ(kt_stall(count), 0);
    EXPECT_EQ(standin::tick_count(), 77u);
}

// Readings: the start, until it changes, then the one after 65,535 delay units.
TEST_F(Timing, MeasureDividesByWholeTicks) {
    struct Case {
        std::vector<DWORD> readings;
        int units_per_tick;
    };
    const std::vector<Case> cases = {
        {{100, 100, 100, 101, 101}, -1},           // no time passed
        {{100, 101, 211}, 65535 / 2},              // two ticks
        {{100, 101, 101 + 55 * 7 + 54}, 65535 / 7},
        {{100, 101, 131}, 65535},                  // less than one tick counts as one
        {{0xFFFFFFF0u, 0xFFFFFFFFu, 274}, 65535 / 5},  // across the wrap
        {{0, 1, 1 + 55 * 70000}, 0},
    };
    for (const Case& c : cases) {
        script_clock(c.readings);
        EXPECT_EQ(kt_measure(), c.units_per_tick) << c.readings[2];
        EXPECT_EQ(next, c.readings.size() - 1);  // every reading was taken
    }
}

}  // namespace
