// Where an image held in caller memory meets the buffer when drawn with its lower-left corner at the
// graphics position: stored row i lands on buffer row y - i, column j on x + j (x + width - 1 - j
// when mirrored). The image transfers cut that rectangle to a box (the clip rectangle, or the
// buffer itself for the unclipped forms) once, before any pixel moves.
#pragma once

#include "../draw/raster.h"

#include <cstdint>

namespace kt {

struct ImagePlacement {
    int64_t x = 0;          // buffer column of the first displayed column
    int64_t y = 0;          // buffer row of the first displayed row (the lowest one)
    int64_t first_row = 0;  // stored rows skipped at the start of the image (rows below the box)
    int64_t left = 0;       // displayed columns cut off at the left
    int64_t width = 0;      // displayed columns left
    int64_t height = 0;     // displayed rows left
    bool empty() const { return width <= 0 || height <= 0; }
};

// The image of width x height pixels at the graphics position, cut to box: columns left of the box
// skipped, rows above it dropped from the end of the image, rows below it skipped from the start,
// columns right of it dropped from each row. Empty when nothing is left (or a size is below 1).
inline ImagePlacement place_image(int width, int height, const Box& box) {
    ImagePlacement p;
    if (width < 1 || height < 1 || box.empty()) return p;
    const int64_t x = graphics.x, y = graphics.y;
    int64_t rows = height;
    const int64_t top = y - rows + 1;
    if (top < box.miny) rows -= box.miny - top;
    p.y = y;
    if (y > box.maxy) {
        p.first_row = y - box.maxy;
        rows -= p.first_row;
        p.y = box.maxy;
    }
    p.left = x < box.minx ? box.minx - x : 0;
    const int64_t right = x + width - 1 > box.maxx ? x + width - 1 - box.maxx : 0;
    p.x = x + p.left;
    p.width = int64_t{width} - p.left - right;
    p.height = rows;
    return p;
}

}  // namespace kt
