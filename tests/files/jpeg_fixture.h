// What the JPEG tests share: test pictures written as PPM/PGM, JPEG files made from them by
// libjpeg-turbo's cjpeg and decoded by its djpeg as the reference, and surgery on marker segments.
#pragma once

#include "file_fixture.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace jpeg_test {

using files_test::Bytes;

// A picture as 8-bit samples, row by row from the top: 3 per pixel (R, G, B) or 1 (grey).
struct Samples {
    int width = 0, height = 0, channels = 0;
    Bytes data;
    const unsigned char* at(int x, int y) const { return data.data() + (size_t(y) * width + x) * channels; }
};

// Smooth ramps with hard edges and saturated patches, so that both the transform and the colour
// clamps are exercised.
inline Samples test_picture(int width, int height, bool grey) {
    Samples s{width, height, grey ? 1 : 3, {}};
    s.data.resize(size_t(width) * height * s.channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = x * 255 / std::max(1, width - 1);
            const int g = y * 255 / std::max(1, height - 1);
            int b = ((x / 5 + y / 3) % 4) * 85;
            unsigned char rgb[3] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                    static_cast<unsigned char>(b)};
            if ((x / 11 + y / 9) % 5 == 0) rgb[0] = 255, rgb[1] = 0, rgb[2] = 0;  // saturated red
            if ((x / 13 + y / 7) % 7 == 3) rgb[0] = 0, rgb[1] = 0, rgb[2] = 255;  // saturated blue
            unsigned char* p = s.data.data() + (size_t(y) * width + x) * s.channels;
            if (grey) {
                p[0] = static_cast<unsigned char>((rgb[0] * 3 + rgb[1] * 5 + rgb[2] * 2 + x * y) / 10 % 256);
            } else {
                p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2];
            }
        }
    return s;
}

inline bool write_pnm(const std::string& name, const Samples& s) {
    const std::string head =
        std::string(s.channels == 1 ? "P5\n" : "P6\n") + std::to_string(s.width) + " " + std::to_string(s.height) + "\n255\n";
    Bytes bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), s.data.begin(), s.data.end());
    return files_test::write_bytes(name, bytes);
}

// Reads a binary PPM or PGM with maxval 255 (what djpeg writes); an empty picture when it is not one.
inline Samples read_pnm(const std::string& name) {
    const Bytes b = files_test::read_bytes(name);
    Samples s;
    size_t at = 0;
    auto field = [&]() -> long {
        while (at < b.size() && (b[at] == ' ' || b[at] == '\n' || b[at] == '\r' || b[at] == '\t')) ++at;
        long v = 0;
        bool any = false;
        while (at < b.size() && b[at] >= '0' && b[at] <= '9') v = v * 10 + (b[at++] - '0'), any = true;
        return any ? v : -1;
    };
    if (b.size() < 2 || b[0] != 'P' || (b[1] != '5' && b[1] != '6')) return s;
    const int channels = b[1] == '6' ? 3 : 1;
    at = 2;
    const long w = field(), h = field(), max = field();
    if (w <= 0 || h <= 0 || max != 255) return s;
    ++at;  // the single whitespace after the maximum
    const size_t need = size_t(w) * size_t(h) * channels;
    if (b.size() < at + need) return s;
    s.width = int(w), s.height = int(h), s.channels = channels;
    s.data.assign(b.begin() + long(at), b.begin() + long(at + need));
    return s;
}

// Runs cjpeg with the options on the picture; the JPEG file's bytes, empty on failure.
inline Bytes make_jpeg(const files_test::TempDir& dir, const Samples& picture, const std::string& options,
                       const std::string& name = "picture.jpg") {
    const std::string source = dir.file("source.pnm"), target = dir.file(name);
    if (!write_pnm(source, picture)) return {};
    const auto r = files_test::run_command("cjpeg " + options + " -outfile " + files_test::quoted(target) + " " +
                                           files_test::quoted(source));
    return r.status == 0 ? files_test::read_bytes(target) : Bytes{};
}

// djpeg's own decoding with the integer transform and without smoothed upsampling, the methods
// the library's decoder uses. Extra options (such as -rgb565) go before the file name.
inline Samples reference_decode(const files_test::TempDir& dir, const std::string& jpeg_file,
                                const std::string& options = "") {
    const std::string out = dir.file("reference.pnm");
    const auto r = files_test::run_command("djpeg -dct int -nosmooth " + options + " -outfile " + files_test::quoted(out) +
                                           " " + files_test::quoted(jpeg_file));
    return r.status == 0 ? read_pnm(out) : Samples{};
}

// A marker segment of a JPEG file: where its 0xFF is and how many bytes it takes with its length.
struct Segment {
    size_t at;
    size_t size;
    int code;
};

// The segments from the start of the file up to and including the first scan header.
inline std::vector<Segment> segments(const Bytes& jpeg) {
    std::vector<Segment> out;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const int code = jpeg[at + 1];
        const size_t size = 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        out.push_back({at, size, code});
        if (code == 0xDA) break;
        at += size;
    }
    return out;
}

// The offset of the first segment with the code, or 0 when there is none.
inline size_t find_segment(const Bytes& jpeg, int code) {
    for (const Segment& s : segments(jpeg))
        if (s.code == code) return s.at;
    return 0;
}

// The file without its segments of the given code.
inline Bytes without_segments(const Bytes& jpeg, int code) {
    Bytes out = jpeg;
    const auto list = segments(jpeg);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->code == code) out.erase(out.begin() + long(it->at), out.begin() + long(it->at + it->size));
    return out;
}

// The file with bytes put in right after the start-of-image marker.
inline Bytes with_after_start(const Bytes& jpeg, const Bytes& extra) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// A baseline grey 8x8 file made by hand: quantisation all 1, and a DC and an AC table of one code
// each (the single bit 0) for the given symbols. With DC symbol 0 and AC symbol 0 (end of block) it
// decodes to one block of grey 128. The segments come in this order: DQT, SOF0, DHT (DC), DHT (AC),
// SOS; the entropy data is `data` zero bytes.
inline Bytes tiny_grey_jpeg(int dc_symbol = 0x00, int ac_symbol = 0x00, int data = 4) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 0x01);
    b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00});
    for (int table_class : {0x00, 0x10}) {
        b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, static_cast<unsigned char>(table_class), 0x01});
        b.insert(b.end(), 15, 0x00);
        b.push_back(static_cast<unsigned char>(table_class == 0 ? dc_symbol : ac_symbol));
    }
    b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    b.insert(b.end(), static_cast<size_t>(data), 0x00);
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

}  // namespace jpeg_test
