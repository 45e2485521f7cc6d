// The RIFF layout of AVI files: reading the header list, the stream lists and the sample index of
// files written by anyone, and writing the headers and index of files the stand-in records.
#include "avifile.h"

#include <algorithm>
#include <cstring>

namespace standin::avi {
namespace {

// The first character lands in the lowest byte, so the result compares equal to le32 of the same
// four bytes in a file. The array type accepts only four-character literals.
constexpr uint32_t fourcc(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

constexpr uint64_t kRiffLimit = 0x7FFFFFFFu;  // no RIFF list of 2 GiB or more: the 'AVIX' extension is not written
constexpr uint32_t kFormatLimit = 1u << 20;   // a stream format larger than this is no video format
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kMainHeaderSize = 56;
constexpr uint32_t kStreamHeaderSize = 56;

// Built byte by byte, so p needs no alignment and the host's byte order does not matter.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// All or nothing: a short read is a failure. Each call seeks first, so callers may jump about the
// file without keeping its position.
bool read_at(std::FILE* fp, uint64_t offset, void* dest, size_t n) {
    // A larger offset would turn negative in the cast to off_t.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    if (fseeko(fp, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(dest, 1, n, fp) == n;
}

bool write_at(std::FILE* fp, uint64_t offset, const void* src, size_t n) {
    if (fseeko(fp, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fwrite(src, 1, n, fp) == n;
}

struct ChunkHeader {
    uint32_t id = 0;
    uint32_t size = 0;
    uint64_t data = 0;  // offset of the data
    uint64_t next = 0;  // offset of the next chunk: chunks are padded to even length
};

// The chunk at offset, inside a parent list ending at end. Data cut short by the end of the
// parent is cut to what is there.
bool chunk_at(std::FILE* fp, uint64_t offset, uint64_t end, ChunkHeader& c) {
    unsigned char h[8];
    // This test must come first: it keeps end - c.data below from wrapping under zero.
    if (offset + 8 > end || !read_at(fp, offset, h, 8)) return false;
    c.id = le32(h);
    c.data = offset + 8;
    // With end at 100 and a chunk at 80 that claims 50 bytes, data is 88 and size becomes 12.
    c.size = static_cast<uint32_t>(std::min<uint64_t>(le32(h + 4), end - c.data));
    // A size of 5 moves on by 6. The next offset is at least 8 past this one, so every walk over
    // chunks ends, even on sizes of 0.
    c.next = c.data + c.size + (c.size & 1u);
    return true;
}

// 0 stands for a list too short or unreadable; it equals none of the types the callers compare
// with.
uint32_t list_type(std::FILE* fp, const ChunkHeader& c) {
    unsigned char t[4];
    return c.size >= 4 && read_at(fp, c.data, t, 4) ? le32(t) : 0;
}

// h must hold 48 bytes, or 56 when size says so. A shorter header leaves the frame rectangle at
// zero.
void read_stream_header(const unsigned char* h, uint32_t size, AVISTREAMINFOA& info) {
    info = AVISTREAMINFOA{};
    info.fccType = le32(h);
    info.fccHandler = le32(h + 4);
    info.dwFlags = le32(h + 8);
    info.wPriority = le16(h + 12);
    info.wLanguage = le16(h + 14);
    info.dwInitialFrames = le32(h + 16);
    info.dwScale = le32(h + 20);
    info.dwRate = le32(h + 24);
    info.dwStart = le32(h + 28);
    info.dwLength = le32(h + 32);
    info.dwSuggestedBufferSize = le32(h + 36);
    info.dwQuality = le32(h + 40);
    info.dwSampleSize = le32(h + 44);
    if (size >= 56) {
        // The rectangle is stored as signed 16-bit values: the cast makes 0xFFFF -1, not 65535.
        info.rcFrame = RECT{static_cast<int16_t>(le16(h + 48)), static_cast<int16_t>(le16(h + 50)),
                            static_cast<int16_t>(le16(h + 52)), static_cast<int16_t>(le16(h + 54))};
    }
}

// False makes read_layout refuse the whole file, so one stream without a usable header is enough
// to fail it.
bool read_stream_list(std::FILE* fp, const ChunkHeader& list, FileData& file) {
    auto stream = std::make_shared<StreamData>();
    bool have_header = false;
    ChunkHeader c;
    // The list's data begins with its four-byte type; the chunks follow it.
    for (uint64_t at = list.data + 4; chunk_at(fp, at, list.data + list.size, c); at = c.next) {
        // A header under 48 bytes is passed over, and the stream then counts as having none.
        if (c.id == fourcc("strh") && c.size >= 48) {
            unsigned char h[56] = {};
            if (!read_at(fp, c.data, h, std::min<uint32_t>(c.size, 56))) return false;
            read_stream_header(h, c.size, stream->info);
            have_header = true;
        } else if (c.id == fourcc("strf")) {
            if (c.size > kFormatLimit) return false;
            stream->format.resize(c.size);
            if (!read_at(fp, c.data, stream->format.data(), c.size)) return false;
        }
    }
    if (!have_header) return false;
    // The position in this vector is the stream number that sample chunk ids refer to, so streams
    // must be added in file order.
    file.streams.push_back(std::move(stream));
    return true;
}

// The stream a sample chunk belongs to: two hexadecimal digits, then 'db', 'dc' (video), 'wb'...;
// -1 for chunks that carry no samples (palette changes, index chunks, padding).
int sample_stream(uint32_t id) {
    auto digit = [](uint32_t ch) -> int {
        if (ch >= '0' && ch <= '9') return static_cast<int>(ch - '0');
        if (ch >= 'a' && ch <= 'f') return static_cast<int>(ch - 'a' + 10);
        if (ch >= 'A' && ch <= 'F') return static_cast<int>(ch - 'A' + 10);
        return -1;
    };
    // The id's first character is its low byte: '01dc' gives hi 0 and lo 1, stream 1, and '1adb'
    // gives 1 * 16 + 10 = 26.
    int hi = digit(id & 0xFF), lo = digit((id >> 8) & 0xFF);
    uint32_t kind = id >> 16;
    bool sample = kind == ('d' | ('b' << 8)) || kind == ('d' | ('c' << 8)) || kind == ('w' | ('b' << 8));
    return hi < 0 || lo < 0 || !sample ? -1 : hi * 16 + lo;
}

// Both the index and the scan add samples through here, so the same checks apply to either. An
// empty sample is kept, since it holds a frame number and sample_for shows the frame before it.
void add_sample(FileData& file, uint32_t id, uint64_t data, uint32_t size, uint32_t flags, uint64_t file_size) {
    int n = sample_stream(id);
    if (n < 0 || static_cast<size_t>(n) >= file.streams.size()) return;
    // Without this the subtraction below would wrap and let a huge size through.
    if (data > file_size) return;
    size = static_cast<uint32_t>(std::min<uint64_t>(size, file_size - data));  // a cut file: what is left of it
    file.streams[static_cast<size_t>(n)]->chunks.push_back({data, size, flags});
}

// Adds samples in file order, going down into 'rec ' lists. Chunk headers carry no flags, so each
// sample found this way is marked a key frame.
void scan_movi(std::FILE* fp, uint64_t begin, uint64_t end, FileData& file, uint64_t file_size, int depth) {
    ChunkHeader c;
    for (uint64_t at = begin; chunk_at(fp, at, end, c); at = c.next) {
        // The depth limit bounds the recursion on nested lists. A deeper list falls to add_sample,
        // which ignores it because 'LIST' is no sample id.
        if (c.id == fourcc("LIST") && depth < 4 && list_type(fp, c) == fourcc("rec "))
            scan_movi(fp, c.data + 4, c.data + c.size, file, file_size, depth + 1);
        else
            add_sample(file, c.id, c.data, c.size, AVIIF_KEYFRAME, file_size);
    }
}

// idx1 offsets count from the 'movi' list type in most files and from the start of the file in
// some; the first entry tells which. False when neither fits and the list must be scanned.
bool read_index(std::FILE* fp, const ChunkHeader& idx1, uint64_t movi, FileData& file, uint64_t file_size) {
    // An entry is 16 bytes: id, flags, offset, size. A partial last entry is dropped, so 40 bytes
    // give two entries.
    std::vector<unsigned char> entries(idx1.size / 16 * 16);
    if (entries.empty() || !read_at(fp, idx1.data, entries.data(), entries.size())) return false;
    uint64_t base = 0;
    bool found = false;
    for (uint64_t candidate : {movi, uint64_t{0}}) {
        unsigned char id[4];
        // An offset fits when the chunk there bears the entry's id. With the 'movi' type at 220
        // and the first chunk at 224, an entry of 4 matches from movi, while an entry of 224
        // matches from 0.
        if (read_at(fp, candidate + le32(entries.data() + 8), id, 4) && le32(id) == le32(entries.data())) {
            base = candidate;
            found = true;
            break;
        }
    }
    if (!found) return false;
    for (size_t i = 0; i < entries.size(); i += 16) {
        const unsigned char* e = entries.data() + i;
        // The offset names the chunk's header; the 8 steps over it to the data.
        add_sample(file, le32(e), base + le32(e + 8) + 8, le32(e + 12), le32(e + 4), file_size);
    }
    return true;
}

}  // namespace

// Serves as the test of a usable format as well as its size: 0 means not an uncompressed DIB that
// can be handled. Callers check for 0 before they read the header or divide by the rows.
uint64_t dib_image_size(const std::vector<unsigned char>& format) {
    if (format.size() < 40) return 0;
    const unsigned char* f = format.data();
    uint32_t header = le32(f);
    int64_t width = static_cast<int32_t>(le32(f + 4));
    int64_t height = static_cast<int32_t>(le32(f + 8));
    uint32_t bits = le16(f + 14);
    if (header < 40 || header > format.size() || le32(f + 16) != BI_RGB) return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    if (width <= 0 || height == 0) return 0;
    if (bits <= 8) {
        // A colour count of 0 means the full palette: at 8 bits that is 256 entries, so a 40-byte
        // header needs a format of at least 1064 bytes.
        uint64_t colours = le32(f + 32) ? le32(f + 32) : (1u << bits);
        if (colours > (1u << bits) || header + colours * 4 > format.size()) return 0;
    }
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which gives a stride of 16.
    uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    // The height is held in 64 bits, so negating the lowest 32-bit value does not overflow, and
    // the largest stride times the largest height still fits in 64 bits.
    uint64_t size = stride * static_cast<uint64_t>(height < 0 ? -height : height);
    return size <= kRiffLimit ? size : 0;
}

// Streams are collected first and samples only afterwards, because add_sample drops samples of
// streams it does not know. On false, file may be partly filled.
bool read_layout(std::FILE* fp, FileData& file) {
    if (fseeko(fp, 0, SEEK_END) != 0) return false;
    off_t length = ftello(fp);
    if (length < 12) return false;
    const auto file_size = static_cast<uint64_t>(length);
    unsigned char riff[12];
    if (!read_at(fp, 0, riff, 12) || le32(riff) != fourcc("RIFF") || le32(riff + 8) != fourcc("AVI ")) return false;
    // The smaller of the real and the stated length bounds the walk. A stated size still 0, as
    // write_headers leaves it, ends the walk before its first chunk and the file is refused.
    const uint64_t end = std::min<uint64_t>(file_size, uint64_t{8} + le32(riff + 4));

    bool have_header_list = false;
    uint64_t movi = 0, movi_end = 0;
    ChunkHeader c, idx1;
    bool have_index = false;
    for (uint64_t at = 12; chunk_at(fp, at, end, c); at = c.next) {
        if (c.id == fourcc("LIST") && list_type(fp, c) == fourcc("hdrl")) {
            have_header_list = true;
            ChunkHeader s;
            for (uint64_t sub = c.data + 4; chunk_at(fp, sub, c.data + c.size, s); sub = s.next)
                if (s.id == fourcc("LIST") && list_type(fp, s) == fourcc("strl") && !read_stream_list(fp, s, file))
                    return false;
        } else if (c.id == fourcc("LIST") && list_type(fp, c) == fourcc("movi") && movi == 0) {
            // This is the offset of the list type, not of the first chunk, since index offsets
            // count from it. Only the first such list is used.
            movi = c.data;
            movi_end = c.data + c.size;
        } else if (c.id == fourcc("idx1")) {
            idx1 = c;
            have_index = true;
        }
    }
    if (!have_header_list || file.streams.empty()) return false;
    // The index usually follows the samples, so it is read once the walk has found both. Without
    // 'movi' the streams simply have no samples.
    if (movi != 0 && !(have_index && read_index(fp, idx1, movi, file, file_size))) {
        for (auto& s : file.streams) s->chunks.clear();
        scan_movi(fp, movi + 4, movi_end, file, file_size, 0);
    }
    return true;  // a stream's length is its header's: a length of 0 holds no frames, as real readers take it
}

// Returns where the first sample chunk goes, or 0 on failure; the 'movi' type is 4 before it. It
// runs at the first sample and again at release, so its length must depend only on the streams and
// their format sizes, or it would overwrite samples.
uint64_t write_headers(FileData& file) {
    std::vector<unsigned char> strls;
    for (size_t n = 0; n < file.streams.size(); ++n) {
        const StreamData& s = *file.streams[n];
        const AVISTREAMINFOA& i = s.info;
        const uint32_t format_size = static_cast<uint32_t>(s.format.size());
        const uint32_t padded_format = format_size + (format_size & 1u);
        put32(strls, fourcc("LIST"));
        // List type, 'strh' header and data, 'strf' header and padded data: a 40-byte format gives
        // 4 + 8 + 56 + 8 + 40 = 116.
        put32(strls, 4 + 8 + kStreamHeaderSize + 8 + padded_format);
        put32(strls, fourcc("strl"));
        put32(strls, fourcc("strh"));
        put32(strls, kStreamHeaderSize);
        for (uint32_t v : {i.fccType, i.fccHandler, i.dwFlags}) put32(strls, v);
        put16(strls, i.wPriority);
        put16(strls, i.wLanguage);
        // The length comes from the samples held, not from the info, so the second pass records
        // the final count.
        for (uint32_t v : {i.dwInitialFrames, i.dwScale, i.dwRate, i.dwStart, static_cast<DWORD>(s.chunks.size()),
                           std::max(i.dwSuggestedBufferSize, s.largest_chunk), i.dwQuality, i.dwSampleSize})
            put32(strls, v);
        for (LONG v : {i.rcFrame.left, i.rcFrame.top, i.rcFrame.right, i.rcFrame.bottom})
            put16(strls, static_cast<uint32_t>(v));
        put32(strls, fourcc("strf"));
        put32(strls, format_size);
        strls.insert(strls.end(), s.format.begin(), s.format.end());
        if (format_size & 1u) strls.push_back(0);
    }

    // The main header describes the first stream: its frame time, its frame count and its size.
    const StreamData* first = file.streams.empty() ? nullptr : file.streams[0].get();
    uint32_t micro = 0, frames = 0, width = 0, height = 0, largest = 0;
    if (first) {
        const AVISTREAMINFOA& i = first->info;
        // Microseconds per frame: scale 1 and rate 25 give 40000. The product is taken in 64 bits,
        // as 32 would overflow from a scale of 4295.
        if (i.dwRate) micro = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{1000000} * i.dwScale / i.dwRate, UINT32_MAX));
        frames = static_cast<uint32_t>(first->chunks.size());
        if (first->format.size() >= 40) {
            width = le32(first->format.data() + 4);
            auto h = static_cast<int32_t>(le32(first->format.data() + 8));
            height = h < 0 ? 0u - static_cast<uint32_t>(h) : static_cast<uint32_t>(h);
        }
    }
    for (const auto& s : file.streams) largest = std::max({largest, s->largest_chunk, s->info.dwSuggestedBufferSize});

    std::vector<unsigned char> out;
    put32(out, fourcc("RIFF"));
    put32(out, 0);  // patched by write_index
    put32(out, fourcc("AVI "));
    put32(out, fourcc("LIST"));
    // One stream with a 40-byte format has 124 bytes of strls, so this is 192 and the whole header
    // block is 224 bytes.
    put32(out, static_cast<uint32_t>(4 + 8 + kMainHeaderSize + strls.size()));
    put32(out, fourcc("hdrl"));
    put32(out, fourcc("avih"));
    put32(out, kMainHeaderSize);
    // Fourteen values of four bytes, which must add up to kMainHeaderSize.
    for (uint32_t v : {micro, 0u, 0u, kAvifHasIndex, frames, 0u, static_cast<uint32_t>(file.streams.size()), largest,
                       width, height, 0u, 0u, 0u, 0u})
        put32(out, v);
    out.insert(out.end(), strls.begin(), strls.end());
    put32(out, fourcc("LIST"));
    put32(out, 4);  // patched by write_index
    put32(out, fourcc("movi"));
    if (!write_at(file.fp, 0, out.data(), out.size())) return 0;
    return out.size();
}

// Must run after write_headers, which puts both list sizes back to their starting values. It
// relies on file.end being just past the last sample, and on the size check in AVIStreamWrite that
// leaves room for these entries within 32 bits.
bool write_index(FileData& file) {
    std::vector<unsigned char> index;
    put32(index, fourcc("idx1"));
    put32(index, 0);
    for (size_t n = 0; n < file.streams.size(); ++n) {
        const char digits[3] = {"0123456789abcdef"[n / 16 % 16], "0123456789abcdef"[n % 16], 0};
        // The same id that AVIStreamWrite puts before each sample; read_index compares the two to
        // find the base of the offsets.
        const uint32_t id = mmioFOURCC(digits[0], digits[1], 'd', 'b');
        for (const Chunk& c : file.streams[n]->chunks) {
            put32(index, id);
            put32(index, c.flags);
            // c.offset is that of the data, so 8 comes off to reach the chunk header: data at 232
            // with movi at 220 gives 4.
            put32(index, static_cast<uint32_t>(c.offset - 8 - file.movi));
            put32(index, c.size);
        }
    }
    // Index entries are in stream order, not file order; readers look samples up by stream.
    const auto index_size = static_cast<uint32_t>(index.size() - 8);
    std::memcpy(index.data() + 4, &index_size, 4);
    unsigned char size[4];
    // Counts the list type too, so a file without samples gets 4.
    const auto movi_size = static_cast<uint32_t>(file.end - file.movi);
    std::memcpy(size, &movi_size, 4);
    if (!write_at(file.fp, file.movi - 4, size, 4)) return false;
    if (!write_at(file.fp, file.end, index.data(), index.size())) return false;
    // The RIFF size leaves out its own id and size field, hence the 8. It is written last, so if a
    // step before it fails the field keeps its 0.
    const auto riff_size = static_cast<uint32_t>(file.end + index.size() - 8);
    std::memcpy(size, &riff_size, 4);
    return write_at(file.fp, 4, size, 4);
}

}  // namespace standin::avi
