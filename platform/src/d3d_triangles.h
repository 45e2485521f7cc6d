// The software device's triangle rasteriser.
#pragma once

#include "d3d_depth.h"

namespace standin {

// Fills triangle a, b, c into the target inside view. Pixel (x, y) is the screen point (x, y), as
// for lines; it is covered when that point lies inside the triangle, or on an edge that is a top
// edge (horizontal, the triangle below it) or a left edge (the triangle right of it), so that
// triangles sharing an edge cover each pixel on it once. Triangles whose vertices run
// counter-clockwise on the screen are dropped under cull mode CCW, clockwise ones under CW;
// triangles without area draw nothing. Colour: flat, the colour of `flat`; or Gouraud, each
// component interpolated linearly over the triangle, plus one half, the fraction dropped (so a
// component of exactly k + 1/2 is k + 1). Depth: the vertices' sz interpolated linearly on the
// screen, for the depth test (d3d_depth.h).
//
// With a texture, each pixel takes the nearest texel of (tu, tv) times the texture's size (no
// half-texel offset; coordinates outside 0 to 1 wrap, as Direct3D addresses textures unless told
// otherwise, so 1.0 is the first texel again), modulated by the pixel's colour (white leaves the
// texel as it is); tu and tv are interpolated linearly on the screen, or perspective-correct with
// rhw. Under colour keying a texel within the texture's source colour key is not drawn, and its
// depth is neither tested nor stored.
struct TriangleTexture {
    Surface* surface;
    bool perspective;  // D3DRENDERSTATE_TEXTUREPERSPECTIVE
    bool color_key;    // D3DRENDERSTATE_COLORKEYENABLE
};
void draw_triangle(Surface& target, const RECT& view, const D3DTLVERTEX& a, const D3DTLVERTEX& b,
                   const D3DTLVERTEX& c, DWORD cull_mode, bool gouraud, D3DCOLOR flat,
                   const TriangleTexture* texture, const DepthTest& depth);

}  // namespace standin
