// The fuzz entries: each takes one input through a reader of outside data the way an application
// or a user hands it over, and returns when the reader is done with it. The fuzz targets call them
// for every input; the replay tests call them for every committed finding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// BMP, PCX and JPEG files: the header queries on the file, then display from memory and from the
// file (through image buffers of the input's sizes) into buffers of every depth with the palette,
// placement and clipping flags, the two pictures alike.
void bmp(const uint8_t* data, size_t size);
void pcx(const uint8_t* data, size_t size);
void jpeg(const uint8_t* data, size_t size);
// FLI/FLC animations: the header query, the whole show, and playing, skipping and rewinding from
// memory and from the file (through image buffers of the input's sizes) into buffers of every
// depth, the two alike.
void flic(const uint8_t* data, size_t size);
// AVI files: the header and palette readers, the whole show, and playback through the AVI file
// library into buffers of every depth.
void avi(const uint8_t* data, size_t size);
// A DIB put on the clipboard by another program, pasted into buffers of every depth.
void clipboard(const uint8_t* data, size_t size);
// A zip archive extracted whole by the extraction kit, and one member of it by name.
void unzip(const uint8_t* data, size_t size);
// UnInstall.log read by the uninstaller (which deletes nothing here: see the entry).
void uninstall(const uint8_t* data, size_t size);
// An image given to Tintfold, and to Tintpair as both the input and the image to match.
void palette(const uint8_t* data, size_t size);

}  // namespace fuzzing
