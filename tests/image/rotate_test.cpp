// Rotation of images and direct-colour bitmaps held in memory, and the size it reports.
#include <core/state.h>
#include <draw/fixsincos.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// An image whose every pixel byte is non-zero and differs from its neighbours' (up to 85 pixels).
Bytes pattern(int width, int height, int bytes) {
    Bytes image(static_cast<size_t>(width) * height * bytes);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i % 255 + 1);
    return image;
}

struct Rotated {
    int width = 0, height = 0;
    Bytes pixels;
};

// Sizes the destination exactly as reported, so that any write past it is caught.
Rotated rotate(const Bytes& source, int width, int height, int angle, int bytes) {
    Rotated out;
    EXPECT_EQ(kt_rotsize(width, height, angle, &out.width, &out.height), 0);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * bytes, 0xEE);
    if (bytes == 1)
        EXPECT_EQ(kt_rotate(source.data(), out.pixels.data(), width, height, angle), 0);
    else
        EXPECT_EQ(kt_rotdcb(source.data(), out.pixels.data(), width, height, angle), 0);
    return out;
}

// Where source pixel (x, y) lands when turned a whole number of quarter turns counter-clockwise,
// rows counted upward from the first stored one.
struct Quarter {
    int angle;
    int (*x)(int x, int y, int w, int h);
    int (*y)(int x, int y, int w, int h);
};
const Quarter kQuarters[] = {
    {0, [](int x, int, int, int) { return x; }, [](int, int y, int, int) { return y; }},
    {900, [](int, int y, int, int h) { return h - 1 - y; }, [](int x, int, int, int) { return x; }},
    {1800, [](int x, int, int w, int) { return w - 1 - x; }, [](int, int y, int, int h) { return h - 1 - y; }},
    {2700, [](int, int y, int, int) { return y; }, [](int x, int, int w, int) { return w - 1 - x; }},
};

class Rotation : public ::testing::Test {
protected:
    void SetUp() override { kt::graphics = kt::GraphicsState{}; }
    void TearDown() override { kt::graphics = kt::GraphicsState{}; }
};

}  // namespace

// Quarter turns are exact permutations of the pixels, for every pixel size, odd and even sizes.
TEST_F(Rotation, QuarterTurnsMovePixelsExactly) {
    struct Form {
        int depth, bytes;  // depth 0: kt_rotate
    };
    for (const Form form : {Form{0, 1}, Form{16, 2}, Form{23, 2}, Form{24, 3}, Form{32, 3}}) {
        kt::graphics.depth = form.depth;
        for (const auto& [w, h] : {std::pair{5, 3}, std::pair{4, 7}, std::pair{1, 1}, std::pair{6, 6}}) {
            const Bytes source = pattern(w, h, form.bytes);
            for (const Quarter& q : kQuarters) {
                SCOPED_TRACE(::testing::Message() << "depth " << form.depth << " size " << w << "x" << h
                                                  << " angle " << q.angle);
                const Rotated out = rotate(source, w, h, q.angle, form.bytes);
                const bool swapped = q.angle % 1800 != 0;
                ASSERT_EQ(out.width, swapped ? h : w);
                ASSERT_EQ(out.height, swapped ? w : h);
                Bytes expected(out.pixels.size());
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int b = 0; b < form.bytes; ++b)
                            expected[(static_cast<size_t>(q.y(x, y, w, h)) * out.width + q.x(x, y, w, h)) * form.bytes +
                                     b] = source[(static_cast<size_t>(y) * w + x) * form.bytes + b];
                EXPECT_EQ(out.pixels, expected);
            }
        }
    }
}

// Angles outside one turn, negative ones and the most negative integer, act as the angle within it.
TEST_F(Rotation, AnglesAreTakenWithinOneTurn) {
    const Bytes source = pattern(9, 6, 1);
    for (const auto& [angle, same] :
         {std::pair{-900, 2700}, std::pair{6300, 2700}, std::pair{3600, 0}, std::pair{-3600, 0},
          std::pair{4050, 450}, std::pair{-1234, 2366}, std::pair{INT_MIN, ((INT_MIN % 3600) + 3600) % 3600},
          std::pair{INT_MAX, INT_MAX % 3600}}) {
        SCOPED_TRACE(angle);
        const Rotated a = rotate(source, 9, 6, angle, 1), b = rotate(source, 9, 6, same, 1);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.pixels, b.pixels);
    }
}

// Half a quarter turn of a 10x10 image needs 14x14; the corners lie outside the picture and are 0,
// and the centre keeps the source's centre.
TEST_F(Rotation, EighthTurnGrowsAndLeavesCornersZero) {
    const Bytes source = pattern(10, 10, 1);
    const Rotated out = rotate(source, 10, 10, 450, 1);
    ASSERT_EQ(out.width, 14);
    ASSERT_EQ(out.height, 14);
    auto at = [&](int x, int y) { return out.pixels[static_cast<size_t>(y) * 14 + x]; };
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{13, 0}, std::pair{0, 13}, std::pair{13, 13},
                               std::pair{1, 1}, std::pair{12, 12}})
        EXPECT_EQ(at(x, y), 0) << x << "," << y;
    // Every pixel is 0 or a source pixel, and the inner diamond is all picture.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            const int v = at(x, y);
            EXPECT_TRUE(v == 0 || (v >= 1 && v <= 100)) << x << "," << y;
            if (std::abs(2 * x - 13) + std::abs(2 * y - 13) <= 12) {
                EXPECT_NE(v, 0) << x << "," << y;
            }
        }
}

