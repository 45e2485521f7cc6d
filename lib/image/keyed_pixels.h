// Pixels of a size known when compiling, loaded and stored whole, and the keyed store that the
// transparent transfers share.
#pragma once

#include <cstdint>
#include <cstring>

namespace kt {

// The pixel as stored: a byte, a 16-bit word, B, G, R read as 0x00RRGGBB, or a dword.
template <int Bytes>
inline uint32_t load_pixel(const unsigned char* p) {
    if constexpr (Bytes == 1) {
        return *p;
    } else if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else if constexpr (Bytes == 3) {
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    } else {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes>
inline void store_pixel(unsigned char* p, uint32_t v) {
    if constexpr (Bytes == 1) {
        *p = static_cast<unsigned char>(v);
    } else if constexpr (Bytes == 2) {
        const auto w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else if constexpr (Bytes == 3) {
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        p[2] = static_cast<unsigned char>(v >> 16);
    } else {
        std::memcpy(p, &v, 4);
    }
}

// Stores v at p, or, when skip is true, stores back the pixel p has. The choice is a mask rather
// than a branch, so that a row of pixels is one load, one select and one store each, which the
// compiler does several at a time, and transparent pixels scattered anywhere cost nothing more.
template <int Bytes>
inline void store_unless(unsigned char* p, uint32_t v, bool skip) {
    const uint32_t keep = 0u - static_cast<uint32_t>(skip);
    store_pixel<Bytes>(p, (v & ~keep) | (load_pixel<Bytes>(p) & keep));
}

}  // namespace kt
