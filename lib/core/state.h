// The library's static state: one drawing context per process, shared by every exported function.
#pragma once

#include <KTWIN.H>
#include <windows.h>

#include <cstdint>

namespace kt {

#if defined(KT_ANY_VARIANT)
// Code compiled once for both variants (the tests) reads the variant at run time, from the variant
// it is linked with; code that must choose at compile time cannot be compiled that way.
extern const bool kDirectX;
#elif defined(KT_DIRECTX)
constexpr bool kDirectX = KT_DIRECTX != 0;
#else
#error "KT_DIRECTX must be 1 (DirectX variant) or 0 (native variant)"
#endif

struct ClipRect {
    int32_t minx = 0, maxx = 0, miny = 0, maxy = 0;  // inclusive
};

struct MouseRecord {
    int32_t cursor_width = 0;
    int32_t cursor_height = 0;
    HINSTANCE instance = nullptr;
    int32_t pointer_size = 0;  // 16 or 32
    uint8_t present = 0;
    uint8_t shown = 0;
};

// Client-to-buffer view mapping: the view rectangle and its width and height, then the buffer
// region and its width and height, in this order.
struct ViewMapping {
    int32_t vminx = 0, vmaxx = 0, vminy = 0, vmaxy = 0, vwidth = 0, vheight = 0;
    int32_t bminx = 0, bmaxx = 0, bminy = 0, bmaxy = 0, bwidth = 0, bheight = 0;
};

// Current drawing attributes.
struct GraphicsState {
    HDC window_dc = nullptr;
    HPALETTE palette = nullptr;
    uint32_t color_value = 0;  // the current colour as a 32-bit fill value
    int32_t depth = 0;
    HGDIOBJ font = nullptr;
    int32_t line_height = 0;
    int32_t external_leading = 0;
    int32_t average_width = 0;
    HDC printer_dc = nullptr;
    HPALETTE previous_palette = nullptr;
    HDC text_dc = nullptr;
    int32_t x = 0;  // graphics position
    int32_t width = 0;
    int32_t maxy = 0;
    int32_t y = 0;
    int32_t height = 0;
    intptr_t zbuffer = 0;
    int32_t zframe = 0;
    uint8_t color_index = 0;
    uint8_t requested_index = 0;
    uint8_t nt = 0;
    uint8_t opacity = 0;
    int8_t xjust = 0;
    int8_t yjust = 0;
    int32_t xbox = 0;  // box border widths
    int32_t ybox = 0;
    ClipRect clip;
    HANDLE file = nullptr;
    int32_t file_bytes = 0;
    MouseRecord mouse;
    int32_t polygon_edge = 0;
    int32_t polygon_xoff = 0;
    int32_t polygon_yoff = 0;
    ViewMapping view;
};

// The open virtual buffer.
struct ActiveBuffer {
    HDC memory_dc = nullptr;
    HGDIOBJ first_bitmap = nullptr;
    int32_t dib_header_size = 0;
    int32_t bitmapinfo_size = 0;
    int32_t palette_indices = 0;  // 1: 8-bit buffers carry a colour table of palette indices
    int32_t handle = -1;
    int32_t new_depth = 8;  // depth of buffers made next
    int32_t hidden_page = 0;
    BITMAPINFO* bitmapinfo = nullptr;
    int32_t pitch = 0;
    int32_t size = 0;
    unsigned char* row0 = nullptr;
};

constexpr int kAviEntryCount = 17;

// The AVI file library, bound by name at start-up; a name it lacks leaves its address null.
struct AviEntryPoints {
    struct Entry {
        const char* name;
        FARPROC address;
    };
    Entry entries[kAviEntryCount] = {
        {"AVIFileCreateStreamA", nullptr},   {"AVIFileExit", nullptr},
        {"AVIFileInit", nullptr},            {"AVIFileOpenA", nullptr},
        {"AVIFileRelease", nullptr},         {"AVIMakeCompressedStream", nullptr},
        {"AVISaveOptions", nullptr},         {"AVISaveOptionsFree", nullptr},
        {"AVIStreamGetFrame", nullptr},      {"AVIStreamGetFrameClose", nullptr},
        {"AVIStreamGetFrameOpen", nullptr},  {"AVIStreamInfoA", nullptr},
        {"AVIStreamOpenFromFileA", nullptr}, {"AVIStreamReadFormat", nullptr},
        {"AVIStreamRelease", nullptr},       {"AVIStreamSetFormat", nullptr},
        {"AVIStreamWrite", nullptr},
    };
    const char* library = "AVIFIL32.DLL";
    HMODULE module = nullptr;
};

constexpr int kBufferSlots = 256;

// One slot of the virtual buffer table; a slot is in use exactly when its surface is non-zero.
struct BufferSlot {
    HGLOBAL memory = nullptr;  // native: the BITMAPINFO's global memory
    HBITMAP bitmap = nullptr;  // native: the DIB section
    ClipRect clip;
    BITMAPINFO* bitmapinfo = nullptr;
    intptr_t surface = 0;  // DirectX: the surface interface; native: the pixel address
    int32_t depth = 0;
    int32_t height = 0;
    int32_t width = 0;
    int32_t pitch = 0;
    int32_t palette_indices = 0;  // native 8-bit: made with a colour table of palette indices, kept for life
};

// Every image file is read and written through this buffer: the internal area unless the
// application supplies one.
constexpr int kImageBufferSize = 4096;
struct ImageBuffer {
    unsigned char internal[kImageBufferSize] = {};
    unsigned char* data = nullptr;
    int32_t size = 0;
};

// The 16-bit pixel layout: byte 0 = 8 minus the green bits, byte 1 = the green bits, byte 2 = the
// green mask. 0 at load; a reader takes byte 1 = 5 as 5-5-5 and anything else as 5-6-5.
constexpr uint32_t kLayout565 = 0x003F0602;
constexpr uint32_t kLayout555 = 0x001F0503;

// The library's logical palette: a LOGPALETTE of 256 entries, room for a DIB header, and the
// entries mirrored as RGBQUADs, so that header and mirror together form a BITMAPINFO.
struct LogicalPalette {
    WORD version = 0x300;
    WORD count = 256;
    PALETTEENTRY entries[256] = {};
    unsigned char dib_header[108] = {};
    RGBQUAD mirror[256] = {};
};

// World coordinates: doubles with y growing upward, mapped onto the whole active buffer.
struct WorldCoordinates {
    double minx = 0.0, maxx = 0.0, miny = 0.0, maxy = 0.0;  // extents
    double x = 0.0, y = 0.0;                                  // world position
};

// Stroke text: horizontal stretch, capital height in world units, baseline angle in radians.
struct StrokeTextSettings {
    double ratio = 0.0;
    double size = 0.0;
    double angle = 0.0;
};

// A 3D transform: three rows of (rotation, translation), a point p mapping to row i's rotation
// dot p plus t_i, and a position. The object's position is its world position and equals the
// translation column; the viewer's holds the viewer position negated, and its translation column
// is the rotation applied to that stored value.
struct Transform3D {
    double matrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    double position[3] = {0, 0, 0};
};

// Render flags of the 3D drawing calls; other bits are kept and ignored.
constexpr int32_t kRenderPerspective = 1;
constexpr int32_t kRenderWireframe = 2;
constexpr int32_t kRenderZBuffer = 4;
constexpr int32_t kRenderZClip = 8;

// The 3D scene: one viewer and one object per process, kept across kt_vbinit, in this order. The
// combined matrix (view after object) is rebuilt only by the object routines and on request, so a
// viewer change shows in object coordinates only after the object is set again.
struct Scene3D {
    double far_distance = 1000.0;
    double near_distance = 1.0;
    double combined[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    Transform3D object;
    Transform3D viewer;
    double up[3] = {0, 1, 0};
    double xscale = 0.0;  // projection scales and centre, set by kt_3Dviewport
    double yscale = 0.0;
    int32_t centerx = 0;
    int32_t centery = 0;
    int32_t render_flags = 0;
};

extern GraphicsState graphics;
extern ActiveBuffer active;
extern AviEntryPoints avi;
extern BufferSlot buffers[kBufferSlots];
extern ImageBuffer image_buffer;
extern uint8_t transparency[256];
extern HGLOBAL texture_units;  // the texture unit table, when one exists
extern uint32_t pixel_layout16;
extern LogicalPalette palette;
// The pixel value of each palette index in the active direct-colour buffer: 16-bit words, or for
// 24 and 32 bits four bytes 0, red, green, blue.
extern uint32_t color_value_table[256];
extern Scene3D scene;
extern WorldCoordinates world;
extern StrokeTextSettings stroke_text;

}  // namespace kt
