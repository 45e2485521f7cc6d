// The still-image readers' shared run: on every depth, with placements that clip at each edge, the
// image drawn from memory and from the file through an image buffer of the input's choosing, and
// the two pictures held against each other.
#pragma once

#include "harness.h"

namespace fuzzing {

using ShowRoutine = int (*)(const char* filename, int flags);

// Width and height of the buffers the images are drawn into: small, so that most images are
// clipped and both the clipped and the drawn parts of every reader are reached.
constexpr int kBufferWidth = 40;
constexpr int kBufferHeight = 30;

struct StillReader {
    const char* name;
    ShowRoutine show;
    // The BMP reader takes its headers and colour table from the first chunk only: when the image
    // buffer is smaller than the bytes they span, file mode may refuse the file as not a BMP (2),
    // drawing nothing, where memory mode draws. Null for the readers that read on.
    uint64_t (*first_chunk_needs)(const uint8_t* data, size_t size);
};


// Shows the image from memory and from the file at `path` on every depth, and ends the process when
// the two differ.
void show_on_every_depth(Machine& machine, const std::string& path, const uint8_t* data, size_t size,
                         const StillReader& reader);

}  // namespace fuzzing
