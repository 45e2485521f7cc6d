// Gamma correction: level i becomes 255 x (i / 255)^gamma, so gamma 1 keeps every level, gamma above 1
// darkens and gamma below 1 brightens.
#include "filter_pixels.h"

#include <cmath>

using namespace kt;

namespace {

// x is a running sum of 1/255 rather than i / 255, and each entry is the rounded value (halves to
// even). For every gamma above 0 that value lies in 0..255, since the sum stays just below 1 at
// entry 255. A gamma of 0 or below (or not a number) has no meaningful table; its values are cut
// to 0..255 so that no conversion leaves the integer range.
void gamma_table(double gamma, uint8_t (&table)[256]) {
    table[0] = 0;
    double x = 0.0;
    for (int i = 1; i < 256; ++i) {
        x += 1.0 / 255.0;
        const double v = std::nearbyint(255.0 * std::pow(x, gamma));
        table[i] = !(v > 0.0) ? 0 : v >= 255.0 ? 255 : static_cast<uint8_t>(v);
    }
}

}  // namespace

extern "C" {

int KT_API kt_gammargb(unsigned char* rgb, double gamma, int count) {
    uint8_t table[256];
    gamma_table(gamma, table);
    filter_rgb(rgb, count, TableRule{table});
    return 0;
}

int KT_API kt_gammadcb(const unsigned char* source, unsigned char* result, double gamma, int count) {
    uint8_t table[256];
    gamma_table(gamma, table);
    filter_dcb(source, result, count, TableRule{table});
    return 0;
}

int KT_API kt_gammavb(double gamma, int width, int height) {
    uint8_t table[256];
    gamma_table(gamma, table);
    filter_vb(width, height, TableRule{table});
    return 0;
}

}  // extern "C"
