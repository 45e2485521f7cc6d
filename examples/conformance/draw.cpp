// Drawing on buffers of 8, 16, 24 and 32 bits: points, lines and dashes, rectangles and boxes,
// circles, ellipses and arcs, flood fill and paint, polygons and the point-in-polygon test, Gouraud
// shading, z-buffered drawing, stroke text and text through GDI. Pictures: each scene as stored in
// its buffer, at each depth.
//
// GDI text is the exception: the stand-in draws with the project's own bitmap fonts, not Windows'
// fonts, so glyph pixels cannot agree. For it the program compares what the library decides (the
// colour it gives GDI, where the text goes and where the graphics position ends) and checks that
// the glyphs land inside the box the library placed them in; no picture of it is taken.
#include "conformance.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#if CONFORMANCE_DIRECTX
#include <ddraw.h>
#endif

using namespace conformance;

namespace {

constexpr int kWidth = 96, kHeight = 72;

void colour(int r, int g, int b) { kt_setcolorrgb(r, g, b); }

// A dark page with the whole buffer as the clip rectangle.
void clear_page() {
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    colour(16, 24, 40);
    kt_fillpage();
}

void points_and_lines() {
    clear_page();
    kt_setclip(8, 87, 6, 65);
    colour(255, 255, 255);
    // Points on each clip edge are drawn, one beyond it are not.
    for (int i = 0; i < 20; i += 3) {
        kt_point(8, 10 + i), kt_point(7, 10 + i);
        kt_point(87, 10 + i), kt_point(88, 10 + i);
        kt_point(12 + i, 6), kt_point(12 + i, 5);
        kt_point(12 + i, 65), kt_point(12 + i, 66);
    }
    kt_putpixel(2, 2);  // no clip test
    // A star of lines from the centre into every octant, some cut at the clip rectangle.
    const int ends[][2] = {{90, 36}, {90, 60}, {70, 80}, {48, 80}, {30, 70}, {-5, 50}, {-5, 36}, {0, 20},
                           {20, -4}, {48, -4}, {60, 0},  {90, 12}, {60, 40}, {52, 39}};
    int shade = 0;
    for (const auto& e : ends) {
        colour(255 - shade, 64 + shade, 128);
        shade += 14;
        kt_move(48, 36);
        kt_draw(e[0], e[1]);
    }
    // Relative lines, XOR lines over them (twice over one, which restores it), a line missing the
    // rectangle at a corner, a single-pixel line.
    colour(0, 255, 0);
    kt_move(10, 62);
    kt_moverel(4, -2);
    kt_drawrel(20, -3);
    kt_drawrel(5, -20);
    colour(255, 0, 255);
    kt_move(10, 40);
    kt_drawx(80, 50);
    kt_move(10, 30);
    kt_drawx(80, 20);
    kt_move(10, 30);
    kt_drawrelx(70, -10);
    kt_move(10, 52);
    kt_drawrelx(30, 8);
    kt_move(-10, 10);
    kt_draw(10, -10);
    kt_move(70, 55);
    kt_draw(70, 55);
    // Dashes: the pattern restarts at each call; the pixels are clipped one by one.
    colour(255, 255, 0);
    const int patterns[] = {0xF0F0, 0x8000, 0x0001, 0xCCCC, 0x1FFFF3};
    int y = 44;
    for (int pattern : patterns) {
        kt_move(4, y);
        kt_dash(60, y + 6, pattern);
        y += 4;
    }
    kt_move(84, 8);
    kt_dashrel(-2, 50, 0xE4E4);
    kt_pointx(48, 36);
    kt_pointx(50, 36);
    kt_pointx(50, 36);
}

void rectangles_and_boxes() {
    clear_page();
    colour(200, 40, 40);
    kt_rect(2, 20, 2, 12);
    colour(40, 200, 40);
    kt_rectx(10, 30, 6, 16);
    kt_setclip(30, 70, 20, 50);
    colour(40, 40, 200);
    kt_clprect(20, 40, 10, 30);  // cut at the left and top
    kt_clprect(60, 90, 40, 60);  // cut at the right and bottom
    kt_clprect(0, 10, 30, 40);   // wholly left: nothing
    colour(255, 255, 255);
    kt_clprectx(35, 80, 35, 45);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    const unsigned char matrix[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    kt_drect(3, 16, 40, 50, matrix);  // 8-bit buffers only; odd left edge
    colour(255, 200, 0);
    kt_box(74, 93, 2, 17);
    kt_boxdepth(3, 2);
    kt_box(74, 93, 20, 37);
    kt_boxdepth(1, 1);
    colour(0, 200, 255);
    kt_boxx(50, 60, 2, 12);
    kt_boxdepth(4, 3);
    kt_boxx(4, 18, 54, 68);
    kt_boxdepth(1, 1);
    kt_setclip(0, 85, 0, 65);
    colour(160, 255, 160);
    kt_box(70, 95, 50, 70);  // cut by the clip rectangle
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
}

void circles_and_arcs() {
    clear_page();
    colour(255, 255, 255);
    kt_move(12, 12);
    kt_circle(1);
    kt_circle(4);
    kt_circle(9);
    colour(255, 96, 0);
    kt_move(36, 14);
    kt_circlef(10);
    colour(0, 255, 128);
    kt_move(66, 12);
    kt_ellipse(20, 8);
    kt_ellipse(5, 3);
    colour(128, 64, 255);
    kt_move(20, 46);
    kt_ellipsef(16, 10);
    colour(255, 255, 0);
    kt_ellipsef(3, 14);
    // Arcs: a quarter, a piece across 0, the right half, a short piece.
    kt_move(64, 48);
    colour(255, 0, 0);
    kt_arc(18, 0, 900);
    colour(0, 255, 255);
    kt_arc(14, 2700, 900);
    colour(255, 0, 255);
    kt_arc(10, 1000, 2500);
    colour(255, 255, 255);
    kt_arc(6, 3300, 300);
    // Shapes at the clip edge: only the inside is drawn.
    kt_setclip(0, kWidth - 1, 0, 65);
    colour(200, 200, 200);
    kt_move(48, 65);
    kt_ellipse(12, 6);
    kt_move(92, 40);
    kt_circlef(8);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
}

void fills() {
    clear_page();
    colour(255, 255, 255);
    // A closed ring with a region inside; a diagonal-only gap in a second outline does not leak.
    kt_move(20, 20);
    kt_circle(14);
    kt_move(58, 6);
    kt_draw(90, 6);
    kt_draw(90, 34);
    kt_draw(58, 34);
    kt_draw(58, 7);
    kt_putpixel(58, 6);
    kt_rect(72, 73, 6, 34);  // a wall across the box
    kt_putpixel(72, 20);
    colour(16, 24, 40);
    kt_putpixel(72, 21);  // a diagonal step through the wall: not a 4-connected gap
    kt_putpixel(73, 22);
    colour(255, 80, 80);
    kt_flood(20, 20);
    colour(80, 255, 80);
    kt_flood(62, 20);
    // A U-shaped region filled from one arm; flood stops at the clip rectangle, paint does not.
    colour(255, 255, 255);
    kt_rect(10, 40, 44, 45);
    kt_rect(10, 11, 44, 68);
    kt_rect(39, 40, 44, 68);
    kt_rect(24, 25, 44, 62);
    kt_rect(10, 40, 67, 68);
    kt_setclip(0, kWidth - 1, 0, 60);
    colour(80, 80, 255);
    kt_flood(15, 50);
    kt_setclip(50, 80, 40, 60);
    colour(255, 200, 0);
    kt_paint(30, 50);
    colour(0, 200, 200);
    kt_flood(60, 50);  // the page's colour, inside the clip rectangle only
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    colour(0, 200, 200);
    kt_flood(60, 50);  // the seed already has the current colour: nothing
}

void polygons(Run& run, int depth) {
    clear_page();
    const int triangle[] = {4, 4, 24, 4, 4, 24};
    const int reversed[] = {4, 4, 4, 24, 24, 4};
    colour(255, 0, 0);
    kt_polyedge(1);
    kt_polyfill(triangle, 0, 3);
    kt_polyoff(24, 0);
    kt_polyedge(0);
    colour(0, 255, 0);
    kt_polyfill(reversed, 0, 3);
    kt_polyedge(1);
    kt_polyoff(48, 0);
    colour(0, 0, 255);
    kt_polyfill(triangle, 0, -3);  // clockwise on the screen: drawn
    kt_polyoff(48, 0);
    colour(255, 255, 0);
    kt_polyfill(reversed, 0, -3);  // counter-clockwise: dropped
    kt_polyoff(0, 0);
    const int hexagon[] = {80, 4, 92, 12, 92, 24, 80, 32, 70, 24, 70, 12};
    colour(255, 128, 64);
    kt_polyfill(hexagon, 0, 6);
    // Crossing the clip rectangle on the left and the right.
    kt_setclip(10, 85, 30, 70);
    const int wide[] = {0, 34, 95, 40, 60, 62, 2, 56};
    colour(90, 160, 255);
    kt_polyfill(wide, 0, 4);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    // Outlines.
    const int xs[] = {30, 50, 44, 24};
    const int ys[] = {44, 46, 66, 60};
    colour(255, 255, 255);
    kt_polygon(xs, ys, 4);
    const int line[] = {4, 44, 20, 50, 12, 68};
    kt_polyoff(2, 0);
    kt_polyline(line, 3);
    kt_polyoff(0, 0);
    const int dot[] = {90, 68};
    kt_polyline(dot, 1);
    if (depth != 8) return;
    // The point-in-polygon test needs no buffer depth; it is noted once.
    const int square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    const int probes[][2] = {{0, 0}, {9, 9}, {10, 5}, {5, 10}, {5, 11}, {-1, 5}, {10, 9}};
    for (int flag : {1, 0}) {
        kt_polyedge(flag);
        std::string results;
        for (const auto& p : probes) results += kt_inside(square, 4, p[0], p[1]) ? '1' : '0';
        run.note("kt_inside square, edge flag %d: %s", flag, results.c_str());
    }
    kt_polyedge(1);
    kt_polyoff(5, 7);
    run.note("kt_inside with offset: %d", kt_inside(square, 4, 5, 7));
    kt_polyoff(0, 0);
    const int peak[] = {0, 0, 10, 0, 5, 10};
    run.note("kt_inside triangle: %d %d", kt_inside(peak, 3, 5, 10), kt_inside(peak, 3, 6, 10));
}

void gouraud() {
    clear_page();
    const int triangle[] = {6, 4, 60, 10, 20, 50};
    const unsigned char triangle_colours[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    kt_gouraud(triangle, triangle_colours, 3);
    const int quad[] = {64, 4, 94, 4, 94, 40, 64, 40};
    const unsigned char quad_colours[] = {0, 0, 0, 255, 255, 255, 255, 128, 0, 0, 128, 255};
    kt_gouraud(quad, quad_colours, 4);
    // Counter-clockwise: nothing.
    const int backwards[] = {6, 54, 20, 70, 40, 54};
    kt_gouraud(backwards, triangle_colours, 3);
    // Cut at the left clip edge: the colours go on as if uncut.
    kt_setclip(30, kWidth - 1, 0, kHeight - 1);
    const int cut[] = {10, 44, 70, 50, 40, 70};
    const unsigned char cut_colours[] = {255, 255, 0, 0, 255, 255, 255, 0, 255};
    kt_polyoff(4, 0);
    kt_gouraud(cut, cut_colours, 3);
    kt_polyoff(0, 0);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
}

void zbuffered() {
    clear_page();
    const intptr_t zbuffer = kt_zballoc(kWidth, kHeight);
    kt_zbopen(zbuffer);
    // Two overlapping polygons: the nearer (z 2) is on top although drawn first.
    const int near_square[] = {10, 10, 50, 10, 50, 40, 10, 40};
    const double near_depth[] = {0, 0, 2.0, 0, 0, 2.0, 0, 0, 2.0, 0, 0, 2.0};
    const int far_square[] = {30, 20, 70, 20, 70, 60, 30, 60};
    const double far_depth[] = {0, 0, 4.0, 0, 0, 4.0, 0, 0, 4.0, 0, 0, 4.0};
    colour(255, 0, 0);
    kt_polyfilz(near_square, near_depth, 4);
    colour(0, 0, 255);
    kt_polyfilz(far_square, far_depth, 4);
    // A tilted shaded triangle pierces both.
    const int tilted[] = {4, 30, 90, 36, 40, 68};
    const double tilted_depth[] = {0, 0, 1.5, 0, 0, 6.0, 0, 0, 3.0};
    const unsigned char tilted_colours[] = {255, 255, 0, 0, 255, 0, 255, 255, 255};
    kt_gouraudz(tilted, tilted_colours, tilted_depth, 3);
    // Lines through the depths, one cut at the clip rectangle.
    colour(255, 255, 255);
    kt_move(0, 5);
    kt_drawz(95, 65, 1.0, 8.0);
    kt_setclip(0, 80, 0, kHeight - 1);
    kt_move(5, 66);
    kt_drawz(92, 2, 5.0, 1.2);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    // A new frame: what was near before is now behind anything drawn in it.
    kt_zbframe();
    const int late[] = {56, 4, 80, 4, 80, 28, 56, 28};
    const double late_depth[] = {0, 0, 1000.0, 0, 0, 1000.0, 0, 0, 1000.0, 0, 0, 1000.0};
    colour(0, 255, 0);
    kt_polyfilz(late, late_depth, 4);
    kt_zbfree(zbuffer);
}

void stroke_text(Run& run, int depth) {
    clear_page();
    kt_initw();
    kt_setworld(0, kWidth - 1, 0, kHeight - 1);  // one world unit a pixel, y up
    colour(255, 255, 255);
    kt_setsizew(12.0);
    kt_movew(2, 56);
    char plain[] = "Ab\\c 42";
    kt_swtext(plain, 7, -1);
    colour(255, 255, 0);
    kt_movew(2, 36);
    kt_swchar("H\\v2O \\^x _ok_ \\#", 16, -1);
    colour(0, 255, 255);
    kt_setangle(30.0);
    kt_setsize(10);
    kt_setratio(0.7);
    kt_movew(60, 4);
    kt_swchar("Kt!", 3, 0);
    kt_setangle(-90.0);
    kt_setratio(1.0);
    kt_setsizew(8.0);
    kt_movew(88, 40);
    kt_swchar("abc", 3, 1);
    if (depth == 8) {
        run.note("kt_swtext leaves \"%s\"", plain);
        kt_setangle(0.0);
        kt_setsizew(21.0);
        run.note("kt_swlength: %.6f %.6f %.6f", kt_swlength("A", 1), kt_swlength(" ", 1),
                 kt_swlength("H\\v2O", 5));
    }
    kt_initw();
}

// The world-coordinate forms over a world of -10 to 10 across and -7.5 to 7.5 up (y upward): they
// convert and round, then draw as the integer forms do.
void world_forms() {
    clear_page();
    kt_initw();
    kt_setworld(-10.0, 10.0, -7.5, 7.5);
    colour(255, 255, 255);
    kt_movew(-9.0, 6.0);
    kt_draww(9.0, 6.5);
    kt_drawrw(-2.0, -3.0);
    kt_dashw(-9.0, 2.0, 0xF0F0);
    kt_dashrw(0.0, -4.0, 0xAAAA);
    kt_moverw(3.5, 1.25);
    kt_drawrw(2.0, -1.0);
    colour(255, 0, 255);
    kt_movew(-9.5, -7.0);
    kt_drawxw(9.5, 0.0);
    kt_drawrxw(-4.0, -6.0);
    for (double x = -6.0; x <= -2.0; x += 0.7) kt_pointw(x, 4.0), kt_pointxw(x + 0.3, 3.6);
    colour(255, 160, 0);
    kt_rectw(1.0, 3.5, 1.0, 3.0);
    kt_clprectw(4.0, 12.0, -2.0, 0.5);
    kt_boxw(-9.0, -5.0, -6.0, -2.5);
    kt_boxxw(-7.0, -3.0, -5.0, -1.0);
    const unsigned char matrix[8] = {3, 9, 9, 3, 12, 0, 0, 12};
    kt_drectw(-4.0, -1.0, -6.5, -4.5, matrix);
    colour(0, 220, 255);
    kt_movew(5.0, 4.0);
    kt_circlew(2.2);
    kt_ellipsew(4.0, 1.5);
    kt_movew(0.0, -4.0);
    kt_circlefw(1.6);
    kt_ellipsfw(0.8, 2.8);
    kt_arcw(3.0, 450, 2250);
    const double xs[] = {6.0, 9.5, 8.0, 5.0};
    const double ys[] = {-2.5, -3.5, -7.0, -6.0};
    colour(255, 255, 0);
    kt_polygonw(xs, ys, 4);
    colour(80, 255, 80);
    kt_floodw(7.0, -4.5);
    kt_setclipw(-10.0, 0.0, -7.5, 7.5);
    colour(200, 80, 80);
    kt_floodw(-8.0, 0.0);  // the page's colour up to the clip rectangle
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    colour(90, 90, 255);
    kt_paintw(8.0, 2.0);
    kt_initw();
}

// RGB triplets to the buffer's colour values and back: out-of-range components, and at 16 bits
// values with every field full, one step in each field, and bits beyond the pixel. At 8 bits
// kt_unmaprgb writes nothing, so the outputs keep the -1 they start with.
void colour_values(Run& run, int depth) {
    const int triplets[][3] = {{0, 0, 0}, {255, 255, 255}, {12, 200, 77}, {128, 128, 128},
                               {255, 0, 0}, {7, 8, 9}, {300, -5, 1000}, {164, 200, 240}};
    std::string text;
    char one[48];
    for (const auto& t : triplets) {
        const int value = kt_maprgb(t[0], t[1], t[2]);
        int r = -1, g = -1, b = -1;
        kt_unmaprgb(value, &r, &g, &b);
        std::snprintf(one, sizeof one, " %#x=%d,%d,%d", static_cast<unsigned>(value), r, g, b);
        text += one;
    }
    run.note("buffer %d: kt_maprgb and kt_unmaprgb%s", depth, text.c_str());
    text.clear();
    for (int value : {0xFFFF, 0x0421, 0x0821, 0x8410, 0x12345678, -1}) {
        int r = -1, g = -1, b = -1;
        kt_unmaprgb(value, &r, &g, &b);
        std::snprintf(one, sizeof one, " %#x=%d,%d,%d", static_cast<unsigned>(value), r, g, b);
        text += one;
    }
    run.note("buffer %d: kt_unmaprgb%s", depth, text.c_str());
}

// The library palette made from the caller's colours after the static ones, as the palette handle
// holds it (flags included) and as the library reads it back; what kt_maprgb finds in it; then
// the default palette again. And 6-bit triplets widened to 8 bits.
void palettes(Run& run) {
    unsigned char ramp[3 * 100];
    for (int i = 0; i < 100; ++i) {
        ramp[3 * i] = static_cast<unsigned char>(255 - 2 * i);
        ramp[3 * i + 1] = static_cast<unsigned char>(i * 37);
        ramp[3 * i + 2] = static_cast<unsigned char>(2 * i + 50);
    }
    HPALETTE made = kt_logpal(10, 100, ramp);
    PALETTEENTRY entries[256] = {};
    const UINT read = made ? GetPaletteEntries(made, 0, 256, entries) : 0;
    run.expect(read == 256, "kt_logpal: a palette of %u entries", read);
    for (int row = 0; row < 256; row += 16) {
        std::string text;
        char one[16];
        for (int i = row; i < row + 16; ++i) {
            std::snprintf(one, sizeof one, " %02x%02x%02x%02x", entries[i].peRed, entries[i].peGreen, entries[i].peBlue,
                          entries[i].peFlags);
            text += one;
        }
        run.note("kt_logpal entries %d-%d:%s", row, row + 15, text.c_str());
    }
    unsigned char library[768];
    kt_getdacs(0, 256, library);
    bool same = true;
    for (int i = 0; i < 256; ++i)
        same = same && library[3 * i] == entries[i].peRed && library[3 * i + 1] == entries[i].peGreen &&
               library[3 * i + 2] == entries[i].peBlue;
    run.expect(same, "kt_logpal: the library palette is the handle's");
    run.note("kt_maprgb in the caller's palette: %d %d %d %d", kt_maprgb(255, 0, 50), kt_maprgb(60, 200, 250),
             kt_maprgb(1, 1, 1), kt_maprgb(250, 250, 250));
    DeleteObject(made);
    DeleteObject(kt_defpal());

    unsigned char six[3 * 8] = {0, 1, 2, 31, 32, 33, 62, 63, 64, 127, 128, 191, 192, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    unsigned char wide[3 * 8] = {};
    kt_mapdacs(six, wide, 8);
    std::string text;
    char one[8];
    for (unsigned char v : wide) {
        std::snprintf(one, sizeof one, " %u", v);
        text += one;
    }
    run.note("kt_mapdacs:%s", text.c_str());
    run.expect(wide[0] == 0 && wide[4] == 130 && wide[7] == 255, "kt_mapdacs: 0, 32 and 63 widen to 0, 130 and 255");
}

// The clip rectangle as kept (inside the buffer), the box border and text justification settings.
void settings(Run& run, int depth) {
    int minx, maxx, miny, maxy;
    const auto note_clip = [&](const char* what) {
        kt_getclip(&minx, &maxx, &miny, &maxy);
        run.note("buffer %d: kt_getclip %s: %d %d %d %d", depth, what, minx, maxx, miny, maxy);
    };
    kt_setclip(-5, 200, 10, 60);
    note_clip("past the left and right");
    kt_setclip(120, 130, -40, -20);
    note_clip("off the buffer");
    kt_setworld(-10.0, 10.0, -7.5, 7.5);
    kt_setclipw(-2.5, 7.0, -1.0, 3.0);
    note_clip("in world coordinates");
    kt_initw();
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    run.note("buffer %d: box %d %d, justification %d %d", depth, kt_getxbox(), kt_getybox(), kt_getxjust(),
             kt_getyjust());
    kt_boxdepth(3, 7);
    kt_justify(1, 0);
    run.note("buffer %d: kt_boxdepth 3 7 and kt_justify 1 0 give %d %d, %d %d", depth, kt_getxbox(), kt_getybox(),
             kt_getxjust(), kt_getyjust());
    kt_justify(255, -300);
    run.note("buffer %d: kt_justify 255 -300 gives %d %d", depth, kt_getxjust(), kt_getyjust());
    kt_boxdepth(1, 1);
    kt_justify(-1, -1);
}

// View coordinates: before any view is set, then mappings that widen, narrow and offset.
void view_coordinates(Run& run) {
    const int probes[] = {INT_MIN, -1000, -1, 0, 1, 49, 50, 99, 100, 12345, INT_MAX};
    const auto conversions = [&](const char* what) {
        int view[8];
        kt_getview(&view[0], &view[1], &view[2], &view[3], &view[4], &view[5], &view[6], &view[7]);
        run.note("view %s: %d %d %d %d onto %d %d %d %d", what, view[0], view[1], view[2], view[3], view[4], view[5],
                 view[6], view[7]);
        std::string xs, ys;
        char one[32];
        for (int v : probes) {
            std::snprintf(one, sizeof one, " %d:%d", v, kt_xview(v));
            xs += one;
            std::snprintf(one, sizeof one, " %d:%d", v, kt_yview(v));
            ys += one;
        }
        run.note("view %s: kt_xview%s", what, xs.c_str());
        run.note("view %s: kt_yview%s", what, ys.c_str());
    };
    conversions("as started");
    kt_setview(0, 99, 0, 99, 0, 199, 0, 199);
    run.expect(kt_xview(50) == 100, "kt_setview 0-99 onto 0-199: kt_xview of 50 gives %d", kt_xview(50));
    conversions("doubled");
    kt_setview(-500, 499, 1000, 1999, 10, 85, 70, 5);
    conversions("narrowed and turned over in y");
    kt_setview(7, 7, 3, 2, -20, 20, 0, 0);
    conversions("one column and no rows");
}

// Client coordinates of the window that has the focus (64 x 48) against the active buffer (96 x
// 72): buffer to client and back, truncating, far out of range too.
void client_coordinates(Run& run) {
    const int probes[] = {INT_MIN, -97, -1, 0, 1, 2, 3, 47, 48, 63, 64, 71, 95, 96, 12345, INT_MAX};
    std::string text[4];
    char one[40];
    for (int v : probes) {
        const int results[4] = {kt_xclient(v), kt_yclient(v), kt_xvb(v), kt_yvb(v)};
        for (int i = 0; i < 4; ++i) {
            std::snprintf(one, sizeof one, " %d:%d", v, results[i]);
            text[i] += one;
        }
    }
    const char* names[4] = {"kt_xclient", "kt_yclient", "kt_xvb", "kt_yvb"};
    for (int i = 0; i < 4; ++i) run.note("client %s%s", names[i], text[i].c_str());
    run.expect(kt_xclient(96) == 64 && kt_yclient(72) == 48 && kt_xvb(64) == 96 && kt_yvb(48) == 72,
               "client conversions scale by 64/96 and 48/72");
}

// World coordinates over -10 to 10 across and -7.5 to 7.5 up: the extents as kept, points to
// buffer pixels (rounding at the halves, beyond the edges) and pixels back to world points.
void world_coordinates(Run& run) {
    kt_setworld(-10.0, 10.0, -7.5, 7.5);
    double extents[4];
    kt_getworld(&extents[0], &extents[1], &extents[2], &extents[3]);
    run.note("kt_getworld: %s", exact(extents, 4).c_str());
    std::string text;
    char one[32];
    for (double v : {-10.0, -9.9, -0.1, 0.0, 0.1052631, 7.5, 10.0, 10.2, -10.15, -10.2, 1e12, -1e12}) {
        std::snprintf(one, sizeof one, " %d,%d", kt_xscreen(v), kt_yscreen(v));
        text += one;
    }
    run.note("kt_xscreen and kt_yscreen:%s", text.c_str());
    for (int v : {0, 1, 47, 48, 71, 95, -3, 200}) {
        const double world[2] = {kt_xworld(v), kt_yworld(v)};
        run.note("kt_xworld and kt_yworld %d: %s", v, exact(world, 2).c_str());
    }
    kt_movew(1.0, 2.0);
    kt_moverw(-3.25, 0.6);
    run.note("kt_moverw: position %d %d", kt_getxpos(), kt_getypos());
    kt_setworld(3.0, 3.0, 1.0, 1.0);  // no extent: the conversions must not fault
    run.note("world of no extent: %d %d", kt_xscreen(5.0), kt_yscreen(5.0));
    kt_initw();
}

// The pattern written straight into a buffer: every byte its own value, so that a row or column out
// of place shows.
void fill_row(uint8_t* row, int y, int bytes) {
    for (int i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(i * 7 + y * 29 + (i * y >> 4));
}

#if CONFORMANCE_DIRECTX
// Through the DirectDraw surface kt_vbaddr gives, locked through the generation's own interface.
template <typename Surface, typename Description>
bool write_surface(intptr_t address, int row_bytes) {
    auto* surface = reinterpret_cast<Surface*>(address);
    Description desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
    for (int y = 0; y < kHeight; ++y)
        fill_row(static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch, y, row_bytes);
    surface->Unlock(nullptr);
    return true;
}
#endif

// Pixels written through what kt_vbaddr gives for the active buffer (the DirectDraw surface, or
// natively the DIB section's bits, rows from the bottom), read back through the library.
void through_address(Run& run, int depth) {
    const intptr_t address = kt_vbaddr(kt_vbhandle());
    const int row_bytes = kWidth * depth / 8;
    bool written = address != 0;
#if CONFORMANCE_DIRECTX
    switch (kt_ddgetversion()) {
        case 7: written = written && write_surface<IDirectDrawSurface7, DDSURFACEDESC2>(address, row_bytes); break;
        case 6: written = written && write_surface<IDirectDrawSurface4, DDSURFACEDESC2>(address, row_bytes); break;
        default: written = written && write_surface<IDirectDrawSurface, DDSURFACEDESC>(address, row_bytes); break;
    }
#else
    const int pitch = (row_bytes + 3) & ~3;
    for (int y = 0; y < kHeight && written; ++y)
        fill_row(reinterpret_cast<uint8_t*>(address) + static_cast<ptrdiff_t>(kHeight - 1 - y) * pitch, y, row_bytes);
#endif
    run.expect(written, "buffer %d: pixels written through kt_vbaddr", depth);
    run.note("buffer %d: pixels through kt_vbaddr %#x %#x %#x", depth, kt_getpixel(0, 0), kt_getpixel(37, 20),
             kt_getpixel(kWidth - 1, kHeight - 1));
    run.expect(kt_vbaddr(-1) == 0 && kt_vbaddr(256) == 0 && kt_vbaddr(255) == 0, "kt_vbaddr of no buffer is 0");
}

#if CONFORMANCE_DIRECTX
// With the blit setting on, page fills are made by DirectDraw's colour fill.
void blit_fills() {
    kt_ddsetblt(1);
    colour(200, 100, 50);
    kt_fillpage();
    kt_ddsetblt(0);
    colour(0, 0, 0);
    kt_rect(10, 30, 10, 30);
    kt_ddsetblt(1);
    kt_erase();
    kt_ddsetblt(0);
    colour(90, 180, 255);
    kt_rect(40, 60, 20, 40);
    kt_ddsetblt(1);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
}
#endif

// The text context's device context for the active buffer, and its release.
HDC buffer_dc() {
#if CONFORMANCE_DIRECTX
    return kt_ddgetdc();
#else
    return kt_getdc();
#endif
}
void release_buffer_dc(HDC dc) {
#if CONFORMANCE_DIRECTX
    kt_ddfreedc(dc);
#else
    (void)dc;
#endif
}

// The pixels that differ from the page's colour: their distinct values and their bounding box.
struct Ink {
    std::set<uint32_t> values;
    int minx = kWidth, maxx = -1, miny = kHeight, maxy = -1;
};
Ink ink_of(const Picture& p, uint32_t page) {
    Ink ink;
    const int bytes = p.bits / 8;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* at = p.pixels.data() + static_cast<size_t>(y) * p.row_bytes() + static_cast<size_t>(x) * bytes;
            uint32_t v = 0;
            for (int i = bytes - 1; i >= 0; --i) v = v << 8 | at[i];
            if (v == page) continue;
            ink.values.insert(v);
            ink.minx = std::min(ink.minx, x), ink.maxx = std::max(ink.maxx, x);
            ink.miny = std::min(ink.miny, y), ink.maxy = std::max(ink.maxy, y);
        }
    return ink;
}

std::string values_text(const std::set<uint32_t>& values) {
    std::string text;
    char one[16];
    for (uint32_t v : values) {
        std::snprintf(one, sizeof one, " %#x", v);
        text += one;
    }
    return text.empty() ? " none" : text;
}

// One line of GDI text at (x, y) with a justification: the colour the glyphs get, whether they lie
// in the box the library placed them in (the text's extent wide, its cell high, from the position
// the justification gives), and whether the position then ends where it should. The buffer's device
// context is taken for the text alone: while it is out, the library leaves the pixels to GDI.
void text_line(Run& run, const char* what, HFONT font, const char* text, int x, int y, int xjust, int yjust, int r,
               int g, int b) {
    colour(16, 24, 40);
    kt_fillpage();
    const uint32_t page = static_cast<uint32_t>(kt_getpixel(0, 0));
    colour(r, g, b);
    HDC dc = buffer_dc();
    if (!run.expect(dc != nullptr, "%s: device context of the buffer", what)) return;
    kt_fontdc(dc);
    if (font)
        kt_logfont(font);
    else
        kt_fontload(OEM_FIXED_FONT);
    const int count = static_cast<int>(std::strlen(text));
    SIZE extent{};
    GetTextExtentPointA(dc, text, count, &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    int left = x, top = y;
    if (xjust >= 0) left -= ((xjust + 1) * extent.cx) >> 1;
    if (yjust >= 0) top += ((yjust + 1) * tm.tmHeight) >> 1;
    top -= line;
    kt_justify(xjust, yjust);
    kt_move(x, y);
    kt_print(text, count);
    kt_justify(-1, -1);
    run.note("%s: text colour %#lx, background mode %d, alignment %u", what,
             static_cast<unsigned long>(GetTextColor(dc)), GetBkMode(dc), GetTextAlign(dc));
    GdiFlush();
    release_buffer_dc(dc);
    const int end_x = std::min(left + static_cast<int>(extent.cx), kWidth);  // the position stops at the width
    run.expect(kt_getxpos() == end_x && kt_getypos() == top, "%s: position after the text", what);
    const Ink ink = ink_of(active_buffer(), page);
    run.expect(ink.values.size() == 1, "%s: glyphs of one colour", what);
    // An 8-bit surface without a DirectDraw palette (the windowed DirectX variant has none on a
    // direct-colour display) gives GDI a colour table of the system's choosing: the stand-in's is the
    // system palette, Wine's another. Only the colour the library sets is compared there.
    if (!(CONFORMANCE_DIRECTX && (kt_getdepth() & 0xFF) == 8))
        run.note("%s: glyph pixels%s", what, values_text(ink.values).c_str());
    run.expect(ink.maxx >= 0 && ink.minx >= std::max(left, 0) && ink.maxx < end_x && ink.miny >= std::max(top, 0) &&
                   ink.maxy < top + tm.tmHeight,
               "%s: glyphs inside the text's box", what);
}

void gdi_text(Run& run, HDC window_dc, int depth) {
    char what[64];
    const struct {
        const char* name;
        const char* text;
        int x, y, xjust, yjust, r, g, b;
    } lines[] = {
        {"left-bottom", "Abc", 4, 30, -1, -1, 255, 255, 255},
        {"centred", "Kt 9", 48, 30, 0, 0, 255, 128, 0},
        {"right-top", "xy", 90, 8, 1, 1, 0, 200, 255},
        {"past the right edge", "Wide text", 70, 60, -1, -1, 120, 255, 120},
        {"past the top left", "Top", -5, 6, -1, -1, 255, 64, 160},
    };
    for (const auto& l : lines) {
        std::snprintf(what, sizeof what, "buffer %d, text %s", depth, l.name);
        text_line(run, what, nullptr, l.text, l.x, l.y, l.xjust, l.yjust, l.r, l.g, l.b);
    }
    // A font of the caller's: its own metrics place the text.
    LOGFONTA description{};
    description.lfHeight = -20;
    description.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(description.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirectA(&description);
    std::snprintf(what, sizeof what, "buffer %d, text in a caller's font", depth);
    text_line(run, what, font, "Big", 20, 50, 0, -1, 255, 255, 0);
    kt_fontdc(window_dc);
    kt_fontload(OEM_FIXED_FONT);
    DeleteObject(font);
}

void run_depth(Run& run, HDC window_dc, int depth) {
    char what[64];
    kt_vbdepth(depth);
    run.note("buffer %d: kt_vbsize %d", depth, kt_vbsize(kWidth, kHeight));
    const int handle = kt_vballoc(kWidth, kHeight);
    if (!run.expect(handle >= 0 && kt_vbopen(handle) == 0, "buffer %d: kt_vballoc %d", depth, handle)) {
#if CONFORMANCE_DIRECTX
        run.note("buffer %d: status %#x", depth, static_cast<unsigned>(kt_ddstatus()));
#endif
        return;
    }
    run.expect(kt_getmaxx() == kWidth - 1 && kt_getmaxy() == kHeight - 1 && (kt_getdepth() & 0xFF) == depth,
               "buffer %d: %d x %d at %d bits", depth, kt_getmaxx() + 1, kt_getmaxy() + 1, kt_getdepth());
    const auto take = [&](const char* scene) {
        std::snprintf(what, sizeof what, "%s-%d", scene, depth);
        run.picture(what, active_buffer());
    };
    points_and_lines();
    take("lines");
    run.note("buffer %d: pixels %#x %#x %#x", depth, kt_getpixel(8, 10), kt_getpixel(48, 36), kt_getpixel(2, 2));
    rectangles_and_boxes();
    take("rectangles");
    circles_and_arcs();
    take("ellipses");
    fills();
    take("fills");
    polygons(run, depth);
    take("polygons");
    gouraud();
    take("gouraud");
    zbuffered();
    take("zbuffer");
    stroke_text(run, depth);
    take("stroke");
    world_forms();
    take("world");
#if CONFORMANCE_DIRECTX
    blit_fills();
    take("blitfill");
#endif
    colour_values(run, depth);
    settings(run, depth);
    if (depth == 8) {
        palettes(run);
        view_coordinates(run);
        client_coordinates(run);
        world_coordinates(run);
        int major = 0, minor = 0;
        kt_version(&major, &minor);
        run.expect(major == 6 && minor == 3, "kt_version %d.%d", major, minor);
    }
    through_address(run, depth);
    take("address");
    gdi_text(run, window_dc, depth);
    kt_vbclose();
    kt_vbfree(handle);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "draw");
    HWND window = open_window(32, 32, 64, 48);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    // The DirectX variant makes direct-colour buffers in the display's pixel format, so each such
    // depth is drawn on a display of its own size of pixel: 8 and 16 bits on a display of 16, 24
    // and 32 bits on one of 32 (neither Wine nor Windows since Vista offers displays of 24 bits).
    const struct {
        int display, depths[2];
    } passes[] = {{16, {8, 16}}, {32, {24, 32}}};
    for (const auto& pass : passes) {
        if (!run.expect(set_display_depth(pass.display) && display_depth() == pass.display, "display of %d bits",
                        pass.display))
            continue;
        const StartedLibrary library(run, window, pass.display);
        for (int depth : pass.depths) run_depth(run, library.dc(), depth);
    }
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
