// Every routine the DirectX variant sends to a Direct3D device, in full screen at 32 and at 16
// bits with a device and its z surface, for each DirectX generation (5, 6 and 7), on buffer 0:
// lines (kt_draw), outlines (kt_polygon, kt_polyline), fills (kt_polyfill), Gouraud shading
// (kt_gouraud), the z-buffered line and fills (kt_drawz, kt_polyfilz, kt_gouraudz), the four
// texture mappers called directly, a colour-keyed texture, the 3D engine's flat, wireframe,
// Gouraud and textured polygons and its lines with and without the z-buffer, kt_zbframe between
// two frames and drawing after kt_zbfree. The picture of each run is the whole area drawn.
//
// Where Wine's OpenGL renderer departs from Direct3D's rules, the program keeps exactly those
// pixels out of the comparison (Run::keep_out), found from what it draws:
// - the pixels at the ends of each line: Direct3D draws the last pixel of a line (LASTPIXEL, on by
//   default), Wine's renderer does not, and it leaves out the first pixel of some lines too;
// - a line passing exactly between two pixels (its minor coordinate k + 1/2 at a pixel centre):
//   Direct3D takes the upper pixel of an x-major line and the left one of a y-major line, Wine's
//   renderer takes either, by the line's direction;
// - a Gouraud colour component exactly halfway between two values: Direct3D adds one half and drops
//   the fraction (the upper value), Wine's renderer (Mesa) gives the lower;
// - a texture coordinate within 1/5000 texel of the boundary between two texels: which one it takes
//   is each renderer's arithmetic (Mesa interpolates in single precision).
// Elsewhere the two must agree on every pixel, the z test's included.
//
// Under Wine this program runs on Wine's OpenGL renderer (tests/windows/prepare_wine.sh), the one
// with Direct3D devices.
#include "conformance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

using namespace conformance;

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;  // Wine's X server offers no other size
constexpr int kAreaWidth = 512, kAreaHeight = 288;       // the area drawn: four cells by three
constexpr int kCellWidth = 128, kCellHeight = 96;
constexpr int kTexels = 16;
constexpr double kFar = 1000.0;  // the far distance of the 2D z routines' depths
constexpr double kTexelMargin = 1.0 / 5000;  // texels

const char* const kLineEnd =
    "the end of a line: Direct3D draws its last pixel (LASTPIXEL is on by default), Wine's OpenGL renderer does "
    "not, and leaves the first pixel of some lines out";
const char* const kLineTie =
    "a line passing exactly between two pixels: Direct3D takes the upper (x-major) or left (y-major) one, Wine's "
    "OpenGL renderer either, by the line's direction";
const char* const kGouraudHalf =
    "a Gouraud colour exactly halfway between two values: Direct3D adds one half and drops the fraction, Wine's "
    "OpenGL renderer (Mesa) takes the lower value";
const char* const kTexelBoundary =
    "a texture coordinate on the boundary of two texels (within 1/5000 texel): which one it takes is each "
    "renderer's arithmetic";

// The top-left of a picture of 16 or 32 bits; at 32 bits the fourth byte of each pixel cleared: it
// is no colour, and what a device leaves there is its own (Wine's OpenGL renderer writes 0xFF).
Picture area_of(const Picture& p) {
    if ((p.bits != 16 && p.bits != 32) || p.width < kAreaWidth || p.height < kAreaHeight) return Picture{};
    Picture c = p;
    c.width = kAreaWidth;
    c.height = kAreaHeight;
    c.pixels.clear();
    for (int y = 0; y < kAreaHeight; ++y) {
        const auto* row = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.row_bytes());
        c.pixels.insert(c.pixels.end(), row, row + c.row_bytes());
    }
    if (c.bits == 32)
        for (size_t i = 3; i < c.pixels.size(); i += 4) c.pixels[i] = 0;
    return c;
}

