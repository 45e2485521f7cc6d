// 256-colour image transfers at every depth: each form against a picture built pixel by pixel from
// the placement rule (stored row i on row y - i, byte j on column x + j, mirrored x + w - 1 - j),
// with the pixel of an index computed from the palette entry by hand; clipping against the same
// rule restricted to the clip rectangle; and the reverse mapping of kt_getimage.
#include "../draw/draw_fixture.h"

#include <draw/raster.h>

#include <climits>
#include <vector>

using namespace kt;

namespace {

using Transfer = int(KT_API*)(const unsigned char*, int, int);

struct Form {
    const char* name;
    Transfer transfer;
    bool transparent, mirrored, clipped;
};

const Form kForms[] = {
    {"putimage", kt_putimage, false, false, false}, {"drwimage", kt_drwimage, true, false, false},
    {"revimage", kt_revimage, true, true, false},   {"clpimage", kt_clpimage, true, false, true},
    {"flpimage", kt_flpimage, true, true, true},
};

class Image256 : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        // Every index a colour of its own at every depth, 5-5-5 included: red carries the low five
        // bits of the index, green the top three.
        unsigned char rgb[256 * 3];
        for (int i = 0; i < 256; ++i) {
            rgb[3 * i] = static_cast<unsigned char>((i & 0x1F) << 3);
            rgb[3 * i + 1] = static_cast<unsigned char>((i >> 5) << 5);
            rgb[3 * i + 2] = 0x48;
        }
        kt_setdacs(0, 256, rgb);
    }

    // The buffer pixel of an index, from the palette entry.
    uint32_t pixel_of(uint8_t index) const {
        const PALETTEENTRY& e = kt::palette.entries[index];
        switch (bytes()) {
            case 1: return index;
            case 2:
                return GetParam().layout555 ? (e.peRed >> 3) << 10 | (e.peGreen >> 3) << 5 | e.peBlue >> 3
                                            : (e.peRed >> 3) << 11 | (e.peGreen >> 2) << 5 | e.peBlue >> 3;
            default: return uint32_t{e.peRed} << 16 | uint32_t{e.peGreen} << 8 | e.peBlue;
        }
    }

    // What the form leaves on `before` with the image at (x, y), restricted to `bounds`.
    Picture expected(Picture before, const std::vector<uint8_t>& image, int w, int h, int x, int y,
                     const Form& form, const Box& bounds) const {
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j) {
                const uint8_t b = image[size_t(i) * w + j];
                const int64_t col = int64_t{x} + (form.mirrored ? w - 1 - j : j), row = int64_t{y} - i;
                if ((form.transparent && b == 0) || !bounds.contains(col, row)) continue;
                before.set(col, row, pixel_of(b));
            }
        return before;
    }

    // A w x h image of non-zero indices with a sprinkling of the transparent index 0.
    static std::vector<uint8_t> sample(int w, int h) {
        std::vector<uint8_t> image(size_t(w) * h);
        for (size_t k = 0; k < image.size(); ++k) image[k] = k % 4 == 1 ? 0 : static_cast<uint8_t>(37 * k + 11);
        return image;
    }

    static Box whole() { return {0, kWidth - 1, 0, kHeight - 1}; }
};

// Every form at several places, the last two reaching past the buffer's edges: the unclipped forms
// keep to the buffer, the clipped ones to a whole-buffer clip rectangle; none moves the position.
TEST_P(Image256, EachFormPlacesTheImageByTheRule) {
    const int w = 7, h = 5;
    const std::vector<uint8_t> image = sample(w, h);
    const struct {
        int x, y;
    } places[] = {{3, 9}, {0, 4}, {kWidth - w, kHeight - 1}, {-3, 2}, {20, 17}};
    for (const Form& form : kForms)
        for (auto [x, y] : places) {
            SCOPED_TRACE(::testing::Message() << form.name << " at " << x << "," << y);
            const Picture before = patterned();
            write(before);
            kt_move(x, y);
            EXPECT_EQ(form.transfer(image.data(), w, h), 0);
            EXPECT_PICTURE(read(), expected(before, image, w, h, x, y, form, whole()));
            expect_position(x, y);
        }
}

// The clipped forms against clip rectangles that cut each side, all sides, or miss the image.
TEST_P(Image256, ClippedFormsShowOnlyWhatLiesInTheClipRectangle) {
    const int w = 9, h = 6, x = 6, y = 10;  // covers columns 6-14, rows 5-10
    const std::vector<uint8_t> image = sample(w, h);
    const Box clips[] = {
        {0, 23, 8, 15},   // top cut: rows above 8 dropped from the end of the image
        {0, 23, 0, 7},    // bottom cut: the first stored rows skipped
        {9, 23, 0, 15},   // left cut of 3
        {0, 11, 0, 15},   // right cut
        {8, 12, 6, 9},    // all four sides
        {10, 10, 7, 7},   // one pixel
        {15, 23, 0, 15},  // right of the image
        {0, 23, 11, 15},  // below it
    };
    for (const Form& form : kForms) {
        if (!form.clipped) continue;
        for (const Box& clip : clips) {
            SCOPED_TRACE(::testing::Message() << form.name << " clip " << clip.minx << ".." << clip.maxx << " x "
                                              << clip.miny << ".." << clip.maxy);
            kt_setclip(int(clip.minx), int(clip.maxx), int(clip.miny), int(clip.maxy));
            const Picture before = patterned();
            write(before);
            kt_move(x, y);
            EXPECT_EQ(form.transfer(image.data(), w, h), 0);
            EXPECT_PICTURE(read(), expected(before, image, w, h, x, y, form, clip));
        }
    }
}

