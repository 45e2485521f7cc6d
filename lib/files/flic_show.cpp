// Showing an animation in the focused window: frame after frame into the active buffer, each
// stretched over the window's client area, pass after pass until Escape or the passes run out.
#include "flic.h"

using namespace kt;

extern "C" {

// Passes after the first start at frame 2, since an animation's last (ring) frame turns the picture
// back into frame 1. A pass that plays nothing ends the show, so an animation without playable
// frames cannot keep it going for ever.
int KT_API kt_showflic(const char* filename, int passes, int flags) {
    unsigned char context[16];
    const int opened = kt_flicopen(filename, context);
    if (opened != 0) return opened;
    show_passes(
        passes, [&] { return kt_flicplay(context, 1, flags) > 0; },
        [&] {
            kt_flicskip(context, -1);
            kt_flicskip(context, 1);
        });
    return kt_flicdone(context);
}

}  // extern "C"
