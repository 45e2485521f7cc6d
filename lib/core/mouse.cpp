// The mouse cursor in buffer coordinates: buffer points become client points of the window that
// has the focus (scaled as the buffer is shown) and then screen points. Without a mouse every
// function but kt_mousesiz leaves the system alone.
#include "state.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kt;

namespace {

POINT buffer_to_screen(int x, int y) {
    POINT p{kt_xclient(x), kt_yclient(y)};
    ClientToScreen(GetFocus(), &p);
    return p;
}

// Row r of one mask of the caller's pointer: a 16- or 32-bit integer, leftmost pixel in its top bit.
uint32_t pointer_row(const unsigned char* mask, int size, int r) {
    if (size == 16) {
        uint16_t row;
        std::memcpy(&row, mask + static_cast<size_t>(r) * 2, sizeof row);
        return row;
    }
    uint32_t row;
    std::memcpy(&row, mask + static_cast<size_t>(r) * 4, sizeof row);
    return row;
}

}  // namespace

extern "C" {

int KT_API kt_mouseini(void) {
    MouseRecord& m = graphics.mouse;
    m.instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(GetFocus(), GWLP_HINSTANCE));
    if (!GetSystemMetrics(SM_MOUSEPRESENT)) {
        m.present = 0;
        return -1;
    }
    m.cursor_width = GetSystemMetrics(SM_CXCURSOR);
    m.cursor_height = GetSystemMetrics(SM_CYCURSOR);
    m.present = 1;
    m.shown = 1;
    m.pointer_size = 16;
    return 1;
}

int KT_API kt_mousecur(HCURSOR cursor) {
    if (graphics.mouse.present) SetCursor(cursor);
    return 0;
}

// A minimum beyond its maximum frees the cursor.
int KT_API kt_mouselim(int minx, int maxx, int miny, int maxy) {
    if (!graphics.mouse.present) return 0;
    if (minx > maxx || miny > maxy) {
        ClipCursor(nullptr);
        return 0;
    }
    POINT first = buffer_to_screen(minx, miny), second = buffer_to_screen(maxx, maxy);
    RECT r{first.x, first.y, second.x, second.y};
    ClipCursor(&r);
    return 0;
}

int KT_API kt_mousemov(int x, int y) {
    if (!graphics.mouse.present) return 0;
    POINT p = buffer_to_screen(x, y);
    SetCursorPos(p.x, p.y);
    return 0;
}

// -1, -1 when there is no mouse or the cursor is off the active buffer. The scaling truncates
// toward zero, so a point just left of or above the client area would come out as column or row 0:
// the client point itself tells that it is off.
int KT_API kt_mousepos(int* x, int* y) {
    int bx = -1, by = -1;
    POINT p{};
    if (graphics.mouse.present && GetCursorPos(&p)) {
        ScreenToClient(GetFocus(), &p);
        bx = kt_xvb(p.x);
        by = kt_yvb(p.y);
        if (p.x < 0 || p.y < 0 || bx < 0 || bx >= graphics.width || by < 0 || by >= graphics.height) bx = by = -1;
    }
    if (x) *x = bx;
    if (y) *y = by;
    return 0;
}

// masks: the pointer's AND rows, then its XOR rows, pointer-size rows of pointer-size bits. The
// pointer sits at the top left of a system-size cursor whose other pixels are transparent; a
// pointer larger than the system cursor is cut to it.
HCURSOR KT_API kt_mouseptr(const void* masks, int hotx, int hoty) {
    const MouseRecord& m = graphics.mouse;
    if (!m.present || !masks || m.cursor_width <= 0 || m.cursor_height <= 0) return nullptr;
    // Planes are laid out as CreateCursor reads them, rows padded to 16-bit words.
    const size_t stride = (static_cast<size_t>(m.cursor_width) + 15) / 16 * 2;
    const size_t plane_bytes = stride * static_cast<size_t>(m.cursor_height);
    std::vector<unsigned char> and_plane(plane_bytes, 0xFF), xor_plane(plane_bytes, 0x00);

    const int size = m.pointer_size == 32 ? 32 : 16;
    const size_t row_bytes = static_cast<size_t>(size) / 8;
    const auto* and_mask = static_cast<const unsigned char*>(masks);
    const unsigned char* xor_mask = and_mask + static_cast<size_t>(size) * row_bytes;
    const int rows = std::min(size, m.cursor_height);
    const size_t copied = std::min(row_bytes, stride);
    for (int r = 0; r < rows; ++r) {
        uint32_t a = pointer_row(and_mask, size, r), x = pointer_row(xor_mask, size, r);
        unsigned char* and_row = &and_plane[static_cast<size_t>(r) * stride];
        unsigned char* xor_row = &xor_plane[static_cast<size_t>(r) * stride];
        for (size_t j = 0; j < copied; ++j) {
            int shift = static_cast<int>(8 * (row_bytes - 1 - j));  // most significant byte first
            and_row[j] = static_cast<unsigned char>(a >> shift);
            xor_row[j] = static_cast<unsigned char>(x >> shift);
        }
    }
    return CreateCursor(m.instance, hotx, hoty, m.cursor_width, m.cursor_height, and_plane.data(), xor_plane.data());
}

int KT_API kt_mousesiz(int size) {
    if (size == 16 || size == 32) graphics.mouse.pointer_size = size;
    return 0;
}

// Only bit 0 counts, and the system is told only of a change, so its display count moves by
// one step at most.
int KT_API kt_mousevis(int flag) {
    MouseRecord& m = graphics.mouse;
    if (!m.present) return 0;
    uint8_t show = static_cast<uint8_t>(flag & 1);
    if (show != m.shown) {
        ShowCursor(show);
        m.shown = show;
    }
    return 0;
}

}  // extern "C"
