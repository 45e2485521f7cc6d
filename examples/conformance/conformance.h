// What every conformance program shares. A conformance program is a Windows program written
// against KTWIN.H and the Windows API alone; it is built for the stand-in and for Windows, and the
// two runs' outputs are compared file by file, pixel by pixel. It writes into the directory named
// on its command line: <program>.txt, one line per result, and <program>-<name>.bmp for every
// picture it took. A result it can check itself is an expectation: a failed one makes the run fail.
//
// CONFORMANCE_DIRECTX is 1 when the program is linked against KTW32DD, 0 against KTW32.
#pragma once

#include <KTWIN.H>
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifndef CONFORMANCE_DIRECTX
#error "CONFORMANCE_DIRECTX must be 1 (KTW32DD) or 0 (KTW32)"
#endif

namespace conformance {

constexpr const char* kVariant = CONFORMANCE_DIRECTX ? "KTW32DD" : "KTW32";

// A picture as it is written: rows from the top; at 8 bits palette indices with the 256-colour
// palette, at 16 bits words in the layout of the masks, at 24 bits B,G,R bytes, at 32 bits
// 0x00RRGGBB words.
struct Picture {
    int width = 0;
    int height = 0;
    int bits = 32;
    std::vector<uint8_t> pixels;  // width * bits / 8 bytes a row, no padding
    std::vector<uint8_t> palette;  // 8 bits: 256 R,G,B triplets
    uint32_t masks[3] = {};  // 16 bits: red, green, blue
    int row_bytes() const { return width * (bits / 8); }
};

// The program's output directory and result file; each program makes one Run in main.
class Run {
public:
    // Reads the output directory from the command line; a program given none writes to ".".
    Run(int argc, char** argv, const char* program);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // A result line, compared between the runs.
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A result line that must also be true here; false makes the run fail.
    bool expect(bool ok, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Writes <program>-<name>.bmp; a picture that cannot be written is a failure.
    void picture(const std::string& name, const Picture& p);
    // Keeps a rectangle of picture <name> (right and bottom exclusive) out of the comparison, for
    // pixels that are the system's own (glyphs of its fonts); says why in the results.
    void keep_out(const std::string& name, const RECT& area, const char* why);
    // The process's exit code: 0 when every expectation held.
    int finish();

private:
    void line(const char* prefix, const char* format, va_list args);
    std::string directory_, program_;
    FILE* results_ = nullptr;
    int failures_ = 0;
};

// The library started in a window as an application starts it, for the length of a scope: the
// window's DC handed over with kt_setdc, kt_vbinit (expected to give 0 on this display), and the
// default palette realised. The end of the scope shuts the library down and frees the palette and
// the DC.
class StartedLibrary {
public:
    StartedLibrary(Run& run, HWND window, int display);
    ~StartedLibrary();
    StartedLibrary(const StartedLibrary&) = delete;
    StartedLibrary& operator=(const StartedLibrary&) = delete;

    HDC dc() const { return dc_; }
    int usage() const { return usage_; }  // what kt_vbinit gave

private:
    HWND window_;
    HDC dc_;
    int usage_;
    HPALETTE palette_;
};

// Doubles as the hex digits of their bits, space-separated: equal text is equal bits, whatever
// each system's printf makes of them.
std::string exact(const double* values, int count);

// The active buffer's pixels as they are stored, at its depth (8-bit buffers with the library's
// palette, 16-bit ones with the 16-bit layout in use). An empty picture when no buffer is active.
Picture active_buffer();

// What the client area of a window shows, read back through its DC as 32-bit pixels.
Picture window_picture(HWND window);

// A region of the active buffer shown on a target (a window, a DC handed over with kt_setdc, the
// primary surface): the region as kt_vbpaste and kt_vbscale name it, and the target's rectangle
// it fills, both inclusive. A stretched region takes, for each target pixel, the source pixel the
// variant's stretch picks: DirectDraw's blitter (DirectX variant) or GDI's COLORONCOLOR (native).
struct Shown {
    int min_x, max_x, min_y, max_y;
    int left, right, top, bottom;
};
// Where kt_vbpaste and kt_vbscale put a region, given their arguments.
Shown pasted(int min_x, int max_x, int min_y, int max_y, int x, int y);
Shown scaled(int min_x, int max_x, int min_y, int max_y, int left, int right, int top, int bottom);
// kt_vbpaste and kt_vbscale called with those arguments; where they put the region.
Shown paste(int min_x, int max_x, int min_y, int max_y, int x, int y);
Shown scale(int min_x, int max_x, int min_y, int max_y, int left, int right, int top, int bottom);

// Expects the target's picture to show, in each region, the buffer's pixels in their colours: 8-bit
// pixels through the buffer's palette, 16-bit ones through its masks, 24- and 32-bit ones as they
// are. Both systems may show the same wrong picture (a buffer turned upside down, a colour table
// cut short), which the comparison between them cannot see; this sees it on each. Colours are
// compared to the precision both pictures hold, and to 5-6-5 bits where the target keeps its
// colours in 16 bits (`display` 16: a window on a 16-bit display). Where regions overlap the later
// one shows; target pixels whose source lies outside the buffer, and those outside the target, are
// not checked.
bool expect_shows(Run& run, const char* what, const Picture& target, const Picture& buffer,
                  const std::vector<Shown>& regions, int display);

// A window without frame or caption whose client area is width x height at (x, y) on the screen,
// painted by nothing: the program draws into it through the library. Registers its class once.
HWND open_window(int x, int y, int width, int height);
// Delivers the messages waiting for the program's windows.
void pump_messages();

// Sets the display to the given depth at its present size, as ChangeDisplaySettings does; false
// when the system refuses. restore_display puts back the mode of the registry.
bool set_display_depth(int bits);
void restore_display();
// The display's depth as GDI reports it.
int display_depth();

}  // namespace conformance
