// Showing an animation in the focused window: frame after frame into the active buffer, each
// stretched over the window's client area, pass after pass until Escape or the passes run out.
#include "flic.h"

using namespace kt;

namespace {

constexpr int kEscapeScanCode = 1;

}  // namespace

extern "C" {

// Passes after the first start at frame 2, since an animation's last (ring) frame turns the picture
// back into frame 1. A pass that plays nothing ends the show, so an animation without playable
// frames cannot keep it going for ever.
int KT_API kt_showflic(const char* filename, int passes, int flags) {
    unsigned char context[16];
    const int opened = kt_flicopen(filename, context);
    if (opened != 0) return opened;
    RECT client{};
    GetClientRect(GetFocus(), &client);
    auto passes_left = static_cast<uint32_t>(passes);  // 0: until Escape
    bool played_this_pass = false;
    for (;;) {
        if (kt_flicplay(context, 1, flags) > 0) {
            played_this_pass = true;
            kt_vbscale(0, graphics.width - 1, 0, graphics.height - 1, 0, client.right - 1, 0, client.bottom - 1);
            if (kt_kbtest(kEscapeScanCode)) break;
            continue;
        }
        if (!played_this_pass) break;
        if (passes_left != 0 && --passes_left == 0) break;
        played_this_pass = false;
        kt_flicskip(context, -1);
        kt_flicskip(context, 1);
    }
    return kt_flicdone(context);
}

}  // extern "C"
