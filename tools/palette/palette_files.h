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

// The output: its name as typed, by which it is written and named in messages, and whether it is a
// device (or pipe), which is written directly.
struct Output {
    std::string name;
    bool device = false;
};

// Whether the output file can be written, without changing or leaving behind a file; on success
// output describes it. On failure the message has been printed and the program must end with exit
// code 1.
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
// on failure prints why. The whole image is first written into a file of this user's own in the
// temporary folder, then into the output, which stays the same file, with its owner, permissions,
// links and other names: a failure before the output changes (a full disk included) leaves it as it
// was, one after it says that it is now incomplete, and an output this run made is removed again.
bool write_output(const Output& output, const Input& input, int maxx, int maxy);

// Prints a message with one file name in it, and a line break.
void report(const char* format, const std::string& name);

}  // namespace palette_tool
