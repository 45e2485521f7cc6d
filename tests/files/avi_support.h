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

inline void put_le16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void put_le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A video format as a BITMAPINFOHEADER of 40 bytes (uncompressed) and its colour table, `colours`
// entries of B, G, R, 0 taken from `table` (zero where it has none).
inline Bytes dib_format(int32_t width, int32_t height, int bits, uint32_t colours = 0, const Bytes& table = {}) {
    Bytes f;
    for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) put_le32(f, v);
    put_le16(f, 1);
    put_le16(f, static_cast<uint32_t>(bits));
    for (uint32_t v : {0u, 0u, 0u, 0u, colours, 0u}) put_le32(f, v);
    for (size_t i = 0; i < size_t(colours) * 4; ++i) f.push_back(i < table.size() ? table[i] : 0);
    return f;
}

// An AVI file built by hand around a format given byte for byte: the main header with the frame
// time, one video stream ('strh' at 15 frames a second, 'strf' holding `format` as it is) and
// `frames` sample chunks of `frame_bytes` bytes of `fill`, without an index.
inline Bytes riff_video(const Bytes& format, int frames, size_t frame_bytes, uint32_t microseconds = 66666,
                        unsigned char fill = 0) {
    const auto chunk = [](const char* id, const Bytes& data) {
        Bytes c(id, id + 4);
        put_le32(c, static_cast<uint32_t>(data.size()));
        c.insert(c.end(), data.begin(), data.end());
        if (data.size() & 1) c.push_back(0);
        return c;
    };
    const auto list = [&](const char* type, const Bytes& content) {
        Bytes data(type, type + 4);
        data.insert(data.end(), content.begin(), content.end());
        return chunk("LIST", data);
    };
    const uint32_t width = format.size() >= 8 ? le32(format.data() + 4) : 0;
    const uint32_t height = format.size() >= 12 ? le32(format.data() + 8) : 0;
    Bytes avih;
    for (uint32_t v : {microseconds, 0u, 0u, 0u, static_cast<uint32_t>(frames), 0u, 1u, 0u, width, height, 0u, 0u, 0u, 0u})
        put_le32(avih, v);
    Bytes strh = {'v', 'i', 'd', 's', 'D', 'I', 'B', ' '};
    for (uint32_t v : {0u, 0u, 0u, 1u, 15u, 0u, static_cast<uint32_t>(frames), 0u, 0u, 0u}) put_le32(strh, v);
    strh.resize(56, 0);
    Bytes strl = chunk("strh", strh);
    const Bytes strf = chunk("strf", format);
    strl.insert(strl.end(), strf.begin(), strf.end());
    Bytes hdrl = chunk("avih", avih);
    const Bytes streams = list("strl", strl);
    hdrl.insert(hdrl.end(), streams.begin(), streams.end());
    Bytes movi;
    for (int i = 0; i < frames; ++i) {
        const Bytes sample = chunk("00db", Bytes(frame_bytes, fill));
        movi.insert(movi.end(), sample.begin(), sample.end());
    }
    Bytes body = {'A', 'V', 'I', ' '};
    for (const Bytes& part : {list("hdrl", hdrl), list("movi", movi)}) body.insert(body.end(), part.begin(), part.end());
    Bytes file = {'R', 'I', 'F', 'F'};
    put_le32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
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
