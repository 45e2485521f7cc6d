// Kestrelia demo: a window showing one page of what the library does, in panels: lines, rectangles,
// circles and arcs; a filled polygon, an outline flood-filled; Gouraud shading; a BMP file loaded
// and rotated; a JPEG file; a frame of an FLC animation; stroke text; a textured 3D cube; and, in
// the window, captions printed in the system's font. Written as a Windows program: a window class,
// a window whose DC the library draws through, start-up on WM_CREATE, painting on WM_PAINT,
// shut-down on WM_DESTROY.
//
// It is also a conformance program (conformance/conformance.h): it runs on a display of 16 and then
// of 32 bits, draws the page in a buffer of every depth (8, 16, 24 and 32 bits), and writes each
// buffer and the window as BMP files into the directory named on its command line, with what the
// library answered in demo-<variant>.txt (each variant's own, as scripts/demo runs both into one
// directory). The same program built for Windows and for the stand-in must write the same files.
#include "conformance.h"
#include "demo_files.h"
#include "demo_scene.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kClassName = "KestreliaDemo";
constexpr const char* kTitle = "Kestrelia demo";
constexpr int kClientWidth = demo_scene::kWidth, kClientHeight = demo_scene::kHeight;
constexpr int kDepths[] = {8, 16, 24, 32};

struct Demo {
    HDC dc = nullptr;
    HPALETTE palette = nullptr;
    int shown = -1;  // the buffer of the display's depth, which the window shows
    bool started = false;
    bool recorded = false;
    // Set by main for each run.
    conformance::Run* run = nullptr;
    std::string name;  // display<bits>, the start of every picture's name after the program's
    demo_scene::Inputs inputs;
    std::string directory;
} demo;

// Start-up: the library draws through the window's DC, with the default palette realized in it.
// The page is drawn once in a buffer of each depth; the one of the display's depth is kept.
bool start(HWND hwnd) {
    demo.dc = GetDC(hwnd);
    kt_setdc(demo.dc);
    const int usage = kt_vbinit();
    demo.run->expect(usage == 0, "%s: kt_vbinit %d", demo.name.c_str(), usage);
    if (usage < 0) return false;
    demo.started = true;
    demo.palette = kt_defpal();
    kt_realize(demo.palette);
    const int display = conformance::display_depth();
    for (int bits : kDepths) {
        kt_vbdepth(bits);
        const int buffer = kt_vballoc(kClientWidth, kClientHeight);
        if (buffer < 0 || kt_vbopen(buffer) != 0) {
            // DirectDraw makes surfaces in the display's format: on a display of 16 bits there is no
            // buffer of 32 bits, and the other way round.
            demo.run->note("%s: no buffer of %d bits (%d)", demo.name.c_str(), bits, buffer);
            continue;
        }
        demo.inputs.bmp =
            demo.directory + "/demo-" + conformance::kVariant + "-emblem-" + std::to_string(bits) + ".bmp";
        const demo_scene::Results r = demo_scene::draw(demo.inputs);
        const bool drawn = r.emblem_written == 0 && r.bmp == 0 && r.jpeg == 0 && r.flic_open == 0 &&
                           r.flic_frames == 1 && r.texture == 0;
        demo.run->expect(drawn, "%s, buffer %d: kt_makebmp %d, kt_showbmp %d, rotated %d x %d, kt_showjpeg %d, "
                         "kt_flicopen %d, kt_flicplay %d, kt_tmdefine %d",
                         demo.name.c_str(), bits, r.emblem_written, r.bmp, r.rotated_width, r.rotated_height, r.jpeg,
                         r.flic_open, r.flic_frames, r.texture);
        demo.run->picture(demo.name + "-buffer" + std::to_string(bits), conformance::active_buffer());
        kt_vbclose();
        if (bits == display)
            demo.shown = buffer;
        else
            kt_vbfree(buffer);
    }
    return demo.shown >= 0 && kt_vbopen(demo.shown) == 0;
}

// Two captions in the band under the panels, printed with the library in the system's fixed font:
// one from the left edge, one ending at the right edge. Each hangs below its position.
struct Caption {
    int x, y, horizontal;
    std::string text;
};
std::string caption_text(int line) {
    if (line == 0) return std::string("Kestrelia ") + conformance::kVariant;
    return std::to_string(conformance::display_depth()) + "-bit display";
}
Caption caption(int line) {
    return line == 0 ? Caption{6, demo_scene::kCaptionTop + 4, -1, caption_text(0)}
                     : Caption{kClientWidth - 6, demo_scene::kCaptionTop + 4, 1, caption_text(1)};
}

void print_captions() {
    kt_setcolorrgb(255, 255, 160);
    for (int line = 0; line < 2; ++line) {
        const Caption c = caption(line);
        kt_justify(c.horizontal, 1);
        kt_move(c.x, c.y);
        kt_print(c.text.c_str(), static_cast<int>(c.text.size()));
    }
    kt_justify(-1, -1);
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    kt_vbpaste(0, kClientWidth - 1, 0, kClientHeight - 1, 0, kClientHeight - 1);  // to the lower-left corner
    print_captions();
    EndPaint(hwnd, &ps);
}

