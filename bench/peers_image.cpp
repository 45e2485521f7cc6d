// Rows for rotation, shrinking, perspective texture mapping and FLC playback, each beside the peer
// that does the same work: Allegro 4 (rotate_sprite, stretch_blit, polygon3d_f with POLYTYPE_PTEX)
// and, when the program is built with it, libavcodec's FLIC decoder fed by libavformat.
#include "peer_bench.h"
#include "peers_allegro.h"

#include <KTWIN.H>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifdef KT_PEER_LIBAV
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#endif

namespace {

using namespace peerbench;
namespace a4 = peerbench::allegro4;
using Bytes = std::vector<unsigned char>;

// Pixel bytes that vary from pixel to pixel and are never 0 nor Allegro's mask colour (whose
// green is 0 at every depth).
Bytes picture(int width, int height, int bytes) {
    Bytes p(static_cast<size_t>(width) * height * bytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bytes; ++b)
                p[(static_cast<size_t>(y) * width + x) * bytes + b] =
                    static_cast<unsigned char>(1 + (x * (3 + b) + y * (5 + 2 * b)) % 250);
    return p;
}

// An Allegro bitmap holding the same pixel bytes (rows in Allegro's order).
a4::Bitmap* allegro_picture(int depth, int width, int height) {
    const int bytes = (depth + 7) / 8;
    a4::Bitmap* b = a4::make_bitmap(depth, width, height);
    if (!b) return nullptr;
    const Bytes p = picture(width, height, bytes);
    for (int y = 0; y < height; ++y)
        std::memcpy(a4::row(b, y), &p[static_cast<size_t>(y) * width * bytes], static_cast<size_t>(width) * bytes);
    return b;
}

// kt_rotdcb on 24-bit pixels beside rotate_sprite, 256x256 turned by 30 degrees.
std::vector<Comparison> rotation_rows() {
    std::vector<Comparison> rows;
    if (!open_buffer(24, 64, 64)) return rows;
    const int size = 256;
    for (const int tenths : {300, 70}) {
        int nw = 0, nh = 0;
        kt_rotsize(size, size, tenths, &nw, &nh);
        auto source = std::make_shared<Bytes>(picture(size, size, 3));
        auto dest = std::make_shared<Bytes>(static_cast<size_t>(nw) * nh * 3);
        a4::Bitmap* sprite = allegro_picture(24, size, size);
        a4::Bitmap* target = a4::make_bitmap(24, nw, nh);
        if (!sprite || !target) return rows;
        const std::string what = "256x256 24-bit by " + std::to_string(tenths / 10) + " degrees";
        rows.push_back({"kt_rotdcb " + what, "Allegro 4 rotate_sprite",
                        [=] { kt_rotdcb(source->data(), dest->data(), size, size, tenths); },
                        [=] { a4::rotate_sprite(target, sprite, tenths / 10.0); }});
    }
    return rows;
}

// Shrinking 256x256 to 128x128 (and to 200x200, where the kept pixels come in runs) beside
// stretch_blit, at each pixel size of the scaling routines.
std::vector<Comparison> scaling_rows(int depth) {
    std::vector<Comparison> rows;
    if (!open_buffer(depth, 64, 64)) return rows;
    const int bytes = (depth + 7) / 8 >= 3 ? 3 : (depth + 7) / 8;
    const int size = 256;
    for (const int to : {128, 200}) {
        auto source = std::make_shared<Bytes>(picture(size, size, bytes));
        auto dest = std::make_shared<Bytes>(static_cast<size_t>(to) * to * bytes);
        a4::Bitmap* from = allegro_picture(depth, size, size);
        a4::Bitmap* target = a4::make_bitmap(depth, to, to);
        if (!from || !target) return rows;
        const std::string what = " 256x256 to " + std::to_string(to) + "x" + std::to_string(to) + " " +
                                 std::to_string(depth) + "-bit";
        if (depth == 8)
            rows.push_back({"kt_scale" + what, "Allegro 4 stretch_blit",
                            [=] { kt_scale(source->data(), dest->data(), size, size, to, to); },
                            [=] { a4::stretch_blit(from, target); }});
        else
            rows.push_back({"kt_scaledcb" + what, "Allegro 4 stretch_blit",
                            [=] { kt_scaledcb(source->data(), dest->data(), size, size, to, to); },
                            [=] { a4::stretch_blit(from, target); }});
    }
    return rows;
}

// A wall receding to the right over most of a 640x480 32-bit buffer, a 256x256 texture stretched
// over it, drawn perspective-correct. Allegro's PTEX divides every 4 pixels; the library divides
// every span length: 32, its own setting unless kt_tmspan changes it, and 4, the same work as the
// peer's.
std::vector<Comparison> texture_rows() {
    std::vector<Comparison> rows;
    if (!open_buffer(32, 640, 480)) return rows;
    static const Bytes texels = picture(256, 256, 3);
    kt_tminit(1);
    kt_tmdefine(texels.data(), 256, 256);
    kt_tmselect(0);
    a4::Bitmap* texture = allegro_picture(32, 256, 256);
    a4::Bitmap* target = a4::make_bitmap(32, 640, 480);
    if (!texture || !target) return rows;
    static const int points[] = {40, 20, 600, 140, 600, 340, 40, 460};
    static const int coordinates[] = {0, 0, 255, 0, 255, 255, 0, 255};
    static const double depths[] = {0, 0, 1.0, 0, 0, 3.0, 0, 0, 3.0, 0, 0, 1.0};
    static const a4::Vertex vertices[] = {
        {40, 20, 1, 0, 0}, {600, 140, 3, 255, 0}, {600, 340, 3, 255, 255}, {40, 460, 1, 0, 255}};
    const std::pair<int, const char*> spans[] = {{32, "own setting"}, {4, "as the peer"}};
    for (const auto& named : spans) {
        const int span = named.first;
        rows.push_back({"kt_texmapp 560x440 wall 32-bit span " + std::to_string(span) + " (" + named.second + ")",
                        "Allegro 4 polygon3d_f POLYTYPE_PTEX",
                        [=] {
                            kt_tmspan(span);
                            kt_texmapp(points, coordinates, depths, 4);
                        },
                        [=] { a4::textured_polygon(target, texture, vertices, 4); }});
    }
    return rows;
}

// ---- FLC playback ----

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void set32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> 8 * i);
}

