// Side-by-side speed of a library operation and the same work done by a peer (Allegro 4,
// libjpeg-turbo, memset/memcpy), measured in one process so that the two can be read as a ratio.
// Each bench file registers its rows with KT_PEER_ROWS; peer_bench_main.cpp times and prints them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace peerbench {

struct Comparison {
    std::string operation;         // what the library does, e.g. "kt_flood open 640x480 8-bit"
    std::string peer;              // who does it beside us, e.g. "Allegro 4 floodfill"
    std::function<void()> ours;    // one run of the library's operation, from the same state each time
    std::function<void()> theirs;  // one run of the peer's operation, over the same pixels
};

// A family of rows, made when the program runs (after the library is started), so that a maker can
// prepare buffers and inputs once for all its rows.
using RowMaker = std::function<std::vector<Comparison>()>;
bool register_rows(const char* family, RowMaker maker);

// The library as an application sets it up: a window, its DC handed to kt_setdc, kt_vbinit.
void start_library();
// Frees every buffer, then makes and opens one of the given depth and size; false if it cannot.
bool open_buffer(int depth, int width, int height);

}  // namespace peerbench

#define KT_PEER_CONCAT2(a, b) a##b
#define KT_PEER_CONCAT(a, b) KT_PEER_CONCAT2(a, b)
#define KT_PEER_ROWS(family, maker) \
    static const bool KT_PEER_CONCAT(peer_rows_, __LINE__) = peerbench::register_rows(family, maker)
