// KERNEL: the machine's tick clock. No real time passes on this machine: GetTickCount reads a
// simulated millisecond count that moves on by a step after every read, so a busy wait on it ends
// after a known number of reads, and Sleep moves it on by the time asked. Tests set the count (near
// 2^32 to cross the wrap), the step, or a source of their own.
#include "machine.h"

#include <standin.h>

#include <utility>

namespace standin {
namespace {

constexpr DWORD kStartCount = 0x00100000;  // a machine that has been up for about 17 minutes

struct TickClock {
    DWORD now = kStartCount;
    DWORD step = 1;
    std::function<DWORD()> source;
};

TickClock& tick_clock() {
    static TickClock c;
    return c;
}

}  // namespace

void reset_clock() { tick_clock() = TickClock{}; }

void set_tick_count(DWORD now) { tick_clock().now = now; }

DWORD tick_count() { return tick_clock().now; }

void set_tick_step(DWORD milliseconds) { tick_clock().step = milliseconds ? milliseconds : 1; }

void set_tick_source(std::function<DWORD()> source) { tick_clock().source = std::move(source); }

}  // namespace standin

using namespace standin;

extern "C" {

DWORD WINAPI GetTickCount(void) {
    TickClock& c = tick_clock();
    if (c.source) return c.source();
    DWORD now = c.now;
    c.now += c.step;  // unsigned: wraps after 49.7 days, as the real count does
    return now;
}

void WINAPI Sleep(DWORD milliseconds) { tick_clock().now += milliseconds; }

}  // extern "C"
