// The demo's scene, panel by panel. Every panel draws into the active buffer through the library
// alone; the animation is played first, since on 8-bit buffers it changes the palette that the
// other panels pick their colours from.
#include "demo_scene.h"

#include <KTWIN.H>
#include <windows.h>

#include <cstring>
#include <vector>

namespace demo_scene {
namespace {

constexpr int kPanelWidth = 96, kPanelHeight = 72;

struct Panel {
    int x, y;  // top-left corner
    int right() const { return x + kPanelWidth - 1; }
    int bottom() const { return y + kPanelHeight - 1; }
};
Panel panel(int column, int row) { return {4 + column * (kPanelWidth + 4), 4 + row * (kPanelHeight + 4)}; }

// The panel's own background, and the clip rectangle kept to it.
void begin_panel(const Panel& p, int r, int g, int b) {
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    kt_setcolorrgb(r, g, b);
    kt_rect(p.x, p.right(), p.y, p.bottom());
    kt_setclip(p.x, p.right(), p.y, p.bottom());
}

int depth() { return kt_getdepth() & 0xFF; }

// The small picture that is written as a BMP file and loaded back: a sky, a sun, hills and a frame.
// None of its pixels is 0, which the transparent transfers would leave out.
void draw_emblem(int width, int height) {
    kt_setcolorrgb(70, 130, 230);
    kt_fillpage();
    kt_setcolorrgb(255, 220, 40);
    kt_move(width - 10, 8);
    kt_circlef(6);
    kt_setcolorrgb(40, 170, 60);
    kt_move(10, height + 6);
    kt_ellipsef(22, 14);
    kt_setcolorrgb(255, 255, 255);
    kt_box(0, width - 1, 0, height - 1);
}

// Panel (0, 1): the BMP file loaded at the panel's corner, read back and rotated by 30 degrees.
void loaded_and_rotated(const Panel& p, const Inputs& inputs, Results& results) {
    constexpr int kEmblemWidth = 36, kEmblemHeight = 28, kAngle = 300;
    begin_panel(p, 30, 30, 60);
    kt_move(p.x + 4, p.y + 4);
    // At the graphics position; on 8 bits keeping the palette, which the file's colours are already
    // in (without flag 1 its colours would be merged into the palette and only this panel remapped).
    results.bmp = kt_showbmp(inputs.bmp.c_str(), depth() == 8 ? 2 | 1 : 2);
    // Images run bottom-up from the graphics position at their lower-left corner.
    const bool eight = depth() == 8;
    const int pixel = eight ? 1 : depth() == 16 ? 2 : 3;
    std::vector<unsigned char> emblem(static_cast<size_t>(kEmblemWidth) * kEmblemHeight * pixel);
    kt_move(p.x + 4, p.y + 4 + kEmblemHeight - 1);
    if (eight)
        kt_getimage(emblem.data(), kEmblemWidth, kEmblemHeight);
    else
        kt_getdcb(emblem.data(), kEmblemWidth, kEmblemHeight);
    int width = 0, height = 0;
    kt_rotsize(kEmblemWidth, kEmblemHeight, kAngle, &width, &height);
    results.rotated_width = width, results.rotated_height = height;
    std::vector<unsigned char> rotated(static_cast<size_t>(width) * height * pixel);
    if (eight)
        kt_rotate(emblem.data(), rotated.data(), kEmblemWidth, kEmblemHeight, kAngle);
    else
        kt_rotdcb(emblem.data(), rotated.data(), kEmblemWidth, kEmblemHeight, kAngle);
    kt_move(p.x + 44, p.y + 4 + height - 1);  // the corners the rotation leaves are 0: not drawn
    if (eight)
        kt_drwimage(rotated.data(), width, height);
    else
        kt_drawdcb(rotated.data(), width, height);
}

// Panel (1, 1): the JPEG file (direct-colour buffers only: on 8 bits the decoder draws nothing).
void jpeg(const Panel& p, const Inputs& inputs, Results& results) {
    begin_panel(p, 60, 60, 60);
    kt_move(p.x + 16, p.y + 12);
    results.jpeg = kt_showjpeg(inputs.jpeg.c_str(), 2);
}

// Panel (2, 1): the first frame of the FLC animation, without waiting for its frame time.
void flic(const Panel& p, const Inputs& inputs, Results& results) {
    begin_panel(p, 0, 0, 0);
    unsigned char context[16] = {};
    results.flic_open = kt_flicopen(inputs.flc.c_str(), context);
    if (results.flic_open != 0) return;
    kt_move(p.x + 16, p.y + 12);
    results.flic_frames = kt_flicplay(context, 1, 1 | 2);  // no delay, at the graphics position
    kt_flicdone(context);
}

// Panel (0, 0): lines, a dashed frame, rectangles (one XOR), a box, circles, an ellipse and arcs.
void primitives(const Panel& p) {
    begin_panel(p, 24, 24, 48);
    kt_setcolorrgb(255, 255, 255);
    kt_move(p.x + 1, p.y + 1);
    kt_dash(p.right() - 1, p.y + 1, 0xF0F0);
    kt_dash(p.right() - 1, p.bottom() - 1, 0xF0F0);
    kt_dash(p.x + 1, p.bottom() - 1, 0xF0F0);
    kt_dash(p.x + 1, p.y + 1, 0xF0F0);
    for (int i = 0; i <= 6; ++i) {  // a fan of lines from the lower left
        kt_setcolorrgb(255 - 36 * i, 36 * i, 128);
        kt_move(p.x + 4, p.bottom() - 4);
        kt_draw(p.x + 4 + 6 * i, p.y + 6);
        kt_move(p.x + 4, p.bottom() - 4);
        kt_draw(p.x + 40, p.bottom() - 4 - 6 * i);
    }
    kt_setcolorrgb(0, 160, 255);
    kt_rect(p.x + 46, p.x + 70, p.y + 6, p.y + 26);
    kt_setcolorrgb(255, 160, 0);
    kt_rectx(p.x + 58, p.x + 82, p.y + 16, p.y + 34);  // XOR over the blue one where they meet
    kt_setcolorrgb(0, 255, 96);
    kt_boxdepth(2, 2);
    kt_box(p.x + 46, p.x + 90, p.y + 40, p.y + 66);
    kt_boxdepth(1, 1);
    kt_setcolorrgb(255, 64, 64);
    kt_move(p.x + 60, p.y + 53);
    kt_circlef(7);
    kt_setcolorrgb(255, 255, 255);
    kt_circle(10);
    kt_setcolorrgb(160, 96, 255);
    kt_move(p.x + 80, p.y + 53);
    kt_ellipse(8, 5);
    kt_setcolorrgb(255, 200, 0);
    kt_move(p.x + 86, p.y + 10);
    for (int r = 3; r <= 9; r += 3) kt_arc(r, 900, 2700);
}

// Panel (1, 0): a filled hexagon, a star's outline flood-filled in its middle, and a points row.
void polygons(const Panel& p) {
    begin_panel(p, 20, 40, 30);
    const int hexagon[] = {p.x + 12, p.y + 8,  p.x + 30, p.y + 8,  p.x + 40, p.y + 28,
                           p.x + 30, p.y + 48, p.x + 12, p.y + 48, p.x + 2,  p.y + 28};
    kt_setcolorrgb(240, 120, 40);
    kt_polyfill(hexagon, 0, 6);
    kt_setcolorrgb(255, 255, 255);
    kt_polyline(hexagon, 6);
    // A five-pointed star drawn in one stroke: its middle is a closed pentagon.
    const int cx = p.x + 68, cy = p.y + 32;
    const int star_x[] = {cx, cx + 16, cx - 25, cx + 25, cx - 16};
    const int star_y[] = {cy - 26, cy + 21, cy - 8, cy - 8, cy + 21};
    kt_setcolorrgb(255, 240, 80);
    kt_polygon(star_x, star_y, 5);
    kt_setcolorrgb(200, 40, 60);
    kt_flood(cx, cy);
    for (int i = 0; i < 12; ++i) {
        kt_setcolorrgb(20 * i, 255 - 20 * i, 255);
        kt_point(p.x + 6 + 7 * i, p.bottom() - 6);
    }
}

// Panel (2, 0): Gouraud-shaded polygons, colours blended between the corners (16 bits and more).
void gouraud(const Panel& p) {
    begin_panel(p, 16, 16, 16);
    const int quad[] = {p.x + 6, p.y + 6, p.x + 60, p.y + 6, p.x + 60, p.y + 64, p.x + 6, p.y + 64};
    const unsigned char quad_colours[] = {255, 0, 0, 255, 255, 0, 0, 0, 255, 0, 255, 0};
    kt_gouraud(quad, quad_colours, 4);
    const int triangle[] = {p.x + 78, p.y + 6, p.x + 92, p.y + 64, p.x + 64, p.y + 64};
    const unsigned char triangle_colours[] = {255, 255, 255, 255, 0, 255, 0, 255, 255};
    kt_gouraud(triangle, triangle_colours, 3);
}

// Panels (0, 2) and (1, 2): stroke characters in world coordinates (y up, one unit a pixel).
void stroke_text(const Panel& p) {
    begin_panel(p, 40, 24, 24);
    kt_setclip(p.x, p.right() + 4 + kPanelWidth, p.y, p.bottom());
    kt_setcolorrgb(40, 24, 24);
    kt_rect(p.x, p.right() + 4 + kPanelWidth, p.y, p.bottom());
    kt_initw();
    kt_setworld(0, kWidth - 1, 0, kHeight - 1);
    auto world_y = [](int y) { return static_cast<double>(kHeight - 1 - y); };
    kt_setcolorrgb(255, 255, 255);
    kt_setsizew(18);
    char title[] = "Kestrelia";
    kt_movew(p.x + 6, world_y(p.y + 24));
    kt_swtext(title, static_cast<int>(std::strlen(title)), -1);
    kt_setcolorrgb(120, 220, 255);
    kt_setsizew(12);
    const char formula[] = "H\\v2O + E=mc\\^2";  // a subscript and a superscript
    kt_movew(p.x + 6, world_y(p.y + 46));
    kt_swchar(formula, static_cast<int>(std::strlen(formula)), -1);
    kt_setcolorrgb(255, 200, 80);
    char underlined[] = "_stroke_ text";
    kt_movew(p.x + 6, world_y(p.y + 66));
    kt_swtext(underlined, static_cast<int>(std::strlen(underlined)), -1);
    kt_setcolorrgb(255, 120, 200);
    kt_setsizew(11);
    kt_setratio(0.8);
    kt_setangle(30);
    char turned[] = "turned";
    kt_movew(p.x + 168, world_y(p.y + 62));
    kt_swtext(turned, static_cast<int>(std::strlen(turned)), 0);  // centred on the position
    kt_initw();
}

// Panel (2, 2): a cube with a checked texture, perspective-correct and z-buffered.
void textured_cube(const Panel& p, Results& results) {
    begin_panel(p, 10, 10, 30);
    constexpr int kSize = 16;
    const int pixel = depth() == 8 ? 1 : depth() == 16 ? 2 : 3;
    std::vector<unsigned char> texels(static_cast<size_t>(kSize) * kSize * pixel);
    for (int v = 0; v < kSize; ++v)
        for (int u = 0; u < kSize; ++u) {
            const bool light = ((u / 4) + (v / 4)) % 2 == 0;
            const int r = light ? 250 : 200, g = light ? 230 : 40, b = light ? 120 : 40;
            unsigned char* t = &texels[(static_cast<size_t>(v) * kSize + u) * pixel];
            if (pixel == 3) {
                t[0] = static_cast<unsigned char>(b), t[1] = static_cast<unsigned char>(g), t[2] = static_cast<unsigned char>(r);
            } else {
                kt_setcolorrgb(r, g, b);  // the value of the colour in this buffer's layout
                const int value = kt_getcolor();
                t[0] = static_cast<unsigned char>(value);
                if (pixel == 2) t[1] = static_cast<unsigned char>(value >> 8);
            }
        }
    kt_tminit(1);
    results.texture = kt_tmdefine(texels.data(), kSize, kSize);
    kt_tmselect(0);
    const intptr_t zbuffer = kt_zballoc(kWidth, kHeight);
    kt_zbopen(zbuffer);
    kt_zbframe();
    kt_3Dviewport(p.x, p.right(), p.y, p.bottom(), 1.0);
    kt_3Dsetzclip(0.5, 100);
    kt_3Dlookat(2.5, 2, -3.5, 0, 0, 0);
    kt_3Dsetobject(0, 0, 0, 0, 0, 0);
    kt_3Drenderstate(1 | 4 | 8);  // perspective-correct, z-buffered, clipped at the near plane
    // Six faces, each listed clockwise as seen from outside the cube.
    static const double kFaces[6][12] = {
        {-1, 1, -1, 1, 1, -1, 1, -1, -1, -1, -1, -1},  // front (z = -1)
        {1, 1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1},      // back
        {-1, 1, 1, 1, 1, 1, 1, 1, -1, -1, 1, -1},      // top
        {-1, -1, -1, 1, -1, -1, 1, -1, 1, -1, -1, 1},  // bottom
        {-1, 1, 1, -1, 1, -1, -1, -1, -1, -1, -1, 1},  // left
        {1, 1, -1, 1, 1, 1, 1, -1, 1, 1, -1, -1},      // right
    };
    const int corners[] = {0, 0, kSize - 1, 0, kSize - 1, kSize - 1, 0, kSize - 1};
    for (const auto& face : kFaces) kt_3Dtexturemap(face, corners, 4);
    kt_3Drenderstate(0);
    kt_zbfree(zbuffer);
    kt_tmfree(-1);
}

}  // namespace

Results draw(const Inputs& inputs) {
    Results results;
    const int scene = kt_vbhandle();
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    kt_setcolorrgb(0, 0, 0);  // black is one of the fixed entries on 8 bits: the animation keeps it
    kt_fillpage();
    flic(panel(2, 1), inputs, results);

    // The BMP file: the emblem drawn in a small buffer of the scene's depth and written by the
    // library; at 8 bits with the palette the animation left, which loading it then keeps.
    const int small = kt_vballoc(36, 28);
    if (small >= 0 && kt_vbopen(small) == 0) {
        draw_emblem(36, 28);
        results.emblem_written = kt_makebmp(0, 35, 0, 27, depth() == 8 ? 8 : 24, inputs.bmp.c_str());
        kt_vbclose();
        kt_vbfree(small);
    }
    kt_vbopen(scene);
    loaded_and_rotated(panel(0, 1), inputs, results);
    jpeg(panel(1, 1), inputs, results);
    primitives(panel(0, 0));
    polygons(panel(1, 0));
    gouraud(panel(2, 0));
    stroke_text(panel(0, 2));
    textured_cube(panel(2, 2), results);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    return results;
}

}  // namespace demo_scene
