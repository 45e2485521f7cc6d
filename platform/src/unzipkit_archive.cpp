// The zip kit's view of an archive: the end record (zip64 too), the central directory, and the
// members' data read through their local headers. Every size and offset comes from the file, so it
// is checked in 64 bits against the file before it is used; the central directory is the one
// authority for sizes and CRCs (a member written with a data descriptor has none in its local
// header).
#include "unzipkit_internal.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace standin::unzip {
namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint64_t kEndSize = 22, kZip64EndSize = 56, kZip64LocatorSize = 20;
constexpr uint64_t kCentralSize = 46, kLocalSize = 30;
constexpr uint64_t kMaxComment = 65535;
constexpr uint32_t kInZip64 = 0xFFFFFFFFu;
constexpr uint16_t kFlagEncrypted = 0x0001, kFlagStrongEncryption = 0x0040;

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t le64(const unsigned char* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32); }

bool read_at(int fd, uint64_t offset, unsigned char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A member's zip64 extra field holds, in this order, only the values whose 32-bit fields are all
// ones: size, compressed size, local header offset, start disk.
void apply_zip64(const unsigned char* extra, size_t length, Member& m, bool size64, bool compressed64, bool offset64,
                 bool disk64) {
    size_t at = 0;
    while (at + 4 <= length) {
        const uint16_t id = le16(extra + at);
        const size_t size = le16(extra + at + 2);
        at += 4;
        if (size > length - at) break;
        if (id == 0x0001) {
            const unsigned char* p = extra + at;
            size_t left = size;
            auto take = [&](bool wanted, uint64_t& value) {
                if (!wanted) return true;
                if (left < 8) return false;
                value = le64(p);
                p += 8;
                left -= 8;
                return true;
            };
            uint64_t disk = 0;
            bool ok = take(size64, m.size) && take(compressed64, m.compressed_size) && take(offset64, m.local_offset);
            if (ok && disk64) ok = left >= 4 && (disk = le32(p)) == 0;
            if (ok) m.sizes_known = true;
            return;
        }
        at += size;
    }
}

// Reads the archive's data within one range of the file, for the inflater.
class RangeSource : public ByteSource {
public:
    RangeSource(int fd, uint64_t start, uint64_t size) : fd_(fd), at_(start), left_(size) {}
    long read(unsigned char* buffer, size_t capacity) override {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, std::min<size_t>(capacity, 1u << 20)));
        if (n == 0) return 0;
        if (!read_at(fd_, at_, buffer, n)) return -1;
        at_ += n;
        left_ -= n;
        return static_cast<long>(n);
    }

private:
    int fd_;
    uint64_t at_, left_;
};

// Counts and checksums what goes to the caller's sink, and refuses anything past the declared size.
class CheckingSink : public ByteSink {
public:
    CheckingSink(ByteSink& out, uint64_t limit) : out_(out), limit_(limit) {}
    bool write(const unsigned char* data, size_t size) override {
        if (size > limit_ - count_) {
            too_long_ = true;
            return false;
        }
        count_ += size;
        crc_ = crc32_update(crc_, data, size);
        if (!out_.write(data, size)) {
            refused_ = true;
            return false;
        }
        return true;
    }
    ByteSink& out_;
    uint64_t limit_, count_ = 0;
    uint32_t crc_ = 0;
    bool too_long_ = false, refused_ = false;
};

// Where the member's data begins, from its local header; Damaged when the header or the data lie
// outside the members' area or the header is another method's.
MemberResult locate_data(int fd, const Directory& directory, const Member& member, uint64_t& start) {
    const uint64_t limit = directory.data_end;
    unsigned char local[kLocalSize];
    if (member.local_offset > limit || kLocalSize > limit - member.local_offset) return MemberResult::Damaged;
    if (!read_at(fd, member.local_offset, local, sizeof local)) return MemberResult::ReadFailed;
    if (le32(local) != kLocalSignature || le16(local + 8) != member.method) return MemberResult::Damaged;
    start = member.local_offset + kLocalSize + le16(local + 26) + le16(local + 28);
    if (start > limit || member.compressed_size > limit - start) return MemberResult::Damaged;
    return MemberResult::Ok;
}

