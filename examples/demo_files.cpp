// The demo's own writers of a baseline JPEG file and an FLC animation, each just large enough for
// the pictures the demo shows. Both use integer arithmetic only, so every system writes the same
// bytes.
#include "demo_files.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace demo_files {
namespace {

using Bytes = std::vector<uint8_t>;

void put8(Bytes& out, unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
void put16le(Bytes& out, unsigned v) {
    put8(out, v);
    put8(out, v >> 8);
}
void put32le(Bytes& out, uint32_t v) {
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}
void put16be(Bytes& out, unsigned v) {
    put8(out, v >> 8);
    put8(out, v);
}

bool write_file(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Entropy-coded bits, most significant first, with a 0 stuffed after every 0xFF byte.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void bits(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = (byte_ << 1) | ((value >> i) & 1);
            if (++filled_ == 8) flush_byte();
        }
    }
    void finish() {  // the last byte is padded with ones
        while (filled_ != 0) bits(1, 1);
    }

private:
    void flush_byte() {
        put8(out_, byte_);
        if (byte_ == 0xFF) put8(out_, 0);
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    unsigned byte_ = 0;
    int filled_ = 0;
};

// The size category of a coefficient and its extra bits (negative values as value - 1).
int category(int v) {
    int magnitude = v < 0 ? -v : v, size = 0;
    while (magnitude) magnitude >>= 1, ++size;
    return size;
}
void coefficient_bits(BitWriter& w, int v, int size) {
    if (size) w.bits(static_cast<unsigned>(v < 0 ? v + (1 << size) - 1 : v), size);
}

// Both Huffman tables give every symbol a 4-bit code, in symbol order: the DC table the sizes 0 to
// 11, the AC table end-of-block (0x00) and a coefficient of size 1 to 10 (0x01 to 0x0A).
constexpr int kDcSymbols = 12, kAcSymbols = 11;

void huffman_segment(Bytes& out, int table_class, int symbols) {
    put16be(out, 0xFFC4);
    put16be(out, 2 + 1 + 16 + symbols);
    put8(out, table_class << 4);  // table 0 of the class
    for (int length = 1; length <= 16; ++length) put8(out, length == 4 ? symbols : 0);
    for (int s = 0; s < symbols; ++s) put8(out, s);
}

struct Ycc {
    int y, cb, cr;
};
Ycc to_ycc(int r, int g, int b) {
    return {(77 * r + 150 * g + 29 * b) >> 8, ((-43 * r - 85 * g + 128 * b) >> 8) + 128,
            ((128 * r - 107 * g - 21 * b) >> 8) + 128};
}

// The colour of mosaic block (bx, by): hues along a row, lighter rows further down.
Ycc block_colour(int bx, int by) {
    static const int kHues[8][3] = {{230, 40, 40},  {240, 150, 30}, {230, 220, 40}, {60, 200, 60},
                                    {40, 190, 200}, {50, 90, 230},  {150, 60, 220}, {220, 60, 160}};
    const int* h = kHues[bx % 8];
    const int lift = by * 24;
    auto mix = [&](int c) { return c + (255 - c) * lift / 255; };
    return to_ycc(mix(h[0]), mix(h[1]), mix(h[2]));
}

}  // namespace

bool write_jpeg(const std::string& path) {
    Bytes out;
    put16be(out, 0xFFD8);  // start of image
    put16be(out, 0xFFDB);  // one quantisation table of ones: the coefficients are written as they are
    put16be(out, 2 + 1 + 64);
    put8(out, 0);
    for (int i = 0; i < 64; ++i) put8(out, 1);
    put16be(out, 0xFFC0);  // baseline frame: three components, none subsampled, all on table 0
    put16be(out, 8 + 3 * 3);
    put8(out, 8);
    put16be(out, kJpegHeight);
    put16be(out, kJpegWidth);
    put8(out, 3);
    for (int id = 1; id <= 3; ++id) put8(out, id), put8(out, 0x11), put8(out, 0);
    huffman_segment(out, 0, kDcSymbols);
    huffman_segment(out, 1, kAcSymbols);
    put16be(out, 0xFFDA);  // the one scan, every coefficient of the three components
    put16be(out, 6 + 2 * 3);
    put8(out, 3);
    for (int id = 1; id <= 3; ++id) put8(out, id), put8(out, 0x00);
    put8(out, 0), put8(out, 63), put8(out, 0);

    // Each block is its colour (the DC coefficient, 8 times the level above 128 with these tables)
    // plus, on the luminance, the first horizontal frequency: a shade from light to dark.
    BitWriter w(out);
    int predictor[3] = {};
    for (int by = 0; by < kJpegHeight / 8; ++by)
        for (int bx = 0; bx < kJpegWidth / 8; ++bx) {
            const Ycc c = block_colour(bx, by);
            const int levels[3] = {c.y, c.cb, c.cr};
            for (int k = 0; k < 3; ++k) {
                const int dc = 8 * (levels[k] - 128);
                const int diff = dc - predictor[k];
                predictor[k] = dc;
                const int size = category(diff);
                w.bits(static_cast<unsigned>(size), 4);
                coefficient_bits(w, diff, size);
                if (k == 0) {
                    const int shade = 120;
                    const int ac_size = category(shade);
                    w.bits(static_cast<unsigned>(ac_size), 4);  // run 0, size ac_size
                    coefficient_bits(w, shade, ac_size);
                }
                w.bits(0, 4);  // end of block
            }
        }
    w.finish();
    put16be(out, 0xFFD9);  // end of image
    return write_file(path, out);
}

bool write_flc(const std::string& path) {
    // Rings around the centre in the colour order of the palette: red through yellow to blue.
    std::vector<uint8_t> pixels(static_cast<size_t>(kFlicWidth) * kFlicHeight);
    for (int y = 0; y < kFlicHeight; ++y)
        for (int x = 0; x < kFlicWidth; ++x) {
            const int dx = 2 * x - kFlicWidth + 1, dy = 2 * y - kFlicHeight + 1;
            pixels[static_cast<size_t>(y) * kFlicWidth + x] = static_cast<uint8_t>(((dx * dx + dy * dy) / 24) & 255);
        }

    Bytes colours;  // a 256-colour chunk: one packet of all 256 entries
    put16le(colours, 1);
    put8(colours, 0), put8(colours, 0);
    for (int i = 0; i < 256; ++i) {
        const int k = (i * 7) & 255;  // neighbouring rings get distant colours
        put8(colours, k < 128 ? 2 * k : 255);
        put8(colours, k < 128 ? k : 2 * (255 - k));
        put8(colours, 255 - k);
    }

    Bytes rows;  // a run-length chunk: per row a packet count, then repeats (count > 0) and literals
    for (int y = 0; y < kFlicHeight; ++y) {
        const uint8_t* row = &pixels[static_cast<size_t>(y) * kFlicWidth];
        Bytes packets;
        int count = 0;
        for (int x = 0; x < kFlicWidth;) {
            int run = 1;
            while (x + run < kFlicWidth && run < 127 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                put8(packets, run), put8(packets, row[x]);
            } else {
                int literal = 1;
                while (x + literal < kFlicWidth && literal < 127 &&
                       (x + literal + 1 >= kFlicWidth || row[x + literal] != row[x + literal + 1]))
                    ++literal;
                put8(packets, static_cast<unsigned>(-literal));
                packets.insert(packets.end(), row + x, row + x + literal);
                run = literal;
            }
            x += run;
            ++count;
        }
        put8(rows, count);
        rows.insert(rows.end(), packets.begin(), packets.end());
    }
    if (rows.size() % 2) put8(rows, 0);

    Bytes frame;
    put32le(frame, static_cast<uint32_t>(16 + 6 + colours.size() + 6 + rows.size()));
    put16le(frame, 0xF1FA);
    put16le(frame, 2);
    for (int i = 0; i < 8; ++i) put8(frame, 0);
    put32le(frame, static_cast<uint32_t>(6 + colours.size()));
    put16le(frame, 4);  // 256-level colours
    frame.insert(frame.end(), colours.begin(), colours.end());
    put32le(frame, static_cast<uint32_t>(6 + rows.size()));
    put16le(frame, 15);  // run-length rows
    frame.insert(frame.end(), rows.begin(), rows.end());

    Bytes out;
    put32le(out, static_cast<uint32_t>(128 + frame.size()));
    put16le(out, 0xAF12);
    put16le(out, 1);  // frames
    put16le(out, kFlicWidth);
    put16le(out, kFlicHeight);
    put16le(out, 8);  // bits per pixel
    put16le(out, 3);  // flags
    put32le(out, 70);  // milliseconds a frame
    out.resize(128, 0);
    out.insert(out.end(), frame.begin(), frame.end());
    return write_file(path, out);
}

}  // namespace demo_files
