// Single pixels: clip edges, XOR, the unclipped forms at and beyond the buffer's edges, and the
// graphics position.
#include "draw_fixture.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace kt;

namespace {

using Points = DrawTest;

TEST_P(Points, PointWritesOnTheClipEdgesAndNothingOnePixelBeyond) {
    kt_setclip(3, 20, 2, 12);
    uint32_t c = use_colour(colour());
    kt_move(7, 8);
    // On each edge (written) and one pixel beyond it (not written), at both ends of the edge.
    const int inside[][2] = {{3, 2}, {3, 12}, {20, 2}, {20, 12}, {3, 7}, {20, 7}, {10, 2}, {10, 12}};
    const int beyond[][2] = {{2, 2}, {3, 1}, {21, 12}, {20, 13}, {2, 7}, {21, 7}, {10, 1}, {10, 13}};
    Picture expected(kWidth, kHeight);
    for (auto& p : inside) {
        kt_point(p[0], p[1]);
        expected.set(p[0], p[1], c);
    }
    for (auto& p : beyond) kt_point(p[0], p[1]);
    EXPECT_PICTURE(read(), expected);
    expect_position(7, 8);
}

TEST_P(Points, PointxXorsOnceAndTwiceRestores) {
    Picture background = patterned();
    write(background);
    uint32_t c = use_colour(colour());
    kt_pointx(5, 6);
    kt_pointx(0, 0);
    kt_pointx(kWidth, 0);  // outside the clip rectangle (the whole buffer)
    Picture once = background;
    once.at(5, 6) ^= c;
    once.at(0, 0) ^= c;
    EXPECT_PICTURE(read(), once);
    kt_pointx(5, 6);
    kt_pointx(0, 0);
    EXPECT_PICTURE(read(), background);
}

TEST_P(Points, PutpixelAndGetpixelRoundTripAsStored) {
    uint32_t c = use_colour(colour());
    kt_putpixel(kWidth - 1, kHeight - 1);
    EXPECT_EQ(static_cast<uint32_t>(kt_getpixel(kWidth - 1, kHeight - 1)), c);
    EXPECT_EQ(read().at(kWidth - 1, kHeight - 1), c);
    EXPECT_EQ(kt_getpixel(0, 0), 0);
}

// The unclipped forms never reach past the buffer: outside it nothing is written and 0 is read.
TEST_P(Points, PutpixelAndGetpixelOutsideTheBufferTouchNothing) {
    write(patterned());
    Picture before = read();
    use_colour(colour());
    const int outside[][2] = {{-1, 0}, {0, -1}, {kWidth, 0}, {0, kHeight}, {kWidth, kHeight - 1},
                              {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, 0}, {-kWidth, 1}};
    for (auto& p : outside) {
        kt_putpixel(p[0], p[1]);
        EXPECT_EQ(kt_getpixel(p[0], p[1]), 0) << p[0] << "," << p[1];
    }
    EXPECT_PICTURE(read(), before);
}

// A clip rectangle reaching past the buffer is met as its part inside the buffer.
TEST_P(Points, ClipRectangleIsCutToTheBuffer) {
    graphics.clip = {-5, kWidth + 5, -5, kHeight + 5};
    uint32_t c = use_colour(colour());
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kWidth, 3}, {3, kHeight}, {0, 0}, {kWidth - 1, kHeight - 1}}) {
        kt_point(x, y);
        kt_pointx(x, y);
        kt_point(x, y);
    }
    Picture expected(kWidth, kHeight);
    expected.at(0, 0) = c;
    expected.at(kWidth - 1, kHeight - 1) = c;
    EXPECT_PICTURE(read(), expected);
}

// Every clipped routine, given a clip rectangle reaching past the buffer on all sides, draws what
// it draws with the buffer as its clip rectangle, and nothing outside (ASan watches the memory).
TEST_P(Points, EveryClippedRoutineMeetsAClipPastTheBufferAsTheBuffer) {
    use_colour(colour());
    auto draw_all = [] {
        kt_move(-3, -4);
        kt_draw(kWidth + 3, kHeight + 2);
        kt_drawx(-9, kHeight + 9);
        kt_dash(kWidth + 4, -2, 0xF0F0);
        kt_clprect(-5, 4, kHeight - 3, kHeight + 5);
        kt_clprectx(kWidth - 3, kWidth + 5, -5, 3);
        kt_box(-2, kWidth + 1, -2, kHeight + 1);
        kt_boxx(-1, kWidth, -1, kHeight);
        kt_move(1, 1);
        kt_ellipse(kWidth, 4);
        kt_ellipsef(3, kHeight);
        kt_move(kWidth - 2, kHeight - 1);
        kt_circle(6);
        kt_arc(5, 450, 2700);
    };
    graphics.clip = {0, kWidth - 1, 0, kHeight - 1};
    draw_all();
    Picture want = read();
    clear(0);
    graphics.clip = {-5, kWidth + 5, -5, kHeight + 5};
    draw_all();
    EXPECT_PICTURE(read(), want);
    EXPECT_FALSE(want.changed(0).empty());
}