constexpr int kFlcWidth = 640, kFlcHeight = 480, kFlcFrames = 40;

// Frame k of the animation: a still background with a textured block that moves across it.
Bytes flc_frame(int k) {
    Bytes f(static_cast<size_t>(kFlcWidth) * kFlcHeight);
    for (int y = 0; y < kFlcHeight; ++y)
        for (int x = 0; x < kFlcWidth; ++x)
            f[static_cast<size_t>(y) * kFlcWidth + x] =
                static_cast<unsigned char>((x / 16 + y / 16) % 8 + 16 * (y / 60));
    const int bx = 12 * k, by = 7 * k;
    for (int y = by; y < by + 160 && y < kFlcHeight; ++y)
        for (int x = bx; x < bx + 200 && x < kFlcWidth; ++x)
            f[static_cast<size_t>(y) * kFlcWidth + x] = static_cast<unsigned char>(128 + (x * 3 + y * 5 + k) % 120);
    return f;
}

// BYTE_RUN: per row an ignored byte, then runs (count >= 0) and literals (count < 0).
void byte_run(Bytes& out, const Bytes& f) {
    for (int y = 0; y < kFlcHeight; ++y) {
        const unsigned char* r = &f[static_cast<size_t>(y) * kFlcWidth];
        out.push_back(0);
        int x = 0;
        while (x < kFlcWidth) {
            int run = 1;
            while (x + run < kFlcWidth && run < 127 && r[x + run] == r[x]) ++run;
            if (run >= 3) {
                out.push_back(static_cast<unsigned char>(run));
                out.push_back(r[x]);
                x += run;
                continue;
            }
            int n = 0;
            while (x + n < kFlcWidth && n < 127 &&
                   !(x + n + 2 < kFlcWidth && r[x + n] == r[x + n + 1] && r[x + n] == r[x + n + 2]))
                ++n;
            out.push_back(static_cast<unsigned char>(-n));
            out.insert(out.end(), r + x, r + x + n);
            x += n;
        }
    }
}

