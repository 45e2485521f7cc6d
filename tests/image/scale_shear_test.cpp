// Scaling and shearing of images and direct-colour bitmaps held in memory.
#include <core/state.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Pixel values that name their position: every byte non-zero, neighbours different.
Bytes pattern(int width, int height, int bytes) {
    Bytes image(static_cast<size_t>(width) * height * bytes);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i % 251 + 1);
    return image;
}

// The source index each destination index takes when `from` pixels become `to`, worked out from
// where the multiples of the larger size fall rather than by accumulating: shrinking keeps source
// i = ceil((jL + 1) / S) - 1 for destination j; enlarging repeats source (S(j + 1) - 1) / L.
int64_t source_index(int64_t j, int64_t from, int64_t to) {
    if (from > to) return (j * from + 1 + to - 1) / to - 1;
    return (from * (j + 1) - 1) / to;
}

// The pixel size of the direct-colour forms at a depth (0: kt_scale, kt_shear).
struct Form {
    int depth, bytes;
    bool dcb() const { return depth != 0; }
};
const Form kForms[] = {{0, 1}, {16, 2}, {24, 3}, {32, 3}};

class Transform : public ::testing::Test {
protected:
    void SetUp() override { kt::graphics = kt::GraphicsState{}; }
    void TearDown() override { kt::graphics = kt::GraphicsState{}; }

    static Bytes scale(const Form& f, const Bytes& source, int w, int h, int nw, int nh) {
        kt::graphics.depth = f.depth;
        Bytes dest(static_cast<size_t>(nw) * nh * f.bytes, 0xEE);
        const auto call = f.dcb() ? kt_scaledcb : kt_scale;
        EXPECT_EQ(call(source.data(), dest.data(), w, h, nw, nh), 0);
        return dest;
    }

    // The destination is exactly the documented size, so a write past it is caught.
    static Bytes shear(const Form& f, const Bytes& source, int w, int h, int size, int type) {
        kt::graphics.depth = f.depth;
        const bool vertical = type & 2;
        const size_t dw = vertical ? w : std::max(size, w), dh = vertical ? std::max(size, h) : h;
        Bytes dest(dw * dh * f.bytes, 0xEE);
        const auto call = f.dcb() ? kt_sheardcb : kt_shear;
        EXPECT_EQ(call(source.data(), dest.data(), w, h, size, type), 0);
        return dest;
    }
};

}  // namespace

