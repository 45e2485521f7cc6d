// The stand-in AVI file library, writing: a new file, its video streams, the uncompressed DIB
// "compressor", and samples appended as key frames. The headers and the index are completed when
// the last handle on the file is released.
#include "avifile.h"

#include <algorithm>
#include <cstring>

using namespace standin;
using namespace standin::avi;

namespace {

constexpr DWORD kDibHandler = mmioFOURCC('D', 'I', 'B', ' ');
constexpr uint64_t kRiffLimit = 0x7FFFFFFFu;

StreamObject* writable_stream(PAVISTREAM stream) {
    auto* s = find<StreamObject>(stream);
    return s && s->file->writing ? s : nullptr;
}

}  // namespace

namespace standin::avi {

// The headers laid out at the first sample are written again with what the file now holds (frame
// counts, stream lengths, the largest sample), at the same size since formats are fixed by then.
FileData::~FileData() {
    if (!fp) return;
    if (writing) {
        const uint64_t headers = write_headers(*this);
        if (!laid_out) {
            end = headers;
            if (end != 0) movi = end - 4;
        }
        if (end != 0 && headers == movi + 4) write_index(*this);
    }
    std::fclose(fp);
}

}  // namespace standin::avi

extern "C" {

// Only new files are opened: the stand-in does not edit existing ones. The mode's share bits hold
// for as long as the file is open.
HRESULT WINAPI AVIFileOpenA(PAVIFILE* file, LPCSTR name, UINT mode, CLSID* handler) {
    long code = 0;
    if (enter("AVIFileOpenA", &code)) return static_cast<HRESULT>(code);
    (void)handler;
    if (!file) return AVIERR_BADPARAM;
    *file = nullptr;
    if (!library_in_use()) return AVIERR_ERROR;
    if (!name) return AVIERR_BADPARAM;
    if (!(mode & OF_CREATE) || !(mode & (OF_WRITE | OF_READWRITE))) return AVIERR_UNSUPPORTED;
    const ShareMode share = open_file_share(mode);
    if (!sharing_allows(name, share)) return AVIERR_FILEOPEN;  // before anything is truncated
    auto data = std::make_shared<FileData>();
    data->path = name;
    data->writing = true;
    data->fp = std::fopen(name, "wb+");
    if (!data->fp) return AVIERR_FILEOPEN;
    data->shared = SharedOpen(fileno(data->fp), share);
    auto object = std::make_unique<FileObject>();
    object->file = std::move(data);
    *file = to_handle<PAVIFILE>(add_object(std::move(object)));
    return AVIERR_OK;
}

// Video streams only, with a frame rate, added before the first sample is written.
HRESULT WINAPI AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOA* info) {
    long code = 0;
    if (enter("AVIFileCreateStreamA", &code)) return static_cast<HRESULT>(code);
    auto* f = find<FileObject>(file);
    if (!stream) return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!f || !info || !f->file->writing) return AVIERR_BADPARAM;
    if (info->fccType != streamtypeVIDEO || f->file->laid_out || f->file->streams.size() >= 100)
        return AVIERR_UNSUPPORTED;
    if (info->dwScale == 0 || info->dwRate == 0 || info->dwRate > INT32_MAX || info->dwScale > INT32_MAX)
        return AVIERR_BADPARAM;
    auto data = std::make_shared<StreamData>();
    data->info = *info;
    data->info.dwLength = 0;
    f->file->streams.push_back(data);
    auto object = std::make_unique<StreamObject>();
    object->file = f->file;
    object->stream = std::move(data);
    *stream = to_handle<PAVISTREAM>(add_object(std::move(object)));
    return AVIERR_OK;
}

