// The inverse DCT: the Loeffler-Ligtenberg-Moschytz factorisation in integers, 13-bit constants,
// columns first with 2 extra bits of precision kept between the passes.
#include "jpeg_decode.h"

namespace kt::jpeg {

namespace {

// The constants are the real factors times 2^13, rounded.
constexpr int64_t k0_541196100 = 4433;
constexpr int64_t k1_847759065 = 15137;
constexpr int64_t k0_765366865 = 6270;
constexpr int64_t k1_175875602 = 9633;
constexpr int64_t k0_298631336 = 2446;
constexpr int64_t k2_053119869 = 16819;
constexpr int64_t k3_072711026 = 25172;
constexpr int64_t k1_501321110 = 12299;
constexpr int64_t k0_899976223 = 7373;
constexpr int64_t k2_562915447 = 20995;
constexpr int64_t k1_961570560 = 16069;
constexpr int64_t k0_390180644 = 3196;

// One 8-point transform, outputs scaled by 2^13. Wide arithmetic keeps coefficients that no encoder
// would write from overflowing; on real data the results equal the 32-bit ones.
void transform(const int64_t r[8], int64_t out[8]) {
    int64_t z1 = (r[2] + r[6]) * k0_541196100;
    const int64_t t2 = z1 - r[6] * k1_847759065;
    const int64_t t3 = z1 + r[2] * k0_765366865;
    const int64_t t0 = (r[0] + r[4]) * 8192;
    const int64_t t1 = (r[0] - r[4]) * 8192;
    const int64_t t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;

    int64_t o7 = r[7], o5 = r[5], o3 = r[3], o1 = r[1];
    z1 = o7 + o1;
    int64_t z2 = o5 + o3, z3 = o7 + o3, z4 = o5 + o1;
    const int64_t z5 = (z3 + z4) * k1_175875602;
    o7 *= k0_298631336;
    o5 *= k2_053119869;
    o3 *= k3_072711026;
    o1 *= k1_501321110;
    z1 *= -k0_899976223;
    z2 *= -k2_562915447;
    z3 = z3 * -k1_961570560 + z5;
    z4 = z4 * -k0_390180644 + z5;
    o7 += z1 + z3;
    o5 += z2 + z4;
    o3 += z2 + z3;
    o1 += z1 + z4;

    out[0] = t10 + o1, out[7] = t10 - o1;
    out[1] = t11 + o3, out[6] = t11 - o3;
    out[2] = t12 + o5, out[5] = t12 - o5;
    out[3] = t13 + o7, out[4] = t13 - o7;
}

// x / 2^shift rounded, kept as the 16-bit workspace holds it.
int16_t descale16(int64_t x, int shift) {
    return static_cast<int16_t>(static_cast<uint16_t>((x + (int64_t{1} << (shift - 1))) >> shift));
}

}  // namespace

void inverse_dct(const int16_t coefficients[64], uint8_t samples[64]) {
    int16_t workspace[64];
    int64_t in[8], out[8];
    for (int col = 0; col < 8; ++col) {
        const int16_t* c = coefficients + col;
        if ((c[8] | c[16] | c[24] | c[32] | c[40] | c[48] | c[56]) == 0) {
            // Only the DC term: the column is flat.
            const auto dc = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(c[0]) << 2));
            for (int row = 0; row < 8; ++row) workspace[row * 8 + col] = dc;
            continue;
        }
        for (int row = 0; row < 8; ++row) in[row] = c[row * 8];
        transform(in, out);
        for (int row = 0; row < 8; ++row) workspace[row * 8 + col] = descale16(out[row], 11);
    }
    for (int row = 0; row < 8; ++row) {
        for (int i = 0; i < 8; ++i) in[i] = workspace[row * 8 + i];
        transform(in, out);
        for (int i = 0; i < 8; ++i) {
            const int64_t v = ((out[i] + 131072) >> 18) + 128;
            samples[row * 8 + i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
}

}  // namespace kt::jpeg
