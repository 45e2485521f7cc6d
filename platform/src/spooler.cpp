// The spooler: the default printer (EnumPrintersA) and the documents printed on it.
#include "spooler.h"

#include <cstring>
#include <optional>

namespace standin {
namespace {

struct Spooler {
    std::optional<PrinterSettings> printer = PrinterSettings{};
    std::vector<PrintedDocument> documents;
};

Spooler& spooler() {
    static Spooler s;
    return s;
}

}  // namespace

const PrinterSettings* default_printer() {
    const auto& p = spooler().printer;
    return p ? &*p : nullptr;
}

void spool_document(PrintedDocument document) { spooler().documents.push_back(std::move(document)); }

void reset_printers() { spooler() = Spooler{}; }

void set_default_printer(const PrinterSettings& printer) { spooler().printer = printer; }

void remove_default_printer() { spooler().printer.reset(); }

std::vector<PrintedDocument> printed_documents() { return spooler().documents; }

}  // namespace standin

using namespace standin;

extern "C" {

// Only what callers ask of the default printer is modelled: level 5 (name, port, attributes), in
// the caller's buffer with the strings after the record. Without a default printer the enumeration
// succeeds and returns nothing.
BOOL WINAPI EnumPrintersA(DWORD flags, LPSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                          LPDWORD returned) {
    if (enter("EnumPrintersA") || !needed || !returned || level != 5 || !(flags & PRINTER_ENUM_DEFAULT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *returned = 0;
    *needed = 0;
    const PrinterSettings* p = default_printer();
    if (!p) return TRUE;
    const size_t name_bytes = p->name.size() + 1, port_bytes = p->port.size() + 1;
    const size_t total = sizeof(PRINTER_INFO_5A) + name_bytes + port_bytes;
    *needed = static_cast<DWORD>(total);
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    char* strings = reinterpret_cast<char*>(buffer) + sizeof(PRINTER_INFO_5A);
    std::memcpy(strings, p->name.c_str(), name_bytes);
    std::memcpy(strings + name_bytes, p->port.c_str(), port_bytes);
    PRINTER_INFO_5A info{};
    info.pPrinterName = strings;
    info.pPortName = strings + name_bytes;
    info.Attributes = 0x00000004;  // PRINTER_ATTRIBUTE_DEFAULT
    info.DeviceNotSelectedTimeout = 15000;
    info.TransmissionRetryTimeout = 45000;
    std::memcpy(buffer, &info, sizeof info);
    *returned = 1;
    return TRUE;
}

}  // extern "C"