// Where the picture's pixels are the renderers' own, found from the primitives drawn.
class KeepOut {
public:
    KeepOut(Run& run, std::string picture) : run_(run), picture_(std::move(picture)) {}

    // A line sent to the device from (x0, y0) to (x1, y1): its two end pixels, and both pixels of
    // each place where it passes exactly between two.
    void line(int x0, int y0, int x1, int y1) {
        pixel(x0, y0, kLineEnd);
        pixel(x1, y1, kLineEnd);
        const int dx = x1 - x0, dy = y1 - y0;
        const bool y_major = std::abs(dy) > std::abs(dx);
        const long long major = y_major ? dy : dx, minor = y_major ? dx : dy, n = std::llabs(major);
        for (long long i = 1; i < n; ++i) {
            // The minor coordinate i pixels along: (minor start) + minor * i / n.
            const long long twice = 2 * minor * i, remainder = ((twice % (2 * n)) + 2 * n) % (2 * n);
            if (remainder != n) continue;
            const long long below = (twice - n) / (2 * n);  // floor of minor * i / n, which is k + 1/2
            const int u = static_cast<int>((y_major ? y0 : x0) + (major > 0 ? i : -i));
            const int w = static_cast<int>((y_major ? x0 : y0) + below);
            if (y_major)
                run_.keep_out(picture_, RECT{w, u, w + 2, u + 1}, kLineTie);
            else
                run_.keep_out(picture_, RECT{u, w, u + 1, w + 2}, kLineTie);
        }
    }
    // A closed outline through count points (x, y pairs).
    void outline(const int* xy, int count) {
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]);
        }
    }

    // A Gouraud fan (triangles 0, i, i + 1) with a colour triplet per vertex: the pixels where a
    // component comes out at exactly k + 1/2.
    void gouraud(const int* xy, const unsigned char* rgb, int count) {
        for (int i = 1; i + 1 < count; ++i) {
            const int t[3] = {0, i, i + 1};
            each_pixel(xy, t, [&](long long area, const long long e[3], int x, int y) {
                for (int c = 0; c < 3; ++c) {
                    long long sum = 0;
                    for (int k = 0; k < 3; ++k) sum += e[k] * rgb[3 * t[k] + c];
                    if ((2 * sum) % (2 * area) == area) return pixel(x, y, kGouraudHalf);
                }
            });
        }
    }

    // A textured fan with texture coordinates in texels (u, v) and reciprocal depths (w, all 1 for
    // affine mapping) per vertex: the pixels whose coordinates lie near a texel boundary.
    void texels(const int* xy, const double* u, const double* v, const double* w, int count) {
        for (int i = 1; i + 1 < count; ++i) {
            const int t[3] = {0, i, i + 1};
            each_pixel(xy, t, [&](long long, const long long e[3], int x, int y) {
                double su = 0, sv = 0, sw = 0;
                for (int k = 0; k < 3; ++k) {
                    const double weight = static_cast<double>(e[k]) * w[t[k]];
                    su += weight * u[t[k]], sv += weight * v[t[k]], sw += weight;
                }
                for (double c : {su / sw, sv / sw})
                    if (std::fabs(c - std::nearbyint(c)) < kTexelMargin) return pixel(x, y, kTexelBoundary);
            });
        }
    }

