// The machine's one screen: a pixel store at the display depth, on which windows' client areas
// lie, the DirectDraw primary surface's memory, and the system palette of an 8-bit display. A
// display of 1 or 4 bits keeps one byte per pixel, the number of one of its fixed colours.
#pragma once

#include "machine.h"

#include <vector>

namespace standin {

struct Screen {
    int width = 0;
    int height = 0;
    int bits = 0;   // 1, 4, 8, 15, 16, 24 or 32; 15 is 5-5-5 stored in 16 bits
    int pitch = 0;  // bytes from one row to the next, top row first
    std::vector<unsigned char> pixels;
    PALETTEENTRY system_palette[256] = {};  // what an 8-bit screen's indices show
};

// The screen, remade whenever the display is set (contents black).
Screen& screen();
int bytes_per_pixel(int bits);

// A screen pixel as 0x00RRGGBB, and an RGB colour as the screen stores it (the nearest system
// palette entry at 8 bits, the nearest fixed colour below).
uint32_t screen_pixel_rgb(int x, int y);
uint32_t screen_value_of_rgb(uint32_t rgb);

// A channel of a pixel widened to 8 bits as Windows' GDI reads 16-bit pixels, on the screen and in
// bitmaps alike: the value's high bits repeated below it (31 of 5 bits gives 255, 3 gives 24).
// Channels of 8 bits and more keep their top 8 bits.
uint32_t widen_channel(uint32_t value, int bits);

// Stores a value made by screen_value_of_rgb at a screen pixel; pixels off the screen are ignored.
void put_screen_value(int x, int y, uint32_t value);

// The screen rectangle a window's client area covers (not clipped to the screen); false for a handle
// that is not a window.
bool client_on_screen(HWND hwnd, RECT* rect);

}  // namespace standin
