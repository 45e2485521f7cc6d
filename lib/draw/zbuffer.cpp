// Z-buffers: allocation, the current z-buffer, frames and the depth of a view-space z. In the
// DirectX variant with a Direct3D z surface the four functions drive the device's z test instead.
#include "zbuffer.h"

#include "zbuffer_direct3d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace kt;

namespace {

// The z-buffer kt_zbopen made current: its memory block and how many words it holds. It is
// current only while the state's address is still its address.
struct CurrentZBuffer {
    HGLOBAL handle = nullptr;
    uint32_t* words = nullptr;
    uint64_t count = 0;
};
CurrentZBuffer current;

bool current_is_open() { return current.words && graphics.zbuffer == reinterpret_cast<intptr_t>(current.words); }

uint64_t active_words() {
    const int64_t width = graphics.width, height = graphics.height;
    return width > 0 && height > 0 ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) : 0;
}

// Zeroes the words the active buffer uses, as far as the z-buffer has them.
void clear_current() {
    if (!current_is_open()) return;
    const uint64_t n = std::min(active_words(), current.count);
    std::memset(current.words, 0, static_cast<size_t>(n) * sizeof(uint32_t));
}

}  // namespace

namespace kt {

// 2^24 / |z| = 2^(77 - e) / m for |z| = m * 2^(e - 53) with a 53-bit m, so the whole part of the
// quotient is exact by long division, one bit at a time, keeping the low 32 bits of the result.
uint32_t depth_of(double z) {
    if (std::isnan(z)) return 0;
    const double a = std::fabs(z);
    if (a == 0.0) return 0xFFFFFFFFu;
    if (std::isinf(a)) return 0;
    int e = 0;
    const double fraction = std::frexp(a, &e);  // a = fraction * 2^e, fraction in [0.5, 1)
    const auto m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int k = 77 - e;
    if (k < 52) return 0;  // 2^k < m: below one
    uint64_t remainder = 0;
    uint32_t quotient = 0;
    for (int bit = k; bit >= 0; --bit) {  // the dividend 2^k is a 1 followed by k zeros
        remainder = (remainder << 1) | (bit == k ? 1 : 0);
        quotient <<= 1;
        if (remainder >= m) {
            remainder -= m;
            quotient |= 1;
        }
    }
    return quotient;
}

uint32_t* zbuffer_words() {
    if (!current_is_open() || current.count < active_words()) return nullptr;
    return current.words;
}

}  // namespace kt

extern "C" {

// Rows of the z-buffer are as long as the buffer's rows, rounded up to 4 pixels.
intptr_t KT_API kt_zballoc(int width, int height) {
    if constexpr (kDirectX) {
        if (direct3d_zbuffer()) return direct3d_zbuffer_handle();
    }
    const int64_t words = ((int64_t{width} + 3) & ~int64_t{3}) * height;
    if (words < 0 || words > INT32_MAX / 4) return 0;  // no block of 2 GiB or more
    return reinterpret_cast<intptr_t>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(words * 4)));
}

// A handle that is not a z-buffer from kt_zballoc leaves no z-buffer current, so that z-buffered
// drawing does nothing until a good one is opened.
int KT_API kt_zbopen(intptr_t handle) {
    if constexpr (kDirectX) {
        if (direct3d_zbuffer()) return static_cast<int>(direct3d_zbuffer_open());
    }
    const auto h = reinterpret_cast<HGLOBAL>(handle);
    void* words = h ? GlobalLock(h) : nullptr;
    if (words) GlobalUnlock(h);  // fixed memory: the address stays valid until the block is freed
    current = words ? CurrentZBuffer{h, static_cast<uint32_t*>(words), GlobalSize(h) / 4} : CurrentZBuffer{};
    graphics.zbuffer = reinterpret_cast<intptr_t>(current.words);
    graphics.zframe = 0;
    clear_current();
    return 0;
}

// 256 frames between clears: the stamp goes 0, 2^24, ..., 255 * 2^24, and the next frame clears.
int KT_API kt_zbframe(void) {
    if constexpr (kDirectX) {
        if (direct3d_zbuffer()) return static_cast<int>(direct3d_zbuffer_clear());
    }
    const uint32_t stamp = zbuffer_stamp() + (uint32_t{1} << 24);
    graphics.zframe = static_cast<int32_t>(stamp);
    if (stamp == 0) clear_current();
    return 0;
}

// A software z-buffer is freed whether or not a Direct3D device is in use. Freeing the current
// z-buffer leaves none current.
int KT_API kt_zbfree(intptr_t handle) {
    if constexpr (kDirectX) {
        if (direct3d_zbuffer()) {
            direct3d_zbuffer_free();  // the device's z surface, whatever the handle
            return 0;
        }
    }
    const auto h = reinterpret_cast<HGLOBAL>(handle);
    if (!h || !GlobalLock(h)) return 0;
    GlobalUnlock(h);
    if (h == current.handle) {
        if (current_is_open()) graphics.zbuffer = 0;
        current = CurrentZBuffer{};
    }
    GlobalFree(h);
    return 0;
}

}  // extern "C"
