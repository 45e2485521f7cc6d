// AVI test support: a temporary directory, videos made by ffmpeg, and ffmpeg's own decoding of
// them as the expected frames.
#pragma once

#include <gtest/gtest.h>
#include <standin.h>
#include <standin_avi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace avitest {

using Bytes = std::vector<unsigned char>;

// A directory of its own for each test, removed afterwards.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/kt_avi_XXXXXX";
        path_ = mkdtemp(name) ? name : "";
    }
    ~TempDir() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline int run(const std::string& command) { return std::system(command.c_str()); }

inline Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// An uncompressed AVI of ffmpeg's test picture (a different picture each frame).
inline bool make_video(const std::string& path, int width, int height, int rate, int frames,
                       const std::string& pix_fmt, const std::string& codec = "rawvideo") {
    return run("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + std::to_string(width) + "x" +
               std::to_string(height) + ":rate=" + std::to_string(rate) + " -frames:v " + std::to_string(frames) +
               " -c:v " + codec + " -pix_fmt " + pix_fmt + " " + path) == 0;
}

// ffmpeg's decoding of every frame, rows top-down, in the given raw pixel format (pal8: each
// frame's indices followed by its 256 palette entries as B, G, R, A).
inline Bytes decode(const std::string& path, const std::string& pix_fmt) {
    TempDir dir;
    const std::string out = dir.file("frames.raw");
    if (run("ffmpeg -nostdin -v error -y -i " + path + " -f rawvideo -pix_fmt " + pix_fmt + " " + out) != 0) return {};
    return read_bytes(out);
}

inline uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The offset of the first chunk with this id in a RIFF file (its header), or npos.
inline size_t find_chunk(const Bytes& file, const char* id, size_t from = 12) {
    for (size_t at = from; at + 8 <= file.size(); ++at)
        if (std::equal(id, id + 4, file.begin() + static_cast<std::ptrdiff_t>(at))) return at;
    return std::string::npos;
}

// Live AVI library objects and uses: all 0 once every context is done.
inline void expect_nothing_held() {
    EXPECT_EQ(standin::live_objects("avifile"), 0);
    EXPECT_EQ(standin::live_objects("avistream"), 0);
    EXPECT_EQ(standin::live_objects("getframe"), 0);
    EXPECT_EQ(standin::avi_library_uses(), 0);
    EXPECT_EQ(standin::save_options_outstanding(), 0);
}

// Exact component scaling written as the arithmetic it stands for.
inline uint32_t round_scale(uint32_t v, uint32_t from_max, uint32_t to_max) {
    return static_cast<uint32_t>(double(v) * to_max / from_max + 0.5);
}

}  // namespace avitest
