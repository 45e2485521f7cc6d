// Recording AVI videos: the file, its video stream and compressed stream made through the AVI
// file library, and frames appended as key frames. kt_avidone closes a recording.
#include "avi.h"

#include <algorithm>
#include <cstring>

using namespace kt;
using namespace kt::avifile;

namespace {

constexpr int kAskUser = -1;
constexpr UINT kCreateExclusive = OF_WRITE | OF_SHARE_EXCLUSIVE | OF_CREATE;
constexpr uint32_t kLargestFrame = 0x7FFFFFFF;

void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The codec argument carries its four characters first character in the top byte; the options
// record wants them in file order.
DWORD handler_of(int codec) {
    if (codec == 0) return fourcc("DIB ");
    const auto c = static_cast<uint32_t>(codec);
    return (c >> 24) | ((c >> 8) & 0xFF00) | ((c << 8) & 0xFF0000) | (c << 24);
}

// The stream format: BITMAPINFOHEADER, then at 8 bits or fewer a colour table of 2^bits entries
// from the library palette's B, G, R, 0 mirror (16 places at 4 bits or fewer, 256 above). Its length.
uint32_t build_format(unsigned char* f, int width, int height, int bits, uint32_t frame_size) {
    put32(f, 40);
    put32(f + 4, static_cast<uint32_t>(width));
    put32(f + 8, static_cast<uint32_t>(height));
    f[12] = 1;
    f[13] = 0;
    f[14] = static_cast<unsigned char>(bits);
    f[15] = static_cast<unsigned char>(static_cast<uint32_t>(bits) >> 8);
    put32(f + 20, frame_size);
    if (bits < 1 || bits > 8) return 40;
    const uint32_t colors = 1u << bits;
    const uint32_t places = bits <= 4 ? 16 : 256;
    put32(f + 32, colors);
    std::memset(f + 40, 0, places * 4);
    std::memcpy(f + 40, palette.mirror, colors * 4);
    return 40 + places * 4;
}

}  // namespace

extern "C" {

// Anything after the file was created that fails takes the file away again (-2, or -3 when the
// user cancels the options dialog). Sizes whose frame could not be addressed are refused as a
// stream that cannot be set up.
int KT_API kt_avimake(const char* filename, int* context, int codec, int width, int height, int bits, int quality,
                      int rate) {
    if (!bound({kFileInit, kFileExit, kFileOpen, kFileCreateStream, kMakeCompressedStream, kStreamSetFormat,
                kStreamWrite, kStreamRelease, kFileRelease}) ||
        (codec == kAskUser && !bound({kSaveOptions, kSaveOptionsFree})))
        return -1;
    entry<decltype(AVIFileInit)>(kFileInit)();
    PAVIFILE file = nullptr;
    if (entry<decltype(AVIFileOpenA)>(kFileOpen)(&file, filename, kCreateExclusive, nullptr) != 0 || !file) {
        entry<decltype(AVIFileExit)>(kFileExit)();
        return -1;
    }
    PAVISTREAM stream = nullptr;
    PAVISTREAM compressed = nullptr;
    const auto fail = [&](int code) {
        const auto release = entry<decltype(AVIStreamRelease)>(kStreamRelease);
        if (compressed) release(compressed);
        if (stream) release(stream);
        entry<decltype(AVIFileRelease)>(kFileRelease)(file);
        DeleteFileA(filename);
        entry<decltype(AVIFileExit)>(kFileExit)();
        return code;
    };

    // The row bytes are checked against the largest frame before the rows multiply them, so that
    // no product of absurd sizes wraps round to a small frame.
    uint64_t frame = 0;
    if (width > 0 && height > 0 && bits > 0) {
        const uint64_t stride = dib_stride(static_cast<uint64_t>(width), static_cast<uint64_t>(bits));
        if (stride <= kLargestFrame / static_cast<uint64_t>(height)) frame = stride * static_cast<uint64_t>(height);
    }
    if (frame == 0 || frame > kLargestFrame) return fail(-2);
    const auto frame_size = static_cast<uint32_t>(frame);

    AVISTREAMINFOA info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = static_cast<DWORD>(rate);
    info.rcFrame.right = width;
    info.rcFrame.bottom = height;
    info.dwSuggestedBufferSize = frame_size;
    if (entry<decltype(AVIFileCreateStreamA)>(kFileCreateStream)(file, &stream, &info) != 0 || !stream) {
        stream = nullptr;
        return fail(-2);
    }

    AVICOMPRESSOPTIONS options{};
    if (codec == kAskUser) {
        LPAVICOMPRESSOPTIONS chosen = &options;
        const INT_PTR answer = entry<decltype(AVISaveOptions)>(kSaveOptions)(nullptr, 0, 1, &stream, &chosen);
        entry<decltype(AVISaveOptionsFree)>(kSaveOptionsFree)(1, &chosen);
        if (answer != 1) return fail(-3);
    } else {
        options.fccType = streamtypeVIDEO;
        options.fccHandler = handler_of(codec);
        options.dwQuality = static_cast<DWORD>(quality);
    }
    if (entry<decltype(AVIMakeCompressedStream)>(kMakeCompressedStream)(&compressed, stream, &options, nullptr) != 0 ||
        !compressed) {
        compressed = nullptr;
        return fail(-2);
    }

    unsigned char format[40 + 256 * 4] = {};
    const uint32_t format_size = build_format(format, width, height, bits, frame_size);
    const auto set_format = entry<decltype(AVIStreamSetFormat)>(kStreamSetFormat);
    if (set_format(compressed, 0, format, static_cast<LONG>(format_size)) != 0) return fail(-2);

    const int32_t file_id = hold(Held{Role::File, file, {}, 0});
    const int32_t stream_id = hold(Held{Role::RecordStream, stream, {}, 0});
    const int32_t compressed_id = hold(Held{Role::Compressed, compressed, {}, frame_size});
    if (file_id == 0 || stream_id == 0 || compressed_id == 0) {
        for (int32_t id : {file_id, stream_id, compressed_id}) forget(id);
        return fail(-2);
    }
    context[kKind] = 0;
    context[kWritten] = 0;
    context[kFile] = file_id;
    context[kRecordStream] = stream_id;
    context[kCompressed] = compressed_id;
    context[kFrameSize] = static_cast<int32_t>(frame_size);
    return 0;
}

// The frame is the size kt_avimake gave: rows bottom-up, each padded to 4 bytes.
int KT_API kt_aviframe(int* context, const unsigned char* pixels) {
    if (context[kKind] != 0 || !bound({kStreamWrite})) return -1;
    Held* compressed = held(Role::Compressed, context[kCompressed]);
    if (!compressed || context[kWritten] < 0 || context[kWritten] == INT32_MAX) return -1;
    if (entry<decltype(AVIStreamWrite)>(kStreamWrite)(static_cast<PAVISTREAM>(compressed->object), context[kWritten], 1,
                                                     const_cast<unsigned char*>(pixels),
                                                     static_cast<LONG>(compressed->frame_size), AVIIF_KEYFRAME, nullptr,
                                                     nullptr) != 0)
        return -1;
    ++context[kWritten];
    return 0;
}

}  // extern "C"
