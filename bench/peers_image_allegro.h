// Allegro 4 as a peer of the image rows (rotation, shrinking, perspective texture mapping), behind
// an interface of its own: Allegro's header and the Windows types cannot meet in one translation
// unit.
#pragma once

namespace peerbench::image_allegro {

struct Bitmap;  // an Allegro memory bitmap

// Starts Allegro without a display (once), then makes a memory bitmap of the depth and size.
Bitmap* make_bitmap(int depth, int width, int height);
unsigned char* row(Bitmap* b, int y);

// sprite turned by degrees about its centre, drawn centred in dest.
void rotate_sprite(Bitmap* dest, Bitmap* sprite, double degrees);
// The whole of source stretched (or shrunk) over the whole of dest.
void stretch_blit(Bitmap* source, Bitmap* dest);

// A vertex of a perspective-textured polygon: screen position, view depth, texel coordinates.
struct Vertex {
    float x, y, z, u, v;
};
// polygon3d_f with POLYTYPE_PTEX.
void textured_polygon(Bitmap* dest, Bitmap* texture, const Vertex* vertices, int count);

}  // namespace peerbench::image_allegro