// DELTA_FLC: rows with changes, each as packets of literal words or repeated words; unchanged rows
// are skipped with a row-skip word, long column skips with empty packets.
void delta_flc(Bytes& out, const Bytes& previous, const Bytes& f) {
    const size_t count_at = out.size();
    put16(out, 0);
    unsigned lines = 0;
    int skipped_rows = 0;
    for (int y = 0; y < kFlcHeight; ++y) {
        const unsigned char* a = &previous[static_cast<size_t>(y) * kFlcWidth];
        const unsigned char* b = &f[static_cast<size_t>(y) * kFlcWidth];
        if (std::memcmp(a, b, kFlcWidth) == 0) {
            ++skipped_rows;
            continue;
        }
        if (skipped_rows) put16(out, static_cast<unsigned>(-skipped_rows) & 0xFFFF);
        skipped_rows = 0;
        Bytes packets;
        unsigned npackets = 0;
        int column = 0;
        for (int w = 0; w < kFlcWidth / 2;) {
            if (a[2 * w] == b[2 * w] && a[2 * w + 1] == b[2 * w + 1]) {
                ++w;
                continue;
            }
            int end = w;
            while (end < kFlcWidth / 2 && end - w < 127 &&
                   (a[2 * end] != b[2 * end] || a[2 * end + 1] != b[2 * end + 1]))
                ++end;
            int skip = 2 * w - column;
            while (skip > 255) {
                packets.insert(packets.end(), {255, 0});
                ++npackets;
                skip -= 255;
                column += 255;
            }
            packets.push_back(static_cast<unsigned char>(skip));
            packets.push_back(static_cast<unsigned char>(end - w));
            packets.insert(packets.end(), b + 2 * w, b + 2 * end);
            ++npackets;
            column = 2 * end;
            w = end;
        }
        put16(out, npackets);
        out.insert(out.end(), packets.begin(), packets.end());
        ++lines;
    }
    out[count_at] = static_cast<unsigned char>(lines);
    out[count_at + 1] = static_cast<unsigned char>(lines >> 8);
}

// Appends one frame chunk built by the sub-chunk writers given.
template <class... Writers>
void frame_chunk(Bytes& out, Writers&&... writers) {
    const size_t start = out.size();
    put32(out, 0);
    put16(out, 0xF1FA);
    put16(out, sizeof...(writers));
    out.insert(out.end(), 8, 0);
    auto sub = [&](auto&& w) {
        const size_t at = out.size();
        put32(out, 0);
        w(out);
        if ((out.size() - at) & 1) out.push_back(0);
        set32(out, at, static_cast<uint32_t>(out.size() - at));
    };
    (sub(writers), ...);
    set32(out, start, static_cast<uint32_t>(out.size() - start));
}

std::string write_flc() {
    Bytes out(128, 0);
    out[4] = 0x12, out[5] = 0xAF;
    out[6] = kFlcFrames & 0xFF, out[7] = kFlcFrames >> 8;
    out[8] = kFlcWidth & 0xFF, out[9] = kFlcWidth >> 8;
    out[10] = kFlcHeight & 0xFF, out[11] = kFlcHeight >> 8;
    out[12] = 8;   // depth
    out[16] = 40;  // milliseconds a frame
    set32(out, 80, 128);  // first frame's offset
    Bytes previous = flc_frame(0);
    frame_chunk(
        out,
        [&](Bytes& o) {
            put16(o, 4);  // COLOR_256
            put16(o, 1);
            o.push_back(0);
            o.push_back(0);  // 256 colours
            for (int i = 0; i < 256; ++i)
                o.insert(o.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                   static_cast<unsigned char>(i * 7)});
        },
        [&](Bytes& o) {
            put16(o, 15);  // BYTE_RUN
            byte_run(o, previous);
        });
    for (int k = 1; k < kFlcFrames; ++k) {
        const Bytes f = flc_frame(k);
        frame_chunk(out, [&](Bytes& o) {
            put16(o, 7);  // DELTA_FLC
            delta_flc(o, previous, f);
        });
        previous = f;
    }
    set32(out, 0, static_cast<uint32_t>(out.size()));
    const std::string path = (std::filesystem::temp_directory_path() / "kt_peer_bench_640x480.flc").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return path;
}