// One axis at a time, the spread of kept and repeated pixels: the worked examples, equal sizes, a
// one-pixel target and sizes that share no factor.
TEST_F(Transform, ScalingPicksPixelsAlongEachAxis) {
    struct Case {
        int from, to;
        std::vector<int> picked;  // empty: as source_index says
    };
    const Case cases[] = {
        {10, 3, {0, 3, 6}},
        {3, 10, {0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
        {5, 5, {0, 1, 2, 3, 4}},
        {7, 1, {0}},
        {1, 4, {0, 0, 0, 0}},
        {13, 5, {}},
        {5, 13, {}},
        {64, 63, {}},
    };
    for (const Form& f : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "depth " << f.depth << " " << c.from << " -> " << c.to);
            std::vector<int> picked = c.picked;
            if (picked.empty())
                for (int j = 0; j < c.to; ++j) picked.push_back(static_cast<int>(source_index(j, c.from, c.to)));
            const Bytes source = pattern(c.from, 1, f.bytes);
            Bytes expected;
            for (int i : picked) expected.insert(expected.end(), &source[i * f.bytes], &source[(i + 1) * f.bytes]);
            // The same picks across a row and up a column.
            EXPECT_EQ(scale(f, source, c.from, 1, c.to, 1), expected);
            EXPECT_EQ(scale(f, source, 1, c.from, 1, c.to), expected);
        }
}

// Both axes at once, shrinking or enlarging each, halving, by odd ratios, by runs of kept pixels and
// with one axis unchanged, in every pixel size.
TEST_F(Transform, ScalingMapsWholeImages) {
    struct Case {
        int w, h, nw, nh;
    };
    for (const Form& f : kForms)
        for (const Case c : {Case{6, 4, 3, 9}, Case{4, 9, 11, 2}, Case{5, 5, 5, 5}, Case{8, 3, 1, 1},
                             Case{40, 40, 20, 20}, Case{37, 29, 13, 11}, Case{31, 17, 24, 16}, Case{9, 7, 9, 3},
                             Case{3, 8, 3, 8}, Case{12, 5, 29, 5}}) {
            SCOPED_TRACE(::testing::Message() << "depth " << f.depth << " " << c.w << "x" << c.h << " -> " << c.nw
                                              << "x" << c.nh);
            const Bytes source = pattern(c.w, c.h, f.bytes);
            Bytes expected;
            for (int y = 0; y < c.nh; ++y)
                for (int x = 0; x < c.nw; ++x) {
                    const size_t at = (source_index(y, c.h, c.nh) * c.w + source_index(x, c.w, c.nw)) * f.bytes;
                    expected.insert(expected.end(), &source[at], &source[at + f.bytes]);
                }
            EXPECT_EQ(scale(f, source, c.w, c.h, c.nw, c.nh), expected);
        }
}

// Past the sizes a fixed mask area would hold (32,800 columns, 49,120 rows).
TEST_F(Transform, ScalingHandlesLongRowsAndColumns) {
    const Form byte{0, 1};
    const Bytes wide = pattern(40000, 1, 1);
    const Bytes shrunk = scale(byte, wide, 40000, 1, 3, 1);
    EXPECT_EQ(shrunk, (Bytes{wide[0], wide[13333], wide[26666]}));
    const Bytes grown = scale(byte, shrunk, 3, 1, 50000, 1);
    EXPECT_EQ(grown[0], shrunk[0]);
    EXPECT_EQ(grown[16665], shrunk[0]);
    EXPECT_EQ(grown[16666], shrunk[1]);
    EXPECT_EQ(grown[33332], shrunk[1]);
    EXPECT_EQ(grown[33333], shrunk[2]);
    EXPECT_EQ(grown[49999], shrunk[2]);
    const Bytes tall = scale(byte, shrunk, 1, 3, 1, 50000);
    EXPECT_EQ(tall, grown);
}

// Rows shift sideways by whole pixels: the offsets of the worked examples, leaning either way.
TEST_F(Transform, HorizontalShearOffsetsRows) {
    struct Case {
        int w, h, size, type;
        std::vector<int> starts;  // column of each stored row's first pixel
    };
    const Case cases[] = {
        {3, 4, 5, 1, {0, 1, 2, 2}},
        {3, 4, 5, 0, {2, 1, 0, 0}},
        {2, 3, 9, 1, {2, 5, 7}},
        {2, 3, 9, 0, {5, 2, 0}},
        {4, 2, 4, 1, {0, 0}},    // no wider: a copy
        {4, 2, 1, 0, {0, 0}},    // narrower: a copy
        {4, 2, -5, 1, {0, 0}},   // negative: a copy, not a huge destination
        {3, 1, 6, 1, {3}},
    };
    for (const Form& f : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "depth " << f.depth << " " << c.w << "x" << c.h << " size " << c.size
                                              << " type " << c.type);
            const Bytes source = pattern(c.w, c.h, f.bytes);
            const int dw = std::max(c.size, c.w);
            Bytes expected(static_cast<size_t>(dw) * c.h * f.bytes, 0);
            for (int y = 0; y < c.h; ++y)
                std::copy_n(&source[static_cast<size_t>(y) * c.w * f.bytes], c.w * f.bytes,
                            &expected[(static_cast<size_t>(y) * dw + c.starts[y]) * f.bytes]);
            EXPECT_EQ(shear(f, source, c.w, c.h, c.size, c.type), expected);
        }
}

