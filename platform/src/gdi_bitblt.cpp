// GDI: BitBlt from a window or the screen into a DIB section selected into a memory DC, the way a
// program reads back what its window shows. Only SRCCOPY into 32-bit DIB sections is modelled;
// pixels of the source that lie off the screen or outside the window's client area are not copied.
#include "gdi.h"
#include "screen.h"

#include <algorithm>

namespace standin {
namespace {

// The screen rectangle a source DC shows: its client area, or the whole screen.
bool source_area(const DeviceContext& dc, RECT* area) {
    const Screen& s = screen();
    *area = RECT{0, 0, s.width, s.height};
    if (dc.type == DeviceContext::Type::Screen) return true;
    return dc.type == DeviceContext::Type::Window && client_on_screen(dc.window, area);
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xsrc, int ysrc, DWORD rop) {
    enter("BitBlt");
    DeviceContext* to = find<DeviceContext>(dest);
    DeviceContext* from = find<DeviceContext>(source);
    if (!to || !from || rop != SRCCOPY || to->type != DeviceContext::Type::Memory) return FALSE;
    Bitmap* bitmap = find<Bitmap>(to->bitmap);
    RECT area;
    if (!bitmap || !bitmap->pixels || bitmap->dib.bits != 32 || !source_area(*from, &area)) return FALSE;
    const DibFormat& f = bitmap->dib;
    const Screen& s = screen();
    // Destination pixels whose source lies on the screen inside the area, in 64 bits throughout.
    const int64_t left = std::max<int64_t>({0, x, int64_t{x} + std::max<int64_t>(0, area.left) - area.left - xsrc});
    const int64_t top = std::max<int64_t>({0, y, int64_t{y} + std::max<int64_t>(0, area.top) - area.top - ysrc});
    const int64_t right = std::min<int64_t>({f.width, int64_t{x} + std::max(width, 0),
                                             int64_t{x} + std::min<int64_t>(area.right, s.width) - area.left - xsrc});
    const int64_t bottom = std::min<int64_t>({f.height, int64_t{y} + std::max(height, 0),
                                              int64_t{y} + std::min<int64_t>(area.bottom, s.height) - area.top - ysrc});
    for (int64_t row = top; row < bottom; ++row) {
        const int64_t stored = f.bottom_up ? f.height - 1 - row : row;
        unsigned char* line = bitmap->pixels.get() + stored * f.pitch;
        const int64_t screen_y = area.top + ysrc + (row - y);
        for (int64_t col = left; col < right; ++col) {
            const uint32_t rgb = screen_pixel_rgb(static_cast<int>(area.left + xsrc + (col - x)), static_cast<int>(screen_y));
            for (int i = 0; i < 4; ++i) line[col * 4 + i] = static_cast<unsigned char>(rgb >> (8 * i));
        }
    }
    return TRUE;
}

// Nothing is batched here.
BOOL WINAPI GdiFlush(void) { return TRUE; }

}  // extern "C"
