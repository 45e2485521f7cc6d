// Shearing of images in caller memory: rows (or columns) are shifted progressively by whole pixels
// so that the picture becomes a parallelogram inside a wider (or taller) destination cleared to 0.
#include "pixel_masks.h"

#include <core/state.h>

#include <cstdint>
#include <cstring>

using namespace kt;

namespace {

constexpr int kVertical = 2;   // columns shift up or down, else rows shift sideways
constexpr int kDirection = 1;  // rows: lean right as they rise; columns: start from the rightmost

void shear_pixels(const unsigned char* source, unsigned char* dest, int32_t width, int32_t height,
                  int32_t new_size, int32_t type, size_t bytes) {
    if (width < 1 || height < 1) return;
    const bool vertical = type & kVertical;
    const int64_t old_size = vertical ? height : width;
    // A new size at or below the old one (negative ones too) is no shear: the image is copied.
    const int64_t size = new_size > old_size ? new_size : old_size;
    const int64_t extra = size - old_size;
    const int64_t steps = vertical ? width : height;  // rows or columns that shift
    const int64_t q = extra / steps, r = extra % steps;
    const PixelMask mask(steps, r + 1, steps, false);
    if (!mask) return;
    const size_t source_pitch = static_cast<size_t>(width) * bytes;
    const size_t dest_pitch = static_cast<size_t>(vertical ? width : size) * bytes;
    std::memset(dest, 0, dest_pitch * static_cast<size_t>(vertical ? size : height));

    if (!vertical) {
        // Row i sits offset pixels in from the left edge, or its last pixel offset in from the right.
        int64_t offset = 0;
        for (int64_t y = 0; y < height; ++y) {
            offset += q + mask[y];
            const int64_t start = (type & kDirection) ? offset : extra - offset;
            std::memcpy(dest + static_cast<size_t>(y) * dest_pitch + static_cast<size_t>(start) * bytes,
                        source + static_cast<size_t>(y) * source_pitch, source_pitch);
        }
        return;
    }
    // Each processed column starts lower than the one before, the last one at row 0.
    int64_t start = extra;
    for (int64_t k = 0; k < width; ++k) {
        start -= q + mask[k];
        const size_t x = static_cast<size_t>((type & kDirection) ? width - 1 - k : k) * bytes;
        for (int64_t y = 0; y < height; ++y)
            std::memcpy(dest + static_cast<size_t>(start + y) * dest_pitch + x,
                        source + static_cast<size_t>(y) * source_pitch + x, bytes);
    }
}

}  // namespace

extern "C" {

int KT_API kt_shear(const unsigned char* source, unsigned char* dest, int width, int height, int nsize, int type) {
    shear_pixels(source, dest, width, height, nsize, type, 1);
    return 0;
}

// Pixels of 3 bytes from active depth 24 up and of 2 bytes at exactly 16; nothing at other depths.
int KT_API kt_sheardcb(const unsigned char* source, unsigned char* dest, int width, int height, int nsize,
                       int type) {
    const int depth = graphics.depth & 0xFF;
    if (depth >= 24 || depth == 16) shear_pixels(source, dest, width, height, nsize, type, depth >= 24 ? 3 : 2);
    return 0;
}

}  // extern "C"
