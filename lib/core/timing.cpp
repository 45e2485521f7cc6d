// Timing in clock ticks of 55 milliseconds, and the calibrated delay loop.
#include "timing.h"

#include "state.h"

#include <algorithm>

namespace {

constexpr uint32_t kTickMilliseconds = 55;
constexpr int kCallsPerUnit = 50;
constexpr uint32_t kMeasuredUnits = 65535;

// The delay unit is the same work wherever it runs: the calls go through a volatile pointer, so
// the compiler can neither drop them nor fold them together.
void do_nothing() {}
void (*volatile idle_routine)() = do_nothing;

void delay_unit() {
    for (int i = 0; i < kCallsPerUnit; ++i) idle_routine();
}

}  // namespace

namespace kt {

// Elapsed time is the sum of unsigned differences between readings, so a wrap of the count
// neither ends the wait early nor stretches it.
void busy_wait(uint64_t milliseconds) {
    uint64_t waited = 0;
    DWORD last = GetTickCount();
    while (waited < milliseconds) {
        DWORD now = GetTickCount();
        waited += static_cast<DWORD>(now - last);
        last = now;
    }
}

}  // namespace kt

extern "C" {

int KT_API kt_getclock(void) { return static_cast<int>(GetTickCount() / kTickMilliseconds); }

// No ticks or a negative number of them: nothing to wait for.
int KT_API kt_waitfor(int ticks) {
    if (ticks > 0) kt::busy_wait(static_cast<uint64_t>(ticks) * kTickMilliseconds);
    return 0;
}

int KT_API kt_stall(int count) {
    for (int i = 0; i < count; ++i) delay_unit();
    return 0;
}

// Delay units per tick, timed from the start of a fresh tick count. A run shorter than one tick
// counts as one tick, so a fast machine reports its whole run rather than dividing by zero.
int KT_API kt_measure(void) {
    DWORD start = GetTickCount();
    DWORD from;
    do from = GetTickCount();
    while (from == start);
    for (uint32_t i = 0; i < kMeasuredUnits; ++i) delay_unit();
    DWORD elapsed = GetTickCount() - from;
    if (elapsed == 0) return -1;
    return static_cast<int>(kMeasuredUnits / std::max<DWORD>(elapsed / kTickMilliseconds, 1));
}

}  // extern "C"
