// Test control of the stand-in machine: tests set the display, the system version and the module
// table, script failures, and read the call log and the live objects. The library never includes this.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// A fresh machine: 640x480 display at 32 bits, NT family, the built-in modules, empty call log,
// no scripted failures. Objects still alive stay alive (tests check for them with live_objects).
void reset();

// The display: bits per pixel 8, 15, 16, 24 or 32 (15 is the 5-5-5 layout, reported as 15).
void set_display(int width, int height, int bits);
int display_bits();

// The system palette of an 8-bit display: the twenty static colours at 0-9 and 246-255 and black
// between them whenever the display is set or the machine reset; RealizePalette changes 10-245.
void set_system_palette(int first, int count, const PALETTEENTRY* entries);
std::vector<PALETTEENTRY> system_palette();

// Bit 31 of GetVersion() is clear on the NT family.
void set_nt(bool nt);

// Modules that LoadLibraryA can load. A module is a name and its exported entry points.
using Export = std::pair<std::string, FARPROC>;
void add_module(const std::string& name, std::vector<Export> exports);
void remove_module(const std::string& name);
void remove_export(const std::string& module, const std::string& name);
int module_load_count(const std::string& name);  // LoadLibraryA calls not yet matched by FreeLibrary

// The call log: the names of the stand-in operations called since the last clear, in order.
std::vector<std::string> calls();
void clear_calls();
// How often an operation was called since the last clear.
int call_count(const std::string& name);

// The nth call (1 = the next one) of the named operation fails; code is the HRESULT to return where
// the operation returns one (other operations fail in their own way: null handle, FALSE).
void fail_call(const std::string& name, int nth = 1, long code = static_cast<long>(0x80004005L));
// Every call of the named operation fails from now on, until clear_failures.
void fail_always(const std::string& name, long code = static_cast<long>(0x80004005L));
void clear_failures();

// Live objects by kind: "dc", "palette", "font", "bitmap", "window", "global", "module", or "" for all.
int live_objects(const std::string& kind = "");

// The keyboard state last given to SetKeyboardState.
std::vector<unsigned char> keyboard_state();

// The font of a device context (for checks of what was selected into it).
HGDIOBJ selected_font(HDC dc);

// A window's client area read back as 0x00RRGGBB pixels, row by row from the top.
std::vector<uint32_t> read_client(HWND hwnd);

}  // namespace standin
