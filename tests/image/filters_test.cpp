// Colour filters at every depth: the region, bitmap and triplet forms and the two single-value
// blends. Expected colours come from the component arithmetic written out exactly (integer
// rounding of the rational results, square roots found by integer search), not from lookup tables
// like the ones the library builds.
#include "../draw/draw_fixture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace kt;

namespace {

struct Rgb8 {
    int r, g, b;
    bool operator==(const Rgb8&) const = default;
};

// The nearest integer to num / den (num >= 0, den > 0) where the quotient never falls on a half.
int nearest(int64_t num, int64_t den) { return static_cast<int>((2 * num + den) / (2 * den)); }

// How a depth (or a bitmap beside it) stores a colour: 16-bit fields widened to the nearest of
// 0..255 and cut back by dropping their low bits; 24 bits as 0xRRGGBB; 32 bits the same with a top
// byte that the colour filters keep.
struct Format {
    int bits;
    bool layout555;

    int green_bits() const { return layout555 ? 5 : 6; }
    Rgb8 decode(uint32_t v) const {
        if (bits == 16) {
            const int gb = green_bits(), gmax = (1 << gb) - 1;
            const int b = int(v & 31), g = int(v >> 5) & gmax, r = int(v >> (5 + gb)) & 31;
            return {nearest(255 * r, 31), nearest(255 * g, gmax), nearest(255 * b, 31)};
        }
        return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
    }
    uint32_t encode(Rgb8 c, uint32_t old) const {
        if (bits == 16) {
            const int gb = green_bits();
            return uint32_t((c.r >> 3) << (5 + gb) | (c.g >> (8 - gb)) << 5 | (c.b >> 3));
        }
        const uint32_t v = uint32_t(c.r << 16 | c.g << 8 | c.b);
        return bits == 32 ? (old & 0xFF000000u) | v : v;
    }
};

// Per-component rules.
int contrast(int i, int low, int high) { return i <= low ? 0 : i >= high ? 255 : nearest(255 * (i - low), high - low); }
int gamma_two(int i) { return nearest(int64_t{i} * i, 255); }  // 255 (i/255)^2 = i^2 / 255
int gamma_half(int i) {  // 255 (i/255)^0.5 = sqrt(255 i); nearest n: n^2 + n < 255 i rounds up
    const int m = 255 * i;
    int n = 0;
    while ((n + 1) * (n + 1) <= m) ++n;
    return m > n * n + n ? n + 1 : n;
}
int blend(int f, int b, int a) { return nearest(f * a + b * (255 - a), 255); }
Rgb8 gray(Rgb8 c) {
    const int v = int(std::floor(0.299 * c.r + 0.5) + std::floor(0.587 * c.g + 0.5) + std::floor(0.114 * c.b + 0.5));
    return {v, v, v};
}

using ComponentRule = std::function<int(int)>;
Rgb8 each(Rgb8 c, const ComponentRule& f) { return {f(c.r), f(c.g), f(c.b)}; }

// Pixel values of n bitmap pixels of `bytes` bytes, spread over the whole range; 5-5-5 words keep bit
// 15 clear (what the filters do with it is the negative's business only).
std::vector<uint32_t> values(size_t n, uint32_t seed, int bytes, bool layout555) {
    std::vector<uint32_t> v(n);
    const uint32_t mask = bytes == 2 ? (layout555 ? 0x7FFFu : 0xFFFFu) : 0xFFFFFFu;
    for (size_t i = 0; i < n; ++i) v[i] = (0x9E3779B9u * uint32_t(i + seed) ^ 0x5A5A5Au * uint32_t(i)) & mask;
    return v;
}

std::vector<unsigned char> to_bytes(const std::vector<uint32_t>& v, int bytes) {
    std::vector<unsigned char> out(v.size() * size_t(bytes));
    for (size_t i = 0; i < v.size(); ++i) write_pixel(out.data() + i * size_t(bytes), bytes, v[i]);
    return out;
}

}  // namespace

