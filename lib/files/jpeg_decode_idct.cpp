// The inverse DCT: the Loeffler-Ligtenberg-Moschytz factorisation in integers, 13-bit constants,
// columns first with 2 extra bits of precision kept between the passes.
#include "jpeg_decode.h"

#include <cstring>

namespace kt::jpeg {

namespace {

// One 8-point transform, outputs scaled by 2^13, in T's arithmetic: 32-bit unsigned where only the
// low bits of the result are kept (they are the same whatever the width), 64-bit signed where the
// whole value counts, so that coefficients no encoder would write cannot overflow. Inputs from
// `used` on are known to be 0; leaving out their terms changes no result.
template <int used, class T>
inline void transform(const T in[8], T out[8]) {
    const T r[8] = {in[0], in[1], in[2], in[3], used > 4 ? in[4] : 0, used > 4 ? in[5] : 0,
                    used > 4 ? in[6] : 0, used > 4 ? in[7] : 0};
    // The real factors times 2^13, rounded.
    constexpr T k0_541196100 = 4433, k1_847759065 = 15137, k0_765366865 = 6270, k1_175875602 = 9633;
    constexpr T k0_298631336 = 2446, k2_053119869 = 16819, k3_072711026 = 25172, k1_501321110 = 12299;
    constexpr T k0_899976223 = 7373, k2_562915447 = 20995, k1_961570560 = 16069, k0_390180644 = 3196;

    T z1 = (r[2] + r[6]) * k0_541196100;
    const T t2 = z1 - r[6] * k1_847759065;
    const T t3 = z1 + r[2] * k0_765366865;
    const T t0 = (r[0] + r[4]) * 8192;
    const T t1 = (r[0] - r[4]) * 8192;
    const T t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;

    T o7 = r[7], o5 = r[5], o3 = r[3], o1 = r[1];
    z1 = o7 + o1;
    T z2 = o5 + o3, z3 = o7 + o3, z4 = o5 + o1;
    const T z5 = (z3 + z4) * k1_175875602;
    o7 *= k0_298631336;
    o5 *= k2_053119869;
    o3 *= k3_072711026;
    o1 *= k1_501321110;
    z1 *= T(0) - k0_899976223;
    z2 *= T(0) - k2_562915447;
    z3 = z3 * (T(0) - k1_961570560) + z5;
    z4 = z4 * (T(0) - k0_390180644) + z5;
    o7 += z1 + z3;
    o5 += z2 + z4;
    o3 += z2 + z3;
    o1 += z1 + z4;

    out[0] = t10 + o1, out[7] = t10 - o1;
    out[1] = t11 + o3, out[6] = t11 - o3;
    out[2] = t12 + o5, out[5] = t12 - o5;
    out[3] = t13 + o7, out[4] = t13 - o7;
}

// x / 2^11 rounded, kept as the 16-bit workspace holds it: bits 11 to 26 of x + 1024.
inline int16_t descale_pass1(uint32_t x) { return static_cast<int16_t>(static_cast<uint16_t>((x + 1024u) >> 11)); }

// The samples of a second-pass row: each output / 2^18 rounded, plus 128, clamped to 0..255. Rows
// of real pictures rarely need the clamp, so it is applied only to rows that do.
inline void store_samples(const int64_t out[8], uint8_t samples[8]) {
    int64_t v[8];
    uint64_t outside = 0;  // has bits above the low 8 when some value is not a sample
    for (int i = 0; i < 8; ++i) {
        v[i] = ((out[i] + 131072) >> 18) + 128;
        outside |= static_cast<uint64_t>(v[i]);
    }
    if (outside > 255)
        for (int64_t& x : v) x = x < 0 ? 0 : x > 255 ? 255 : x;
    for (int i = 0; i < 8; ++i) samples[i] = static_cast<uint8_t>(v[i]);
}

// The sample of a second-pass row whose entries but the first are 0: every output is w x 2^13, so
// (w x 2^13 + 2^17) >> 18 is (w + 16) >> 5.
inline uint8_t flat_sample(int32_t w) {
    const int32_t v = ((w + 16) >> 5) + 128;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

void inverse_dct(const int16_t coefficients[64], bool flat, uint8_t* samples, int64_t stride) {
    if (flat) {
        // Every column is flat with the DC term in column 0 alone, so every row is too.
        const uint8_t s = flat_sample(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(coefficients[0]) << 2)));
        for (int row = 0; row < 8; ++row) std::memset(samples + row * stride, s, 8);
        return;
    }
    // Which inputs of each pass can be non-zero: sparse blocks, common in chroma and smooth areas,
    // take the shorter transforms.
    int16_t low_rows[8], high_rows[8];  // per column: the OR of rows 1 to 3, and of rows 4 to 7
    for (int col = 0; col < 8; ++col) {
        const int16_t* c = coefficients + col;
        low_rows[col] = static_cast<int16_t>(c[8] | c[16] | c[24]);
        high_rows[col] = static_cast<int16_t>(c[32] | c[40] | c[48] | c[56]);
    }
    int high = 0, right = 0;
    for (int col = 0; col < 8; ++col) high |= high_rows[col];
    for (int col = 4; col < 8; ++col) right |= coefficients[col] | low_rows[col] | high_rows[col];

    int16_t workspace[64];
    for (int col = 0; col < 8; ++col) {
        const int16_t* c = coefficients + col;
        if ((low_rows[col] | high_rows[col]) == 0) {
            // Only the DC term: the column is flat.
            const auto dc = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(c[0]) << 2));
            for (int row = 0; row < 8; ++row) workspace[row * 8 + col] = dc;
            continue;
        }
        uint32_t in[8], out[8];
        for (int row = 0; row < 8; ++row) in[row] = static_cast<uint32_t>(static_cast<int32_t>(c[row * 8]));
        if (high != 0) transform<8>(in, out);
        else transform<4>(in, out);
        for (int row = 0; row < 8; ++row) workspace[row * 8 + col] = descale_pass1(out[row]);
    }
    for (int row = 0; row < 8; ++row, samples += stride) {
        const int16_t* w = workspace + row * 8;
        if ((w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) == 0) {
            std::memset(samples, flat_sample(w[0]), 8);
            continue;
        }
        int64_t in[8], out[8];
        for (int i = 0; i < 8; ++i) in[i] = w[i];
        if (right != 0) transform<8>(in, out);
        else transform<4>(in, out);
        store_samples(out, samples);
    }
}

}  // namespace kt::jpeg
