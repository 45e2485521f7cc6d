// Baseline JPEG decoding from memory: kt_showjpeg with the file image in the image buffer (flag 4)
// into a 4000x3000 buffer of 24 and 32 bits, beside libjpeg-turbo decoding the same bytes to RGB
// rows with its integer transform, once with its SIMD code and once without it, the fair reference
// for portable C. Its smooth upsampling is turned off: the library repeats each chroma sample over
// the pixels it covers, and so does libjpeg-turbo then, which makes the same picture by the same
// work at 4:2:0 (at 4:4:4 there is nothing to upsample).
//
// Turning libjpeg-turbo's SIMD off: it reads JSIMD_FORCENONE once per thread, at its first use in
// that thread. The SIMD decodes run on the main thread, which uses libjpeg first with the variable
// unset (it is removed from the environment before anything else here); the variable is then set,
// and every decode without SIMD runs on a thread of its own, started for that decode, which reads
// it. Starting the thread costs microseconds against a decode of tens of milliseconds.
//
// The input is made here with libjpeg: a synthetic picture with detail (gradients, waves of several
// frequencies, hard-edged patches and noise), baseline, quality 90, standard Huffman tables.
#include "peer_bench.h"

#include <KTWIN.H>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// R, G, B rows from the top.
std::vector<unsigned char> synthetic_picture() {
    std::vector<unsigned char> rgb(size_t(kWidth) * kHeight * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28) - 8;
            const double wave = 40 * std::sin(x * 0.05 + y * 0.013) + 25 * std::sin(x * 0.31) * std::cos(y * 0.27);
            int r = x * 200 / kWidth + int(wave) + n;
            int g = y * 200 / kHeight - int(wave / 2) + n;
            int b = 128 + int(60 * std::sin((x + y) * 0.002)) + n;
            if ((x / 97 + y / 61) % 9 == 0) r = 240, g = 30 + n, b = 20;  // hard-edged patches
            if ((x / 13) % 41 == 0 && (y / 200) % 2 == 0) r = g = b = 250;  // thin bars
            unsigned char* p = rgb.data() + (size_t(y) * kWidth + x) * 3;
            p[0] = static_cast<unsigned char>(std::clamp(r + 30, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(g + 30, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(b, 0, 255));
        }
    return rgb;
}

std::vector<unsigned char> encode(const std::vector<unsigned char>& rgb, int luma_h, int luma_v) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.comp_info[0].h_samp_factor = luma_h;
    c.comp_info[0].v_samp_factor = luma_v;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb.data()) + size_t(c.next_scanline) * kWidth * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// libjpeg-turbo's decoding of the file image into RGB rows.
void peer_decode(const std::vector<unsigned char>& jpeg, std::vector<unsigned char>& rgb) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    d.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&d);
    const size_t stride = size_t(d.output_width) * d.output_components;
    rgb.resize(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[16];
        for (int i = 0; i < 16; ++i)
            rows[i] = rgb.data() + std::min<size_t>(d.output_scanline + i, d.output_height - 1) * stride;
        jpeg_read_scanlines(&d, rows, 16);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

struct Input {
    const char* name;
    std::vector<unsigned char> bytes;
};

std::vector<peerbench::Comparison> jpeg_rows() {
    unsetenv("JSIMD_FORCENONE");
    const std::vector<unsigned char> picture = synthetic_picture();
    static std::vector<Input> inputs;
    inputs = {{"4:2:0", encode(picture, 2, 2)}, {"4:4:4", encode(picture, 1, 1)}};
    static std::vector<unsigned char> peer_rgb;
    peer_decode(inputs[0].bytes, peer_rgb);  // the main thread's first use: SIMD as the machine has it
    setenv("JSIMD_FORCENONE", "1", 1);        // read by each thread that decodes after this

    std::vector<peerbench::Comparison> rows;
    for (const Input& input : inputs) {
        const double bits_per_pixel = 8.0 * input.bytes.size() / (double(kWidth) * kHeight);
        for (int depth : {24, 32}) {
            for (bool simd : {true, false}) {
                char operation[96];
                std::snprintf(operation, sizeof operation, "kt_showjpeg 4000x3000 %s q90 (%.1f bpp) %d-bit", input.name,
                              bits_per_pixel, depth);
                auto ours = [&input, depth] {
                    static int open_depth = 0;
                    if (open_depth != depth) {
                        if (!peerbench::open_buffer(depth, kWidth, kHeight)) throw std::runtime_error("no buffer");
                        open_depth = depth;
                    }
                    kt_imagebuf(const_cast<unsigned char*>(input.bytes.data()), static_cast<int>(input.bytes.size()));
                    const int result = kt_showjpeg("", 4);
                    kt_imagebuf(nullptr, 0);
                    if (result != 0) throw std::runtime_error("kt_showjpeg failed");
                };
                std::function<void()> theirs;
                if (simd) {
                    theirs = [&input] { peer_decode(input.bytes, peer_rgb); };
                } else {
                    theirs = [&input] { std::thread([&input] { peer_decode(input.bytes, peer_rgb); }).join(); };
                }
                const char* peer = simd ? "libjpeg-turbo to RGB" : "libjpeg-turbo to RGB, no SIMD";
                rows.push_back({operation, peer, ours, theirs});
            }
        }
    }
    return rows;
}

KT_PEER_ROWS("jpeg", jpeg_rows);

}  // namespace
