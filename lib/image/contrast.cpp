// Contrast stretching: the levels from low to high spread over the whole range 0..255, everything at
// or below low becoming 0 and everything at or above high 255.
#include "filter_pixels.h"

#include <cmath>

using namespace kt;

namespace {

// False (and no table) when low is not below high. Levels outside 0..256 only change which entries
// exist to be written; the table never reaches past its 256 entries.
bool contrast_table(int32_t low, int32_t high, uint8_t (&table)[256]) {
    if (low >= high) return false;
    const int64_t lo = low, hi = high;
    for (int64_t i = 0; i <= 255; ++i) table[i] = i <= lo ? 0 : 255;
    // The running sum is kept once per entry as the levels are walked; a first entry below 0
    // starts the walk at entry 0 with the sum those entries would have reached.
    const double step = 255.0 / static_cast<double>(hi - lo);
    int64_t i = lo + 1;
    double sum = 0.0;
    if (i < 0) {
        sum = step * static_cast<double>(-i);
        i = 0;
    }
    for (; i < hi && i <= 255; ++i) {
        sum += step;
        table[i] = static_cast<uint8_t>(std::fmin(std::nearbyint(sum), 255.0));
    }
    return true;
}

}  // namespace

extern "C" {

int KT_API kt_contrgb(unsigned char* rgb, int low, int high, int count) {
    uint8_t table[256];
    if (contrast_table(low, high, table)) filter_rgb(rgb, count, TableRule{table});
    return 0;
}

int KT_API kt_contdcb(const unsigned char* source, unsigned char* result, int low, int high, int count) {
    uint8_t table[256];
    if (contrast_table(low, high, table)) filter_dcb(source, result, count, TableRule{table});
    return 0;
}

int KT_API kt_contvb(int low, int high, int width, int height) {
    uint8_t table[256];
    if (contrast_table(low, high, table)) filter_vb(width, height, TableRule{table});
    return 0;
}

}  // extern "C"
