// The stand-in's printers and spooler, shared by the spooler calls and the printer DCs.
#pragma once

#include "machine.h"

namespace standin {

// The default printer, or null when the machine has none.
const PrinterSettings* default_printer();

// A document whose EndDoc came: it joins what printed_documents() reports.
void spool_document(PrintedDocument document);

}  // namespace standin
