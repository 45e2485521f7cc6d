// A buffer of each depth filled with colours every depth and every page holds exactly (channels 0
// or 255), for the printing and clipboard tests.
#pragma once

#include "../draw/draw_fixture.h"

#include <standin.h>

#include <cstdint>

constexpr uint32_t kPrimaries[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
constexpr int kFirstPrimary = 10;  // the palette entries that hold them at 8 bits

class PrimariesTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (HasFatalFailure()) return;
        unsigned char rgb[24];
        for (int i = 0; i < 8; ++i) {
            rgb[3 * i] = kPrimaries[i] >> 16 & 255;
            rgb[3 * i + 1] = kPrimaries[i] >> 8 & 255;
            rgb[3 * i + 2] = kPrimaries[i] & 255;
        }
        kt_setdacs(kFirstPrimary, 8, rgb);
        for (int i = 0; i < 8; ++i) {
            if (GetParam().bits == 8) {
                pixel_of[i] = kFirstPrimary + i;
            } else {
                kt_setcolorrgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
                pixel_of[i] = kt::current_pixel();
            }
        }
    }

    // Colour (x + 3y) % 8 everywhere; its index at (x, y).
    static int colour_at(int x, int y) { return (x + 3 * y) % 8; }
    void fill_primaries() {
        Picture p(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p.at(x, y) = pixel_of[colour_at(x, y)];
        write(p);
    }

    uint32_t pixel_of[8] = {};
};
