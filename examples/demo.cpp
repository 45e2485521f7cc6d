// Kestrelia demo: a window showing a virtual buffer painted with the palette and colour ramps, once
// as it is and once scaled up. Written as a Windows program: a window class, a window whose DC the
// library draws through, start-up on WM_CREATE, painting on WM_PAINT, shut-down on WM_DESTROY.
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
constexpr int kClientWidth = 528, kClientHeight = 332;

struct Demo {
    HDC dc = nullptr;
    intptr_t palette = 0;
    int buffer = -1;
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

// Start-up: the library draws through the window's DC, with the default palette realized in it and
// one buffer of the display's depth.
bool start(HWND hwnd) {
    demo.dc = GetDC(hwnd);
    kt_setdc(reinterpret_cast<intptr_t>(demo.dc));
    if (kt_vbinit() < 0) return false;
    demo.started = true;
    demo.palette = kt_defpal();
    kt_realize(demo.palette);
    demo.depth = kt_colors() > 8 ? kt_colors() : 8;
    kt_vbdepth(demo.depth);
    demo.buffer = kt_vballoc(kBufferWidth, kBufferHeight);
    if (demo.buffer < 0 || kt_vbopen(demo.buffer) != 0) return false;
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
    EndPaint(hwnd, &ps);
}

void finish(HWND hwnd) {
    if (demo.started) {
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
    if (demo.palette) DeleteObject(reinterpret_cast<HGDIOBJ>(demo.palette));
    ReleaseDC(hwnd, demo.dc);
    std::string picture = demo.picture;
    demo = Demo{};
    demo.picture = picture;
}

#ifndef _WIN32
// The window's picture as a 24-bit BMP file, rows bottom-up.
bool write_bmp(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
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
