// The Allegro 4 side of the drawing and copy rows: memory bitmaps, no display.
#include "peers_draw_allegro.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace peerbench::allegro4 {

struct Bitmap {
    BITMAP* bitmap;
};

Bitmap* make_bitmap(int depth, int width, int height) {
    // SYSTEM_NONE lets memory bitmaps work without a window or display. The atexit argument lets
    // Allegro register its own shutdown.
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    BITMAP* b = create_bitmap_ex(depth, width, height);
    // Null means that Allegro could not create the bitmap, and no wrapper is allocated then.
    return b ? new Bitmap{b} : nullptr;
}

unsigned char* row(Bitmap* b, int y) { return b->bitmap->line[y]; }
// The value depends on the bitmap's depth, so ask for it from the bitmap being filled.
int mask_colour(Bitmap* b) { return bitmap_mask_color(b->bitmap); }

void clear_to_colour(Bitmap* b, int colour) { clear_to_color(b->bitmap, colour); }
// The leading :: names Allegro's global function rather than this wrapper of the same name.
void floodfill(Bitmap* b, int x, int y, int colour) { ::floodfill(b->bitmap, x, y, colour); }
void rectfill(Bitmap* b, int x0, int y0, int x1, int y1, int colour) { ::rectfill(b->bitmap, x0, y0, x1, y1, colour); }
void circlefill(Bitmap* b, int x, int y, int radius, int colour) { ::circlefill(b->bitmap, x, y, radius, colour); }
void ellipsefill(Bitmap* b, int x, int y, int rx, int ry, int colour) { ::ellipsefill(b->bitmap, x, y, rx, ry, colour); }
void polygon(Bitmap* b, int count, const int* xy, int colour) { ::polygon(b->bitmap, count, xy, colour); }

// Source pixels equal to the mask colour leave dest as it was.
void masked_blit(Bitmap* source, Bitmap* dest, int sx, int sy, int dx, int dy, int width, int height) {
    ::masked_blit(source->bitmap, dest->bitmap, sx, sy, dx, dy, width, height);
}

}  // namespace peerbench::allegro4
