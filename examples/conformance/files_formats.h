// The files conformance program's own small writers: a baseline JPEG encoder that writes chosen
// DCT coefficients (no forward transform, so the bytes are the same on every system), an FLC
// writer with the animation the program plays (a frame of each chunk kind the player decodes), and
// an AVI writer of its own layout. Only the files program includes this.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace files_formats {

using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
inline void put16le(Bytes& out, uint32_t v) {
    put8(out, v);
    put8(out, v >> 8);
}
inline void put32le(Bytes& out, uint32_t v) {
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}
inline void put16be(Bytes& out, uint32_t v) {
    put8(out, v >> 8);
    put8(out, v);
}
inline void set32le(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// ---------------------------------------------------------------------------------------------
// Baseline JPEG

// Zigzag position k -> natural (row-major) index.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A Huffman table as a segment carries it, and the codes built from it (T.81 Annex C).
struct Huffman {
    uint8_t counts[16] = {};
    std::vector<uint8_t> symbols;
    uint16_t code[256] = {};
    uint8_t length[256] = {};

    void build() {
        uint32_t c = 0;
        size_t k = 0;
        for (int l = 1; l <= 16; ++l) {
            for (int i = 0; i < counts[l - 1]; ++i, ++k) {
                code[symbols[k]] = static_cast<uint16_t>(c++);
                length[symbols[k]] = static_cast<uint8_t>(l);
            }
            c <<= 1;
        }
    }
};

// Tables of our own, codes of mixed lengths: (length, how many) pairs over the symbols in order.
inline Huffman make_table(std::vector<uint8_t> symbols, std::initializer_list<std::pair<int, int>> lengths) {
    Huffman h;
    h.symbols = std::move(symbols);
    for (auto [l, n] : lengths) h.counts[l - 1] = static_cast<uint8_t>(n);
    h.build();
    return h;
}

inline std::vector<uint8_t> dc_symbols() {
    std::vector<uint8_t> s;
    for (int i = 0; i < 12; ++i) s.push_back(static_cast<uint8_t>(i));
    return s;
}

// End of block and the short runs first, then every other run/size pair and ZRL.
inline std::vector<uint8_t> ac_symbols() {
    std::vector<uint8_t> s = {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x21, 0x05, 0x31, 0x12, 0x41, 0xF0};
    bool used[256] = {};
    for (uint8_t v : s) used[v] = true;
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size <= 10; ++size)
            if (!used[run << 4 | size]) s.push_back(static_cast<uint8_t>(run << 4 | size));
    return s;
}

class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) emit();
        }
    }
    // Pads the last byte with 1 bits.
    void flush() {
        while (filled_ != 0) put(1, 1);
    }

private:
    void emit() {
        out_.push_back(byte_);
        if (byte_ == 0xFF) out_.push_back(0);  // byte stuffing
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

struct JpegComponent {
    int sampling;  // H << 4 | V
    int quant;     // table number
    int dc_table, ac_table;
};

struct JpegLayout {
    int width, height;
    std::vector<JpegComponent> components;
    int restart_interval = 0;  // MCUs, 0 for none
    int seed = 1;
};

// Bits of a coefficient's magnitude category and the value's bits (T.81 F.1.2.1).
inline int category(int v) {
    int n = 0;
    for (unsigned a = static_cast<unsigned>(std::abs(v)); a; a >>= 1) ++n;
    return n;
}
inline uint32_t value_bits(int v, int size) {
    return static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << size) - 1);
}

// The quantised coefficients of one block, in zigzag order: a DC level that varies over the
// picture and a few AC terms from a fixed generator, with long zero runs now and then.
inline void block_coefficients(const JpegLayout& layout, int component, int bx, int by, uint32_t& state, int out[64]) {
    for (int k = 0; k < 64; ++k) out[k] = 0;
    out[0] = (bx * 37 + by * 53 + component * 71 + layout.seed * 13) % 121 - 60;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    const int terms = 1 + next() % 5;
    int k = 0;
    for (int i = 0; i < terms; ++i) {
        // One call of next() a statement: the order of operands is not the same on every compiler.
        const bool long_run = i == terms - 1 && next() % 3 == 0;
        k += 1 + next() % (long_run ? 40 : 6);
        if (k > 63) break;
        int v = next() % 61 - 30;
        if (v == 0) v = 7;
        out[k] = v;
    }
}

