// The portable 128-bit arithmetic against the compiler's own 128-bit type, and the ellipse walk in
// 128 bits against the 64-bit walk wherever 64 bits still suffice.
#include <draw/ellipse_walk.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace kt;

namespace {

__int128 native(Int128 v) { return static_cast<__int128>((static_cast<unsigned __int128>(v.hi) << 64) | v.lo); }

const int64_t kValues[] = {0, 1, -1, 2, -3, 0x7FFFFFFF, -0x80000000LL, 0x100000000LL, -0x1FFFFFFFFLL,
                           INT64_MAX, INT64_MIN, INT64_MAX / 3, -(INT64_MAX / 7), 123456789012345LL};

TEST(WideArithmetic, ProductsSumsShiftsAndComparisons) {
    for (int64_t a : kValues)
        for (int64_t b : kValues) {
            Int128 p = wide_product(a, b);
            __int128 want = static_cast<__int128>(a) * b;
            ASSERT_TRUE(native(p) == want) << a << " * " << b;
            Int128 q = wide_product(b, 3);
            EXPECT_TRUE(native(p + q) == want + static_cast<__int128>(b) * 3);
            EXPECT_TRUE(native(p - q) == want - static_cast<__int128>(b) * 3);
            EXPECT_TRUE(native(p >> 1) == want >> 1);
            EXPECT_TRUE(native(p >> 63) == want >> 63);
            EXPECT_EQ(p < q, want < static_cast<__int128>(b) * 3);
            EXPECT_EQ(p >= Int128(0), want >= 0);
        }
}

TEST(WideArithmetic, QuotientsTruncateTowardZero) {
    for (int64_t a : kValues)
        for (int64_t b : kValues)
            for (int64_t d : {int64_t{1}, int64_t{-1}, int64_t{7}, int64_t{-0x100000001LL}, INT64_MAX, INT64_MIN}) {
                __int128 n = static_cast<__int128>(a) * b;
                __int128 want = n / d;
                if (want > INT64_MAX || want < INT64_MIN) continue;  // only quotients that fit are asked for
                EXPECT_EQ(wide_quotient(wide_product(a, b), d), static_cast<int64_t>(want)) << a << "*" << b << "/" << d;
            }
}

// For radii where both fit, the walk in 128 bits emits exactly the points of the walk in 64.
TEST(WideArithmetic, EllipseWalkAgreesInBothWidths) {
    const int64_t radii[][2] = {{1, 1}, {5, 3}, {6, 5}, {32767, 32767}, {40000, 3}, {3, 70000}, {100000, 99999}, {1, 200000}};
    for (auto& r : radii) {
        std::vector<std::pair<int64_t, int64_t>> narrow, wide;
        midpoint_walk<int64_t>(r[0], r[1], [&](int64_t x, int64_t y) { narrow.emplace_back(x, y); });
        midpoint_walk<Int128>(r[0], r[1], [&](int64_t x, int64_t y) { wide.emplace_back(x, y); });
        EXPECT_EQ(narrow, wide) << r[0] << "," << r[1];
    }
}

}  // namespace
