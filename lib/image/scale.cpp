// Scaling of images in caller memory by dropping or repeating whole pixels and rows, each axis
// driven by a mask that spreads the smaller size evenly over the larger one. No filtering.
#include "pixel_masks.h"

#include <core/state.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

using namespace kt;

namespace {

// Which source pixel each destination pixel of a row takes, read off the column mask once per
// call: shrinking keeps the pixels whose bit is set, enlarging moves to the next source pixel on a
// set bit and repeats the previous one on a clear bit.
std::unique_ptr<uint32_t[]> column_sources(int64_t width, int64_t new_width, const PixelMask& columns) {
    std::unique_ptr<uint32_t[]> sources(new (std::nothrow) uint32_t[static_cast<size_t>(new_width)]);
    if (!sources) return sources;
    if (width > new_width) {
        // The mask has exactly new_width bits set; the bound only guards the table.
        int64_t j = 0;
        for (int64_t x = 0; x < width && j < new_width; ++x)
            if (columns[x]) sources[j++] = static_cast<uint32_t>(x);
        for (; j < new_width; ++j) sources[j] = static_cast<uint32_t>(width - 1);
    } else {
        // The first bit is set, so the first destination pixel is the first source pixel; the mask
        // has exactly width bits set, so the last is the source's last.
        int64_t x = -1;
        for (int64_t j = 0; j < new_width; ++j) {
            if (columns[j] && x + 1 < width) ++x;
            sources[j] = static_cast<uint32_t>(x);
        }
    }
    return sources;
}

// Where the table allows 3-byte pixels to move as 4-byte words: up to the last destination pixel
// (its fourth byte would lie past the row) and before the first that takes the source's last pixel
// (whose fourth byte may lie past the image). The table never decreases.
int64_t word_moves(int64_t width, int64_t new_width, const uint32_t* sources) {
    int64_t j = 0;
    while (j < new_width - 1 && sources[j] < width - 1) ++j;
    return j;
}

// One destination row from one source row, pixel by pixel through the table, or as one block
// when the width does not change. A 3-byte pixel moves as a word whose fourth byte the next
// pixel then overwrites.
template <int Bytes>
void scale_row(const unsigned char* source, unsigned char* dest, int64_t width, int64_t new_width,
               const uint32_t* sources, int64_t words) {
    if (width == new_width) {
        std::memcpy(dest, source, static_cast<size_t>(width) * Bytes);
        return;
    }
    int64_t j = 0;
    if constexpr (Bytes == 3) {
        for (; j < words; ++j, dest += 3) std::memcpy(dest, source + static_cast<size_t>(sources[j]) * 3, 4);
    }
    for (; j < new_width; ++j, dest += Bytes)
        std::memcpy(dest, source + static_cast<size_t>(sources[j]) * Bytes, Bytes);
}

template <int Bytes>
void scale_pixels(const unsigned char* source, unsigned char* dest, int32_t width, int32_t height, int32_t new_width,
                  int32_t new_height) {
    if (width < 1 || height < 1 || new_width < 1 || new_height < 1) return;
    const PixelMask columns(width > new_width ? width : new_width, new_width, width, true);
    const PixelMask rows(height > new_height ? height : new_height, new_height, height, true);
    if (!columns || !rows) return;
    const std::unique_ptr<uint32_t[]> sources = column_sources(width, new_width, columns);
    if (!sources) return;
    const int64_t words = word_moves(width, new_width, sources.get());
    const size_t source_pitch = static_cast<size_t>(width) * Bytes, dest_pitch = static_cast<size_t>(new_width) * Bytes;
    if (height > new_height) {
        // Shrinking rows: a set bit makes a destination row of that source row, a clear bit skips it.
        unsigned char* const dest_end = dest + dest_pitch * static_cast<size_t>(new_height);
        for (int64_t y = 0; y < height && dest < dest_end; ++y, source += source_pitch)
            if (rows[y]) {
                scale_row<Bytes>(source, dest, width, new_width, sources.get(), words);
                dest += dest_pitch;
            }
    } else {
        // Enlarging rows: a set bit builds the row from the next source row, a clear bit repeats
        // the previous destination row.
        for (int64_t y = 0; y < new_height; ++y, dest += dest_pitch) {
            if (rows[y]) {
                scale_row<Bytes>(source, dest, width, new_width, sources.get(), words);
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
    scale_pixels<1>(source, dest, width, height, nwidth, nheight);
    return 0;
}

// Pixels of 2 bytes at active depths 16 to 23 and of 3 bytes from 24 up; nothing below 16.
int KT_API kt_scaledcb(const unsigned char* source, unsigned char* dest, int width, int height, int nwidth,
                       int nheight) {
    const int depth = graphics.depth & 0xFF;
    if (depth >= 24)
        scale_pixels<3>(source, dest, width, height, nwidth, nheight);
    else if (depth >= 16)
        scale_pixels<2>(source, dest, width, height, nwidth, nheight);
    return 0;
}

}  // extern "C"
