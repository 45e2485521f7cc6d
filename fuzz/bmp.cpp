#include "entries.h"
#include "still_images.h"

#include <KTWIN.H>

#include <algorithm>

namespace fuzzing {
namespace {

uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// The bytes from the file's start to the end of what the reader takes from its first chunk: the
// info header's fields (of the OS/2 layout or the Windows one), the colour table, and up to the
// pixels' start.
uint64_t first_chunk_needs(const uint8_t* data, size_t size) {
    constexpr size_t kFileHeader = 14;
    if (size < kFileHeader + 4) return kFileHeader + 4;
    const uint64_t info = u32(data + kFileHeader);
    return std::max<uint64_t>({info == 12 ? 26u : 34u, kFileHeader + info, u32(data + 10)});
}

}  // namespace

void bmp(const uint8_t* data, size_t size) {
    Machine machine;
    const std::string path = write_scratch("input.bmp", data, size);
    // The caller's records, exactly as large as the interface says, so a write past them is caught.
    Bytes header(54), palette(768);
    int width = 0, height = 0;
    if (kt_bmphead(path.c_str(), header.data()) == 0) kt_bmpsize(header.data(), &width, &height);
    kt_bmppal(path.c_str(), nullptr);
    kt_bmppal(path.c_str(), palette.data());
    show_on_every_depth(machine, path, data, size, {"BMP", kt_showbmp, first_chunk_needs});
}

}  // namespace fuzzing
