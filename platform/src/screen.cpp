/*
 * Keeps the one screen as raw bytes at the display's depth and translates between those bytes and
 * 0x00RRGGBB colours. Reads, writes and colour conversion get their Screen from screen(), which
 * first rebuilds the store if the machine's size or depth has changed. To draw a colour, pass it
 * through screen_value_of_rgb and store the result with put_screen_value; screen_pixel_rgb does
 * the reverse. Below 8 bits the stored byte indexes a fixed colour table, at 8 bits the system
 * palette, and above that it holds the channels themselves.
 */
#include "screen.h"

#include <algorithm>

namespace standin {
namespace {

// The twenty static colours of a palette display, at entries 0-9 and 246-255.
constexpr BYTE kStatics[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// The fixed colours of the displays below 8 bits, in the order their pixel values take: the sixteen
// of a VGA (the dark ones, light grey, then grey and the bright ones), and black and white.
constexpr uint32_t kSixteenColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                          0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint32_t kTwoColours[2] = {0x000000, 0xFFFFFF};

// Any depth but 4 gets the two-colour table, so callers come here only for 1 or 4 bits.
const uint32_t* fixed_colours(int bits, int* count) {
    *count = bits == 4 ? 16 : 2;
    return bits == 4 ? kSixteenColours : kTwoColours;
}

// The nearest of n colours (least squared distance, the first on ties).
uint32_t nearest(uint32_t rgb, const uint32_t* colours, int n) {
    const long r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < n; ++i) {
        const long dr = long{colours[i] >> 16 & 255} - r, dg = long{colours[i] >> 8 & 255} - g,
                   db = long{colours[i] & 255} - b;
        const long d = dr * dr + dg * dg + db * db;
        // The negative start value makes the first colour win unconditionally; the strict
        // comparison then keeps the lower index on a tie.
        if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
    }
    return static_cast<uint32_t>(best);
}

}  // namespace

// Rounds up to whole bytes, so 1 and 4 bits take one byte and 24 bits take three.
int bytes_per_pixel(int bits) { return bits == 15 ? 2 : (bits + 7) / 8; }

// Needs bits of at least 1, since with 0 the shift would never fall and the loop would not end.
uint32_t widen_channel(uint32_t value, int bits) {
    if (bits >= 8) return value >> (bits - 8);
    uint32_t wide = 0;
    // Each pass ORs in another copy, bits lower. For 33 of 6 bits, shift 2 gives 132 and shift -4
    // gives 2, together 134.
    for (int shift = 8 - bits; shift > -bits; shift -= bits) wide |= shift >= 0 ? value << shift : value >> -shift;
    return wide & 255;
}

// The reference stays valid, but a rebuild may move the pixels, so don't keep pointers into them
// across a display change.
Screen& screen() {
    static Screen s;
    const Machine& m = machine();
    // reset_screen relies on this test: it zeroes only the width, and the mismatch brings the
    // rebuild.
    if (s.width != m.width || s.height != m.height || s.bits != m.bits) {
        s.width = m.width;
        s.height = m.height;
        s.bits = m.bits;
        // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits need 15 and take 16. Step
        // between rows by pitch, not by width.
        s.pitch = (s.width * bytes_per_pixel(s.bits) + 3) & ~3;
        s.pixels.assign(static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height), 0);
        std::fill(std::begin(s.system_palette), std::end(s.system_palette), PALETTEENTRY{0, 0, 0, 0});
        for (int i = 0; i < 10; ++i) {
            s.system_palette[i] = {kStatics[i][0], kStatics[i][1], kStatics[i][2], 0};
            // The table's second half goes to the top of the palette, so red, kStatics[13], lands
            // at entry 249.
            s.system_palette[246 + i] = {kStatics[10 + i][0], kStatics[10 + i][1], kStatics[10 + i][2], 0};
        }
    }
    return s;
}

// The next use remakes the screen, black, with the static colours in its system palette.
void reset_screen() { screen().width = 0; }

uint32_t screen_pixel_rgb(int x, int y) {
    Screen& s = screen();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    const unsigned char* p = &s.pixels[static_cast<size_t>(y) * s.pitch + static_cast<size_t>(x) * bytes_per_pixel(s.bits)];
    switch (s.bits) {
        case 1:
        case 4: {
            int n;
            const uint32_t* colours = fixed_colours(s.bits, &n);
            // put_screen_value stores any byte, so one past the table reads as black instead of
            // indexing outside it.
            return p[0] < n ? colours[p[0]] : 0;
        }
        case 8: {
            const PALETTEENTRY& e = s.system_palette[p[0]];
            return (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
        }
        case 15:
        case 16: {
            uint32_t v = p[0] | (p[1] << 8);
            // Green's width also sets where red starts: bit 10 at 15 bits, bit 11 at 16.
            int green_bits = s.bits == 15 ? 5 : 6;
            uint32_t r = widen_channel(v >> (5 + green_bits) & 31, 5),
                     g = widen_channel(v >> 5 & ((1u << green_bits) - 1), green_bits), b = widen_channel(v & 31, 5);
            return (r << 16) | (g << 8) | b;
        }
        default: return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    }
}

void put_screen_value(int x, int y, uint32_t value) {
    Screen& s = screen();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    int bytes = bytes_per_pixel(s.bits);
    unsigned char* p = &s.pixels[static_cast<size_t>(y) * s.pitch + static_cast<size_t>(x) * bytes];
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t screen_value_of_rgb(uint32_t rgb) {
    const Screen& s = screen();
    uint32_t r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    switch (s.bits) {
        case 1:
        case 4: {
            int n;
            const uint32_t* colours = fixed_colours(s.bits, &n);
            return nearest(rgb, colours, n);
        }
        case 8: {
            int best = 0;
            long best_distance = -1;
            for (int i = 0; i < 256; ++i) {
                const PALETTEENTRY& e = s.system_palette[i];
                long dr = long{e.peRed} - r, dg = long{e.peGreen} - g, db = long{e.peBlue} - b;
                long d = dr * dr + dg * dg + db * db;
                // Duplicates resolve to the lowest index: in a fresh palette entries 10-245 are
                // black too, yet black gives 0.
                if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
            }
            return static_cast<uint32_t>(best);
        }
        case 15: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        // Low bits are dropped, so a round trip is inexact: 0xFF8040 is stored as 0xFC08 and reads
        // back as 0xFF8242.
        case 16: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        default: return rgb & 0xFFFFFF;
    }
}

}  // namespace standin
