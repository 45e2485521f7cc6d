// BMP queries: the file header, the colour table and the image size, without drawing.
#include "bmp_format.h"
#include "file_access.h"

#include <algorithm>
#include <cstring>

using namespace kt;
using namespace kt::bmp;

extern "C" {

// Copies the first 54 bytes of the file; on a short file the copy stays partial and the result is -2.
int KT_API kt_bmphead(const char* filename, void* header) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return -1;
    if (header == nullptr) return -2;
    auto* bytes = static_cast<unsigned char*>(header);
    if (read_file(bytes, kHeaderSize) != kHeaderSize || !has_signature(bytes)) return -2;
    return 0;
}

// The number of colour table entries, and with a palette pointer the entries as R,G,B triplets.
// A table that would end before it starts, or that the file does not hold, is a bad header. At most
// 256 entries are counted and written: no pixel of a BMP can use more, and the caller's palette is
// not made for more.
int KT_API kt_bmppal(const char* filename, unsigned char* palette_rgb) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return -1;
    unsigned char head[18];
    if (read_file(head, sizeof head) != sizeof head || !has_signature(head)) return -2;
    const uint64_t offbits = u32(head + 10);
    const uint32_t info_size = u32(head + 14);
    const uint64_t table_start = uint64_t{kFileHeaderSize} + info_size;
    if (offbits < table_start) return -2;
    const uint64_t table_bytes = offbits - table_start;
    if (table_bytes == 0) return 0;

    const uint32_t entry = info_size == kOs2InfoSize ? 3 : 4;
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(table_bytes / entry, 256));
    if (count == 0) return 0;
    unsigned char table[256 * 4];
    const uint32_t wanted = count * entry;
    if (!seek_file(static_cast<int64_t>(table_start), false) || read_file(table, wanted) != wanted) return -2;
    if (palette_rgb != nullptr)
        for (uint32_t i = 0; i < count; ++i) entry_to_triplet(table + i * entry, palette_rgb + 3 * i);
    return static_cast<int>(count);
}

// Width and height from a header that kt_bmphead filled; a top-down file gives a negative height.
int KT_API kt_bmpsize(const void* header, int* width, int* height) {
    const auto* h = static_cast<const unsigned char*>(header);
    int w = -1, ht = -1;
    if (h != nullptr && has_signature(h)) {
        if (u32(h + 14) == kOs2InfoSize) {
            w = static_cast<int>(u16(h + 18));
            ht = static_cast<int>(u16(h + 20));
        } else {
            w = s32(h + 18);
            ht = s32(h + 22);
        }
    }
    if (width) *width = w;
    if (height) *height = ht;
    return 0;
}

}  // extern "C"
