// Writes the seeds that come from the library's own writers: BMP and PCX files of every kind it
// writes, AVI files it records at each bit count, and the DIBs it puts on the clipboard from each
// buffer depth. Usage: seed_writer OUTDIR (the reader directories are made under it).
#include "harness.h"

#include <KTWIN.H>
#include <standin.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace fuzzing;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 13, kHeight = 9;

// A picture that uses many colours, drawn the same way at every depth.
void draw_picture() {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            kt_setcolorrgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * 91 + x * y) % 256);
            kt_putpixel(x, y);
        }
}

void write_bytes(const fs::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string depth_name(const Depth& d) { return std::to_string(d.bits) + (d.layout555 ? "-555" : ""); }

// Three frames of a video whose frames are rows of the given bit count: bytes that vary by frame.
void record_avi(const fs::path& file, int bits) {
    std::vector<int> context(12);
    if (kt_avimake(file.c_str(), context.data(), 0, kWidth, kHeight, bits, 0, 10) != 0) return;
    const size_t row = (static_cast<size_t>(kWidth) * bits + 31) / 32 * 4;
    std::vector<unsigned char> frame(row * kHeight);
    for (int f = 0; f < 3; ++f) {
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(i * 7 + f * 29);
        kt_aviframe(context.data(), frame.data());
    }
    kt_avidone(context.data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_writer OUTDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    for (const char* reader : {"bmp", "pcx", "avi", "clipboard"}) fs::create_directories(out / reader);
    Machine machine;
    for (const Depth& depth : all_depths()) {
        if (!machine.open_buffer(depth, kWidth + 3, kHeight + 2)) return 1;
        draw_picture();
        const std::string name = "library-" + depth_name(depth);
        if (depth.bits == 8)
            for (int bits : {1, 4, 8}) {
                const fs::path file = out / "bmp" / (name + "-to-" + std::to_string(bits) + ".bmp");
                kt_makebmp(0, kWidth - 1, 0, kHeight - 1, bits, file.c_str());
            }
        else if (!depth.layout555)
            kt_makebmp(1, kWidth - 1, 0, kHeight - 1, 24, (out / "bmp" / (name + "-to-24.bmp")).c_str());
        kt_makepcx(0, kWidth - (depth.bits == 8 ? 1 : 2), 0, kHeight - 1, (out / "pcx" / (name + ".pcx")).c_str());
        // Odd and even region widths: the DIB's rows are padded differently.
        for (int width : {kWidth, kWidth - 1}) {
            kt_vb2clip(0, width - 1, 0, kHeight - 1);
            write_bytes(out / "clipboard" / (name + "-" + std::to_string(width) + ".dib"), standin::clipboard_bytes(CF_DIB));
        }
    }
    if (machine.open_buffer({8, false}, kWidth, kHeight))
        for (int bits : {1, 4, 8, 16, 24, 32}) record_avi(out / "avi" / ("library-" + std::to_string(bits) + ".avi"), bits);
    machine.close_buffer();
    return 0;
}
