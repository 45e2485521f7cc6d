// Images in memory: row reversal, cut and paste against pieces built from the sub-rectangle rule
// (piece row i, pixel j = large row y + i, pixel x + j), at each pixel size the active depth gives;
// image sizes per depth; and the image buffer setting.
#include <core/state.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kt;

namespace {

class ImageMemory : public ::testing::Test {
protected:
    void SetUp() override { graphics = GraphicsState{}; }

    // Bytes 1, 2, 3... over n bytes, so that every misplaced byte shows.
    static std::vector<uint8_t> counting(size_t n) {
        std::vector<uint8_t> v(n);
        for (size_t k = 0; k < n; ++k) v[k] = static_cast<uint8_t>(k * 13 + 1);
        return v;
    }
};

// The depths the direct-colour forms see, and the bytes per pixel each gives them (0: no form).
struct DepthBytes {
    int depth, bytes;
};
const DepthBytes kDcbDepths[] = {{16, 2}, {24, 3}, {32, 3}, {0x118, 3}, {8, 0}, {15, 0}, {20, 0}, {0, 0}};

TEST_F(ImageMemory, InvertReversesTheRowsAndLeavesAMiddleRow) {
    for (int height : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE(height);
        const int width = 5;
        const std::vector<uint8_t> image = counting(size_t(width) * height);
        std::vector<uint8_t> work = image;
        kt_invert(work.data(), width, height);
        for (int i = 0; i < height; ++i)
            for (int j = 0; j < width; ++j)
                ASSERT_EQ(work[size_t(i) * width + j], image[size_t(height - 1 - i) * width + j]);
        kt_invert(work.data(), width, height);
        EXPECT_EQ(work, image);
    }
}

TEST_F(ImageMemory, InvertDcbSwapsWholePixelsOfTheActiveSize) {
    const int width = 3, height = 3;
    for (const DepthBytes& d : kDcbDepths) {
        SCOPED_TRACE(d.depth);
        graphics.depth = d.depth;
        const std::vector<uint8_t> bitmap = counting(size_t(width) * height * 3 + 4);  // room for 3-byte pixels
        std::vector<uint8_t> work = bitmap;
        kt_invdcb(work.data(), width, height);
        std::vector<uint8_t> want = bitmap;
        const size_t row = size_t(width) * d.bytes;
        for (size_t k = 0; k < row; ++k) std::swap(want[k], want[2 * row + k]);
        EXPECT_EQ(work, want);
    }
}

// A piece cut at (3, 2) out of a 10-pixel-wide image, at every pixel size; pasted back into a copy
// of the image it leaves it unchanged, pasted into a blank image it fills just its rectangle.
TEST_F(ImageMemory, CutAndPasteMoveTheSubRectangle) {
    const int lwidth = 10, lheight = 8, x = 3, y = 2, pwidth = 4, pheight = 3;
    struct Case {
        int depth, bytes;
        decltype(&kt_cut) cut;
        decltype(&kt_paste) paste;
    };
    const Case cases[] = {{8, 1, kt_cut, kt_paste},     {32, 1, kt_cut, kt_paste},
                          {16, 2, kt_cutdcb, kt_pastedcb}, {24, 3, kt_cutdcb, kt_pastedcb},
                          {32, 3, kt_cutdcb, kt_pastedcb}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << ", " << c.bytes << " bytes");
        graphics.depth = c.depth;
        const size_t b = c.bytes;
        const std::vector<uint8_t> large = counting(lwidth * lheight * b);
        std::vector<uint8_t> piece(pwidth * pheight * b, 0xEE);
        EXPECT_EQ(c.cut(large.data(), piece.data(), x, y, lwidth, pwidth, pheight), 0);
        for (int i = 0; i < pheight; ++i)
            for (size_t k = 0; k < pwidth * b; ++k)
                ASSERT_EQ(piece[i * pwidth * b + k], large[((y + i) * lwidth + x) * b + k]) << i << "," << k;

        std::vector<uint8_t> same = large;
        EXPECT_EQ(c.paste(same.data(), piece.data(), x, y, lwidth, pwidth, pheight), 0);
        EXPECT_EQ(same, large);

        std::vector<uint8_t> blank(large.size(), 0);
        c.paste(blank.data(), piece.data(), x, y, lwidth, pwidth, pheight);
        for (int row = 0; row < lheight; ++row)
            for (int col = 0; col < lwidth; ++col) {
                const bool in = row >= y && row < y + pheight && col >= x && col < x + pwidth;
                for (size_t k = 0; k < b; ++k)
                    ASSERT_EQ(blank[(row * lwidth + col) * b + k], in ? large[(row * lwidth + col) * b + k] : 0)
                        << row << "," << col;
            }
    }
}

