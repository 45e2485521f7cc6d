// The six dialog templates of the setup program, built as in-memory DLGTEMPLATE data.
#pragma once

#include <windows.h>

namespace ktsetup {

enum class DialogId { CompilerBox, PlatformBox, DirectoryBox1, DirectoryBox2, DirectoryBox3, ExampleBox };

// The template's bytes (DWORD-aligned, alive for the program's life).
LPCDLGTEMPLATEA DialogTemplate(DialogId id);

}  // namespace ktsetup
