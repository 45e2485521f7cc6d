// The frame every image and video file routine works through: the one open file (its handle and
// the last transfer's byte count live in the graphics state), the image buffer through which file
// data moves in chunks, memory mode (the whole file already lies in the image buffer), and the
// zero-filled row buffer of one call.
//
// One image-file routine runs at a time; each opens at most one file and closes it before it returns.
#pragma once

#include "../core/state.h"

#include <cstddef>
#include <cstdint>

namespace kt {

// Display-routine flags (only the low 16 bits of the argument are tested).
constexpr int kKeepPalette = 1;
constexpr int kAtGraphicsPosition = 2;
constexpr int kMemoryMode = 4;
constexpr int kNoReduction = 8;

// The image buffer as it stands: the application's memory, or the internal area of 4096 bytes
// (also before the library is first started).
struct ByteArea {
    unsigned char* data;
    uint32_t size;
};
ByteArea image_area();

// The one open image file. Opening stores the handle in the graphics state, INVALID_HANDLE_VALUE
// included; the destructor closes a file that was opened, exactly once, on every return path.
class ImageFile {
public:
    ImageFile() = default;
    ~ImageFile() { close(); }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    bool open_for_reading(const char* name);   // shared reading of an existing file
    bool create_for_writing(const char* name);  // replaces a file of that name
    void close();
    bool is_open() const { return open_; }
    // The file outlives this object and closing it becomes the caller's: for a player that keeps
    // its file open from one call to the next.
    void keep_open() { open_ = false; }

private:
    bool open_ = false;
};

// Transfers through the open file; the byte count of each is also left in the graphics state.
uint32_t read_file(void* destination, uint32_t bytes);              // bytes delivered (0 at the end)
bool write_file(const void* source, uint32_t bytes);                // true when every byte was written
bool seek_file(int64_t distance, bool from_end);                     // from the start or the end
int64_t file_size();                                                 // -1 when it cannot be told

// Reads a file, or a memory image, a byte at a time through the image buffer. Once the data has
// run out (a refill delivers nothing, or memory mode reaches the declared size) every further byte
// is absent: the reader never reads outside the bytes it was given.
class ChunkReader {
public:
    // File mode reads the open file in image-buffer-sized chunks; memory mode reads the image buffer
    // up to its declared size. Nothing is read until the first refill.
    explicit ChunkReader(bool memory);
    // Memory mode over an explicit area (for a reader that starts past a header of its own).
    ChunkReader(const unsigned char* data, uint32_t size);

    // File mode: the next chunk, the read pointer at its start. Memory mode: the whole area the
    // first time, nothing after. Returns the bytes now at hand.
    uint32_t refill();
    // Memory mode only: the read pointer back to the area's first byte with all of it at hand.
    void restart();

    // The next byte, or -1 once the data has run out.
    int next() {
        if (left_ == 0 && (ended_ || refill() == 0)) {
            ended_ = true;
            return -1;
        }
        --left_;
        return *at_++;
    }
    // Up to n bytes into the destination (the rest of it is left as it was); returns how many came.
    uint32_t take(unsigned char* destination, uint32_t n);
    // Passes over up to n bytes; returns how many there were.
    uint64_t skip(uint64_t n);

    bool ended() const { return ended_ && left_ == 0; }
    const unsigned char* chunk() const { return chunk_; }  // the current chunk's first byte
    uint32_t chunk_size() const { return chunk_size_; }     // bytes the current chunk holds
    // Moves the read pointer to an offset within the current chunk (at most its size).
    void seek_in_chunk(uint32_t offset);
    bool memory() const { return memory_; }

private:
    bool memory_;
    bool ended_ = false;
    bool loaded_ = false;  // memory mode: the area has been handed out
    const unsigned char* area_;
    uint32_t area_size_;
    const unsigned char* chunk_ = nullptr;
    uint32_t chunk_size_ = 0;
    const unsigned char* at_ = nullptr;
    uint32_t left_ = 0;
};

// Collects output bytes in the image buffer and writes them to the open file whenever it is full.
// A failed write is remembered: ok() tells whether every byte so far reached the file.
class ChunkWriter {
public:
    ChunkWriter();
    void put(unsigned char byte) {
        if (fill_ == area_.size) flush();
        area_.data[fill_++] = byte;
    }
    // A block that fits goes in whole; a longer one byte by byte with flushes between.
    void put_block(const unsigned char* bytes, uint32_t n);
    void flush();  // writes the filled part; collection starts again at the buffer's start
    bool ok() const { return ok_; }

private:
    ByteArea area_;
    uint32_t fill_ = 0;
    bool ok_ = true;
};

// One call's row buffer: fixed, zero-filled global memory, freed when the call returns. A size the
// system cannot give (more than 2 GiB) fails like any refused allocation.
class RowBuffer {
public:
    explicit RowBuffer(uint64_t bytes);
    ~RowBuffer();
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;
    unsigned char* data() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    HGLOBAL memory_ = nullptr;
    unsigned char* data_ = nullptr;
};

}  // namespace kt
