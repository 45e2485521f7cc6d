/*
 * Gives each fuzz entry its surroundings and its verdict. A Machine comes first, and its
 * open_buffer supplies the active buffer that start_picture fills and take_picture copies; a
 * MemoryImage or FileBuffer lends the library image memory while it lives. The sizes of those file
 * buffers follow from the input's bytes alone, so a replay repeats them. Leaked objects, unlike
 * pictures and a failed scratch directory or file all end the process through abort.
 */
#include "harness.h"

#include <KTWIN.H>
#include <core/pixels.h>
#include <standin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fuzzing {
namespace {

constexpr const char* kWindowClass = "KtFuzzWindow";

// A small display: buffers and the primary surface stay cheap to make for every input.
constexpr int kDisplayWidth = 160;
constexpr int kDisplayHeight = 120;

// The display depth that can hold buffers of a depth: the DirectX variant's 16-bit buffers take
// the display's layout, every other buffer is made in its own format.
int display_bits(const Depth& d) {
    // {16, true} gives 15; {16, false} gives 16 in the DirectX variant and 32 in the other; 8, 24
    // and 32 give 32.
    if (d.layout555) return 15;
    return KT_DIRECTX && d.bits == 16 ? 16 : 32;
}

// Runs at exit, so the error_code form is used: a directory that cannot be removed must not throw
// there.
void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir(), ignored);
}

}  // namespace

// The order counts: flic picks its whole-show depth by index, and file buffer sizes are handed out
// depth by depth, so reordering changes what a saved input exercises.
const std::vector<Depth>& all_depths() {
    static const std::vector<Depth> depths = KT_DIRECTX
                                                 ? std::vector<Depth>{{8, false}, {16, false}, {16, true}, {24, false}, {32, false}}
                                                 : std::vector<Depth>{{8, false}, {16, false}, {24, false}, {32, false}};
    return depths;
}

Machine::Machine() {
    standin::reset();
    standin::set_display(kDisplayWidth, kDisplayHeight, 32);
    // A minute passes at every read of the clock, so a frame delay a file asks for ends at once.
    standin::set_tick_step(60000);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, kWindowClass, "fuzz", WS_OVERLAPPEDWINDOW, 10, 10, 120, 90, nullptr, nullptr,
                                  nullptr, nullptr);
    HDC dc = GetDC(window);
    kt_setdc(dc);
    window_ = window;
    dc_ = dc;
}

Machine::~Machine() {
    // The library goes down before its DC and window do, and the count of leftovers comes before
    // the reset, while they can still be counted.
    close_buffer();
    ReleaseDC(static_cast<HWND>(window_), static_cast<HDC>(dc_));
    DestroyWindow(static_cast<HWND>(window_));
    UnregisterClassA(kWindowClass, nullptr);
    expect_nothing_left();
    standin::reset();
}

void expect_nothing_left() {
    // What another program's paste left on the clipboard is the clipboard's, not a reader's.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // The DirectX variant keeps DirectDraw's module loaded on the NT family, for the next start.
    const int left = standin::live_objects() - standin::live_objects("module");
    if (left == 0) return;
    // Names the kinds for the report only; the total below also covers kinds missing from this
    // list.
    for (const char* kind : {"file", "global", "dc", "palette", "font", "bitmap", "window", "surface"})
        if (const int n = standin::live_objects(kind)) std::fprintf(stderr, "left alive: %d of kind %s\n", n, kind);
    std::fprintf(stderr, "left alive: %d objects in all\n", left);
    std::abort();
}

bool Machine::open_buffer(const Depth& depth, int width, int height) {
    // Closing first lets an entry call this once per depth, and the display changes only while the
    // library is down.
    close_buffer();
    standin::set_display(kDisplayWidth, kDisplayHeight, display_bits(depth));
    if (kt_vbinit() < 0) return false;
    kt_vbdepth(depth.bits);
    const int handle = kt_vballoc(width, height);
    if (handle < 0 || kt_vbopen(handle) != 0) {
        close_buffer();
        return false;
    }
    return true;
}

void Machine::close_buffer() {
    kt_vbclose();
    kt_vbfree(-1);
    kt_vbfin();
}

MemoryImage::MemoryImage(const uint8_t* data, size_t size) {
    // kt_imagebuf takes the size as an int, hence the upper limit. An image refused here stays
    // unusable, and its destructor frees a null pointer, which does nothing.
    if (size == 0 || size > 0x7FFFFFFF) return;
    bytes_ = static_cast<unsigned char*>(std::malloc(size));
    if (!bytes_) return;
    std::memcpy(bytes_, data, size);
    kt_imagebuf(bytes_, static_cast<int>(size));
    usable_ = true;
}

MemoryImage::~MemoryImage() {
    // The library drops the block before it is freed. This restores the internal area, not an
    // earlier caller's block, so image objects must not overlap in time.
    kt_imagebuf(nullptr, 0);
    std::free(bytes_);
}

FileBuffer::FileBuffer(uint32_t size) : size_(size) {
    if (size == 0) return;
    bytes_ = static_cast<unsigned char*>(std::malloc(size));
    // There is no usable flag as in MemoryImage, so running on would test another size than the
    // one reported.
    if (!bytes_) std::abort();
    std::memset(bytes_, 0xA5, size);
    kt_imagebuf(bytes_, static_cast<int>(size));
}

FileBuffer::~FileBuffer() {
    kt_imagebuf(nullptr, 0);
    std::free(bytes_);
}

uint32_t FileBuffer::chunk() const { return size_ ? size_ : 4096; }

