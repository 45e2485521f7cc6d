// The Allegro 4 side of the drawing, copy and image rows: memory bitmaps, no display.
#include "peers_allegro.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace peerbench::allegro4 {

struct Bitmap {
    BITMAP* bitmap;
};

Bitmap* make_bitmap(int depth, int width, int height) {
    // system_driver is null until Allegro is installed, so only the first bitmap triggers the
    // installation.
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    BITMAP* b = create_bitmap_ex(depth, width, height);
    // The other functions dereference the wrapper unchecked, so a caller must test for null first.
    return b ? new Bitmap{b} : nullptr;
}

// Gives direct access to the stored pixels; y is not checked against the height.
unsigned char* row(Bitmap* b, int y) { return b->bitmap->line[y]; }
int mask_colour(Bitmap* b) { return bitmap_mask_color(b->bitmap); }

void clear_to_colour(Bitmap* b, int colour) { clear_to_color(b->bitmap, colour); }
void floodfill(Bitmap* b, int x, int y, int colour) { ::floodfill(b->bitmap, x, y, colour); }
void rectfill(Bitmap* b, int x0, int y0, int x1, int y1, int colour) { ::rectfill(b->bitmap, x0, y0, x1, y1, colour); }
void circlefill(Bitmap* b, int x, int y, int radius, int colour) { ::circlefill(b->bitmap, x, y, radius, colour); }
void ellipsefill(Bitmap* b, int x, int y, int rx, int ry, int colour) { ::ellipsefill(b->bitmap, x, y, rx, ry, colour); }
// xy holds count pairs, x before y.
void polygon(Bitmap* b, int count, const int* xy, int colour) { ::polygon(b->bitmap, count, xy, colour); }

void masked_blit(Bitmap* source, Bitmap* dest, int sx, int sy, int dx, int dy, int width, int height) {
    ::masked_blit(source->bitmap, dest->bitmap, sx, sy, dx, dy, width, height);
}

void rotate_sprite(Bitmap* dest, Bitmap* sprite, double degrees) {
    // Allegro takes the corner of the unturned sprite and turns it about its centre, so centring
    // the unturned size is enough: 256 in 350 starts at 47. Its angles have 256 steps to the
    // circle, so 30 degrees become about 21.33.
    const int x = (dest->bitmap->w - sprite->bitmap->w) / 2, y = (dest->bitmap->h - sprite->bitmap->h) / 2;
    ::rotate_sprite(dest->bitmap, sprite->bitmap, x, y, ftofix(degrees * 256.0 / 360.0));
}

void stretch_blit(Bitmap* source, Bitmap* dest) {
    ::stretch_blit(source->bitmap, dest->bitmap, 0, 0, source->bitmap->w, source->bitmap->h, 0, 0, dest->bitmap->w,
                   dest->bitmap->h);
}

void textured_polygon(Bitmap* dest, Bitmap* texture, const Vertex* vertices, int count) {
    V3D_f points[8];
    V3D_f* list[8];
    // The arrays on the stack hold eight vertices; further ones are dropped.
    if (count > 8) count = 8;
    for (int i = 0; i < count; ++i) {
        // The last member is the vertex colour, which plain perspective texturing does not use.
        points[i] = {vertices[i].x, vertices[i].y, vertices[i].z, vertices[i].u, vertices[i].v, 0};
        // polygon3d_f takes an array of pointers to vertices, not the vertices themselves.
        list[i] = &points[i];
    }
    polygon3d_f(dest->bitmap, POLYTYPE_PTEX, texture->bitmap, count, list);
}

}  // namespace peerbench::allegro4
