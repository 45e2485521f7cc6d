// Scaling of images in caller memory by dropping or repeating whole pixels and rows, each axis
// driven by a mask that spreads the smaller size evenly over the larger one. No filtering.
#include "pixel_masks.h"

#include <core/state.h>

#include <cstdint>
#include <cstring>

using namespace kt;

namespace {

// One destination row from one source row, along the column mask.
void scale_row(const unsigned char* source, unsigned char* dest, int64_t width, int64_t new_width, size_t bytes,
               const PixelMask& columns) {
    if (width > new_width) {
        for (int64_t x = 0; x < width; ++x, source += bytes)
            if (columns[x]) {
                std::memcpy(dest, source, bytes);
                dest += bytes;
            }
    } else {
        // The first bit is set, so the first destination pixel is the first source pixel.
        const unsigned char* pixel = source;
        for (int64_t x = 0; x < new_width; ++x, dest += bytes) {
            if (columns[x]) {
                pixel = source;
                source += bytes;
            }
            std::memcpy(dest, pixel, bytes);
        }
    }
}

void scale_pixels(const unsigned char* source, unsigned char* dest, int32_t width, int32_t height, int32_t new_width,
                  int32_t new_height, size_t bytes) {
    if (width < 1 || height < 1 || new_width < 1 || new_height < 1) return;
    const PixelMask columns(width > new_width ? width : new_width, new_width, width, true);
    const PixelMask rows(height > new_height ? height : new_height, new_height, height, true);
    if (!columns || !rows) return;
    const size_t source_pitch = static_cast<size_t>(width) * bytes, dest_pitch = static_cast<size_t>(new_width) * bytes;
    if (height > new_height) {
        for (int64_t y = 0; y < height; ++y, source += source_pitch)
            if (rows[y]) {
                scale_row(source, dest, width, new_width, bytes, columns);
                dest += dest_pitch;
            }
    } else {
        for (int64_t y = 0; y < new_height; ++y, dest += dest_pitch) {
            if (rows[y]) {
                scale_row(source, dest, width, new_width, bytes, columns);
                source += source_pitch;
            } else {
                std::memcpy(dest, dest - dest_pitch, dest_pitch);
            }
        }
    }
}

}  // namespace

extern "C" {

int KT_API kt_scale(const unsigned char* source, unsigned char* dest, int width, int height, int nwidth, int nheight) {
    scale_pixels(source, dest, width, height, nwidth, nheight, 1);
    return 0;
}

// Pixels of 2 bytes at active depths 16 to 23 and of 3 bytes from 24 up; nothing below 16.
int KT_API kt_scaledcb(const unsigned char* source, unsigned char* dest, int width, int height, int nwidth,
                       int nheight) {
    const int depth = graphics.depth & 0xFF;
    if (depth >= 16) scale_pixels(source, dest, width, height, nwidth, nheight, depth >= 24 ? 3 : 2);
    return 0;
}

}  // extern "C"
