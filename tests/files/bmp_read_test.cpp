// kt_showbmp and the BMP queries against files made by PIL, netpbm and ImageMagick, checked against
// PIL's own decoding of the same files, in every buffer depth; and hand-made hostile files that
// must give a code or a clipped picture without touching memory outside the buffer.
#include "file_fixture.h"

#include "../draw/draw_fixture.h"

#include <core/colors.h>
#include <files/file_access.h>
#if KT_DIRECTX
#include <core/directdraw_state.h>
#endif

#include <climits>
#include <unistd.h>
#include <map>
#include <memory>
#include <sstream>

using namespace files_test;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// A decoded picture, top row first.
struct Reference {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Sample files made once per test program, in one directory.
class Samples {
public:
    static Samples& get() {
        static Samples s;
        return s;
    }
    bool ok() const { return dir_.ok(); }
    std::string path(const std::string& name) const { return dir_.file(name); }

    // A file made by a shell command the first time it is asked for; empty when the tool failed.
    std::string made(const std::string& name, const std::string& command) {
        auto it = made_.find(name);
        if (it != made_.end()) return it->second;
        const std::string out = path(name);
        std::string cmd = command;
        for (size_t at; (at = cmd.find("@OUT")) != std::string::npos;) cmd.replace(at, 4, quoted(out));
        for (size_t at; (at = cmd.find("@DIR")) != std::string::npos;) cmd.replace(at, 4, quoted(dir_.path().string()));
        const bool done = run_command(cmd).status == 0 && !read_bytes(out).empty();
        return made_[name] = done ? out : std::string();
    }

    // PIL's sample picture of a kind, as a PIL BMP (or PPM for the other tools).
    std::string pil(const std::string& kind, int w, int h, const std::string& ext = "bmp") {
        const std::string name = kind + "_" + std::to_string(w) + "x" + std::to_string(h) + "." + ext;
        return made(name, script() + " make " + kind + " " + std::to_string(w) + " " + std::to_string(h) + " @OUT");
    }

    static std::string script() { return std::string(python()) + " " + quoted(KT_BMP_SAMPLES); }

private:
    Samples() = default;
    TempDir dir_;
    std::map<std::string, std::string> made_;
};

// PIL's decoding of a file as RGB.
Reference decode(const std::string& file) {
    TempDir tmp;
    Reference ref;
    const CommandResult r = run_command(Samples::script() + " decode " + quoted(file) + " " + quoted(tmp.file("rgb")));
    std::istringstream size(r.output);
    size >> ref.width >> ref.height;
    const Bytes raw = read_bytes(tmp.file("rgb"));
    if (r.status != 0 || raw.size() != size_t(ref.width) * ref.height * 3) return {};
    for (size_t i = 0; i < raw.size(); i += 3) ref.pixels.push_back({raw[i], raw[i + 1], raw[i + 2]});
    return ref;
}

// PIL's palette indices of a palette file, top row first.
Bytes decode_indices(const std::string& file) {
    TempDir tmp;
    if (run_command(Samples::script() + " indices " + quoted(file) + " " + quoted(tmp.file("idx"))).status != 0)
        return {};
    return read_bytes(tmp.file("idx"));
}

Rgb palette_colour(int index) {
    const PALETTEENTRY& e = kt::palette.entries[index];
    return {e.peRed, e.peGreen, e.peBlue};
}

std::string sample_path(const char* kind);

class BmpReadTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        kt_imagebuf(nullptr, 0);
        if (!Samples::get().ok() || !have_pil()) GTEST_SKIP() << "python3 with PIL missing";
    }
    void TearDown() override {
        kt_imagebuf(nullptr, 0);
        EXPECT_EQ(standin::live_objects("file"), 0) << "a file was left open";
#if KT_DIRECTX
        EXPECT_EQ(kt::dd.lock_count, 0) << "the surface was left locked";
#endif
        DrawTest::TearDown();
    }

    bool eight() const { return GetParam().bits == 8; }

    // The pixel a direct-colour buffer holds for a colour.
    uint32_t pixel_of(const Rgb& c) const {
        if (GetParam().bits == 16) return kt::pack16(c.r, c.g, c.b);
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    }

    // The buffer shows the reference with its upper-left corner at (x0, y0); elsewhere it still holds
    // `before` (unless outside is false: a colour reduction renumbers every pixel of an 8-bit buffer).
    void expect_shown(const Reference& ref, int x0, int y0, const Picture& before, bool outside = true) {
        const Picture now = read();
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x) {
                const bool in = x >= x0 && y >= y0 && x < x0 + ref.width && y < y0 + ref.height;
                bool ok;
                if (!in) ok = !outside || now.at(x, y) == before.at(x, y);
                else if (eight()) ok = palette_colour(int(now.at(x, y))) == ref.at(x - x0, y - y0);
                else ok = (now.at(x, y) & 0xFFFFFF) == pixel_of(ref.at(x - x0, y - y0));
                if (!ok && wrong++ == 0) first << " first at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << first.str();
    }

    // Shows bytes in memory mode from a caller buffer of exactly their size, so that a read past
    // the end shows; the file name is ignored.
    static int show_from_memory(const Bytes& bytes, int flags) {
        std::unique_ptr<unsigned char[]> memory(new unsigned char[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), memory.get());
        kt_imagebuf(memory.get(), static_cast<int>(bytes.size()));
        const int r = kt_showbmp("no such file", flags | 4);
        kt_imagebuf(nullptr, 0);
        return r;
    }
};

