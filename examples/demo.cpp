// Kestrelia demo: a window showing a virtual buffer painted with the palette and colour ramps, as it
// is, partly scaled up and wholly scaled down, and a second buffer with a page of drawing
// primitives. Written as a Windows program: a window class, a window whose DC the library draws
// through, start-up on WM_CREATE, painting on WM_PAINT, shut-down on WM_DESTROY.
//
// On the stand-in machine the program runs once per display depth and writes what its window
// shows to a BMP file: demo-<variant>-<depth>.bmp in the directory named on the command line.
#include <KTWIN.H>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <standin.h>

#include <vector>
#endif

#if DEMO_DIRECTX
#define VARIANT_NAME "KTW32DD"
#else
#define VARIANT_NAME "KTW32"
#endif

namespace {

constexpr const char* kClassName = "KestreliaDemo";
constexpr const char* kTitle = "Kestrelia demo";
constexpr int kBufferWidth = 256, kBufferHeight = 160;
constexpr int kPageWidth = 376, kPageHeight = 148;  // the primitives page, below the ramps
constexpr int kClientWidth = 528, kClientHeight = 332;

struct Demo {
    HDC dc = nullptr;
    HPALETTE palette = nullptr;
    int buffer = -1;
    int page = -1;
    int depth = 0;
    bool started = false;
    std::string picture;  // where the window's picture goes
} demo;

// One pixel of the active buffer, through the row address the library hands out.
void put(int x, int y, int value) {
    auto* row = reinterpret_cast<unsigned char*>(kt_getline(y));
    if (!row) return;
    int bytes = demo.depth / 8;
    for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<unsigned char>(static_cast<unsigned>(value) >> (8 * i));
}

// Rows 0-31: the 256 palette entries, one column each. Rows 32-159: ramps from black to red, green,
// blue and white, 32 rows each.
void paint_buffer() {
#if DEMO_DIRECTX
    if (!kt_ddlock()) return;
#endif
    for (int x = 0; x < kBufferWidth; ++x) {
        int r = 0, g = 0, b = 0;
        kt_getrgb(x, &r, &g, &b);
        int entry = demo.depth == 8 ? x : kt_maprgb(r, g, b);
        const int ramps[4] = {kt_maprgb(x, 0, 0), kt_maprgb(0, x, 0), kt_maprgb(0, 0, x), kt_maprgb(x, x, x)};
        for (int y = 0; y < kBufferHeight; ++y) put(x, y, y < 32 ? entry : ramps[(y - 32) / 32]);
    }
#if DEMO_DIRECTX
    kt_ddunlock();
#endif
}

// A page of drawing primitives: lines in a fan, a dashed frame, filled and XOR rectangles, boxes,
// circles, ellipses and arcs, each in its own colour.
void draw_primitives() {
    kt_setcolorrgb(24, 24, 48);
    kt_fillpage();
    kt_setcolorrgb(255, 255, 255);
    kt_move(4, 4);
    kt_dash(kPageWidth - 5, 4, 0xF0F0);
    kt_dash(kPageWidth - 5, kPageHeight - 5, 0xF0F0);
    kt_dash(4, kPageHeight - 5, 0xF0F0);
    kt_dash(4, 4, 0xF0F0);
    for (int i = 0; i <= 8; ++i) {  // a fan of lines from the lower left
        kt_setcolorrgb(255 - 28 * i, 28 * i, 128);
        kt_move(12, kPageHeight - 12);
        kt_draw(12 + 12 * i, 16);
        kt_move(12, kPageHeight - 12);
        kt_draw(108, kPageHeight - 12 - 12 * i);
    }
    kt_setcolorrgb(0, 160, 255);
    kt_rect(124, 184, 16, 60);
    kt_setcolorrgb(255, 160, 0);
    kt_rectx(150, 210, 40, 84);  // XOR over the blue one where they meet
    kt_setcolorrgb(0, 255, 96);
    kt_boxdepth(3, 2);
    kt_box(124, 210, 96, 132);
    kt_boxdepth(1, 1);
    for (int p = 0; p < 12; ++p) {  // a row of single points
        kt_setcolorrgb(255, 255, 0);
        kt_point(128 + 7 * p, 90);
    }
    kt_setcolorrgb(255, 64, 64);
    kt_move(250, 44);
    kt_circlef(26);
    kt_setcolorrgb(255, 255, 255);
    kt_circle(32);
    kt_setcolorrgb(160, 96, 255);
    kt_move(322, 44);
    kt_ellipsef(36, 18);
    kt_setcolorrgb(255, 255, 255);
    kt_ellipse(44, 26);
    kt_setcolorrgb(255, 200, 0);
    kt_move(250, 110);
    for (int r = 8; r <= 28; r += 10) kt_arc(r, 0, 2700);
    kt_setcolorrgb(0, 220, 220);
    kt_move(322, 110);
    kt_ellipse(40, 20);
    kt_arc(14, 900, 3150);
}

// Start-up: the library draws through the window's DC, with the default palette realized in it and
// one buffer of the display's depth.
bool start(HWND hwnd) {
    demo.dc = GetDC(hwnd);
    kt_setdc(demo.dc);
    if (kt_vbinit() < 0) return false;
    demo.started = true;
    demo.palette = kt_defpal();
    kt_realize(demo.palette);
    demo.depth = kt_colors() > 8 ? kt_colors() : 8;
    kt_vbdepth(demo.depth);
    demo.buffer = kt_vballoc(kBufferWidth, kBufferHeight);
    demo.page = kt_vballoc(kPageWidth, kPageHeight);
    if (demo.buffer < 0 || demo.page < 0 || kt_vbopen(demo.page) != 0) return false;
    draw_primitives();
    if (kt_vbopen(demo.buffer) != 0) return false;
    paint_buffer();
    return true;
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    kt_vbpaste(0, kBufferWidth - 1, 0, kBufferHeight - 1, 8, 8 + kBufferHeight - 1);
    // The left half of the palette and the top of the ramps, doubled.
    kt_vbscale(0, 127, 0, 79, 8 + kBufferWidth + 8, 8 + kBufferWidth + 8 + 255, 8, 8 + 159);
    // The whole buffer shrunk to half its size.
    kt_vbscale(0, kBufferWidth - 1, 0, kBufferHeight - 1, 8, 8 + 127, 8 + kBufferHeight + 8, 8 + kBufferHeight + 8 + 79);
    kt_vbopen(demo.page);
    kt_vbpaste(0, kPageWidth - 1, 0, kPageHeight - 1, 144, 176 + kPageHeight - 1);
    kt_vbopen(demo.buffer);
    EndPaint(hwnd, &ps);
}

void finish(HWND hwnd) {
    if (demo.started) {
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
    if (demo.palette) DeleteObject(demo.palette);
    ReleaseDC(hwnd, demo.dc);
    std::string picture = demo.picture;
    demo = Demo{};
    demo.picture = picture;
}

#ifndef _WIN32
// The window's picture as a 24-bit BMP file, rows bottom-up.
bool write_bmp(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
    const uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image = row_bytes * static_cast<uint32_t>(height);
    unsigned char header[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(2, 54 + image);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    header[26] = 1;
    header[28] = 24;
    put32(34, image);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<unsigned char> row(row_bytes, 0);
    for (int y = height - 1; y >= 0 && ok; --y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            row[3 * x] = static_cast<unsigned char>(p), row[3 * x + 1] = static_cast<unsigned char>(p >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(p >> 16);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}
#endif

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
        case WM_CREATE:
            if (!start(hwnd)) {
                std::fprintf(stderr, "demo: the library could not start on this display\n");
                finish(hwnd);
                return -1;
            }
            return 0;
        case WM_PAINT:
            paint(hwnd);
#ifndef _WIN32
            if (!demo.picture.empty() && !write_bmp(demo.picture, standin::read_client(hwnd), kClientWidth, kClientHeight))
                std::fprintf(stderr, "demo: cannot write %s\n", demo.picture.c_str());
            PostMessageA(hwnd, WM_CLOSE, 0, 0);  // nobody is watching: one picture, then close
#endif
            return 0;
        case WM_DESTROY:
            finish(hwnd);
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProcA(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) return 1;
    HWND hwnd = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 64, 48, kClientWidth, kClientHeight,
                                nullptr, nullptr, instance, nullptr);
    int result = 1;
    if (hwnd) {
        ShowWindow(hwnd, show);
        InvalidateRect(hwnd, nullptr, FALSE);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        result = static_cast<int>(msg.wParam);
    }
    UnregisterClassA(kClassName, instance);
    return result;
}

#ifndef _WIN32
// The stand-in machine runs the program once per display depth.
int main(int argc, char** argv) {
    std::string directory = argc > 1 ? argv[1] : ".";
    int failures = 0;
    for (int bits : {8, 16, 24, 32}) {
        standin::reset();
        standin::set_display(800, 600, bits);
        demo.picture = directory + "/demo-" VARIANT_NAME "-" + std::to_string(bits) + ".bmp";
        std::remove(demo.picture.c_str());
        if (WinMain(nullptr, nullptr, nullptr, SW_SHOW) != 0) ++failures;
        FILE* f = std::fopen(demo.picture.c_str(), "rb");
        if (f) {
            std::fclose(f);
            std::printf("%s\n", demo.picture.c_str());
        } else {
            std::fprintf(stderr, "demo: no picture for a %d-bit display\n", bits);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
#endif
