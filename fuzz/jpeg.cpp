#include "entries.h"
#include "still_images.h"

#include <KTWIN.H>

namespace fuzzing {

void jpeg(const uint8_t* data, size_t size) {
    Machine machine;
    const std::string path = write_scratch("input.jpg", data, size);
    // The caller's record, exactly as large as the interface says, so a write past it is caught.
    Bytes header(10);
    int width = 0, height = 0;
    if (kt_jpeghead(path.c_str(), header.data()) == 0) kt_jpegsize(header.data(), &width, &height);
    show_on_every_depth(machine, path, data, size, {"JPEG", kt_showjpeg, nullptr});
}

}  // namespace fuzzing
