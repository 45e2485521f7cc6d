// The full-screen backdrop the setup program and the uninstaller share: a blue gradient (or one
// flat blue on palette-poor displays) with the product banner, held in a 24-bit virtual buffer of
// the native library and pasted into the main window on every paint.
#pragma once

#include <windows.h>

namespace ktsetup {

constexpr int kLogoWidth = 624;
constexpr int kLogoHeight = 70;

// Corner colours, red first: top-left, top-right, bottom-right, bottom-left.
extern const unsigned char BackdropColors[12];
// The banner: 624 x 70 pixels, B,G,R, bottom row first; no pixel is 0, so it draws opaque.
const unsigned char* BackdropLogo();

struct Backdrop {
    int ScreenWidth = 0, ScreenHeight = 0;
    int ClientWidth = 0, ClientHeight = 0;
    HDC WindowDC = nullptr;
    HPALETTE Palette = nullptr;
    int Buffer = 0;
};

HPALETTE MakeBackdropPalette();
void DrawBackdrop();

// The window-procedure steps both programs share: WM_CREATE's device context, palette, buffer and
// drawing; WM_SIZE; WM_SETFOCUS; WM_PAINT. Releasing is each program's own (their orders differ).
void CreateBackdrop(Backdrop& backdrop, HWND window);
void SizeBackdrop(Backdrop& backdrop, HWND window, LPARAM size);
void FocusBackdrop(const Backdrop& backdrop);
void PaintBackdrop(const Backdrop& backdrop, HWND window);

// The message loop of both programs: messages are dispatched as they come, and idle advances the
// program's state machine one step whenever none is waiting. Returns WM_QUIT's exit code.
int RunMessageLoop(void (*idle)());

}  // namespace ktsetup