// Samples from the outside tools: name, how it is made, and whether it has 24 bits per pixel.
struct Sample {
    const char* name;
    bool direct;  // 24 bits per pixel: refused on 8-bit buffers
};

const Sample kSamples[] = {
    {"pil_rgb24", true},      {"pil_p8", false},       {"pil_bw1", false},      {"netpbm_4", false},
    {"netpbm_1", false},      {"netpbm_8", false},     {"netpbm_os2_4", false}, {"netpbm_os2_8", false},
    {"netpbm_os2_1", false},  {"netpbm_os2_24", true}, {"magick_v5_24", true},  {"magick_v3_8", false},
    {"topdown_24", true},     {"topdown_8", false},
};

std::string sample_path(const char* kind) {
    Samples& s = Samples::get();
    const std::string k = kind;
    auto ppm = [&](const char* colours) { return s.pil(colours, 13, 9, "ppm"); };
    auto netpbm = [&](const std::string& opts, const char* colours) {
        const std::string src = ppm(colours);
        if (src.empty() || !have_program("ppmtobmp")) return std::string();
        return s.made(k + ".bmp", "ppmtobmp " + opts + " " + quoted(src) + " > @OUT 2>/dev/null");
    };
    auto magick = [&](const std::string& args, const char* colours) {
        const std::string src = ppm(colours);
        const std::string tool = access("/usr/bin/convert", X_OK) == 0 ? "/usr/bin/convert" : "convert";
        if (src.empty()) return std::string();
        return s.made(k + ".bmp", tool + " " + quoted(src) + " " + args + " 2>/dev/null");
    };
    if (k == "pil_rgb24") return s.pil("rgb24", 13, 9);
    if (k == "pil_p8") return s.pil("p8", 13, 9);
    if (k == "pil_bw1") return s.pil("bw1", 13, 9);
    if (k == "netpbm_4") return netpbm("-windows -bpp=4", "colors16");
    if (k == "netpbm_1") return netpbm("-windows -bpp=1", "colors2");
    if (k == "netpbm_8") return netpbm("-windows -bpp=8", "colors200");
    if (k == "netpbm_os2_4") return netpbm("-os2 -bpp=4", "colors16");
    if (k == "netpbm_os2_8") return netpbm("-os2 -bpp=8", "colors200");
    if (k == "netpbm_os2_1") return netpbm("-os2 -bpp=1", "colors2");
    if (k == "netpbm_os2_24") return netpbm("-os2 -bpp=24", "rgb24");
    if (k == "magick_v5_24") return magick("BMP:@OUT", "rgb24");
    if (k == "magick_v3_8") return magick("-type palette -compress none BMP3:@OUT", "colors200");
    if (k == "magick_rle8") return magick("-type palette -compress RLE BMP3:@OUT", "colors200");
    if (k == "magick_565") return magick("-define bmp:subtype=RGB565 BMP:@OUT", "rgb24");
    if (k == "pil_rgba32") return s.pil("rgba32", 13, 9);
    if (k == "topdown_24" || k == "topdown_8") {
        const std::string src = s.pil(k == "topdown_24" ? "rgb24" : "p8", 13, 9);
        return src.empty() ? src : s.made(k + ".bmp", Samples::script() + " flip " + quoted(src) + " @OUT");
    }
    return {};
}

