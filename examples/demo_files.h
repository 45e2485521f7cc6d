// The demo's input files, made by the demo itself so that nothing binary ships with it: a baseline
// JPEG file and a small FLC animation. (Its BMP file is written by the library, kt_makebmp.)
#pragma once

#include <string>

namespace demo_files {

constexpr int kJpegWidth = 64, kJpegHeight = 48;
constexpr int kFlicWidth = 64, kFlicHeight = 48;

// A baseline JPEG of kJpegWidth x kJpegHeight pixels in colour (YCbCr, no subsampling): a mosaic
// of 8 x 8 blocks, each shaded from left to right. False when the file cannot be written.
bool write_jpeg(const std::string& path);

// An FLC animation of two frames, kFlicWidth x kFlicHeight: the first sets a palette of 256
// colours and draws rings with run-length rows, the second is a stored copy of bands. False when
// the file cannot be written.
bool write_flc(const std::string& path);

}  // namespace demo_files
