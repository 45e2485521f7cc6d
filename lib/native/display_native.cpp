// Showing buffers in the window, native variant: the buffer's DIB goes to the window DC through
// GDI with the BITMAPINFO it carries. Rows are stored bottom-up, so source rows count from the
// bottom of the buffer.
#include "core/display.h"
#include "core/state.h"
#include "dib_header.h"

using namespace kt;

extern "C" {

int KT_API kt_vbpaste(int minx, int maxx, int miny, int maxy, int x, int y) {
    if (active.handle == -1) return 0;
    Region s{minx, maxx, miny, maxy};
    int64_t dx = x, dy = y;
    if (!clip_paste(&s, &dx, &dy)) return 0;
    SetDIBitsToDevice(graphics.window_dc, static_cast<int>(dx), static_cast<int>(dy - (s.maxy - s.miny)),
                      static_cast<DWORD>(s.width()), static_cast<DWORD>(s.height()), static_cast<int>(s.minx),
                      static_cast<int>(graphics.height - 1 - s.maxy), 0, static_cast<UINT>(graphics.height),
                      active.row0, active.bitmapinfo, static_cast<UINT>(active_color_usage()));
    return 0;
}

int KT_API kt_vbscale(int minx, int maxx, int miny, int maxy, int dminx, int dmaxx, int dminy, int dmaxy) {
    if (active.handle == -1) return 0;
    Region s{minx, maxx, miny, maxy}, d{dminx, dmaxx, dminy, dmaxy};
    if (!clip_scale(&s, &d)) return 0;
    StretchDIBits(graphics.window_dc, static_cast<int>(d.minx), static_cast<int>(d.miny),
                  static_cast<int>(d.width()), static_cast<int>(d.height()), static_cast<int>(s.minx),
                  static_cast<int>(graphics.height - 1 - s.maxy), static_cast<int>(s.width()),
                  static_cast<int>(s.height()), active.row0, active.bitmapinfo,
                  static_cast<UINT>(active_color_usage()), SRCCOPY);
    return 0;
}

}  // extern "C"
