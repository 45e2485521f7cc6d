// World coordinates: doubles with y growing upward, mapped onto the whole active buffer, and the
// world forms of the drawing routines, which convert and call the integer routines' entries.
//
// Positions scale by the buffer's last column and row (kt_getmaxx, kt_getmaxy), lengths by its
// width and height. Buffer values are rounded by adding 0.5 and truncating toward zero, so every
// scaled value from -1.5 to 0.5 (both exclusive) becomes 0.
//
// A zero divisor (equal world extents, a buffer one pixel wide or high) contributes 0 instead of
// an infinity, and a value outside the 32-bit range (huge coordinates, tiny extents, NaN) is held
// at the nearest end of the range, NaN at 0: converting such a double to an integer as it stands
// has no defined result.
#include "state.h"

#include <cstdint>
#include <limits>

using namespace kt;

namespace {

int32_t truncate_saturated(double v) {
    if (v != v) return 0;
    if (v >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// numerator / denominator, or 0 when the denominator is 0.
double ratio_or_zero(double numerator, double denominator) {
    return denominator == 0.0 ? 0.0 : numerator / denominator;
}

// A world length along x or y in pixels.
int x_length(double r) {
    return truncate_saturated(ratio_or_zero(kt_getmaxx() + 1.0, world.maxx - world.minx) * r + 0.5);
}

int y_length(double r) {
    return truncate_saturated(ratio_or_zero(kt_getmaxy() + 1.0, world.maxy - world.miny) * r + 0.5);
}

int xs(double x) { return kt_xscreen(x); }
int ys(double y) { return kt_yscreen(y); }

void set_position(double x, double y) {
    world.x = x;
    world.y = y;
}

void move_position(double dx, double dy) {
    world.x += dx;
    world.y += dy;
}

}  // namespace

extern "C" {

int KT_API kt_initw(void) {
    world = WorldCoordinates{};
    stroke_text.ratio = 1.0;
    stroke_text.size = 1.0;
    stroke_text.angle = 0.0;
    return 0;
}

int KT_API kt_setworld(double minx, double maxx, double miny, double maxy) {
    world.minx = minx;
    world.maxx = maxx;
    world.miny = miny;
    world.maxy = maxy;
    return 0;
}

int KT_API kt_getworld(double* minx, double* maxx, double* miny, double* maxy) {
    *minx = world.minx;
    *maxx = world.maxx;
    *miny = world.miny;
    *maxy = world.maxy;
    return 0;
}

int KT_API kt_xscreen(double x) {
    const double d = world.maxx - world.minx;
    return truncate_saturated((d == 0.0 ? 0.0 : kt_getmaxx() * (x - world.minx) / d) + 0.5);
}

// World maximum y maps to row 0.
int KT_API kt_yscreen(double y) {
    const double d = world.maxy - world.miny;
    return truncate_saturated((d == 0.0 ? 0.0 : kt_getmaxy() * (world.maxy - y) / d) + 0.5);
}

double KT_API kt_xworld(int x) { return world.minx + ratio_or_zero(world.maxx - world.minx, kt_getmaxx()) * x; }
double KT_API kt_yworld(int y) { return world.maxy - ratio_or_zero(world.maxy - world.miny, kt_getmaxy()) * y; }

// Lines and the position: the absolute forms set the world position, the relative ones add to it.
int KT_API kt_movew(double x, double y) {
    set_position(x, y);
    return kt_move(xs(world.x), ys(world.y));
}

int KT_API kt_moverw(double dx, double dy) {
    move_position(dx, dy);
    return kt_move(xs(world.x), ys(world.y));
}

int KT_API kt_draww(double x, double y) {
    set_position(x, y);
    return kt_draw(xs(world.x), ys(world.y));
}

int KT_API kt_drawrw(double dx, double dy) {
    move_position(dx, dy);
    return kt_draw(xs(world.x), ys(world.y));
}

int KT_API kt_drawxw(double x, double y) {
    set_position(x, y);
    return kt_drawx(xs(world.x), ys(world.y));
}

int KT_API kt_drawrxw(double dx, double dy) {
    move_position(dx, dy);
    return kt_drawx(xs(world.x), ys(world.y));
}

int KT_API kt_dashw(double x, double y, int pattern) {
    set_position(x, y);
    return kt_dash(xs(world.x), ys(world.y), pattern);
}

int KT_API kt_dashrw(double dx, double dy, int pattern) {
    move_position(dx, dy);
    return kt_dash(xs(world.x), ys(world.y), pattern);
}

// Draws the outline through the points and back to the first, where the position stays. Fewer
// than one point draws nothing.
int KT_API kt_polygonw(const double* x, const double* y, int count) {
    if (count < 1) return 0;
    kt_movew(x[0], y[0]);
    for (int i = 1; i < count; ++i) kt_draww(x[i], y[i]);
    return kt_draww(x[0], y[0]);
}

int KT_API kt_pointw(double x, double y) { return kt_point(xs(x), ys(y)); }
int KT_API kt_pointxw(double x, double y) { return kt_pointx(xs(x), ys(y)); }

// Rectangles: the world maximum y is the smaller buffer y, so it becomes the buffer minimum.
int KT_API kt_rectw(double minx, double maxx, double miny, double maxy) {
    return kt_rect(xs(minx), xs(maxx), ys(maxy), ys(miny));
}

int KT_API kt_boxw(double minx, double maxx, double miny, double maxy) {
    return kt_box(xs(minx), xs(maxx), ys(maxy), ys(miny));
}

int KT_API kt_boxxw(double minx, double maxx, double miny, double maxy) {
    return kt_boxx(xs(minx), xs(maxx), ys(maxy), ys(miny));
}

int KT_API kt_clprectw(double minx, double maxx, double miny, double maxy) {
    return kt_clprect(xs(minx), xs(maxx), ys(maxy), ys(miny));
}

int KT_API kt_setclipw(double minx, double maxx, double miny, double maxy) {
    return kt_setclip(xs(minx), xs(maxx), ys(maxy), ys(miny));
}

int KT_API kt_drectw(double minx, double maxx, double miny, double maxy, const unsigned char* matrix) {
    return kt_drect(xs(minx), xs(maxx), ys(maxy), ys(miny), matrix);
}

// Circles and arcs take their radius as a length along x.
int KT_API kt_circlew(double radius) { return kt_circle(x_length(radius)); }
int KT_API kt_circlefw(double radius) { return kt_circlef(x_length(radius)); }
int KT_API kt_ellipsew(double xradius, double yradius) { return kt_ellipse(x_length(xradius), y_length(yradius)); }
int KT_API kt_ellipsfw(double xradius, double yradius) { return kt_ellipsef(x_length(xradius), y_length(yradius)); }
int KT_API kt_arcw(double radius, int start, int end) { return kt_arc(x_length(radius), start, end); }

}  // extern "C"