// Every sample, in file mode, in memory mode and through an image buffer so small that the rows
// cross many chunks, shows what PIL decodes; 24-bit files are refused on 8-bit buffers.
TEST_P(BmpReadTest, SamplesFromOtherToolsShowAsTheyDecode) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        const std::string file = sample_path(sample.name);
        if (file.empty()) {
            const std::string name = sample.name;
            const char* tool = name.rfind("netpbm", 0) == 0 ? "ppmtobmp" : name.rfind("magick", 0) == 0 ? "convert" : "";
            if (*tool && !have_program(tool)) continue;  // scripts/test installs it
            ADD_FAILURE() << "could not make the sample";
            continue;
        }
        const Reference ref = decode(file);
        ASSERT_EQ(ref.width, 13);
        ASSERT_EQ(ref.height, 9);
        const Bytes bytes = read_bytes(file);
        const uint32_t offbits = get32(bytes, 10);
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(mode == 0 ? "file" : mode == 1 ? "memory" : "small chunks");
            clear(0);
            const Picture before = read();
            Bytes small(offbits + 5);
            int r;
            if (mode == 1) {
                r = show_from_memory(bytes, 0);
            } else {
                if (mode == 2) kt_imagebuf(small.data(), static_cast<int>(small.size()));
                r = kt_showbmp(file.c_str(), 0);
                kt_imagebuf(nullptr, 0);
            }
            if (sample.direct && eight()) {
                EXPECT_EQ(r, 3);
                EXPECT_EQ(read(), before);
                continue;
            }
            ASSERT_EQ(r, 0);
            expect_shown(ref, 0, 0, before, !eight());
        }
    }
}

// Compressed, bit-field and 16- or 32-bit files are refused before anything is drawn.
TEST_P(BmpReadTest, UnsupportedFilesAreRefused) {
    Bytes rgb16 = read_bytes(sample_path("pil_rgb24"));
    ASSERT_FALSE(rgb16.empty());
    put16(rgb16, 28, 16);  // 16 bits without bit fields
    ASSERT_TRUE(write_bytes(Samples::get().path("rgb16.bmp"), rgb16));
    const struct {
        std::string file;
        int code;
    } cases[] = {{sample_path("magick_rle8"), 4},
                 {sample_path("magick_565"), 4},
                 {sample_path("pil_rgba32"), 3},
                 {Samples::get().path("rgb16.bmp"), 3},
                 {Samples::get().path("no such file.bmp"), 1}};
    clear(0x5A);
    const Picture before = read();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.file.empty());
        EXPECT_EQ(kt_showbmp(c.file.c_str(), 0), c.code);
        EXPECT_EQ(read(), before);
    }
}

