// Cosine and sine in tenths of a degree, and the version.
#include <machine_fixture.h>

#include <climits>
#include <cmath>
#include <numbers>

namespace {

class Trig : public MachineTest {};

struct CosSin {
    double c, s;
};

CosSin trig(int angle) {
    CosSin r{9, 9};
    EXPECT_EQ(kt_trig(angle, &r.c, &r.s), 0);
    return r;
}

// The first quadrant is the table itself: each value is the double nearest the true cosine.
// Long double's cosine rounded to double agrees with a 300-bit evaluation at every entry but the
// last, whose true value is 0.
TEST_F(Trig, FirstQuadrantIsCorrectlyRounded) {
    int wrong = 0;
    for (int k = 0; k < 900; ++k) {
        long double t = static_cast<long double>(k) * std::numbers::pi_v<long double> / 1800;
        double want = static_cast<double>(std::cos(t));
        CosSin r = trig(k);
        wrong += r.c != want;
        wrong += trig(900 - k).s != want;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(trig(600).c, 0.5);
    EXPECT_EQ(trig(300).s, 0.5);
}

// Every other angle is within half a unit in the last place of its cosine and sine (and a little
// more, for long double's own error where the value is near 0), with the sign of its quadrant.
TEST_F(Trig, AllQuadrantsFollowTheCircle) {
    int wrong = 0;
    for (int a = -3600; a <= 7200; ++a) {
        long double t = static_cast<long double>(a) * std::numbers::pi_v<long double> / 1800;
        CosSin r = trig(a);
        long double c = std::cos(t), s = std::sin(t);
        long double cu = std::nextafter(std::fabs(static_cast<double>(c)), 2.0) - std::fabs(static_cast<double>(c));
        long double su = std::nextafter(std::fabs(static_cast<double>(s)), 2.0) - std::fabs(static_cast<double>(s));
        wrong += std::fabs(r.c - c) > cu / 2 + 1e-18L;
        wrong += std::fabs(r.s - s) > su / 2 + 1e-18L;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Trig, ReducesAnglesByWholeTurns) {
    struct Case {
        int angle;
        double c, s;
        bool negative_zero_sine;
    };
    for (Case k : {Case{-900, 0.0, -1.0, false}, Case{3600, 1.0, 0.0, true}, Case{0, 1.0, 0.0, false},
                   Case{4500, 0.0, 1.0, false}, Case{7200, 1.0, 0.0, true}, Case{-3600, 1.0, 0.0, false},
                   Case{1800, -1.0, 0.0, false}, Case{2700, 0.0, -1.0, false}}) {
        CosSin r = trig(k.angle);
        EXPECT_EQ(r.c, k.c) << k.angle;
        EXPECT_EQ(r.s, k.s) << k.angle;
        if (k.s == 0.0) {
            EXPECT_EQ(std::signbit(r.s), k.negative_zero_sine) << k.angle;
        }
    }
    for (int extreme : {INT_MAX, INT_MIN}) {
        CosSin r = trig(extreme), reduced = trig(((extreme % 3600) + 3600) % 3600);
        EXPECT_EQ(r.c, reduced.c);
        EXPECT_EQ(r.s, reduced.s);
    }
}

TEST_F(Trig, VersionIs603) {
    int major = 0, minor = 0;
    EXPECT_EQ(kt_version(&major, &minor), 0);
    EXPECT_EQ(major, 6);
    EXPECT_EQ(minor, 3);
}

// Each result may be asked for alone; a null pointer is not written through.
TEST_F(Trig, NullResultPointersAreSkipped) {
    double c = 9, s = 9;
    EXPECT_EQ(kt_trig(900, &c, nullptr), 0);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(kt_trig(900, nullptr, &s), 0);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(kt_trig(900, nullptr, nullptr), 0);
    int major = 0, minor = 0;
    EXPECT_EQ(kt_version(&major, nullptr), 0);
    EXPECT_EQ(major, 6);
    EXPECT_EQ(kt_version(nullptr, &minor), 0);
    EXPECT_EQ(minor, 3);
    EXPECT_EQ(kt_version(nullptr, nullptr), 0);
}

}  // namespace