class Filters : public DrawTest {
protected:
    Format buffer_format() const { return {GetParam().bits, GetParam().layout555}; }
    // Bitmaps beside the buffer: words at 16 bits, bytes B, G, R from 24 bits up.
    Format bitmap_format() const { return {GetParam().bits == 16 ? 16 : 24, GetParam().layout555}; }
    int bitmap_bytes() const { return GetParam().bits == 16 ? 2 : 3; }
    bool filters_apply() const { return GetParam().bits != 8; }
};

// Every region form over regions inside the buffer and reaching past its edges. Only the pixels of
// the region inside the buffer change, each taking the bitmap pixel (and opacity byte) of its own
// place in the region, counted row by row from the bottom.
TEST_P(Filters, RegionFormsChangeTheRegionAtTheGraphicsPosition) {
    const Format pf = buffer_format(), bf = bitmap_format();
    const int bb = bitmap_bytes();
    struct Placement {
        int x, y, width, height;
    } placements[] = {
        {3, 12, 7, 9},    // rows 4..12, columns 3..9
        {-2, 18, 9, 7},   // below-left corner: rows 12..15 and columns 0..6 show
        {20, 5, 8, 3},    // past the right edge
        {0, 15, 24, 16},  // the whole buffer
        // Sizes below 1 change nothing, the other side's size whatever it is.
        {3, 12, -7, 9},
        {3, 12, 7, -9},
        {3, 12, 0, 9},
        {3, 12, 7, 0},
        {0, 15, INT_MIN, INT_MIN},
    };
    for (const Placement& at : placements) {
        // The bitmaps hold a pixel or more even for an empty region.
        const size_t n = size_t(std::max(at.width, 1)) * size_t(std::max(at.height, 1));
        const std::vector<uint32_t> fg = values(n, 7, bb, pf.layout555), bg = values(n, 1234, bb, pf.layout555);
        const std::vector<unsigned char> fg_bytes = to_bytes(fg, bb), bg_bytes = to_bytes(bg, bb);
        std::vector<unsigned char> opacity(n);
        for (size_t i = 0; i < n; ++i) opacity[i] = static_cast<unsigned char>(i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : i * 37);
        const int a = 100;  // the current opacity

        // What a colour filter makes of buffer pixel `old` at region index i.
        using ColourRule = std::function<Rgb8(Rgb8 old, size_t i)>;
        auto colour = [&](ColourRule rule) {
            return [=](uint32_t old, size_t i) { return pf.encode(rule(pf.decode(old), i), old); };
        };
        auto blended = [&](bool with_bg, bool per_pixel) {
            return colour([=](Rgb8 old, size_t i) {
                const Rgb8 f = bf.decode(fg[i]), b = with_bg ? bf.decode(bg[i]) : old;
                const int o = per_pixel ? opacity[i] : a;
                return Rgb8{blend(f.r, b.r, o), blend(f.g, b.g, o), blend(f.b, b.b, o)};
            });
        };
        struct Case {
            const char* name;
            std::function<void(int, int)> run;
            std::function<uint32_t(uint32_t, size_t)> expect;
            bool whole_pixel = false;  // the negative: every bit, bit 15 of 5-5-5 words too
        } cases[] = {
            {"contrast 40..191", [](int w, int h) { kt_contvb(40, 191, w, h); },
             colour([](Rgb8 c, size_t) { return each(c, [](int i) { return contrast(i, 40, 191); }); })},
            {"gamma 2", [](int w, int h) { kt_gammavb(2.0, w, h); },
             colour([](Rgb8 c, size_t) { return each(c, gamma_two); })},
            {"gamma 0.5", [](int w, int h) { kt_gammavb(0.5, w, h); },
             colour([](Rgb8 c, size_t) { return each(c, gamma_half); })},
            {"gray", [](int w, int h) { kt_grayvb(w, h); }, colour([](Rgb8 c, size_t) { return gray(c); })},
            {"negative", [](int w, int h) { kt_photovb(w, h); },
             [&](uint32_t old, size_t) { return ~old & mask(); }, true},
            {"blend over the region", [&](int w, int h) { kt_blendvb(fg_bytes.data(), nullptr, w, h); },
             blended(false, false)},
            {"blend of two bitmaps", [&](int w, int h) { kt_blendvb(fg_bytes.data(), bg_bytes.data(), w, h); },
             blended(true, false)},
            {"per-pixel blend over the region",
             [&](int w, int h) { kt_blendvbv(fg_bytes.data(), nullptr, opacity.data(), w, h); }, blended(false, true)},
            {"per-pixel blend of two bitmaps",
             [&](int w, int h) { kt_blendvbv(fg_bytes.data(), bg_bytes.data(), opacity.data(), w, h); },
             blended(true, true)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << at.x << "," << at.y << " " << at.width << "x"
                                            << at.height);
            Picture before = patterned();
            // Bit 15 of 5-5-5 pixels matters to the negative only, which inverts it.
            if (pf.layout555 && !c.whole_pixel)
                for (uint32_t& v : before.pixels) v &= 0x7FFF;
            write(before);
            kt_opacity(a);
            kt_move(at.x, at.y);
            standin::clear_calls();
            c.run(at.width, at.height);
            EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), kDirectX ? 1 : 0);
            EXPECT_EQ(standin::call_count("IDirectDrawSurface::Unlock"), kDirectX ? 1 : 0);

            Picture want = before;
            if (filters_apply())
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const int col = x - at.x, row = at.y - y;  // row counted from the region's bottom
                        if (col < 0 || col >= at.width || row < 0 || row >= at.height) continue;
                        want.at(x, y) = c.expect(before.at(x, y), size_t(row) * size_t(at.width) + size_t(col));
                    }
            EXPECT_PICTURE(read(), want);
        }
    }
}

