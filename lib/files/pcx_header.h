// The PCX file layout both the reader and the writer use: a 128-byte little-endian header, the
// run-length coded scan lines after it, and for 256-colour images a 769-byte palette trailer.
#pragma once

#include <cstdint>

namespace kt::pcx {

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kTrailerSize = 769;  // the marker byte, then 256 R,G,B triplets
constexpr unsigned char kManufacturer = 10;
constexpr unsigned char kTrailerMarker = 12;
constexpr unsigned char kRunFlag = 0xC0;  // a byte at or above it is a run count in its low 6 bits
constexpr int kMaxRun = 63;

// Header field offsets.
constexpr int kVersion = 1;
constexpr int kEncoding = 2;
constexpr int kBitsPerPixel = 3;
constexpr int kXmin = 4;
constexpr int kYmin = 6;
constexpr int kXmax = 8;
constexpr int kYmax = 10;
constexpr int kHres = 12;
constexpr int kVres = 14;
constexpr int kHeaderPalette = 16;  // 16 R,G,B triplets
constexpr int kPlanes = 65;
constexpr int kBytesPerLine = 66;
constexpr int kPaletteInfo = 68;

// The version whose files may carry the palette trailer.
constexpr int kTrailerVersion = 5;

inline uint32_t word_at(const unsigned char* header, int offset) {
    return static_cast<uint32_t>(header[offset] | header[offset + 1] << 8);
}

inline void put_word(unsigned char* header, int offset, uint32_t value) {
    header[offset] = static_cast<unsigned char>(value);
    header[offset + 1] = static_cast<unsigned char>(value >> 8);
}

// A trailer is only believed when the whole of it lies after the header, so that no header or
// pixel byte can be taken for a palette.
constexpr int64_t kSmallestFileWithTrailer = int64_t{kHeaderSize} + kTrailerSize;

}  // namespace kt::pcx
