// Images held in caller memory, worked on without any buffer: row order reversal, cutting a piece
// out of a larger image and pasting it back, the size an image needs at the active depth, and the
// image buffer the image-file routines read and write through.
//
// The caller's arrays carry no sizes, so these routines trust the sub-rectangle they are given,
// with one exception: a piece whose rows would start before the large image's first byte is
// refused, as no caller's array can hold it.
#include "../core/state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace kt;

namespace {

// Bytes per direct-colour pixel at the active depth: 3 from 24 bits up, 2 at 16, else 0 (no form).
int dcb_pixel_bytes() {
    const int depth = graphics.depth & 0xFF;
    return depth >= 24 ? 3 : depth == 16 ? 2 : 0;
}

// Offsets no memory could hold; below it every byte offset (pixels times 1 to 3) fits in 64 bits.
constexpr int64_t kMaxPixelOffset = INT64_MAX / 4;

// Swaps stored row i with row height - 1 - i; rows of row_bytes bytes.
void reverse_rows(unsigned char* image, int64_t row_bytes, int height) {
    if (image == nullptr || row_bytes < 1 || height < 2 || row_bytes > kMaxPixelOffset / height) return;
    for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image + top * row_bytes, image + (top + 1) * row_bytes, image + bottom * row_bytes);
}

// Where a piece lies in a large image, in bytes: the start of its first row in the large image, the
// step from one of its rows to the next there, and its packed row length.
struct PieceRows {
    int64_t first = 0;
    int64_t large_step = 0;
    int64_t row_bytes = 0;
    int64_t rows = 0;
};

// False when there is nothing to move, or when a row of the piece would start before the large
// image (or beyond any memory): no array the caller could own holds such a piece.
bool piece_rows(int x, int y, int lwidth, int pwidth, int pheight, int bytes, PieceRows& out) {
    if (bytes < 1 || pwidth < 1 || pheight < 1) return false;
    const int64_t first = int64_t{y} * lwidth + x;  // in pixels; every sum here stays below 2^63
    const int64_t last = first + (int64_t{pheight} - 1) * lwidth;
    const int64_t lowest = std::min(first, last), highest = std::max(first, last) + pwidth;
    if (lowest < 0 || highest > kMaxPixelOffset || int64_t{pwidth} * pheight > kMaxPixelOffset) return false;
    out.first = first * bytes;
    out.large_step = int64_t{lwidth} * bytes;
    out.row_bytes = int64_t{pwidth} * bytes;
    out.rows = pheight;
    return true;
}

// memmove, as a caller may cut from and paste into one and the same array.
void cut_rows(const unsigned char* large, unsigned char* piece, const PieceRows& r) {
    for (int64_t i = 0; i < r.rows; ++i)
        std::memmove(piece + i * r.row_bytes, large + r.first + i * r.large_step, static_cast<size_t>(r.row_bytes));
}

void paste_rows(unsigned char* large, const unsigned char* piece, const PieceRows& r) {
    for (int64_t i = 0; i < r.rows; ++i)
        std::memmove(large + r.first + i * r.large_step, piece + i * r.row_bytes, static_cast<size_t>(r.row_bytes));
}

int cut(const unsigned char* large, unsigned char* piece, int x, int y, int lwidth, int pwidth, int pheight,
        int bytes) {
    PieceRows r;
    if (large != nullptr && piece != nullptr && piece_rows(x, y, lwidth, pwidth, pheight, bytes, r))
        cut_rows(large, piece, r);
    return 0;
}

int paste(unsigned char* large, const unsigned char* piece, int x, int y, int lwidth, int pwidth, int pheight,
          int bytes) {
    PieceRows r;
    if (large != nullptr && piece != nullptr && piece_rows(x, y, lwidth, pwidth, pheight, bytes, r))
        paste_rows(large, piece, r);
    return 0;
}

}  // namespace

extern "C" {

int KT_API kt_invert(unsigned char* image, int width, int height) {
    reverse_rows(image, width, height);
    return 0;
}

int KT_API kt_invdcb(unsigned char* bitmap, int width, int height) {
    reverse_rows(bitmap, int64_t{width} * dcb_pixel_bytes(), height);
    return 0;
}

int KT_API kt_cut(const unsigned char* large, unsigned char* piece, int x, int y, int lwidth, int pwidth,
                  int pheight) {
    return cut(large, piece, x, y, lwidth, pwidth, pheight, 1);
}

int KT_API kt_cutdcb(const unsigned char* large, unsigned char* piece, int x, int y, int lwidth, int pwidth,
                     int pheight) {
    return cut(large, piece, x, y, lwidth, pwidth, pheight, dcb_pixel_bytes());
}

int KT_API kt_paste(unsigned char* large, const unsigned char* piece, int x, int y, int lwidth, int pwidth,
                    int pheight) {
    return paste(large, piece, x, y, lwidth, pwidth, pheight, 1);
}

int KT_API kt_pastedcb(unsigned char* large, const unsigned char* piece, int x, int y, int lwidth, int pwidth,
                       int pheight) {
    return paste(large, piece, x, y, lwidth, pwidth, pheight, dcb_pixel_bytes());
}

// The low 32 bits of the product, as the interface gives it.
int KT_API kt_imagesiz(int width, int height) {
    const int depth = graphics.depth & 0xFF;
    const uint32_t factor = depth >= 24 ? 3 : depth == 16 ? 2 : 1;
    return static_cast<int>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * factor);
}

// Size 0 returns to the internal area. A caller's buffer without an address or with a negative
// size cannot be read or written through, so it leaves the image buffer as it was.
int KT_API kt_imagebuf(unsigned char* buffer, int size) {
    if (size == 0) {
        image_buffer.data = image_buffer.internal;
        image_buffer.size = kImageBufferSize;
    } else if (buffer != nullptr && size > 0) {
        image_buffer.data = buffer;
        image_buffer.size = size;
    }
    return 0;
}

}  // extern "C"