// The bitmap forms: count pixels from the source (or two sources) into the result, also with the
// result in place of a source; nothing past count pixels is touched, and nothing at all at 8 bits.
TEST_P(Filters, BitmapFormsFilterCountPixels) {
    const Format bf = bitmap_format();
    const int bb = bitmap_bytes();
    const size_t n = 37;
    const std::vector<uint32_t> src = values(n, 99, bb, bf.layout555), other = values(n, 5, bb, bf.layout555);
    std::vector<unsigned char> opacity(n);
    for (size_t i = 0; i < n; ++i) opacity[i] = static_cast<unsigned char>(i * 53);
    const int a = 200;
    auto colour = [&](std::function<Rgb8(Rgb8, size_t)> rule) {
        return [=](uint32_t v, size_t i) { return bf.encode(rule(bf.decode(v), i), v); };
    };
    auto blended = [&](bool per_pixel) {
        return colour([=](Rgb8 f, size_t i) {
            const Rgb8 b = bf.decode(other[i]);
            const int o = per_pixel ? opacity[i] : a;
            return Rgb8{blend(f.r, b.r, o), blend(f.g, b.g, o), blend(f.b, b.b, o)};
        });
    };
    const std::vector<unsigned char> other_bytes = to_bytes(other, bb);
    struct Case {
        const char* name;
        std::function<void(const unsigned char*, unsigned char*, int)> run;
        std::function<uint32_t(uint32_t, size_t)> expect;
    } cases[] = {
        {"contrast 0..85", [](const unsigned char* s, unsigned char* r, int k) { kt_contdcb(s, r, 0, 85, k); },
         colour([](Rgb8 c, size_t) { return each(c, [](int i) { return contrast(i, 0, 85); }); })},
        {"gamma 2", [](const unsigned char* s, unsigned char* r, int k) { kt_gammadcb(s, r, 2.0, k); },
         colour([](Rgb8 c, size_t) { return each(c, gamma_two); })},
        {"gamma 0.5", [](const unsigned char* s, unsigned char* r, int k) { kt_gammadcb(s, r, 0.5, k); },
         colour([](Rgb8 c, size_t) { return each(c, gamma_half); })},
        {"gray", [](const unsigned char* s, unsigned char* r, int k) { kt_graydcb(s, r, k); },
         colour([](Rgb8 c, size_t) { return gray(c); })},
        {"negative", [](const unsigned char* s, unsigned char* r, int k) { kt_photodcb(s, r, k); },
         [&](uint32_t v, size_t) { return ~v & (bb == 2 ? 0xFFFFu : 0xFFFFFFu); }},
        {"blend",
         [&](const unsigned char* s, unsigned char* r, int k) { kt_blenddcb(s, other_bytes.data(), r, k); },
         blended(false)},
        {"per-pixel blend",
         [&](const unsigned char* s, unsigned char* r, int k) {
             kt_blendvar(s, other_bytes.data(), opacity.data(), r, k);
         },
         blended(true)},
    };
    constexpr unsigned char kGuard = 0xE7;
    for (const Case& c : cases) {
        for (bool in_place : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (in_place ? " in place" : ""));
            kt_opacity(a);
            const std::vector<unsigned char> source = to_bytes(src, bb);
            std::vector<unsigned char> result(source.size() + 8, kGuard);
            std::vector<unsigned char> want = result;
            if (in_place) {
                std::copy(source.begin(), source.end(), result.begin());
                want = result;
            }
            const unsigned char* from = in_place ? result.data() : source.data();
            c.run(from, result.data(), int(n));
            if (filters_apply())
                for (size_t i = 0; i < n; ++i) write_pixel(want.data() + i * size_t(bb), bb, c.expect(src[i], i));
            EXPECT_EQ(result, want);
            if (!in_place) {
                EXPECT_EQ(source, to_bytes(src, bb));
            }
        }
        // Counts below 1: the result is not written at all.
        for (int count : {0, -1, INT_MIN}) {
            SCOPED_TRACE(testing::Message() << c.name << " count " << count);
            const std::vector<unsigned char> source = to_bytes(src, bb);
            std::vector<unsigned char> result(source.size(), kGuard);
            c.run(source.data(), result.data(), count);
            EXPECT_EQ(result, std::vector<unsigned char>(source.size(), kGuard));
        }
    }
}

