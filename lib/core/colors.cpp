// Colour values: the current colour in the active buffer's format, RGB mapping both ways, the
// 16-bit layout, the colour value table, opacity and the transparency table.
#include "colors.h"

#include "pixels.h"

using namespace kt;

namespace kt {

// Adding 15, half of 31 rounded down, before the integer division rounds to the nearest value: 16
// gives (4080 + 15) / 31 = 132, where plain division would give 131. expand6 does the same with 31
// for 63.
uint32_t expand5(uint32_t k) { return (k * 255 + 15) / 31; }
uint32_t expand6(uint32_t k) { return (k * 255 + 31) / 63; }

// Each component loses its low bits without rounding. Red's shift follows the green width, 11 at
// 5-6-5 and 10 at 5-5-5: (255, 128, 0) becomes 0xFC00 in the first layout and 0x7E00 in the
// second. Components must already be 0 to 255, since a larger one would spill into the
// neighbouring field.
uint32_t pack16(uint32_t red, uint32_t green, uint32_t blue) {
    const uint32_t green_bits = layout_is_555() ? 5 : 6;
    return (red >> 3) << (green_bits + 5) | (green >> (8 - green_bits)) << 5 | blue >> 3;
}

// Searches all 256 entries by the unweighted sum of squared component differences. The largest
// possible sum, 3 * 255 * 255 = 195075, fits easily in 32 bits.
int nearestcolor(uint32_t red, uint32_t green, uint32_t blue) {
    int best = 0;
    uint32_t best_distance = UINT32_MAX;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        const uint32_t dr = e.peRed > red ? e.peRed - red : red - e.peRed;
        const uint32_t dg = e.peGreen > green ? e.peGreen - green : green - e.peGreen;
        const uint32_t db = e.peBlue > blue ? e.peBlue - blue : blue - e.peBlue;
        const uint32_t distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry on a tie, and the UINT32_MAX start means
        // entry 0 is taken first.
        if (distance < best_distance) best = i, best_distance = distance;
    }
    return best;
}

void update_color_value_table(int first, int count) {
    const int depth = graphics.depth & 0xFF;
    if (depth != 16 && depth != 24 && depth != 32) return;
    // Only the upper end is clipped here, so first must not be negative; a run of 250 with count
    // 10 stops after entry 255.
    for (int i = first; i < first + count && i < 256; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        // Direct colours are stored one byte higher than in a pixel, with red and blue swapped:
        // red 0x12, green 0x34, blue 0x56 give 0x56341200, which palette_pixel turns back into
        // 0x123456. At 16 bits the entry is the pixel itself.
        color_value_table[i] = depth == 16 ? pack16(e.peRed, e.peGreen, e.peBlue)
                                           : uint32_t{e.peRed} << 8 | uint32_t{e.peGreen} << 16 | uint32_t{e.peBlue} << 24;
    }
}

}  // namespace kt

namespace {

uint32_t rgb_value(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }

// The active depth as the colour routines branch on it: 16, 24 and 32 are themselves, anything
// else takes the 8-bit branch.
int colour_depth() {
    const int depth = graphics.depth & 0xFF;
    return depth == 16 || depth == 24 || depth == 32 ? depth : 8;
}

}  // namespace

extern "C" {

int KT_API kt_colors(void) {
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    // A 15-bit display counts as 16, the depth under which both 16-bit layouts are handled;
    // kt_gethcbpp tells the layouts apart.
    return bits == 15 ? 16 : bits;
}

int KT_API kt_setcolor(int colour) {
    const uint32_t value = static_cast<uint32_t>(colour);
    switch (colour_depth()) {
        case 8:
            graphics.color_index = graphics.requested_index = static_cast<uint8_t>(value);
            // The index is repeated in all four bytes, so one 32-bit value holds four pixels: 0x2A
            // becomes 0x2A2A2A2A. The 16-bit case likewise holds its pixel twice.
            graphics.color_value = (value & 0xFF) * 0x01010101u;
            break;
        case 16: graphics.color_value = (value & 0xFFFF) * 0x00010001u; break;
        default: graphics.color_value = value; break;
    }
    return 0;
}

int KT_API kt_setcolorrgb(int red, int green, int blue) {
    const uint32_t r = component(red), g = component(green), b = component(blue);
    switch (colour_depth()) {
        case 8: {
            // The palette is searched as it stands at this call, and the index found also becomes
            // the one kt_getcolor returns.
            const auto index = static_cast<uint8_t>(nearestcolor(r, g, b));
            graphics.color_index = graphics.requested_index = index;
            graphics.color_value = index * 0x01010101u;
            break;
        }
        case 16: graphics.color_value = pack16(r, g, b) * 0x00010001u; break;
        default: graphics.color_value = rgb_value(r, g, b); break;
    }
    return 0;
}

// Converts as kt_setcolorrgb does, but returns a single unrepeated pixel and leaves the current
// colour alone.
int KT_API kt_maprgb(int red, int green, int blue) {
    const uint32_t r = component(red), g = component(green), b = component(blue);
    switch (colour_depth()) {
        case 8: return nearestcolor(r, g, b);
        case 16: return static_cast<int>(pack16(r, g, b));
        default: return static_cast<int>(rgb_value(r, g, b));
    }
}

int KT_API kt_unmaprgb(int value, int* red, int* green, int* blue) {
    const uint32_t v = static_cast<uint32_t>(value);
    switch (colour_depth()) {
        // An index is not looked up in the palette: the three outputs keep their earlier contents,
        // and the result is still 0.
        case 8: break;
        case 16:
            if (layout_is_555()) {
                *red = static_cast<int>(expand5(v >> 10 & 31));
                *green = static_cast<int>(expand5(v >> 5 & 31));
            } else {
                *red = static_cast<int>(expand5(v >> 11 & 31));
                *green = static_cast<int>(expand6(v >> 5 & 63));
            }
            *blue = static_cast<int>(expand5(v & 31));
            break;
        default:
            *red = static_cast<int>(v >> 16 & 0xFF);
            *green = static_cast<int>(v >> 8 & 0xFF);
            *blue = static_cast<int>(v & 0xFF);
            break;
    }
    return 0;
}

int KT_API kt_getcolor(void) {
    switch (colour_depth()) {
        case 8: return graphics.requested_index;
        // Drops the repeated upper half, so 0xF800F800 comes back as 0xF800.
        case 16: return static_cast<int>(graphics.color_value & 0xFFFF);
        default: return static_cast<int>(graphics.color_value);
    }
}

int KT_API kt_mapdacs(const unsigned char* source, unsigned char* destination, int count) {
    // Only the low six bits of a source byte count: 63 becomes 255 and 32 becomes 130. The 64-bit
    // product keeps count * 3 from overflowing, and a count of 0 or less writes nothing.
    for (int64_t i = 0; i < int64_t{count} * 3; ++i) destination[i] = static_cast<unsigned char>(expand6(source[i] & 63));
    return 0;
}

int KT_API kt_gethcbpp(void) { return layout_is_555() ? 15 : 16; }

int KT_API kt_opacity(int opacity) {
    // Only the low byte is kept, so 256 is stored as 0.
    graphics.opacity = static_cast<uint8_t>(opacity);
    return 0;
}

int KT_API kt_tcdefine(int index, int flag) {
    const auto f = static_cast<uint32_t>(flag);
    // The two low bytes of the flag are merged, so 0x0100 stores 1 just as 0x0001 does, while
    // higher bits are ignored. The index wraps at 256.
    transparency[index & 255] = static_cast<uint8_t>((f & 0xFF) | (f >> 8 & 0xFF));
    return 0;
}

}  // extern "C"