// At any angle each destination pixel is the source pixel under its centre, the start point and
// the steps taken from the 16.16 cosine and sine; here the position is multiplied out, not stepped.
// Every pixel size, sizes odd and even, thin and square, and angles all round the turn (where the
// picture's edges cross rows at every slope).
TEST_F(Rotation, ArbitraryAnglesSampleNearestSourcePixel) {
    struct Form {
        int depth, bytes;  // depth 0: kt_rotate
    };
    std::vector<int> angles = {1, 300, 450, 1234, -777, 3599, 899, 901, 1799, 2701};
    for (int angle = -3600; angle <= 3600; angle += 37) angles.push_back(angle);
    for (const Form form : {Form{0, 1}, Form{16, 2}, Form{24, 3}, Form{32, 3}})
        for (const auto& [w, h] : {std::pair{7, 5}, std::pair{16, 9}, std::pair{1, 6}, std::pair{20, 1}})
            for (const int angle : angles) {
                SCOPED_TRACE(::testing::Message() << "depth " << form.depth << " size " << w << "x" << h << " angle "
                                                  << angle);
                kt::graphics.depth = form.depth;
                const Bytes source = pattern(w, h, form.bytes);
                const Rotated out = rotate(source, w, h, angle, form.bytes);
                int32_t c, s;
                kt::fixsincos(-(angle % 3600), &c, &s);
                auto fixmul = [](int64_t a, int64_t b) { return (a * b + 0x8000) >> 16; };
                const int64_t A = (out.width - 1) * int64_t{0x8000}, B = (out.height - 1) * int64_t{0x8000};
                const int64_t u0 = w * 0x8000 - fixmul(A, c) + fixmul(B, s);
                const int64_t v0 = h * 0x8000 - fixmul(A, s) - fixmul(B, c);
                Bytes expected;
                for (int y = 0; y < out.height; ++y)
                    for (int x = 0; x < out.width; ++x) {
                        const int64_t col = (u0 + x * int64_t{c} - y * int64_t{s}) >> 16;
                        const int64_t row = (v0 + x * int64_t{s} + y * int64_t{c}) >> 16;
                        for (int b = 0; b < form.bytes; ++b)
                            expected.push_back(col >= 0 && col < w && row >= 0 && row < h
                                                   ? source[(row * w + col) * form.bytes + b]
                                                   : 0);
                    }
                ASSERT_EQ(out.pixels, expected);
            }
}

// Widths past 32767 overflow 16.16 in 32 bits; sizes and pixels stay right.
TEST_F(Rotation, WideImagesKeepTheirSize) {
    int nw = 0, nh = 0;
    kt_rotsize(40000, 3, 0, &nw, &nh);
    EXPECT_EQ(nw, 40000);
    EXPECT_EQ(nh, 3);
    kt_rotsize(40000, 3, 900, &nw, &nh);
    EXPECT_EQ(nw, 3);
    EXPECT_EQ(nh, 40000);
    const Bytes source = pattern(40000, 2, 1);
    const Rotated out = rotate(source, 40000, 2, 1800, 1);
    ASSERT_EQ(out.pixels.size(), source.size());
    EXPECT_EQ(out.pixels.front(), source.back());
    EXPECT_EQ(out.pixels.back(), source.front());
}

// A turned size past the largest integer is reported as that, and a rotation whose size could not
// be reported writes nothing (nor reads the source: the arrays here are far smaller than the sizes).
TEST_F(Rotation, SizesPastTheLargestIntegerAreCappedAndNotRotated) {
    struct Case {
        int width, height, angle;
        bool height_capped;
    } cases[] = {
        {INT_MAX, INT_MAX, 450, true},  // both sides about 1.41 times the largest integer
        {2000000000, 2000000000, 300, true},
        {INT_MAX, 1000000000, 100, false},  // 2.29e9 across, 1.36e9 high
        {INT_MAX, 1000000000, -100, false},
    };
    const Bytes source = pattern(8, 8, 3);
    for (const Case& c : cases) {
        int nw = 0, nh = 0;
        EXPECT_EQ(kt_rotsize(c.width, c.height, c.angle, &nw, &nh), 0);
        EXPECT_EQ(nw, INT_MAX) << c.width << "x" << c.height << " at " << c.angle;
        if (c.height_capped)
            EXPECT_EQ(nh, INT_MAX) << c.width << "x" << c.height << " at " << c.angle;
        else
            EXPECT_NEAR(nh, 1.358e9, 1e7) << c.width << "x" << c.height << " at " << c.angle;
        Bytes dest(64 * 3, 0xEE);
        EXPECT_EQ(kt_rotate(source.data(), dest.data(), c.width, c.height, c.angle), 0);
        kt::graphics.depth = 24;
        EXPECT_EQ(kt_rotdcb(source.data(), dest.data(), c.width, c.height, c.angle), 0);
        EXPECT_EQ(dest, Bytes(64 * 3, 0xEE)) << c.width << "x" << c.height << " at " << c.angle;
    }
}

// Forms that have nothing to do leave the destination as it was: direct colour below 16 bits, and
// empty or negative sizes.
TEST_F(Rotation, NothingIsWrittenWithoutWork) {
    const Bytes source = pattern(4, 4, 3);
    Bytes dest(64 * 3, 0xEE);
    kt::graphics.depth = 8;
    kt_rotdcb(source.data(), dest.data(), 4, 4, 300);
    kt::graphics.depth = 15;
    kt_rotdcb(source.data(), dest.data(), 4, 4, 300);
    kt::graphics.depth = 24;
    kt_rotdcb(source.data(), dest.data(), 0, 4, 300);
    kt_rotdcb(source.data(), dest.data(), 4, -2, 300);
    kt_rotate(source.data(), dest.data(), -4, 4, 0);
    EXPECT_EQ(dest, Bytes(64 * 3, 0xEE));
}
