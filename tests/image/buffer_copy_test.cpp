// Copies between buffers and scrolling, against pictures built pixel by pixel from the placement
// rule: source (sx, sy) lands on (x + sx - minx, y - (maxy - sy)). In the DirectX variant every
// copy that may blit is run both through memory and through DirectDraw's blits.
#include "../draw/draw_fixture.h"

#include <core/colors.h>
#include <standin_directx.h>

#include <algorithm>
#include <climits>
#include <functional>

using namespace kt;

namespace {

void set_blit(int on) {
    if constexpr (kDirectX) kt_ddsetblt(on);
}

std::vector<int> blit_modes() { return kDirectX ? std::vector<int>{0, 1} : std::vector<int>{0}; }

struct Rect {
    int minx, maxx, miny, maxy;
};

class BufferCopy : public DrawTest {
protected:
    void TearDown() override {
        set_blit(0);
        for (int i = 0; i < 256; ++i) kt_tcdefine(i, 0);
        DrawTest::TearDown();
    }

    int make(int width, int height) {
        const int handle = kt_vballoc(width, height);
        EXPECT_GE(handle, 0);
        return handle;
    }

    // Pixels of a buffer that need not be the active one.
    void put(int handle, const Picture& p) {
        const int was = kt_vbhandle();
        kt_vbopen(handle);
        write(p);
        kt_vbopen(was);
    }
    Picture get(int handle) {
        const int was = kt_vbhandle();
        kt_vbopen(handle);
        Picture p = read();
        kt_vbopen(was);
        return p;
    }

    // Every pixel different and non-zero, with a top byte at 32 bits.
    Picture pattern(int width, int height, uint32_t seed) const {
        Picture p(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) p.at(x, y) = ((seed + 0x9E3779B9u * uint32_t(y * width + x + 1)) & mask()) | 1;
        return p;
    }

