// Bit masks that spread a smaller count of pixels (or rows) evenly over a larger one, one bit per
// pixel, most significant bit of each byte first. Scaling and shearing are both driven by them.
// They live in call-local storage, so any size the caller's images allow fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace kt {

class PixelMask {
public:
    // count bits from the sizes a and b: an accumulator of the smaller size runs against a threshold
    // of the larger one, and each bit whose step passes the threshold is set. With count = the larger
    // size exactly the smaller size's number of bits are set, evenly. The first bit is set for
    // scaling and clear for shearing. count must be at least 1, a and b at least 1.
    PixelMask(int64_t count, int64_t a, int64_t b, bool first_bit)
        : bits_(new (std::nothrow) uint8_t[static_cast<size_t>((count + 7) / 8)]()) {
        if (!bits_) return;
        const int64_t small = a < b ? a : b, large = a < b ? b : a;
        if (first_bit) bits_[0] = 0x80;
        int64_t accumulator = small, threshold = large;
        for (int64_t i = 1; i < count; ++i) {
            accumulator += small;
            if (accumulator > threshold) {
                bits_[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
                threshold += large;
            }
        }
    }

    // False when there was no memory for the mask; the caller then does nothing.
    explicit operator bool() const { return bits_ != nullptr; }
    bool operator[](int64_t i) const { return (bits_[i >> 3] >> (7 - (i & 7))) & 1; }

private:
    std::unique_ptr<uint8_t[]> bits_;
};

}  // namespace kt
