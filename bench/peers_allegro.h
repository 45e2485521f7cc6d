// Allegro 4 as a peer of the drawing, copy and image rows, behind an interface of its own: Allegro's
// header and the Windows types (BITMAP, RGB) cannot meet in one translation unit.
#pragma once

namespace peerbench::allegro4 {

struct Bitmap;  // an Allegro memory bitmap

// Starts Allegro without a display (once), then makes a memory bitmap of the depth and size.
Bitmap* make_bitmap(int depth, int width, int height);
unsigned char* row(Bitmap* b, int y);
int mask_colour(Bitmap* b);  // the pixel masked_blit skips

void clear_to_colour(Bitmap* b, int colour);
void floodfill(Bitmap* b, int x, int y, int colour);
void rectfill(Bitmap* b, int x0, int y0, int x1, int y1, int colour);
void circlefill(Bitmap* b, int x, int y, int radius, int colour);
void ellipsefill(Bitmap* b, int x, int y, int rx, int ry, int colour);
void polygon(Bitmap* b, int count, const int* xy, int colour);
void masked_blit(Bitmap* source, Bitmap* dest, int sx, int sy, int dx, int dy, int width, int height);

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

}  // namespace peerbench::allegro4
