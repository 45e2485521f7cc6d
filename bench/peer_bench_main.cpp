// Times every registered comparison: the two sides run in alternation, each round timing enough
// repetitions to last a few milliseconds, and the medians of the rounds give the ratio
// (this library's time / the peer's; above 1 is slower).
//   peer_bench [substring...]   only the rows whose operation, peer or family contains one of them
#include "bench_library.h"
#include "peer_bench.h"

#include <KTWIN.H>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace peerbench {
namespace {

// The list is a local static because KT_PEER_ROWS calls register_rows while other translation
// units initialise their statics, in no fixed order. The first call builds it, whichever unit
// comes first.
std::vector<std::pair<std::string, RowMaker>>& families() {
    static std::vector<std::pair<std::string, RowMaker>> list;
    return list;
}

// The clock is read only before and after the loop, so its cost is spread over the batch. The
// std::function call is part of each repetition, on both sides alike.
double seconds_of(const std::function<void()>& run, long repetitions) {
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < repetitions; ++i) run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Repetitions that make one timed batch last about the target time.
long calibrate(const std::function<void()>& run, double target) {
    long repetitions = 1;
    for (;;) {
        double t = seconds_of(run, repetitions);
        if (t >= target || repetitions >= (1L << 30)) return repetitions;
        // Scales the count by the time still missing, and at least doubles it so that the loop
        // moves on. With a target of 0.02 s, one run of 0.003 s gives 6 + 1 = 7; if those 7 take
        // 0.019 s, scaling gives 8 but doubling gives 14. A batch too short for the clock grows
        // sixteenfold.
        repetitions = t <= 0 ? repetitions * 16 : std::max(repetitions * 2, static_cast<long>(repetitions * target / t) + 1);
    }
}

// Takes a copy, so sorting leaves the caller's order alone. The values must not be empty; an even
// count averages the middle two, so 1, 2, 3, 4 give 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const char* unit_of(double seconds, double& scaled) {
    if (seconds >= 1e-3) return scaled = seconds * 1e3, "ms";
    if (seconds >= 1e-6) return scaled = seconds * 1e6, "us";
    return scaled = seconds * 1e9, "ns";
}

std::string time_text(double seconds) {
    double scaled;
    const char* unit = unit_of(seconds, scaled);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %s", scaled, unit);
    return text;
}

// Matching is case-sensitive, and one matching argument is enough.
bool selected(const std::string& family, const Comparison& row, int argc, char** argv) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
        if (family.find(argv[i]) != std::string::npos || row.operation.find(argv[i]) != std::string::npos ||
            row.peer.find(argv[i]) != std::string::npos)
            return true;
    return false;
}

}  // namespace

// Only stores the maker, since the library is not yet started during static initialisation. The
// result exists so that a static variable can be initialised by the call.
bool register_rows(const char* family, RowMaker maker) {
    families().emplace_back(family, std::move(maker));
    return true;
}

void start_library() { bench::start_library_once(); }

// Buffer handles from earlier calls must not be used afterwards. This suits main, which times all
// of one family's rows before it calls the next maker.
bool open_buffer(int depth, int width, int height) {
    start_library();
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbdepth(depth);
    int handle = kt_vballoc(width, height);
    return handle >= 0 && kt_vbopen(handle) == 0;
}

}  // namespace peerbench

int main(int argc, char** argv) {
    using namespace peerbench;
    const int rounds = std::getenv("PEER_BENCH_ROUNDS") ? std::atoi(std::getenv("PEER_BENCH_ROUNDS")) : 7;
    const double batch_seconds = 0.02;
    start_library();
    std::printf("%-52s %-34s %12s %12s %7s\n", "operation", "peer", "ours", "peer", "ratio");
    for (auto& [family, maker] : families()) {
        // The maker runs even if none of its rows is selected, because the filter needs the
        // finished rows. Its buffers are prepared here, outside the timed batches.
        for (Comparison& row : maker()) {
            if (!selected(family, row, argc, argv)) continue;
            // Each side gets its own count, so a fast peer still fills a batch; the times are
            // divided by these counts below.
            long ours_n = calibrate(row.ours, batch_seconds), theirs_n = calibrate(row.theirs, batch_seconds);
            std::vector<double> ours, theirs;
            // A setting that atoi reads as zero or less still gives one round, which median needs.
            for (int r = 0; r < std::max(rounds, 1); ++r) {
                ours.push_back(seconds_of(row.ours, ours_n) / ours_n);
                theirs.push_back(seconds_of(row.theirs, theirs_n) / theirs_n);
            }
            double a = median(ours), b = median(theirs);
            std::printf("%-52s %-34s %12s %12s %7.2f\n", row.operation.c_str(), row.peer.c_str(),
                        time_text(a).c_str(), time_text(b).c_str(), b > 0 ? a / b : 0.0);
            // Shows each row as soon as it is measured, even when the output is redirected.
            std::fflush(stdout);
        }
    }
    return 0;
}