private:
    void pixel(int x, int y, const char* why) { run_.keep_out(picture_, RECT{x, y, x + 1, y + 1}, why); }

    // Calls f(twice the area, the three edge values, x, y) for each pixel centre inside triangle t
    // of the points or on its edges, the edge values weighting the vertices, all non-negative.
    template <class F>
    static void each_pixel(const int* xy, const int* t, F&& f) {
        const long long ax = xy[2 * t[0]], ay = xy[2 * t[0] + 1], bx = xy[2 * t[1]], by = xy[2 * t[1] + 1],
                        cx = xy[2 * t[2]], cy = xy[2 * t[2] + 1];
        auto edge = [](long long px, long long py, long long qx, long long qy, long long sx, long long sy) {
            return (qx - px) * (sy - py) - (qy - py) * (sx - px);
        };
        const long long area = edge(ax, ay, bx, by, cx, cy);
        if (area == 0) return;
        const long long sign = area > 0 ? 1 : -1;
        for (long long y = std::min({ay, by, cy}); y <= std::max({ay, by, cy}); ++y)
            for (long long x = std::min({ax, bx, cx}); x <= std::max({ax, bx, cx}); ++x) {
                const long long e[3] = {sign * edge(bx, by, cx, cy, x, y), sign * edge(cx, cy, ax, ay, x, y),
                                        sign * edge(ax, ay, bx, by, x, y)};
                if (e[0] >= 0 && e[1] >= 0 && e[2] >= 0)
                    f(sign * area, e, static_cast<int>(x), static_cast<int>(y));
            }
    }

    Run& run_;
    std::string picture_;
};

// The buffer's colour value of an RGB triplet.
int colour_of(int r, int g, int b) {
    kt_setcolorrgb(r, g, b);
    return kt_getcolor();
}

// A texture of 16 x 16 texels in the format kt_tmdefine takes at the display's depth (16-bit words
// in its layout, or B, G, R bytes): a ramp of colours whose low bits differ from texel to texel,
// with a checker; with holes, a frame and a diagonal of texels 0, which colour keying drops.
std::vector<unsigned char> make_texture(bool holes) {
    const bool words = (kt_getdepth() & 0xFF) == 16;
    std::vector<unsigned char> texels;
    for (int v = 0; v < kTexels; ++v)
        for (int u = 0; u < kTexels; ++u) {
            const bool hole = holes && (u == 0 || v == 0 || u == kTexels - 1 || v == kTexels - 1 || u == v);
            const bool dark = ((u / 4) ^ (v / 4)) & 1;
            const int r = 37 + u * 13, g = 29 + v * 14, b = dark ? 61 : 203 + u;
            if (words) {
                const int value = hole ? 0 : colour_of(r, g, b);
                texels.push_back(static_cast<unsigned char>(value));
                texels.push_back(static_cast<unsigned char>(value >> 8));
            } else {
                texels.push_back(hole ? 0 : static_cast<unsigned char>(b));
                texels.push_back(hole ? 0 : static_cast<unsigned char>(g));
                texels.push_back(hole ? 0 : static_cast<unsigned char>(r));
            }
        }
    return texels;
}

// Depth records (x, y, z), one for each z given.
std::vector<double> depths(std::initializer_list<double> z) {
    std::vector<double> out;
    for (double d : z) out.insert(out.end(), {0.0, 0.0, d});
    return out;
}

