// The inverse DCT: the Loeffler-Ligtenberg-Moschytz factorisation in integers, 13-bit constants,
// columns first with 2 extra bits of precision kept between the passes.
#include "jpeg_decode.h"

#include <bit>
#include <cstring>

namespace kt::jpeg {

namespace {

// One 8-point transform of a second-pass row, outputs scaled by 2^13, in 64-bit arithmetic: the
// factored form's intermediate sums can pass 32 bits on coefficients no encoder would write. Inputs
// from `used` on are known to be 0; leaving out their terms changes no result.
template <int used, class T = int64_t>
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

// Rounding (2^17) and the level shift (128 x 2^18) of every second-pass output, added once to the
// first input: the transform scales it by 2^13 into every output.
constexpr int64_t kSampleBias = ((int64_t{1} << 17) + (int64_t{128} << 18)) >> 13;
static_assert(kSampleBias << 13 == (int64_t{1} << 17) + (int64_t{128} << 18));

// The samples of a second-pass row from outputs that carry kSampleBias: each output / 2^18, clamped
// to 0..255. Rows of real pictures rarely need the clamp, so it is applied only to rows that do.
inline void store_samples(const int64_t out[8], uint8_t samples[8]) {
    int64_t v[8];
    uint64_t outside = 0;  // has bits above the low 8 when some value is not a sample
    for (int i = 0; i < 8; ++i) {
        v[i] = out[i] >> 18;
        outside |= static_cast<uint64_t>(v[i]);
    }
    if (outside > 255)
        for (int64_t& x : v) x = x < 0 ? 0 : x > 255 ? 255 : x;
    if constexpr (std::endian::native == std::endian::little) {
        // The eight bytes gathered in a register and written at once.
        uint64_t packed = 0;
        for (int i = 0; i < 8; ++i) packed |= static_cast<uint64_t>(v[i]) << (8 * i);
        std::memcpy(samples, &packed, 8);
    } else {
        for (int i = 0; i < 8; ++i) samples[i] = static_cast<uint8_t>(v[i]);
    }
}

// The first pass, over all eight columns at once: the same transform multiplied out, even and odd
// parts apart, as sums of products of the 16-bit coefficients with 16-bit factors. No such sum
// passes 61214 x 2^15 in magnitude, so 32-bit arithmetic holds each exactly, the loop vectorises,
// and each output x / 2^11 rounded is kept as the 16-bit workspace holds it.
void first_pass(const int16_t* c, int16_t* workspace) {
    for (int col = 0; col < 8; ++col) {
        const int16_t r0 = c[col], r1 = c[8 + col], r2 = c[16 + col], r3 = c[24 + col];
        const int16_t r4 = c[32 + col], r5 = c[40 + col], r6 = c[48 + col], r7 = c[56 + col];
        const int32_t t0 = (int32_t{r0} + r4) * 8192, t1 = (int32_t{r0} - r4) * 8192;
        const int32_t t3 = int32_t{r2} * 10703 + int32_t{r6} * 4433;
        const int32_t t2 = int32_t{r2} * 4433 - int32_t{r6} * 10704;
        const int32_t e0 = t0 + t3, e3 = t0 - t3, e1 = t1 + t2, e2 = t1 - t2;
        const int32_t o0 = int32_t{r1} * 11363 + int32_t{r3} * 9633 + int32_t{r5} * 6437 + int32_t{r7} * 2260;
        const int32_t o1 = int32_t{r1} * 9633 - int32_t{r3} * 2259 - int32_t{r5} * 11362 - int32_t{r7} * 6436;
        const int32_t o2 = int32_t{r1} * 6437 - int32_t{r3} * 11362 + int32_t{r5} * 2261 + int32_t{r7} * 9633;
        const int32_t o3 = int32_t{r1} * 2260 - int32_t{r3} * 6436 + int32_t{r5} * 9633 - int32_t{r7} * 11363;
        workspace[col] = static_cast<int16_t>((e0 + o0 + 1024) >> 11);
        workspace[8 + col] = static_cast<int16_t>((e1 + o1 + 1024) >> 11);
        workspace[16 + col] = static_cast<int16_t>((e2 + o2 + 1024) >> 11);
        workspace[24 + col] = static_cast<int16_t>((e3 + o3 + 1024) >> 11);
        workspace[32 + col] = static_cast<int16_t>((e3 - o3 + 1024) >> 11);
        workspace[40 + col] = static_cast<int16_t>((e2 - o2 + 1024) >> 11);
        workspace[48 + col] = static_cast<int16_t>((e1 - o1 + 1024) >> 11);
        workspace[56 + col] = static_cast<int16_t>((e0 - o0 + 1024) >> 11);
    }
}

// The sample of a flat block, whose second-pass rows have every entry but the first 0: every output
// is w x 2^13, so (w x 2^13 + 2^17) >> 18 is (w + 16) >> 5.
inline uint8_t flat_sample(int32_t w) {
    const int32_t v = ((w + 16) >> 5) + 128;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

void inverse_dct(const int16_t coefficients[64], bool flat, uint8_t* samples, int64_t stride) {
    if (flat) {
        // Every column is flat with the DC term in column 0 alone, so every row is too.
        const auto dc = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(coefficients[0]) << 2));
        const uint8_t s = flat_sample(dc);
        for (int row = 0; row < 8; ++row) std::memset(samples + row * stride, s, 8);
        return;
    }
    int16_t workspace[64];
    first_pass(coefficients, workspace);

    // Blocks whose right four columns are 0, common in chroma and smooth areas, give rows whose
    // last four entries are 0, which take the shorter transform.
    int16_t column_or[8];  // per column: the OR of its coefficients
    for (int col = 0; col < 8; ++col) {
        const int16_t* c = coefficients + col;
        column_or[col] = static_cast<int16_t>(c[0] | c[8] | c[16] | c[24] | c[32] | c[40] | c[48] | c[56]);
    }
    const int right = column_or[4] | column_or[5] | column_or[6] | column_or[7];
    for (int row = 0; row < 8; ++row, samples += stride) {
        const int16_t* w = workspace + row * 8;
        int64_t in[8], out[8];
        for (int i = 0; i < 8; ++i) in[i] = w[i];
        in[0] += kSampleBias;
        if (right != 0) transform<8>(in, out);
        else transform<4>(in, out);
        store_samples(out, samples);
    }
}

}  // namespace kt::jpeg