namespace {

constexpr uint32_t kLargestFileBuffer = 65536;

// FNV-1a over the input, then a finaliser per read so that neighbouring reads differ.
uint64_t input_hash(const uint8_t* data, size_t size) {
    uint64_t h = 14695981039346656037u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211u;
    return h;
}

// The shifts bring high bits down into the low ones, from which next() picks its case.
uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    return h;
}

}  // namespace

// The clamp keeps the length usable as a divisor and within 32 bits: an empty input counts as 1,
// one of 100000 bytes as 65536.
FileBufferSizes::FileBufferSizes(const uint8_t* data, size_t size)
    : hash_(input_hash(data, size)),
      length_(static_cast<uint32_t>(std::clamp<size_t>(size, 1, kLargestFileBuffer))) {}

// The low three bits choose the kind of size, bits from the eighth up the size itself. With length
// 300, case 3 gives 299 and case 6 gives 1 to 300. Each call advances the sequence, so an added or
// dropped call shifts all later sizes.
uint32_t FileBufferSizes::next() {
    const uint64_t h = mix(hash_ + 0x9e3779b97f4a7c15u * ++reads_);
    const uint32_t pick = static_cast<uint32_t>(h >> 8);
    switch (h % 8) {
        case 0: return 0;
        case 1: return 1 + pick % 3;
        case 2: return 1 + pick % 64;
        // For length 1 the subtraction gives 0, which would mean the library's own area.
        case 3: return std::max(1u, length_ - 1);
        case 4: return length_;
        case 5: return kLargestFileBuffer;
        case 6: return 1 + pick % length_;
        default: return 1 + pick % kLargestFileBuffer;
    }
}

Picture take_picture() {
    Picture p;
    p.palette.resize(768);
    kt_getdacs(0, 256, p.palette.data());
    kt::PixelLock lock;
    if (!lock) return p;
    // Only the bytes of visible pixels are copied, so padding between rows cannot make two
    // pictures differ. Without a lock the picture holds just the palette.
    const size_t row = static_cast<size_t>(kt::graphics.width) * kt::bytes_per_pixel();
    for (int y = 0; y < kt::graphics.height; ++y) {
        const unsigned char* at = kt::row_address(y);
        p.pixels.insert(p.pixels.end(), at, at + row);
    }
    return p;
}

// Red equals the index, so no two palette entries are alike: entry 7 is 7, 3, 248, as 7 * 37 = 259
// wraps to 3. Pixel bytes wrap likewise: byte 40 of row 2 is 302 - 256 = 46.
void start_picture() {
    unsigned char palette[768];
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<unsigned char>(i);
        palette[3 * i + 1] = static_cast<unsigned char>(i * 37);
        palette[3 * i + 2] = static_cast<unsigned char>(255 - i);
    }
    kt_setdacs(0, 256, palette);
    kt::PixelLock lock;
    if (!lock) return;
    const int row = kt::graphics.width * kt::bytes_per_pixel();
    for (int y = 0; y < kt::graphics.height; ++y) {
        unsigned char* at = kt::row_address(y);
        for (int i = 0; i < row; ++i) at[i] = static_cast<unsigned char>(i * 7 + y * 11);
    }
}

std::string described(const char* reader, const Depth& depth, int flags, int x, int y, uint32_t buffer) {
    return std::string(reader) + " on " + std::to_string(depth.bits) + (depth.layout555 ? " (5-5-5)" : "") +
           " bits, flags " + std::to_string(flags) + " at " + std::to_string(x) + "," + std::to_string(y) +
           ", image buffer " + (buffer ? std::to_string(buffer) + " bytes" : "the library's own");
}

void expect_alike(const Drawn& from_memory, const Drawn& from_file, const std::string& what) {
    if (from_memory.results == from_file.results && from_memory.picture == from_file.picture) return;
    std::fprintf(stderr, "file and memory modes differ: %s\n", what.c_str());
    auto list = [](const std::vector<int>& results) {
        std::string s;
        for (int r : results) s += " " + std::to_string(r);
        return s;
    };
    std::fprintf(stderr, "results from memory:%s; from the file:%s\n", list(from_memory.results).c_str(),
                 list(from_file.results).c_str());
    auto first_difference = [](const Bytes& a, const Bytes& b, const char* name) {
        // The four-iterator form stops at the shorter end, so 120 bytes against an equal first 100
        // report byte 100 of 120.
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        if (at.first != a.end() || at.second != b.end())
            std::fprintf(stderr, "%s differ first at byte %zu of %zu\n", name,
                         static_cast<size_t>(at.first - a.begin()), a.size());
    };
    first_difference(from_memory.picture.pixels, from_file.picture.pixels, "pixels");
    first_difference(from_memory.picture.palette, from_file.picture.palette, "palettes");
    std::abort();
}

// Made on first use and kept to the end of the process, past every static object: the directory
// is removed at exit, when those are gone.
const std::string& scratch_dir() {
    static const std::string* dir = [] {
        auto* path = new std::string((std::filesystem::temp_directory_path() / "kt-fuzz-XXXXXX").string());
        // mkdtemp writes the final name over the X's in place, so the string must be modifiable.
        if (!::mkdtemp(path->data())) std::abort();
        // abort skips exit handlers, so after a finding the directory and its input file remain.
        std::atexit(remove_scratch);
        return path;
    }();
    return *dir;
}

std::string write_scratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratch_dir() + "/" + name;
    // Truncation keeps a longer earlier input's tail out of this one; the file closes on return,
    // before a reader opens it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
    return path;
}

// Only separators change: /tmp/a becomes \tmp\a, with no drive letter.
std::string windows_path(const std::string& host) {
    std::string s = host;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace fuzzing