// Lines, outlines, fills and Gouraud fans with the z test off (cells at (0, 0) and (128, 0)).
void draw_2d(KeepOut& keep) {
    kt_setcolorrgb(250, 220, 40);
    const int lines[][4] = {{4, 4, 60, 20}, {60, 30, 6, 50}, {10, 60, 30, 66}, {40, 90, 44, 56}, {70, 8, 70, 40},
                            {120, 4, 80, 4}, {100, 90, 66, 60}, {64, 60, 64, 60}};
    for (const auto& l : lines) {
        kt_move(l[0], l[1]);
        kt_draw(l[2], l[3]);
        keep.line(l[0], l[1], l[2], l[3]);
    }
    // An outline through kt_draw, and a strip: its edge from (110, 50) to (96, 26) passes exactly
    // between two pixels at rows 32 and 44.
    const int outline_x[] = {80, 112, 120, 100, 76}, outline_y[] = {14, 12, 30, 44, 34};
    int outline[10];
    for (int i = 0; i < 5; ++i) outline[2 * i] = outline_x[i], outline[2 * i + 1] = outline_y[i];
    kt_setcolorrgb(90, 200, 255);
    kt_polygon(outline_x, outline_y, 5);
    keep.outline(outline, 5);
    const int strip[] = {110, 50, 96, 26, 82, 52, 100, 80};
    kt_setcolorrgb(255, 90, 160);
    kt_polyline(strip, 4);
    keep.outline(strip, 4);

    // Fills: clockwise with the back-face test, both orders without it.
    kt_setcolorrgb(40, 170, 90);
    const int triangle[] = {134, 6, 180, 14, 140, 40}, reversed[] = {184, 10, 190, 44, 230, 20};
    kt_polyfill(triangle, 0, -3);
    kt_polyfill(reversed, 0, -3);  // counter-clockwise: dropped
    kt_setcolorrgb(200, 80, 40);
    kt_polyfill(reversed, 0, 3);
    const int pentagon[] = {200, 50, 236, 48, 250, 70, 226, 90, 196, 80};
    kt_setcolorrgb(120, 60, 220);
    kt_polyfill(pentagon, 0, 5);

    // Gouraud fans, clockwise (the device culls the other order). The first has odd doubled
    // areas, so no colour falls halfway; the second has halves, kept out.
    const int fan[] = {132, 50, 190, 47, 181, 93, 137, 90};
    const unsigned char fan_rgb[] = {255, 3, 17, 9, 250, 100, 30, 60, 255, 200, 200, 7};
    kt_gouraud(fan, fan_rgb, 4);
    keep.gouraud(fan, fan_rgb, 4);
    const int halves[] = {236, 4, 254, 44, 200, 44};
    const unsigned char halves_rgb[] = {20, 193, 203, 200, 17, 33, 255, 255, 255};
    kt_gouraud(halves, halves_rgb, 3);
    keep.gouraud(halves, halves_rgb, 3);
}

// The z-buffered routines (cell at (256, 0)): a near square drawn first, a far one over it, a tilted
// Gouraud triangle through both and two lines whose depth runs through them.
void draw_z_2d(KeepOut& keep) {
    const int near_square[] = {264, 10, 314, 10, 314, 60, 264, 60}, far_square[] = {290, 30, 340, 30, 340, 80, 290, 80};
    kt_setcolorrgb(230, 30, 30);
    kt_polyfilz(near_square, depths({100, 100, 100, 100}).data(), 4);
    kt_setcolorrgb(30, 60, 230);
    kt_polyfilz(far_square, depths({300, 300, 300, 300}).data(), 4);
    const int tilted[] = {270, 70, 300, 4, 372, 64};
    const unsigned char tilted_rgb[] = {250, 250, 20, 20, 240, 240, 240, 20, 240};
    kt_gouraudz(tilted, tilted_rgb, depths({41, 413, 197}).data(), 3);
    keep.gouraud(tilted, tilted_rgb, 3);
    kt_setcolorrgb(240, 240, 240);
    kt_move(258, 35);
    kt_drawz(378, 51, 17, 533);
    keep.line(258, 35, 378, 51);
    kt_move(330, 6);
    kt_drawz(300, 92, 450, 150);
    keep.line(330, 6, 300, 92);
}

// A textured fan as the device gets it: texture coordinates (floats, in texels) over the texture's
// size, reciprocal depths for perspective.
void keep_texels(KeepOut& keep, const int* xy, const float* uv, const double* z, int count) {
    std::vector<double> u, v, w;
    for (int i = 0; i < count; ++i) {
        u.push_back(uv[2 * i]), v.push_back(uv[2 * i + 1]);
        w.push_back(z ? 1.0 / z[3 * i + 2] : 1.0);
    }
    keep.texels(xy, u.data(), v.data(), w.data(), count);
}

