// The colours of an animation: its palette as the colour chunks define it, and on 8-bit buffers its
// reduction to the 236 palette entries 10 to 245 that the library leaves to applications.
#include "flic.h"

#include <cstring>
#include <utility>

namespace kt::flic {

uint8_t remap[256];
uint32_t reductions = 0;

namespace {

constexpr int kFreeFirst = 10;
constexpr int kFreeCount = 236;

// These keep their values from one chunk, call and animation to the next: a delta frame's colour
// chunk changes only the colours it lists.
uint8_t animation_palette[256][3];
uint8_t work_palette[256][3];
bool alive[256];

// The translation and colours of the last reduction hold until the animation's palette changes or
// flag 16 replaces the translation: a colour chunk that changes no colour would only make the same
// ones again, at the cost of a search over every pair of colours.
bool reduction_current = false;
bool reduced_without_merging = false;  // flag 8: the animation's own entries 10 to 245

// On 8-bit buffers a colour chunk only changes the animation's palette; the reduction and loading
// wait until a chunk draws or the frame ends (settle_colors). A frame may change its colours in
// thousands of chunks, and only the colours its pictures are drawn with are ever seen.
bool colors_pending = false;
int pending_flags = 0;

void identity_remap() {
    for (int i = 0; i < 256; ++i) remap[i] = static_cast<uint8_t>(i);
}

int distance(const uint8_t* a, const uint8_t* b) {
    const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

// The live colour above i closest to it (the last of equally close ones), or -1 when none is left.
struct Nearest {
    int index = -1;
    int distance = 0;
};

Nearest nearest_above(int i) {
    Nearest n;
    for (int j = i + 1; j < 256; ++j) {
        if (!alive[j]) continue;
        const int d = distance(work_palette[i], work_palette[j]);
        if (n.index < 0 || d <= n.distance) n = {j, d};
    }
    return n;
}

// Merges the closest pair of live colours, the lower index into the higher, until 236 are left;
// of equally close pairs the last in a scan of i, then j, upward wins. Colours do not move when
// merged, so each colour's nearest above it is found once and again only when that one is merged
// away: one pass over every pair and a little more, rather than 20.
void merge_closest() {
    Nearest nearest[256];
    for (int i = 0; i < 255; ++i) nearest[i] = nearest_above(i);
    for (int live = 256; live > kFreeCount; --live) {
        int bi = -1;
        for (int i = 0; i < 255; ++i)
            if (alive[i] && nearest[i].index >= 0 && (bi < 0 || nearest[i].distance <= nearest[bi].distance)) bi = i;
        const int bj = nearest[bi].index;
        for (uint8_t& r : remap)
            if (r == bi) r = static_cast<uint8_t>(bj);
        alive[bi] = false;
        for (int i = 0; i < bi; ++i)
            if (alive[i] && nearest[i].index == bi) nearest[i] = nearest_above(i);
    }
}

// Live colours move down to consecutive places; a merged colour follows the one it was merged into.
void compact() {
    int next = 0;
    for (int i = 0; i < 256; ++i) {
        if (!alive[i]) continue;
        remap[i] = static_cast<uint8_t>(next);
        std::memmove(work_palette[next], work_palette[i], 3);
        ++next;
    }
    for (int i = 0; i < 256; ++i)
        if (!alive[i]) remap[i] = remap[remap[i]];
    for (uint8_t& r : remap) r = static_cast<uint8_t>(r + kFreeFirst);
}

// The animation's palette on an 8-bit buffer: reduced into entries 10 to 245, or with flag 8 its
// own entries 10 to 245 as they are (its other indices then show whatever the palette holds there).
bool load_reduced(int flags, PlayLock& lock) {
    const bool without_merging = (flags & kNoReduction) != 0;
    if (!reduction_current || reduced_without_merging != without_merging) {
        std::memcpy(work_palette, animation_palette, sizeof work_palette);
        for (bool& a : alive) a = true;
        identity_remap();
        if (!without_merging) {
            merge_closest();
            compact();
        }
        reduction_current = true;
        reduced_without_merging = without_merging;
        ++reductions;
    }
    const unsigned char* colors = without_merging ? &work_palette[kFreeFirst][0] : &work_palette[0][0];
    return lock.without([&] { kt_setdacs(kFreeFirst, kFreeCount, colors); });
}

}  // namespace

bool settle_colors(PlayLock& lock) {
    if (!colors_pending) return true;
    colors_pending = false;
    return load_reduced(pending_flags, lock);
}

// Packets are a skip and a count (0 meaning 256) of R,G,B colours; the index wraps at 256 like the
// byte it is, and colours of a packet that would pass entry 255 are read but not kept.
bool color_chunk(Input& in, bool six_bit, int flags, PlayLock& lock) {
    if (flags & kIgnoreColors) {
        identity_remap();
        reduction_current = false;
        return true;
    }
    const bool eight_bit = (graphics.depth & 0xFF) == 8;
    // A chunk cut short is not reduced, but the chunks before it are, with the colours they gave:
    // the palette as it was before this chunk changed it is put back while they are.
    uint8_t before[256][3];
    bool changed = false;
    auto cut_short = [&] {
        if (!eight_bit || !colors_pending) return false;
        if (changed) std::swap(animation_palette, before);
        settle_colors(lock);
        if (changed) {
            std::swap(animation_palette, before);
            reduction_current = false;
        }
        return false;
    };
    const int32_t packets = in.word();
    if (packets < 0) return cut_short();
    int index = 0;
    for (int32_t p = 0; p < packets; ++p) {
        const int skip = in.next();
        const int count_byte = in.next();
        if (count_byte < 0 || skip < 0) return cut_short();
        index = (index + skip) & 0xFF;
        const int count = count_byte == 0 ? 256 : count_byte;
        uint8_t rgb[256 * 3];
        if (!in.take(rgb, static_cast<uint32_t>(count) * 3)) return cut_short();
        const int kept = count < 256 - index ? count : 256 - index;
        for (int k = 0; k < kept * 3; ++k) {
            const auto c = static_cast<uint8_t>(six_bit ? (rgb[k] & 63u) * 255u / 63u : rgb[k]);
            uint8_t& entry = animation_palette[index + k / 3][k % 3];
            if (entry != c) {
                if (eight_bit && !changed) std::memcpy(before, animation_palette, sizeof before);
                changed = true;
                reduction_current = false;
            }
            entry = c;
        }
        if (!eight_bit && !lock.without([&] { kt_setdacs(index, kept, animation_palette[index]); })) return false;
        index = (index + count) & 0xFF;
    }
    if (eight_bit) {
        colors_pending = true;
        pending_flags = flags;
    }
    return true;
}

}  // namespace kt::flic
