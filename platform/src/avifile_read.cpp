// The stand-in AVI file library, reading: opening a file's stream, its information and format, and
// frames delivered as packed DIBs by the frame decompressor of uncompressed video.
#include "avifile.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace standin::avi {
namespace {

int32_t format_height(const std::vector<unsigned char>& format) {
    int32_t h;
    std::memcpy(&h, format.data() + 8, 4);
    return h;
}

uint32_t magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

// The sample that shows frame n: an empty chunk repeats the frame before it.
const Chunk* sample_for(const StreamData& s, size_t n) {
    for (size_t i = n + 1; i-- > 0;)
        if (s.chunks[i].size != 0) return &s.chunks[i];
    return nullptr;
}

}  // namespace

FrameBlock::~FrameBlock() {
    if (!map_) return;
    ASAN_UNPOISON_MEMORY_REGION(tail_, tail_size_);  // the addresses may serve the heap next
    munmap(map_, map_size_);
}

bool FrameBlock::allocate(uint64_t size) {
    const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const uint64_t body = (size + page - 1) / page * page;
    if (body > SIZE_MAX - 2 * page) return false;
    const auto total = static_cast<size_t>(body + 2 * page);
    void* map = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) return false;
    auto* bytes = static_cast<unsigned char*>(map);
    if (mprotect(bytes + page, static_cast<size_t>(body), PROT_READ | PROT_WRITE) != 0) {
        munmap(map, total);
        return false;
    }
    map_ = bytes;
    map_size_ = total;
    data_ = bytes + page;
    tail_ = data_ + size;
    tail_size_ = static_cast<size_t>(body - size);
    ASAN_POISON_MEMORY_REGION(tail_, tail_size_);
    return true;
}

}  // namespace standin::avi

using namespace standin;
using namespace standin::avi;

extern "C" {

// The file stays open, under the mode's share bits, while any of its streams or decompressors does.
HRESULT WINAPI AVIStreamOpenFromFileA(PAVISTREAM* stream, LPCSTR name, DWORD type, LONG number, UINT mode,
                                      CLSID* handler) {
    long code = 0;
    if (enter("AVIStreamOpenFromFileA", &code)) return static_cast<HRESULT>(code);
    (void)handler;  // no other file handler exists
    if (!stream) return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!library_in_use()) return AVIERR_ERROR;
    if (!name || number < 0 || (mode & (OF_WRITE | OF_READWRITE | OF_CREATE))) return AVIERR_BADPARAM;
    const ShareMode share = open_file_share(mode);
    if (!sharing_allows(name, share)) return AVIERR_FILEOPEN;
    auto file = std::make_shared<FileData>();
    file->path = name;
    file->fp = std::fopen(name, "rb");
    if (!file->fp) return AVIERR_FILEOPEN;
    file->shared = SharedOpen(fileno(file->fp), share);
    if (!read_layout(file->fp, *file)) return AVIERR_FILEREAD;
    LONG seen = 0;
    for (const auto& s : file->streams) {
        if (type != 0 && s->info.fccType != type) continue;
        if (seen++ != number) continue;
        auto object = std::make_unique<StreamObject>();
        object->file = file;
        object->stream = s;
        *stream = to_handle<PAVISTREAM>(add_object(std::move(object)));
        return AVIERR_OK;
    }
    return AVIERR_NODATA;
}

HRESULT WINAPI AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size) {
    long code = 0;
    if (enter("AVIStreamInfoA", &code)) return static_cast<HRESULT>(code);
    auto* s = find<StreamObject>(stream);
    if (!s || !info || size < 0) return AVIERR_BADPARAM;
    std::memcpy(info, &s->stream->info, std::min<size_t>(static_cast<size_t>(size), sizeof(AVISTREAMINFOA)));
    return AVIERR_OK;
}

HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG* size) {
    long code = 0;
    if (enter("AVIStreamReadFormat", &code)) return static_cast<HRESULT>(code);
    (void)position;  // a stream has one format for all its samples
    auto* s = find<StreamObject>(stream);
    if (!s || !size) return AVIERR_BADPARAM;
    const std::vector<unsigned char>& f = s->stream->format;
    const auto full = static_cast<LONG>(f.size());
    if (!format) {
        *size = full;
        return AVIERR_OK;
    }
    if (*size < 0) return AVIERR_BADPARAM;
    if (full > 0) std::memcpy(format, f.data(), static_cast<size_t>(std::min(*size, full)));
    const bool whole = *size >= full;
    *size = std::min(*size, full);
    return whole ? AVIERR_OK : AVIERR_BUFFERTOOSMALL;
}

