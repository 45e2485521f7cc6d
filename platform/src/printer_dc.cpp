// GDI: printer device contexts. A printer DC is made for the default printer by name; between
// StartDocA and EndDoc it collects pages, each drawn on between StartPage and EndPage, and EndDoc
// hands the document to the spooler.
#include "gdi.h"
#include "spooler.h"

#include <cstring>

namespace standin {
namespace {

struct PrinterContext : DeviceContext {
    explicit PrinterContext(const PrinterSettings& p) : DeviceContext(Type::Printer), settings(p) {}
    PrinterSettings settings;
    bool in_document = false;
    bool in_page = false;
    PrintedDocument document;
    PrintedPage page;
};

PrinterContext* printer_of(HDC hdc) {
    DeviceContext* dc = find<DeviceContext>(hdc);
    return dc && dc->type == DeviceContext::Type::Printer ? static_cast<PrinterContext*>(dc) : nullptr;
}

// Pages end in the document as they were drawn.
void end_page(PrinterContext& p) {
    p.document.pages.push_back(std::move(p.page));
    p.page = PrintedPage{};
    p.in_page = false;
}

}  // namespace

int printer_caps(const DeviceContext& dc, int index) {
    if (dc.type != DeviceContext::Type::Printer) return 0;
    const PrinterSettings& s = static_cast<const PrinterContext&>(dc).settings;
    switch (index) {
        case HORZSIZE: return s.width_mm;
        case VERTSIZE: return s.height_mm;
        case HORZRES: return s.width;
        case VERTRES: return s.height;
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case RASTERCAPS: return 0x0001 | 0x0008 | (s.stretch_dib ? RC_STRETCHDIB : 0);  // RC_BITBLT | RC_BITMAP64
        case COLORRES: return 24;
        default: return 0;
    }
}

PrintedPage* printer_page(HDC hdc) {
    PrinterContext* p = printer_of(hdc);
    return p && p->in_page ? &p->page : nullptr;
}

}  // namespace standin

using namespace standin;

extern "C" {

// Only printers are made this way here: the device must name the default printer.
HDC WINAPI CreateDCA(LPCSTR, LPCSTR device, LPCSTR, const DEVMODEA*) {
    if (enter("CreateDCA")) return nullptr;
    const PrinterSettings* printer = default_printer();
    if (!device || !printer || printer->name != device) return nullptr;
    auto dc = std::make_unique<PrinterContext>(*printer);
    dc->font = system_font();
    dc->palette = default_palette();
    return to_handle<HDC>(add_object(std::move(dc)));
}

int WINAPI StartDocA(HDC hdc, const DOCINFOA* info) {
    if (enter("StartDocA")) return SP_ERROR;
    PrinterContext* p = printer_of(hdc);
    if (!p || !info || info->cbSize < static_cast<int>(sizeof(DOCINFOA)) || p->in_document) return SP_ERROR;
    p->in_document = true;
    p->document = PrintedDocument{};
    p->document.printer = p->settings.name;
    return static_cast<int>(p->document.printer.size()) + 1;  // a job number, never 0
}

int WINAPI StartPage(HDC hdc) {
    if (enter("StartPage")) return SP_ERROR;
    PrinterContext* p = printer_of(hdc);
    if (!p || !p->in_document || p->in_page) return SP_ERROR;
    p->page.width = p->settings.width;
    p->page.height = p->settings.height;
    p->page.pixels.assign(static_cast<size_t>(p->settings.width) * static_cast<size_t>(p->settings.height), 0xFFFFFF);
    p->in_page = true;
    return 1;
}

int WINAPI EndPage(HDC hdc) {
    if (enter("EndPage")) return SP_ERROR;
    PrinterContext* p = printer_of(hdc);
    if (!p || !p->in_page) return SP_ERROR;
    end_page(*p);
    return 1;
}

// A page still being drawn on is ended with the document.
int WINAPI EndDoc(HDC hdc) {
    if (enter("EndDoc")) return SP_ERROR;
    PrinterContext* p = printer_of(hdc);
    if (!p || !p->in_document) return SP_ERROR;
    if (p->in_page) end_page(*p);
    spool_document(std::move(p->document));
    p->document = PrintedDocument{};
    p->in_document = false;
    return 1;
}

}  // extern "C"
