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

// The image buffer an application hands kt_imagebuf before it reads files: a block of exactly its
// size (1 byte to 64 KB), so that a read or write past it is caught, filled with a fixed byte, so
// that a reader that takes bytes no refill delivered draws what memory mode does not; with size 0
// the library's own 4096 bytes. The internal area is restored after.
class FileBuffer {
public:
    explicit FileBuffer(uint32_t size);
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    uint32_t chunk() const;  // the bytes one refill asks for

private:
    unsigned char* bytes_ = nullptr;
    uint32_t size_ = 0;
};

// The image-buffer sizes of one input's file reads, one per read, derived from its bytes: each input
// takes a few (the library's own area, 1 to 3 bytes, a few dozen, its own length and one less, 64 KB,
// any size up to its length or to 64 KB) rather than every size each time, and the same ones again
// when it is replayed.
class FileBufferSizes {
public:
    FileBufferSizes(const uint8_t* data, size_t size);
    uint32_t next();  // 0: the library's own area

private:
    uint64_t hash_;
    uint32_t length_;
    uint32_t reads_ = 0;
};

// The active buffer's pixels, every row in order, and the library palette: what a drawing leaves.
struct Picture {
    Bytes pixels;
    Bytes palette;  // 256 R,G,B triplets
    bool operator==(const Picture&) const = default;
};
Picture take_picture();
// Known pixels and a known palette in the active buffer, so that two drawings start alike.
void start_picture();

// What one way of reading a file did: the results of its calls and the picture it left.
struct Drawn {
    std::vector<int> results;
    Picture picture;
};
// A drawing's reader, depth, flags, place and image buffer (0: the library's own), for a report.
std::string described(const char* reader, const Depth& depth, int flags, int x, int y, uint32_t buffer);
// Ends the process, with what differs, unless the file and memory modes drew alike.
void expect_alike(const Drawn& from_memory, const Drawn& from_file, const std::string& what);

// The process's scratch directory (made on first use, removed at exit), as a host path.
const std::string& scratch_dir();
// Writes the bytes to a file of that name in the scratch directory; its host path.
std::string write_scratch(const std::string& name, const uint8_t* data, size_t size);

// A host path as a Windows program names it: rooted, with backslashes.
std::string windows_path(const std::string& host);

}  // namespace fuzzing