// Placement at the graphics position and clipping at every edge of the buffer, against the
// reference shifted by the same amount.
TEST_P(BmpReadTest, PlacementAndClipping) {
    const std::string file = sample_path(eight() ? "netpbm_4" : "pil_rgb24");
    const std::string tall = Samples::get().pil(eight() ? "p8" : "rgb24", 5, 40);
    ASSERT_FALSE(file.empty());
    ASSERT_FALSE(tall.empty());
    const Reference ref = decode(file), tall_ref = decode(tall);
    const struct {
        int x, y, flags;
        const Reference* ref;
        const std::string* file;
    } cases[] = {
        {5, 3, 2, &ref, &file},     {5, 3, 0, &ref, &file},   {-4, -3, 2, &ref, &file}, {20, 12, 2, &ref, &file},
        {-12, 15, 2, &ref, &file},  {3, -30, 2, &tall_ref, &tall}, {19, 2, 2, &tall_ref, &tall},
        {24, 0, 2, &ref, &file},    {0, 16, 2, &ref, &file},  {-13, 0, 2, &ref, &file}, {0, -9, 2, &ref, &file},
        {INT_MIN, INT_MAX, 2, &ref, &file}, {INT_MAX, INT_MIN, 2, &ref, &file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " flags " << c.flags);
        write(patterned());
        const Picture before = read();
        kt_move(c.x, c.y);
        // Keep the palette on 8-bit buffers so the pixels outside the image keep their indices; the
        // 4-bit file's pixels are then n + 10, so its colours are set by hand to compare.
        ASSERT_EQ(kt_showbmp(c.file->c_str(), c.flags | (eight() ? 1 : 0)), 0);
        if (eight()) {
            unsigned char rgb[768] = {};
            const int n = kt_bmppal(c.file->c_str(), rgb);
            ASSERT_GT(n, 0);
            const int first = c.file == &file ? 10 : 0;
            kt_setdacs(first, n, rgb);
            if (c.file == &tall) {
                // 8-bit indices with flag 1 are the file's own.
                const Bytes idx = decode_indices(tall);
                const Picture now = read();
                for (int y = 0; y < now.height; ++y)
                    for (int x = 0; x < now.width; ++x) {
                        const int64_t ix = int64_t{x} - c.x, iy = int64_t{y} - c.y;
                        const bool in = ix >= 0 && iy >= 0 && ix < 5 && iy < 40;
                        EXPECT_EQ(now.at(x, y), in ? idx[size_t(iy) * 5 + size_t(ix)] : before.at(x, y)) << x << "," << y;
                    }
                continue;
            }
        }
        const int x0 = c.flags ? c.x : 0, y0 = c.flags ? c.y : 0;
        expect_shown(*c.ref, x0, y0, before);
    }
    expect_position(INT_MAX, INT_MIN);  // the graphics position is not moved
}

// A 24-bit file on a 32-bit buffer writes three bytes of each pixel; the fourth keeps its value.
TEST_P(BmpReadTest, FourthByteOfThirtyTwoBitPixelsIsKept) {
    if (GetParam().bits != 32) GTEST_SKIP() << "32 bits only";
    clear(0xAB000000);
    ASSERT_EQ(kt_showbmp(sample_path("pil_rgb24").c_str(), 0), 0);
    const Picture now = read();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(now.at(x, y) >> 24, 0xABu);
}

