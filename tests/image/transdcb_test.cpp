// Conversion between 5-5-5 words, 5-6-5 words and B, G, R triplets.
#include <KTWIN.H>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The low byte comes first whatever the host's byte order, so word(0x0211) is the bytes 0x11,
// 0x02.
Bytes word(uint16_t w) { return {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)}; }
Bytes bgr(unsigned char b, unsigned char g, unsigned char r) { return {b, g, r}; }

// Filling the destination with 0xEE lets a caller see which bytes the conversion left alone. The
// zero return is expected even when there is nothing to convert, so the empty and unknown-format
// cases can share this helper.
Bytes convert(const Bytes& source, int from, int to, int count, size_t dest_size, unsigned char fill = 0xEE) {
    Bytes dest(dest_size, fill);
    EXPECT_EQ(kt_transdcb(source.data(), dest.data(), from, to, count), 0);
    return dest;
}

}  // namespace

TEST(TransDcb, ConvertsOnePixelAsTheTableSays) {
    struct Case {
        int from, to;
        Bytes source, expected;
    };
    // Widening scales a field to 255 and drops the fraction: in 0x0211 blue is 17 and green 16,
    // and 17 * 255 / 31 gives 139, 16 * 255 / 31 gives 131. Narrowing keeps only the top bits:
    // 0x08, 0x04, 0x10 become blue 1, green 1, red 2, which is 0x1021. From 15 to 16 green gains a
    // zero low bit, hence 0xFFDF for white.
    const Case cases[] = {
        {15, 24, word(0x7FFF), bgr(255, 255, 255)},
        {15, 24, word(0x0001), bgr(8, 0, 0)},
        {15, 24, word(0xFC00), bgr(0, 0, 255)},  // bit 15 is not red
        {15, 24, word(0x0211), bgr(139, 131, 0)},
        {16, 24, word(0x0400), bgr(0, 129, 0)},
        {16, 24, word(0xFFFF), bgr(255, 255, 255)},
        {16, 24, word(0x0821), bgr(8, 4, 8)},
        {24, 16, bgr(0xFF, 0xFF, 0xFF), word(0xFFFF)},
        {24, 15, bgr(0xFF, 0xFF, 0xFF), word(0x7FFF)},
        {24, 16, bgr(0x07, 0x03, 0x07), word(0x0000)},
        {24, 16, bgr(0x08, 0x04, 0x10), word(0x1021)},
        {24, 15, bgr(0x08, 0x08, 0x10), word(0x0821)},
        {15, 16, word(0x7FFF), word(0xFFDF)},
        {15, 16, word(0x8421), word(0x0841)},
        {16, 15, word(0xFFFF), word(0x7FFF)},
        {16, 15, word(0x0820), word(0x0400)},  // green's low bit dropped
        {16, 15, word(0x0841), word(0x0421)},
        {15, 15, word(0x8421), word(0x8421)},  // copies keep every bit
        {16, 16, word(0x1234), word(0x1234)},
        {24, 24, bgr(1, 2, 3), bgr(1, 2, 3)},
        {0x10F, 0x218, word(0x7FFF), bgr(255, 255, 255)},  // formats by their low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        // One spare byte past the pixel keeps its fill unless the conversion writes too far.
        Bytes dest = convert(c.source, c.from, c.to, 1, c.expected.size() + 1);
        EXPECT_EQ(Bytes(dest.begin(), dest.end() - 1), c.expected);
        EXPECT_EQ(dest.back(), 0xEE) << "wrote past the pixel";
    }
}

// Widening to triplets and narrowing back gives every word again.
TEST(TransDcb, WordsSurviveTheTripletRoundTrip) {
    for (int format : {15, 16}) {
        // Format 15 stops at 0x7FFF because bit 15 is lost in widening and could not come back.
        const int count = format == 15 ? 0x8000 : 0x10000;
        Bytes words(size_t(count) * 2);
        for (int w = 0; w < count; ++w) {
            words[size_t(w) * 2] = static_cast<unsigned char>(w);
            words[size_t(w) * 2 + 1] = static_cast<unsigned char>(w >> 8);
        }
        const Bytes triplets = convert(words, format, 24, count, size_t(count) * 3);
        EXPECT_EQ(convert(triplets, 24, format, count, words.size()), words) << format;
    }
}

TEST(TransDcb, NothingForAnEmptyCountOrAnUnknownFormat) {
    const Bytes source = {1, 2, 3, 4, 5, 6};
    const Bytes untouched(6, 0xEE);
    EXPECT_EQ(convert(source, 24, 16, 0, 6), untouched);
    EXPECT_EQ(convert(source, 24, 16, -1, 6), untouched);
    EXPECT_EQ(convert(source, 15, 24, INT32_MIN, 6), untouched);
    // 0x100 is not zero, but its low byte is, so it counts as format 0. Six bytes hold two pixels
    // of 24 bits, the largest known format.
    for (auto [from, to] : {std::pair{32, 24}, {24, 32}, {8, 16}, {16, 0}, {0x100, 24}})
        EXPECT_EQ(convert(source, from, to, 2, 6), untouched) << from << " to " << to;
}

// Narrowing in place reads each pixel before its result overwrites it; a copy onto itself is a no-op.
TEST(TransDcb, ConvertsInPlace) {
    Bytes data = {0xFF, 0xFF, 0xFF, 0x08, 0x04, 0x10, 0x00, 0x00, 0xF8};
    ASSERT_EQ(kt_transdcb(data.data(), data.data(), 24, 16, 3), 0);
    const Bytes expected = {0xFF, 0xFF, 0x21, 0x10, 0x00, 0xF8};
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 6), expected);
    // Three triplets shrink from 9 bytes to 6, so the last source triplet must still be there.
    EXPECT_EQ(Bytes(data.begin() + 6, data.end()), Bytes({0x00, 0x00, 0xF8}));

    // These are the words 0x7FFF and 0x8421, which become 0xFFDF and 0x0841.
    Bytes words = {0xFF, 0x7F, 0x21, 0x84};
    ASSERT_EQ(kt_transdcb(words.data(), words.data(), 15, 16, 2), 0);
    EXPECT_EQ(words, Bytes({0xDF, 0xFF, 0x41, 0x08}));
    ASSERT_EQ(kt_transdcb(words.data(), words.data(), 16, 16, 2), 0);
    EXPECT_EQ(words, Bytes({0xDF, 0xFF, 0x41, 0x08}));
}
