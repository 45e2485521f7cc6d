/*
 * Draws the gradient and banner once, when the window is created, into an off-screen buffer that
 * later paints only copy. CreateBackdrop sets the device context and palette and opens the buffer
 * before it calls DrawBackdrop, and PaintBackdrop depends on the fields it leaves in Backdrop.
 * ScreenWidth and ScreenHeight must be set beforehand, since they size the buffer and nothing here
 * fills them in.
 */
#include "backdrop.h"

#include <KTWIN.H>

#include <array>

namespace ktsetup {

const unsigned char BackdropColors[12] = {0, 0, 20, 0, 0, 20, 0, 0, 255, 0, 0, 255};

// The banner is drawn once from a rule: a gold band with a darker rim and diagonal feather strokes.
// Every byte is kept at 1 or more so that no pixel counts as transparent.
const unsigned char* BackdropLogo() {
    static const auto logo = [] {
        std::array<unsigned char, kLogoWidth * kLogoHeight * 3> pixels{};
        for (int row = 0; row < kLogoHeight; ++row) {  // row 0 is the bottom row
            for (int x = 0; x < kLogoWidth; ++x) {
                const bool rim = row < 3 || row >= kLogoHeight - 3 || x < 3 || x >= kLogoWidth - 3;
                // Sums x + row of 0 to 5, 48 to 53 and so on form a stroke: six pixels wide,
                // repeated every 48, one pixel further left with each row up.
                const bool stroke = ((x + row) / 6) % 8 == 0;
                unsigned char red = 230, green = 180, blue = 40;
                if (stroke) red = 250, green = 220, blue = 120;
                if (rim) red = 120, green = 80, blue = 10;
                unsigned char* p = &pixels[(static_cast<size_t>(row) * kLogoWidth + x) * 3];
                p[0] = blue;
                p[1] = green;
                p[2] = red;
            }
        }
        return pixels;
    }();
    return logo.data();
}

HPALETTE MakeBackdropPalette() {
    if (kt_colors() < 8) return kt_defpal();
    unsigned char blues[236 * 3];
    for (int i = 0; i < 236; ++i) {
        blues[i * 3] = 0;
        blues[i * 3 + 1] = 0;
        // i ends at 235, so blue runs from 20 to 255, the two ends of the gradient in
        // BackdropColors.
        blues[i * 3 + 2] = static_cast<unsigned char>(20 + i);
    }
    return kt_logpal(10, 236, blues);
}

void DrawBackdrop() {
    const int maxx = kt_getmaxx();
    const int maxy = kt_getmaxy();
    if (kt_colors() >= 8) {
        const int corners[8] = {0, 0, maxx, 0, maxx, maxy, 0, maxy};
        kt_gouraud(corners, BackdropColors, 4);
    } else {
        kt_setcolor(kt_maprgb(85, 85, 255));
        kt_fillpage();
    }
    kt_move(maxx / 2 - kLogoWidth / 2, 96);
    kt_drawdcb(BackdropLogo(), kLogoWidth, kLogoHeight);
}

void CreateBackdrop(Backdrop& b, HWND window) {
    b.WindowDC = GetDC(window);
    kt_setdc(b.WindowDC);
    b.Palette = MakeBackdropPalette();
    kt_realize(b.Palette);
    kt_vbinit();
    kt_vbdepth(24);
    b.Buffer = kt_vballoc(b.ScreenWidth, b.ScreenHeight);
    kt_vbopen(b.Buffer);
    kt_vbcolors();
    DrawBackdrop();
}

void SizeBackdrop(Backdrop& b, HWND window, LPARAM size) {
    b.ClientWidth = LOWORD(size);
    b.ClientHeight = HIWORD(size);
    InvalidateRect(window, nullptr, TRUE);
}

void FocusBackdrop(const Backdrop& b) { kt_realize(b.Palette); }

void PaintBackdrop(const Backdrop& b, HWND window) {
    // ps is not used for the paste, but BeginPaint must still validate the update region, or
    // Windows would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    kt_vbpaste(0, b.ScreenWidth - 1, 0, b.ScreenHeight - 1, 0, b.ClientHeight - 1);
    EndPaint(window, &ps);
}

int RunMessageLoop(void (*idle)()) {
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT belongs to no window, so it is caught here and not dispatched.
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            idle();
        }
    }
}

}  // namespace ktsetup
