// Pixel access to the active buffer, shared by every routine that reads or writes pixels so that
// each is written once for both variants.
//
// A pixel routine brackets its work with a PixelLock. In the DirectX variant the outermost lock
// locks the active surface (nested brackets lock once); in the native variant it only checks that a
// buffer is active. When the lock is refused (no active buffer, or the surface would not lock) the
// routine does nothing.
//
// Rows are addressed top-down (y = 0 is the top row) in both variants; the native variant stores
// them bottom-up, which row_address and row_step hide.
#pragma once

#include "state.h"

#include <cstddef>
#include <cstdint>

namespace kt {

bool lockactivevb();    // true when the caller may touch pixels; pair with unlockactivevb
void unlockactivevb();

// DirectX variant: the surface side of the bracket. The outermost lock locks the active surface and
// makes row 0 its locked address; a refused lock leaves the count as it was and pixels untouchable.
bool lock_active_surface();
void unlock_active_surface();

class PixelLock {
public:
    PixelLock() : locked_(lockactivevb()) {}
    ~PixelLock() {
        if (locked_) unlockactivevb();
    }
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;
    explicit operator bool() const { return locked_; }

private:
    bool locked_;
};

// Address of row y of the active buffer; only valid inside a PixelLock, for 0 <= y < height.
unsigned char* row_address(int y);

// Bytes from one row to the row below it (negative where rows are stored bottom-up).
ptrdiff_t row_step();

// Bytes per pixel of the active buffer: 1, 2, 3 or 4.
inline int bytes_per_pixel() { return ((graphics.depth & 0xFF) + 7) / 8; }

// True when 16-bit pixels are 5-5-5 (never in the native variant).
inline bool layout_is_555() { return kDirectX && ((pixel_layout16 >> 8) & 0xFF) == 5; }

// Pixel values as stored at each depth: 8-bit index, 16-bit word, 24-bit B,G,R bytes, 32-bit dword.
inline uint32_t read_pixel(const unsigned char* p, int bytes) {
    switch (bytes) {
        case 1: return p[0];
        case 2: return static_cast<uint32_t>(p[0] | (p[1] << 8));
        case 3: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        default: return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
}

inline void write_pixel(unsigned char* p, int bytes, uint32_t value) {
    p[0] = static_cast<unsigned char>(value);
    if (bytes > 1) p[1] = static_cast<unsigned char>(value >> 8);
    if (bytes > 2) p[2] = static_cast<unsigned char>(value >> 16);
    if (bytes > 3) p[3] = static_cast<unsigned char>(value >> 24);
}

// The current colour as the active depth stores it: the index at 8 bits, the low word at 16, the
// low three bytes at 24, the whole value at 32.
inline uint32_t current_pixel() {
    switch (bytes_per_pixel()) {
        case 1: return graphics.color_index;
        case 2: return graphics.color_value & 0xFFFF;
        case 3: return graphics.color_value & 0xFFFFFF;
        default: return graphics.color_value;
    }
}

}  // namespace kt
