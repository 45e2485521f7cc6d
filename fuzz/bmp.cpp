#include "entries.h"
#include "still_images.h"

#include <KTWIN.H>

namespace fuzzing {

void bmp(const uint8_t* data, size_t size) {
    Machine machine;
    const std::string path = write_scratch("input.bmp", data, size);
    // The caller's records, exactly as large as the interface says, so a write past them is caught.
    Bytes header(54), palette(768);
    int width = 0, height = 0;
    if (kt_bmphead(path.c_str(), header.data()) == 0) kt_bmpsize(header.data(), &width, &height);
    kt_bmppal(path.c_str(), nullptr);
    kt_bmppal(path.c_str(), palette.data());
    show_on_every_depth(machine, path, data, size, {"BMP", kt_showbmp, 2});
}

}  // namespace fuzzing