// The window's picture, and what the library did with the captions. Their glyphs are the system's
// fonts (the stand-in has its own bitmap font, not Windows'), so the caption band is kept out of
// the pixel comparison; what the library controls is checked instead: the position it leaves,
// which pixels the text may touch (inside the box it placed the text in), and the text colour.
void record(HWND hwnd) {
    demo.recorded = true;
    conformance::Run& run = *demo.run;
    const std::string picture = demo.name + "-window";
    RECT band{0, demo_scene::kCaptionTop, kClientWidth, kClientHeight};
    run.keep_out(picture, band, "captions in the system's font");
    run.picture(picture, conformance::window_picture(hwnd));

    // The window once more without the captions, which must show the buffer, then with them, one
    // caption at a time.
    const std::vector<conformance::Shown> shown = {
        conformance::paste(0, kClientWidth - 1, 0, kClientHeight - 1, 0, kClientHeight - 1)};
    conformance::Picture before = conformance::window_picture(hwnd);
    conformance::expect_shows(run, picture.c_str(), before, conformance::active_buffer(), shown,
                              conformance::display_depth());
    TEXTMETRICA metrics{};
    GetTextMetricsA(demo.dc, &metrics);
    kt_setcolorrgb(255, 255, 160);
    for (int line = 0; line < 2; ++line) {
        const Caption c = caption(line);
        SIZE extent{};
        GetTextExtentPointA(demo.dc, c.text.c_str(), static_cast<int>(c.text.size()), &extent);
        kt_justify(c.horizontal, 1);
        kt_move(c.x, c.y);
        kt_print(c.text.c_str(), static_cast<int>(c.text.size()));
        const int left = c.horizontal < 0 ? c.x : c.x - extent.cx;
        const int top = kt_getypos();
        run.expect(kt_getxpos() == left + extent.cx, "caption %d: the position ends at the text's end", line);
        run.expect(top == c.y - metrics.tmExternalLeading, "caption %d: the text hangs below its position", line);
        const conformance::Picture after = conformance::window_picture(hwnd);
        if (!run.expect(!after.pixels.empty() && after.pixels.size() == before.pixels.size(),
                        "caption %d: the window read back", line))
            break;
        int outside = 0, changed = 0;
        uint32_t colour = 0;
        bool one_colour = true;
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x) {
                const size_t at = (static_cast<size_t>(y) * after.width + x) * 4;
                if (std::memcmp(&before.pixels[at], &after.pixels[at], 4) == 0) continue;
                uint32_t value = 0;
                std::memcpy(&value, &after.pixels[at], 4);
                if (changed++ == 0) colour = value;
                one_colour = one_colour && value == colour;
                const bool inside = x >= left && x < left + extent.cx && y >= top &&
                                    y < top + metrics.tmHeight + metrics.tmExternalLeading;
                if (!inside) ++outside;
            }
        if (!run.expect(changed > 0 && outside == 0, "caption %d: drawn inside the text's box", line))
            run.note("caption %d: %d pixels drawn, %d outside", line, changed, outside);
        run.expect(one_colour, "caption %d: drawn in one colour", line);
        run.note("%s, caption %d: text colour %06x", demo.name.c_str(), line,
                 static_cast<unsigned>(GetTextColor(demo.dc)));
        // The colour the window shows, only on a display of 32 bits: Wine's display of 16 bits is a
        // mode it reports, while the window keeps the X server's 24-bit pixels, so GDI draws text
        // in the colour asked for where Windows draws the nearest colour of 16 bits.
        if (conformance::display_depth() == 32)
            run.note("%s, caption %d: shown as %06x", demo.name.c_str(), line, static_cast<unsigned>(colour));
        before = after;
    }
    kt_justify(-1, -1);
}

void finish(HWND hwnd) {
    if (demo.started) {
        kt_vbclose();
        kt_vbfree(-1);
        kt_vbfin();
    }
    if (demo.palette) DeleteObject(demo.palette);
    ReleaseDC(hwnd, demo.dc);
    demo.dc = nullptr, demo.palette = nullptr, demo.shown = -1, demo.started = false;
}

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
            if (!demo.recorded) {
                record(hwnd);
                PostMessageA(hwnd, WM_CLOSE, 0, 0);  // the pictures are written: the run is over
            }
            return 0;
        case WM_DESTROY:
            finish(hwnd);
            PostQuitMessage(0);
            return 0;
        default: return DefWindowProcA(hwnd, msg, wparam, lparam);
    }
}

}  // namespace

// A window without a frame, so that its client area is the same size on every system.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) return 1;
    HWND hwnd = CreateWindowExA(0, kClassName, kTitle, WS_POPUP, 64, 48, kClientWidth, kClientHeight, nullptr,
                                nullptr, instance, nullptr);
    int result = 1;
    if (hwnd) {
        ShowWindow(hwnd, show);
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        result = static_cast<int>(msg.wParam);
    }
    UnregisterClassA(kClassName, instance);
    return result;
}

// Runs the demo once on a display of each depth that both Windows and Wine offer: 16 and 32 bits.
// Displays of 24 bits are left out (neither Wine nor Windows since Vista offers them), and so are
// displays of 8 bits: Wine's is no palette device, unlike those of Windows. Buffers of every depth
// are drawn on both.
int main(int argc, char** argv) {
    const std::string program = std::string("demo-") + conformance::kVariant;
    conformance::Run run(argc, argv, program.c_str());
    demo.run = &run;
    demo.directory = argc > 1 ? argv[1] : ".";
    demo.inputs.jpeg = demo.directory + "/demo-mosaic.jpg";
    demo.inputs.flc = demo.directory + "/demo-rings.flc";
    run.expect(demo_files::write_jpeg(demo.inputs.jpeg), "JPEG file written");
    run.expect(demo_files::write_flc(demo.inputs.flc), "FLC file written");
    for (int display : {16, 32}) {
        if (!run.expect(conformance::set_display_depth(display) && conformance::display_depth() == display,
                        "display of %d bits", display))
            continue;
        demo.name = "display" + std::to_string(display);
        demo.recorded = false;
        const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOW);
        run.expect(result == 0 && demo.recorded, "%s: the demo ran (%d)", demo.name.c_str(), result);
    }
    conformance::restore_display();
    return run.finish();
}
