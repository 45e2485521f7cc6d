// AVI header queries, read straight from the file without the AVI file library: the main header,
// the frame size it gives, and the first stream's colour table.
#include "avi.h"

#include <algorithm>
#include <cstring>

using namespace kt;
using namespace kt::avifile;

namespace {

constexpr uint32_t kHeadBytes = 32;  // RIFF header, hdrl list header and the avih chunk header
constexpr uint32_t kPaletteWindow = 4096;

bool is_avi_start(const unsigned char* p) {
    return get32(p) == fourcc("RIFF") && get32(p + 8) == fourcc("AVI ") && get32(p + 24) == fourcc("avih");
}

}  // namespace

extern "C" {

int KT_API kt_avihead(const char* filename, void* header) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return -1;
    auto* out = static_cast<unsigned char*>(header);
    if (read_file(out, kHeadBytes) != kHeadBytes || !is_avi_start(out)) return -2;
    if (read_file(out, kMainHeaderSize) != kMainHeaderSize) return -2;
    return 0;
}

int KT_API kt_avisize(const void* header, int* width, int* height) {
    const auto* h = static_cast<const unsigned char*>(header);
    *width = static_cast<int>(get32(h + 32));
    *height = static_cast<int>(get32(h + 36));
    return 0;
}

// The colour table of the first stream's format, which must follow the main header as the first
// stream list (stream header, then format) within the file's first 4096 bytes. Every step is
// checked against the bytes read: a layout that leaves them is a short file (-2), a first stream
// that is no video has no colours (0), and no more colours are returned than the format holds.
int KT_API kt_avipal(const char* filename, unsigned char* palette) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return -1;
    unsigned char work[kPaletteWindow];
    const uint64_t got = read_file(work, sizeof work);
    if (got < kHeadBytes || !is_avi_start(work)) return -2;

    uint64_t at = kHeadBytes + uint64_t{get32(work + 28)};  // past the main header
    at += at & 1;
    if (at + 20 > got || get32(work + at) != fourcc("LIST") || get32(work + at + 8) != fourcc("strl") ||
        get32(work + at + 12) != fourcc("strh"))
        return -2;
    const uint64_t stream_header = at + 20;
    const uint64_t stream_header_size = get32(work + at + 16);
    at = stream_header + stream_header_size + (stream_header_size & 1);
    if (stream_header + 4 > got || at + 8 > got || get32(work + at) != fourcc("strf")) return -2;
    const uint64_t format_size = get32(work + at + 4);
    const uint64_t format = at + 8;
    if (get32(work + stream_header) != fourcc("vids")) return 0;
    if (format_size < 40 || format + 40 > got) return -2;

    const uint32_t bits = get16(work + format + 14);
    const uint32_t declared = get32(work + format + 32);
    if (bits > 8 || declared == 0) return 0;
    const uint64_t table = format + 40;
    const uint64_t held = std::min(format_size - 40, got - table) / 4;
    const auto count = static_cast<uint32_t>(std::min<uint64_t>({declared, uint64_t{1} << bits, held}));
    if (palette) {
        for (uint32_t i = 0; i < count; ++i) {
            const unsigned char* q = work + table + 4 * i;
            palette[3 * i] = q[2];
            palette[3 * i + 1] = q[1];
            palette[3 * i + 2] = q[0];
        }
    }
    return static_cast<int>(count);
}

}  // extern "C"
