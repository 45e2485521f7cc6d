// Image and video files: BMP and PCX written from buffers of every depth and read back (from the
// file and from memory), JPEG files of the program's own encoder decoded at 16, 24 and 32 bits,
// an FLC animation of the program's own writer played frame by frame, and AVI videos recorded
// with kt_avimake/kt_aviframe and played back through the system AVI file library. Every file the
// program makes lies in its output directory; its size and digest are results, so the files are
// compared byte for byte. Pictures: the buffers after each read or frame.
#include "conformance.h"
#include "files_formats.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

using namespace conformance;
using files_formats::Bytes;

namespace {

constexpr int kWidth = 64, kHeight = 32;
// The region written to BMP and PCX files: odd width, so rows are padded.
constexpr int kMinX = 3, kMaxX = 39, kMinY = 2, kMaxY = 26;

std::string g_directory = ".";
// The buffer depths of this pass: a DirectDraw display makes buffers of its own depth class only
// (16 bits on a 16-bit display, 8, 24 and 32 on a 32-bit one), so the DirectX variant makes its
// 16-bit buffers in a second pass on a 16-bit display.
std::vector<int> g_depths;

HWND g_window = nullptr;

bool in_pass(int depth) { return std::find(g_depths.begin(), g_depths.end(), depth) != g_depths.end(); }

std::string file_path(const std::string& name) { return g_directory + "/files-" + name; }

uint32_t digest(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

Bytes read_file(const std::string& path) {
    Bytes bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    return ok;
}

// The file's size and digest as a result line: the two runs must have written the same bytes.
void note_file(Run& run, const std::string& name) {
    const Bytes bytes = read_file(file_path(name));
    run.note("%s: %u bytes, digest %08x", name.c_str(), static_cast<unsigned>(bytes.size()),
             digest(bytes.data(), bytes.size()));
}

std::string hex(const uint8_t* p, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

int open_buffer(int depth) {
    kt_vbdepth(depth);
    const int handle = kt_vballoc(kWidth, kHeight);
    if (handle < 0) return -1;
    if (kt_vbopen(handle) != 0) {
        kt_vbfree(handle);
        return -1;
    }
    return handle;
}

// The window after kt_showflic or kt_showavi, which stretch the whole buffer into the whole client
// area: written as a picture, and checked to show the buffer's last frame.
void expect_shows_whole_buffer(Run& run, const char* what) {
    const Picture shows = window_picture(g_window), buffer = active_buffer();
    run.picture(what, shows);
    const std::vector<Shown> shown = {scaled(0, buffer.width - 1, 0, buffer.height - 1, 0, shows.width - 1, 0,
                                             shows.height - 1)};
    expect_shows(run, what, shows, buffer, shown, display_depth());
}

void close_buffer(int handle) {
    kt_vbclose();
    kt_vbfree(handle);
}

// Colours 10 to 57 of the 8-bit palette: a ramp the 8-bit pictures draw with.
void set_ramp() {
    uint8_t rgb[48 * 3];
    for (int i = 0; i < 48; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(i * 5);
        rgb[3 * i + 1] = static_cast<uint8_t>(255 - i * 4);
        rgb[3 * i + 2] = static_cast<uint8_t>((i * 37) & 255);
    }
    kt_setdacs(10, 48, rgb);
}

void colour(int depth, int index, int r, int g, int b) {
    if (depth == 8)
        kt_setcolor(index);
    else
        kt_setcolorrgb(r, g, b);
}

// A page of bands, boxes and a row of single pixels in many colours.
void draw_pattern(int depth) {
    if (depth == 8) set_ramp();
    colour(depth, 10, 20, 30, 40);
    kt_fillpage();
    for (int i = 0; i < 8; ++i) {
        colour(depth, 11 + i, 30 * i, 255 - 30 * i, 90 + 20 * i);
        kt_rect(2 + 7 * i, 7 + 7 * i, 3, 12 + i);
    }
    colour(depth, 25, 250, 200, 10);
    kt_box(20, 50, 14, 28);
    for (int x = 0; x < kWidth; ++x) {
        colour(depth, 26 + x % 30, x * 4, 128 + x, 255 - x * 3);
        kt_putpixel(x, 22 + x % 5);
    }
    colour(depth, 200, 255, 255, 255);
    kt_putpixel(kMinX, kMinY);
    kt_putpixel(kMaxX, kMaxY);
}

void clear_page(int depth) {
    colour(depth, 0, 0, 0, 0);
    kt_fillpage();
}

// Whether the rectangle at (x, y) of a equals that at (x, y) of b (same depth).
bool same_region(const Picture& a, const Picture& b, int x, int y, int w, int h) {
    if (a.bits != b.bits || a.pixels.empty() || b.pixels.empty()) return false;
    const int bytes = a.bits / 8;
    for (int row = y; row < y + h; ++row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(a.row_bytes()) + static_cast<size_t>(x * bytes);
        if (std::memcmp(a.pixels.data() + at, b.pixels.data() + at, static_cast<size_t>(w * bytes)) != 0) return false;
    }
    return true;
}

// The file in the image buffer, shown in memory mode by the routine given, then the internal
// buffer back.
template <class Show>
int show_from_memory(const std::string& name, Show show) {
    Bytes bytes = read_file(file_path(name));
    kt_imagebuf(bytes.data(), static_cast<int>(bytes.size()));
    const int result = show();
    kt_imagebuf(nullptr, 0);
    return result;
}

// ---------------------------------------------------------------------------------------------
// BMP

void bmp_section(Run& run) {
    for (int depth : g_depths) {
        const int handle = open_buffer(depth);
        if (!run.expect(handle >= 0, "bmp: buffer of %d bits", depth)) continue;
        draw_pattern(depth);
        const Picture source = active_buffer();
        char what[64];
        std::snprintf(what, sizeof what, "bmp%d-source", depth);
        run.picture(what, source);
        run.note("bmp %d: kt_makebmp 16 bits gives %d", depth,
                 kt_makebmp(kMinX, kMaxX, kMinY, kMaxY, 16, file_path("refused.bmp").c_str()));
        const std::vector<int> all_bits = depth == 8 ? std::vector<int>{8, 4, 1} : std::vector<int>{24};
        for (int bits : all_bits) {
            char name[32];
            std::snprintf(name, sizeof name, "made%d-%d.bmp", depth, bits);
            const std::string path = file_path(name);
            run.expect(kt_makebmp(kMinX, kMaxX, kMinY, kMaxY, bits, path.c_str()) == 0, "%s: kt_makebmp", name);
            note_file(run, name);
            uint8_t head[54] = {};
            int w = 0, h = 0;
            const int head_result = kt_bmphead(path.c_str(), head);
            kt_bmpsize(head, &w, &h);
            uint8_t table[256 * 3] = {};
            const int count = kt_bmppal(path.c_str(), table);
            run.note("%s: kt_bmphead %d, %d x %d, kt_bmppal %d entries, digest %08x", name, head_result, w, h, count,
                     digest(table, sizeof table));

            // Back in its place: 8-bit files keep their indices (flag 8), direct colour comes back whole.
            const int flags = depth == 8 ? 8 : 0;
            clear_page(depth);
            kt_move(kMinX, kMinY);
            run.note("%s: kt_showbmp flags %d gives %d", name, flags | 2, kt_showbmp(path.c_str(), flags | 2));
            const Picture back = active_buffer();
            std::snprintf(what, sizeof what, "bmp%d-%d-read", depth, bits);
            run.picture(what, back);
            if (bits >= 8)
                run.expect(same_region(source, back, kMinX, kMinY, kMaxX - kMinX + 1, kMaxY - kMinY + 1),
                           "%s: read back as written", name);
            clear_page(depth);
            kt_move(kMinX, kMinY);
            const int memory = show_from_memory(name, [&] { return kt_showbmp("no such file", flags | 2 | 4); });
            run.expect(memory == 0 && same_region(back, active_buffer(), 0, 0, kWidth, kHeight),
                       "%s: from memory %d, as from the file", name, memory);
            if (bits != 8 && depth == 8) continue;
            // The colours fitted into the palette (8 bits), and placed past the buffer's corner.
            clear_page(depth);
            kt_move(40, 14);
            run.note("%s: kt_showbmp flags 2 gives %d", name, kt_showbmp(path.c_str(), 2));
            std::snprintf(what, sizeof what, "bmp%d-%d-placed", depth, bits);
            run.picture(what, active_buffer());
        }
        close_buffer(handle);
    }
    // Across depths: palette files on direct colour, a 24-bit file at 8 bits.
    for (auto [depth, from] : {std::pair{32, "made8-8.bmp"}, std::pair{24, "made8-4.bmp"}, std::pair{16, "made8-1.bmp"},
                               std::pair{16, "made8-8.bmp"}, std::pair{8, "made32-24.bmp"}}) {
        if (!in_pass(depth)) continue;
        const int handle = open_buffer(depth);
        if (!run.expect(handle >= 0, "bmp: buffer of %d bits", depth)) continue;
        char what[64];
        clear_page(depth);
        run.note("%s on %d bits: kt_showbmp gives %d", from, depth, kt_showbmp(file_path(from).c_str(), 0));
        std::snprintf(what, sizeof what, "bmp-%.*s-on%d", static_cast<int>(std::strlen(from) - 4), from, depth);
        run.picture(what, active_buffer());
        close_buffer(handle);
    }
}

// ---------------------------------------------------------------------------------------------
// PCX

void pcx_section(Run& run) {
    for (int depth : g_depths) {
        const int handle = open_buffer(depth);
        if (!run.expect(handle >= 0, "pcx: buffer of %d bits", depth)) continue;
        draw_pattern(depth);
        const Picture source = active_buffer();
        char name[32], what[64];
        std::snprintf(name, sizeof name, "made%d.pcx", depth);
        const std::string path = file_path(name);
        run.expect(kt_makepcx(kMinX, kMaxX, kMinY, kMaxY, path.c_str()) == 0, "%s: kt_makepcx", name);
        note_file(run, name);
        uint8_t head[128] = {};
        const int head_result = kt_pcxhead(path.c_str(), head);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, w = 0, h = 0;
        kt_pcxrange(head, &minx, &maxx, &miny, &maxy);
        kt_pcxsize(head, &w, &h);
        uint8_t table[256 * 3] = {};
        const int count = kt_pcxpal(path.c_str(), table);
        run.note("%s: kt_pcxhead %d, x %d to %d, y %d to %d, %d x %d, kt_pcxpal %d entries, digest %08x", name,
                 head_result, minx, maxx, miny, maxy, w, h, count, digest(table, sizeof table));

        // Back where it was taken (the header's window), indices kept at 8 bits.
        const int flags = depth == 8 ? 8 : 0;
        clear_page(depth);
        run.note("%s: kt_showpcx flags %d gives %d", name, flags, kt_showpcx(path.c_str(), flags));
        const Picture back = active_buffer();
        std::snprintf(what, sizeof what, "pcx%d-read", depth);
        run.picture(what, back);
        run.expect(same_region(source, back, kMinX, kMinY, kMaxX - kMinX + 1, kMaxY - kMinY + 1),
                   "%s: read back as written", name);
        clear_page(depth);
        const int memory = show_from_memory(name, [&] { return kt_showpcx("no such file", flags | 4); });
        run.expect(memory == 0 && same_region(back, active_buffer(), 0, 0, kWidth, kHeight),
                   "%s: from memory %d, as from the file", name, memory);
        // At the graphics position, past the buffer's corner; at 8 bits the colours fitted in.
        clear_page(depth);
        kt_move(40, 14);
        run.note("%s: kt_showpcx flags 2 gives %d", name, kt_showpcx(path.c_str(), 2));
        std::snprintf(what, sizeof what, "pcx%d-placed", depth);
        run.picture(what, active_buffer());
        close_buffer(handle);
    }
    // Across depths: a 256-colour file on direct colour, a 3-plane file refused at 8 bits.
    for (auto [depth, from] : {std::pair{32, 8}, std::pair{16, 8}, std::pair{8, 24}}) {
        if (!in_pass(depth)) continue;
        const int handle = open_buffer(depth);
        if (!run.expect(handle >= 0, "pcx: buffer of %d bits", depth)) continue;
        char name[32], what[64];
        std::snprintf(name, sizeof name, "made%d.pcx", from);
        clear_page(depth);
        run.note("%s on %d bits: kt_showpcx gives %d", name, depth, kt_showpcx(file_path(name).c_str(), 0));
        std::snprintf(what, sizeof what, "pcx%d-on%d", from, depth);
        run.picture(what, active_buffer());
        close_buffer(handle);
    }
}

// ---------------------------------------------------------------------------------------------
// JPEG

struct JpegCase {
    const char* name;
    files_formats::JpegLayout layout;
};

void jpeg_section(Run& run) {
    using files_formats::JpegComponent;
    const JpegCase cases[] = {
        {"grey", {37, 21, {{0x11, 0, 0, 0}}, 0, 1}},
        {"h2v2", {37, 21, {{0x22, 0, 0, 0}, {0x11, 1, 1, 1}, {0x11, 1, 1, 1}}, 2, 2}},
        {"h1v1", {30, 17, {{0x11, 0, 0, 0}, {0x11, 1, 1, 1}, {0x11, 1, 0, 1}}, 0, 3}},
        {"h2v1", {41, 19, {{0x21, 0, 0, 0}, {0x11, 1, 1, 1}, {0x11, 1, 1, 1}}, 3, 4}},
    };
    for (const JpegCase& c : cases) {
        const std::string name = std::string(c.name) + ".jpg";
        const std::string path = file_path(name);
        const Bytes bytes = files_formats::make_jpeg(c.layout);
        if (!run.expect(write_file(path, bytes), "%s written", name.c_str())) continue;
        note_file(run, name);
        uint8_t head[10] = {};
        const int head_result = kt_jpeghead(path.c_str(), head);
        int w = 0, h = 0;
        kt_jpegsize(head, &w, &h);
        run.note("%s: kt_jpeghead %d (%s), %d x %d", name.c_str(), head_result, hex(head, sizeof head).c_str(), w, h);
        for (int depth : g_depths) {
            const int handle = open_buffer(depth);
            if (!run.expect(handle >= 0, "jpeg: buffer of %d bits", depth)) continue;
            clear_page(depth);
            const int result = kt_showjpeg(path.c_str(), 0);
            run.note("%s on %d bits: kt_showjpeg %d", name.c_str(), depth, result);
            if (depth != 8) {
                const Picture shown = active_buffer();
                char what[64];
                std::snprintf(what, sizeof what, "jpeg-%s-%d", c.name, depth);
                run.picture(what, shown);
                clear_page(depth);
                const int memory = show_from_memory(name, [] { return kt_showjpeg("no such file", 4); });
                run.expect(memory == 0 && same_region(shown, active_buffer(), 0, 0, kWidth, kHeight),
                           "%s on %d bits: from memory %d, as from the file", name.c_str(), depth, memory);
            }
            if (depth == 24) {  // placed by the graphics position and cut at the buffer's corner
                clear_page(depth);
                kt_move(40, 20);
                run.note("%s at 40, 20: kt_showjpeg %d", name.c_str(), kt_showjpeg(path.c_str(), 2));
                char what[64];
                std::snprintf(what, sizeof what, "jpeg-%s-placed", c.name);
                run.picture(what, active_buffer());
            }
            close_buffer(handle);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// FLC

void flic_section(Run& run) {
    const std::string name = "anim.flc";
    const std::string path = file_path(name);
    const Bytes bytes = files_formats::make_flc();
    if (!run.expect(write_file(path, bytes), "%s written", name.c_str())) return;
    note_file(run, name);
    uint8_t head[128] = {};
    int w = 0, h = 0;
    const int head_result = kt_flichead(path.c_str(), head);
    kt_flicsize(head, &w, &h);
    run.note("%s: kt_flichead %d, %d x %d", name.c_str(), head_result, w, h);
    for (int depth : g_depths) {
        const int handle = open_buffer(depth);
        if (!run.expect(handle >= 0, "flc: buffer of %d bits", depth)) continue;
        clear_page(depth);
        uint8_t context[16] = {};
        const int opened = kt_flicopen(path.c_str(), context);
        run.note("%s on %d bits: kt_flicopen %d, context %s", name.c_str(), depth, opened, hex(context + 2, 14).c_str());
        if (opened != 0) {
            close_buffer(handle);
            continue;
        }
        char what[64];
        const auto play = [&](int frames, const char* label) {
            const int played = kt_flicplay(context, frames, 1);
            run.note("%s on %d bits: kt_flicplay %d gives %d", name.c_str(), depth, frames, played);
            std::snprintf(what, sizeof what, "flc%d-%s", depth, label);
            run.picture(what, active_buffer());
        };
        play(1, "frame1");
        play(2, "frame3");
        play(-1, "end");
        const Picture end = active_buffer();
        const int rewound = kt_flicskip(context, -1);
        const int skipped = kt_flicskip(context, 2);
        run.note("%s on %d bits: kt_flicskip -1 gives %d, 2 gives %d", name.c_str(), depth, rewound, skipped);
        play(1, "again3");
        kt_flicdone(context);

        // From memory, the context's offset indexing the image buffer.
        clear_page(depth);
        kt_flicopen(path.c_str(), context);
        Bytes image = bytes;
        kt_imagebuf(image.data(), static_cast<int>(image.size()));
        const int first = kt_flicplay(context, 3, 1 | 4);
        const int rest = kt_flicplay(context, -1, 1 | 4);
        kt_imagebuf(nullptr, 0);
        kt_flicdone(context);
        run.expect(same_region(end, active_buffer(), 0, 0, kWidth, kHeight), "%s on %d bits: from memory %d + %d frames",
                   name.c_str(), depth, first, rest);

        // The same frames as an FLI: the header's speed counts in 1/70 s (5 gives 1 tick).
        Bytes fli = bytes;
        fli[4] = 0x11;
        fli[16] = 5;
        const std::string fli_path = file_path("anim.fli");
        write_file(fli_path, fli);
        clear_page(depth);
        const int fli_opened = kt_flicopen(fli_path.c_str(), context);
        run.note("anim.fli on %d bits: kt_flicopen %d, delay %d", depth, fli_opened, context[12] | context[13] << 8);
        const int fli_played = kt_flicplay(context, -1, depth == 8 ? 0 : 1);  // at 8 bits with its delay
        kt_flicdone(context);
        run.expect(fli_played == 6 && same_region(end, active_buffer(), 0, 0, kWidth, kHeight),
                   "anim.fli on %d bits: %d frames, as the FLC", depth, fli_played);

        if (depth == display_depth()) {  // shown in the window, twice (the second pass from frame 2)
            clear_page(depth);
            run.note("%s on %d bits: kt_showflic gives %d", name.c_str(), depth, kt_showflic(path.c_str(), 2, 1));
            std::snprintf(what, sizeof what, "flc%d-window", depth);
            expect_shows_whole_buffer(run, what);
        }
        if (depth == 24) {  // past the buffer's corner
            clear_page(depth);
            kt_move(40, 20);
            kt_flicopen(path.c_str(), context);
            run.note("%s at 40, 20: kt_flicplay gives %d", name.c_str(), kt_flicplay(context, -1, 1 | 2));
            kt_flicdone(context);
            run.picture("flc24-placed", active_buffer());
        }
        close_buffer(handle);
    }
}

// ---------------------------------------------------------------------------------------------
// AVI

constexpr int kAviWidth = 21, kAviHeight = 13, kAviFrames = 3;

// Frame f of a video: rows bottom-up, each padded to 4 bytes, a pattern that moves with f.
Bytes avi_frame(int bits, int f) {
    const int stride = (kAviWidth * bits + 31) / 32 * 4;
    Bytes frame(static_cast<size_t>(stride * kAviHeight), 0);
    for (int y = 0; y < kAviHeight; ++y) {
        uint8_t* row = frame.data() + static_cast<size_t>((kAviHeight - 1 - y) * stride);
        for (int x = 0; x < kAviWidth; ++x) {
            const int v = (x * 11 + y * 17 + f * 29) & 255;
            switch (bits) {
                case 4: row[x / 2] = static_cast<uint8_t>(row[x / 2] | (v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 16: {
                    const int word = (v >> 3) << 10 | ((y * 20) >> 3 & 31) << 5 | ((f * 90 + x * 5) >> 3 & 31);
                    row[2 * x] = static_cast<uint8_t>(word);
                    row[2 * x + 1] = static_cast<uint8_t>(word >> 8);
                    break;
                }
                default:
                    for (int k = 0; k < bits / 8; ++k)
                        row[x * (bits / 8) + k] = static_cast<uint8_t>(k == 0 ? v : k == 1 ? y * 19 : k == 2 ? f * 80 + x : 0x5A);
            }
        }
    }
    return frame;
}

// What the recorder's file holds, chunk by chunk: the headers' fields, the frames and the index,
// so the runs are compared on what was recorded rather than on where the AVI file library puts it
// (padding, JUNK chunks and the file's length are its own).
void note_riff(Run& run, const char* name, const Bytes& b, size_t begin, size_t end) {
    const auto get32 = [&b](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    for (size_t at = begin; at + 8 <= end;) {
        const std::string id(reinterpret_cast<const char*>(b.data() + at), 4);
        const uint32_t size = get32(at + 4);
        const size_t data = at + 8;
        if (data + size > end) {
            run.note("%s: %s of %u bytes runs past its list", name, id.c_str(), size);
            return;
        }
        if (id == "LIST" && size >= 4) {
            run.note("%s: LIST %.4s", name, reinterpret_cast<const char*>(b.data() + data));
            note_riff(run, name, b, data + 4, data + size);
        } else if (id == "avih" && size >= 40) {
            // The first field, microseconds per frame, is left out: Wine's AVI file library writes
            // the frame rate times a million there (10,000,000 for 10 frames a second, where
            // Windows writes 100,000).
            run.note("%s: avih %u bytes: %u bytes/s, granularity %u, flags %#x, frames %u, initial %u, streams %u, "
                     "buffer %u, %u x %u",
                     name, size, get32(data + 4), get32(data + 8), get32(data + 12), get32(data + 16),
                     get32(data + 20), get32(data + 24), get32(data + 28), get32(data + 32), get32(data + 36));
        } else if (id == "strh") {
            run.note("%s: strh %u bytes: %s", name, size, hex(b.data() + data, size).c_str());
        } else if (id == "idx1") {
            for (uint32_t i = 0; i + 16 <= size; i += 16)
                run.note("%s: idx1 %.4s flags %#x at %u, %u bytes", name, reinterpret_cast<const char*>(b.data() + data + i),
                         get32(data + i + 4), get32(data + i + 8), get32(data + i + 12));
        } else if (id != "JUNK") {
            run.note("%s: %s %u bytes, digest %08x", name, id.c_str(), size, digest(b.data() + data, size));
        }
        at = data + size + (size & 1);
    }
}

void avi_record(Run& run, int bits) {
    char name[32];
    std::snprintf(name, sizeof name, "video%d.avi", bits);
    const std::string path = file_path(name);
    int context[12] = {};
    const int made = kt_avimake(path.c_str(), context, 0, kAviWidth, kAviHeight, bits, 0, 10);
    if (!run.expect(made == 0, "%s: kt_avimake %d", name, made)) return;
    run.note("%s: frame size %d", name, context[5]);
    for (int f = 0; f < kAviFrames; ++f) {
        const Bytes frame = avi_frame(bits, f);
        run.expect(kt_aviframe(context, frame.data()) == 0, "%s: kt_aviframe %d", name, f);
    }
    const int written = context[1];
    run.note("%s: %d frames written, kt_avidone %d", name, written, kt_avidone(context));
    const Bytes file = read_file(path);
    const bool riff = file.size() >= 12 && std::memcmp(file.data(), "RIFF", 4) == 0 &&
                      std::memcmp(file.data() + 8, "AVI ", 4) == 0;
    uint32_t riff_size = 0;
    if (riff) std::memcpy(&riff_size, file.data() + 4, 4);
    if (run.expect(riff && riff_size <= file.size() - 8, "%s: a RIFF AVI file", name))
        note_riff(run, name, file, 12, 8 + static_cast<size_t>(riff_size));
}

void avi_play(Run& run, int bits) {
    char name[32];
    std::snprintf(name, sizeof name, "video%d.avi", bits);
    const std::string path = file_path(name);
    uint8_t head[56] = {};
    int w = 0, h = 0;
    const int head_result = kt_avihead(path.c_str(), head);
    kt_avisize(head, &w, &h);
    uint8_t table[256 * 3] = {};
    const int colours = kt_avipal(path.c_str(), table);
    // The main header without its first field (see note_riff).
    run.note("%s: kt_avihead %d (%s), %d x %d, kt_avipal %d, digest %08x", name, head_result, hex(head + 4, 36).c_str(),
             w, h, colours, digest(table, sizeof table));
    for (int depth : g_depths) {
        const int handle = open_buffer(depth);
        if (!run.expect(handle >= 0, "avi: buffer of %d bits", depth)) continue;
        clear_page(depth);
        int context[12] = {};
        const int opened = kt_aviopen(path.c_str(), context);
        // The delay (index 10) is left out: it comes from the main header's microseconds per frame,
        // which Wine's AVI file library writes wrong (see note_riff).
        run.note("%s on %d bits: kt_aviopen %d: %d x %d, %d bits, frames %d to %d (at %d), format %d bytes", name, depth,
                 opened, context[0], context[1], context[2], context[4], context[5], context[3], context[8]);
        if (opened != 0) {
            close_buffer(handle);
            continue;
        }
        char what[64];
        const int first = kt_aviplay(context, 1, 1);
        std::snprintf(what, sizeof what, "avi%d-on%d-frame1", bits, depth);
        if (first) run.picture(what, active_buffer());
        if (depth == 32 && bits == 24) {
            // The first frame as recorded: B, G, R of each pixel, bottom row last.
            const Picture shown = active_buffer();
            const Bytes frame = avi_frame(24, 0);
            const int stride = (kAviWidth * 24 + 31) / 32 * 4;
            bool same = shown.bits == 32;
            for (int y = 0; same && y < kAviHeight; ++y)
                for (int x = 0; x < kAviWidth; ++x)
                    same = same && std::memcmp(shown.pixels.data() + (y * kWidth + x) * 4,
                                               frame.data() + (kAviHeight - 1 - y) * stride + 3 * x, 3) == 0;
            run.expect(same, "%s on %d bits: the first frame plays back as recorded", name, depth);
        }
        const int rest = kt_aviplay(context, 0, 1);
        std::snprintf(what, sizeof what, "avi%d-on%d-last", bits, depth);
        if (rest) run.picture(what, active_buffer());
        const int rewound = kt_aviskip(context, -1);
        const int skipped = kt_aviskip(context, 1);
        const int again = kt_aviplay(context, 0, 1);
        const int past = kt_aviskip(context, 1000);
        run.note("%s on %d bits: played %d then %d; skip -1 %d, 1 %d; played %d; skip 1000 %d, play %d", name, depth,
                 first, rest, rewound, skipped, again, past, kt_aviplay(context, 1, 1));
        run.note("%s on %d bits: kt_avidone %d", name, depth, kt_avidone(context));
        if (depth == display_depth() && bits == 24) {  // shown in the window
            clear_page(depth);
            run.note("%s on %d bits: kt_showavi gives %d", name, depth, kt_showavi(path.c_str(), 1, 1));
            std::snprintf(what, sizeof what, "avi%d-on%d-window", bits, depth);
            expect_shows_whole_buffer(run, what);
        }
        close_buffer(handle);
    }
}

// A video laid out by the program (JUNK-padded headers, 12.5 frames a second, 80,000 microseconds
// a frame) played through each system's AVI file library: both must read the same frames.
void avi_own_file(Run& run) {
    const char* name = "video8own.avi";
    std::vector<Bytes> frames;
    for (int f = 0; f < kAviFrames; ++f) frames.push_back(avi_frame(8, f + 5));
    Bytes table;
    for (int i = 0; i < 256; ++i)
        for (int v : {(i * 3) & 255, 255 - i, (i * 9) & 255, 0}) table.push_back(static_cast<uint8_t>(v));
    if (!run.expect(write_file(file_path(name), files_formats::make_avi(kAviWidth, kAviHeight, frames, table)),
                    "%s written", name))
        return;
    note_file(run, name);
    for (int depth : g_depths) {
        const int handle = open_buffer(depth);
        if (!run.expect(handle >= 0, "avi: buffer of %d bits", depth)) continue;
        clear_page(depth);
        int context[12] = {};
        const int opened = kt_aviopen(file_path(name).c_str(), context);
        run.note("%s on %d bits: kt_aviopen %d: %d x %d, %d bits, frames %d to %d, format %d bytes, delay %d", name,
                 depth, opened, context[0], context[1], context[2], context[4], context[5], context[8], context[10]);
        if (opened == 0) {
            const int second = kt_aviskip(context, 1);  // from frame -1 to frame 0
            const int played = kt_aviplay(context, 0, 1);
            run.note("%s on %d bits: skip %d, played %d", name, depth, second, played);
            char what[64];
            std::snprintf(what, sizeof what, "avi8own-on%d", depth);
            run.picture(what, active_buffer());
            kt_avidone(context);
        }
        close_buffer(handle);
    }
}

void avi_section(Run& run) {
    avi_own_file(run);
    if (!in_pass(8)) {  // recorded in the first pass
        for (int bits : {8, 4, 16, 24, 32}) avi_play(run, bits);
        return;
    }
    // The 8- and 4-bit videos take the library palette as it stands when they are made.
    const int handle = open_buffer(8);
    if (!run.expect(handle >= 0, "avi: buffer of 8 bits")) return;
    uint8_t rgb[256 * 3];
    for (int i = 0; i < 256; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(i);
        rgb[3 * i + 1] = static_cast<uint8_t>((i * 5) & 255);
        rgb[3 * i + 2] = static_cast<uint8_t>(255 - i / 2);
    }
    kt_setdacs(0, 256, rgb);
    for (int bits : {8, 4, 16, 24, 32}) avi_record(run, bits);
    close_buffer(handle);
    for (int bits : {8, 4, 16, 24, 32}) avi_play(run, bits);
}

// The AVI files go when the program is done: their layout (padding, JUNK chunks) is the AVI file
// library's own and differs between systems; what they hold was compared through note_riff.
void remove_videos() {
    for (int bits : {8, 4, 16, 24, 32}) {
        char name[32];
        std::snprintf(name, sizeof name, "video%d.avi", bits);
        DeleteFileA(file_path(name).c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// Errors: files that are missing or of another kind, and videos that cannot be made.

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void errors_section(Run& run) {
    const int handle = open_buffer(g_depths.back());
    if (!run.expect(handle >= 0, "errors: buffer of %d bits", g_depths.back())) return;
    const std::string missing = file_path("missing");
    const std::string bmp = file_path(in_pass(32) ? "made32-24.bmp" : "made16-24.bmp");
    const std::string other = file_path(in_pass(8) ? "made8.pcx" : "made16.pcx");
    uint8_t head[128] = {};
    int context[12] = {};
    const int results[] = {kt_showbmp(missing.c_str(), 0),  kt_showpcx(missing.c_str(), 0),
                           kt_showjpeg(missing.c_str(), 0), kt_bmphead(missing.c_str(), head),
                           kt_flicopen(missing.c_str(), head), kt_avihead(missing.c_str(), head),
                           kt_aviopen(missing.c_str(), context)};
    run.note("missing files: %d %d %d %d %d %d %d", results[0], results[1], results[2], results[3], results[4],
             results[5], results[6]);
    const int others[] = {kt_showbmp(other.c_str(), 0), kt_showjpeg(bmp.c_str(), 0),  kt_pcxhead(bmp.c_str(), head),
                          kt_jpeghead(bmp.c_str(), head), kt_flicopen(bmp.c_str(), head), kt_avihead(bmp.c_str(), head),
                          kt_aviopen(bmp.c_str(), context)};
    run.note("files of another kind: %d %d %d %d %d %d %d", others[0], others[1], others[2], others[3], others[4],
             others[5], others[6]);
    const std::string nowhere = file_path("missing/video.avi");
    run.note("kt_avimake in a missing directory: %d",
             kt_avimake(nowhere.c_str(), context, 0, kAviWidth, kAviHeight, 24, 0, 10));
    // A codec that no system here has: the file made for it is taken away again.
    const std::string unknown = file_path("unknown.avi");
    const int made = kt_avimake(unknown.c_str(), context, 0x5A5A5A5A /* "ZZZZ" */, kAviWidth, kAviHeight, 24, 0, 10);
    run.note("kt_avimake with codec ZZZZ: %d, file left: %s", made, exists(unknown) ? "yes" : "no");
    if (made == 0) kt_avidone(context);
    DeleteFileA(unknown.c_str());
    close_buffer(handle);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "files");
    if (argc > 1) g_directory = argv[1];
    HWND window = open_window(32, 32, kWidth, kHeight);
    g_window = window;
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    const std::vector<std::pair<int, std::vector<int>>> passes =
        CONFORMANCE_DIRECTX ? std::vector<std::pair<int, std::vector<int>>>{{32, {8, 24, 32}}, {16, {16}}}
                            : std::vector<std::pair<int, std::vector<int>>>{{32, {8, 16, 24, 32}}};
    for (const auto& [display, depths] : passes) {
        if (!run.expect(set_display_depth(display) && display_depth() == display, "display of %d bits", display))
            continue;
        g_depths = depths;
        const StartedLibrary library(run, window, display);
        bmp_section(run);
        pcx_section(run);
        jpeg_section(run);
        flic_section(run);
        avi_section(run);
        errors_section(run);
    }
    remove_videos();
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
