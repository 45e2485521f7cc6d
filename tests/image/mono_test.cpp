// Mono bitmaps drawn, clipped and read back, against pictures built bit by bit from the layout rule:
// bit k (most significant first) of byte j of stored row i lies at (x + 8j + k, y - i).
#include "../draw/draw_fixture.h"

#include <climits>

using namespace kt;

namespace {

constexpr int kBytes = 2;  // map bytes per row
constexpr int kRows = 5;

// Every byte different, with runs and gaps inside each byte.
const std::vector<unsigned char> kMap = {0xB5, 0x3C, 0x81, 0xFF, 0x7E, 0x00, 0xC3, 0x5A, 0x1F, 0xE9};

struct Area {
    int64_t minx, maxx, miny, maxy;
    bool contains(int64_t x, int64_t y) const { return x >= minx && x <= maxx && y >= miny && y <= maxy; }
};

class Mono : public DrawTest {
protected:
    // The background with the map's set bits at (x, y) painted v where they fall inside box.
    static Picture drawn(Picture p, int64_t x, int64_t y, const Area& box, uint32_t v) {
        for (int i = 0; i < kRows; ++i)
            for (int j = 0; j < kBytes; ++j)
                for (int k = 0; k < 8; ++k) {
                    const int64_t px = x + 8 * j + k, py = y - i;
                    if ((kMap[i * kBytes + j] >> (7 - k)) & 1 && box.contains(px, py)) p.set(px, py, v);
                }
        return p;
    }
    static Area whole() { return {0, kWidth - 1, 0, kHeight - 1}; }
};

// Inside, and cut by each edge of the buffer: the unclipped form draws what falls inside and
// touches nothing else (the sanitizer watches the rest).
TEST_P(Mono, DrawmapPlacesEveryBitAndKeepsToTheBuffer) {
    const uint32_t c = use_colour(colour());
    const std::pair<int, int> positions[] = {{3, 9}, {-5, 9}, {13, 9}, {3, 2}, {3, 17}, {-100, 300}, {INT_MAX, INT_MIN}};
    for (auto [x, y] : positions) {
        const Picture background = patterned();
        write(background);
        kt_move(x, y);
        EXPECT_EQ(kt_drawmap(kMap.data(), kBytes, kRows), 0);
        EXPECT_PICTURE(read(), drawn(background, x, y, whole(), c)) << x << "," << y;
        expect_position(x, y);
    }
}

// The clip edges cut inside bytes (masks), skip whole bytes, cut rows at the top and bottom, and
// a clip narrower than a byte draws only the bits between its edges.
TEST_P(Mono, ClipmapDrawsExactlyTheBitsInsideTheClip) {
    const uint32_t c = use_colour(colour());
    struct Case {
        int x, y;
        ClipRect clip;
    };
    const Case cases[] = {
        {4, 10, {7, 23, 0, 15}},    // clip minimum 3 right of x: mask 0x1F on the first byte
        {4, 10, {0, 14, 0, 15}},    // right edge inside the second byte
        {0, 10, {10, 12, 0, 15}},   // narrower than a byte, inside the second byte
        {2, 10, {5, 8, 0, 15}},     // a narrow clip across the byte boundary
        {-6, 10, {3, 23, 0, 15}},   // whole first byte skipped
        {4, 10, {0, 23, 7, 8}},     // rows cut above and below
        {4, 12, {0, 23, 0, 10}},    // bottom rows skipped from the start of the map
        {4, 10, {21, 23, 0, 15}},   // map ends left of the clip: nothing
        {4, 10, {0, 3, 0, 15}},     // map starts right of the clip: nothing
        {4, 10, {0, 23, 11, 15}},   // every row below the clip: nothing
    };
    for (const Case& k : cases) {
        const Picture background = patterned();
        write(background);
        kt_setclip(k.clip.minx, k.clip.maxx, k.clip.miny, k.clip.maxy);
        kt_move(k.x, k.y);
        kt_clipmap(kMap.data(), kBytes, kRows);
        const Area box{k.clip.minx, k.clip.maxx, k.clip.miny, k.clip.maxy};
        EXPECT_PICTURE(read(), drawn(background, k.x, k.y, box, c)) << k.x << "," << k.y << " clip " << k.clip.minx
                                                                     << ".." << k.clip.maxx;
    }
}

// What drawmap draws on another colour, getmap reads back bit for bit; pixels outside the buffer
// read as clear bits.
TEST_P(Mono, GetmapReadsBackWhatDrawmapDrew) {
    const std::pair<int, int> positions[] = {{5, 12}, {-3, 12}, {12, 2}};
    for (auto [x, y] : positions) {
        use_colour(0);
        clear(0x11111111 & mask());
        use_colour(colour());
        kt_move(x, y);
        kt_drawmap(kMap.data(), kBytes, kRows);
        std::vector<unsigned char> got(kMap.size(), 0xEE);
        EXPECT_EQ(kt_getmap(got.data(), kBytes, kRows), 0);
        std::vector<unsigned char> want(kMap.size(), 0);
        for (int i = 0; i < kRows; ++i)
            for (int j = 0; j < kBytes; ++j)
                for (int k = 0; k < 8; ++k)
                    if (whole().contains(int64_t{x} + 8 * j + k, int64_t{y} - i))
                        want[i * kBytes + j] |= kMap[i * kBytes + j] & (0x80 >> k);
        EXPECT_EQ(got, want) << x << "," << y;
    }
}

// At 32 bits the whole pixel is compared: a pixel differing only in its top byte is not the colour.
TEST_P(Mono, GetmapComparesTheWholePixel) {
    Picture p(kWidth, kHeight, 0);
    const uint32_t c = colour() & mask();
    p.at(0, 3) = c;
    p.at(1, 3) = c ^ (bytes() == 4 ? 0x01000000u : 0x01u);
    p.at(7, 3) = c;
    write(p);
    use_colour(colour());
    kt_move(0, 3);
    unsigned char got = 0;
    kt_getmap(&got, 1, 1);
    EXPECT_EQ(got, 0x81);
}

TEST_P(Mono, NothingWithoutABufferOrWithEmptySizes) {
    use_colour(colour());
    const Picture background = patterned();
    write(background);
    kt_move(2, 8);
    std::vector<unsigned char> got(kMap.size(), 0xEE);
    for (auto [w, h] : {std::pair{0, 3}, {2, 0}, {-1, 3}, {2, INT_MIN}}) {
        kt_drawmap(kMap.data(), w, h);
        kt_clipmap(kMap.data(), w, h);
        kt_getmap(got.data(), w, h);
    }
    EXPECT_PICTURE(read(), background);
    const int handle = kt_vbhandle();
    kt_vbclose();
    EXPECT_EQ(kt_drawmap(kMap.data(), kBytes, kRows), 0);
    EXPECT_EQ(kt_clipmap(kMap.data(), kBytes, kRows), 0);
    EXPECT_EQ(kt_getmap(got.data(), kBytes, kRows), 0);
    EXPECT_EQ(got, std::vector<unsigned char>(kMap.size(), 0xEE));
    kt_vbopen(handle);
    EXPECT_PICTURE(read(), background);
}

DRAW_SUITE(Mono);

}  // namespace
