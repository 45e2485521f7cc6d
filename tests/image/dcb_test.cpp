// Direct-colour bitmaps moved between memory and buffers of every depth, in both variants. The
// expected pictures are built pixel by pixel from where each stored pixel belongs, not by the
// clip-then-walk the library does.
#include "../draw/draw_fixture.h"

#include <algorithm>
#include <string>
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
    {"putdcb", kt_putdcb, false, false, false}, {"drawdcb", kt_drawdcb, true, false, false},
    {"revdcb", kt_revdcb, true, true, false},   {"clipdcb", kt_clipdcb, true, false, true},
    {"flipdcb", kt_flipdcb, true, true, true},
};

struct Placement {
    const char* name;
    int x, y;
};

// A 7 x 5 bitmap against the clip rectangle x 4..19, y 3..12 of a 24 x 16 buffer.
constexpr int kClipMinX = 4, kClipMaxX = 19, kClipMinY = 3, kClipMaxY = 12;
constexpr int kW = 7, kH = 5;
const Placement kPlacements[] = {
    {"inside the clip", 8, 9},
    {"left of the clip by 3", kClipMinX - 3, 9},
    {"right of the clip", 16, 9},
    {"above the clip", 8, 5},
    {"below the clip", 8, 14},
    {"clip corner", 1, 14},
    {"right of the clip wholly", 20, 9},
    {"above the clip wholly", 8, 2},
    {"off the buffer's top left", -3, 2},
    {"off the buffer's bottom right", 20, 18},
    {"off the buffer wholly", 30, 9},
};

}  // namespace

class DirectColorBitmaps : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        kt_setclip(kClipMinX, kClipMaxX, kClipMinY, kClipMaxY);
    }

    int bitmap_bytes() const { return bytes() == 2 ? 2 : 3; }

    // Pixel i of a bitmap as the buffer stores it (3 bytes B, G, R make the dword 0x00RRGGBB).
    uint32_t pixel(const std::vector<unsigned char>& bitmap, int i) const {
        uint32_t v = 0;
        for (int k = 0; k < bitmap_bytes(); ++k) v |= uint32_t(bitmap[size_t(i) * bitmap_bytes() + k]) << (8 * k);
        return v;
    }

    // Varied pixels, every third one black, and some with a single non-zero byte (the last one).
    std::vector<unsigned char> make_bitmap(int w, int h) const {
        std::vector<unsigned char> b(size_t(w) * h * bitmap_bytes());
        uint32_t seed = 12345;
        for (int i = 0; i < w * h; ++i) {
            for (int k = 0; k < bitmap_bytes(); ++k) {
                seed = seed * 1103515245u + 12345u;
                unsigned char byte = static_cast<unsigned char>((seed >> 16) | 1);
                if (i % 3 == 0) byte = 0;
                if (i % 5 == 1) byte = k == bitmap_bytes() - 1 ? 0x80 : 0;
                b[size_t(i) * bitmap_bytes() + k] = byte;
            }
        }
        return b;
    }

    Picture expected(Picture picture, const std::vector<unsigned char>& bitmap, int x, int y, const Form& form,
                     int w = kW, int h = kH) const {
        for (int i = 0; i < h; ++i) {
            for (int j = 0; j < w; ++j) {
                const int64_t bx = int64_t{x} + (form.mirrored ? w - 1 - j : j), by = int64_t{y} - i;
                if (form.clipped && (bx < kClipMinX || bx > kClipMaxX || by < kClipMinY || by > kClipMaxY)) continue;
                const uint32_t v = pixel(bitmap, i * w + j);
                if (form.transparent && v == 0) continue;
                picture.set(bx, by, v);
            }
        }
        return picture;
    }
};

TEST_P(DirectColorBitmaps, EveryFormDrawsWhereItsPixelsBelong) {
    if (bytes() == 1) GTEST_SKIP() << "8-bit buffers have no direct-colour form";
    const std::vector<unsigned char> bitmap = make_bitmap(kW, kH);
    for (const Form& form : kForms) {
        for (const Placement& at : kPlacements) {
            SCOPED_TRACE(std::string(form.name) + " " + at.name);
            const Picture background = patterned();
            write(background);
            kt_move(at.x, at.y);
            EXPECT_EQ(form.transfer(bitmap.data(), kW, kH), 0);
            EXPECT_PICTURE(read(), expected(background, bitmap, at.x, at.y, form));
            expect_position(at.x, at.y);
        }
    }
}

// Rows many pixels long and rows of one or two, whole and cut by the buffer's edges, each form
// reading its bitmap exactly to the last byte of the last row.
TEST_P(DirectColorBitmaps, LongAndShortRowsInEveryForm) {
    if (bytes() == 1) GTEST_SKIP() << "8-bit buffers have no direct-colour form";
    kt_vbclose();
    kt_vbfree(-1);
    open_buffer(GetParam(), 70, 16);
    kt_setclip(kClipMinX, kClipMaxX, kClipMinY, kClipMaxY);
    for (int w : {61, 1, 2}) {
        const std::vector<unsigned char> bitmap = make_bitmap(w, 3);
        for (const Form& form : kForms) {
            for (auto [x, y] : {std::pair{0, 15}, {5, 4}, {-7, 2}, {20, 15}, {69, 8}}) {
                SCOPED_TRACE(std::string(form.name) + " width " + std::to_string(w) + " at " + std::to_string(x) +
                             "," + std::to_string(y));
                const Picture background = patterned();
                write(background);
                kt_move(x, y);
                form.transfer(bitmap.data(), w, 3);
                EXPECT_PICTURE(read(), expected(background, bitmap, x, y, form, w, 3));
            }
        }
    }
}

