// Showing an AVI video in the focused window: frame after frame into the active buffer, each
// stretched over the window's client area, pass after pass until Escape or the passes run out.
#include "avi.h"

using namespace kt;
using namespace kt::avifile;

namespace {

constexpr int kEscapeScanCode = 1;

}  // namespace

extern "C" {

// A pass that plays nothing (no active buffer, no visible part, no frame the library delivers)
// ends the show, so a video that cannot be drawn cannot keep it going for ever.
int KT_API kt_showavi(const char* filename, int passes, int flags) {
    int context[kContextSize];
    const int opened = kt_aviopen(filename, context);
    if (opened != 0) return opened;
    RECT client{};
    GetClientRect(GetFocus(), &client);
    auto passes_left = static_cast<uint32_t>(passes);  // 0: until Escape
    bool played_this_pass = false;
    for (;;) {
        if (kt_aviplay(context, 1, flags) > 0) {
            played_this_pass = true;
            kt_vbscale(0, graphics.width - 1, 0, graphics.height - 1, 0, client.right - 1, 0, client.bottom - 1);
            if (kt_kbtest(kEscapeScanCode)) break;
            continue;
        }
        if (!played_this_pass) break;
        if (passes_left != 0 && --passes_left == 0) break;
        played_this_pass = false;
        kt_aviskip(context, -1);
    }
    kt_avidone(context);
    return 0;
}

}  // extern "C"
