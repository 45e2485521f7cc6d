// The DirectX variant's video memory and Direct3D: a buffer made in video memory after start-up,
// drawn and read back; then, in full screen on a display of 32 bits, each DirectX generation with
// a Direct3D device: a texture defined through it and drawn by the affine and the perspective
// mappers on buffer 0, with texture coordinates beyond the texture's edges.
//
// Under Wine this program runs on Wine's OpenGL renderer (tests/windows/prepare_wine.sh): its GDI
// renderer, which the other programs need, has neither video memory nor a Direct3D device.
#include "conformance.h"

#include <initializer_list>

using namespace conformance;

namespace {

// Full screen takes the display's size: Wine's X server offers no other.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kWidth = 64, kHeight = 48;  // the video-memory buffer; each quad's cell
constexpr int kTexels = 16;

// The top-left width x height of a 32-bit picture, the fourth byte of each pixel cleared: it is no
// colour, and what a device leaves there is its own (Wine's OpenGL renderer writes 0xFF).
Picture colours_of_corner(const Picture& p, int width, int height) {
    Picture c = p;
    if (p.bits != 32 || p.width < width || p.height < height) return Picture{};
    c.width = width;
    c.height = height;
    c.pixels.clear();
    for (int y = 0; y < height; ++y) {
        const auto* row = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.row_bytes());
        c.pixels.insert(c.pixels.end(), row, row + c.row_bytes());
    }
    for (size_t i = 3; i < c.pixels.size(); i += 4) c.pixels[i] = 0;
    return c;
}

// A buffer in video memory (kt_ddmemory after kt_vbinit), drawn and read back.
void video_memory(Run& run, HWND window) {
    HDC dc = GetDC(window);
    kt_setdc(dc);
    run.expect(kt_vbinit() == 0, "video memory: kt_vbinit");
    kt_ddmemory(1);
    kt_vbdepth(32);
    const int handle = kt_vballoc(kWidth, kHeight);
    kt_ddmemory(0);
    run.note("video memory: kt_vballoc %d, status %#x", handle, static_cast<unsigned>(kt_ddstatus()));
    if (run.expect(handle >= 0 && kt_vbopen(handle) == 0, "video memory: buffer opened")) {
        kt_setcolorrgb(120, 40, 135);
        kt_fillpage();
        kt_setcolorrgb(255, 255, 0);
        kt_rect(4, 30, 4, 20);
        kt_setcolorrgb(0, 200, 255);
        kt_move(2, kHeight - 2);
        kt_draw(kWidth - 3, 24);
        kt_setcolorrgb(255, 255, 255);
        kt_putpixel(0, 0);
        kt_putpixel(kWidth - 1, kHeight - 1);
        run.picture("video-memory", active_buffer());
        kt_vbclose();
        kt_vbfree(handle);
    }
    kt_vbfin();
    ReleaseDC(window, dc);
}

// A texture of 16 x 16 texels, B, G, R: a ramp with a checker, every texel its own colour.
std::vector<unsigned char> texture_bgr() {
    std::vector<unsigned char> texels;
    for (int v = 0; v < kTexels; ++v)
        for (int u = 0; u < kTexels; ++u) {
            texels.push_back(((u / 4) ^ (v / 4)) & 1 ? 60 : 230);
            texels.push_back(static_cast<unsigned char>(40 + v * 13));
            texels.push_back(static_cast<unsigned char>(40 + u * 13));
        }
    return texels;
}

// A clockwise parallelogram mapped affine (left) and perspective (right), its texture coordinates
// (floats) running from about -2 to 18 and 24 texels, so that the texture repeats past its edges.
// The pictures compare which texel each pixel takes. A pixel whose coordinate lies exactly on the
// boundary between two texels takes the one its renderer's arithmetic gives: here the affine
// coordinates are multiples of 1/32 texel plus 1/64 at every pixel, and the perspective ones were
// worked out to lie at least 0.0008 texel from any boundary.
void textured_quads() {
    const int quad[] = {4, 4, 56, 8, 60, 40, 8, 36};
    const float coordinates[] = {-2.015625f, -2.015625f, 17.359375f, 2.359375f,
                                 17.859375f, 24.484375f, -1.515625f, 20.109375f};
    const double depths[] = {0, 0, 4, 0, 0, 1.5, 0, 0, 3.5, 0, 0, 2};
    kt_tmunits(1);
    kt_polyoff(0, 0);
    kt_texmap(quad, coordinates, 4);
    kt_polyoff(kWidth, 0);
    kt_texmapp(quad, coordinates, depths, 4);
    kt_polyoff(0, 0);
    kt_tmunits(0);
}

// Direct3D in full screen on a display of 32 bits, each generation: where a device comes up, the
// mappers draw on buffer 0 through it, between kt_ddframe's brackets.
void direct3d(Run& run, HWND window) {
    const std::vector<unsigned char> texels = texture_bgr();
    for (int generation : {5, 6, 7}) {
        kt_ddsetversion(generation, generation);
        kt_ddsetup(kScreenWidth, kScreenHeight, 32, 1 | 2 | 4);
        HDC dc = GetDC(window);
        kt_setdc(dc);
        const int usage = kt_vbinit();
        // Which device is taken is the system's: the library prefers a hardware device. The
        // stand-in offers one software device; Windows offers its display driver's hardware device
        // where there is one, and Wine's OpenGL renderer reports every device, its "RGB" software
        // device too, as rasterising in hardware. So the usage is checked, not compared.
        if (run.expect((usage == 1 || usage == 2) && kt_ddusage() == usage,
                       "generation %d: kt_vbinit gives a Direct3D device, status %#x", generation,
                       static_cast<unsigned>(kt_ddstatus()))) {
            char present[11] = {};
            for (int i = 0; i < 10; ++i) present[i] = kt_ddgetobj(i) ? '1' : '0';
            run.note("generation %d: objects 0 to 9 present: %s", generation, present);
            kt_vbopen(0);
            kt_setcolorrgb(0, 0, 64);
            kt_fillpage();
            kt_tminit(2);
            const int unit = kt_tmdefine(texels.data(), kTexels, kTexels);
            run.note("generation %d: kt_tmdefine %d, status %#x", generation, unit, static_cast<unsigned>(kt_ddstatus()));
            kt_tmselect(unit);
            kt_ddframe(0);
            textured_quads();
            kt_ddframe(1);
            run.note("generation %d: DrawPrimitive status %#x", generation, static_cast<unsigned>(kt_ddstatus()));
            // Eviction only asks a hardware device to let go of its managed textures: the result is
            // always 0, and the status is what the device answered, or unchanged.
            run.expect(kt_tmevict() == 0, "generation %d: kt_tmevict gives 0", generation);
            run.note("generation %d: after kt_tmevict status %#x", generation, static_cast<unsigned>(kt_ddstatus()));
            char name[32];
            std::snprintf(name, sizeof name, "generation%d", generation);
            run.picture(name, colours_of_corner(active_buffer(), 2 * kWidth, kHeight));
            kt_tmfree(-1);
        }
        kt_vbfin();
        kt_ddsetup(0, 0, 0, 0);
        ReleaseDC(window, dc);
    }
    kt_ddsetversion(5, 7);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "direct3d");
    HWND window = open_window(32, 32, 96, 72);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    if (run.expect(set_display_depth(32) && display_depth() == 32, "display of 32 bits")) {
        video_memory(run, window);
        direct3d(run, window);
    }
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