inline void write_segment_header(Bytes& out, int marker, size_t length) {
    put8(out, 0xFF);
    put8(out, static_cast<uint32_t>(marker));
    put16be(out, static_cast<uint32_t>(length));
}

// A baseline JPEG of the layout's coefficients: APP0 and COM segments (to be skipped), two
// quantisation tables, four Huffman tables, the frame and one interleaved (or grey) scan.
inline Bytes make_jpeg(const JpegLayout& layout) {
    Bytes out = {0xFF, 0xD8};
    write_segment_header(out, 0xE0, 16);
    for (int b : {0x4A, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}) put8(out, static_cast<uint32_t>(b));  // "JFIF" 1.1
    write_segment_header(out, 0xFE, 2 + 9);
    for (char c : {'k', 'e', 's', 't', 'r', 'e', 'l', 'i', 'a'}) put8(out, static_cast<uint8_t>(c));

    write_segment_header(out, 0xDB, 2 + 2 * 65);
    for (int t = 0; t < 2; ++t) {
        put8(out, static_cast<uint32_t>(t));
        for (int k = 0; k < 64; ++k) put8(out, static_cast<uint32_t>(t == 0 ? (k == 0 ? 8 : 3 + k / 6) : (k == 0 ? 6 : 4 + k / 5)));
    }

    const Huffman dc[2] = {make_table(dc_symbols(), {{2, 2}, {3, 3}, {6, 7}}),
                           make_table(dc_symbols(), {{3, 6}, {5, 6}})};
    const Huffman ac[2] = {make_table(ac_symbols(), {{2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {10, 151}}),
                           make_table(ac_symbols(), {{8, 162}})};
    size_t dht_length = 2;
    for (const Huffman* h : {&dc[0], &dc[1], &ac[0], &ac[1]}) dht_length += 17 + h->symbols.size();
    write_segment_header(out, 0xC4, dht_length);
    for (int slot = 0; slot < 4; ++slot) {
        const Huffman& h = slot < 2 ? dc[slot] : ac[slot - 2];
        put8(out, static_cast<uint32_t>((slot / 2) << 4 | (slot % 2)));
        for (uint8_t c : h.counts) put8(out, c);
        for (uint8_t s : h.symbols) put8(out, s);
    }

    const int nf = static_cast<int>(layout.components.size());
    write_segment_header(out, 0xC0, 8 + 3 * static_cast<size_t>(nf));
    put8(out, 8);
    put16be(out, static_cast<uint32_t>(layout.height));
    put16be(out, static_cast<uint32_t>(layout.width));
    put8(out, static_cast<uint32_t>(nf));
    for (int c = 0; c < nf; ++c) {
        put8(out, static_cast<uint32_t>(c + 1));
        put8(out, static_cast<uint32_t>(layout.components[c].sampling));
        put8(out, static_cast<uint32_t>(layout.components[c].quant));
    }
    if (layout.restart_interval) {
        write_segment_header(out, 0xDD, 4);
        put16be(out, static_cast<uint32_t>(layout.restart_interval));
    }
    write_segment_header(out, 0xDA, 6 + 2 * static_cast<size_t>(nf));
    put8(out, static_cast<uint32_t>(nf));
    for (int c = 0; c < nf; ++c) {
        put8(out, static_cast<uint32_t>(c + 1));
        put8(out, static_cast<uint32_t>(layout.components[c].dc_table << 4 | layout.components[c].ac_table));
    }
    for (int b : {0, 63, 0}) put8(out, static_cast<uint32_t>(b));

    // MCUs: one block of the grey component, or H x V blocks of each component interleaved.
    const int h1 = nf == 1 ? 1 : layout.components[0].sampling >> 4;
    const int v1 = nf == 1 ? 1 : layout.components[0].sampling & 15;
    const int mcus_x = (layout.width + 8 * h1 - 1) / (8 * h1);
    const int mcus_y = (layout.height + 8 * v1 - 1) / (8 * v1);
    BitWriter bits(out);
    int predictor[3] = {};
    uint32_t state = static_cast<uint32_t>(layout.seed) * 2654435761u;
    int mcu = 0, restart = 0;
    for (int my = 0; my < mcus_y; ++my)
        for (int mx = 0; mx < mcus_x; ++mx, ++mcu) {
            if (layout.restart_interval && mcu > 0 && mcu % layout.restart_interval == 0) {
                bits.flush();
                put8(out, 0xFF);
                put8(out, static_cast<uint32_t>(0xD0 + restart));
                restart = (restart + 1) & 7;
                predictor[0] = predictor[1] = predictor[2] = 0;
            }
            for (int c = 0; c < nf; ++c) {
                const JpegComponent& comp = layout.components[c];
                const int h = nf == 1 ? 1 : comp.sampling >> 4, v = nf == 1 ? 1 : comp.sampling & 15;
                for (int by = 0; by < v; ++by)
                    for (int bx = 0; bx < h; ++bx) {
                        int coef[64];
                        block_coefficients(layout, c, mx * h + bx, my * v + by, state, coef);
                        const Huffman& d = dc[comp.dc_table];
                        const Huffman& a = ac[comp.ac_table];
                        const int diff = coef[0] - predictor[c];
                        predictor[c] = coef[0];
                        const int s = category(diff);
                        bits.put(d.code[s], d.length[s]);
                        bits.put(value_bits(diff, s), s);
                        int run = 0;
                        for (int k = 1; k < 64; ++k) {
                            if (coef[k] == 0) {
                                ++run;
                                continue;
                            }
                            for (; run > 15; run -= 16) bits.put(a.code[0xF0], a.length[0xF0]);
                            const int size = category(coef[k]);
                            const int symbol = run << 4 | size;
                            bits.put(a.code[symbol], a.length[symbol]);
                            bits.put(value_bits(coef[k], size), size);
                            run = 0;
                        }
                        if (run) bits.put(a.code[0], a.length[0]);
                    }
            }
        }
    bits.flush();
    put8(out, 0xFF);
    put8(out, 0xD9);
    return out;
}

// ---------------------------------------------------------------------------------------------
// FLC

class Flc {
public:
    Flc(int width, int height) : width_(width), height_(height) {
        out_.resize(128, 0);
        set32le(out_, 4, 0);
        out_[4] = 0x12;
        out_[5] = 0xAF;
        out_[8] = static_cast<uint8_t>(width);
        out_[9] = static_cast<uint8_t>(width >> 8);
        out_[10] = static_cast<uint8_t>(height);
        out_[11] = static_cast<uint8_t>(height >> 8);
        out_[12] = 8;  // depth
        out_[14] = 3;  // flags: written completely
    }
    // A prefix chunk (0xF100), which players pass over.
    void prefix() {
        put32le(out_, 16);
        put16le(out_, 0xF100);
        for (int i = 0; i < 10; ++i) put8(out_, 0);
    }
    void begin_frame() {
        frame_ = out_.size();
        chunks_ = 0;
        put32le(out_, 0);
        put16le(out_, 0xF1FA);
        put16le(out_, 0);
        for (int i = 0; i < 8; ++i) put8(out_, 0);
    }
    // A sub-chunk of the type with its data, padded to an even size.
    void chunk(int type, const Bytes& data) {
        const size_t size = 6 + data.size() + (data.size() & 1);
        put32le(out_, static_cast<uint32_t>(size));
        put16le(out_, static_cast<uint32_t>(type));
        out_.insert(out_.end(), data.begin(), data.end());
        if (data.size() & 1) put8(out_, 0);
        ++chunks_;
    }
    void end_frame() {
        set32le(out_, frame_, static_cast<uint32_t>(out_.size() - frame_));
        out_[frame_ + 6] = static_cast<uint8_t>(chunks_);
        out_[frame_ + 7] = static_cast<uint8_t>(chunks_ >> 8);
        ++frames_;
    }
    Bytes finish() {
        set32le(out_, 0, static_cast<uint32_t>(out_.size()));
        out_[6] = static_cast<uint8_t>(frames_);
        out_[7] = static_cast<uint8_t>(frames_ >> 8);
        return out_;
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    Bytes out_;
    size_t frame_ = 0;
    int chunks_ = 0, frames_ = 0;
};

// BYTE_RUN rows: each row a run, a literal stretch and a closing run.
inline Bytes byte_run(const std::vector<Bytes>& rows) {
    Bytes d;
    for (const Bytes& row : rows) {
        put8(d, 0);  // the old packet count, ignored
        size_t x = 0;
        const size_t n = row.size();
        while (x < n) {
            size_t same = 1;
            while (x + same < n && same < 127 && row[x + same] == row[x]) ++same;
            if (same >= 3) {
                put8(d, static_cast<uint32_t>(same));
                put8(d, row[x]);
                x += same;
            } else {
                size_t literal = 0;
                while (x + literal < n && literal < 128) {
                    if (x + literal + 2 < n && row[x + literal] == row[x + literal + 1] &&
                        row[x + literal] == row[x + literal + 2])
                        break;
                    ++literal;
                }
                put8(d, static_cast<uint32_t>(-static_cast<int>(literal)) & 0xFF);
                d.insert(d.end(), row.begin() + static_cast<long>(x), row.begin() + static_cast<long>(x + literal));
                x += literal;
            }
        }
    }
    return d;
}

constexpr int kFlcWidth = 32, kFlcHeight = 20;

// The program's animation: a prefix chunk, then frames of each chunk kind: all colours and a
// run-length picture, line deltas, 64-level colours and byte deltas, a full copy, black with a
// delta over it, and an empty frame.
inline Bytes make_flc() {
    Flc flc(kFlcWidth, kFlcHeight);
    flc.prefix();
    // Frame 1: all 256 colours (packet count 0 means 256), then the picture run-length coded.
    flc.begin_frame();
    Bytes colours;
    put16le(colours, 1);
    put8(colours, 0);
    put8(colours, 0);
    for (int i = 0; i < 256; ++i) {
        put8(colours, static_cast<uint32_t>(i));
        put8(colours, static_cast<uint32_t>((i * 7) & 255));
        put8(colours, static_cast<uint32_t>(255 - i));
    }
    flc.chunk(4, colours);
    std::vector<Bytes> rows;
    for (int y = 0; y < kFlcHeight; ++y) {
        Bytes row;
        for (int x = 0; x < kFlcWidth; ++x)
            row.push_back(static_cast<uint8_t>(x < 10 ? 40 + y : x < 20 ? (x * 13 + y * 7) & 255 : 200));
        rows.push_back(row);
    }
    flc.chunk(15, byte_run(rows));
    flc.end_frame();
    // Frame 2: line deltas: skip 3 rows, a last-pixel word, literal and repeated word packets.
    flc.begin_frame();
    Bytes delta;
    put16le(delta, 2);                        // rows with packets
    put16le(delta, 0x10000 - 3);              // skip 3 rows
    put16le(delta, 0x8000 | 250);             // last pixel of row 3
    put16le(delta, 2);                        // packets
    put8(delta, 4), put8(delta, 3);           // skip 4, 3 literal words
    for (int i = 0; i < 6; ++i) put8(delta, static_cast<uint32_t>(100 + i));
    put8(delta, 2), put8(delta, 0xFE);        // skip 2, one word twice
    put8(delta, 120), put8(delta, 121);
    put16le(delta, 0x10000 - 5);              // skip 5 more rows
    put16le(delta, 1);
    put8(delta, 0), put8(delta, 0xF8);        // from column 0, one word 8 times
    put8(delta, 7), put8(delta, 9);
    flc.chunk(7, delta);
    flc.end_frame();
    // Frame 3: 64-level colours for 16 entries, then byte deltas.
    flc.begin_frame();
    Bytes c64;
    put16le(c64, 1);
    put8(c64, 100), put8(c64, 16);
    for (int i = 0; i < 16; ++i) put8(c64, 63), put8(c64, static_cast<uint32_t>(i * 4)), put8(c64, 0x40 | 10);
    flc.chunk(11, c64);
    Bytes fli;
    put16le(fli, 12);  // first row
    put16le(fli, 3);   // rows
    for (int r = 0; r < 3; ++r) {
        put8(fli, 2);
        put8(fli, 1), put8(fli, 4);
        for (int i = 0; i < 4; ++i) put8(fli, static_cast<uint32_t>(100 + r * 4 + i));
        put8(fli, 5), put8(fli, 0xFA), put8(fli, 115);  // 6 pixels of 115
    }
    flc.chunk(12, fli);
    flc.end_frame();
    // Frame 4: the whole picture copied.
    flc.begin_frame();
    Bytes copy;
    for (int y = 0; y < kFlcHeight; ++y)
        for (int x = 0; x < kFlcWidth; ++x) copy.push_back(static_cast<uint8_t>((x * y + 3 * x) & 255));
    flc.chunk(16, copy);
    flc.end_frame();
    // Frame 5: black, then a few deltas on it; and an empty frame.
    flc.begin_frame();
    flc.chunk(13, {});
    Bytes after_black;
    put16le(after_black, 1);
    put16le(after_black, 1);
    put8(after_black, 10), put8(after_black, 0xFC), put8(after_black, 255), put8(after_black, 254);
    flc.chunk(7, after_black);
    flc.end_frame();
    flc.begin_frame();
    flc.end_frame();
    return flc.finish();
}

// ---------------------------------------------------------------------------------------------
// AVI, laid out by the program itself: a JUNK chunk pads the headers so that the frames start at
// 2048, the stream runs at 25/2 frames a second, and an index closes the file.

inline void put_fourcc(Bytes& out, const char* id) {
    for (int i = 0; i < 4; ++i) put8(out, static_cast<uint8_t>(id[i]));
}

// An uncompressed video of 8-bit frames (each a bottom-up DIB image of width x height) with the
// colour table given as 256 B, G, R, 0 entries.
inline Bytes make_avi(int width, int height, const std::vector<Bytes>& frames, const Bytes& table) {
    const auto frame_size = static_cast<uint32_t>(frames.empty() ? 0 : frames[0].size());
    const auto count = static_cast<uint32_t>(frames.size());
    Bytes strf;
    for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) put32le(strf, v);
    put16le(strf, 1);
    put16le(strf, 8);
    for (uint32_t v : {0u, frame_size, 0u, 0u, 256u, 0u}) put32le(strf, v);
    strf.insert(strf.end(), table.begin(), table.end());

    Bytes out;
    put_fourcc(out, "RIFF");
    put32le(out, 0);
    put_fourcc(out, "AVI ");
    put_fourcc(out, "LIST");
    put32le(out, static_cast<uint32_t>(4 + 8 + 56 + 12 + 8 + 56 + 8 + strf.size()));
    put_fourcc(out, "hdrl");
    put_fourcc(out, "avih");
    put32le(out, 56);
    for (uint32_t v : {80000u, frame_size * 13, 0u, 0x10u, count, 0u, 1u, frame_size, static_cast<uint32_t>(width),
                       static_cast<uint32_t>(height), 0u, 0u, 0u, 0u})
        put32le(out, v);
    put_fourcc(out, "LIST");
    put32le(out, static_cast<uint32_t>(4 + 8 + 56 + 8 + strf.size()));
    put_fourcc(out, "strl");
    put_fourcc(out, "strh");
    put32le(out, 56);
    put_fourcc(out, "vids");
    put_fourcc(out, "DIB ");
    for (uint32_t v : {0u, 0u, 0u, 2u, 25u, 0u, count, frame_size, 0xFFFFFFFFu, 0u}) put32le(out, v);
    for (uint32_t v : {0u, 0u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) put16le(out, v);
    put_fourcc(out, "strf");
    put32le(out, static_cast<uint32_t>(strf.size()));
    out.insert(out.end(), strf.begin(), strf.end());
    put_fourcc(out, "JUNK");
    const size_t junk = 2048 - 12 - (out.size() + 4);
    put32le(out, static_cast<uint32_t>(junk));
    out.resize(out.size() + junk, 0);
    put_fourcc(out, "LIST");
    const size_t movi = out.size();
    put32le(out, 0);
    put_fourcc(out, "movi");
    Bytes index;
    for (const Bytes& frame : frames) {
        put_fourcc(index, "00db");
        put32le(index, 0x10);
        put32le(index, static_cast<uint32_t>(out.size() - (movi + 4)));
        put32le(index, static_cast<uint32_t>(frame.size()));
        put_fourcc(out, "00db");
        put32le(out, static_cast<uint32_t>(frame.size()));
        out.insert(out.end(), frame.begin(), frame.end());
        if (frame.size() & 1) put8(out, 0);
    }
    set32le(out, movi, static_cast<uint32_t>(out.size() - (movi + 4)));
    put_fourcc(out, "idx1");
    put32le(out, static_cast<uint32_t>(index.size()));
    out.insert(out.end(), index.begin(), index.end());
    set32le(out, 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

}  // namespace files_formats
