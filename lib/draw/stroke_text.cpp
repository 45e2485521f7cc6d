// Stroke characters: vector glyphs scaled to a height in world units, stretched, rotated, and drawn
// as lines through the world-coordinate entries, whose world position accumulates the relative
// steps in doubles so that rounding to pixels does not drift along the text.
#include "stroke_font.h"

#include "../core/state.h"

#include <cmath>

using namespace kt;

namespace {

// 3.14159 / 180, not pi / 180: angles are converted with the shorter constant.
constexpr double kRadiansPerDegree = 0.017453277777777776;
// The underline lies this many character heights below the baseline.
constexpr double kUnderlineDepth = 0.3;

// World units per font unit, and the horizontal factor that keeps glyphs in shape in pixels when
// the world's x and y units differ. A buffer one pixel wide or high, or a world without extent in
// y (whose factors would divide by zero), is taken as having square pixels.
struct Scale {
    double unit;
    double xscale;
};

Scale scale() {
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
    kt_getworld(&minx, &maxx, &miny, &maxy);
    const int maxx_pixel = kt_getmaxx(), maxy_pixel = kt_getmaxy();
    double xscale = stroke_text.ratio;
    if (maxx_pixel != 0 && maxy_pixel != 0 && maxy != miny) {
        const double wx = (maxx - minx) / maxx_pixel, wy = (maxy - miny) / maxy_pixel;
        xscale = wx / wy * stroke_text.ratio;
    }
    return {stroke_text.size / kStrokeCapital, xscale};
}

// The characters of a text with its escapes resolved: a backslash then v or ^ makes the next
// character a subscript or superscript; a backslash then anything else switches between the
// standard and the alternate set for the rest of the text, and that character follows. An escape
// cut short by the end of the text ends it.
class Characters {
public:
    Characters(const char* text, int count, bool escapes)
        : text_(text), count_(text && count > 0 ? count : 0), escapes_(escapes) {}

    // The next character, taken as a signed byte, and its script: -1 below, 1 above, 0 on the line.
    bool next(int* code, int* script) {
        if (i_ >= count_) return false;
        int c = at(i_++);
        *script = 0;
        if (escapes_ && c == '\\') {
            if (i_ >= count_) return false;
            const int n = at(i_++);
            if (n == 'v' || n == '^') {
                *script = n == 'v' ? -1 : 1;
                if (i_ >= count_) return false;
                c = at(i_++);
            } else {
                set_ ^= kAlternateSet;
                c = n;
            }
        }
        *code = c;
        return true;
    }

    int set() const { return set_; }

private:
    int at(int i) const { return static_cast<signed char>(text_[i]); }

    const char* text_;
    int count_;
    bool escapes_;
    int i_ = 0;
    int set_ = 0;
};

bool drawn(int code) { return code > 31 && code != '_'; }

// Font 1's advance of an entry in font units.
int advance_units(int entry) {
    const signed char* w = stroke_font1_widths[entry - 32];
    return w[1] - w[0];
}

double length(const char* text, int count, bool escapes) {
    const Scale s = scale();
    Characters chars(text, count, escapes);
    double total = 0;
    int code, script;
    while (chars.next(&code, &script))
        if (drawn(code)) total += advance_units(code + chars.set()) * (script ? s.unit / 2 : s.unit) * s.xscale;
    return total;
}

// Strokes the glyph at the pen and returns its advance in font units. The first point, and every
// point after a pen-up marker, is reached by a move.
int stroke_glyph(const signed char* glyph, double unit, double xscale, double ca, double sa) {
    const int left = glyph[0], right = glyph[1], n = glyph[2];
    double px = 0, py = 0;  // the previous point relative to the origin (left, baseline), y up
    bool pen_down = false;
    for (int i = 0; i < n; ++i) {
        const int x = glyph[3 + 2 * i], y = glyph[4 + 2 * i];
        if (x == kPenUp) {
            pen_down = false;
            continue;
        }
        const double rx = x - left, ry = kStrokeBaseline - y;
        const double dx = (rx - px) * unit * xscale, dy = (ry - py) * unit;
        const double wx = dx * ca - dy * sa, wy = dx * sa + dy * ca;
        if (pen_down)
            kt_drawrw(wx, wy);
        else
            kt_moverw(wx, wy);
        pen_down = true;
        px = rx;
        py = ry;
    }
    return right - left;
}

// Draws a text from the graphics position: font 1 with escapes (kt_swchar), or font 2 without
// (kt_swtext). Underscores toggle an underline, drawn from the end back to the start.
void draw_text(const char* text, int count, int just, bool escapes) {
    const double size = stroke_text.size;
    const double ca = std::cos(stroke_text.angle), sa = std::sin(stroke_text.angle);
    double px = kt_xworld(graphics.x), py = kt_yworld(graphics.y);
    if (just >= 0) {
        double l = length(text, count, escapes);
        if (just == 0) l /= 2;
        px -= l * ca;
        py -= l * sa;
    }
    kt_movew(px, py);

    const Scale s = scale();
    const StrokeFont& font = escapes ? stroke_font1 : stroke_font2;
    Characters chars(text, count, escapes);
    bool underline = false;
    double ux = 0, uy = 0;  // where the underline started
    int code, script;
    while (chars.next(&code, &script)) {
        if (code == '_') {
            const double x = px + kUnderlineDepth * size * sa, y = py - kUnderlineDepth * size * ca;
            if (underline) {
                kt_movew(x, y);
                kt_draww(ux, uy);
                kt_movew(px, py);
            } else {
                ux = x;
                uy = y;
            }
            underline = !underline;
            continue;
        }
        if (code <= 31) continue;
        const double height = script ? size / 2 : size;
        const double unit = script ? s.unit / 2 : s.unit;
        const double shift = script * height;
        kt_moverw(-shift * sa, shift * ca);
        const int entry = code + chars.set();
        // Font 2 ends before code 127: that character advances as kt_swlength measures it.
        const int units = entry < font.entries ? stroke_glyph(font.glyphs + font.offsets[entry], unit, s.xscale, ca, sa)
                                               : advance_units(entry);
        const double a = units * unit * s.xscale;
        px += a * ca;
        py += a * sa;
        kt_movew(px, py);
    }
}

}  // namespace

extern "C" {

int KT_API kt_setangle(double degrees) {
    stroke_text.angle = degrees * kRadiansPerDegree;
    return 0;
}

int KT_API kt_setratio(double ratio) {
    if (ratio > 0) stroke_text.ratio = ratio;
    return 0;
}

// The height in pixels becomes world units through the world's y extent; a buffer less than two
// pixels high has no such factor, and the call is ignored then.
int KT_API kt_setsize(int pixels) {
    const int maxy = kt_getmaxy();
    if (pixels < 1 || maxy < 1) return 0;
    double minx = 0, maxx = 0, miny = 0, maxwy = 0;
    kt_getworld(&minx, &maxx, &miny, &maxwy);
    stroke_text.size = pixels * (maxwy - miny) / maxy;
    return 0;
}

int KT_API kt_setsizew(double size) {
    if (size > 0) stroke_text.size = size;
    return 0;
}

double KT_API kt_swlength(const char* text, int count) { return length(text, count, true); }

int KT_API kt_swchar(const char* text, int count, int just) {
    draw_text(text, count, just, true);
    return 0;
}

// Backslashes in the caller's text become spaces; nothing else of it is written.
int KT_API kt_swtext(char* text, int count, int just) {
    for (int i = 0; text && i < count; ++i)
        if (text[i] == '\\') text[i] = ' ';
    draw_text(text, count, just, false);
    return 0;
}

}  // extern "C"
