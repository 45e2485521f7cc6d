// A signed 128-bit integer for the few computations whose intermediate values outgrow 64 bits: the
// line cut (a product of two 33-bit differences) and the ellipse walk for radii of 32,768 and more.
// Portable on purpose: 32-bit Windows compilers have no built-in 128-bit type.
#pragma once

#include <cstdint>

namespace kt {

struct Int128 {
    uint64_t lo = 0;
    uint64_t hi = 0;  // two's complement: the value is hi * 2^64 + lo, hi read as signed

    constexpr Int128() = default;
    constexpr Int128(int64_t v) : lo(static_cast<uint64_t>(v)), hi(v < 0 ? ~uint64_t{0} : 0) {}

    constexpr bool negative() const { return (hi >> 63) != 0; }
    // The low 64 bits as a signed value: exact when the value fits in 64 bits.
    constexpr int64_t low64() const { return static_cast<int64_t>(lo); }

    friend constexpr Int128 operator+(Int128 a, Int128 b) {
        Int128 r;
        r.lo = a.lo + b.lo;
        r.hi = a.hi + b.hi + (r.lo < a.lo ? 1 : 0);
        return r;
    }
    friend constexpr Int128 operator-(Int128 a, Int128 b) {
        Int128 r;
        r.lo = a.lo - b.lo;
        r.hi = a.hi - b.hi - (a.lo < b.lo ? 1 : 0);
        return r;
    }
    friend constexpr Int128 operator-(Int128 a) { return Int128{} - a; }
    Int128& operator+=(Int128 b) { return *this = *this + b; }
    Int128& operator-=(Int128 b) { return *this = *this - b; }

    friend constexpr bool operator==(Int128 a, Int128 b) { return a.lo == b.lo && a.hi == b.hi; }
    friend constexpr bool operator<(Int128 a, Int128 b) {
        int64_t ah = static_cast<int64_t>(a.hi), bh = static_cast<int64_t>(b.hi);
        return ah != bh ? ah < bh : a.lo < b.lo;
    }
    friend constexpr bool operator>(Int128 a, Int128 b) { return b < a; }
    friend constexpr bool operator<=(Int128 a, Int128 b) { return !(b < a); }
    friend constexpr bool operator>=(Int128 a, Int128 b) { return !(a < b); }

    // Arithmetic shift right by 1 to 63 bits.
    friend constexpr Int128 operator>>(Int128 a, int n) {
        Int128 r;
        r.lo = (a.lo >> n) | (a.hi << (64 - n));
        r.hi = static_cast<uint64_t>(static_cast<int64_t>(a.hi) >> n);
        return r;
    }
};

namespace wide_detail {

constexpr uint64_t magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// The full product of two unsigned 64-bit values, from 32-bit halves.
constexpr Int128 unsigned_product(uint64_t a, uint64_t b) {
    uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    Int128 r;
    r.lo = (middle << 32) | (p00 & 0xFFFFFFFFu);
    r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return r;
}

}  // namespace wide_detail

// a * b, exact.
constexpr Int128 wide_product(int64_t a, int64_t b) {
    Int128 m = wide_detail::unsigned_product(wide_detail::magnitude(a), wide_detail::magnitude(b));
    return (a < 0) != (b < 0) ? -m : m;
}

// n / d truncated toward zero, for d != 0 and a quotient that fits in 64 bits.
constexpr int64_t wide_quotient(Int128 n, int64_t d) {
    bool negative = n.negative() != (d < 0);
    Int128 un = n.negative() ? -n : n;
    uint64_t ud = wide_detail::magnitude(d);
    // Shift-subtract long division over the 128 bits of the magnitude.
    uint64_t q_lo = 0, rem = 0;
    for (int bit = 127; bit >= 0; --bit) {
        uint64_t next = bit >= 64 ? (un.hi >> (bit - 64)) & 1 : (un.lo >> bit) & 1;
        bool carry = (rem >> 63) != 0;
        rem = (rem << 1) | next;
        q_lo <<= 1;
        if (carry || rem >= ud) {
            rem -= ud;
            q_lo |= 1;
        }
    }
    return negative ? static_cast<int64_t>(0 - q_lo) : static_cast<int64_t>(q_lo);
}

}  // namespace kt