// The four mappers called directly (cells at (384, 0) and (0, 96)), with float texture coordinates
// beyond the texture's edges (it repeats), and a texture whose texels 0 colour keying drops.
void draw_mappers(KeepOut& keep, int texture, int keyed) {
    kt_tmunits(1);
    kt_tmselect(texture);
    const int affine[] = {390, 6, 440, 10, 446, 44, 394, 40};
    const float affine_uv[] = {-1.3f, -0.7f, 17.1f, 1.9f, 18.6f, 22.2f, 0.4f, 19.3f};
    kt_texmap(affine, affine_uv, 4);
    keep_texels(keep, affine, affine_uv, nullptr, 4);
    const int perspective[] = {450, 8, 506, 4, 500, 46, 454, 40};
    const float perspective_uv[] = {0.3f, 0.2f, 15.7f, 0.6f, 15.2f, 15.9f, 0.9f, 15.4f};
    const std::vector<double> perspective_z = depths({2, 7, 6.5, 2.5});
    kt_texmapp(perspective, perspective_uv, perspective_z.data(), 4);
    keep_texels(keep, perspective, perspective_uv, perspective_z.data(), 4);

    // Colour keying on a texture with holes, over a fill that shows through them.
    kt_setcolorrgb(255, 128, 0);
    const int under[] = {396, 52, 504, 52, 504, 92, 396, 92};
    kt_polyfill(under, 0, 4);
    kt_tmselect(keyed);
    kt_tmtransparency(1);
    const int keyed_quad[] = {400, 54, 450, 54, 450, 90, 400, 90};
    const float keyed_uv[] = {0.2f, 0.35f, 16.1f, 0.35f, 16.1f, 15.6f, 0.2f, 15.6f};
    kt_texmap(keyed_quad, keyed_uv, 4);
    keep_texels(keep, keyed_quad, keyed_uv, nullptr, 4);
    const int keyed_perspective[] = {456, 56, 500, 60, 498, 88, 458, 86};
    const std::vector<double> keyed_z = depths({3, 5, 5, 3});
    kt_texmapp(keyed_perspective, keyed_uv, keyed_z.data(), 4);
    keep_texels(keep, keyed_perspective, keyed_uv, keyed_z.data(), 4);
    kt_tmtransparency(0);

    // The depth mappers against a square at 500: each drawn in either order, partly in front.
    kt_tmselect(texture);
    kt_setcolorrgb(60, 160, 60);
    const int square[] = {6, 104, 120, 104, 120, 186, 6, 186};
    kt_polyfilz(square, depths({500, 500, 500, 500}).data(), 4);
    const int z_affine[] = {10, 110, 10, 180, 60, 176, 64, 106};  // counter-clockwise
    const float z_affine_uv[] = {0.6f, 0.4f, 0.9f, 31.3f, 15.4f, 30.8f, 15.1f, 0.2f};
    const std::vector<double> z_affine_z = depths({300, 700, 650, 350});
    kt_texmapz(z_affine, z_affine_uv, z_affine_z.data(), 4);
    keep_texels(keep, z_affine, z_affine_uv, nullptr, 4);
    const int z_perspective[] = {66, 108, 116, 112, 112, 182, 70, 178};
    const float z_perspective_uv[] = {0.7f, 0.3f, 16.4f, 0.8f, 16.2f, 16.6f, 0.1f, 15.9f};
    const std::vector<double> z_perspective_z = depths({620, 380, 410, 590});
    kt_texmappz(z_perspective, z_perspective_uv, z_perspective_z.data(), 4);
    keep_texels(keep, z_perspective, z_perspective_uv, z_perspective_z.data(), 4);
    kt_tmunits(0);
}

// The 3D engine's view of world points: view-space points and screen points, as it computes them.
void project(const double* world, int count, double* view, int* screen) {
    kt_3Dtransform(world, view, count);
    kt_3Dproject(view, screen, count);
}

