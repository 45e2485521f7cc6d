// What the animation and video players share: the surface lock of one play call, and the show
// loop that plays frames into the focused window.
#pragma once

#include "../core/pixels.h"
#include "../core/state.h"

#include <KTWIN.H>

#include <cstdint>

namespace kt {

// The lock of one play call, let go around the palette calls in the DirectX variant (the palette
// routines lock what they need themselves).
class PlayLock {
public:
    PlayLock() : held_(lockactivevb()) {}
    ~PlayLock() {
        if (held_) unlockactivevb();
    }
    PlayLock(const PlayLock&) = delete;
    PlayLock& operator=(const PlayLock&) = delete;
    bool held() const { return held_; }

    // Runs f without the surface lock; false when the lock cannot be taken again, which ends
    // playback.
    template <class F>
    bool without(F f) {
        if constexpr (!kDirectX) {
            f();
            return held_;
        }
        if (held_) unlockactivevb();
        f();
        held_ = lockactivevb();
        return held_;
    }

private:
    bool held_;
};

// Plays frame after frame, each stretched over the focused window's client area, until Escape or
// until the passes run out (0: until Escape). play_one plays one frame and tells whether it did;
// rewind goes back to where a later pass starts. A pass that plays nothing ends the show, so what
// cannot be drawn cannot keep it going for ever.
template <class Play, class Rewind>
void show_passes(int passes, Play play_one, Rewind rewind) {
    constexpr int kEscapeScanCode = 1;
    RECT client{};
    GetClientRect(GetFocus(), &client);
    auto passes_left = static_cast<uint32_t>(passes);
    bool played_this_pass = false;
    for (;;) {
        if (play_one()) {
            played_this_pass = true;
            kt_vbscale(0, graphics.width - 1, 0, graphics.height - 1, 0, client.right - 1, 0, client.bottom - 1);
            if (kt_kbtest(kEscapeScanCode)) return;
            continue;
        }
        if (!played_this_pass) return;
        if (passes_left != 0 && --passes_left == 0) return;
        played_this_pass = false;
        rewind();
    }
}

}  // namespace kt