// Damaged and hostile files: each gives its code, or draws what lies inside the buffer, and never
// reads or writes outside memory (the sanitizers watch), in file mode and in memory mode, where the
// caller's buffer holds exactly the file.
TEST_P(BmpReadTest, DamagedAndHostileHeaders) {
    const Bytes good24 = read_bytes(sample_path("pil_rgb24"));
    const Bytes good8 = read_bytes(sample_path("pil_p8"));
    ASSERT_FALSE(good24.empty());
    ASSERT_FALSE(good8.empty());
    auto with = [](Bytes b, size_t at, uint32_t v, int width = 32) {
        if (width == 16) put16(b, at, v);
        else put32(b, at, v);
        return b;
    };
    auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    const int code24 = eight() ? 3 : 0;
    const struct {
        const char* what;
        Bytes file;
        int code;
    } cases[] = {
        {"empty", {}, 2},
        {"one byte", {'B'}, 2},
        {"not BM", with(good24, 0, 'M' | 'B' << 8, 16), 2},
        {"header cut at 20", cut(good24, 20), 2},
        {"header cut at 30", cut(good24, 30), 2},
        {"pixel data before the header ends", with(good24, 10, 40), 2},
        {"pixel data past the file", with(good24, 10, 0x10000), 2},
        {"pixel data at 4 GiB", with(good24, 10, 0xFFFFFFFF), 2},
        {"info header size wraps", with(good24, 14, 0xFFFFFFF4), 2},
        {"info header size 4, file of 30 bytes", cut(with(with(good24, 14, 4), 10, 18), 30), 2},
        {"info header size 4, fields at hand", with(with(good24, 14, 4), 10, 54), code24},
        {"colour table past the chunk", with(good8, 10, 5000), 2},
        {"compression in the low byte", with(good24, 30, 0x0301), 4},
        {"compression in the high bytes only", with(good24, 30, 0x0100), code24},
        {"width 0", with(good24, 18, 0), code24},
        {"height 0", with(good24, 22, 0), code24},
        {"negative width", with(good24, 18, 0xFFFFFFF3), 3},
        {"height INT_MIN", with(good24, 22, 0x80000000), 3},
        {"huge width", with(good24, 18, 0x55555556), code24},
        {"huge height", with(good24, 22, 0x7FFFFFFF), code24},
        {"huge top-down height", with(good24, 22, 0x80000001), code24},
        {"pixel data cut short", cut(good24, good24.size() / 2), code24},
        {"pixel data cut short, 8 bits", cut(good8, good8.size() - 30), 0},
        {"bit count 2 read as 1", with(good8, 28, 2, 16), 0},
        {"bit count 0x118 read as 24", with(good24, 28, 0x118, 16), code24},
        {"1000 entry colour table", [&] {
             Bytes b = with(good8, 10, 54 + 4000);
             b.insert(b.begin() + 54 + 1024, 4000 - 1024, 0x77);
             return b;
         }(), 0},
        {"table of 2 bytes", with(with(good8, 10, 56), 28, 4, 16), 0},
    };
    const std::string name = Samples::get().path(std::string("hostile_") + std::to_string(GetParam().bits) + ".bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_bytes(name, c.file));
        for (int flags : {0, 2, 8}) {
            kt_move(-3, 5);
            EXPECT_EQ(kt_showbmp(name.c_str(), flags), c.code) << "file, flags " << flags;
            if (c.file.empty()) continue;
            EXPECT_EQ(show_from_memory(c.file, flags), c.code) << "memory, flags " << flags;
        }
    }
}

// A file that ends early draws the rows it holds (the bottom ones) and leaves the rest.
TEST_P(BmpReadTest, TruncatedFileDrawsTheRowsItHolds) {
    if (eight()) GTEST_SKIP() << "24-bit file";
    const std::string file = sample_path("pil_rgb24");
    const Reference ref = decode(file);
    Bytes bytes = read_bytes(file);
    const size_t stride = 40;  // 13 * 3 rounded up
    bytes.resize(get32(bytes, 10) + 4 * stride + 7);  // four whole rows and a piece of the fifth
    const std::string cut = Samples::get().path("cut24_" + std::to_string(GetParam().bits) + "_" +
                                                std::to_string(GetParam().layout555) + ".bmp");
    ASSERT_TRUE(write_bytes(cut, bytes));
    clear(0);
    const Picture before = read();
    ASSERT_EQ(kt_showbmp(cut.c_str(), 0), 0);
    Reference bottom = ref;
    bottom.height = 4;
    bottom.pixels.erase(bottom.pixels.begin(), bottom.pixels.begin() + 5 * 13);
    expect_shown(bottom, 0, 5, before);
}

