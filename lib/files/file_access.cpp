// The image-file frame: the one open file, chunked reading and writing through the image buffer,
// and the per-call row buffer.
#include "file_access.h"

#include <algorithm>
#include <cstring>

namespace kt {

// The area is looked up afresh on each call, but ChunkReader and ChunkWriter keep the result they
// got when constructed, so a change of image buffer does not reach one that already exists.
ByteArea image_area() {
    if (image_buffer.data == nullptr || image_buffer.size <= 0)
        return {image_buffer.internal, static_cast<uint32_t>(kImageBufferSize)};
    return {image_buffer.data, static_cast<uint32_t>(image_buffer.size)};
}

bool ImageFile::open_for_reading(const char* name) {
    // Closing comes first because the next line overwrites the only copy of the handle.
    close();
    graphics.file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    open_ = graphics.file != INVALID_HANDLE_VALUE;
    return open_;
}

bool ImageFile::create_for_writing(const char* name) {
    close();
    graphics.file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    open_ = graphics.file != INVALID_HANDLE_VALUE;
    return open_;
}

// The handle stays in the graphics state after closing; nothing relies on it between calls.
void ImageFile::close() {
    // keep_open clears this flag too, which is how the destructor comes to leave such a file open.
    if (!open_) return;
    CloseHandle(graphics.file);
    open_ = false;
}

uint32_t read_file(void* destination, uint32_t bytes) {
    // Starts at 0 so that a read that fails counts as one that delivers nothing, just like the end
    // of the file.
    DWORD count = 0;
    ReadFile(graphics.file, destination, bytes, &count, nullptr);  // what arrived is what counts
    count = std::min<DWORD>(count, bytes);
    graphics.file_bytes = static_cast<int32_t>(count);
    return count;
}

bool write_file(const void* source, uint32_t bytes) {
    DWORD count = 0;
    const BOOL done = WriteFile(graphics.file, source, bytes, &count, nullptr);
    graphics.file_bytes = static_cast<int32_t>(count);
    return done && count == bytes;
}

bool seek_file(int64_t distance, bool from_end) {
    // Without a high part the distance is a signed 32-bit value; a larger one would be cut by the
    // cast and land elsewhere.
    if (distance < INT32_MIN || distance > INT32_MAX) return false;
    SetLastError(0);
    const DWORD at = SetFilePointer(graphics.file, static_cast<LONG>(distance), nullptr, from_end ? FILE_END : FILE_BEGIN);
    return !(at == INVALID_SET_FILE_POINTER && GetLastError() != 0);
}

int64_t file_size() {
    DWORD high = 0;
    // 0xFFFFFFFF is both the failure mark and a possible low half of a size, so only an error code
    // cleared beforehand tells them apart.
    SetLastError(0);
    const DWORD low = GetFileSize(graphics.file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0) return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

ChunkReader::ChunkReader(bool memory) : memory_(memory) {
    const ByteArea area = image_area();
    area_ = area.data;
    area_size_ = area.size;
}

ChunkReader::ChunkReader(const unsigned char* data, uint32_t size)
    : memory_(true), area_(data), area_size_(data ? size : 0) {}

// Bytes of the current chunk not yet taken are dropped, in memory mode as well, where a second
// call ends the data.
uint32_t ChunkReader::refill() {
    if (memory_) {
        if (loaded_) {
            left_ = 0;
            return 0;
        }
        loaded_ = true;
        restart();
        return left_;
    }
    // The chunk always fills the image buffer from its start; what arrived is all that may be read.
    chunk_ = area_;
    // Casting const away is sound here: file mode comes only from the constructor that uses the
    // writable image buffer.
    chunk_size_ = read_file(const_cast<unsigned char*>(area_), area_size_);
    at_ = chunk_;
    left_ = chunk_size_;
    if (left_ > 0) ended_ = false;
    return left_;
}

void ChunkReader::restart() {
    chunk_ = area_;
    chunk_size_ = area_size_;
    at_ = chunk_;
    left_ = chunk_size_;
    loaded_ = true;
    ended_ = false;
}

// A request may span chunks: with 4 bytes left and 10 wanted, 4 are copied, a refill follows, then
// 6 more.
uint32_t ChunkReader::take(unsigned char* destination, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        if (left_ == 0 && (ended_ || refill() == 0)) {
            ended_ = true;
            break;
        }
        const uint32_t part = std::min(left_, n - done);
        std::memcpy(destination + done, at_, part);
        at_ += part;
        left_ -= part;
        done += part;
    }
    return done;
}

// Passes over file data by reading it chunk by chunk, not by seeking, so the file position stays
// in step with the chunks.
uint64_t ChunkReader::skip(uint64_t n) {
    uint64_t done = 0;
    while (done < n) {
        if (left_ == 0 && (ended_ || refill() == 0)) {
            ended_ = true;
            break;
        }
        const auto part = static_cast<uint32_t>(std::min<uint64_t>(left_, n - done));
        at_ += part;
        left_ -= part;
        done += part;
    }
    return done;
}

void ChunkReader::seek_in_chunk(uint32_t offset) {
    offset = std::min(offset, chunk_size_);
    at_ = chunk_ + offset;
    left_ = chunk_size_ - offset;
}

ChunkWriter::ChunkWriter() : area_(image_area()) {}

void ChunkWriter::put_block(const unsigned char* bytes, uint32_t n) {
    // fill_ never exceeds the size, so the subtraction cannot wrap, whereas fill_ + n could.
    if (n <= area_.size - fill_) {
        std::memcpy(area_.data + fill_, bytes, n);
        fill_ += n;
        return;
    }
    for (uint32_t i = 0; i < n; ++i) put(bytes[i]);
}

// Needed once after the last byte, since put flushes only a full buffer and no destructor writes
// the rest.
void ChunkWriter::flush() {
    if (fill_ > 0 && !write_file(area_.data, fill_)) ok_ = false;
    fill_ = 0;
}

RowBuffer::RowBuffer(uint64_t bytes) {
    if (bytes == 0 || bytes > 0x7FFFFFFFu) return;
    // GPTR zero-fills the memory; kt_makebmp relies on that for its row padding.
    memory_ = GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes));
    data_ = memory_ ? static_cast<unsigned char*>(GlobalLock(memory_)) : nullptr;
    if (memory_ && !data_) {
        GlobalFree(memory_);
        memory_ = nullptr;
    }
}

RowBuffer::~RowBuffer() {
    if (!memory_) return;
    GlobalUnlock(memory_);
    GlobalFree(memory_);
}

}  // namespace kt