// The direct-colour forms move nothing at depths that have no such form.
TEST_F(ImageMemory, DcbFormsDoNothingWithoutADirectColourDepth) {
    for (int depth : {8, 15, 20, 0}) {
        graphics.depth = depth;
        const std::vector<uint8_t> large = counting(60);
        std::vector<uint8_t> piece(12, 0xEE), target = large;
        kt_cutdcb(large.data(), piece.data(), 1, 1, 5, 2, 2);
        kt_pastedcb(target.data(), piece.data(), 0, 0, 5, 2, 2);
        EXPECT_EQ(piece, std::vector<uint8_t>(12, 0xEE));
        EXPECT_EQ(target, large);
    }
}

// Pieces whose rows would start before the large image, and empty pieces, are not moved.
TEST_F(ImageMemory, PiecesBeforeTheImageOrEmptyAreRefused) {
    const std::vector<uint8_t> large = counting(100);
    const struct {
        int x, y, lwidth, pwidth, pheight;
    } refused[] = {{-1, 0, 10, 2, 2}, {0, -1, 10, 2, 2}, {0, -5, -10, 2, 8}, {0, 0, 10, 0, 2}, {0, 0, 10, 2, 0},
                   {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}};
    for (const auto& r : refused) {
        std::vector<uint8_t> piece(16, 0xEE), target = large;
        kt_cut(large.data(), piece.data(), r.x, r.y, r.lwidth, r.pwidth, r.pheight);
        kt_paste(target.data(), piece.data(), r.x, r.y, r.lwidth, r.pwidth, r.pheight);
        EXPECT_EQ(piece, std::vector<uint8_t>(16, 0xEE));
        EXPECT_EQ(target, large);
    }
    // A negative row step that stays inside the image is the caller's choice and is honoured.
    std::vector<uint8_t> piece(4, 0);
    kt_cut(large.data(), piece.data(), 0, -5, -10, 2, 2);
    EXPECT_EQ(piece, (std::vector<uint8_t>{large[50], large[51], large[40], large[41]}));
}

TEST_F(ImageMemory, ImageSizeByDepthKeepsTheLow32Bits) {
    const struct {
        int depth, width, height, bytes;
    } cases[] = {
        {8, 10, 10, 100},   {16, 10, 10, 200},  {24, 10, 10, 300},   {32, 10, 10, 300},
        {15, 10, 10, 100},  {0x118, 10, 10, 300}, {8, 70000, 70000, 605032704}, {16, 65536, 32768, 0},
        {24, -2, 5, -30},
    };
    for (const auto& c : cases) {
        graphics.depth = c.depth;
        EXPECT_EQ(kt_imagesiz(c.width, c.height), c.bytes) << c.depth << ": " << c.width << " x " << c.height;
    }
}

TEST_F(ImageMemory, ImageBufferTakesTheCallersAreaUntilSizeZero) {
    kt_imagebuf(nullptr, 0);
    EXPECT_EQ(image_buffer.data, image_buffer.internal);
    EXPECT_EQ(image_buffer.size, 4096);

    unsigned char mine[100];
    kt_imagebuf(mine, 100);
    EXPECT_EQ(image_buffer.data, mine);
    EXPECT_EQ(image_buffer.size, 100);

    // No address, or a negative size, is no buffer to read through: the setting stays.
    kt_imagebuf(nullptr, 50);
    kt_imagebuf(mine, -1);
    EXPECT_EQ(image_buffer.data, mine);
    EXPECT_EQ(image_buffer.size, 100);

    kt_imagebuf(mine, 0);
    EXPECT_EQ(image_buffer.data, image_buffer.internal);
    EXPECT_EQ(image_buffer.size, 4096);
}

}  // namespace