// Whether two members' data overlap, each member taken from its local header to the end of its
// compressed data: entries that share or nest their data are how a small archive is made to
// write without end, and no writer makes them. A member whose data cannot be located is left to
// decode_member, which refuses it alone.
bool members_overlap(int fd, const Directory& directory) {
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    for (const Member& m : directory.members) {
        uint64_t start = 0;
        if (locate_data(fd, directory, m, start) == MemberResult::Ok)
            spans.emplace_back(m.local_offset, start + m.compressed_size);
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second) return true;
    return false;
}

// Where the central directory lies, as an end record (and the zip64 records it points to) gives it.
struct CentralLocation {
    uint64_t entries = 0, size = 0, offset = 0;
};

// Reads the end record at `end_offset` (bytes `end` of it) and the zip64 records before it. NotZip
// when its fields do not hold: its comment runs past the end of the file, or the central directory
// does not lie before it in the file or does not begin with a central header.
DirectoryResult read_end_record(int fd, uint64_t file_size, uint64_t end_offset, const unsigned char* end,
                                CentralLocation& where) {
    if (le16(end + 20) > file_size - end_offset - kEndSize) return DirectoryResult::NotZip;
    uint64_t disk = le16(end + 4), directory_disk = le16(end + 6);
    uint64_t entries_here = le16(end + 8), entries = le16(end + 10);
    uint64_t size = le32(end + 12), offset = le32(end + 16);
    uint64_t limit = end_offset;  // the central directory lies before the end records

    unsigned char record[kZip64EndSize];
    if (end_offset >= kZip64LocatorSize && read_at(fd, end_offset - kZip64LocatorSize, record, kZip64LocatorSize) &&
        le32(record) == kZip64LocatorSignature) {
        const uint64_t record_offset = le64(record + 8);
        if (le32(record + 4) != 0 || le32(record + 16) > 1) return DirectoryResult::Unsupported;
        const uint64_t record_limit = end_offset - kZip64LocatorSize;
        if (record_offset > record_limit || kZip64EndSize > record_limit - record_offset)
            return DirectoryResult::NotZip;
        if (!read_at(fd, record_offset, record, kZip64EndSize)) return DirectoryResult::ReadFailed;
        if (le32(record) != kZip64EndSignature) return DirectoryResult::NotZip;
        disk = le32(record + 16);
        directory_disk = le32(record + 20);
        entries_here = le64(record + 24);
        entries = le64(record + 32);
        size = le64(record + 40);
        offset = le64(record + 48);
        limit = record_offset;
    }
    if (disk != 0 || directory_disk != 0 || entries_here != entries) return DirectoryResult::Unsupported;
    if (offset > limit || size > limit - offset || entries > size / kCentralSize) return DirectoryResult::NotZip;
    if (entries > 0) {
        unsigned char signature[4];
        if (!read_at(fd, offset, signature, sizeof signature)) return DirectoryResult::ReadFailed;
        if (le32(signature) != kCentralSignature) return DirectoryResult::NotZip;
    }
    where = CentralLocation{entries, size, offset};
    return DirectoryResult::Ok;
}

// Finds the end record as other extractors do: the last one within a full comment's reach of the
// end of the file whose fields hold. Bytes may follow it and its comment, as the zeros some archivers
// pad their output with to a whole block. The signature may also occur by chance in a comment or in
// those bytes: a record that would describe a spanned archive is reported only when no other holds.
DirectoryResult find_central_directory(int fd, uint64_t file_size, CentralLocation& where) {
    if (file_size < kEndSize) return DirectoryResult::NotZip;
    const uint64_t tail_size = std::min(file_size, kEndSize + kMaxComment);
    const uint64_t tail_start = file_size - tail_size;
    std::vector<unsigned char> tail(static_cast<size_t>(tail_size));
    if (!read_at(fd, tail_start, tail.data(), tail.size())) return DirectoryResult::ReadFailed;
    DirectoryResult result = DirectoryResult::NotZip;
    for (uint64_t p = tail_size - kEndSize + 1; p-- > 0;) {
        if (le32(&tail[p]) != kEndSignature) continue;
        const DirectoryResult found = read_end_record(fd, file_size, tail_start + p, &tail[p], where);
        if (found == DirectoryResult::Ok || found == DirectoryResult::ReadFailed) return found;
        if (found == DirectoryResult::Unsupported) result = found;
    }
    return result;
}

}  // namespace