// The 3D engine (cells at (128, 96), (256, 96) and (384, 96)), viewed from z = -8 into a cell.
void draw_3d(KeepOut& keep, int texture, int cell_x, int cell_y, int flags) {
    kt_3Dviewport(cell_x, cell_x + kCellWidth - 1, cell_y, cell_y + kCellHeight - 1, 1.0);
    kt_3Dpov(0, 0, -8, 0, 0, 0);
    kt_3Dsetzclip(1.0, 20.0);
    double view[3 * 4];
    int screen[2 * 4];

    // A flat square, tilted, and its wireframe beside it; a Gouraud triangle through the square.
    kt_3Drenderstate(flags);
    const double square[] = {-2.6, 1.9, -0.5, -0.7, 2.1, 0.6, -0.9, 0.2, 0.4, -2.8, 0.1, -0.7};
    kt_setcolorrgb(220, 60, 50);
    kt_3Dpolygon(square, 4);
    const double frame[] = {0.4, 2.0, 0.5, 2.1, 2.2, -0.4, 1.9, 0.4, -0.2, 0.5, 0.3, 0.8};
    kt_3Drenderstate(flags | 2);
    kt_setcolorrgb(250, 250, 250);
    kt_3Dpolygon(frame, 4);
    project(frame, 4, view, screen);
    keep.outline(screen, 4);
    kt_3Drenderstate(flags);
    const double triangle[] = {-1.2, 2.5, 1.2, 0.3, 0.5, -1.0, -2.3, 0.0, 0.3};
    const unsigned char triangle_rgb[] = {250, 10, 70, 20, 230, 40, 60, 30, 250};
    kt_3Dshade(triangle, triangle_rgb, 3);
    project(triangle, 3, view, screen);
    keep.gouraud(screen, triangle_rgb, 3);

    // Textured squares, affine and perspective, tilted through each other.
    kt_tmselect(texture);
    kt_tmunits(1);
    const float uv[] = {0.3f, 0.2f, 15.8f, 0.4f, 15.6f, 15.9f, 0.2f, 15.7f};
    const double left[] = {-2.7, -0.3, -0.8, 0.8, -0.4, -0.9, 0.7, -2.4, 1.1, -2.8, -2.3, -0.6};
    const double right[] = {-0.6, -0.2, 0.3, 2.8, -0.5, -0.9, 2.7, -2.6, -0.7, -0.7, -2.2, 0.3};
    for (int perspective : {0, 1}) {
        kt_3Drenderstate(flags | perspective);
        const double* quad = perspective ? right : left;
        kt_3Dtexturemap(quad, uv, 4);
        project(quad, 4, view, screen);
        keep_texels(keep, screen, uv, perspective ? view : nullptr, 4);
    }
    kt_tmunits(0);

    // A line across the cell.
    kt_3Drenderstate(flags);
    kt_setcolorrgb(255, 160, 0);
    const double line[] = {-2.4, -2.2, 1.0, 2.2, 2.1, -1.0};
    kt_3Dline(line[0], line[1], line[2], line[3], line[4], line[5]);
    project(line, 2, view, screen);
    keep.line(screen[0], screen[1], screen[2], screen[3]);
    kt_3Drenderstate(0);
}

// kt_zbframe between two frames (cell at (0, 192)): a near square of the first frame, then squares
// of the second behind where it was, which the new frame lets in; after kt_zbfree (cell at (128,
// 192)) nothing is depth-tested.
void draw_frames(int frame) {
    if (frame == 1) {
        kt_setcolorrgb(250, 250, 120);
        const int first[] = {10, 200, 70, 200, 70, 260, 10, 260};
        kt_polyfilz(first, depths({50, 50, 50, 50}).data(), 4);
    } else if (frame == 2) {
        kt_setcolorrgb(90, 40, 150);
        const int second[] = {30, 220, 100, 220, 100, 280, 30, 280};
        kt_polyfilz(second, depths({900, 900, 900, 900}).data(), 4);
        kt_setcolorrgb(40, 140, 150);
        const int behind[] = {60, 196, 120, 196, 120, 250, 60, 250};
        kt_polyfilz(behind, depths({950, 950, 950, 950}).data(), 4);
    } else {
        kt_setcolorrgb(150, 40, 90);
        const int first[] = {140, 200, 200, 200, 200, 260, 140, 260};
        kt_polyfilz(first, depths({50, 50, 50, 50}).data(), 4);
        kt_setcolorrgb(40, 150, 90);
        const int second[] = {160, 220, 230, 220, 230, 280, 160, 280};
        kt_polyfilz(second, depths({900, 900, 900, 900}).data(), 4);
    }
}

