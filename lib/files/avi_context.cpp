// AVI contexts: the table of objects they hold, opening a video for playback, moving its
// position, and closing a playback or recording context.
#include "avi.h"

#include <algorithm>
#include <map>

namespace kt::avifile {
namespace {

constexpr int32_t kFirstId = 0x10000;
// A stream format is a header and a colour table, perhaps with codec data; nothing near this.
constexpr LONG kFormatLimit = 0x10000;

std::map<int32_t, Held>& table() {
    static std::map<int32_t, Held> held_objects;
    return held_objects;
}
int32_t last_id = kFirstId - 1;

uint32_t magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Frame bits of a format's bit count: direct colour rounds to 16, 24 or 32; palette formats keep theirs.
int32_t frame_bits(uint32_t count) {
    if (count == 32) return 32;
    if (count > 16) return 24;
    if (count > 8) return 16;
    return static_cast<int32_t>(count);
}

// The stream format, read whole into memory of its own and rewritten as the request for
// uncompressed bottom-up frames. 0, or the kt_aviopen code of what failed.
int read_format(PAVISTREAM stream, Format& f) {
    LONG size = 0;
    if (entry<decltype(AVIStreamReadFormat)>(kStreamReadFormat)(stream, 0, nullptr, &size) != 0) return -3;
    if (size < static_cast<LONG>(sizeof(BITMAPINFOHEADER)) || size > kFormatLimit) return -3;
    f.memory = GlobalAlloc(GPTR, static_cast<SIZE_T>(size));
    f.bytes = f.memory ? static_cast<unsigned char*>(GlobalLock(f.memory)) : nullptr;
    if (!f.bytes) {
        if (f.memory) GlobalFree(f.memory);
        f.memory = nullptr;
        return -4;
    }
    f.size = static_cast<uint32_t>(size);
    LONG got = size;
    if (entry<decltype(AVIStreamReadFormat)>(kStreamReadFormat)(stream, 0, f.bytes, &got) != 0 || got != size)
        return -3;

    unsigned char* h = f.bytes;
    const auto width = static_cast<int32_t>(get32(h + 4));
    const auto height = static_cast<int32_t>(get32(h + 8));
    const uint32_t count = get16(h + 14);
    // A picture of no pixels is no video; a top-down format (negative height) is asked for
    // bottom-up like any other, so rows are never placed from a negative count.
    if (width <= 0 || height == 0 || height == INT32_MIN) return -3;
    f.width = width;
    f.height = static_cast<int32_t>(magnitude(height));
    f.bits = frame_bits(count);
    if (f.bits <= 8) {
        // The colour table follows the header; its entries are those the format both declares and holds.
        const uint32_t header = std::max<uint32_t>(get32(h), sizeof(BITMAPINFOHEADER));
        const uint64_t room = header < f.size ? (f.size - header) / 4 : 0;
        f.table = std::min<uint32_t>(header, f.size);
        f.colors = static_cast<uint32_t>(std::min<uint64_t>({get32(h + 32), uint64_t{1} << f.bits, room}));
        for (uint32_t i = 0; i < f.colors; ++i) h[f.table + 4 * i + 3] = 0;
    }
    const uint64_t image =
        dib_stride(static_cast<uint64_t>(f.width), static_cast<uint64_t>(f.bits)) * static_cast<uint64_t>(f.height);
    if (image > 0x7FFFFFFFu) return -3;
    const auto put32 = [](unsigned char* p, uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(h + 8, static_cast<uint32_t>(f.height));
    put32(h + 16, BI_RGB);
    put32(h + 20, static_cast<uint32_t>(image));
    return 0;
}

void free_format(Format& f) {
    if (!f.memory) return;
    GlobalUnlock(f.memory);
    GlobalFree(f.memory);
    f = Format{};
}

void done_playback(const int* context) {
    Held* frames = held(Role::GetFrame, context[kGetFrame]);
    Held* stream = held(Role::PlaybackStream, context[kStream]);
    Held* format = held(Role::Format, context[kFormat]);
    if (!frames && !stream && !format) return;
    if (!bound({kStreamGetFrameClose, kStreamRelease, kFileExit})) return;
    const bool had_stream = stream != nullptr;
    if (frames) {
        entry<decltype(AVIStreamGetFrameClose)>(kStreamGetFrameClose)(static_cast<PGETFRAME>(frames->object));
        forget(context[kGetFrame]);
    }
    if (stream) {
        entry<decltype(AVIStreamRelease)>(kStreamRelease)(static_cast<PAVISTREAM>(stream->object));
        forget(context[kStream]);
    }
    if (format) {
        free_format(format->format);
        forget(context[kFormat]);
    }
    if (had_stream) entry<decltype(AVIFileExit)>(kFileExit)();  // the use kt_aviopen started with the stream
}

void done_recording(const int* context) {
    Held* compressed = held(Role::Compressed, context[kCompressed]);
    Held* stream = held(Role::RecordStream, context[kRecordStream]);
    Held* file = held(Role::File, context[kFile]);
    if (!compressed && !stream && !file) return;
    if (!bound({kStreamRelease, kFileRelease, kFileExit})) return;
    for (auto [h, index] : {std::pair{compressed, int{kCompressed}}, std::pair{stream, int{kRecordStream}}}) {
        if (!h) continue;
        entry<decltype(AVIStreamRelease)>(kStreamRelease)(static_cast<PAVISTREAM>(h->object));
        forget(context[index]);
    }
    if (file) {
        entry<decltype(AVIFileRelease)>(kFileRelease)(static_cast<PAVIFILE>(file->object));
        forget(context[kFile]);
        entry<decltype(AVIFileExit)>(kFileExit)();  // the use kt_avimake started with the file
    }
}

}  // namespace

bool bound(std::initializer_list<Entry> entries) {
    return std::all_of(entries.begin(), entries.end(), [](Entry e) { return avi.entries[e].address != nullptr; });
}

int32_t hold(const Held& h) {
    auto& t = table();
    for (int64_t tries = 0; tries < int64_t{INT32_MAX} - kFirstId; ++tries) {
        last_id = last_id == INT32_MAX ? kFirstId : last_id + 1;
        if (t.count(last_id)) continue;
        t.emplace(last_id, h);
        return last_id;
    }
    return 0;
}

Held* held(Role role, int32_t id) {
    auto it = table().find(id);
    return it != table().end() && it->second.role == role ? &it->second : nullptr;
}

void forget(int32_t id) { table().erase(id); }

}  // namespace kt::avifile

using namespace kt;
using namespace kt::avifile;

extern "C" {

// The main header's frame time comes from the file itself (offset 32); the stream, its format and
// the frames come through the AVI file library. Everything obtained is given back on failure.
int KT_API kt_aviopen(const char* filename, int* context) {
    if (!bound({kFileInit, kFileExit, kStreamOpenFromFile, kStreamReadFormat, kStreamInfo, kStreamGetFrameOpen,
                kStreamGetFrame, kStreamGetFrameClose, kStreamRelease}))
        return -1;
    unsigned char head[36];
    {
        ImageFile file;
        if (!file.open_for_reading(filename)) return -1;
        if (read_file(head, sizeof head) != sizeof head) return -2;
    }
    const uint32_t microseconds = get32(head + 32);
    std::fill(context, context + kContextSize, 0);

    entry<decltype(AVIFileInit)>(kFileInit)();
    const auto exit_library = [] { entry<decltype(AVIFileExit)>(kFileExit)(); };
    PAVISTREAM stream = nullptr;
    if (entry<decltype(AVIStreamOpenFromFileA)>(kStreamOpenFromFile)(&stream, filename, streamtypeVIDEO, 0,
                                                                     OF_SHARE_DENY_WRITE, nullptr) != 0 ||
        !stream) {
        exit_library();
        return -2;
    }
    Format format;
    const auto fail = [&](int code) {
        free_format(format);
        entry<decltype(AVIStreamRelease)>(kStreamRelease)(stream);
        exit_library();
        return code;
    };
    if (const int code = read_format(stream, format); code != 0) return fail(code);

    AVISTREAMINFOA info{};
    if (entry<decltype(AVIStreamInfoA)>(kStreamInfo)(stream, &info, sizeof info) != 0) return fail(-3);
    const int64_t first = info.dwStart;
    const int64_t last = first + int64_t{info.dwLength} - 1;

    PGETFRAME frames = entry<decltype(AVIStreamGetFrameOpen)>(kStreamGetFrameOpen)(
        stream, reinterpret_cast<LPBITMAPINFOHEADER>(format.bytes));
    if (!frames) return fail(-5);

    const int32_t stream_id = hold(Held{Role::PlaybackStream, stream, {}, 0});
    const int32_t frames_id = hold(Held{Role::GetFrame, frames, {}, 0});
    const int32_t format_id = hold(Held{Role::Format, nullptr, format, 0});
    if (stream_id == 0 || frames_id == 0 || format_id == 0) {
        for (int32_t id : {stream_id, frames_id, format_id}) forget(id);
        entry<decltype(AVIStreamGetFrameClose)>(kStreamGetFrameClose)(frames);
        return fail(-4);
    }
    context[kWidth] = format.width;
    context[kHeight] = format.height;
    context[kBits] = format.bits;
    context[kCurrent] = -1;
    context[kFirst] = clamp32(first);
    context[kLast] = clamp32(last);
    context[kStream] = stream_id;
    context[kGetFrame] = frames_id;
    context[kFormatSize] = static_cast<int32_t>(format.size);
    context[kFormat] = format_id;
    context[kDelay] = static_cast<int32_t>(uint64_t{microseconds} * 91 / 5000000);
    return 0;
}

// Before the first kt_aviplay the position counts from the first frame, and that play still
// loads the video's colours.
int KT_API kt_aviskip(int* context, int frames) {
    if (frames < 0) {
        context[kCurrent] = context[kFirst];
        return 0;
    }
    if (frames == 0) return 0;
    const int64_t current = context[kCurrent] == -1 ? context[kFirst] : context[kCurrent];
    const int64_t end = int64_t{context[kLast]} + 1;
    if (current >= end) return 0;
    const int64_t target = std::min(current + frames, end);
    context[kCurrent] = clamp32(target);
    return static_cast<int>(target - current);
}

// A playback context has its frame width at index 0, never 0; a recording context has 0 there.
// Only objects the context still holds are released, so a second call, or one after a failed
// open, calls nothing.
int KT_API kt_avidone(const int* context) {
    if (context[kWidth] != 0)
        done_playback(context);
    else
        done_recording(context);
    return 0;
}

}  // extern "C"
