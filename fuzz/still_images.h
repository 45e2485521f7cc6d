// The still-image readers' shared run: header queries and display from the file, then display from
// memory on every depth with placements that clip at each edge.
#pragma once

#include "harness.h"

namespace fuzzing {

using ShowRoutine = int (*)(const char* filename, int flags);

// Width and height of the buffers the images are drawn into: small, so that most images are
// clipped and both the clipped and the drawn parts of every reader are reached.
constexpr int kBufferWidth = 40;
constexpr int kBufferHeight = 30;

// Shows the image from the file at `path` on an 8-bit buffer, and from memory on every depth.
void show_on_every_depth(Machine& machine, const std::string& path, const uint8_t* data, size_t size, ShowRoutine show);

}  // namespace fuzzing
