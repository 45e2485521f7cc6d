// The 3D pipeline in a window, on buffers of 8, 16, 24 and 32 bits: transforms, projection and the
// near-plane clip as numbers; every viewer and object move, turn and matrix access, each noted as
// the exact bits of the matrices it leaves; flat, wireframe, Gouraud and z-buffered polygons and 3D
// lines, in world and in object coordinates; a cube
// mapped affine and perspective-correct from a texture unit, with the z-buffer and the near-plane
// clip; and the four texture mappers called directly (integer and float coordinates, transparency,
// the polygon offset, a clip rectangle and a short perspective span). Pictures: each buffer as
// stored, and one pasted into the window.
#include "conformance.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace conformance;

namespace {

constexpr int kWidth = 96, kHeight = 72;
constexpr int kTexture = 16;  // texels a side

// A result as an integer of millionths, so that no printf's rounding enters the comparison.
long long millionths(double v) { return std::llround(v * 1e6); }

void note_points(Run& run, const char* what, const double* p, int count) {
    for (int i = 0; i < count; ++i)
        run.note("%s %d: %lld %lld %lld", what, i, millionths(p[3 * i]), millionths(p[3 * i + 1]),
                 millionths(p[3 * i + 2]));
}

// The scene's arithmetic, the same on every depth: viewer and object transforms, projection, the
// near-plane clippers.
void check_arithmetic(Run& run) {
    kt_3Dpov(0, 0, -10, 0, 0, 0);
    const double origin[3] = {0, 0, 0};
    double out[3 * 8];
    kt_3Dtransform(origin, out, 1);
    run.expect(out[2] == 10.0, "viewer at z -10 sees the origin at depth %lld", millionths(out[2]));
    kt_3Dpov(1, 2, -8, 150, 300, 450);
    const double points[] = {0, 0, 0, 1, 1, 1, -2, 0.5, 3};
    kt_3Dtransform(points, out, 3);
    note_points(run, "kt_3Dtransform", out, 3);
    kt_3Dsetobject(0.5, -1, 2, 100, 200, 300);
    kt_3Dtransformobject(points, out, 3);
    note_points(run, "kt_3Dtransformobject", out, 3);
    kt_3Dlookat(3, 4, -6, 0, 0, 0);
    double x, y, z, fx, fy, fz;
    kt_3Dgetpov(&x, &y, &z, &fx, &fy, &fz);
    run.note("kt_3Dlookat: pov %lld %lld %lld forward %lld %lld %lld", millionths(x), millionths(y), millionths(z),
             millionths(fx), millionths(fy), millionths(fz));
    kt_3Drotateright(200);
    kt_3Droll(-150);
    kt_3Dmoveforward(1.5);
    double matrix[12];
    kt_3Dgetmatrix(matrix, 5);
    note_points(run, "view matrix row", matrix, 4);
    run.note("kt_3Drotate of nothing: %d", kt_3Drotate(0, 0, 0));

    kt_3Dviewport(0, 639, 0, 479, 1.0);
    const double view[] = {1, 1, 2, -0.25, 0.75, 3, 0.5 / 640, 1.5 / 640, 1};
    int projected[6];
    kt_3Dproject(view, projected, 3);
    for (int i = 0; i < 3; ++i) run.note("kt_3Dproject %d: %d %d", i, projected[2 * i], projected[2 * i + 1]);

    kt_3Dsetzclip(1.0, 50.0);
    const double triangle[] = {0, 0, 0.5, 2, 0, 3, 0, 2, 4};
    const unsigned char colours[] = {0, 100, 255, 255, 0, 7, 10, 20, 30};
    const int coordinates[] = {1, 0, 15, 2, 4, 15};
    unsigned char colours_out[3 * 6];
    int coordinates_out[2 * 6];
    run.note("kt_3Dzclip: %d", kt_3Dzclip(triangle, out, 3));
    const int n = kt_3Dzcliprgb(triangle, out, colours, colours_out, 3);
    note_points(run, "kt_3Dzcliprgb", out, n);
    for (int i = 0; i < n; ++i)
        run.note("kt_3Dzcliprgb colour %d: %d %d %d", i, colours_out[3 * i], colours_out[3 * i + 1],
                 colours_out[3 * i + 2]);
    const int m = kt_3Dzcliptm(triangle, out, coordinates, coordinates_out, 3);
    for (int i = 0; i < m; ++i) run.note("kt_3Dzcliptm %d: %d %d", i, coordinates_out[2 * i], coordinates_out[2 * i + 1]);
    const double far_away[] = {0, 0, 60, 1, 0, 70, 0, 1, 80};
    run.note("beyond far: %d", kt_3Dzclip(far_away, out, 3));
    kt_3Dsetzclip(1.0, 1000.0);
}

// The cosine and sine the engine turns by, at the quadrant ends and at angles far outside a turn.
void check_trig(Run& run) {
    for (int angle : {-900, 0, 1, 450, 899, 900, 1799, 2701, 3600, 4500, -3601, 123457, INT_MIN, INT_MAX}) {
        double cs[2];
        kt_trig(angle, &cs[0], &cs[1]);
        run.note("kt_trig %d: %s", angle, exact(cs, 2).c_str());
    }
    double c, s;
    kt_trig(-900, &c, &s);
    run.expect(c == 0.0 && s == -1.0, "kt_trig of -900 is straight down");
}

// The view matrix (all 12) and the stored viewer position a viewer call leaves.
void note_viewer(Run& run, const char* call, int result) {
    double view[12], position[12];
    kt_3Dgetmatrix(view, 5);
    kt_3Dgetmatrix(position, 4);
    const double stored[3] = {position[3], position[7], position[11]};
    run.note("%s %d: view %s", call, result, exact(view, 12).c_str());
    run.note("%s: stored position %s", call, exact(stored, 3).c_str());
}

// The object matrix, the object position and the combined matrix an object call leaves.
void note_object(Run& run, const char* call, int result) {
    double object[12], position[12], combined[12];
    kt_3Dgetmatrix(object, 2);
    kt_3Dgetmatrix(position, 1);
    kt_3Dgetmatrix(combined, 6);
    const double at[3] = {position[3], position[7], position[11]};
    run.note("%s %d: object %s at %s", call, result, exact(object, 12).c_str(), exact(at, 3).c_str());
    run.note("%s: combined %s", call, exact(combined, 12).c_str());
}

// Every viewer call, from a turned viewer: moves along its own rows, turns, a new up vector, the
// axis-angle form (and a null axis, refused), the behind-the-viewer test.
void check_viewer(Run& run) {
    kt_3Dpov(1, 2, -8, 150, 300, 450);
    note_viewer(run, "kt_3Dmove", kt_3Dmove(0.5, -1.25, -7));
    note_viewer(run, "kt_3Dmoveright", kt_3Dmoveright(1.5));
    note_viewer(run, "kt_3Dmoveup", kt_3Dmoveup(-0.75));
    note_viewer(run, "kt_3Drotateup", kt_3Drotateup(125));
    run.note("kt_3Dupvector: %d", kt_3Dupvector(0.25, 1, -0.5));
    note_viewer(run, "kt_3Drotate under a tilted up vector", kt_3Drotate(1, -0.5, 2));
    note_viewer(run, "kt_3Drotate along the up vector", kt_3Drotate(0.25, 1, -0.5));
    note_viewer(run, "kt_3Daxisangle", kt_3Daxisangle(1, 2, 3, 700));
    note_viewer(run, "kt_3Daxisangle of a null axis", kt_3Daxisangle(0, 0.0005, 0, 900));
    const double points[][4] = {{0, 0, 0, 0}, {3, -2, 9, 4}, {-1, 5, -12, -3}, {2, 2, 2, 1e-9}};
    std::string behind;
    for (const auto& p : points) behind += kt_3Dbehindviewer(p[0], p[1], p[2], p[3]) ? '1' : '0';
    run.note("kt_3Dbehindviewer: %s", behind.c_str());
    kt_3Dupvector(0, 1, 0);

    kt_3Dpov(0, 0, -10, 0, 0, 0);
    run.expect(kt_3Dbehindviewer(0, 0, 0, 10) == 0 && kt_3Dbehindviewer(0, 0, 0, 10.5) == 1,
               "kt_3Dbehindviewer: the origin 10 ahead is behind 10.5, not behind 10");
    kt_3Daxisangle(0, 0, 1, 900);
    double view[12];
    kt_3Dgetmatrix(view, 3);
    const double quarter[12] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
    run.expect(std::memcmp(view, quarter, sizeof view) == 0, "kt_3Daxisangle about z by 900: %s",
               exact(view, 12).c_str());
}

// Every object call on a placed object, then the matrices written directly: each selector with and
// without rebuilding, and one that names no matrix.
void check_object(Run& run) {
    kt_3Dpov(1, 2, -8, 150, 300, 450);
    note_object(run, "kt_3Dsetobject", kt_3Dsetobject(0.5, -1, 2, 100, 200, 300));
    note_object(run, "kt_3Dmoveobject", kt_3Dmoveobject(1, 2, 3));
    note_object(run, "kt_3Dmoveforwardobject", kt_3Dmoveforwardobject(0.75));
    note_object(run, "kt_3Dmoverightobject", kt_3Dmoverightobject(-1.25));
    note_object(run, "kt_3Dmoveupobject", kt_3Dmoveupobject(2.5));
    note_object(run, "kt_3Drollobject", kt_3Drollobject(300));
    note_object(run, "kt_3Drotaterightobject", kt_3Drotaterightobject(-450));
    note_object(run, "kt_3Drotateupobject", kt_3Drotateupobject(1234));
    note_object(run, "kt_3Drotateobject", kt_3Drotateobject(0.3, 1, -0.2));
    note_object(run, "kt_3Drotateobject straight up", kt_3Drotateobject(0, 2, 0));
    note_object(run, "kt_3Daxisangleobject", kt_3Daxisangleobject(-1, 0.5, 0.25, 2000));
    note_object(run, "kt_3Daxisangleobject of a null axis", kt_3Daxisangleobject(0, 0, 0, 100));
    kt_3Dmoveforward(2);  // the viewer alone: the combined matrix stays as it was
    note_object(run, "kt_3Dmoveforward", 0);

    const double given[12] = {0.5, -0.25, 2, 7, 1.5, 0.75, -1, -3, 0.125, 3, -0.5, 11};
    const struct {
        int which, rebuild;
    } writes[] = {{1, 0}, {0, 1}, {1, 1}, {2, 0}, {4, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {7, 1}};
    for (const auto& w : writes) {
        char call[48];
        std::snprintf(call, sizeof call, "kt_3Dsetmatrix %d rebuild %d", w.which, w.rebuild);
        const int result = kt_3Dsetmatrix(given, w.which, w.rebuild);
        if (w.which >= 3 && w.which <= 5) note_viewer(run, call, result);
        note_object(run, call, result);
    }
    kt_3Dsetobject(0, 0, 0, 0, 0, 0);
    kt_3Dsetmatrix(given, 1, 0);
    double object[12];
    kt_3Dgetmatrix(object, 2);
    run.expect(object[3] == 0 && object[7] == 0 && object[11] == 0,
               "kt_3Dsetmatrix of the position without rebuilding keeps the translation column");
}

// The buffer's colour value of an RGB triplet; on 8 bits the nearest palette index.
int colour_of(int r, int g, int b) {
    kt_setcolorrgb(r, g, b);
    return kt_getcolor();
}

// A texture in the texel format of the active buffer's depth: a smooth ramp with a checker, so
// that a texel taken from the wrong column or row shows; with a border, a frame of texels 0
// (transparent when transparency is on).
std::vector<unsigned char> make_texture(bool border) {
    const int depth = kt_getdepth() & 0xFF;
    const int bytes = depth == 8 ? 1 : depth == 16 ? 2 : 3;
    std::vector<unsigned char> texels;
    for (int v = 0; v < kTexture; ++v)
        for (int u = 0; u < kTexture; ++u) {
            const bool hole = border && (u == 0 || v == 0 || u == kTexture - 1 || v == kTexture - 1 || u == v);
            const bool dark = ((u / 4) ^ (v / 4)) & 1;
            const int r = 40 + u * 13, g = 40 + v * 13, b = dark ? 60 : 230;
            int value = hole ? 0 : colour_of(r, g, b);
            if (!hole && value == 0) value = 1;
            if (bytes == 3) {
                texels.push_back(hole ? 0 : static_cast<unsigned char>(b));
                texels.push_back(hole ? 0 : static_cast<unsigned char>(g));
                texels.push_back(hole ? 0 : static_cast<unsigned char>(r));
            } else {
                for (int k = 0; k < bytes; ++k) texels.push_back(static_cast<unsigned char>(value >> (8 * k)));
            }
        }
    return texels;
}

// The eight corners of a cube of side 2 and its faces, each listed clockwise as seen from outside
// (y up, left-handed view space), with the texture's corners.
constexpr double kCube[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
constexpr int kFaces[6][4] = {{0, 3, 2, 1}, {5, 6, 7, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 0, 1, 5}};
constexpr int kCorners[4][2] = {{0, 0}, {0, kTexture - 1}, {kTexture - 1, kTexture - 1}, {kTexture - 1, 0}};

void face_of(int f, double* vertices, double half = 1) {
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) vertices[3 * k + c] = kCube[kFaces[f][k]][c] * half;
}

// The colours of a face's corners, from the corners' places in the cube.
void face_colours(int f, unsigned char* colours) {
    for (int k = 0; k < 4; ++k) {
        const int corner = kFaces[f][k];
        colours[3 * k] = corner & 1 ? 255 : 30;
        colours[3 * k + 1] = corner & 2 ? 230 : 60;
        colours[3 * k + 2] = corner >= 4 ? 255 : 20;
    }
}

// Flat, wireframe, Gouraud and z-buffered polygons and 3D lines.
void draw_shapes() {
    kt_setcolorrgb(20, 20, 36);
    kt_fillpage();
    kt_3Dviewport(0, kWidth - 1, 0, kHeight - 1, 1.0);
    kt_3Dpov(0, 0, -6, 0, 0, 0);
    kt_3Dsetobject(0, 0, 0, 0, 0, 0);

    kt_3Drenderstate(0);
    const double square[] = {-2.8, 2.3, 0, -1.2, 2.3, 0, -1.2, 0.7, 0, -2.8, 0.7, 0};
    const double back_face[] = {-2.8, 0.3, 0, -2.8, -1.3, 0, -1.2, -1.3, 0, -1.2, 0.3, 0};
    kt_setcolorrgb(220, 40, 40);
    kt_3Dpolygon(square, 4);
    kt_3Dpolygon(back_face, 4);  // counter-clockwise on the screen: culled

    kt_3Drenderstate(2);
    kt_setcolorrgb(240, 240, 80);
    kt_3Dpolygon(back_face, 4);

    const double triangle[] = {-0.8, 2.4, 1, 1.2, 1.8, 0, -0.6, 0.2, -1};
    const unsigned char colours[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    kt_3Drenderstate(0);
    kt_3Dshade(triangle, colours, 3);

    kt_setcolorrgb(120, 200, 255);
    kt_3Dline(1.5, 2.2, 0, 2.9, 0.4, 3);
    kt_3Dline(1.5, 0.4, -6.5, 2.9, 2.2, 2);  // starts behind the viewer: projected mirrored
    kt_3Drenderstate(8);
    kt_3Dline(1.8, 0.4, -6.5, 2.6, 2.2, 2);  // the same, cut at the near plane

    // Two squares through each other, and a wireframe, all depth-tested; a polygon crossing the
    // near plane, cut there.
    const intptr_t zbuffer = kt_zballoc(kWidth, kHeight);
    kt_zbopen(zbuffer);
    kt_zbframe();
    kt_3Drenderstate(4 | 8);
    const double tilted[] = {-0.5, -0.4, -1.5, 1.5, -0.4, 1.5, 1.5, -2.4, 1.5, -0.5, -2.4, -1.5};
    const double upright[] = {-0.2, -0.6, 0, 2.2, -0.6, 0, 2.2, -2.2, 0, -0.2, -2.2, 0};
    kt_setcolorrgb(60, 200, 90);
    kt_3Dpolygon(tilted, 4);
    kt_setcolorrgb(200, 120, 240);
    kt_3Dpolygon(upright, 4);
    kt_3Drenderstate(2 | 4 | 8);
    kt_setcolorrgb(255, 255, 255);
    const double frame[] = {-0.4, -0.2, 0.7, 2.4, -0.2, -0.7, 2.4, -2.6, -0.7, -0.4, -2.6, 0.7};
    kt_3Dpolygon(frame, 4);
    kt_3Drenderstate(4 | 8);
    const double shaded_floor[] = {2.4, -2.5, -5.9, 3.2, -2.5, -5.9, 3.2, -2.5, 4, 2.4, -2.5, 4};
    const unsigned char floor_colours[] = {255, 128, 0, 255, 255, 0, 0, 128, 255, 0, 255, 128};
    kt_3Dshade(shaded_floor, floor_colours, 4);
    kt_zbfree(zbuffer);
    kt_3Drenderstate(0);
}

// Cubes in object coordinates, placed and turned by the object calls from a viewer placed by the
// viewer calls: flat faces with back faces culled, Gouraud faces z-buffered, wireframes plain and
// z-buffered, and a cube moved through the near plane, cut there.
void draw_objects() {
    kt_setcolorrgb(24, 16, 32);
    kt_fillpage();
    kt_3Dviewport(0, kWidth - 1, 0, kHeight - 1, 1.0);
    kt_3Dpov(0, 0, -6, 0, 0, 0);
    kt_3Dmove(0.3, -0.2, -6.5);
    kt_3Dmoveright(-0.3);
    kt_3Dmoveup(0.2);
    kt_3Daxisangle(0.1, 0.2, 1, 40);
    kt_3Drotateup(-30);
    const intptr_t zbuffer = kt_zballoc(kWidth, kHeight);
    kt_zbopen(zbuffer);
    kt_zbframe();
    double vertices[12];
    unsigned char colours[12];

    kt_3Dsetobject(0, 0, 0, 0, 0, 0);  // the viewer calls leave the combined matrix as it was
    kt_3Dmoveobject(-1.8, 0.5, 0);
    kt_3Drotaterightobject(300);
    kt_3Drotateupobject(200);
    kt_3Drenderstate(0);
    const int flat[6][3] = {{255, 60, 60}, {60, 255, 60}, {60, 60, 255}, {255, 255, 60}, {60, 255, 255}, {255, 60, 255}};
    for (int f = 0; f < 6; ++f) {
        face_of(f, vertices, 0.8);
        kt_setcolorrgb(flat[f][0], flat[f][1], flat[f][2]);
        kt_3Dpolygonobject(vertices, 4);
    }

    kt_3Dmoverightobject(-3.3);  // against the object's turned right row
    kt_3Drollobject(450);
    kt_3Drenderstate(4 | 8);
    for (int f = 0; f < 6; ++f) {
        face_of(f, vertices, 0.8);
        face_colours(f, colours);
        kt_3Dshadeobject(vertices, colours, 4);
    }

    kt_3Dmoveobject(-1.6, -1.2, 0.5);
    kt_3Daxisangleobject(1, 1, 0, 350);
    kt_3Drenderstate(2);
    kt_setcolorrgb(255, 255, 255);
    for (int f = 0; f < 6; ++f) {
        face_of(f, vertices, 0.7);
        kt_3Dpolygonobject(vertices, 4);
    }

    kt_3Dmoveobject(1.5, -1.0, 0);
    kt_3Drotateobject(0.6, 0.3, 1);
    kt_3Dmoveupobject(-0.2);  // along the turned up row
    kt_3Drenderstate(2 | 4 | 8);
    kt_setcolorrgb(255, 200, 0);
    for (int f = 0; f < 6; ++f) {
        face_of(f, vertices, 0.7);
        kt_3Dpolygonobject(vertices, 4);
    }

    // A strip of floor from behind the viewer into the distance, cut at the near plane; Gouraud
    // without the z-buffer culls back faces as the flat polygons do, so only one winding shows.
    kt_3Dsetobject(0, 0, 0, 0, 0, 0);
    kt_3Dmoveforwardobject(-1.5);  // against the object's forward row: away from the viewer
    kt_3Drollobject(-100);
    kt_3Drenderstate(8);
    const double strip[] = {-0.4, -1.5, -8, -0.4, -1.5, 3, 0.4, -1.5, 3, 0.4, -1.5, -8};
    const double reversed[] = {0.4, -1.5, -8, 0.4, -1.5, 3, -0.4, -1.5, 3, -0.4, -1.5, -8};
    const unsigned char strip_colours[] = {255, 40, 40, 40, 255, 40, 40, 40, 255, 255, 255, 40};
    kt_3Dshadeobject(strip, strip_colours, 4);
    kt_3Dmoverightobject(0.5);
    kt_3Dshadeobject(reversed, strip_colours, 4);
    kt_3Drenderstate(0);
    kt_zbfree(zbuffer);
}

// A cube turned about all three axes, mapped from the texture, its faces depth-tested and cut at
// the near plane; flags add perspective-correct mapping and integer or float coordinates.
void draw_cube(int flags, bool float_units) {
    kt_setcolorrgb(16, 32, 16);
    kt_fillpage();
    kt_3Dviewport(0, kWidth - 1, 0, kHeight - 1, 0.8);
    kt_3Dpov(0.3, 0.2, -4.2, 0, 0, 0);
    kt_3Dsetobject(0, 0, 0, 250, 400, 120);
    const intptr_t zbuffer = kt_zballoc(kWidth, kHeight);
    kt_zbopen(zbuffer);
    kt_zbframe();
    kt_tmunits(float_units ? 1 : 0);
    kt_3Drenderstate(flags | 4 | 8);
    int integer_corners[8];
    float float_corners[8];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 2; ++c) {
            integer_corners[2 * k + c] = kCorners[k][c];
            float_corners[2 * k + c] = static_cast<float>(kCorners[k][c]) * 0.9f + 0.7f;
        }
    for (int f = 0; f < 6; ++f) {
        double vertices[12];
        face_of(f, vertices);
        if (float_units) kt_3Dtexturemapobject(vertices, float_corners, 4);
        else kt_3Dtexturemapobject(vertices, integer_corners, 4);
    }
    // A face reaching past the viewer, cut at the near plane.
    kt_3Drenderstate(flags | 8);
    const double floor_face[] = {-3, -1.6, -4, -3, -1.6, 3, 3, -1.6, 3, 3, -1.6, -4};
    if (float_units) kt_3Dtexturemap(floor_face, float_corners, 4);
    else kt_3Dtexturemap(floor_face, integer_corners, 4);
    kt_tmunits(0);
    kt_3Drenderstate(0);
    kt_zbfree(zbuffer);
}

// The four mappers called with buffer points: each in its own quarter, with transparency, the
// polygon offset, a clip rectangle and a perspective span of 4.
void draw_mappers() {
    kt_setcolorrgb(50, 10, 10);
    kt_fillpage();
    const int quad[] = {2, 2, 44, 6, 40, 32, 4, 30};
    const int reversed[] = {4, 30, 40, 32, 44, 6, 2, 2};
    const int coordinates[] = {0, 0, 15, 0, 15, 15, 0, 15};
    const int reversed_coordinates[] = {0, 15, 15, 15, 15, 0, 0, 0};
    const double depths[] = {0, 0, 1.5, 0, 0, 4, 0, 0, 6, 0, 0, 2};
    const double reversed_depths[] = {0, 0, 2, 0, 0, 6, 0, 0, 4, 0, 0, 1.5};
    const intptr_t zbuffer = kt_zballoc(kWidth, kHeight);
    kt_zbopen(zbuffer);
    kt_zbframe();

    kt_texmap(quad, coordinates, 4);
    kt_texmap(reversed, reversed_coordinates, 4);  // counter-clockwise: not drawn
    kt_polyoff(48, 0);
    kt_tmspan(4);
    kt_texmapp(quad, coordinates, depths, 4);
    kt_tmspan(32);
    kt_polyoff(0, 36);
    kt_texmapz(reversed, reversed_coordinates, reversed_depths, 4);
    kt_polyoff(48, 36);
    kt_texmappz(quad, coordinates, depths, 4);

    // A second texture with a frame of transparent texels over the first quarter, and a strip of
    // the z mappers clipped to a rectangle, one behind the other.
    kt_tmselect(1);
    kt_tmtransparency(1);
    kt_polyoff(10, 8);
    kt_texmap(quad, coordinates, 4);
    kt_setclip(54, 90, 40, 62);
    const double nearer[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    kt_polyoff(56, 40);
    kt_texmappz(quad, coordinates, nearer, 4);
    kt_tmtransparency(0);
    kt_setclip(0, kWidth - 1, 0, kHeight - 1);
    kt_polyoff(0, 0);
    kt_tmselect(0);
    kt_zbfree(zbuffer);
}

void run_depth(Run& run, int depth, HWND window) {
    kt_vbdepth(depth);
    const int handle = kt_vballoc(kWidth, kHeight);
    if (!run.expect(handle >= 0 && kt_vbopen(handle) == 0, "buffer of %d bits: %d", depth, handle)) return;
    char name[64];
    draw_shapes();
    std::snprintf(name, sizeof name, "shapes-%d", depth);
    run.picture(name, active_buffer());
    draw_objects();
    std::snprintf(name, sizeof name, "objects-%d", depth);
    run.picture(name, active_buffer());

    const std::vector<unsigned char> texture = make_texture(false), framed = make_texture(true);
    kt_tminit(4);
    const int unit = kt_tmdefine(texture.data(), kTexture, kTexture);
    const int framed_unit = kt_tmdefine(framed.data(), kTexture, kTexture);
    run.expect(unit == 0 && framed_unit == 1, "%d bits: texture units %d and %d", depth, unit, framed_unit);
    kt_tmselect(unit);
    for (int flags : {0, 1})
        for (bool float_units : {false, true}) {
            draw_cube(flags, float_units);
            std::snprintf(name, sizeof name, "cube-%s-%s-%d", flags ? "perspective" : "affine",
                          float_units ? "float" : "integer", depth);
            run.picture(name, active_buffer());
        }
    draw_mappers();
    std::snprintf(name, sizeof name, "mappers-%d", depth);
    run.picture(name, active_buffer());
    if (depth == 32) {
        const std::vector<Shown> shown = {paste(0, kWidth - 1, 0, kHeight - 1, 0, kHeight - 1)};
        const Picture shows = window_picture(window);
        run.picture("window", shows);
        expect_shows(run, "window", shows, active_buffer(), shown, 32);
    }
    kt_tmfree(-1);
    kt_vbclose();
    kt_vbfree(handle);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "render3d");
    check_arithmetic(run);
    check_trig(run);
    check_viewer(run);
    check_object(run);
    HWND window = open_window(32, 32, kWidth, kHeight);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    // Displays of 16 and 32 bits, as the bring-up program explains. The DirectX variant makes its
    // 16-bit buffers in the display's 16-bit format, so they are drawn on the 16-bit display; the
    // other depths on the 32-bit one.
    for (int display : {16, 32}) {
        if (!run.expect(set_display_depth(display) && display_depth() == display, "display of %d bits", display))
            continue;
        const StartedLibrary library(run, window, display);
        for (int depth : {8, 16, 24, 32})
            if ((depth == 16) == (display == 16)) run_depth(run, depth, window);
    }
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
