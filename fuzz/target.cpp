// A libFuzzer target: every input goes through the entry the build names (FUZZ_ENTRY), within the
// time bound the run is given (-timeout=1 for scripts/fuzz: one second).
#include "entries.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// libFuzzer's -timeout, in seconds; 0 when there is none. Its own alarm comes once a second and
// counts whole seconds, so it flags an input only after about twice the bound (with -timeout=1 one
// of 1 to 2 s passes unseen); the target therefore times each input itself. What it times is the
// processor time the input takes, which the other programs on a busy machine do not stretch
// (nothing here waits: the stand-in's clock and Sleep are simulated).
double bound_seconds = 1200;  // libFuzzer's default

// libFuzzer reports an input as a timeout, and writes it out as one, when its alarm finds the input
// running for at least the bound, as this one has; should the alarm not end the process, the input
// ends it anyway.
[[noreturn]] void report_slow(double seconds) {
    std::fprintf(stderr, "ERROR: the input took %.2f s of processor time, over the bound of %g s\n", seconds,
                 bound_seconds);
    std::raise(SIGALRM);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-timeout=", 9) == 0) bound_seconds = std::atof((*argv)[i] + 9);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::clock_t start = std::clock();
    fuzzing::FUZZ_ENTRY(data, size);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    if (bound_seconds > 0 && seconds > bound_seconds) report_slow(seconds);
    return 0;
}