// Only uncompressed video decompresses, and only into its own depth and size; the rows may be
// asked for in either order.
PGETFRAME WINAPI AVIStreamGetFrameOpen(PAVISTREAM stream, LPBITMAPINFOHEADER wanted) {
    if (enter("AVIStreamGetFrameOpen")) return nullptr;
    auto* s = find<StreamObject>(stream);
    if (!s || s->stream->info.fccType != streamtypeVIDEO) return nullptr;
    const std::vector<unsigned char>& f = s->stream->format;
    if (dib_image_size(f) == 0) return nullptr;
    BITMAPINFOHEADER source;
    std::memcpy(&source, f.data(), sizeof source);
    BITMAPINFOHEADER want = wanted ? *wanted : source;
    if (want.biCompression != BI_RGB || want.biBitCount != source.biBitCount || want.biWidth != source.biWidth ||
        magnitude(want.biHeight) != magnitude(source.biHeight))
        return nullptr;
    auto object = std::make_unique<FrameObject>();
    object->file = s->file;
    object->stream = s->stream;
    object->wanted = want;
    object->wanted.biSize = sizeof(BITMAPINFOHEADER);
    object->wanted.biSizeImage = static_cast<DWORD>(dib_image_size(f));
    return to_handle<PGETFRAME>(add_object(std::move(object)));
}

// The frame's block: the stream format (its header rewritten as asked), then the rows; what the
// sample does not hold is 0. The block is the decompressor's and stays valid until its next frame
// or its close.
LPVOID WINAPI AVIStreamGetFrame(PGETFRAME frames, LONG position) {
    if (enter("AVIStreamGetFrame")) return nullptr;
    auto* g = find<FrameObject>(frames);
    if (!g) return nullptr;
    const StreamData& s = *g->stream;
    const int64_t n = int64_t{position} - s.info.dwStart;
    if (n < 0 || n >= s.info.dwLength || static_cast<uint64_t>(n) >= s.chunks.size()) return nullptr;
    const std::vector<unsigned char>& f = s.format;
    const uint64_t image = dib_image_size(f);
    const size_t header = f.size();
    if (!g->frame.data() && !g->frame.allocate(header + image)) return nullptr;
    unsigned char* out = g->frame.data();
    std::memcpy(out, f.data(), header);
    std::memcpy(out, &g->wanted, sizeof g->wanted);
    unsigned char* pixels = out + header;
    std::memset(pixels + g->written_from, 0, static_cast<size_t>(g->written_to - g->written_from));
    g->written_from = g->written_to = 0;
    const Chunk* c = sample_for(s, static_cast<size_t>(n));
    if (!c) return out;
    const auto bytes = static_cast<size_t>(std::min<uint64_t>(c->size, image));  // a short sample: the rest stays 0
    std::vector<unsigned char> sample(bytes);
    if (fseeko(g->file->fp, static_cast<off_t>(c->offset), SEEK_SET) != 0 ||
        std::fread(sample.data(), 1, bytes, g->file->fp) != bytes)
        return nullptr;
    if ((format_height(f) < 0) == (g->wanted.biHeight < 0)) {
        std::memcpy(pixels, sample.data(), bytes);
        g->written_to = bytes;
        return out;
    }
    // Asked the other way up: the sample's row r is the frame's row rows - 1 - r.
    const uint64_t rows = magnitude(format_height(f));
    const uint64_t stride = image / rows;
    const uint64_t sample_rows = (bytes + stride - 1) / stride;
    for (uint64_t r = 0; r < sample_rows; ++r) {
        const uint64_t from = r * stride;
        std::memcpy(pixels + (rows - 1 - r) * stride, sample.data() + from, static_cast<size_t>(std::min(stride, bytes - from)));
    }
    // The sample's rows lie from the start of its last (perhaps short) one to the frame's end; a
    // sample of one row ends where its bytes do, however wide the row.
    g->written_from = (rows - sample_rows) * stride;
    g->written_to = sample_rows == 1 ? g->written_from + bytes : image;
    return out;
}

HRESULT WINAPI AVIStreamGetFrameClose(PGETFRAME frames) {
    long code = 0;
    if (enter("AVIStreamGetFrameClose", &code)) return static_cast<HRESULT>(code);
    if (!find<FrameObject>(frames)) return AVIERR_BADPARAM;
    remove_object(frames);
    return AVIERR_OK;
}

}  // extern "C"
