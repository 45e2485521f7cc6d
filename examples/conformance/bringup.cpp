// Bring-up in a window: on a display of 16 and 32 bits the library starts, makes buffers of every
// depth, draws pixels and reads them back, hands out the locked rows (DirectX variant), and pastes
// a buffer of the display's depth, and an 8-bit buffer holding every palette index, into the window;
// the DirectX variant then starts once with each DirectDraw generation. Pictures: each buffer as
// stored, and the window.
#include "conformance.h"

#include <initializer_list>

using namespace conformance;

namespace {

constexpr int kWidth = 61, kHeight = 23;  // the buffer's width is rounded up to 64
constexpr int kWindowWidth = 80, kWindowHeight = 48;
constexpr int kBlockX = 30, kBlockY = 8;  // the block of distinct colours

struct Colour {
    int r, g, b;
};
constexpr Colour kColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {255, 255, 0}, {0, 160, 255}};

// A page of a dark fill, a rectangle, a ramp of points, the six colours in a row and a block of
// distinct colours; every pixel put is read back.
void draw_and_read_back(Run& run, const char* what) {
    kt_setcolorrgb(16, 24, 40);
    kt_fillpage();
    kt_setcolorrgb(255, 128, 0);
    kt_rect(4, 20, 3, 12);
    int wrong = 0;
    for (int x = 0; x < 64; ++x) {
        kt_setcolorrgb(x * 4, 255 - x * 4, 128);
        kt_putpixel(x, 16);
        if (kt_getpixel(x, 16) != kt_getcolor()) ++wrong;
    }
    for (int i = 0; i < 6; ++i) {
        kt_setcolorrgb(kColours[i].r, kColours[i].g, kColours[i].b);
        const int value = kt_getcolor();
        for (int x = 24 + 6 * i; x < 30 + 6 * i; ++x)
            for (int y = 2; y < 8; ++y) {
                kt_putpixel(x, y);
                if (kt_getpixel(x, y) != value) ++wrong;
            }
        run.note("%s: colour %d,%d,%d is %#x", what, kColours[i].r, kColours[i].g, kColours[i].b, value);
    }
    // A block of 32 x 8 pixels, each of its own colour: every palette index at 8 bits (the last one
    // too), so that each entry of the colour table shows.
    for (int i = 0; i < 256; ++i) {
        if ((kt_getdepth() & 0xFF) == 8)
            kt_setcolor(i);
        else
            kt_setcolorrgb(i % 32 * 8, i / 32 * 32, 255 - i % 32 * 8);
        kt_putpixel(kBlockX + i % 32, kBlockY + i / 32);
        if (kt_getpixel(kBlockX + i % 32, kBlockY + i / 32) != kt_getcolor()) ++wrong;
    }
    run.expect(wrong == 0, "%s: %d pixels read back wrong", what, wrong);
    run.note("%s: rectangle pixel %#x, fill pixel %#x", what, kt_getpixel(10, 10), kt_getpixel(60, 20));
}

#if CONFORMANCE_DIRECTX
// The locked rows: kt_ddlock gives row 0, kt_getline every row one pitch further.
void check_lock(Run& run, const char* what) {
    const intptr_t base = kt_ddlock();
    const intptr_t second = kt_getline(1);
    run.expect(base != 0 && kt_getline(0) == base, "%s: kt_ddlock gives row 0", what);
    run.expect(second - base >= kWidth * (kt_getdepth() / 8), "%s: rows a pitch apart", what);
    kt_ddunlock();
}
#endif

void run_display(Run& run, HWND window, int display) {
    char what[64];
    const StartedLibrary library(run, window, display);
#if CONFORMANCE_DIRECTX
    if (library.usage() != 0) run.note("display %d: status %#x", display, static_cast<unsigned>(kt_ddstatus()));
#endif
    run.note("display %d: kt_colors %d", display, kt_colors());
    for (int depth : {8, 16, 24, 32}) {
        std::snprintf(what, sizeof what, "display %d, buffer %d", display, depth);
        kt_vbdepth(depth);
        const int handle = kt_vballoc(kWidth, kHeight);
        run.note("%s: kt_vballoc %d", what, handle);
        if (handle < 0 || kt_vbopen(handle) != 0) continue;
        run.expect(kt_getmaxx() == 63 && kt_getmaxy() == kHeight - 1, "%s: %d x %d", what, kt_getmaxx() + 1,
                   kt_getmaxy() + 1);
        draw_and_read_back(run, what);
#if CONFORMANCE_DIRECTX
        check_lock(run, what);
#endif
        std::snprintf(what, sizeof what, "display%d-buffer%d", display, depth);
        const Picture buffer = active_buffer();
        run.picture(what, buffer);
        // The buffer of the display's depth in the window; in the native variant the 8-bit one too,
        // whose colours come from its colour table, on the 32-bit display (Wine's 16-bit display
        // shows 8-bit colours as they are, where Windows shows them in 5-6-5; DirectDraw blits no
        // 8-bit surface onto a 32-bit primary one). The block is stretched from 32 x 8 to 44 x 14,
        // where each way of picking source pixels shows.
        if (depth == display || (depth == 8 && display == 32 && !CONFORMANCE_DIRECTX)) {
            const std::vector<Shown> shown = {paste(0, 63, 0, kHeight - 1, 8, 8 + kHeight - 1),
                                              scale(kBlockX, kBlockX + 31, kBlockY, kBlockY + 7, 8, 51, 32, 45)};
            std::snprintf(what, sizeof what, "display%d-window%d", display, depth);
            const Picture shows = window_picture(window);
            run.picture(what, shows);
            expect_shows(run, what, shows, buffer, shown, display);
        }
        kt_vbclose();
        kt_vbfree(handle);
    }
}

#if CONFORMANCE_DIRECTX
// Each DirectDraw generation on its own, with its own surface description (DDSURFACEDESC for 5,
// DDSURFACEDESC2 for 6 and 7): the library starts, makes a buffer and fills it.
void run_generations(Run& run, HWND window) {
    HDC dc = GetDC(window);
    for (int generation : {5, 6, 7}) {
        kt_ddsetversion(generation, generation);
        kt_setdc(dc);
        const int usage = kt_vbinit();
        run.expect(usage == 0 && kt_ddgetversion() == generation, "generation %d: kt_vbinit %d, generation %d",
                   generation, usage, kt_ddgetversion());
        kt_vbdepth(32);
        const int handle = kt_vballoc(kWidth, kHeight);
        if (run.expect(handle >= 0 && kt_vbopen(handle) == 0, "generation %d: buffer %d", generation, handle)) {
            kt_setcolorrgb(40, 80, 120);
            kt_fillpage();
            run.expect(kt_getpixel(63, kHeight - 1) == 0x285078, "generation %d: page filled", generation);
            kt_vbclose();
            kt_vbfree(handle);
        }
        kt_vbfin();
    }
    kt_ddsetversion(5, 7);
    ReleaseDC(window, dc);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "bringup");
    HWND window = open_window(32, 32, kWindowWidth, kWindowHeight);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    // Displays of 24 bits are left out: neither Wine nor Windows since Vista offers them. So are
    // displays of 8 bits: Wine's is no palette device (no RC_PALETTE, GetSystemPaletteEntries gives
    // nothing), unlike those of Windows. Buffers of 8 bits are made on the others.
    for (int display : {16, 32}) {
        if (!run.expect(set_display_depth(display) && display_depth() == display, "display of %d bits", display))
            continue;
        run_display(run, window, display);
    }
#if CONFORMANCE_DIRECTX
    run_generations(run, window);
#endif
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