// The mirror is cut as displayed: with the first three displayed columns clipped away, the clip
// edge shows stored byte width - 4 and the row continues towards the start of the stored row.
TEST_P(Image256, MirroredClipCountsTheSkipFromTheDisplayedLeft) {
    const uint8_t image[6] = {1, 2, 3, 4, 5, 6};
    kt_setclip(5, 23, 0, 15);
    kt_move(2, 3);
    kt_flpimage(image, 6, 1);
    const Picture p = read();
    EXPECT_EQ(p.at(4, 3), 0u);
    EXPECT_EQ(p.at(5, 3), pixel_of(3));
    EXPECT_EQ(p.at(6, 3), pixel_of(2));
    EXPECT_EQ(p.at(7, 3), pixel_of(1));
    EXPECT_EQ(p.at(8, 3), 0u);
}

// kt_getimage returns the indices kt_putimage drew, at every depth, where every index has a colour
// of its own; parts of the rectangle outside the buffer read as index 0.
TEST_P(Image256, GetImageReturnsWhatPutImageDrew) {
    const int w = 16, h = 16;
    std::vector<uint8_t> image(size_t(w) * h);
    for (size_t k = 0; k < image.size(); ++k) image[k] = static_cast<uint8_t>(k * 7 + 3);
    kt_move(4, 15);
    kt_putimage(image.data(), w, h);
    std::vector<uint8_t> back(image.size(), 0xEE);
    kt_getimage(back.data(), w, h);
    EXPECT_EQ(back, image);

    // Rows 0-3 of the buffer, columns 12-27: columns 12-19 hold the image, 20-23 the cleared
    // background (index 0's colour is not 0), the rest lies outside the buffer.
    kt_move(12, 3);
    kt_getimage(back.data(), w, h);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const uint8_t want = i < 4 && j < 8 ? image[size_t(12 + i) * w + (8 + j)] : 0;
            ASSERT_EQ(back[size_t(i) * w + j], want) << "row " << i << " column " << j;
        }
}

// Direct-colour pixels map back to the lowest index of their colour; a colour no entry has, and at
// 32 bits a pixel with a non-zero top byte, become 0.
TEST_P(Image256, GetImageTakesTheFirstIndexOfAColour) {
    if (bytes() == 1) GTEST_SKIP() << "8-bit buffers hold the indices themselves";
    kt_setrgb(200, 8, 32, 0x48);  // the colour of index 33 again
    kt_setrgb(10, 8, 32, 0x48);   // and of index 10, below it
    Picture p(kWidth, kHeight, 0);
    p.at(0, 0) = pixel_of(33);
    p.at(1, 0) = pixel_of(200);
    p.at(2, 0) = 0x000111 & mask();       // no entry has blue 0x11
    p.at(3, 0) = pixel_of(77);
    if (bytes() == 4) p.at(4, 0) = pixel_of(77) | 0x01000000;
    write(p);
    uint8_t row[5] = {};
    kt_move(0, 0);
    kt_getimage(row, bytes() == 4 ? 5 : 4, 1);
    EXPECT_EQ(row[0], 10);
    EXPECT_EQ(row[1], 10);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 77);
    EXPECT_EQ(row[4], 0);
}

// Sizes below 1, an image far off the buffer, or a null image touch nothing.
TEST_P(Image256, DegenerateCallsTouchNothing) {
    const Picture before = patterned();
    write(before);
    const uint8_t image[4] = {5, 6, 7, 8};
    for (const Form& form : kForms) {
        kt_move(2, 2);
        EXPECT_EQ(form.transfer(image, 0, 4), 0);
        EXPECT_EQ(form.transfer(image, 2, -1), 0);
        EXPECT_EQ(form.transfer(nullptr, 2, 2), 0);
        kt_move(INT_MAX, INT_MIN);
        EXPECT_EQ(form.transfer(image, 2, 2), 0);
        kt_move(INT_MIN, INT_MAX);
        EXPECT_EQ(form.transfer(image, INT_MAX, INT_MAX), 0);
    }
    EXPECT_PICTURE(read(), before);
}

DRAW_SUITE(Image256);

// Without an active buffer nothing is read or written.
class Image256NoBuffer : public MachineTest {};

TEST_F(Image256NoBuffer, EveryFormReturnsZero) {
    ASSERT_GE(kt_vbinit(), 0);
    uint8_t image[4] = {9, 9, 9, 9};
    for (const Form& form : kForms) EXPECT_EQ(form.transfer(image, 2, 2), 0);
    EXPECT_EQ(kt_getimage(image, 2, 2), 0);
    EXPECT_EQ(image[0], 9);
}

}  // namespace
