// The output, window and display helpers every conformance program shares. Pictures are written by
// this file's own BMP writer, never by the library's.
#include "conformance.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstring>

namespace conformance {
namespace {

constexpr const char* kWindowClass = "KestreliaConformance";

// The low byte goes first, as BMP files need on any host: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped, which lets put32 pass its upper half simply shifted down.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A BMP file of the picture: a 40-byte header, then the masks (16 bits) or the colour table
// (8 bits), then the rows from the bottom up, each padded to 4 bytes.
std::vector<uint8_t> bmp_file(const Picture& p) {
    // Rounds the row up to a multiple of 4: five pixels at 24 bits take 15 bytes, and (15 + 3) &
    // ~3 gives 16, so one padding byte follows each row.
    const uint32_t row = (static_cast<uint32_t>(p.row_bytes()) + 3) & ~3u;
    const uint32_t image = row * static_cast<uint32_t>(p.height);
    // 256 palette entries of 4 bytes, or three 4-byte masks. This must match what the code below
    // appends between header and rows, since the pixel offset written into the file is computed
    // from it.
    const uint32_t table = p.bits == 8 ? 1024 : p.bits == 16 ? 12 : 0;
    const uint32_t offset = 14 + 40 + table;
    std::vector<uint8_t> out;
    out.reserve(offset + image);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + image);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(p.width));
    // A positive height tells readers the rows run from the bottom up, so it belongs together with
    // the descending loop that writes them.
    put32(out, static_cast<uint32_t>(p.height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(p.bits));
    put32(out, p.bits == 16 ? 3 : 0);  // BI_BITFIELDS at 16 bits, else BI_RGB
    put32(out, image);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, p.bits == 8 ? 256 : 0);
    put32(out, 0);
    if (p.bits == 16)
        for (uint32_t m : p.masks) put32(out, m);
    if (p.bits == 8)
        for (int i = 0; i < 256; ++i) {
            const size_t at = static_cast<size_t>(i) * 3;
            // The palette holds R, G, B triplets while the file wants B, G, R, 0. Entries past the
            // end of a short palette become black, so the table still has the 256 entries the
            // header announces.
            const bool known = at + 2 < p.palette.size();
            out.push_back(known ? p.palette[at + 2] : 0);
            out.push_back(known ? p.palette[at + 1] : 0);
            out.push_back(known ? p.palette[at] : 0);
            out.push_back(0);
        }
    for (int y = p.height - 1; y >= 0; --y) {
        const uint8_t* from = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.row_bytes());
        out.insert(out.end(), from, from + p.row_bytes());
        // Padding is written as zeros so that equal pictures give equal files.
        out.insert(out.end(), row - static_cast<uint32_t>(p.row_bytes()), 0);
    }
    return out;
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // BeginPaint and EndPaint mark the window as painted. Without them Windows would keep
    // producing WM_PAINT, and the loop in pump_messages would not run dry.
    if (message == WM_PAINT) {  // what the window shows is drawn by the program, not on paint
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

Run::Run(int argc, char** argv, const char* program) : directory_(argc > 1 ? argv[1] : "."), program_(program) {
    const std::string path = directory_ + "/" + program_ + ".txt";
    results_ = std::fopen(path.c_str(), "wb");  // the same bytes on every system
    // A results file that cannot be opened counts as a failure but does not stop the program: line
    // skips the file when the handle is null, and finish then returns 1.
    if (!results_) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        ++failures_;
    }
    note("%s against %s", program, kVariant);
}

Run::~Run() {
    // finish clears the handle after closing it, so the file is closed here only when the program
    // ended without calling finish.
    if (results_) std::fclose(results_);
}

void Run::line(const char* prefix, const char* format, va_list args) {
    // A result longer than 511 characters is cut to fit, with the terminator kept. Only lines with
    // a prefix, the failures, are repeated on stderr.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (results_) std::fprintf(results_, "%s%s\n", prefix, text);
    if (*prefix) std::fprintf(stderr, "%s: %s%s\n", program_.c_str(), prefix, text);
}

void Run::note(const char* format, ...) {
    va_list args;
    va_start(args, format);
    line("", format, args);
    va_end(args);
}

bool Run::expect(bool ok, const char* format, ...) {
    va_list args;
    va_start(args, format);
    line(ok ? "" : "FAILED: ", format, args);
    va_end(args);
    if (!ok) ++failures_;
    // Handing the condition back lets callers guard the steps that depend on it, as picture does
    // below.
    return ok;
}