// One run: full screen at the given depth with each generation's device and z surface.
void run_generation(Run& run, HWND window, int bits, int generation) {
    kt_ddsetversion(generation, generation);
    kt_ddsetup(kScreenWidth, kScreenHeight, bits, 1 | 2 | 4 | 8);
    HDC dc = GetDC(window);
    kt_setdc(dc);
    const int usage = kt_vbinit();
    // Which device is taken is the system's (the stand-in offers one software device, Wine's
    // OpenGL renderer reports all of its devices as rasterising in hardware): checked, not compared.
    if (run.expect((usage == 1 || usage == 2) && kt_ddusage() == usage,
                   "%d bits, generation %d: kt_vbinit gives a Direct3D device, status %#x", bits, generation,
                   static_cast<unsigned>(kt_ddstatus()))) {
        char name[32];
        std::snprintf(name, sizeof name, "generation%d-%dbits", generation, bits);
        KeepOut keep(run, name);
        kt_vbopen(0);
        kt_setcolorrgb(16, 24, 40);
        kt_fillpage();
        kt_3Dsetzclip(1.0, kFar);
        const intptr_t zbuffer = kt_zballoc(kScreenWidth, kScreenHeight);
        run.expect(zbuffer != 0, "%s: kt_zballoc gives the z surface", name);
        run.note("%s: kt_zbopen %#x", name, static_cast<unsigned>(kt_zbopen(zbuffer)));
        kt_tminit(2);
        const std::vector<unsigned char> plain = make_texture(false), holed = make_texture(true);
        const int texture = kt_tmdefine(plain.data(), kTexels, kTexels);
        const int keyed = kt_tmdefine(holed.data(), kTexels, kTexels);
        run.note("%s: kt_tmdefine %d %d, status %#x", name, texture, keyed, static_cast<unsigned>(kt_ddstatus()));

        kt_ddframe(0);
        draw_2d(keep);
        draw_z_2d(keep);
        draw_mappers(keep, texture, keyed);
        kt_3Dsetzclip(1.0, kFar);
        draw_3d(keep, texture, 128, 96, 0);
        draw_3d(keep, texture, 256, 96, 4);
        draw_3d(keep, texture, 384, 96, 4 | 8);
        kt_3Dsetzclip(1.0, kFar);
        draw_frames(1);
        kt_ddframe(1);
        run.note("%s: kt_zbframe %#x", name, static_cast<unsigned>(kt_zbframe()));
        kt_ddframe(0);
        draw_frames(2);
        kt_zbfree(zbuffer);
        draw_frames(3);
        kt_ddframe(1);
        run.note("%s: DrawPrimitive status %#x", name, static_cast<unsigned>(kt_ddstatus()));
        run.picture(name, area_of(active_buffer()));
        kt_tmfree(-1);
        kt_vbclose();
    }
    kt_vbfin();
    kt_ddsetup(0, 0, 0, 0);
    ReleaseDC(window, dc);
}

}  // namespace

int main(int argc, char** argv) {
    Run run(argc, argv, "device3d");
    HWND window = open_window(32, 32, 96, 72);
    if (!run.expect(window != nullptr, "window opened")) return run.finish();
    if (run.expect(set_display_depth(32) && display_depth() == 32, "display of 32 bits")) {
        for (int bits : {32, 16})
            for (int generation : {5, 6, 7}) run_generation(run, window, bits, generation);
        kt_ddsetversion(5, 7);
    }
    restore_display();
    DestroyWindow(window);
    return run.finish();
}
