// The BMP file layout as the reader and the queries take it: the 14-byte file header, an info
// header of the OS/2 (12 bytes) or Windows (any other size) layout, the colour table up to the
// pixel data, and rows padded to 4 bytes.
#pragma once

#include <cstdint>

namespace kt::bmp {

constexpr uint32_t kSignature = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kOs2InfoSize = 12;
constexpr uint32_t kWindowsInfoSize = 40;
constexpr uint32_t kHeaderSize = kFileHeaderSize + kWindowsInfoSize;  // what kt_bmphead copies

inline uint32_t u16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
inline uint32_t u32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline int32_t s32(const unsigned char* p) { return static_cast<int32_t>(u32(p)); }

inline void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline bool has_signature(const unsigned char* p) { return u16(p) == kSignature; }

// Bytes of one stored row of `width` pixels at `bits` per pixel (1, 4, 8 or 24; every other count
// is stored as 1 bit), padded to a multiple of 4. Exact for any 32-bit width.
inline uint64_t row_bytes(uint64_t width, uint32_t bits) {
    const uint64_t packed = bits == 24  ? 3 * width
                            : bits == 8 ? width
                            : bits == 4 ? (width + 1) / 2
                                        : (width + 7) / 8;
    return (packed + 3) & ~uint64_t{3};
}

// One colour table entry as R,G,B: the table stores B, G, R (and a fourth byte after a Windows
// header).
inline void entry_to_triplet(const unsigned char* entry, unsigned char* rgb) {
    rgb[0] = entry[2];
    rgb[1] = entry[1];
    rgb[2] = entry[0];
}

}  // namespace kt::bmp