// A 24-bit file may carry a colour table; a direct-colour buffer takes it from palette entry 0 (as
// 8-bit files do there, not from 10 as 4- and 1-bit files do), leaves the entries past it alone,
// and still shows the file's own colours. Flag 1 keeps the palette. An 8-bit buffer refuses the
// file (3) before its palette is touched.
TEST_P(BmpReadTest, TwentyFourBitColourTableSetsThePaletteFromZero) {
    const std::string plain = sample_path("pil_rgb24");
    const Reference ref = decode(plain);
    Bytes bytes = read_bytes(plain);
    ASSERT_EQ(get32(bytes, 10), 54u);
    const Bytes table = {0x11, 0x22, 0x33, 0, 0x44, 0x55, 0x66, 0, 0x77, 0x88, 0x99, 0, 0xAA, 0xBB, 0xCC, 0};  // B, G, R, 0
    bytes.insert(bytes.begin() + 54, table.begin(), table.end());
    put32(bytes, 10, 54 + 16);
    put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    const std::string file = Samples::get().path("table24_" + std::to_string(GetParam().bits) + ".bmp");
    ASSERT_TRUE(write_bytes(file, bytes));

    unsigned char start_rgb[768];
    for (int i = 0; i < 768; ++i) start_rgb[i] = static_cast<unsigned char>(i * 11 + 5);
    const auto start_colour = [&](int i) { return Rgb{start_rgb[3 * i], start_rgb[3 * i + 1], start_rgb[3 * i + 2]}; };
    if (eight()) {
        kt_setdacs(0, 256, start_rgb);
        const Picture before = read();
        EXPECT_EQ(kt_showbmp(file.c_str(), 0), 3);
        EXPECT_EQ(read(), before);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(palette_colour(i), start_colour(i)) << i;
        return;
    }
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        kt_setdacs(0, 256, start_rgb);
        clear(0);
        const Picture before = read();
        ASSERT_EQ(kt_showbmp(file.c_str(), flags), 0);
        expect_shown(ref, 0, 0, before);
        for (int i = 0; i < 256; ++i) {
            const Rgb want = flags == 0 && i < 4 ? Rgb{table[4 * i + 2], table[4 * i + 1], table[4 * i]} : start_colour(i);
            ASSERT_EQ(palette_colour(i), want) << i;
        }
    }
}

TEST_P(BmpReadTest, NoActiveBufferOrNoRowBuffer) {
    const std::string file = sample_path("netpbm_4");
    clear(0x11);
    const Picture before = read();
    const PALETTEENTRY entry12 = kt::palette.entries[12];
    standin::fail_call("GlobalAlloc");
    EXPECT_EQ(kt_showbmp(file.c_str(), 0), 5);
    EXPECT_EQ(read(), before);
    EXPECT_EQ(kt::palette.entries[12].peRed, entry12.peRed);  // the palette is not touched either

    // Wholly right of the buffer: nothing read past the headers, the palette untouched.
    unsigned char rgb[768];
    for (int i = 0; i < 768; ++i) rgb[i] = static_cast<unsigned char>(i * 5);
    kt_setdacs(0, 256, rgb);
    kt_move(24, 0);
    EXPECT_EQ(kt_showbmp(file.c_str(), 2), 0);
    EXPECT_EQ(read(), before);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(palette_colour(i), (Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}));

    kt_vbclose();
    EXPECT_EQ(kt_showbmp(file.c_str(), 0), 0);
    EXPECT_EQ(kt_showbmp("no such file", 0), 0);
    EXPECT_EQ(standin::live_objects("file"), 0);
}

DRAW_SUITE(BmpReadTest);

// The palette steps on an 8-bit buffer.
class BmpPaletteTest : public BmpReadTest {};

