// Printing onto a memory DC, as Windows lets a program print onto one: kt_printdc hands the library a
// memory DC holding a DIB section, kt_printer starts and ends the document (a memory DC is no
// printer: the document does not start, and the end lets the DC go), and kt_vbprint stretches
// regions of buffers of 8, 24 and 32 bits (display of 32) and 16 bits (display of 16) onto the
// section in printer pixels, enlarged and shrunk, and in every other unit. Then buffers shown through
// a memory DC handed over with kt_setdc: the native variant draws into its section, the DirectX
// variant blits to the window and leaves the section alone. Pictures: the sections.
//
// The default printer is left out: Wine has none, where the stand-in has one. The sections are of 24
// and 32 bits: which entry of an 8-bit section's table a colour it lacks gets is each system's own
// (Wine searches on 5 bits a channel, the stand-in on 8).
#include "conformance.h"

#include <cstring>
#include <vector>

using namespace conformance;

namespace {

constexpr int kWidth = 64, kHeight = 40;
constexpr int kPageWidth = 240, kPageHeight = 160;

// Units other than printer pixels count in the DC's size, and a memory DC's size is the screen's:
// both systems run on a display of 1024 x 768 (Wine's on its X server is that size).
bool set_display(int bits) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 1024;
    mode.dmPelsHeight = 768;
    mode.dmBitsPerPel = static_cast<DWORD>(bits);
    return ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_SUCCESSFUL && display_depth() == bits;
}

// The active buffer: a top band of every colour the depth's channels can take apart (every palette
// index at 8 bits, every 5- and 6-bit channel value at 16, ramps at 24 and 32), then colour bands,
// and at 32 bits a block whose pixels' unused top byte is set (the negative inverts it).
void draw_pattern(int depth) {
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    kt_setcolorrgb(20, 30, 50);
    kt_fillpage();
    const bool five_five_five = kt_gethcbpp() == 15;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (depth == 8) {
                kt_setcolor(y * 16 + x / 4);
            } else if (depth == 16) {
                const int r = x / 2, g = five_five_five ? x / 2 : x, b = (y * 2 + x) % 32;
                kt_setcolor(five_five_five ? r << 10 | g << 5 | b : r << 11 | g << 5 | b);
            } else {
                kt_setcolorrgb(x * 4 + 1, y * 16 + 3, 255 - x * 4);
            }
            kt_putpixel(x, y);
        }
    const int bands[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {255, 255, 0}, {0, 160, 255}};
    for (int i = 0; i < 6; ++i) {
        kt_setcolorrgb(bands[i][0], bands[i][1], bands[i][2]);
        kt_rect(2 + 10 * i, 9 + 10 * i, 18, 26 + i);
    }
    for (int x = 0; x < kWidth; ++x) {
        kt_setcolorrgb(255 - x * 4, x * 2, x * 4);
        kt_rect(x, x, 34, 39);
    }
    if (depth == 32) {
        kt_move(40, 31);
        kt_photovb(20, 4);
    }
}

// A top-down DIB section of the page's size at the given depth, white, in a memory DC of its own.
struct Page {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    void* bits = nullptr;
    int depth = 32;

    explicit Page(int bits_per_pixel) : depth(bits_per_pixel) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kPageWidth;
        info.bmiHeader.biHeight = -kPageHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(depth);
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        if (bitmap && bits) {
            std::memset(bits, 0xFF, row_bytes() * kPageHeight);
            original = SelectObject(dc, bitmap);
        }
    }
    ~Page() {
        if (dc) {
            SelectObject(dc, original);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    bool ready() const { return dc && bits; }
    size_t row_bytes() const { return static_cast<size_t>(kPageWidth * depth / 8 + 3) & ~size_t{3}; }
    // The library ended the document and deleted the DC, the section still selected into it.
    void dc_deleted() { dc = nullptr; }

    Picture picture() const {
        Picture p;
        p.width = kPageWidth;
        p.height = kPageHeight;
        p.bits = depth;
        GdiFlush();
        const auto* from = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < kPageHeight; ++y)
            p.pixels.insert(p.pixels.end(), from + static_cast<size_t>(y) * row_bytes(),
                            from + static_cast<size_t>(y) * row_bytes() + static_cast<size_t>(p.row_bytes()));
        return p;
    }
};

