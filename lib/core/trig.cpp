// Cosine and sine of angles in tenths of a degree, from a quarter-turn table of exact doubles.
#include "state.h"

namespace {

const double cosines[901] = {
#include "cosine_doubles.inc"
};

}  // namespace

extern "C" {

// The angle is brought into 0..3600 as repeated additions or subtractions of 3600 would: a positive
// multiple of 3600 becomes 3600 (sine -0.0), zero and negative multiples become 0 (sine +0.0).
int KT_API kt_trig(int angle, double* cosine, double* sine) {
    int64_t a = angle % 3600;
    if (a < 0) a += 3600;
    if (a == 0 && angle > 0) a = 3600;
    double c, s;
    if (a <= 900) {
        c = cosines[a], s = cosines[900 - a];
    } else if (a <= 1800) {
        int64_t b = 1800 - a;
        c = -cosines[b], s = cosines[900 - b];
    } else if (int64_t r = 3600 - a; r <= 900) {
        c = cosines[r], s = -cosines[900 - r];
    } else {
        int64_t d = 1800 - r;
        c = -cosines[d], s = -cosines[900 - d];
    }
    if (cosine) *cosine = c;
    if (sine) *sine = s;
    return 0;
}

}  // extern "C"