TEST_P(BmpPaletteTest, EightBitFilesWithEachPaletteFlag) {
    const std::string file = sample_path("pil_p8");
    const Bytes idx = decode_indices(file);
    ASSERT_EQ(idx.size(), 13u * 9u);
    unsigned char file_rgb[768] = {};
    ASSERT_EQ(kt_bmppal(file.c_str(), file_rgb), 256);
    unsigned char start_rgb[768];
    for (int i = 0; i < 768; ++i) start_rgb[i] = static_cast<unsigned char>(255 - i % 256);
    auto indices_are_the_files = [&] {
        const Picture now = read();
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(now.at(x, y), idx[size_t(y) * 13 + x]) << x << "," << y;
    };

    // Flag 1: the file's indices, the palette untouched.
    kt_setdacs(0, 256, start_rgb);
    ASSERT_EQ(kt_showbmp(file.c_str(), 1), 0);
    indices_are_the_files();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(palette_colour(i), (Rgb{start_rgb[3 * i], start_rgb[3 * i + 1], start_rgb[3 * i + 2]}));

    // Flag 8: the file's indices, entries 10 to 245 from the file, the rest untouched.
    clear(0);
    kt_setdacs(0, 256, start_rgb);
    ASSERT_EQ(kt_showbmp(file.c_str(), 8), 0);
    indices_are_the_files();
    for (int i = 0; i < 256; ++i) {
        const unsigned char* want = i >= 10 && i <= 245 ? file_rgb + 3 * i : start_rgb + 3 * i;
        ASSERT_EQ(palette_colour(i), (Rgb{want[0], want[1], want[2]})) << i;
    }

    // Flags 0: the colours reduced into 10 to 245 and the pixels renumbered into that range.
    clear(0);
    ASSERT_EQ(kt_showbmp(file.c_str(), 0), 0);
    const Picture now = read();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            const int i = idx[size_t(y) * 13 + x];
            ASSERT_GE(now.at(x, y), 10u);
            ASSERT_LE(now.at(x, y), 245u);
            ASSERT_EQ(palette_colour(int(now.at(x, y))), (Rgb{file_rgb[3 * i], file_rgb[3 * i + 1], file_rgb[3 * i + 2]}));
        }
}

// 4- and 1-bit files give pixels from 10 and set the entries from 10 for as many as the table has.
TEST_P(BmpPaletteTest, FourAndOneBitFilesUseEntriesFromTen) {
    const struct {
        const char* sample;
        int entries;
    } cases[] = {{"netpbm_4", 16}, {"netpbm_os2_4", 16}, {"netpbm_1", 2}, {"pil_bw1", 2}};
    unsigned char start_rgb[768];
    for (int i = 0; i < 768; ++i) start_rgb[i] = static_cast<unsigned char>(i * 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const std::string file = sample_path(c.sample);
        unsigned char file_rgb[768] = {};
        ASSERT_EQ(kt_bmppal(file.c_str(), file_rgb), c.entries);
        kt_setdacs(0, 256, start_rgb);
        clear(0);
        ASSERT_EQ(kt_showbmp(file.c_str(), 0), 0);
        const Picture now = read();
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) {
                ASSERT_GE(now.at(x, y), 10u);
                ASSERT_LT(now.at(x, y), 10u + c.entries);
            }
        for (int i = 0; i < 256; ++i) {
            const bool set = i >= 10 && i < 10 + c.entries;
            const unsigned char* want = set ? file_rgb + 3 * (i - 10) : start_rgb + 3 * i;
            ASSERT_EQ(palette_colour(i), (Rgb{want[0], want[1], want[2]})) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EightBits, BmpPaletteTest, ::testing::Values(Depth{8, false}), depth_name);

// The queries open, read and close the file themselves; they have no memory mode.
class BmpQueryTest : public MachineTest {
protected:
    void TearDown() override {
        EXPECT_EQ(standin::live_objects("file"), 0);
        MachineTest::TearDown();
    }
};

TEST_F(BmpQueryTest, HeaderAndSize) {
    if (!have_pil()) GTEST_SKIP() << "python3 with PIL missing";
    const std::string file = sample_path("pil_rgb24");
    unsigned char header[54];
    ASSERT_EQ(kt_bmphead(file.c_str(), header), 0);
    const Bytes whole = read_bytes(file);
    EXPECT_EQ(Bytes(header, header + 54), Bytes(whole.begin(), whole.begin() + 54));
    int w = 0, h = 0;
    EXPECT_EQ(kt_bmpsize(header, &w, &h), 0);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 9);

    const std::string os2 = sample_path("netpbm_os2_8");
    ASSERT_FALSE(os2.empty());
    ASSERT_EQ(kt_bmphead(os2.c_str(), header), 0);
    EXPECT_EQ(kt_bmpsize(header, &w, &h), 0);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 9);

    ASSERT_EQ(kt_bmphead(sample_path("topdown_24").c_str(), header), 0);
    kt_bmpsize(header, &w, &h);
    EXPECT_EQ(h, -9);

    header[0] = 'X';
    EXPECT_EQ(kt_bmpsize(header, &w, &h), 0);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);

    EXPECT_EQ(kt_bmphead(Samples::get().path("missing.bmp").c_str(), header), -1);
    Bytes shortfile = read_bytes(file);
    shortfile.resize(40);
    ASSERT_TRUE(write_bytes(Samples::get().path("short.bmp"), shortfile));
    std::fill(header, header + 54, 0xEE);
    EXPECT_EQ(kt_bmphead(Samples::get().path("short.bmp").c_str(), header), -2);
    EXPECT_EQ(Bytes(header, header + 40), shortfile);  // partly filled
    EXPECT_EQ(header[40], 0xEE);
    Bytes notbmp = read_bytes(file);
    notbmp[1] = 'A';
    ASSERT_TRUE(write_bytes(Samples::get().path("notbmp.bmp"), notbmp));
    EXPECT_EQ(kt_bmphead(Samples::get().path("notbmp.bmp").c_str(), header), -2);
}

