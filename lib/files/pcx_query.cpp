// kt_pcxhead, kt_pcxpal, kt_pcxrange and kt_pcxsize: a PCX file's header and palette, read
// without drawing anything.
#include "file_access.h"
#include "pcx_header.h"

#include <cstring>

using namespace kt;

namespace {

constexpr int kCannotOpen = -1;
constexpr int kNotPcx = -2;

// The last 769 bytes of the open file, when the file is long enough to hold them after its header
// and they begin with the trailer marker. A file too short for that has no trailer: reading from
// wherever a refused seek left the file would take pixel bytes for colours.
bool read_trailer(unsigned char* trailer) {
    if (file_size() < pcx::kSmallestFileWithTrailer) return false;
    if (!seek_file(-int64_t{pcx::kTrailerSize}, true)) return false;
    return read_file(trailer, pcx::kTrailerSize) == pcx::kTrailerSize && trailer[0] == pcx::kTrailerMarker;
}

}  // namespace

extern "C" {

int KT_API kt_pcxhead(const char* filename, void* header) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return kCannotOpen;
    auto* bytes = static_cast<unsigned char*>(header);
    if (read_file(bytes, pcx::kHeaderSize) != pcx::kHeaderSize || bytes[0] != pcx::kManufacturer) return kNotPcx;
    return 0;
}

// Files before version 5 and 16-colour files keep their colours in the header; 24-bit files have
// none; the rest carry the trailer when they have one, else the header palette serves.
int KT_API kt_pcxpal(const char* filename, unsigned char* palette) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return kCannotOpen;
    unsigned char header[pcx::kHeaderSize];
    if (read_file(header, pcx::kHeaderSize) != pcx::kHeaderSize || header[0] != pcx::kManufacturer) return kNotPcx;
    const int version = static_cast<signed char>(header[pcx::kVersion]);
    const int planes = header[pcx::kPlanes];
    unsigned char trailer[pcx::kTrailerSize];
    const unsigned char* colors = header + pcx::kHeaderPalette;
    int count = 16;
    if (version >= pcx::kTrailerVersion && planes != 4) {
        if (planes == 3) return 0;
        if (read_trailer(trailer)) {
            colors = trailer + 1;
            count = 256;
        }
    }
    if (palette) std::memcpy(palette, colors, static_cast<size_t>(count) * 3);
    return count;
}

int KT_API kt_pcxrange(const void* header, int* minx, int* maxx, int* miny, int* maxy) {
    const auto* bytes = static_cast<const unsigned char*>(header);
    if (bytes[0] != pcx::kManufacturer) {
        *minx = *maxx = *miny = *maxy = -1;
        return 0;
    }
    *minx = static_cast<int>(pcx::word_at(bytes, pcx::kXmin));
    *maxx = static_cast<int>(pcx::word_at(bytes, pcx::kXmax));
    *miny = static_cast<int>(pcx::word_at(bytes, pcx::kYmin));
    *maxy = static_cast<int>(pcx::word_at(bytes, pcx::kYmax));
    return 0;
}

// The window's size as the file states it; an inverted window gives 0 or less.
int KT_API kt_pcxsize(const void* header, int* width, int* height) {
    const auto* bytes = static_cast<const unsigned char*>(header);
    if (bytes[0] != pcx::kManufacturer) {
        *width = *height = -1;
        return 0;
    }
    *width = static_cast<int>(pcx::word_at(bytes, pcx::kXmax)) + 1 - static_cast<int>(pcx::word_at(bytes, pcx::kXmin));
    *height = static_cast<int>(pcx::word_at(bytes, pcx::kYmax)) + 1 - static_cast<int>(pcx::word_at(bytes, pcx::kYmin));
    return 0;
}

}  // extern "C"
