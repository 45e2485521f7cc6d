// Lines, rectangle fills and filled ellipses on 640x480 and 1920x1080 buffers at 8 and 32 bits,
// in pixels written per second, beside a memcpy of a buffer of the same size. The program sets the
// library up as a Windows application does: a window, its DC, then the library's buffers.
#include "bench_library.h"

#include <KTWIN.H>
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// An open buffer of the benchmark's depth and size: arguments depth, width, height.
bool open_buffer(benchmark::State& state) {
    bench::start_library_once();
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbdepth(static_cast<int>(state.range(0)));
    int handle = kt_vballoc(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (handle < 0 || kt_vbopen(handle) != 0) {
        state.SkipWithError("no buffer");
        return false;
    }
    kt_setcolor(0x5A);
    return true;
}

void report_pixels(benchmark::State& state, int64_t pixels_per_iteration) {
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels_per_iteration), benchmark::Counter::kIsIterationInvariantRate);
}

// A fan of lines from the centre to every 8th point of the border: every slope and direction.
void lines(benchmark::State& state) {
    if (!open_buffer(state)) return;
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2)), cx = w / 2, cy = h / 2;
    std::vector<std::pair<int, int>> ends;
    for (int x = 0; x < w; x += 8) ends.insert(ends.end(), {{x, 0}, {x, h - 1}});
    for (int y = 0; y < h; y += 8) ends.insert(ends.end(), {{0, y}, {w - 1, y}});
    int64_t pixels = 0;
    for (auto [x, y] : ends) pixels += std::max(std::abs(x - cx), std::abs(y - cy)) + 1;
    for (auto _ : state) {
        for (auto [x, y] : ends) {
            kt_move(cx, cy);
            kt_draw(x, y);
        }
    }
    report_pixels(state, pixels);
}

void rectangle_fill(benchmark::State& state) {
    if (!open_buffer(state)) return;
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    for (auto _ : state) kt_rect(1, w - 2, 1, h - 2);  // odd start: the unaligned path
    report_pixels(state, int64_t{w - 2} * (h - 2));
}

void filled_ellipse(benchmark::State& state) {
    if (!open_buffer(state)) return;
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    kt_erase();
    kt_move(w / 2, h / 2);
    kt_ellipsef(w / 2 - 1, h / 2 - 1);
    int64_t pixels = 0;  // what one ellipse covers, counted once
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels += kt_getpixel(x, y) != 0;
    for (auto _ : state) kt_ellipsef(w / 2 - 1, h / 2 - 1);
    report_pixels(state, pixels);
}

// The ceiling: copying a buffer's worth of bytes.
void memcpy_baseline(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0) / 8) * state.range(1) * state.range(2);
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    report_pixels(state, state.range(1) * state.range(2));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bits", "width", "height"});
    for (int bits : {8, 32})
        for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}}) b->Args({bits, w, h});
}

BENCHMARK(lines)->Apply(sizes);
BENCHMARK(rectangle_fill)->Apply(sizes);
BENCHMARK(filled_ellipse)->Apply(sizes);
BENCHMARK(memcpy_baseline)->Apply(sizes);

}  // namespace