DirectoryResult read_directory(int fd, uint64_t file_size, Directory& directory) {
    directory = Directory{};
    CentralLocation where;
    const DirectoryResult found = find_central_directory(fd, file_size, where);
    if (found != DirectoryResult::Ok) return found;
    const uint64_t entries = where.entries, size = where.size, offset = where.offset;

    std::vector<unsigned char> central(static_cast<size_t>(size));
    if (!central.empty() && !read_at(fd, offset, central.data(), central.size())) return DirectoryResult::ReadFailed;
    uint64_t at = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        if (kCentralSize > size - at) return DirectoryResult::NotZip;
        const unsigned char* e = &central[static_cast<size_t>(at)];
        if (le32(e) != kCentralSignature) return DirectoryResult::NotZip;
        const uint64_t name_length = le16(e + 28), extra_length = le16(e + 30), comment_length = le16(e + 32);
        if (name_length + extra_length + comment_length > size - at - kCentralSize) return DirectoryResult::NotZip;
        Member m;
        m.made_by = le16(e + 4);
        m.flags = le16(e + 8);
        m.method = le16(e + 10);
        m.crc = le32(e + 16);
        m.compressed_size = le32(e + 20);
        m.size = le32(e + 24);
        const uint16_t start_disk = le16(e + 34);
        m.external_attributes = le32(e + 38);
        m.local_offset = le32(e + 42);
        m.name.assign(reinterpret_cast<const char*>(e + kCentralSize), static_cast<size_t>(name_length));
        const bool size64 = m.size == kInZip64, compressed64 = m.compressed_size == kInZip64;
        const bool offset64 = m.local_offset == kInZip64, disk64 = start_disk == 0xFFFF;
        if (size64 || compressed64 || offset64 || disk64) {
            m.sizes_known = false;
            apply_zip64(e + kCentralSize + name_length, static_cast<size_t>(extra_length), m, size64, compressed64,
                        offset64, disk64);
        } else if (start_disk != 0) {
            m.sizes_known = false;
        }
        directory.members.push_back(std::move(m));
        at += kCentralSize + name_length + extra_length + comment_length;
    }
    directory.data_end = offset;
    return members_overlap(fd, directory) ? DirectoryResult::Overlapping : DirectoryResult::Ok;
}

MemberResult decode_member(int fd, const Directory& directory, const Member& member, ByteSink& sink) {
    if (!member.sizes_known || (member.flags & (kFlagEncrypted | kFlagStrongEncryption)) ||
        (member.method != 0 && member.method != 8))
        return MemberResult::Unsupported;
    uint64_t start = 0;
    const MemberResult located = locate_data(fd, directory, member, start);
    if (located != MemberResult::Ok) return located;

    RangeSource source(fd, start, member.compressed_size);
    CheckingSink checked(sink, member.size);
    if (member.method == 0) {
        if (member.compressed_size != member.size) return MemberResult::Damaged;
        std::vector<unsigned char> buffer(65536);
        for (;;) {
            const long n = source.read(buffer.data(), buffer.size());
            if (n < 0) return MemberResult::ReadFailed;
            if (n == 0) break;
            if (!checked.write(buffer.data(), static_cast<size_t>(n)))
                return checked.refused_ ? MemberResult::Stopped : MemberResult::Damaged;
        }
    } else {
        switch (inflate(source, checked)) {
            case InflateResult::Done: break;
            case InflateResult::ReadFailed: return MemberResult::ReadFailed;
            case InflateResult::Stopped:
                if (checked.refused_) return MemberResult::Stopped;
                return MemberResult::Damaged;
            default: return MemberResult::Damaged;
        }
    }
    if (checked.count_ != member.size || checked.crc_ != member.crc) return MemberResult::Damaged;
    return MemberResult::Ok;
}

}  // namespace standin::unzip
