// The photographic negative: every stored byte inverted, so at 32 bits the top byte too and at 16
// bits the whole word (bit 15 of 5-5-5 pixels included). No widening is involved.
#include "filter_pixels.h"

using namespace kt;

namespace {

void invert(unsigned char* to, const unsigned char* from, int64_t bytes) {
    for (int64_t i = 0; i < bytes; ++i) to[i] = static_cast<unsigned char>(~from[i]);
}

}  // namespace

extern "C" {

int KT_API kt_photorgb(unsigned char* rgb, int count) {
    if (count > 0) invert(rgb, rgb, int64_t{count} * 3);
    return 0;
}

int KT_API kt_photodcb(const unsigned char* source, unsigned char* result, int count) {
    if (count < 1) return 0;
    with_bitmap_form([&]<Form F>() { invert(result, source, int64_t{count} * kPixelStep<F>); });
    return 0;
}

int KT_API kt_photovb(int width, int height) {
    PixelLock lock;
    if (!lock) return 0;
    with_buffer_form([&]<Form F>() {
        for_each_region_pixel<kPixelStep<F>>(width, height,
                                             [](unsigned char* p, int64_t) { invert(p, p, kPixelStep<F>); });
    });
    return 0;
}

}  // extern "C"