// The whole animation played into the active 8-bit buffer, without frame delays or colour
// reduction; the number of frames played.
int play_flc(const std::string& path) {
    unsigned char context[16];
    if (kt_flicopen(path.c_str(), context) != 0) return 0;
    const int frames = kt_flicplay(context, -1, 1 | 8);
    kt_flicdone(context);
    return frames;
}

#ifdef KT_PEER_LIBAV
// The whole animation demuxed by libavformat and decoded by libavcodec; the frames decoded, and the
// last frame's indices in last when given.
int decode_flc(const std::string& path, Bytes* last = nullptr) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return 0;
    int frames = 0;
    const AVCodec* codec = format->nb_streams ? avcodec_find_decoder(format->streams[0]->codecpar->codec_id) : nullptr;
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[0]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) == 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++frames;
                if (last) {
                    last->resize(static_cast<size_t>(frame->width) * frame->height);
                    for (int y = 0; y < frame->height; ++y)
                        std::memcpy(&(*last)[static_cast<size_t>(y) * frame->width],
                                    frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0], frame->width);
                }
            }
        };
        while (av_read_frame(format, packet) == 0) {
            if (packet->stream_index == 0 && avcodec_send_packet(decoder, packet) == 0) drain();
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return frames;
}
#endif

// The whole animation (40 frames) played from its file through the library's 4096-byte image
// buffer, and through an image buffer that holds the whole file (one refill then reads it all).
std::vector<Comparison> flc_rows() {
    std::vector<Comparison> rows;
#ifdef KT_PEER_LIBAV
    av_log_set_level(AV_LOG_QUIET);
    if (!open_buffer(8, kFlcWidth, kFlcHeight)) return rows;
    const std::string path = write_flc();
    const auto file_size = static_cast<int>(std::filesystem::file_size(path));
    Bytes last;
    const int ours = play_flc(path), theirs = decode_flc(path, &last);
    bool same = ours == theirs && last.size() == static_cast<size_t>(kFlcWidth) * kFlcHeight;
    for (int y = 0; same && y < kFlcHeight; ++y)
        for (int x = 0; same && x < kFlcWidth; ++x)
            same = kt_getpixel(x, y) == last[static_cast<size_t>(y) * kFlcWidth + x];
    std::fprintf(stderr, "FLC rows: the library played %d frames, libavcodec decoded %d; last frames %s\n", ours,
                 theirs, same ? "identical" : "DIFFER");
    const std::string peer = "libavformat + libavcodec flic";
    rows.push_back({"kt_flicplay 640x480 FLC file, 4096-byte image buffer", peer, [=] { play_flc(path); },
                    [=] { decode_flc(path); }});
    auto large = std::make_shared<Bytes>(static_cast<size_t>(file_size) + 4096);
    rows.push_back({"kt_flicplay 640x480 FLC file, file-size image buffer", peer,
                    [=] {
                        kt_imagebuf(large->data(), static_cast<int>(large->size()));
                        play_flc(path);
                        kt_imagebuf(nullptr, 0);
                    },
                    [=] { decode_flc(path); }});
#else
    std::fprintf(stderr, "FLC rows left out: peer_bench was built without libavcodec and libavformat\n");
#endif
    return rows;
}

KT_PEER_ROWS("image rotation", rotation_rows);
KT_PEER_ROWS("image scaling 8-bit", [] { return scaling_rows(8); });
KT_PEER_ROWS("image scaling 16-bit", [] { return scaling_rows(16); });
KT_PEER_ROWS("image scaling 24-bit", [] { return scaling_rows(24); });
KT_PEER_ROWS("texture mapping", texture_rows);
KT_PEER_ROWS("flc playback", flc_rows);

}  // namespace
