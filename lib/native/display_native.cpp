// Showing buffers in the window, native variant: the buffer's DIB goes to the window DC through
// GDI with the BITMAPINFO it carries. Rows are stored bottom-up, so source rows count from the
// bottom of the buffer.
#include "core/display.h"
#include "core/pixels.h"
#include "core/state.h"
#include "dib_header.h"

#include <cstring>
#include <vector>

using namespace kt;

// GDI's stretch (COLORONCOLOR) walks the source Bresenham-wise: enlarging repeats each source
// pixel; shrinking keeps one pixel of each run, the last of a run of columns and the first of a run
// of rows.
int64_t kt::stretch_source(int64_t i, int64_t m, int64_t n, bool columns) {
    if (m < n) return (2 * m * i + m - 1) / (2 * n);
    return (2 * m * i + (columns ? 2 * m - n : n)) / (2 * n);
}

namespace {

// A scale reaching past the buffer: the pixels that show the buffer and can be seen in the window
// DC are drawn into a DIB of their own size, in the buffer's format and with its colour table, and
// set unscaled.
void show_exact_scale(const Region& s, const Region& d) {
    RECT box{};
    const int visible = GetClipBox(graphics.window_dc, &box);
    if (visible == ERROR || visible == NULLREGION) return;
    ExactScale plan;
    if (!plan_exact_scale(s, d, Region{box.left, int64_t{box.right} - 1, box.top, int64_t{box.bottom} - 1}, &plan))
        return;
    const int64_t width = plan.dest.width(), height = plan.dest.height();
    const int64_t pitch = (width * bytes_per_pixel() + 3) / 4 * 4;
    if (pitch * height > INT32_MAX) return;
    // The buffer's BITMAPINFO as it was made, whatever size that was, with the new width and height.
    const SIZE_T info_size = GlobalSize(buffers[active.handle].memory);
    if (info_size < sizeof(BITMAPINFOHEADER)) return;
    const auto* info_bytes = reinterpret_cast<const unsigned char*>(active.bitmapinfo);
    std::vector<unsigned char> info(info_bytes, info_bytes + info_size);
    BITMAPINFOHEADER header;
    std::memcpy(&header, info.data(), sizeof header);
    header.biWidth = static_cast<LONG>(width);
    header.biHeight = static_cast<LONG>(height);
    header.biSizeImage = 0;
    std::memcpy(info.data(), &header, sizeof header);
    std::vector<unsigned char> bits(static_cast<size_t>(pitch * height));
    {
        PixelLock lock;
        if (!lock) return;
        draw_exact_scale(plan, bits.data() + (height - 1) * pitch, -pitch);  // bottom-up, as the buffer
    }
    SetDIBitsToDevice(graphics.window_dc, static_cast<int>(plan.dest.minx), static_cast<int>(plan.dest.miny),
                      static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height),
                      bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()),
                      static_cast<UINT>(active_color_usage()));
}

}  // namespace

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
    const Region s{minx, maxx, miny, maxy}, d{dminx, dmaxx, dminy, dmaxy};
    if (!scale_regions_valid(s, d)) return 0;
    if (!inside_buffer(s)) {
        show_exact_scale(s, d);
        return 0;
    }
    StretchDIBits(graphics.window_dc, dminx, dminy, static_cast<int>(d.width()), static_cast<int>(d.height()), minx,
                  graphics.height - 1 - maxy, static_cast<int>(s.width()), static_cast<int>(s.height()), active.row0,
                  active.bitmapinfo, static_cast<UINT>(active_color_usage()), SRCCOPY);
    return 0;
}

}  // extern "C"
