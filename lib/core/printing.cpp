// Printing: the printer DC (one the application supplies, or the default printer's), its document
// and pages, and regions of the active buffer stretched onto the page.
#include "../draw/wide_int.h"
#include "dib_fields.h"
#include "display.h"
#include "pixels.h"

#include <memory>
#include <new>

using namespace kt;

namespace {

// The printer information asked for is level 5: a record of two names and three numbers, with the
// names' text after it, all in this many bytes.
constexpr DWORD kPrinterInfoBytes = 80;

// Opens a DC on the default printer: -1 when there is no default printer (or its names do not fit),
// -4 when no DC is made for it.
int open_default_printer(HDC* dc) {
    alignas(PRINTER_INFO_5A) unsigned char buffer[kPrinterInfoBytes];
    DWORD needed = 0, returned = 0;
    if (!EnumPrintersA(PRINTER_ENUM_DEFAULT, nullptr, 5, buffer, kPrinterInfoBytes, &needed, &returned)) return -1;
    if (returned == 0) return -1;
    PRINTER_INFO_5A info;
    std::memcpy(&info, buffer, sizeof info);
    if (!info.pPrinterName) return -1;
    *dc = CreateDCA(nullptr, info.pPrinterName, nullptr, nullptr);
    return *dc ? 0 : -4;
}

// Command 10: a printer DC that can stretch DIBs, a document on it and its first page.
int start_printing() {
    if (!graphics.printer_dc) {
        HDC dc = nullptr;
        if (const int failure = open_default_printer(&dc)) return failure;
        graphics.printer_dc = dc;
    }
    if (!(GetDeviceCaps(graphics.printer_dc, RASTERCAPS) & RC_STRETCHDIB)) return -3;
    DOCINFOA document{};  // no name, no output file
    document.cbSize = sizeof document;
    if (StartDocA(graphics.printer_dc, &document) <= 0) return -2;
    StartPage(graphics.printer_dc);
    return 0;
}

// One axis of the page: its printable extent in pixels and in millimetres.
struct PageAxis {
    int64_t pixels;
    int64_t millimetres;
};

// Results this far out are off any page; they only have to stay out of 32-bit coordinates.
constexpr int64_t kFarOff = int64_t{1} << 60;

// a * b / c truncated, for c > 0, held to +-kFarOff where the true value lies beyond.
int64_t scale(int64_t a, int64_t b, int64_t c) {
    const Int128 product = wide_product(a, b), limit = wide_product(c, kFarOff);
    if (product >= limit) return kFarOff;
    if (product <= -limit) return -kFarOff;
    return wide_quotient(product, c);
}

// A page coordinate in the caller's units as printer pixels. False where the units need the page's
// size in millimetres and the DC reports none (it is no printer).
bool to_printer_pixels(int v, int units, const PageAxis& axis, int64_t* out) {
    if (units >= 2 && units <= 6 && axis.millimetres <= 0) return false;
    switch (units) {
        case 1: *out = int64_t{v} * axis.pixels / 100; break;  // hundredths of the printable extent
        case 2: *out = scale(int64_t{v} * 127, axis.pixels, axis.millimetres) / 500; break;  // 1/100 inch
        case 3: *out = scale(int64_t{v} * 127, axis.pixels, axis.millimetres) / 5000; break;  // 1/1000 inch
        case 4: *out = scale(v, axis.pixels, axis.millimetres); break;  // millimetres
        case 5: *out = scale(v, axis.pixels, axis.millimetres) / 10; break;
        case 6: *out = scale(v, axis.pixels, axis.millimetres) / 100; break;
        default: *out = v; break;  // printer pixels
    }
    return true;
}

// The active buffer's DIB header, built at the end of the palette's header area so that at 8 bits
// the palette mirror after it is its colour table. The rows it describes are bottom-up in both
// variants: the source rectangle of StretchDIBits is then counted from the lower-left corner beyond
// doubt, where top-down rows would leave that to how the system treats them.
const BITMAPINFO* print_header() {
    const int depth = graphics.depth & 0xFF;
    const DibHeaderShape shape = dib_header_shape(depth);
    unsigned char* info = palette.dib_header + sizeof palette.dib_header - shape.total;
    std::memset(info, 0, static_cast<size_t>(shape.total));
    write_dib_header(info, shape, depth, graphics.width, graphics.height);
    return reinterpret_cast<const BITMAPINFO*>(info);
}

// The buffer's pixels as the header describes them: bottom-up rows padded to 4 bytes. The native
// buffer is already such a DIB; a surface's top-down rows, as far apart as its pitch, are copied.
const unsigned char* print_bits(std::unique_ptr<unsigned char[]>* copy) {
    const size_t row = static_cast<size_t>(graphics.width) * static_cast<size_t>(bytes_per_pixel());
    const size_t stride = (row + 3) & ~size_t{3};
    if (!kDirectX && static_cast<size_t>(active.pitch) == stride) return active.row0;
    const size_t rows = static_cast<size_t>(graphics.height);
    copy->reset(new (std::nothrow) unsigned char[stride * rows]());
    if (!*copy) return nullptr;
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(copy->get() + r * stride, row_address(static_cast<int>(rows - 1 - r)), row);
    return copy->get();
}

}  // namespace

extern "C" {

int KT_API kt_printdc(HDC dc) {
    graphics.printer_dc = dc;
    SetStretchBltMode(graphics.printer_dc, COLORONCOLOR);
    return 0;
}

// 10 starts a document, 1 ends the page, 2 and 11 end the document and let the printer DC go.
int KT_API kt_printer(int command) {
    HDC dc = graphics.printer_dc;
    switch (command) {
        case 10: return start_printing();
        case 1:
            if (dc) EndPage(dc);
            return 0;
        case 2:
        case 11:
            if (dc) {
                EndDoc(dc);
                DeleteDC(dc);
                graphics.printer_dc = nullptr;
            }
            return 0;
        default: return 0;
    }
}

// The part of the region inside the buffer goes to the part of the page rectangle that shows it.
int KT_API kt_vbprint(int minx, int maxx, int miny, int maxy, int pminx, int pmaxx, int pminy, int pmaxy, int units) {
    HDC dc = graphics.printer_dc;
    if (!dc) return 0;
    PixelLock lock;
    if (!lock) return 0;
    const PageAxis across{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, HORZSIZE)};
    const PageAxis down{GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE)};
    Region page;
    if (!to_printer_pixels(pminx, units, across, &page.minx) || !to_printer_pixels(pmaxx, units, across, &page.maxx) ||
        !to_printer_pixels(pminy, units, down, &page.miny) || !to_printer_pixels(pmaxy, units, down, &page.maxy))
        return 0;
    Region source{minx, maxx, miny, maxy};
    if (!clip_scale(&source, &page)) return 0;
    std::unique_ptr<unsigned char[]> copy;
    const unsigned char* bits = print_bits(&copy);
    if (!bits) return 0;
    StretchDIBits(dc, static_cast<int>(page.minx), static_cast<int>(page.miny), static_cast<int>(page.width()),
                  static_cast<int>(page.height()), static_cast<int>(source.minx),
                  static_cast<int>(graphics.height - 1 - source.maxy), static_cast<int>(source.width()),
                  static_cast<int>(source.height()), bits, print_header(), DIB_RGB_COLORS, SRCCOPY);
    return 0;
}

}  // extern "C"