// A flipped bitmap cut 3 columns at the left shows stored column width - 4 at the clip's left
// edge and walks back towards the start of the row.
TEST_P(DirectColorBitmaps, FlippedBitmapIsClippedAsDisplayed) {
    if (bytes() == 1) GTEST_SKIP() << "8-bit buffers have no direct-colour form";
    std::vector<unsigned char> bitmap(size_t(kW) * bitmap_bytes());
    for (int j = 0; j < kW; ++j) bitmap[size_t(j) * bitmap_bytes()] = static_cast<unsigned char>(j + 1);
    kt_move(kClipMinX - 3, 6);
    kt_flipdcb(bitmap.data(), kW, 1);
    const Picture p = read();
    for (int c = 0; c < kW - 3; ++c) EXPECT_EQ(p.at(kClipMinX + c, 6), uint32_t(kW - 3 - c)) << "column " << c;
    EXPECT_EQ(p.at(kClipMinX - 1, 6), 0u);
}

// kt_getdcb gives back what kt_putdcb wrote; at 32 bits the pixel's top byte is dropped. Pixels of
// the rectangle outside the buffer read as 0.
TEST_P(DirectColorBitmaps, GetReadsTheRectangleBack) {
    if (bytes() == 1) GTEST_SKIP() << "8-bit buffers have no direct-colour form";
    const Picture background = patterned();
    write(background);
    for (const Placement& at : kPlacements) {
        SCOPED_TRACE(at.name);
        std::vector<unsigned char> got(size_t(kW) * kH * bitmap_bytes(), 0xEE);
        kt_move(at.x, at.y);
        EXPECT_EQ(kt_getdcb(got.data(), kW, kH), 0);
        for (int i = 0; i < kH; ++i) {
            for (int j = 0; j < kW; ++j) {
                const int64_t bx = int64_t{at.x} + j, by = int64_t{at.y} - i;
                const uint32_t want = background.inside(bx, by) ? background.at(int(bx), int(by)) & 0xFFFFFF : 0;
                ASSERT_EQ(pixel(got, i * kW + j), want) << "stored row " << i << " column " << j;
            }
        }
    }
    // Round trip inside the buffer: put then get returns the same bytes.
    const std::vector<unsigned char> bitmap = make_bitmap(kW, kH);
    kt_move(10, 10);
    kt_putdcb(bitmap.data(), kW, kH);
    std::vector<unsigned char> got(bitmap.size());
    kt_getdcb(got.data(), kW, kH);
    EXPECT_EQ(got, bitmap);
    if (bytes() == 4) {
        // The written pixels have a zero top byte.
        const Picture p = read();
        for (int i = 0; i < kH; ++i)
            for (int j = 0; j < kW; ++j) EXPECT_EQ(p.at(10 + j, 10 - i), pixel(bitmap, i * kW + j));
    }
}

// 8-bit buffers, sizes below 1 or beyond any memory, and no active buffer: nothing drawn or read, result 0. On an 8-bit
// buffer the DirectX variant still takes and releases the surface lock.
TEST_P(DirectColorBitmaps, DoesNothingWithoutAForm) {
    const Picture background = patterned();
    write(background);
    std::vector<unsigned char> bitmap = make_bitmap(kW, kH);
    const std::vector<unsigned char> original = bitmap;
    auto all_six = [&](int w, int h) {
        for (const Form& form : kForms) EXPECT_EQ(form.transfer(bitmap.data(), w, h), 0) << form.name;
        EXPECT_EQ(kt_getdcb(bitmap.data(), w, h), 0);
    };
    kt_move(8, 9);
    if (bytes() == 1) {
        standin::clear_calls();
        all_six(kW, kH);
        if (kDirectX) {
            const std::vector<std::string> calls = standin::calls();
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "IDirectDrawSurface::Lock"), 6);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "IDirectDrawSurface::Unlock"), 6);
        }
    }
    for (auto [w, h] : {std::pair{0, kH}, {kW, 0}, {-1, kH}, {kW, -5}}) all_six(w, h);
    // Sizes no memory could hold are refused before any offset is formed.
    if (bytes() > 1) all_six(INT32_MAX, INT32_MAX);
    const int handle = kt_vbhandle();
    kt_vbclose();
    all_six(kW, kH);
    ASSERT_EQ(kt_vbopen(handle), 0);
    EXPECT_PICTURE(read(), background);
    EXPECT_EQ(bitmap, original);
}

DRAW_SUITE(DirectColorBitmaps);