// The two blends of single colour values: opacity 255 gives the foreground, 0 the background,
// anything between the rounded mixture of the widened fields; the plain average works on the stored
// fields themselves and truncates. Below 16 bits both give 0.
TEST_P(Filters, SingleValueBlends) {
    const Format pf = buffer_format();
    const uint32_t value_mask = GetParam().bits == 16 ? (pf.layout555 ? 0x7FFFu : 0xFFFFu) : 0xFFFFFFu;
    const std::vector<uint32_t> fgs = values(40, 3, 4, false), bgs = values(40, 77, 4, false);
    for (int a : {255, 0, 128, 1, 254, 77}) {
        kt_opacity(a);
        for (size_t i = 0; i < fgs.size(); ++i) {
            const uint32_t f = fgs[i] & value_mask, b = bgs[i] & value_mask;
            SCOPED_TRACE(testing::Message() << "opacity " << a << " values " << std::hex << f << " " << b);
            const Rgb8 cf = pf.decode(f), cb = pf.decode(b);
            uint32_t want = pf.encode({blend(cf.r, cb.r, a), blend(cf.g, cb.g, a), blend(cf.b, cb.b, a)}, 0);
            if (a == 255) want = f;
            if (a == 0) want = b;
            EXPECT_EQ(uint32_t(kt_blend(int(f), int(b))), filters_apply() ? want : 0u);

            // The average of the raw fields.
            uint32_t avg = 0;
            if (pf.bits == 16) {
                const int gb = pf.green_bits();
                const uint32_t fields[3][2] = {{uint32_t(5 + gb), 31}, {5, (1u << gb) - 1}, {0, 31}};
                for (const auto& fld : fields)
                    avg |= (((f >> fld[0] & fld[1]) + (b >> fld[0] & fld[1])) / 2) << fld[0];
            } else {
                for (int shift : {0, 8, 16}) avg |= (((f >> shift & 255) + (b >> shift & 255)) / 2) << shift;
            }
            EXPECT_EQ(uint32_t(kt_blend50(int(f), int(b))), filters_apply() ? avg : 0u);
        }
    }
    if (pf.bits >= 24) {
        kt_opacity(128);
        EXPECT_EQ(kt_blend(200 << 16 | 200 << 8 | 200, 100 << 16 | 100 << 8 | 100), 150 << 16 | 150 << 8 | 150);
        EXPECT_EQ(kt_blend50(0xFF00FF, 0x000001), 127 << 16 | 128);
    }
}

