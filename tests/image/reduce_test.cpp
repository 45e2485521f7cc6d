// Colour reduction of 8-bit buffers: which colours merge, where the survivors land in the palette,
// and how the pixels are renumbered. Expectations are written out by hand from the merge rules.
#include "../draw/draw_fixture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <vector>

using namespace kt;

namespace {

using Palette = std::vector<unsigned char>;  // exactly 768 bytes, so a write past it shows under ASan

Palette grey_ramp() {
    Palette p(768);
    for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<unsigned char>(255 - i);
    return p;
}

void set_entry(Palette& p, int i, int r, int g, int b) {
    p[3 * i] = static_cast<unsigned char>(r);
    p[3 * i + 1] = static_cast<unsigned char>(g);
    p[3 * i + 2] = static_cast<unsigned char>(b);
}

std::array<int, 3> entry(const Palette& p, int i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }

}  // namespace

class Reduce : public DrawTest {
protected:
    // Fills the buffer's first pixels with index i repeated counts[i] times (row by row), the rest
    // with `filler`.
    Picture paint(const std::map<int, int>& counts, int filler) {
        Picture p(kWidth, kHeight, static_cast<uint32_t>(filler));
        size_t at = 0;
        for (auto [index, n] : counts)
            for (int k = 0; k < n; ++k) p.pixels.at(at++) = static_cast<uint32_t>(index);
        write(p);
        return p;
    }

    // The picture with every pixel renumbered through `renumber`.
    static Picture renumbered(Picture p, const std::map<int, int>& renumber) {
        for (uint32_t& v : p.pixels) v = static_cast<uint32_t>(renumber.at(static_cast<int>(v)));
        return p;
    }
};

// The buffer here is a large one, so that a 240-colour picture fits: four close pairs among colours
// that are otherwise far apart merge, and the 236 left fill entries 10 to 245.
TEST_P(Reduce, FitsTwoHundredFortyColoursIntoEntriesTenTo245) {
    if (bytes() != 1) GTEST_SKIP() << "8-bit buffers only";
    kt_vbclose();
    open_buffer(GetParam(), 40, 40);
    Palette palette(768, 0x77);
    for (int i = 0; i < 240; ++i) set_entry(palette, i, (i % 16) * 16, (i / 16) * 16, 128);
    set_entry(palette, 21, 64, 16, 129);   // 1 from entry 20
    set_entry(palette, 51, 32, 48, 126);   // 4 from entry 50
    set_entry(palette, 101, 64, 96, 131);  // 9 from entry 100
    set_entry(palette, 201, 128, 192, 132);  // 16 from entry 200
    Picture p(40, 40);
    for (int i = 0; i < 40 * 40; ++i) p.pixels[size_t(i)] = static_cast<uint32_t>(i % 240);
    // Index i appears 7 times for i < 160 and 6 times otherwise: 20/21 tie (20, the lower, goes);
    // make 51 rarer than 50 and 200 rarer than 201 by repainting some of their pixels.
    for (uint32_t& v : p.pixels) {
        if (v == 51) { v = 50; break; }
    }
    for (uint32_t& v : p.pixels) {
        if (v == 200) { v = 201; break; }
    }
    write(p);
    const Palette original = palette;

    EXPECT_EQ(kt_reduce(10, 236, palette.data()), 0);

    const std::map<int, int> merged = {{20, 21}, {51, 50}, {100, 101}, {200, 201}};
    // 100 and 101 both appear 7 times: the lower index goes.
    std::vector<int> survivors;
    for (int i = 0; i < 240; ++i)
        if (!merged.count(i)) survivors.push_back(i);
    ASSERT_EQ(survivors.size(), 236u);
    std::map<int, int> renumber;
    for (int i = 0; i < 240; ++i) {
        const int s = merged.count(i) ? merged.at(i) : i;
        renumber[i] = 10 + int(std::find(survivors.begin(), survivors.end(), s) - survivors.begin());
    }
    EXPECT_PICTURE(read(), renumbered(p, renumber));
    for (int e = 0; e < 256; ++e) {
        const std::array<int, 3> want = e < 10 || e > 245 ? std::array<int, 3>{0, 0, 0} : entry(original, survivors[size_t(e - 10)]);
        EXPECT_EQ(entry(palette, e), want) << "entry " << e;
    }
}

