// Lines and points of the software Direct3D device. Pixel (x, y) has its centre at the screen
// point (x, y), as for triangles (d3d_triangles.h).
//
// A line lights the pixels whose diamond test area it leaves, going from its first vertex to its
// second (Direct3D's rule for lines without antialiasing). The area of the pixel centred at (x, y)
// is the diamond |px - x| + |py - y| < 1/2 with its two lower edges and its bottom corner; for a
// y-major line (steeper than 45 degrees) its right corner too. So where a line passes exactly
// between two pixels, an x-major line takes the upper one and a y-major line the left one. With
// LASTPIXEL on (Direct3D's default) the pixel whose area holds the end point is lit as well: the
// line then lights every pixel whose area it meets, and a line of no length the pixel its point
// lies in. Depth is the vertices' sz interpolated along the line's major axis at the pixel.
//
// A point lights the one pixel of the unit square centred on it under the triangles' top-left
// rule: the pixel (ceil(x - 1/2), ceil(y - 1/2)).
#pragma once

#include "d3d_depth.h"

namespace standin {

void draw_line(const PixelStore& store, const RECT& view, const D3DTLVERTEX& a, const D3DTLVERTEX& b, uint32_t value,
               bool last_pixel, const DepthTest& depth);
void draw_point(const PixelStore& store, const RECT& view, const D3DTLVERTEX& p, uint32_t value,
                const DepthTest& depth);

}  // namespace standin