void Run::picture(const std::string& name, const Picture& p) {
    const std::string path = directory_ + "/" + program_ + "-" + name + ".bmp";
    // bmp_file copies whole rows without checking the vector's size, so the size has to match
    // exactly before it is called. An empty picture, as active_buffer gives without a buffer, is
    // recorded as a failure here.
    const bool shaped = p.width > 0 && p.height > 0 &&
                        p.pixels.size() == static_cast<size_t>(p.row_bytes()) * static_cast<size_t>(p.height);
    if (!expect(shaped, "picture %s: %d x %d at %d bits", name.c_str(), p.width, p.height, p.bits)) return;
    const std::vector<uint8_t> bytes = bmp_file(p);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands before
    // the && so that the file is closed even after a short write.
    if (f) written = std::fclose(f) == 0 && written;
    if (!written) expect(false, "cannot write %s", path.c_str());
}

void Run::keep_out(const std::string& name, const RECT& area, const char* why) {
    note("keep out %s-%s.bmp %ld %ld %ld %ld: %s", program_.c_str(), name.c_str(), static_cast<long>(area.left),
         static_cast<long>(area.top), static_cast<long>(area.right), static_cast<long>(area.bottom), why);
}

int Run::finish() {
    note("%d failed", failures_);
    if (results_) {
        // The count is already in the file at this point, so a failed close can change only the
        // exit code.
        if (std::fclose(results_) != 0) ++failures_;
        results_ = nullptr;
    }
    return failures_ ? 1 : 0;
}

std::string exact(const double* values, int count) {
    std::string text;
    // Room for a space, 16 hex digits and the terminator, 18 bytes in all. The value 1.0 comes out
    // as 3ff0000000000000.
    char one[20];
    for (int i = 0; i < count; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        std::snprintf(one, sizeof one, "%s%016llx", i ? " " : "", static_cast<unsigned long long>(bits));
        text += one;
    }
    return text;
}

Picture active_buffer() {
    Picture p;
    if (kt_vbhandle() < 0) return p;
    p.width = kt_getmaxx() + 1;
    p.height = kt_getmaxy() + 1;
    p.bits = kt_getdepth() & 0xFF;
    if (p.bits == 8) {
        p.palette.resize(768);
        kt_getdacs(0, 256, p.palette.data());
    } else if (p.bits == 16) {
        // 15 significant bits mean 5-5-5 words, otherwise 5-6-5. The pixels take two bytes either
        // way, so only the masks differ.
        const bool five = kt_gethcbpp() == 15;
        p.masks[0] = five ? 0x7C00 : 0xF800;
        p.masks[1] = five ? 0x03E0 : 0x07E0;
        p.masks[2] = 0x001F;
    }
    // The resize fills with zeros, so a row for which kt_getline gives null stays zero.
    p.pixels.resize(static_cast<size_t>(p.row_bytes()) * static_cast<size_t>(p.height));
#if CONFORMANCE_DIRECTX
    if (!kt_ddlock()) return Picture{};  // rows are addressable only while the surface is locked
#endif
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(kt_getline(y));
        if (row)
            std::memcpy(p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.row_bytes()), row,
                        static_cast<size_t>(p.row_bytes()));
    }
#if CONFORMANCE_DIRECTX
    kt_ddunlock();
#endif
    return p;
}

