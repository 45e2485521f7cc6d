// Showing an AVI video in the focused window: frame after frame into the active buffer, each
// stretched over the window's client area, pass after pass until Escape or the passes run out.
#include "avi.h"

using namespace kt;
using namespace kt::avifile;

extern "C" {

// A pass that plays nothing (no active buffer, no visible part, no frame the library delivers)
// ends the show, so a video that cannot be drawn cannot keep it going for ever.
int KT_API kt_showavi(const char* filename, int passes, int flags) {
    int context[kContextSize];
    const int opened = kt_aviopen(filename, context);
    if (opened != 0) return opened;
    show_passes(
        passes, [&] { return kt_aviplay(context, 1, flags) > 0; }, [&] { kt_aviskip(context, -1); });
    kt_avidone(context);
    return 0;
}

}  // extern "C"