TEST_F(BmpQueryTest, PaletteEntries) {
    if (!have_pil()) GTEST_SKIP() << "python3 with PIL missing";
    Samples& s = Samples::get();
    auto pil_palette = [](const std::string& file) {
        const CommandResult r = run_command(Samples::script() + " palette " + quoted(file));
        std::vector<Rgb> out;
        std::istringstream in(r.output);
        for (std::string e; in >> e;) {
            Rgb c;
            std::sscanf(e.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b);
            out.push_back(c);
        }
        return out;
    };
    for (const char* kind : {"pil_p8", "netpbm_4", "netpbm_os2_4", "netpbm_os2_8", "netpbm_1"}) {
        SCOPED_TRACE(kind);
        const std::string file = sample_path(kind);
        const int n = kt_bmppal(file.c_str(), nullptr);
        ASSERT_GT(n, 0);
        std::vector<unsigned char> rgb(size_t(n) * 3);  // exactly the count: a write past it shows
        ASSERT_EQ(kt_bmppal(file.c_str(), rgb.data()), n);
        const std::vector<Rgb> want = pil_palette(file);
        ASSERT_GE(want.size(), size_t(n));
        for (int i = 0; i < n; ++i) EXPECT_EQ((Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), want[i]) << i;
    }
    EXPECT_EQ(kt_bmppal(sample_path("pil_rgb24").c_str(), nullptr), 0);
    EXPECT_EQ(kt_bmppal(s.path("missing.bmp").c_str(), nullptr), -1);

    const Bytes good8 = read_bytes(sample_path("pil_p8"));
    auto check = [&](const char* what, Bytes b, int want) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(write_bytes(s.path("pal.bmp"), b));
        std::vector<unsigned char> rgb(768);
        EXPECT_EQ(kt_bmppal(s.path("pal.bmp").c_str(), rgb.data()), want);
    };
    Bytes b = good8;
    put32(b, 10, 57);  // 3 bytes: less than one entry
    check("table smaller than an entry", b, 0);
    b = good8;
    put32(b, 10, 40);
    check("table ends before it starts", b, -2);
    b = good8;
    put32(b, 14, 0xFFFFFFF8);
    check("info header size wraps", b, -2);
    b = good8;
    put32(b, 10, 54 + 4 * 1000);  // the file holds 1000 entries' worth of bytes from 54
    check("more than 256 entries", b, 256);
    b = good8;
    b.resize(54 + 100);
    check("table cut short", b, -2);
    b = good8;
    b.resize(17);
    check("file header cut short", b, -2);
}

}  // namespace
