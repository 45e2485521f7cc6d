// What Tintfold and Tintpair share: the check of a 256-colour input, the output name and its
// creation test, and the texts both print.
#pragma once

#include <string>

namespace palette_tool {

enum class ImageType { Bmp = 1, Pcx = 2 };

// A checked 256-colour input: its type (from the header, never the name), its header bytes and
// its palette as 256 R,G,B triplets.
struct Input {
    ImageType type = ImageType::Bmp;
    unsigned char header[128] = {};
    unsigned char palette[768] = {};
};

// Prints the banner, the program's two description lines and its usage line.
void print_usage(const char* program, const char* line1, const char* line2, const char* usage);

// Reads the header and palette of a 256-colour BMP or PCX file into input. On failure the reason
// has been printed and the program must end with exit code 1.
bool check_input(const std::string& name, Input& input);

// The output name: ".bmp" or ".pcx" appended when the name has no '.' anywhere.
std::string add_extension(const std::string& name, ImageType type);

// The output: its name as typed, for messages, and the file that name finally names (through any
// symbolic links), which is the one written; a device is written by its name.
struct Output {
    std::string name;
    std::string path;
    bool device = false;
};

// Whether the output file can be written, without changing or removing a file that exists; on
// success output describes it. On failure the message has been printed and the program must end
// with exit code 1.
bool check_output(const std::string& name, Output& output);

// The input's width and height (its row count, also for a top-down BMP) from its header.
void image_size(const Input& input, int& width, int& height);

// Starts the library and opens an 8-bit buffer of the input's size; its handle, or -1 (the
// library shut down again and the reason printed).
int open_buffer(const std::string& name, const Input& input);
// Closes and frees the buffer and shuts the library down; kt_vbfin's result.
int close_buffer(int handle);

// Draws the input file into the open buffer with the given display flags; on failure prints why.
bool show_input(const std::string& name, const Input& input, int flags);

// Writes the region 0..maxx, 0..maxy of the open buffer in the input's format (8 bits for BMP);
// on failure prints why. The image is written beside the output and replaces it only once complete,
// so a failure leaves an existing output (the input itself, perhaps) as it was; the new file keeps
// the output's permissions (from before any of the image is in it), owner, group and attributes.
// Where it could not keep them all, or the output has other names, the complete image is copied into
// the output, which stays the same file. Only where the user's permissions refuse a new file beside
// it is the output written in place. A failure after the output was touched says that it is now
// incomplete.
bool write_output(const Output& output, const Input& input, int maxx, int maxy);

// Prints a message with one file name in it, and a line break.
void report(const char* format, const std::string& name);

}  // namespace palette_tool
