// Conversion to gray: the weighted sum of the three components stored into all three.
#include "filter_pixels.h"

using namespace kt;

namespace {

// floor(thousandths / 1000 x i + 1/2) for i = 0..255, in integers so that exact halves (0.114 x 250)
// round up as the rule says. The three weights at 255 sum to 255, so no sum overflows a byte.
constexpr std::array<uint8_t, 256> weights(uint32_t thousandths) {
    std::array<uint8_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>((thousandths * i + 500) / 1000);
    return t;
}

constexpr std::array<uint8_t, 256> kWeightRed = weights(299);
constexpr std::array<uint8_t, 256> kWeightGreen = weights(587);
constexpr std::array<uint8_t, 256> kWeightBlue = weights(114);

Rgb gray(Rgb c) {
    const uint32_t v = kWeightRed[c.r] + kWeightGreen[c.g] + kWeightBlue[c.b];
    return {v, v, v};
}

}  // namespace

extern "C" {

int KT_API kt_grayrgb(unsigned char* rgb, int count) {
    filter_rgb(rgb, count, gray);
    return 0;
}

int KT_API kt_graydcb(const unsigned char* source, unsigned char* result, int count) {
    filter_dcb(source, result, count, gray);
    return 0;
}

int KT_API kt_grayvb(int width, int height) {
    filter_vb(width, height, gray);
    return 0;
}

}  // extern "C"
