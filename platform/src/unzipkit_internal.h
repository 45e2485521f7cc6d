// The zip extraction kit's inner parts: CRC-32, the inflater, and the archive's directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace standin::unzip {

uint32_t crc32_update(uint32_t crc, const unsigned char* data, size_t size);

// Hands the inflater compressed bytes: up to `capacity` of them, 0 at the end of the data, -1 when
// they cannot be read.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual long read(unsigned char* buffer, size_t capacity) = 0;
};

// Takes the inflater's output; false stops the inflation (the output is not wanted any more).
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool write(const unsigned char* data, size_t size) = 0;
};

enum class InflateResult { Done, Truncated, Invalid, ReadFailed, Stopped };

// Decodes one deflate stream (RFC 1951) from `source` into `sink` with a fixed 64 KiB of state,
// whatever sizes the stream claims.
InflateResult inflate(ByteSource& source, ByteSink& sink);

// One member as the central directory describes it; the sizes and the offset are 64-bit (zip64
// extra fields already applied).
struct Member {
    std::string name;         // as stored: '/' separates directories
    uint16_t made_by = 0;     // high byte: the host system that wrote the member
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressed_size = 0;
    uint64_t size = 0;
    uint64_t local_offset = 0;
    uint32_t external_attributes = 0;
    bool sizes_known = true;  // false: a 32-bit field says "in zip64" but the extra field lacks it
};

struct Directory {
    std::vector<Member> members;
    uint64_t data_end = 0;  // where the members' data must end: the start of the central directory
};

enum class DirectoryResult { Ok, ReadFailed, NotZip, Unsupported, Overlapping };

// Reads the end record and the central directory of the archive open as `fd`; Overlapping when
// the data of two members overlap.
DirectoryResult read_directory(int fd, uint64_t file_size, Directory& directory);

enum class MemberResult { Ok, ReadFailed, Damaged, Unsupported, Stopped };

// Decompresses `member` of the archive open as `fd` into `sink`, checking it against the sizes
// and the CRC of the central directory; the sink never receives more than the declared size.
MemberResult decode_member(int fd, const Directory& directory, const Member& member, ByteSink& sink);

}  // namespace standin::unzip
