// Test control of the stand-in AVI file library ("AVIFIL32.DLL", a built-in module). Every entry is
// logged and can be made to fail under its own name (standin::calls, standin::fail_call; the failure
// code is the HRESULT returned, or a null result). Live files, streams and frame decompressors
// count as "avifile", "avistream" and "getframe" (standin::live_objects). standin::reset() puts
// the settings here back to their defaults. The library never includes this.
#pragma once

#include <standin.h>
#include <vfw.h>

namespace standin {

// What the user answers in the compression options dialog (AVISaveOptions). OK writes the codec and
// quality into each options record; the default answer is Cancel.
void set_save_options_answer(bool ok, DWORD codec = 0, DWORD quality = 0);

// AVIFileInit calls not yet ended by AVIFileExit.
int avi_library_uses();

// AVISaveOptions dialogs whose allocations AVISaveOptionsFree has not yet released.
int save_options_outstanding();

}  // namespace standin
