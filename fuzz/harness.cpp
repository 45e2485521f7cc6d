#include "harness.h"

#include <KTWIN.H>
#include <standin.h>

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
    if (d.layout555) return 15;
    return KT_DIRECTX && d.bits == 16 ? 16 : 32;
}

void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir(), ignored);
}

}  // namespace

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
    for (const char* kind : {"file", "global", "dc", "palette", "font", "bitmap", "window", "surface"})
        if (const int n = standin::live_objects(kind)) std::fprintf(stderr, "left alive: %d of kind %s\n", n, kind);
    std::fprintf(stderr, "left alive: %d objects in all\n", left);
    std::abort();
}

bool Machine::open_buffer(const Depth& depth, int width, int height) {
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
    if (size == 0 || size > 0x7FFFFFFF) return;
    bytes_ = static_cast<unsigned char*>(std::malloc(size));
    if (!bytes_) return;
    std::memcpy(bytes_, data, size);
    kt_imagebuf(bytes_, static_cast<int>(size));
    usable_ = true;
}

MemoryImage::~MemoryImage() {
    kt_imagebuf(nullptr, 0);
    std::free(bytes_);
}

// Made on first use and kept to the end of the process, past every static object: the directory
// is removed at exit, when those are gone.
const std::string& scratch_dir() {
    static const std::string* dir = [] {
        auto* path = new std::string((std::filesystem::temp_directory_path() / "kt-fuzz-XXXXXX").string());
        if (!::mkdtemp(path->data())) std::abort();
        std::atexit(remove_scratch);
        return path;
    }();
    return *dir;
}

std::string write_scratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratch_dir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
    return path;
}

std::string windows_path(const std::string& host) {
    std::string s = host;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace fuzzing
