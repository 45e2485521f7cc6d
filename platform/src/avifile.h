// The stand-in AVI file library's internals: files, their streams and the RIFF layout they are read
// from and written to. A file's data lives as long as any handle (file, stream or frame
// decompressor) refers to it; a file opened for writing gets its headers and index when the last
// one goes.
#pragma once

#include "file_sharing.h"
#include "machine.h"

#include <vfw.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace standin::avi {

// Where a sample's bytes lie in the file. A size of 0 means "the previous sample again".
struct Chunk {
    uint64_t offset = 0;  // of the data, past the chunk header
    uint32_t size = 0;
    uint32_t flags = 0;
};

struct StreamData {
    AVISTREAMINFOA info{};
    std::vector<unsigned char> format;
    std::vector<Chunk> chunks;
    uint32_t largest_chunk = 0;
};

struct FileData {
    ~FileData();  // a file opened for writing is completed here
    std::string path;
    std::FILE* fp = nullptr;
    SharedOpen shared;  // the share mode the file was opened with, held while it is open
    bool writing = false;
    std::vector<std::shared_ptr<StreamData>> streams;
    // Writing: the headers are laid out when the first sample is written; samples follow them.
    bool laid_out = false;
    uint64_t movi = 0;  // offset of the 'movi' list type, which index offsets count from
    uint64_t end = 0;   // where the next chunk goes
};

struct FileObject : Object {
    static constexpr Kind kKind = Kind::AviFile;
    FileObject() : Object(kKind) {}
    std::shared_ptr<FileData> file;
};

struct StreamObject : Object {
    static constexpr Kind kKind = Kind::AviStream;
    StreamObject() : Object(kKind) {}
    std::shared_ptr<FileData> file;
    std::shared_ptr<StreamData> stream;
    bool compressed = false;  // made by AVIMakeCompressedStream
};

// The block of the frames a decompressor hands out: pages of its own, zero until written, between
// two pages that allow no access. A frame that declares a huge size costs only the pages its
// sample writes; the bytes between the block's end and its last page are out of bounds to
// AddressSanitizer, so a read past a frame is caught as past any heap block.
class FrameBlock {
public:
    FrameBlock() = default;
    ~FrameBlock();
    FrameBlock(const FrameBlock&) = delete;
    FrameBlock& operator=(const FrameBlock&) = delete;
    bool allocate(uint64_t size);  // false when the pages cannot be had
    unsigned char* data() const { return data_; }

private:
    unsigned char* map_ = nullptr;
    size_t map_size_ = 0;
    unsigned char* data_ = nullptr;
    unsigned char* tail_ = nullptr;  // past the block to the end of its last page: poisoned
    size_t tail_size_ = 0;
};

struct FrameObject : Object {
    static constexpr Kind kKind = Kind::GetFrame;
    FrameObject() : Object(kKind) {}
    std::shared_ptr<FileData> file;
    std::shared_ptr<StreamData> stream;
    BITMAPINFOHEADER wanted{};
    // The frames handed out: the header block, then the rows. Each frame clears only the bytes the
    // one before wrote and writes only those its sample holds.
    FrameBlock frame;
    uint64_t written_from = 0, written_to = 0;  // the pixel bytes the last frame wrote
};

// True while AVIFileInit has a use that AVIFileExit has not ended.
bool library_in_use();

// Reads the RIFF layout of an AVI file: each stream's header, format and sample chunks. False when
// the file is not an AVI file.
bool read_layout(std::FILE* fp, FileData& file);

// Writes the RIFF headers of a file being written at offset 0, sized for its streams' formats.
// Returns the offset just past the 'movi' list header, or 0 when the write failed.
uint64_t write_headers(FileData& file);
// Appends the index and patches the RIFF and 'movi' sizes. False when a write failed.
bool write_index(FileData& file);

// A BITMAPINFOHEADER the stand-in can read and write: uncompressed, 1/4/8/16/24/32 bits, a size
// that fits in the format. Frame bytes: rows padded to 4 bytes, 0 when the format is refused.
uint64_t dib_image_size(const std::vector<unsigned char>& format);

}  // namespace standin::avi