// The buffer printed onto a page: unscaled, enlarged and shrunk by ratios that are not whole numbers,
// a region reaching past the buffer, then a small region in each unit, from hundredths of the page
// down to hundredths of a millimetre.
void print_buffer(Run& run, int depth) {
    char what[64];
    std::snprintf(what, sizeof what, "print %d", depth);
    const int handle = [&] {
        kt_vbdepth(depth);
        return kt_vballoc(kWidth, kHeight);
    }();
    if (!run.expect(handle >= 0, "%s: buffer", what)) return;
    kt_vbopen(handle);
    draw_pattern(depth);
    Page page(depth == 24 ? 24 : 32);
    if (!run.expect(page.ready(), "%s: a memory DC with a section of %d bits", what, page.depth)) return;
    run.note("%s: the memory DC is %d x %d pixels, %d x %d mm, stretches DIBs %d", what,
             GetDeviceCaps(page.dc, HORZRES), GetDeviceCaps(page.dc, VERTRES), GetDeviceCaps(page.dc, HORZSIZE),
             GetDeviceCaps(page.dc, VERTSIZE), (GetDeviceCaps(page.dc, RASTERCAPS) & RC_STRETCHDIB) != 0);
    run.note("%s: kt_printdc %d", what, kt_printdc(page.dc));
    run.note("%s: stretch mode %d", what, GetStretchBltMode(page.dc));
    run.note("%s: kt_printer 10 %d", what, kt_printer(10));
    kt_vbprint(0, kWidth - 1, 0, kHeight - 1, 4, 4 + kWidth - 1, 4, 4 + kHeight - 1, 0);
    kt_vbprint(0, kWidth - 1, 0, kHeight - 1, 72, 171, 4, 67, 0);
    kt_vbprint(0, kWidth - 1, 0, kHeight - 1, 180, 226, 4, 30, 0);
    kt_vbprint(-8, 40, 30, 49, 180, 236, 36, 61, 0);
    struct InUnits {
        int units, minx, maxx, miny, maxy;
    };
    const InUnits regions[] = {{1, 1, 3, 14, 16},          {2, 40, 75, 110, 125},       {3, 850, 1100, 1100, 1250},
                               {4, 32, 40, 28, 32},        {5, 420, 520, 280, 320},     {6, 5300, 6200, 2800, 3200},
                               {0, 4, 60, 140, 155}};
    for (const InUnits& r : regions)
        kt_vbprint(8 + 2 * r.units, 23 + 2 * r.units, 4, 13, r.minx, r.maxx, r.miny, r.maxy, r.units);
    run.note("%s: kt_printer 1 %d", what, kt_printer(1));
    run.note("%s: kt_printer 2 %d", what, kt_printer(2));
    page.dc_deleted();
    std::snprintf(what, sizeof what, "page%d", depth);
    run.picture(what, page.picture());
    kt_vbclose();
    kt_vbfree(handle);
}

// The buffer pasted and stretched through a memory DC handed over with kt_setdc; each variant's
// target (the section, or the window the DirectX variant started in) must show the buffer.
void show_buffer(Run& run, HWND window, HDC window_dc, int depth, int display) {
    kt_vbdepth(depth);
    const int handle = kt_vballoc(kWidth, kHeight);
    if (!run.expect(handle >= 0, "show %d: buffer", depth)) return;
    kt_vbopen(handle);
    draw_pattern(depth);
    Page page(32);
    if (!run.expect(page.ready(), "show %d: a memory DC", depth)) return;
    kt_setdc(page.dc);
    const std::vector<Shown> shown = {paste(0, kWidth - 1, 0, kHeight - 1, 4, 4 + kHeight - 1),
                                      scale(0, kWidth - 1, 0, kHeight - 1, 72, 171, 4, 67),
                                      scale(0, kWidth - 1, 0, kHeight - 1, 180, 226, 4, 30),
                                      scale(-8, 40, 30, 49, 180, 236, 36, 61)};
    kt_setdc(window_dc);
    char what[64];
    std::snprintf(what, sizeof what, "shown%d", depth);
    const Picture section = page.picture();
    run.picture(what, section);
    // DirectDraw blits between surfaces of one pixel format only: buffers of another depth than the
    // display's do not reach the window.
    if (!CONFORMANCE_DIRECTX)
        expect_shows(run, what, section, active_buffer(), shown, 32);
    else if (depth == display)
        expect_shows(run, what, window_picture(window), active_buffer(), shown, display);
    kt_vbclose();
    kt_vbfree(handle);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "printing");
    HWND window = open_window(32, 32, 64, 48);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    for (int display : {32, 16}) {
        if (!run.expect(set_display(display), "display of 1024 x 768 at %d bits", display)) continue;
        const StartedLibrary library(run, window, display);
        const std::vector<int> depths = display == 32 ? std::vector<int>{8, 24, 32} : std::vector<int>{16};
        for (int depth : depths) {
            print_buffer(run, depth);
            show_buffer(run, window, library.dc(), depth, display);
        }
    }
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