// With no active buffer the region forms change nothing; in the DirectX variant a surface that will
// not lock is not written either, and every call leaves the lock count where it found it.
TEST_P(Filters, RegionFormsNeedALockedActiveBuffer) {
    const int bb = bitmap_bytes();
    const std::vector<unsigned char> fg = to_bytes(values(16 * 16, 1, bb, false), bb);
    const std::vector<unsigned char> opacity(16 * 16, 200);
    const std::function<int()> calls[] = {
        [] { return kt_contvb(10, 100, 16, 16); },
        [] { return kt_gammavb(2.0, 16, 16); },
        [] { return kt_grayvb(16, 16); },
        [] { return kt_photovb(16, 16); },
        [&] { return kt_blendvb(fg.data(), nullptr, 16, 16); },
        [&] { return kt_blendvbv(fg.data(), nullptr, opacity.data(), 16, 16); },
    };
    const Picture before = patterned();
    write(before);
    kt_opacity(255);
    kt_move(0, 15);
    const int handle = kt_vbhandle();
    kt_vbclose();
    for (const auto& call : calls) EXPECT_EQ(call(), 0);
    kt_vbopen(handle);
    EXPECT_PICTURE(read(), before);

    if (!kDirectX) return;
    for (const auto& call : calls) {
        standin::fail_call("IDirectDrawSurface::Lock");
        EXPECT_EQ(call(), 0);
        EXPECT_PICTURE(read(), before);
    }
    standin::clear_calls();
    {
        PixelLock held;  // an outer bracket: the filters nest inside it and lock no further
        ASSERT_TRUE(held);
        for (const auto& call : calls) call();
        EXPECT_EQ(standin::call_count("IDirectDrawSurface::Lock"), 1);
        EXPECT_EQ(standin::call_count("IDirectDrawSurface::Unlock"), 0);
    }
    EXPECT_EQ(standin::call_count("IDirectDrawSurface::Unlock"), 1);
}

DRAW_SUITE(Filters);

