// The demo's scene: one page of what the library draws, in panels, into the active buffer.
#pragma once

#include <string>

namespace demo_scene {

// A buffer of 3 x 3 panels above a band the window prints its captions into.
constexpr int kWidth = 304, kHeight = 264;
constexpr int kCaptionTop = 236;

// The files the scene loads: the JPEG and FLC files made beforehand (demo_files.h), the BMP file
// written by draw.
struct Inputs {
    std::string bmp, jpeg, flc;
};

// What the library answered while drawing; the demo reports it.
struct Results {
    int emblem_written = -1;  // kt_makebmp
    int bmp = -1;  // kt_showbmp
    int rotated_width = 0, rotated_height = 0;  // kt_rotsize
    int jpeg = -1;  // kt_showjpeg
    int flic_open = -1, flic_frames = -1;  // kt_flicopen, kt_flicplay
    int texture = -1;  // kt_tmdefine
};

// Draws the whole scene into the active buffer, which is kWidth x kHeight. The BMP file is written
// first, from a small buffer of the same depth; the other inputs must exist.
Results draw(const Inputs& inputs);

}  // namespace demo_scene
