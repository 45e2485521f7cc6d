#include "entries.h"
#include "still_images.h"

#include <KTWIN.H>

namespace fuzzing {

void pcx(const uint8_t* data, size_t size) {
    Machine machine;
    const std::string path = write_scratch("input.pcx", data, size);
    // The caller's records, exactly as large as the interface says, so a write past them is caught.
    Bytes header(128), palette(768);
    int width = 0, height = 0, minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (kt_pcxhead(path.c_str(), header.data()) == 0) {
        kt_pcxsize(header.data(), &width, &height);
        kt_pcxrange(header.data(), &minx, &maxx, &miny, &maxy);
    }
    kt_pcxpal(path.c_str(), nullptr);
    kt_pcxpal(path.c_str(), palette.data());
    show_on_every_depth(machine, path, data, size, {"PCX", kt_showpcx, nullptr});
}

}  // namespace fuzzing
