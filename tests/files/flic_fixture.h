// A small FLI/FLC writer for the player's tests, written from the file format: a 128-byte header,
// then frames of 16-byte headers and sub-chunks. Pictures are encoded with the chunk kinds a test
// asks for; raw chunks and size overrides make damaged files. Also: running ffmpeg on a written
// file for its decoded frames, and a library started on a buffer of a chosen depth.
#pragma once

#include <core/pixels.h>
#include <machine_fixture.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace flicfx {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
using Palette = std::vector<Rgb>;  // 256 entries

// One index per pixel, rows from the top.
struct Indexed {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    Indexed() = default;
    Indexed(int w, int h, uint8_t fill = 0) : width(w), height(h), px(size_t(w) * h, fill) {}
    uint8_t& at(int x, int y) { return px[size_t(y) * width + x]; }
    uint8_t at(int x, int y) const { return px[size_t(y) * width + x]; }
};

inline void put8(Bytes& b, unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
inline void put16(Bytes& b, unsigned v) {
    put8(b, v & 0xFF);
    put8(b, (v >> 8) & 0xFF);
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

enum : uint16_t {
    kColor256 = 4,
    kDeltaFlc = 7,
    kColor64 = 11,
    kDeltaFli = 12,
    kBlack = 13,
    kByteRun = 15,
    kCopy = 16,
    kStamp = 18,
};

struct Chunk {
    uint16_t type = 0;
    Bytes data;
    int64_t size = -1;  // the size field written; -1: 6 + data bytes
};

struct Frame {
    uint16_t type = 0xF1FA;
    std::vector<Chunk> chunks = {};
    Bytes trailing = {};      // bytes after the sub-chunks that the frame's size covers
    int64_t size = -1;   // the size field written; -1: what the frame holds
    int chunk_count = -1;  // the sub-chunk count written; -1: the chunks given
};

struct Animation {
    bool flc = true;
    int width = 0, height = 0;
    uint32_t speed = 0;  // FLI: 1/70 s; FLC: milliseconds
    int frame_count = -1;  // header's frame count; -1: frames given, less prefix chunks
    std::vector<Frame> frames;
};

// Colour packets: a skip and the colours (256 of them are written with the count byte 0). A
// six-bit chunk stores each component's top six bits.
struct ColorPacket {
    int skip = 0;
    std::vector<Rgb> colors;
};
inline Chunk color_chunk(bool six_bit, const std::vector<ColorPacket>& packets) {
    Chunk c{six_bit ? kColor64 : kColor256, {}};
    put16(c.data, static_cast<unsigned>(packets.size()));
    for (const ColorPacket& p : packets) {
        put8(c.data, p.skip);
        put8(c.data, p.colors.size() & 0xFF);
        for (const Rgb& k : p.colors) {
            put8(c.data, six_bit ? k.r >> 2 : k.r);
            put8(c.data, six_bit ? k.g >> 2 : k.g);
            put8(c.data, six_bit ? k.b >> 2 : k.b);
        }
    }
    return c;
}
inline Chunk whole_palette(bool six_bit, const Palette& p) { return color_chunk(six_bit, {{0, p}}); }

// Packets of one row's stretch of units (1 or 2 bytes): runs of three or more equal units as
// repeats, the rest as literals. `run_sign` is the sign a repeat count carries.
inline void pack_units(Bytes& out, int& packets, const uint8_t* p, int units, int unit, int run_sign,
                       bool with_skip, int skip_first) {
    auto same = [&](int a, int b) { return std::equal(p + a * unit, p + a * unit + unit, p + b * unit); };
    int i = 0;
    bool first = true;
    while (i < units) {
        int run = 1;
        while (i + run < units && run < 127 && same(i, i + run)) ++run;
        if (with_skip) put8(out, first ? skip_first : 0);
        first = false;
        ++packets;
        if (run >= 3) {
            put8(out, static_cast<uint8_t>(run_sign * run));
            out.insert(out.end(), p + i * unit, p + i * unit + unit);
            i += run;
            continue;
        }
        int lit = 0;  // literals until a run of three starts
        while (i + lit < units && lit < 127) {
            int r = 1;
            while (i + lit + r < units && r < 3 && same(i + lit, i + lit + r)) ++r;
            if (r >= 3) break;
            ++lit;
        }
        if (lit == 0) lit = 1;
        put8(out, static_cast<uint8_t>(-run_sign * lit));
        out.insert(out.end(), p + i * unit, p + (i + lit) * unit);
        i += lit;
    }
}

inline Chunk byte_run(const Indexed& pic) {
    Chunk c{kByteRun, {}};
    for (int y = 0; y < pic.height; ++y) {
        Bytes row;
        int packets = 0;
        pack_units(row, packets, &pic.px[size_t(y) * pic.width], pic.width, 1, +1, false, 0);
        put8(c.data, packets & 0xFF);
        append(c.data, row);
    }
    return c;
}

inline Chunk copy_chunk(const Indexed& pic) { return {kCopy, pic.px}; }
inline Chunk black_chunk() { return {kBlack, {}}; }

// The changed stretch of a row, [from, to); empty when nothing changed.
inline std::pair<int, int> changed(const Indexed& a, const Indexed& b, int y) {
    int from = 0, to = a.width;
    while (from < to && a.at(from, y) == b.at(from, y)) ++from;
    while (to > from && a.at(to - 1, y) == b.at(to - 1, y)) --to;
    return {from, to};
}

// Rows from the first to the last changed one, each with its changed stretch (columns below 256).
inline Chunk delta_fli(const Indexed& before, const Indexed& after) {
    Chunk c{kDeltaFli, {}};
    int first = 0, last = after.height - 1;
    while (first <= last && changed(before, after, first).first == changed(before, after, first).second) ++first;
    while (last >= first && changed(before, after, last).first == changed(before, after, last).second) --last;
    if (first > last) first = last = 0;
    put16(c.data, first);
    put16(c.data, last >= first ? last - first + 1 : 0);
    for (int y = first; y <= last; ++y) {
        const auto [from, to] = changed(before, after, y);
        Bytes row;
        int packets = 0;
        if (from < to) pack_units(row, packets, &after.px[size_t(y) * after.width + from], to - from, 1, -1, true, from);
        put8(c.data, packets);
        append(c.data, row);
    }
    return c;
}

// Word packets over even column pairs; unchanged rows are skipped with a skip word. The last
// column goes by the last-pixel word whenever it changed and the packets need not cover it (always
// at an odd width; at an even one when its left neighbour did not change).
inline Chunk delta_flc(const Indexed& before, const Indexed& after) {
    Chunk c{kDeltaFlc, {}};
    Bytes body;
    int rows = 0, pending_skip = 0;
    const int w = after.width;
    for (int y = 0; y < after.height; ++y) {
        auto [from, to] = changed(before, after, y);
        if (from == to) {
            ++pending_skip;
            continue;
        }
        if (pending_skip) put16(body, static_cast<unsigned>(-pending_skip) & 0xFFFF);
        pending_skip = 0;
        const bool last_word = to == w && ((w & 1) || before.at(w - 2, y) == after.at(w - 2, y));
        if (last_word) {
            put16(body, 0x8000u | after.at(w - 1, y));
            --to;
            while (to > from && before.at(to - 1, y) == after.at(to - 1, y)) --to;
        }
        const int pair_from = from / 2;
        const int pair_to = std::min((to + 1) / 2, w / 2);
        Bytes row;
        int packets = 0;
        if (pair_from < pair_to)
            pack_units(row, packets, &after.px[size_t(y) * w + pair_from * 2], pair_to - pair_from, 2, -1, true, pair_from * 2);
        put16(body, packets);
        append(body, row);
        ++rows;
    }
    put16(c.data, rows);
    append(c.data, body);
    return c;
}

inline Bytes encode(const Animation& a) {
    Bytes out(128, 0);
    Bytes frames;
    std::vector<uint32_t> starts;  // file offsets of the counted frames
    for (const Frame& f : a.frames) {
        if (f.type == 0xF100) {  // a prefix chunk: size and type, then its data
            put32(frames, static_cast<uint32_t>(f.size >= 0 ? f.size : 6 + static_cast<int64_t>(f.trailing.size())));
            put16(frames, f.type);
            append(frames, f.trailing);
            continue;
        }
        Bytes body;
        for (const Chunk& k : f.chunks) {
            put32(body, static_cast<uint32_t>(k.size >= 0 ? k.size : 6 + static_cast<int64_t>(k.data.size())));
            put16(body, k.type);
            append(body, k.data);
        }
        append(body, f.trailing);
        starts.push_back(static_cast<uint32_t>(128 + frames.size()));
        put32(frames, static_cast<uint32_t>(f.size >= 0 ? f.size : 16 + static_cast<int64_t>(body.size())));
        put16(frames, f.type);
        put16(frames, static_cast<unsigned>(f.chunk_count >= 0 ? f.chunk_count : static_cast<int>(f.chunks.size())));
        frames.resize(frames.size() + 8, 0);
        append(frames, body);
    }
    Bytes h;
    put32(h, static_cast<uint32_t>(128 + frames.size()));
    put16(h, a.flc ? 0xAF12 : 0xAF11);
    put16(h, static_cast<unsigned>(a.frame_count >= 0 ? a.frame_count : static_cast<int>(starts.size())));
    put16(h, a.width);
    put16(h, a.height);
    put16(h, 8);  // depth
    put16(h, 0);  // flags
    if (a.flc) put32(h, a.speed);
    else put16(h, a.speed);
    std::copy(h.begin(), h.end(), out.begin());
    if (a.flc) {  // where frames 1 and 2 start
        Bytes offsets;
        put32(offsets, starts.size() > 0 ? starts[0] : 128);
        put32(offsets, starts.size() > 1 ? starts[1] : 128);
        std::copy(offsets.begin(), offsets.end(), out.begin() + 80);
    }
    append(out, frames);
    return out;
}

// A distinct temporary path for this test process, in a directory removed when the process ends.
inline std::string temp_path(const std::string& name) {
    struct Directory {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("kt_flic_" + std::to_string(::getpid()));
        Directory() { std::filesystem::create_directories(path); }
        ~Directory() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Directory directory;
    static int serial = 0;
    return (directory.path / (std::to_string(++serial) + "_" + name)).string();
}

inline void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string write_temp(const std::string& name, const Bytes& bytes) {
    const std::string path = temp_path(name);
    write_file(path, bytes);
    return path;
}

inline bool have_ffmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

// ffmpeg's frames of a file as RGB, one vector per frame; empty when ffmpeg failed.
inline std::vector<std::vector<Rgb>> ffmpeg_frames(const std::string& path, int width, int height) {
    const std::string out = path + ".rgb";
    const std::string command = "ffmpeg -v error -y -i '" + path + "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 '" +
                                out + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    const Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frame = size_t(width) * height * 3;
    std::vector<std::vector<Rgb>> frames;
    for (size_t at = 0; frame && at + frame <= raw.size(); at += frame) {
        std::vector<Rgb> f(size_t(width) * height);
        for (size_t i = 0; i < f.size(); ++i) f[i] = {raw[at + 3 * i], raw[at + 3 * i + 1], raw[at + 3 * i + 2]};
        frames.push_back(std::move(f));
    }
    return frames;
}

// Each index's colour as the six-bit colour chunk delivers it (component c to c * 255 / 63).
inline Palette six_bit_view(const Palette& p) {
    Palette q = p;
    for (Rgb& c : q) c = {uint8_t((c.r >> 2) * 255 / 63), uint8_t((c.g >> 2) * 255 / 63), uint8_t((c.b >> 2) * 255 / 63)};
    return q;
}

inline std::vector<Rgb> colours_of(const Indexed& pic, const Palette& p) {
    std::vector<Rgb> out(pic.px.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = p[pic.px[i]];
    return out;
}

// Sample animations with every chunk kind, and the colours each frame should show.
struct Sample {
    Animation animation;
    std::vector<std::vector<Rgb>> frames;  // per counted frame, rows from the top
};

// 236 distinct colours and, at 236 to 255, twins of 100 to 119: on 8-bit buffers the reduction then
// merges exactly the twins and every index keeps its colour. Distinct in their top six bits too.
inline Palette sample_palette() {
    Palette p(256);
    for (int i = 0; i < 236; ++i)
        p[i] = {uint8_t((i & 63) << 2), uint8_t(((i >> 6) * 17 + 3) << 2), uint8_t(((i * 7) & 63) << 2)};
    for (int i = 236; i < 256; ++i) p[i] = p[i - 136];
    return p;
}

// Colours the sample palette does not hold (its greens are 12, 80, 148 and 212), for a partial update.
inline std::vector<Rgb> fresh_colours(int n) {
    std::vector<Rgb> out;
    for (int i = 0; i < n; ++i) out.push_back({uint8_t(4 * i + 8), 0x08, uint8_t(0xF0 - 4 * i)});
    return out;
}

inline uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

// Runs and noise over every index.
inline Indexed sample_picture(int width, int height, uint32_t seed) {
    Indexed pic(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pic.at(x, y) = (y + seed) % 3 == 0 ? uint8_t((x / 5) * 41 + y * 7 + seed) : uint8_t(mix(seed * 7919 + y * 131 + x));
    return pic;
}

// Changes some rows of a picture, a stretch each, sometimes up to the last column.
inline Indexed touched(const Indexed& from, uint32_t seed) {
    Indexed pic = from;
    for (int y = 0; y < pic.height; ++y) {
        if (y % 3 == 1) continue;
        const int a = int(mix(seed + y) % pic.width), b = y % 4 == 0 ? pic.width : int(mix(seed * 3 + y) % pic.width);
        if (y % 5 == 2) {  // the last column alone
            pic.at(pic.width - 1, y) = uint8_t(pic.at(pic.width - 1, y) + 1);
            continue;
        }
        for (int x = std::min(a, b); x < std::max(a, b); ++x) pic.at(x, y) = uint8_t(mix(seed ^ (x * 31 + y)) | 1);
    }
    return pic;
}

// Frames: colours and a byte-run picture; a delta; a literal copy; black; a partial colour change
// and a delta from black; a frame with chunks the player passes over and bytes after its chunks.
// A prefix chunk comes first. FLC: word deltas; FLI: six-bit colours, byte deltas.
inline Sample sample(bool flc, int width) {
    Sample s;
    Animation& a = s.animation;
    a.flc = flc;
    a.width = width;
    a.height = flc ? 13 : 11;
    a.speed = flc ? 40 : 2;
    Palette pal = sample_palette();
    auto view = [&] { return flc ? pal : six_bit_view(pal); };
    auto delta = [&](const Indexed& x, const Indexed& y) { return flc ? delta_flc(x, y) : delta_fli(x, y); };

    a.frames.push_back({0xF100, {}, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
    const Indexed p1 = sample_picture(a.width, a.height, 1);
    a.frames.push_back({0xF1FA, {whole_palette(!flc, pal), byte_run(p1)}});
    s.frames.push_back(colours_of(p1, view()));

    const Indexed p2 = touched(p1, 2);
    a.frames.push_back({0xF1FA, {delta(p1, p2)}});
    s.frames.push_back(colours_of(p2, view()));

    const Indexed p3 = sample_picture(a.width, a.height, 3);
    a.frames.push_back({0xF1FA, {copy_chunk(p3)}});
    s.frames.push_back(colours_of(p3, view()));

    const Indexed p4(a.width, a.height, 0);
    a.frames.push_back({0xF1FA, {black_chunk()}});
    s.frames.push_back(colours_of(p4, view()));

    const std::vector<Rgb> fresh = fresh_colours(5);
    const std::vector<ColorPacket> packets = {{5, {fresh[0], fresh[1], fresh[2]}}, {10, {fresh[3], fresh[4]}}};
    for (int i = 0; i < 3; ++i) pal[5 + i] = fresh[i];
    for (int i = 0; i < 2; ++i) pal[18 + i] = fresh[3 + i];
    const Indexed p5 = touched(sample_picture(a.width, a.height, 5), 5);
    a.frames.push_back({0xF1FA, {color_chunk(!flc, packets), delta(p4, p5)}});
    s.frames.push_back(colours_of(p5, view()));

    const Indexed p6 = touched(p5, 6);
    Chunk stamp{kStamp, Bytes(40, 0x5A)};
    Chunk unknown{0x1234, Bytes{0xFF, 0xFF, 0xFF}};
    a.frames.push_back({0xF1FA, {stamp, delta(p5, p6), unknown}, Bytes{0, 0, 0, 0}});
    s.frames.push_back(colours_of(p6, view()));
    return s;
}

// Offsets of the frame and prefix chunks of an encoded file, in order.
inline std::vector<uint32_t> chunk_offsets(const Bytes& file) {
    std::vector<uint32_t> out;
    size_t at = 128;
    while (at + 6 <= file.size()) {
        const uint32_t size = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
        out.push_back(static_cast<uint32_t>(at));
        if (size == 0) break;
        at += size;
    }
    return out;
}

// The context record's fields.
inline unsigned context16(const unsigned char* c, int offset) { return c[offset] | c[offset + 1] << 8; }
inline uint32_t context_offset(const unsigned char* c) { return context16(c, 2) | uint32_t(context16(c, 4)) << 16; }

// Frames that each draw a whole picture (colours, then a literal copy), so that any frame shows
// the same whatever came before; a prefix chunk first. Frame k shows pictures[k] in `palette`.
inline Animation copies(int frames, int width, int height, const Palette& palette, std::vector<Indexed>* pictures) {
    Animation a;
    a.width = width;
    a.height = height;
    a.frames.push_back({0xF100, {}, Bytes(4, 0)});
    for (int k = 0; k < frames; ++k) {
        const Indexed pic = sample_picture(width, height, 100 + k);
        if (pictures) pictures->push_back(pic);
        a.frames.push_back({0xF1FA, {whole_palette(false, palette), copy_chunk(pic)}});
    }
    return a;
}

// A buffer depth of a test: 8, 16 (5-6-5; 5-5-5 in the DirectX variant too), 24 or 32.
struct Depth {
    int bits;
    bool layout555;
};
inline std::vector<Depth> all_depths() {
    std::vector<Depth> d = {{8, false}, {16, false}, {24, false}, {32, false}};
    if (kt::kDirectX) d.insert(d.begin() + 2, Depth{16, true});
    return d;
}
inline std::string depth_name(const ::testing::TestParamInfo<Depth>& info) {
    return std::to_string(info.param.bits) + (info.param.layout555 ? "_555" : "");
}

// The library started on a display that can hold buffers of the depth, with a buffer open.
class FlicBufferTest : public MachineTest {
protected:
    void TearDown() override {
        kt_imagebuf(nullptr, 0);
        kt_vbclose();
        kt_vbfree(-1);
        MachineTest::TearDown();
    }

    void open(const Depth& d, int width, int height) {
        depth_ = d;
        standin::set_display(640, 480, d.layout555 ? 15 : kt::kDirectX && d.bits == 16 ? 16 : 32);
        ASSERT_GE(kt_vbinit(), 0);
        kt_vbdepth(d.bits);
        const int handle = kt_vballoc(width, height);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(kt_vbopen(handle), 0);
        fill(0);
    }

    int bytes() const { return (depth_.bits + 7) / 8; }

    std::vector<uint32_t> raw() const {
        std::vector<uint32_t> out(size_t(kt::graphics.width) * kt::graphics.height);
        kt::PixelLock lock;
        if (!lock) return out;
        for (int y = 0; y < kt::graphics.height; ++y)
            for (int x = 0; x < kt::graphics.width; ++x)
                out[size_t(y) * kt::graphics.width + x] = kt::read_pixel(kt::row_address(y) + x * bytes(), bytes());
        return out;
    }

    void fill(uint32_t value) {
        kt::PixelLock lock;
        ASSERT_TRUE(lock);
        for (int y = 0; y < kt::graphics.height; ++y)
            for (int x = 0; x < kt::graphics.width; ++x) kt::write_pixel(kt::row_address(y) + x * bytes(), bytes(), value);
    }

    // A colour with only the bits the depth keeps (16 bits: the top 5 or 6 of each component).
    Rgb kept(Rgb c) const {
        if (depth_.bits != 16) return c;
        const uint8_t gmask = depth_.layout555 ? 0xF8 : 0xFC;
        return {uint8_t(c.r & 0xF8), uint8_t(c.g & gmask), uint8_t(c.b & 0xF8)};
    }

    // What the buffer shows: 8 bits through the library's logical palette, direct colour from the
    // pixel's fields.
    std::vector<Rgb> shown() const {
        const std::vector<uint32_t> p = raw();
        std::vector<Rgb> out(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            const uint32_t v = p[i];
            switch (depth_.bits) {
                case 8: {
                    const PALETTEENTRY& e = kt::palette.entries[v];
                    out[i] = {e.peRed, e.peGreen, e.peBlue};
                    break;
                }
                case 16:
                    out[i] = depth_.layout555 ? Rgb{uint8_t((v >> 10 & 31) << 3), uint8_t((v >> 5 & 31) << 3), uint8_t((v & 31) << 3)}
                                              : Rgb{uint8_t((v >> 11 & 31) << 3), uint8_t((v >> 5 & 63) << 2), uint8_t((v & 31) << 3)};
                    break;
                default: out[i] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
            }
        }
        return out;
    }

    // The region of the buffer at (x, y) of a picture's size, as shown.
    std::vector<Rgb> shown_region(int x, int y, int width, int height) const {
        const std::vector<Rgb> all = shown();
        std::vector<Rgb> out;
        for (int r = y; r < y + height; ++r)
            for (int c = x; c < x + width; ++c) out.push_back(all[size_t(r) * kt::graphics.width + c]);
        return out;
    }

    std::vector<Rgb> kept(const std::vector<Rgb>& colours) const {
        std::vector<Rgb> out;
        for (const Rgb& c : colours) out.push_back(kept(c));
        return out;
    }

    Depth depth_{8, false};
};

// Differences of two pictures as text, for failure messages: at most a few positions.
inline std::string diff(const std::vector<Rgb>& a, const std::vector<Rgb>& b, int width, int tolerance = 0) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    std::string s;
    int shown = 0;
    auto far = [&](int p, int q) { return std::abs(p - q) > tolerance; };
    for (size_t i = 0; i < a.size() && shown < 8; ++i)
        if (far(a[i].r, b[i].r) || far(a[i].g, b[i].g) || far(a[i].b, b[i].b)) {
            char line[96];
            std::snprintf(line, sizeof line, " (%zu,%zu) %02x%02x%02x vs %02x%02x%02x;", i % width, i / width, a[i].r, a[i].g,
                          a[i].b, b[i].r, b[i].g, b[i].b);
            s += line;
            ++shown;
        }
    return s;
}

}  // namespace flicfx