// Copies the client area into a top-down 32-bit bitmap and takes the bytes from there. If a step
// after GetClientRect fails, the size is set but the pixels stay empty, which picture and
// expect_shows both report as a failure.
Picture window_picture(HWND window) {
    Picture p;
    RECT client{};
    if (!GetClientRect(window, &client)) return p;
    p.width = client.right - client.left;
    p.height = client.bottom - client.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        std::memset(bits, 0, static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
        if (BitBlt(memory, 0, 0, p.width, p.height, dc, 0, 0, SRCCOPY)) {
            // GDI may queue drawing calls, so the copy has to be completed before the bitmap's
            // memory is read directly.
            GdiFlush();
            const auto* from = static_cast<const uint8_t*>(bits);
            p.pixels.assign(from, from + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
            // The fourth byte of a screen pixel is not a colour; systems leave different values there.
            for (size_t i = 3; i < p.pixels.size(); i += 4) p.pixels[i] = 0;
        }
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(window, dc);
    return p;
}

namespace {

// A pixel's colour: red, green and blue, each with the number of bits it holds.
struct Colour {
    uint32_t value[3] = {};
    int bits[3] = {8, 8, 8};
};

// Does no bounds check: x and y must lie inside the picture, which expect_shows ensures by its
// clipping and source tests.
Colour colour_at(const Picture& p, int x, int y) {
    Colour c;
    const uint8_t* at = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.row_bytes()) +
                        static_cast<size_t>(x) * static_cast<size_t>(p.bits / 8);
    if (p.bits == 8) {
        const size_t entry = static_cast<size_t>(at[0]) * 3;
        for (int i = 0; i < 3; ++i) c.value[i] = entry + 2 < p.palette.size() ? p.palette[entry + i] : 0;
    } else if (p.bits == 16) {
        const uint32_t word = at[0] | uint32_t{at[1]} << 8;
        for (int i = 0; i < 3; ++i) {
            // Each mask must be one unbroken run of bits. Green in 5-6-5 has mask 0x07E0: the
            // shift is 5 and the width 6, so a word of 0x07E0 gives 63.
            c.value[i] = p.masks[i] ? (word & p.masks[i]) >> std::countr_zero(p.masks[i]) : 0;
            c.bits[i] = std::popcount(p.masks[i]);
        }
    } else {  // B, G, R bytes at 24 bits, 0x00RRGGBB words at 32
        for (int i = 0; i < 3; ++i) c.value[i] = at[2 - i];
    }
    return c;
}

// Equal on the top bits both colours hold, and no more than `limit` bits a channel.
bool same_colour(const Colour& a, const Colour& b, const int (&limit)[3]) {
    for (int i = 0; i < 3; ++i) {
        // Drops the low bits of the more precise value. An 8-bit 255 against a 5-bit 31 is
        // compared on 5 bits: 255 >> 3 is 31, so they match.
        const int bits = std::min({a.bits[i], b.bits[i], limit[i]});
        if (a.value[i] >> (a.bits[i] - bits) != b.value[i] >> (b.bits[i] - bits)) return false;
    }
    return true;
}

uint32_t rgb_of(const Colour& c) {
    uint32_t rgb = 0;
    // Widens by shifting zeros in, so full white in 5-6-5 reads f8fcf8. The value is used only in
    // the failure text, not in the comparison.
    for (int i = 0; i < 3; ++i) rgb = rgb << 8 | (c.value[i] << (8 - c.bits[i]) & 0xFF);
    return rgb;
}

// Which of `from` source pixels the stretch shows at pixel i of `to` target pixels.
int64_t stretch_source(int64_t i, int64_t from, int64_t to, bool columns) {
#if CONFORMANCE_DIRECTX
    (void)columns;  // DirectDraw's blitter steps through the source by a 16.16 step truncated once
    // The truncation can be seen in the result: from 2 to 6 pixels the step is 131072 / 6 = 21845,
    // so pixel 3 gives 65535 >> 16 = 0, where exact division would give 1.
    return i * ((from << 16) / to) >> 16;
#else
    // GDI walks the source Bresenham-wise: enlarging repeats each source pixel; shrinking keeps the
    // last pixel of each run of columns and the first of each run of rows.
    if (from < to) return (2 * from * i + from - 1) / (2 * to);
    // From 4 to 2 pixels the columns are (8i + 6) / 4, giving 1 and 3, and the rows (8i + 2) / 4,
    // giving 0 and 2. At equal sizes both forms give i, so an unstretched region maps one to one.
    return (2 * from * i + (columns ? 2 * from - to : to)) / (2 * to);
#endif
}

bool inside(const Shown& s, int x, int y) { return x >= s.left && x <= s.right && y >= s.top && y <= s.bottom; }

}  // namespace

Shown pasted(int min_x, int max_x, int min_y, int max_y, int x, int y) {
    // The point given is the bottom-left corner, and the size stays the same. Columns 0 to 9 and
    // rows 0 to 9 pasted at (5, 20) fill columns 5 to 14 and rows 11 to 20.
    return Shown{min_x, max_x, min_y, max_y, x, x + (max_x - min_x), y - (max_y - min_y), y};
}

Shown scaled(int min_x, int max_x, int min_y, int max_y, int left, int right, int top, int bottom) {
    return Shown{min_x, max_x, min_y, max_y, left, right, top, bottom};
}

Shown paste(int min_x, int max_x, int min_y, int max_y, int x, int y) {
    kt_vbpaste(min_x, max_x, min_y, max_y, x, y);
    return pasted(min_x, max_x, min_y, max_y, x, y);
}

Shown scale(int min_x, int max_x, int min_y, int max_y, int left, int right, int top, int bottom) {
    kt_vbscale(min_x, max_x, min_y, max_y, left, right, top, bottom);
    return scaled(min_x, max_x, min_y, max_y, left, right, top, bottom);
}

bool expect_shows(Run& run, const char* what, const Picture& target, const Picture& buffer,
                  const std::vector<Shown>& regions, int display) {
    const int limit[3] = {display == 16 ? 5 : 8, display == 16 ? 6 : 8, display == 16 ? 5 : 8};
    // Without this test an empty picture would compare no pixels and pass.
    const bool read = !target.pixels.empty() && !buffer.pixels.empty();
    int wrong = 0, first_x = 0, first_y = 0, source_x = 0, source_y = 0;
    uint32_t shown = 0, held = 0;
    for (size_t r = 0; read && r < regions.size(); ++r) {
        const Shown& s = regions[r];
        // The edges are inclusive, hence the + 1. Widening before the subtraction keeps extreme
        // coordinates from overflowing.
        const int64_t from_w = int64_t{s.max_x} - s.min_x + 1, from_h = int64_t{s.max_y} - s.min_y + 1;
        const int64_t to_w = int64_t{s.right} - s.left + 1, to_h = int64_t{s.bottom} - s.top + 1;
        // Only the loop is clipped to the target. The offset is still counted from s.top, so a
        // region starting above the target keeps its mapping.
        for (int y = std::max(s.top, 0); y <= std::min(s.bottom, target.height - 1); ++y) {
            const int64_t sy = s.min_y + stretch_source(y - s.top, from_h, to_h, false);
            if (sy < 0 || sy >= buffer.height) continue;
            for (int x = std::max(s.left, 0); x <= std::min(s.right, target.width - 1); ++x) {
                const int64_t sx = s.min_x + stretch_source(x - s.left, from_w, to_w, true);
                if (sx < 0 || sx >= buffer.width) continue;
                bool covered = false;  // a later region shows there
                for (size_t later = r + 1; later < regions.size() && !covered; ++later)
                    covered = inside(regions[later], x, y);
                if (covered) continue;
                const Colour t = colour_at(target, x, y);
                const Colour b = colour_at(buffer, static_cast<int>(sx), static_cast<int>(sy));
                // The counter is raised only on a mismatch, and the first one supplies the
                // coordinates and colours for the message.
                if (!same_colour(t, b, limit) && wrong++ == 0) {
                    first_x = x, first_y = y, source_x = static_cast<int>(sx), source_y = static_cast<int>(sy);
                    shown = rgb_of(t), held = rgb_of(b);
                }
            }
        }
    }
    if (!read) return run.expect(false, "%s: no picture of the target or of the buffer", what);
    if (wrong == 0) return run.expect(true, "%s: shows the buffer", what);
    return run.expect(false, "%s: %d pixels do not show the buffer; the first at (%d, %d) is %06x, its source (%d, %d) "
                      "%06x", what, wrong, first_x, first_y, static_cast<unsigned>(shown), source_x, source_y,
                      static_cast<unsigned>(held));
}

HWND open_window(int x, int y, int width, int height) {
    static bool registered = false;
    HINSTANCE instance = nullptr;  // the program's own module
    if (!registered) {
        WNDCLASSA wc{};
        // Each window keeps a DC of its own, whose settings last between GetDC calls. The class
        // has no background brush, so the system does not erase the window either.
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = window_procedure;
        wc.hInstance = instance;
        wc.lpszClassName = kWindowClass;
        // Remembered only on success, so a later call tries again after a failed registration.
        registered = RegisterClassA(&wc) != 0;
    }
    HWND window = CreateWindowExA(0, kWindowClass, "Kestrelia conformance", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetFocus(window);
    // Handles the messages that creating and showing the window left waiting, before the caller
    // starts drawing.
    pump_messages();
    return window;
}

void pump_messages() {
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, so this does not wait for messages.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool set_display_depth(int bits) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return false;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    // With flags of 0 the change is temporary and leaves the registry alone, which is why
    // restore_display can return to the mode stored there.
    return ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
}

void restore_display() { ChangeDisplaySettingsA(nullptr, 0); }

int display_depth() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}

StartedLibrary::StartedLibrary(Run& run, HWND window, int display)
    : window_(window), dc_(GetDC(window)) {
    // The DC is handed over before kt_vbinit starts the library. A nonzero result is recorded as a
    // failure, but construction goes on, so programs can ask usage() for it.
    kt_setdc(dc_);
    usage_ = kt_vbinit();
    run.expect(usage_ == 0, "display %d: kt_vbinit %d", display, usage_);
    palette_ = kt_defpal();
    kt_realize(palette_);
}

StartedLibrary::~StartedLibrary() {
    // The library is shut down first, while the DC and the palette it was given still exist.
    kt_vbfin();
    DeleteObject(palette_);
    ReleaseDC(window_, dc_);
}

}  // namespace conformance