    // dest with the rectangle of src placed at (x, y); transparent values are skipped, and keyed
    // copies write 32-bit pixels without their top byte.
    Picture placed(Picture dest, const Picture& src, const Rect& r, int x, int y,
                   std::function<bool(uint32_t)> transparent = nullptr) const {
        for (int sy = r.miny; sy <= r.maxy; ++sy)
            for (int sx = r.minx; sx <= r.maxx; ++sx) {
                uint32_t v = src.at(sx, sy);
                if (transparent) {
                    if (bytes() == 4) v &= 0x00FFFFFF;
                    if (transparent(v)) continue;
                }
                dest.at(x + sx - r.minx, y - (r.maxy - sy)) = v;
            }
        return dest;
    }
};

TEST_P(BufferCopy, VbcopyPlacesTheRectangleByItsLowerLeftCorner) {
    const int source = make(24, 16), dest = make(32, 64);
    const Picture from = pattern(24, 16, 7), to = pattern(32, 64, 99);
    put(source, from);
    struct Case {
        Rect r;
        int x, y;
    };
    const Case cases[] = {
        {{0, 23, 0, 15}, 0, 15},    // whole buffer
        {{3, 9, 10, 15}, 20, 50},   // source rows 10..15 to rows 45..50
        {{5, 5, 2, 2}, 31, 0},      // one pixel, into the far corner
        {{1, 22, 4, 4}, 9, 63},     // one row, odd width
    };
    for (int blit : blit_modes()) {
        set_blit(blit);
        for (const Case& k : cases) {
            put(dest, to);
            standin::clear_calls();
            EXPECT_EQ(kt_vbcopy(k.r.minx, k.r.maxx, k.r.miny, k.r.maxy, k.x, k.y, source, dest), 0);
            EXPECT_PICTURE(get(dest), placed(to, from, k.r, k.x, k.y)) << "blit " << blit << " at " << k.x << "," << k.y;
            EXPECT_EQ(standin::call_count("IDirectDrawSurface::BltFast"), blit);
        }
    }
    EXPECT_PICTURE(get(source), from);
}

// The example of the interface: rows 10 to 19 with y 50 land on rows 41 to 50.
TEST_P(BufferCopy, VbcopyTallExample) {
    const int source = make(8, 24), dest = make(8, 56);
    const Picture from = pattern(8, 24, 3), to = pattern(8, 56, 4);
    put(source, from);
    for (int blit : blit_modes()) {
        set_blit(blit);
        put(dest, to);
        kt_vbcopy(0, 7, 10, 19, 0, 50, source, dest);
        const Picture got = get(dest);
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(got.at(x, y), y >= 41 && y <= 50 ? from.at(x, y - 31) : to.at(x, y)) << x << "," << y;
    }
}

// Within one buffer, overlapping rectangles come out as if copied from a snapshot, in every
// direction, by memory as by blit.
TEST_P(BufferCopy, OverlappingCopyInOneBufferReadsBeforeItWrites) {
    const int buffer = make(24, 16);
    const Picture before = pattern(24, 16, 11);
    const std::pair<int, int> shifts[] = {{3, 2}, {-3, -2}, {4, 0}, {-4, 0}, {0, 3}, {0, -3}};
    const Rect r{6, 15, 5, 10};
    for (int blit : blit_modes()) {
        set_blit(blit);
        for (auto [dx, dy] : shifts) {
            put(buffer, before);
            kt_vbcopy(r.minx, r.maxx, r.miny, r.maxy, r.minx + dx, r.maxy + dy, buffer, buffer);
            EXPECT_PICTURE(get(buffer), placed(before, before, r, r.minx + dx, r.maxy + dy))
                << "blit " << blit << " shift " << dx << "," << dy;
        }
    }
}

// Bad handles, empty or inverted rectangles, rectangles leaving either buffer and buffers of
// another depth copy nothing.
TEST_P(BufferCopy, RefusedCopiesChangeNothing) {
    const int source = make(24, 16), dest = make(24, 16);
    kt_vbdepth(GetParam().bits == 8 ? 32 : 8);
    const int other = kt_vballoc(24, 16);
    kt_vbdepth(GetParam().bits);
    const Picture from = pattern(24, 16, 1), to = pattern(24, 16, 2);
    put(source, from);
    struct Case {
        Rect r;
        int x, y, s, d;
    };
    const Case cases[] = {
        {{0, 3, 0, 3}, 0, 3, -1, dest},          {{0, 3, 0, 3}, 0, 3, source, 256},
        {{0, 3, 0, 3}, 0, 3, 200, dest},         {{0, 3, 0, 3}, 0, 3, source, other},
        {{4, 3, 0, 3}, 0, 3, source, dest},      {{0, 3, 5, 4}, 0, 3, source, dest},
        {{-1, 3, 0, 3}, 0, 3, source, dest},     {{20, 24, 0, 3}, 0, 4, source, dest},
        {{0, 3, 13, 16}, 0, 3, source, dest},    {{0, 3, 0, 3}, 21, 3, source, dest},
        {{0, 3, 0, 3}, 0, 2, source, dest},      {{0, 3, 0, 3}, 0, 16, source, dest},
        {{0, 3, 0, 3}, INT_MIN, INT_MAX, source, dest},
        {{INT_MIN, INT_MAX, INT_MIN, INT_MAX}, 0, 0, source, dest},
    };
    for (int blit : blit_modes()) {
        set_blit(blit);
        for (const Case& k : cases) {
            put(dest, to);
            kt_vbcopy(k.r.minx, k.r.maxx, k.r.miny, k.r.maxy, k.x, k.y, k.s, k.d);
            kt_vbtccopy(k.r.minx, k.r.maxx, k.r.miny, k.r.maxy, k.x, k.y, k.s, k.d);
            kt_vbtcopy(k.r.minx, k.r.maxx, k.r.miny, k.r.maxy, k.x, k.y, 12345, k.s, k.d);
            kt_vbtzcopy(k.r.minx, k.r.maxx, k.r.miny, k.r.maxy, k.x, k.y, k.s, k.d);
            EXPECT_PICTURE(get(dest), to) << "case " << (&k - cases) << " blit " << blit;
        }
    }
    // A buffer of another depth takes no page (a new buffer is all zero).
    kt_copypage(source, other);
    ASSERT_EQ(kt_vbopen(other), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(kt_getpixel(x, y), 0) << x << "," << y;
}

// Keys as each depth reads them: the whole key at 16 and 24 bits (a top byte matches nothing at
// 24), the low byte at 8, the low 24 bits at 32, where written pixels lose their top byte.
TEST_P(BufferCopy, VbtcopySkipsTheColourKey) {
    const int source = make(24, 16), dest = make(24, 16);
    Picture from = pattern(24, 16, 5);
    const uint32_t key = 0x00123456 & mask();
    for (int x = 0; x < 24; x += 3) from.at(x, x % 16) = key;
    for (int x = 1; x < 24; x += 5) from.at(x, 4) = key | (bytes() == 4 ? 0xAB000000 : 0);
    put(source, from);
    const Picture to = pattern(24, 16, 6);
    const Rect r{0, 23, 0, 15};
    struct Case {
        uint32_t given;
        std::function<bool(uint32_t)> transparent;
    };
    const uint32_t high = bytes() == 1 ? 0x7700 : bytes() == 4 ? 0xCD000000 : 0x01000000;
    const Case cases[] = {
        {key, [&](uint32_t v) { return v == key; }},
        // A key with bits above the pixel: at 8 and 32 bits those are ignored, else nothing matches.
        {key | high, [&](uint32_t v) { return (bytes() == 1 || bytes() == 4) && v == key; }},
    };
    for (const Case& k : cases) {
        put(dest, to);
        kt_vbtcopy(r.minx, r.maxx, r.miny, r.maxy, 0, 15, static_cast<int>(k.given), source, dest);
        EXPECT_PICTURE(get(dest), placed(to, from, r, 0, 15, k.transparent)) << std::hex << k.given;
    }
    // Never blits.
    set_blit(1);
    put(dest, to);
    standin::clear_calls();
    kt_vbtcopy(2, 9, 3, 8, 10, 12, static_cast<int>(key), source, dest);
    EXPECT_PICTURE(get(dest), placed(to, from, {2, 9, 3, 8}, 10, 12, [&](uint32_t v) { return v == key; }));
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::BltFast"), 0);
}

// Zero pixels are skipped (at 32 bits a pixel whose low 24 bits are zero, whatever its top byte),
// by memory and by a blit with a source colour key of 0, which is removed again afterwards.
TEST_P(BufferCopy, VbtzcopySkipsZeroPixels) {
    const int source = make(24, 16), dest = make(24, 16);
    Picture from = pattern(24, 16, 8);
    if (bytes() == 4)
        for (auto& v : from.pixels) v &= 0x00FFFFFF;  // a blit copies the top byte that memory clears
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            if ((x + 2 * y) % 3 == 0) from.at(x, y) = bytes() == 4 && x % 2 ? 0xFF000000 : 0;
    put(source, from);
    const Picture to = pattern(24, 16, 9);
    const Rect r{1, 20, 2, 13};
    for (int blit : blit_modes()) {
        set_blit(blit);
        put(dest, to);
        kt_vbtzcopy(r.minx, r.maxx, r.miny, r.maxy, 3, 14, source, dest);
        EXPECT_PICTURE(get(dest), placed(to, from, r, 3, 14, [](uint32_t v) { return v == 0; })) << "blit " << blit;
        // The key is gone: an opaque blit copies zeros again.
        put(dest, to);
        kt_vbcopy(r.minx, r.maxx, r.miny, r.maxy, 3, 14, source, dest);
        EXPECT_PICTURE(get(dest), placed(to, from, r, 3, 14)) << "blit " << blit;
    }
}

// The top bit of a 5-5-5 word is no colour: a pixel of 0x8000 (what kt_photovb makes of white
// there) is zero to DirectDraw's colour key and so to the memory path, while a coloured pixel with
// that bit set is copied whole, as the blit copies it. Both paths give the same pixels.
TEST_P(BufferCopy, VbtzcopyIgnoresTheUnusedBitOfFiveFiveFive) {
    if (!GetParam().layout555) GTEST_SKIP() << "5-5-5 buffers only";
    const int source = make(8, 4), dest = make(8, 4);
    Picture from = pattern(8, 4, 3);
    from.at(1, 0) = 0x8000;
    from.at(6, 1) = 0x8000;
    from.at(2, 1) = 0;
    from.at(3, 2) = 0x8001;
    from.at(4, 3) = 0xFFFF;
    from.at(5, 3) = 0x7FFF;
    put(source, from);
    const Picture to = pattern(8, 4, 4);
    const Picture want = placed(to, from, {0, 7, 0, 3}, 0, 3, [](uint32_t v) { return (v & 0x7FFF) == 0; });
    for (int blit : blit_modes()) {
        set_blit(blit);
        put(dest, to);
        kt_vbtzcopy(0, 7, 0, 3, 0, 3, source, dest);
        EXPECT_PICTURE(get(dest), want) << "blit " << blit;
    }
}

TEST_P(BufferCopy, VbtzcopyFallsBackToMemoryWhenTheKeyIsRefused) {
    if (!kDirectX) GTEST_SKIP() << "no blits in the native variant";
    const int source = make(8, 8), dest = make(8, 8);
    Picture from = pattern(8, 8, 1);
    from.at(2, 2) = 0;
    from.at(5, 7) = 0;
    put(source, from);
    const Picture to = pattern(8, 8, 2);
    put(dest, to);
    set_blit(1);
    standin::fail_call("IDirectDrawSurface::SetColorKey");
    standin::clear_calls();
    kt_vbtzcopy(0, 7, 0, 7, 0, 7, source, dest);
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::BltFast"), 0);
    EXPECT_PICTURE(get(dest), placed(to, from, {0, 7, 0, 7}, 0, 7, [](uint32_t v) { return v == 0; }));
}

// At 8 bits the pixel indexes the transparency table; in direct colour the first palette index
// with the pixel's colour decides, and a colour of no index is always copied.
TEST_P(BufferCopy, VbtccopySkipsTransparentColours) {
    const int source = make(24, 16), dest = make(24, 16);
    Picture from = pattern(24, 16, 12);
    bool flagged[256] = {};
    flagged[0] = flagged[7] = true;
    if (bytes() > 1) {
        // Indices 5 and 9 share a colour; 9 is transparent but 5 comes first.
        kt_setrgb(7, 200, 40, 80);
        kt_setrgb(5, 10, 220, 30);
        kt_setrgb(9, 10, 220, 30);
        flagged[9] = true;
    }
    for (int i = 0; i < 256; ++i) kt_tcdefine(i, flagged[i] ? 1 : 0);
    auto transparent = [&](uint32_t v) {
        if (bytes() == 1) return flagged[v];
        for (int i = 0; i < 256; ++i)
            if (palette_pixel(uint8_t(i)) == v) return flagged[i];
        return false;
    };
    for (int x = 0; x < 24; ++x) {
        const uint32_t indices[] = {0, 5, 7, 9};
        const uint32_t i = indices[x % 4];
        from.at(x, 3) = bytes() == 1 ? i : palette_pixel(uint8_t(i));
    }
    if (bytes() == 4) from.at(1, 4) = palette_pixel(7) | 0x5A000000;  // the top byte does not count
    if (bytes() == 2) {
        // A colour of no palette index is copied even though index 0 is transparent.
        uint32_t stray = 0x1234;
        while (std::any_of(std::begin(color_value_table), std::end(color_value_table),
                           [&](uint32_t c) { return (c & 0xFFFF) == stray; }))
            ++stray;
        from.at(2, 4) = stray;
        ASSERT_FALSE(transparent(stray));
    }
    put(source, from);
    const Picture to = pattern(24, 16, 13);
    set_blit(1);  // never blits
    put(dest, to);
    kt_vbtccopy(0, 23, 0, 15, 0, 15, source, dest);
    EXPECT_PICTURE(get(dest), placed(to, from, {0, 23, 0, 15}, 0, 15, transparent));
    EXPECT_NE(get(dest).at(1, 3), to.at(1, 3));  // index 5's colour is copied
    EXPECT_EQ(get(dest).at(2, 3), to.at(2, 3));  // index 7's colour is not
}

// Few and many transparent indices, colours shared by transparent and opaque indices in both
// orders, and pixels of no index's colour, against the first-index rule applied pixel by pixel.
TEST_P(BufferCopy, VbtccopyWithFewOrManyTransparentAndSharedColours) {
    const int source = make(44, 9), dest = make(44, 9);
    uint32_t state = 77;
    auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
    if (bytes() > 1)
        for (int i = 0; i < 256; ++i) {
            const int shared = i >= 128 ? int(next() % 128) : i;  // upper indices repeat lower colours
            const uint32_t rgb = shared * 0x10307u + 0x203040u;
            kt_setrgb(i, int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
        }
    Picture from(44, 9);
    for (uint32_t& v : from.pixels) {
        const uint32_t r = next();
        v = bytes() == 1 || r % 4 == 0 ? r & mask() : palette_pixel(uint8_t(r >> 4));
        if (bytes() == 4 && r % 7 == 0) v |= 0x3C000000;  // the top byte does not count
    }
    put(source, from);
    const Picture to = pattern(44, 9, 31);
    // Three, a dozen, and most of the indices transparent.
    bool (*const flags[])(int) = {[](int i) { return i % 90 == 3; }, [](int i) { return i % 21 == 2; },
                                  [](int i) { return i % 3 != 1; }};
    for (auto flag : flags) {
        bool flagged[256] = {};
        for (int i = 0; i < 256; ++i) kt_tcdefine(i, (flagged[i] = flag(i)) ? 1 : 0);
        auto transparent = [&](uint32_t v) {
            if (bytes() == 1) return flagged[v];
            for (int i = 0; i < 256; ++i)
                if (palette_pixel(uint8_t(i)) == v) return flagged[i];
            return false;
        };
        put(dest, to);
        kt_vbtccopy(0, 43, 0, 8, 0, 8, source, dest);
        const Picture want = placed(to, from, {0, 43, 0, 8}, 0, 8, transparent);
        EXPECT_PICTURE(get(dest), want);
        int skipped = 0;
        for (size_t i = 0; i < want.pixels.size(); ++i) skipped += want.pixels[i] == to.pixels[i];
        EXPECT_GT(skipped, 0);
    }
}

// Rows are stepped by each buffer's own pitch, as its lock gives it: in the DirectX variant the
// surfaces here pad every row well past its pixels, so a pitch taken from the width shows as
// shifted rows; the two buffers differ in width, so using one's pitch for the other shows too.
TEST_P(BufferCopy, VbtccopyStepsEachBuffersRowsByItsOwnPitch) {
    standin::set_pitch_padding(36);
    const int source = make(8, 5), dest = make(12, 9);
    Picture from = pattern(8, 5, 21);
    if (bytes() > 1) kt_setrgb(7, 200, 40, 80);
    kt_tcdefine(7, 1);
    const uint32_t seven = bytes() == 1 ? 7 : palette_pixel(7);
    from.at(2, 2) = from.at(5, 4) = seven;  // skipped, inside the rectangle and at its corner
    put(source, from);
    const Picture to = pattern(12, 9, 22);
    put(dest, to);
    kt_vbtccopy(1, 5, 1, 4, 3, 7, source, dest);
    EXPECT_PICTURE(get(dest), placed(to, from, {1, 5, 1, 4}, 3, 7, [&](uint32_t v) { return v == (seven & 0x00FFFFFF); }));
    EXPECT_EQ(get(dest).at(4, 5), to.at(4, 5));  // source (2, 2) was skipped
    EXPECT_PICTURE(get(source), from);
    if constexpr (kDirectX) {
        EXPECT_GT(buffers[dest].pitch, 12 * bytes());
    }
}

TEST_P(BufferCopy, CopypageCopiesTheWholeBuffer) {
    const int source = make(20, 12), dest = make(20, 12), narrow = make(16, 12), short_ = make(20, 11);
    const Picture from = pattern(20, 12, 21), to = pattern(20, 12, 22);
    put(source, from);
    for (int blit : blit_modes()) {
        set_blit(blit);
        put(dest, to);
        EXPECT_EQ(kt_copypage(source, dest), 0);
        EXPECT_PICTURE(get(dest), from) << "blit " << blit;
        const Picture n = get(narrow), s = get(short_);
        kt_copypage(source, narrow);
        kt_copypage(source, short_);
        EXPECT_PICTURE(get(narrow), n);
        EXPECT_PICTURE(get(short_), s);
    }
}

// The copies need no active buffer, and copy out of and into the active one as well.
TEST_P(BufferCopy, CopiesWorkWithOrWithoutAnActiveBuffer) {
    const int source = make(24, 16), active_buffer = kt_vbhandle();
    const Picture from = pattern(24, 16, 31), to = pattern(24, 16, 32);
    put(source, from);
    write(to);
    kt_vbcopy(0, 5, 0, 5, 10, 10, source, active_buffer);
    EXPECT_PICTURE(read(), placed(to, from, {0, 5, 0, 5}, 10, 10));
    const Picture now = read();
    kt_vbclose();
    kt_vbcopy(0, 23, 0, 15, 0, 15, active_buffer, source);
    kt_vbopen(source);
    EXPECT_PICTURE(read(), now);
}

// A destination that will not lock leaves both buffers as they were and the source unlocked.
TEST_P(BufferCopy, LockFailureCopiesNothing) {
    if (!kDirectX) GTEST_SKIP() << "the native variant takes no locks";
    const int source = make(8, 8), dest = make(8, 8);
    const Picture from = pattern(8, 8, 41), to = pattern(8, 8, 42);
    put(source, from);
    put(dest, to);
    standin::clear_calls();
    standin::fail_call("IDirectDrawSurface::Lock", 2);
    kt_vbcopy(0, 7, 0, 7, 0, 7, source, dest);
    EXPECT_PICTURE(get(dest), to);
    standin::clear_calls();
    kt_vbcopy(0, 7, 0, 7, 0, 7, source, dest);
    EXPECT_EQ(standin::calls(), (std::vector<std::string>{"IDirectDrawSurface::Lock", "IDirectDrawSurface::Lock",
                                                          "IDirectDrawSurface::Unlock", "IDirectDrawSurface::Unlock"}));
    EXPECT_PICTURE(get(dest), from);
}

// Scrolls of rows 10 to 19, columns 2 to 20, of a 24x32 buffer. Each case names, for every row,
// where its region pixels come from: a former row, the current colour (kColour) or themselves.
constexpr int kColour = -1;
constexpr int kSame = -2;

TEST_P(BufferCopy, ScrollMovesRowsFillsOrRotates) {
    const int buffer = make(24, 32), hidden = make(24, 8);
    ASSERT_EQ(kt_vbopen(buffer), 0);
    const uint32_t c = use_colour(colour());
    struct Case {
        int jump, type;
        bool with_hidden;
        std::function<int(int)> from;  // row -> former row, kColour or kSame
    };
    const Case cases[] = {
        {3, 1, true, [](int y) { return y >= 13 && y <= 22 ? y - 3 : y >= 10 && y <= 12 ? kColour : kSame; }},
        {-3, 1, true, [](int y) { return y >= 7 && y <= 16 ? y + 3 : y >= 17 && y <= 19 ? kColour : kSame; }},
        {-3, 0, true, [](int y) { return y >= 17 && y <= 19 ? y - 7 : y >= 10 && y <= 16 ? y + 3 : kSame; }},
        {3, 0, true, [](int y) { return y >= 10 && y <= 12 ? y + 7 : y >= 13 && y <= 19 ? y - 3 : kSame; }},
        {3, 0, false, [](int y) { return y >= 13 && y <= 19 ? y - 3 : kSame; }},  // nothing saved or restored
        {0, 1, true, [](int) { return kSame; }},
    };
    for (int blit : blit_modes()) {
        set_blit(blit);
        for (const Case& k : cases) {
            kt_sethpage(k.with_hidden ? hidden : -1);
            const Picture before = pattern(24, 32, 50);
            write(before);
            EXPECT_EQ(kt_scroll(2, 20, 10, 19, k.jump, k.type), 0);
            Picture want = before;
            for (int y = 0; y < 32; ++y)
                for (int x = 2; x <= 20; ++x) {
                    const int from = k.from(y);
                    if (from != kSame) want.at(x, y) = from == kColour ? c : before.at(x, from);
                }
            EXPECT_PICTURE(read(), want) << "jump " << k.jump << " type " << k.type << " blit " << blit;
        }
    }
}

// Outside the contract, but neither hanging nor reaching outside the buffers: jumps past the
// region, regions far outside the buffer, a hidden page too small.
TEST_P(BufferCopy, ScrollOutsideTheContractStaysInBounds) {
    const int hidden = make(4, 2);
    kt_sethpage(hidden);
    use_colour(colour());
    const int cases[][6] = {
        {0, 23, 2, 5, 40, 1},           {0, 23, 2, 5, -40, 0},         {0, 23, 2, 5, INT_MIN, 1},
        {0, 23, 2, 5, INT_MAX, 0},      {INT_MIN, INT_MAX, INT_MIN, INT_MAX, 1, 1},
        {0, 23, INT_MIN, INT_MAX, -1, 0}, {0, 23, 0, 15, 3, 0},        {0, 23, 9, 4, 2, 1},
    };
    for (const auto& k : cases) EXPECT_EQ(kt_scroll(k[0], k[1], k[2], k[3], k[4], k[5]), 0);
    kt_vbclose();
    EXPECT_EQ(kt_scroll(0, 23, 2, 5, 1, 1), 0);
}

DRAW_SUITE(BufferCopy);

}  // namespace