// The fills, shaded and z-buffered drawing, flood fills, image transfers and colour reduction, each
// given a clip rectangle reaching past the buffer on all sides, do what they do with the buffer as
// their clip rectangle: the same pixels (so the same count of them) and nothing outside the buffer
// or the z-buffer, whose blocks ASan watches.
TEST_P(Points, FillsTransfersAndReductionMeetAClipPastTheBufferAsTheBuffer) {
    const intptr_t zbuffer = kt_zballoc(kWidth, kHeight);
    ASSERT_NE(zbuffer, 0);
    ASSERT_EQ(kt_zbopen(zbuffer), 0);
    use_colour(colour());
    const int vertices[] = {-9, -7, kWidth + 8, -2, kWidth + 3, kHeight + 9, -6, kHeight + 4};
    const unsigned char rgb[] = {250, 10, 40, 30, 240, 20, 10, 60, 230, 200, 200, 10};
    const double depths[] = {0, 0, 1.0, 0, 0, 2.0, 0, 0, 4.0, 0, 0, 1.5};  // (x, y, z) per vertex, z used
    // Transfers of 30 x 25 pixels, placed with their lower-left corner below and left of the buffer.
    const int iw = 30, ih = 25;
    std::vector<unsigned char> image(size_t(iw) * ih * 3), map(size_t((iw + 7) / 8) * ih);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 7 % 251 + 1);
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<unsigned char>(0xA5 ^ i);
    std::vector<unsigned char> palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<unsigned char>(i * 13);

    // A wall down the middle for the flood fills, on a cleared buffer.
    Picture walled(kWidth, kHeight);
    for (int y = 0; y < kHeight - 3; ++y) walled.at(11, y) = 1;
    struct Case {
        const char* name;
        std::function<void()> run;
        bool on_clear = false;  // drawn over a cleared buffer (else over one where every pixel differs)
    } cases[] = {
        {"polyfill", [&] { kt_polyfill(vertices, 0, 4); }},
        {"gouraud", [&] { kt_gouraud(vertices, rgb, 4); }},
        {"drawz", [&] {
             kt_move(-9, -5);
             kt_drawz(kWidth + 6, kHeight + 2, 1.0, 3.0);
         }},
        {"polyfilz", [&] { kt_polyfilz(vertices, depths, 4); }},
        {"gouraudz", [&] { kt_gouraudz(vertices, rgb, depths, 4); }},
        {"flood", [] { kt_flood(3, 4); }, true},
        {"paint", [] { kt_paint(20, 2); }, true},
        {"clpimage", [&] { kt_clpimage(image.data(), iw, ih); }},
        {"flpimage", [&] { kt_flpimage(image.data(), iw, ih); }},
        {"clipdcb", [&] { kt_clipdcb(image.data(), iw, ih); }},
        {"flipdcb", [&] { kt_flipdcb(image.data(), iw, ih); }},
        {"clipmap", [&] { kt_clipmap(map.data(), (iw + 7) / 8, ih); }},  // the width in bytes
        {"reduce",
         [&] {
             std::vector<unsigned char> merged = palette;  // the same colours to merge each time
             kt_reduce(3, 6, merged.data());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture background = c.on_clear ? walled : patterned();
        auto drawn = [&](ClipRect clip) {
            write(background);
            graphics.clip = clip;
            kt_zbframe();
            kt_move(-4, kHeight + 5);
            c.run();
            return read();
        };
        const Picture want = drawn({0, kWidth - 1, 0, kHeight - 1});
        const Picture got = drawn({-5, kWidth + 5, -5, kHeight + 5});
        EXPECT_PICTURE(got, want);
        EXPECT_EQ(got.changed(0).size(), want.changed(0).size());
        // Each draws something where it works: gouraud shading and the direct-colour bitmaps from
        // 16 bits up, reduction at 8 bits only, the rest at every depth.
        const bool direct = bytes() > 1;
        const std::string name = c.name;
        bool applies = true;
        if (name == "reduce") applies = !direct;
        if (name.find("dcb") != std::string::npos || name.rfind("gouraud", 0) == 0) applies = direct;
        if (applies) {
            EXPECT_FALSE(want == background);
        }
    }
    kt_zbfree(zbuffer);
}

DRAW_SUITE(Points);

class PointBytes : public MachineTest {};

TEST_F(PointBytes, TwentyFourBitsStoreBlueGreenRedAndThirtyTwoKeepTheTopByte) {
    ASSERT_GE(kt_vbinit(), 0);
    kt_vbdepth(24);
    ASSERT_EQ(kt_vbopen(kt_vballoc(8, 4)), 0);
    kt_setcolor(0x112233);
    kt_putpixel(1, 2);
    {
        PixelLock lock;
        const unsigned char* p = row_address(2) + 3;
        EXPECT_EQ(p[0], 0x33);
        EXPECT_EQ(p[1], 0x22);
        EXPECT_EQ(p[2], 0x11);
    }
    EXPECT_EQ(kt_getpixel(1, 2), 0x112233);

    kt_vbdepth(32);
    ASSERT_EQ(kt_vbopen(kt_vballoc(8, 4)), 0);
    {
        PixelLock lock;
        unsigned char* p = row_address(3) + 4 * 5;
        p[0] = 0x44, p[1] = 0x33, p[2] = 0x22, p[3] = 0xFE;
    }
    EXPECT_EQ(static_cast<uint32_t>(kt_getpixel(5, 3)), 0xFE223344u);
}

TEST_F(PointBytes, WithoutABufferNothingIsDrawnButThePositionStillMoves) {
    ASSERT_GE(kt_vbinit(), 0);
    EXPECT_EQ(kt_point(0, 0), 0);
    EXPECT_EQ(kt_pointx(0, 0), 0);
    EXPECT_EQ(kt_putpixel(0, 0), 0);
    EXPECT_EQ(kt_getpixel(0, 0), 0);
    kt_move(10, 20);
    kt_moverel(-3, 5);
    EXPECT_EQ(graphics.x, 7);
    EXPECT_EQ(graphics.y, 25);
    kt_move(INT_MAX, INT_MIN);
    kt_moverel(1, -1);  // wraps around the 32-bit range
    EXPECT_EQ(graphics.x, INT_MIN);
    EXPECT_EQ(graphics.y, INT_MAX);
}

}  // namespace
