// Fixed-point cosine and sine from the quarter-turn table.
#include "fixsincos.h"

namespace kt {

const int32_t cosine_table[901] = {
#include "cosine_table.inc"
};

void fixsincos(int32_t angle, int32_t* cosine, int32_t* sine) {
    // Negative angles come up to 0..3599, angles above a full turn down to 1..3600: the same as
    // adding or subtracting whole turns one at a time, without the loop.
    int32_t a = angle;
    if (a < 0) {
        a %= 3600;
        if (a < 0) a += 3600;
    } else if (a > 3600) {
        a = (a - 1) % 3600 + 1;
    }
    const int32_t* t = cosine_table;
    if (a <= 900) {
        *cosine = t[a];
        *sine = t[900 - a];
    } else if (a <= 1800) {
        *cosine = -t[1800 - a];
        *sine = t[a - 900];
    } else {
        int32_t b = 3600 - a;
        if (b <= 900) {
            *cosine = t[b];
            *sine = -t[900 - b];
        } else {
            *cosine = -t[1800 - b];
            *sine = -t[b - 900];
        }
    }
}

}  // namespace kt