// Columns shift up by whole rows, processed from the left (bit 0 clear) or from the right.
TEST_F(Transform, VerticalShearOffsetsColumns) {
    struct Case {
        int w, h, size, type;
        std::vector<int> starts;  // row of each column's first stored pixel, left to right
    };
    const Case cases[] = {
        {4, 3, 5, 2, {2, 1, 0, 0}},
        {4, 3, 5, 3, {0, 0, 1, 2}},
        {3, 2, 9, 2, {5, 2, 0}},
        {3, 2, 9, 3, {0, 2, 5}},
        {2, 4, 3, 3, {0, 0}},
        {1, 2, 6, 2, {0}},  // the only column is also the last: it starts at row 0
    };
    for (const Form& f : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "depth " << f.depth << " " << c.w << "x" << c.h << " size " << c.size
                                              << " type " << c.type);
            const Bytes source = pattern(c.w, c.h, f.bytes);
            const int dh = std::max(c.size, c.h);
            Bytes expected(static_cast<size_t>(c.w) * dh * f.bytes, 0);
            for (int x = 0; x < c.w; ++x)
                for (int y = 0; y < c.h; ++y)
                    std::copy_n(&source[(static_cast<size_t>(y) * c.w + x) * f.bytes], f.bytes,
                                &expected[(static_cast<size_t>(c.starts[x] + y) * c.w + x) * f.bytes]);
            EXPECT_EQ(shear(f, source, c.w, c.h, c.size, c.type), expected);
        }
}

// 40,000 columns, two rows higher: the two steps fall a third and two thirds of the way along.
TEST_F(Transform, ShearHandlesManyColumns) {
    const Bytes source = pattern(40000, 1, 1);
    const Bytes dest = shear({0, 1}, source, 40000, 1, 3, 2);
    for (int x = 0; x < 40000; ++x) {
        const int row = x < 13333 ? 2 : x < 26666 ? 1 : 0;
        for (int y = 0; y < 3; ++y)
            ASSERT_EQ(dest[static_cast<size_t>(y) * 40000 + x], y == row ? source[x] : 0) << x << "," << y;
    }
}

// The direct-colour forms choose the pixel size from the active depth, and do nothing where they
// have none; the shear knows 16 bits only at exactly 16.
TEST_F(Transform, DirectColourFormsFollowTheDepth) {
    const Bytes source = pattern(4, 2, 3);
    struct Case {
        int depth;
        int scale_bytes, shear_bytes;  // 0: nothing is written
    };
    for (const Case c : {Case{8, 0, 0}, Case{15, 0, 0}, Case{16, 2, 2}, Case{20, 2, 0}, Case{23, 2, 0},
                         Case{24, 3, 3}, Case{32, 3, 3}}) {
        SCOPED_TRACE(c.depth);
        kt::graphics.depth = c.depth;
        Bytes dest(64, 0xEE);
        kt_scaledcb(source.data(), dest.data(), 4, 2, 2, 2);
        Bytes expected(64, 0xEE);
        for (int i = 0; i < 2 * 2; ++i)
            for (int b = 0; b < c.scale_bytes; ++b)
                expected[i * c.scale_bytes + b] = source[((i / 2) * 4 + (i % 2) * 2) * c.scale_bytes + b];
        EXPECT_EQ(dest, expected);

        Bytes sheared(64, 0xEE);
        kt_sheardcb(source.data(), sheared.data(), 4, 2, 4, 1);
        Bytes copy(64, 0xEE);
        std::copy_n(source.begin(), 8 * c.shear_bytes, copy.begin());
        EXPECT_EQ(sheared, copy);
    }
}

// Sizes below 1 give no work: the destination is left alone, and no shear divides by zero.
TEST_F(Transform, EmptySizesWriteNothing) {
    const Bytes source = pattern(4, 4, 1);
    Bytes dest(64, 0xEE);
    for (const auto& [w, h, nw, nh] : {std::tuple{0, 4, 2, 2}, std::tuple{4, 0, 2, 2}, std::tuple{4, 4, 0, 2},
                                       std::tuple{4, 4, 2, -3}, std::tuple{-4, 4, 2, 2}})
        kt_scale(source.data(), dest.data(), w, h, nw, nh);
    for (const auto& [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 4}, std::pair{4, -1}})
        for (const int type : {0, 1, 2, 3}) kt_shear(source.data(), dest.data(), w, h, 6, type);
    EXPECT_EQ(dest, Bytes(64, 0xEE));
}
