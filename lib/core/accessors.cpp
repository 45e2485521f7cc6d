// Accessors: exported functions that hand back library state as the last call that set it left it.
// None needs an active buffer and none changes anything.
#include "state.h"

using namespace kt;

extern "C" {

int KT_API kt_getclip(int* minx, int* maxx, int* miny, int* maxy) {
    *minx = graphics.clip.minx;
    *maxx = graphics.clip.maxx;
    *miny = graphics.clip.miny;
    *maxy = graphics.clip.maxy;
    return 0;
}

// The memory DC; in the native variant the open buffer's DIB section is selected into it.
HDC KT_API kt_getdc(void) { return active.memory_dc; }

int KT_API kt_getdepth(void) { return graphics.depth; }

// Width and height minus 1 of the buffer opened last (-1 before any), kept after it is closed.
int KT_API kt_getmaxx(void) { return static_cast<int>(static_cast<uint32_t>(graphics.width) - 1u); }
int KT_API kt_getmaxy(void) { return static_cast<int>(static_cast<uint32_t>(graphics.height) - 1u); }

int KT_API kt_getxpos(void) { return graphics.x; }
int KT_API kt_getypos(void) { return graphics.y; }
int KT_API kt_getxbox(void) { return graphics.xbox; }
int KT_API kt_getybox(void) { return graphics.ybox; }
int KT_API kt_getxjust(void) { return graphics.xjust; }
int KT_API kt_getyjust(void) { return graphics.yjust; }

}  // extern "C"