// The triplet forms need no buffer. Each component of every triplet runs through the rule: the
// triplets hold every level in each of red, green and blue.
TEST(FilterTriplets, EveryLevelFollowsTheRule) {
    std::vector<unsigned char> levels(768);
    for (int i = 0; i < 256; ++i) {
        levels[size_t(3 * i)] = static_cast<unsigned char>(i);
        levels[size_t(3 * i + 1)] = static_cast<unsigned char>(255 - i);
        levels[size_t(3 * i + 2)] = static_cast<unsigned char>(i * 7);
    }
    auto run = [&](const std::function<void(unsigned char*)>& filter) {
        std::vector<unsigned char> out(levels);
        out.push_back(0xE7);  // a guard after the 256 triplets
        filter(out.data());
        EXPECT_EQ(out.back(), 0xE7);
        out.pop_back();
        return out;
    };
    // A component rule over every level; ties of the contrast ramp may round either way, since the
    // ramp is a running floating-point sum.
    auto expect_each = [&](const std::vector<unsigned char>& out, const std::function<std::pair<int, int>(int)>& range) {
        for (size_t k = 0; k < 768; ++k) {
            const auto [lo, hi] = range(levels[k]);
            EXPECT_TRUE(out[k] >= lo && out[k] <= hi) << "level " << int(levels[k]) << " gave " << int(out[k]);
        }
    };
    auto exactly = [](ComponentRule f) { return [f](int i) { return std::pair{f(i), f(i)}; }; };

    {
        SCOPED_TRACE("contrast 50..200");
        expect_each(run([](unsigned char* p) { kt_contrgb(p, 50, 200, 256); }), [](int i) {
            if (i <= 50) return std::pair{0, 0};
            if (i >= 200) return std::pair{255, 255};
            const int num = 255 * (i - 50), den = 150;
            return 2 * (num % den) == den ? std::pair{num / den, num / den + 1} : std::pair{nearest(num, den), nearest(num, den)};
        });
        const std::vector<unsigned char> out = run([](unsigned char* p) { kt_contrgb(p, 50, 200, 256); });
        EXPECT_EQ(out[3 * 51], 2);
        EXPECT_EQ(out[3 * 199], 253);
    }
    for (auto [low, high] : {std::pair{200, 50}, std::pair{90, 90}}) {
        SCOPED_TRACE(testing::Message() << "contrast " << low << ".." << high);
        EXPECT_EQ(run([&](unsigned char* p) { kt_contrgb(p, low, high, 256); }), levels);
    }
    {
        SCOPED_TRACE("contrast 0..256");
        expect_each(run([](unsigned char* p) { kt_contrgb(p, 0, 256, 256); }),
                    exactly([](int i) { return contrast(i, 0, 256); }));
    }
    {
        SCOPED_TRACE("gamma");
        expect_each(run([](unsigned char* p) { kt_gammargb(p, 2.0, 256); }), exactly(gamma_two));
        expect_each(run([](unsigned char* p) { kt_gammargb(p, 0.5, 256); }), exactly(gamma_half));
        EXPECT_EQ(run([](unsigned char* p) { kt_gammargb(p, 1.0, 256); }), levels);
        EXPECT_EQ(gamma_two(128), 64);
    }
    {
        SCOPED_TRACE("gray");
        const std::vector<unsigned char> out = run([](unsigned char* p) { kt_grayrgb(p, 256); });
        for (int i = 0; i < 256; ++i) {
            const Rgb8 g = gray({levels[size_t(3 * i)], levels[size_t(3 * i + 1)], levels[size_t(3 * i + 2)]});
            EXPECT_EQ((Rgb8{out[size_t(3 * i)], out[size_t(3 * i + 1)], out[size_t(3 * i + 2)]}), g) << "triplet " << i;
        }
        unsigned char red_white[] = {255, 0, 0, 255, 255, 255};
        kt_grayrgb(red_white, 2);
        EXPECT_EQ(std::vector<unsigned char>(red_white, red_white + 6), (std::vector<unsigned char>{76, 76, 76, 255, 255, 255}));
    }
    {
        SCOPED_TRACE("negative");
        const std::vector<unsigned char> out = run([](unsigned char* p) { kt_photorgb(p, 256); });
        for (size_t k = 0; k < 768; ++k) EXPECT_EQ(out[k], 255 - levels[k]);
        EXPECT_EQ(run([](unsigned char* p) { kt_photorgb(p, 256), kt_photorgb(p, 256); }), levels);
    }
    {
        SCOPED_TRACE("counts below 1 change nothing");
        EXPECT_EQ(run([](unsigned char* p) {
                      kt_contrgb(p, 10, 20, 0);
                      kt_gammargb(p, 2.0, -1);
                      kt_grayrgb(p, 0);
                      kt_photorgb(p, INT_MIN);
                  }),
                  levels);
    }
}

// Levels and gammas the caller should not pass still build a table inside its 256 entries and give
// levels in range: a contrast ramp far wider than 0..256, and gammas of 0, below 0 and not a number.
TEST(FilterTriplets, OutOfRangeArgumentsStayInsideTheTable) {
    std::vector<unsigned char> levels(768);
    for (size_t k = 0; k < 768; ++k) levels[k] = static_cast<unsigned char>(k / 3);
    for (auto [low, high] : {std::pair{-1000, 5000}, std::pair{INT_MIN, INT_MAX}, std::pair{300, 400}}) {
        std::vector<unsigned char> out(levels);
        EXPECT_EQ(kt_contrgb(out.data(), low, high, 256), 0);
        for (size_t k = 3; k < 768; ++k) EXPECT_GE(out[k], out[k - 3]) << "ramp " << low << ".." << high;
    }
    std::vector<unsigned char> out(levels);
    kt_contrgb(out.data(), 300, 400, 256);
    EXPECT_EQ(out, std::vector<unsigned char>(768, 0));
    for (double g : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<unsigned char> o(levels);
        EXPECT_EQ(kt_gammargb(o.data(), g, 256), 0);
        EXPECT_EQ(o[0], 0);
    }
    std::vector<unsigned char> zero(levels);
    kt_gammargb(zero.data(), 0.0, 256);  // every level above 0 to the top: x^0 = 1
    for (size_t k = 3; k < 768; ++k) EXPECT_EQ(zero[k], 255);
}