// Small pictures whose merges are worked out by hand from the rules: the closest pair by squared
// distance goes first, ties keep the pair found first unless the later pair's second colour is
// rarer than the rarer colour of the pair held, the rarer colour of a pair goes (the lower index on
// equal counts), and a survivor carries the pixels merged into it into later merges. Index 9 (white)
// fills the rest of the buffer, far from everything.
TEST_P(Reduce, MergesTheClosestPairAndTheRarerColourGoes) {
    if (bytes() != 1) GTEST_SKIP() << "8-bit buffers only";
    struct Colour {
        int index, r, g, b, pixels;
    };
    struct Case {
        const char* name;
        std::vector<Colour> colours;
        int count;
        std::map<int, int> merged;  // removed index -> the index whose colour its pixels take
    } cases[] = {
        {"later tying pair's colour rarer", {{0, 0, 0, 0, 5}, {1, 10, 0, 0, 5}, {2, 20, 0, 0, 3}}, 3, {{2, 1}}},
        {"first pair's rarer colour rarer still", {{0, 0, 0, 0, 3}, {1, 10, 0, 0, 5}, {2, 20, 0, 0, 4}}, 3, {{0, 1}}},
        {"equally rare: the first pair holds", {{0, 0, 0, 0, 5}, {1, 10, 0, 0, 5}, {2, 20, 0, 0, 5}}, 3, {{0, 1}}},
        {"counts 5 and 3 in the pair", {{0, 0, 0, 0, 5}, {1, 10, 0, 0, 3}, {2, 20, 0, 0, 9}}, 3, {{1, 0}}},
        {"equal counts: the lower index goes", {{4, 0, 0, 0, 4}, {7, 0, 10, 0, 4}, {8, 0, 20, 0, 9}}, 3, {{4, 7}}},
        // (2,2,2) apart is closer than (4,0,0) by squares, though not by plain differences.
        {"squared distance", {{0, 100, 100, 100, 5}, {1, 102, 102, 102, 4}, {2, 200, 0, 0, 6}, {3, 204, 0, 0, 3}}, 4,
         {{1, 0}}},
        // 0 goes into 1, then 1 (now 3 pixels) into 2: the pixels of 0 follow.
        {"merges chain", {{0, 0, 0, 0, 1}, {1, 10, 0, 0, 2}, {2, 30, 0, 0, 10}}, 2, {{0, 2}, {1, 2}}},
        // 0 goes into 1, which then holds 6 pixels against 5 and survives the next merge.
        {"a survivor counts what merged into it", {{0, 0, 0, 0, 3}, {1, 10, 0, 0, 3}, {2, 25, 0, 0, 5}}, 2,
         {{0, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Palette palette = grey_ramp();
        set_entry(palette, 9, 255, 255, 255);
        std::map<int, int> pixels;
        for (const Colour& k : c.colours) {
            set_entry(palette, k.index, k.r, k.g, k.b);
            pixels[k.index] = k.pixels;
        }
        const Palette original = palette;
        const Picture before = paint(pixels, 9);

        EXPECT_EQ(kt_reduce(0, c.count, palette.data()), 0);

        std::vector<int> survivors;  // in index order
        for (int i = 0; i < 256; ++i)
            if ((pixels.count(i) || i == 9) && !c.merged.count(i)) survivors.push_back(i);
        std::map<int, int> renumber;
        for (int i = 0; i < 256; ++i) {
            if (!pixels.count(i) && i != 9) continue;
            const int s = c.merged.count(i) ? c.merged.at(i) : i;
            renumber[i] = int(std::find(survivors.begin(), survivors.end(), s) - survivors.begin());
        }
        EXPECT_PICTURE(read(), renumbered(before, renumber));
        for (int e = 0; e < 256; ++e) {
            const int from = e < int(survivors.size()) ? survivors[size_t(e)] : e;
            EXPECT_EQ(entry(palette, e), entry(original, from)) << "entry " << e;
        }
    }
}

// Fewer colours than room: nothing merges, the used colours are packed in index order and the
// pixels renumbered plus the offset. Only the clip rectangle is counted and renumbered.
TEST_P(Reduce, PacksWithoutMergingInsideTheClipRectangle) {
    if (bytes() != 1) GTEST_SKIP() << "8-bit buffers only";
    Picture p(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) p.at(x, y) = x < 12 ? (y % 2 ? 200 : 9) : (x + y) % 2 ? 5 : 77;
    write(p);
    kt_setclip(0, 11, 1, 9);  // holds 9 and 200 only; rows off the middle, so a flipped row order shows
    // An offset outside 0..255 is taken modulo 256, as the pixels take it.
    for (int offset : {0, 40, 296, -216, 256, -256, INT_MIN + 40}) {
        SCOPED_TRACE(offset);
        const int base = offset & 0xFF;
        write(p);
        Palette palette = grey_ramp();
        const Palette original = palette;
        EXPECT_EQ(kt_reduce(offset, 100, palette.data()), 0);
        Picture want = p;
        for (int y = 1; y <= 9; ++y)
            for (int x = 0; x < 12; ++x) want.at(x, y) = uint32_t(base + (p.at(x, y) == 9 ? 0 : 1));
        EXPECT_PICTURE(read(), want);
        Palette packed = original;  // entries 2 on keep the caller's colours
        std::copy_n(original.begin() + 3 * 9, 3, packed.begin());
        std::copy_n(original.begin() + 3 * 200, 3, packed.begin() + 3);
        for (int e = 0; e < 256; ++e) {
            std::array<int, 3> want_entry = entry(packed, e);
            if (base) want_entry = e < base || e >= base + 100 ? std::array<int, 3>{0, 0, 0} : entry(packed, e - base);
            EXPECT_EQ(entry(palette, e), want_entry) << "entry " << e;
        }
    }
}

// Buffers of other depths, and no buffer at all, are left alone and so is the palette. The work
// runs inside one surface lock; a surface that will not lock changes neither pixels nor palette.
TEST_P(Reduce, OnlyLockedEightBitBuffers) {
    const Picture before = patterned();
    write(before);
    Palette palette = grey_ramp();
    const Palette original = palette;
    standin::clear_calls();
    EXPECT_EQ(kt_reduce(10, 2, palette.data()), 0);
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), kDirectX ? 1 : 0);
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Unlock"), kDirectX ? 1 : 0);
    if (bytes() != 1) {
        EXPECT_PICTURE(read(), before);
        EXPECT_EQ(palette, original);
    }
    if (kDirectX && bytes() == 1) {
        write(before);
        palette = original;
        standin::fail_call("IDirectDrawSurface::Lock");
        EXPECT_EQ(kt_reduce(10, 2, palette.data()), 0);
        EXPECT_PICTURE(read(), before);
        EXPECT_EQ(palette, original);
    }
    palette = original;
    kt_vbclose();
    EXPECT_EQ(kt_reduce(10, 2, palette.data()), 0);
    EXPECT_EQ(palette, original);
}

// Counts below 1 and offset + count past 256 are kept to what fits: everything merges into the one
// or few entries left, and nothing is written past the 768 bytes of the palette.
TEST_P(Reduce, CountsThatDoNotFitAreKeptToThePalette) {
    if (bytes() != 1) GTEST_SKIP() << "8-bit buffers only";
    struct Case {
        int offset, count, colours_left;
    } cases[] = {{0, 0, 1}, {0, -5, 1}, {250, 236, 6}, {255, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " count " << c.count);
        write(patterned());
        Palette palette = grey_ramp();
        EXPECT_EQ(kt_reduce(c.offset, c.count, palette.data()), 0);
        const Picture after = read();
        std::vector<uint32_t> distinct(after.pixels);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_EQ(int(distinct.size()), c.colours_left);
        for (uint32_t v : distinct) EXPECT_GE(int(v), c.offset);
    }
}

DRAW_SUITE(Reduce);
