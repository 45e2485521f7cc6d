// The Allegro 4 side of the image rows: memory bitmaps, no display.
#include "peers_image_allegro.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace peerbench::image_allegro {

struct Bitmap {
    BITMAP* bitmap;
};

Bitmap* make_bitmap(int depth, int width, int height) {
    // system_driver is null until Allegro is installed, so later calls skip this; passing atexit
    // lets Allegro register its own shutdown.
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    BITMAP* b = create_bitmap_ex(depth, width, height);
    return b ? new Bitmap{b} : nullptr;
}

// Addresses bytes, not pixels: at 32 bits pixel x starts at byte 4 * x. y is not range-checked.
unsigned char* row(Bitmap* b, int y) { return b->bitmap->line[y]; }

// Allegro divides a full turn into 256 units held in 16.16 fixed point, so 90 degrees becomes 64.
void rotate_sprite(Bitmap* dest, Bitmap* sprite, double degrees) {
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
    // Both arrays hold 8 entries, so vertices past the eighth are dropped.
    if (count > 8) count = 8;
    for (int i = 0; i < count; ++i) {
        points[i] = {vertices[i].x, vertices[i].y, vertices[i].z, vertices[i].u, vertices[i].v, 0};
        list[i] = &points[i];
    }
    polygon3d_f(dest->bitmap, POLYTYPE_PTEX, texture->bitmap, count, list);
}

}  // namespace peerbench::image_allegro