// The one compressor is the uncompressed DIB: handler "DIB " or none.
HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                       CLSID* handler) {
    long code = 0;
    if (enter("AVIMakeCompressedStream", &code)) return static_cast<HRESULT>(code);
    (void)handler;
    if (!compressed) return AVIERR_BADPARAM;
    *compressed = nullptr;
    auto* s = writable_stream(source);
    if (!s || !options) return AVIERR_BADPARAM;
    if (options->fccHandler != 0 && options->fccHandler != kDibHandler) return AVIERR_NOCOMPRESSOR;
    s->stream->info.fccHandler = kDibHandler;
    auto object = std::make_unique<StreamObject>();
    object->file = s->file;
    object->stream = s->stream;
    object->compressed = true;
    *compressed = to_handle<PAVISTREAM>(add_object(std::move(object)));
    return AVIERR_OK;
}

// The format is fixed before the first sample: uncompressed DIBs the stand-in can read back.
HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size) {
    long code = 0;
    if (enter("AVIStreamSetFormat", &code)) return static_cast<HRESULT>(code);
    auto* s = writable_stream(stream);
    if (!s || !format || size < 40 || size > (1 << 20)) return AVIERR_BADPARAM;
    if (position != 0 || s->file->laid_out) return AVIERR_UNSUPPORTED;
    std::vector<unsigned char> f(static_cast<unsigned char*>(format), static_cast<unsigned char*>(format) + size);
    if (dib_image_size(f) == 0) return AVIERR_BADFORMAT;
    s->stream->format = std::move(f);
    return AVIERR_OK;
}

// One frame at a time, appended at the end of the stream; the file stays below 2 GiB.
HRESULT WINAPI AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size, DWORD flags,
                              LONG* samples_written, LONG* bytes_written) {
    long code = 0;
    if (enter("AVIStreamWrite", &code)) return static_cast<HRESULT>(code);
    if (samples_written) *samples_written = 0;
    if (bytes_written) *bytes_written = 0;
    auto* s = writable_stream(stream);
    if (!s || !buffer || samples != 1) return AVIERR_BADPARAM;
    StreamData& data = *s->stream;
    FileData& file = *s->file;
    const uint64_t image = dib_image_size(data.format);
    if (image == 0) return AVIERR_BADFORMAT;
    if (start < 0 || static_cast<uint64_t>(start) != data.chunks.size() || size < 0 ||
        static_cast<uint64_t>(size) != image)
        return AVIERR_BADPARAM;
    if (!file.laid_out) {
        for (const auto& other : file.streams)
            if (dib_image_size(other->format) == 0) return AVIERR_BADFORMAT;
        file.end = write_headers(file);
        if (file.end == 0) return AVIERR_FILEWRITE;
        file.movi = file.end - 4;
        file.laid_out = true;
    }
    uint64_t frames = 0;
    for (const auto& other : file.streams) frames += other->chunks.size();
    const uint64_t padded = image + (image & 1u);
    if (file.end + 8 + padded + 8 + 16 * (frames + 1) > kRiffLimit) return AVIERR_FILEWRITE;

    size_t n = 0;
    while (n < file.streams.size() && file.streams[n] != s->stream) ++n;
    const char* hex = "0123456789abcdef";
    unsigned char header[8] = {static_cast<unsigned char>(hex[n / 16 % 16]), static_cast<unsigned char>(hex[n % 16]),
                               'd', 'b'};
    const auto chunk_size = static_cast<uint32_t>(image);
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<unsigned char>(chunk_size >> (8 * i));
    const unsigned char pad = 0;
    if (fseeko(file.fp, static_cast<off_t>(file.end), SEEK_SET) != 0 || std::fwrite(header, 1, 8, file.fp) != 8 ||
        std::fwrite(buffer, 1, image, file.fp) != image || ((image & 1u) && std::fwrite(&pad, 1, 1, file.fp) != 1))
        return AVIERR_FILEWRITE;  // the next write goes to the same place
    data.chunks.push_back({file.end + 8, chunk_size, flags & AVIIF_KEYFRAME});
    data.info.dwLength = static_cast<DWORD>(data.chunks.size());
    data.largest_chunk = std::max(data.largest_chunk, chunk_size);
    file.end += 8 + padded;
    if (samples_written) *samples_written = 1;
    if (bytes_written) *bytes_written = size;
    return AVIERR_OK;
}

}  // extern "C"
