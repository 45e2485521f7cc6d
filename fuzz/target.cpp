// A libFuzzer target: every input goes through the entry the build names (FUZZ_ENTRY), within the
// one-second bound.
#include "entries.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The bound is on the processor time an input takes, which the other programs on a busy machine do
// not stretch (nothing here waits: the stand-in's clock and Sleep are simulated). libFuzzer's own
// -timeout=1 cannot serve: its alarm comes once a second and counts whole seconds, so it flags an
// input only after about 2 s, and one of 1 to 2 s passes unseen.
constexpr double kBoundSeconds = 1.0;

// libFuzzer reports an input as a timeout (and writes it out as one) when its alarm finds the
// input running for a second or more, as this one has; should the alarm not end the process, the
// input ends it anyway.
[[noreturn]] void report_slow(double seconds) {
    std::fprintf(stderr, "ERROR: the input took %.2f s of processor time, over the bound of %.0f s\n", seconds,
                 kBoundSeconds);
    std::raise(SIGALRM);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::clock_t start = std::clock();
    fuzzing::FUZZ_ENTRY(data, size);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (seconds > kBoundSeconds) report_slow(seconds);
    return 0;
}
