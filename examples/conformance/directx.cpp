// The DirectX variant beyond its bring-up: in a window on displays of 16 and 32 bits, with memory
// copies and with DirectDraw blits, the library's objects (read, and handed back with kt_ddsetobj
// and kt_ddapply), kt_ddlock, a surface's device context drawn on with GDI, copies between buffers,
// and paste and scale into the window; in full-screen page-flipping mode at 16 and 32 bits, buffer 0
// as the back buffer, page flips and a paste onto the primary surface, read back through the
// primary surface's lock. Video memory and Direct3D are the program direct3d's.
#include "conformance.h"

#include <ddraw.h>

#include <cstring>
#include <initializer_list>

using namespace conformance;

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr int kWindowWidth = 96, kWindowHeight = 72;
// Full screen takes the display's size: Wine's X server offers no other.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// The top-left corner of a picture.
Picture corner(const Picture& p, int width, int height) {
    Picture c = p;
    if (p.width < width || p.height < height) return Picture{};
    c.width = width;
    c.height = height;
    c.pixels.clear();
    for (int y = 0; y < height; ++y) {
        const auto* row = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.row_bytes());
        c.pixels.insert(c.pixels.end(), row, row + c.row_bytes());
    }
    return c;
}

// A region of the primary surface (generation 7), read through its own lock.
Picture primary_region(int x0, int y0, int width, int height, int depth) {
    Picture p;
    auto* primary = reinterpret_cast<IDirectDrawSurface7*>(kt_ddgetobj(1));
    if (!primary) return p;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (FAILED(primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return p;
    p.width = width;
    p.height = height;
    p.bits = depth;
    if (depth == 16) {
        p.masks[0] = desc.ddpfPixelFormat.dwRBitMask;
        p.masks[1] = desc.ddpfPixelFormat.dwGBitMask;
        p.masks[2] = desc.ddpfPixelFormat.dwBBitMask;
    }
    const int bytes = depth / 8;
    for (int y = y0; y < y0 + height; ++y) {
        const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
        p.pixels.insert(p.pixels.end(), row + x0 * bytes, row + (x0 + width) * bytes);
    }
    primary->Unlock(nullptr);
    return p;
}

// A pattern of the active buffer's top-left kWidth x kHeight: a fill, a rectangle, a box, a line
// and a black square (colour 0, transparent to kt_vbtzcopy) with a diagonal in it.
void draw_pattern(int shade) {
    kt_setcolorrgb(shade, 40, 255 - shade);
    kt_fillpage();
    kt_setcolorrgb(255, 255, 0);
    kt_rect(4, 30, 4, 20);
    kt_setcolorrgb(0, 200, 255);
    kt_move(2, kHeight - 2);
    kt_draw(kWidth - 3, 24);
    kt_setcolorrgb(0, 0, 0);
    kt_rect(36, 52, 30, 44);
    // At 32 bits black with the fourth byte set: DirectDraw compares a colour key on a pixel's
    // colour bits only, so kt_vbtzcopy's blit skips it like black, as its memory copy does.
    kt_setcolor(static_cast<int>(0xFF000000u));
    for (int i = 0; i < 8; ++i) kt_putpixel(38 + i, 32 + i);
    kt_setcolorrgb(255, 255, 255);
    kt_putpixel(0, 0);
    kt_putpixel(kWidth - 1, kHeight - 1);
}

void note_objects(Run& run, const char* what) {
    char present[11] = {};
    for (int i = 0; i < 10; ++i) present[i] = kt_ddgetobj(i) ? '1' : '0';
    run.note("%s: objects 0 to 9 present: %s", what, present);
}

// kt_ddlock takes the lock once; rows written through it are the buffer's pixels. A surface's
// device context holds the lock while it is out; GDI draws through it.
void lock_and_gdi(Run& run, const char* what) {
    const intptr_t base = kt_ddlock();
    run.expect(base != 0 && kt_ddlock() == 0 && kt_getline(0) == base, "%s: kt_ddlock once, row 0", what);
    const int bytes = kt_getdepth() / 8;
    if (base) {  // eight pixels of 0x5A bytes (the fourth byte of a 32-bit pixel left 0)
        auto* row = reinterpret_cast<uint8_t*>(kt_getline(kHeight - 4));
        for (int x = 8 * bytes; x < 16 * bytes; ++x) row[x] = bytes == 4 && x % 4 == 3 ? 0 : 0x5A;
    }
    kt_ddunlock();
    kt_setcolorrgb(255, 0, 255);
    kt_putpixel(1, 1);  // the lock is free again: the pixel routine locks for itself
    HDC surface_dc = kt_ddgetdc();
    if (!run.expect(surface_dc != nullptr, "%s: kt_ddgetdc", what)) return;
    run.expect(kt_ddlock() == 0, "%s: no lock while the device context is out", what);
    // The device context's own pen and brush: a black frame filled white.
    Rectangle(surface_dc, 40, 4, 60, 20);
    Rectangle(surface_dc, 44, 8, 52, 30);
    kt_ddfreedc(surface_dc);
    const intptr_t again = kt_ddlock();
    run.expect(again != 0, "%s: kt_ddlock after kt_ddfreedc", what);
    if (again) kt_ddunlock();
}

void windowed(Run& run, HWND window, int display, int blit) {
    char what[64], name[64];
    std::snprintf(what, sizeof what, "display %d, blit %d", display, blit);
    kt_ddsetup(0, 0, 0, 0);
    kt_ddsetblt(blit);
    HDC dc = GetDC(window);
    kt_setdc(dc);
    const int usage = kt_vbinit();
    run.expect(usage == 0 && kt_ddusage() == 0, "%s: kt_vbinit %d, usage %d", what, usage, kt_ddusage());
    run.note("%s: generation %d", what, kt_ddgetversion());
    note_objects(run, what);
    if (blit) {  // the library's own objects handed back, as an application that made them would
        for (int i = 0; i < 3; ++i) kt_ddsetobj(kt_ddgetobj(i), i);
        const int applied = kt_ddapply(7);
        run.expect(applied == 0 && kt_ddgetversion() == 7, "%s: kt_ddapply %d, status %#x", what, applied,
                   static_cast<unsigned>(kt_ddstatus()));
    }
    HPALETTE palette = kt_defpal();
    kt_realize(palette);
    kt_vbdepth(display);
    const int first = kt_vballoc(kWidth, kHeight);
    const int second = kt_vballoc(kWidth, kHeight);
    if (run.expect(first >= 0 && second >= 0, "%s: buffers %d and %d", what, first, second)) {
        kt_vbopen(second);
        draw_pattern(60);
        kt_vbopen(first);
        draw_pattern(200);
        run.expect(kt_ddframe(0) == 0 && kt_ddframe(1) == 0, "%s: kt_ddframe without Direct3D", what);
        lock_and_gdi(run, what);
        std::snprintf(name, sizeof name, "display%d-blit%d-first", display, blit);
        const Picture first_picture = active_buffer();
        run.picture(name, first_picture);

        // Copies into the second buffer: plain, and with colour 0 transparent.
        kt_vbcopy(0, 31, 0, 23, 0, kHeight - 1, first, second);
        kt_vbtzcopy(32, 63, 24, 47, 16, 40, first, second);
        kt_vbopen(second);
        std::snprintf(name, sizeof name, "display%d-blit%d-second", display, blit);
        run.picture(name, active_buffer());

        kt_vbopen(first);
        const std::vector<Shown> shown = {paste(0, kWidth - 1, 0, kHeight - 1, 2, 2 + kHeight - 1),
                                          scale(0, 15, 0, 11, 66, 95, 52, 71)};
        std::snprintf(name, sizeof name, "display%d-blit%d-window", display, blit);
        const Picture shows = window_picture(window);
        run.picture(name, shows);
        expect_shows(run, name, shows, first_picture, shown, display);
        run.note("%s: kt_ddrestore %d, status %#x", what, kt_ddrestore(), static_cast<unsigned>(kt_ddstatus()));
        kt_vbclose();
        kt_vbfree(first);
        kt_vbfree(second);
    }
    kt_vbfin();
    kt_ddsetblt(0);
    DeleteObject(palette);
    ReleaseDC(window, dc);
}

// Full screen with one back buffer, which is buffer 0: what is drawn there shows after a flip, and
// after two flips buffer 0 holds it again; a paste lands on the primary surface.
void fullscreen(Run& run, HWND window, int depth) {
    char what[64], name[64];
    std::snprintf(what, sizeof what, "full screen %d", depth);
    kt_ddsetup(kScreenWidth, kScreenHeight, depth, 1);
    HDC dc = GetDC(window);
    kt_setdc(dc);
    const int usage = kt_vbinit();
    if (run.expect(usage == 0, "%s: kt_vbinit %d, status %#x", what, usage, static_cast<unsigned>(kt_ddstatus()))) {
        note_objects(run, what);
        const int opened = kt_vbopen(0);
        run.expect(opened == 0 && kt_getmaxx() == kScreenWidth - 1 && kt_getmaxy() == kScreenHeight - 1 &&
                       (kt_getdepth() & 0xFF) == depth,
                   "%s: buffer 0 is the back buffer, %d x %d at %d bits", what, kt_getmaxx() + 1, kt_getmaxy() + 1,
                   kt_getdepth() & 0xFF);
        HPALETTE palette = kt_defpal();
        kt_realize(palette);
        draw_pattern(90);
        const Picture drawn = active_buffer();
        run.expect(kt_ddflip() == 0, "%s: first flip", what);
        std::snprintf(name, sizeof name, "fullscreen%d-shown", depth);
        const Picture flipped = primary_region(0, 0, kWidth, kHeight, depth);
        run.picture(name, flipped);
        // The region read from the primary surface's corner shows the buffer's corner pixel for pixel.
        const std::vector<Shown> corner_shown = {pasted(0, kWidth - 1, 0, kHeight - 1, 0, kHeight - 1)};
        expect_shows(run, name, flipped, drawn, corner_shown, depth);
        draw_pattern(250);
        run.expect(kt_ddflip() == 0, "%s: second flip", what);
        std::snprintf(name, sizeof name, "fullscreen%d-back", depth);
        run.picture(name, corner(active_buffer(), kWidth, kHeight));

        kt_vbdepth(depth);
        const int handle = kt_vballoc(kWidth, kHeight);
        if (run.expect(handle > 0 && kt_vbopen(handle) == 0, "%s: buffer %d", what, handle)) {
            draw_pattern(20);
            kt_vbpaste(0, kWidth - 1, 0, kHeight - 1, 100, 100 + kHeight - 1);
            std::snprintf(name, sizeof name, "fullscreen%d-paste", depth);
            const Picture pasted_region = primary_region(100, 100, kWidth, kHeight, depth);
            run.picture(name, pasted_region);
            expect_shows(run, name, pasted_region, active_buffer(), corner_shown, depth);
            kt_vbclose();
            kt_vbfree(handle);
        }
        run.expect(kt_gdiflip() == 0, "%s: kt_gdiflip", what);
        kt_vbfin();
        DeleteObject(palette);
    } else {
        kt_vbfin();
    }
    kt_ddsetup(0, 0, 0, 0);
    ReleaseDC(window, dc);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "directx");
    HWND window = open_window(32, 32, kWindowWidth, kWindowHeight);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    for (int display : {16, 32}) {
        if (!run.expect(set_display_depth(display) && display_depth() == display, "display of %d bits", display))
            continue;
        for (int blit : {0, 1}) windowed(run, window, display, blit);
    }
    for (int depth : {16, 32}) fullscreen(run, window, depth);
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
