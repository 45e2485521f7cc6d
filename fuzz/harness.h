// What every fuzz entry shares: a fresh stand-in machine per input with the application window the
// library draws through, buffers of each depth the variant can have, and a scratch directory for
// the readers that take a file name.
//
// An entry is the whole work of one input; the fuzz targets and the replay tests call the same
// entries, so a finding replays in the ordinary tests exactly as the fuzzer ran it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

using Bytes = std::vector<unsigned char>;

// A buffer depth: 8, 16 (5-6-5, or 5-5-5 in the DirectX variant), 24 or 32 bits.
struct Depth {
    int bits;
    bool layout555;
};
// Every depth a buffer of this variant can have.
const std::vector<Depth>& all_depths();

// The machine of one input: reset, with a focused window whose DC the library is given. Its end
// shuts the library down, closes the window and resets the machine again, so that an input leaves
// nothing behind (and what it made is freed within it, as the fuzzer's leak check expects).
class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Starts the library on a display that holds the depth and opens a buffer of that depth;
    // false when that fails (then the library is down again).
    bool open_buffer(const Depth& depth, int width, int height);
    // Closes and frees the buffer and shuts the library down.
    void close_buffer();

private:
    void* window_ = nullptr;
    void* dc_ = nullptr;
};

// Once the library is down and the window gone, nothing an input made may be alive in the
// machine: an open file, a memory block or a GDI or DirectDraw object left there is a reader's
// leak, which ends the process like any other finding.
void expect_nothing_left();

// The caller's memory a memory-mode reader is given: exactly the input's bytes in a block of their
// own, so a read past them is caught, handed to kt_imagebuf; the internal area is restored after.
class MemoryImage {
public:
    MemoryImage(const uint8_t* data, size_t size);
    ~MemoryImage();
    MemoryImage(const MemoryImage&) = delete;
    MemoryImage& operator=(const MemoryImage&) = delete;
    bool usable() const { return usable_; }  // empty inputs have no memory image

private:
    unsigned char* bytes_ = nullptr;
    bool usable_ = false;
};

// The process's scratch directory (made on first use, removed at exit), as a host path.
const std::string& scratch_dir();
// Writes the bytes to a file of that name in the scratch directory; its host path.
std::string write_scratch(const std::string& name, const uint8_t* data, size_t size);

// A host path as a Windows program names it: rooted, with backslashes.
std::string windows_path(const std::string& host);

}  // namespace fuzzing
