// Test control of the stand-in machine: tests set the display, the system version and the module
// table, script failures, and read the call log and the live objects. The library never includes this.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// A fresh machine: 640x480 display at 32 bits, NT family, the built-in modules, empty call log,
// no scripted failures. Objects still alive stay alive (tests check for them with live_objects).
void reset();

// The display: bits per pixel 1, 4, 8, 15, 16, 24 or 32 (15 is the 5-5-5 layout, reported as 15).
// Displays of 1 and 4 bits have fixed colours: black and white, and the sixteen of a VGA. Other
// depths are refused: false, and the display stays as it was.
bool set_display(int width, int height, int bits);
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
// the operation returns one (other operations fail in their own way: null handle, FALSE; CreateFileA
// reports a code below 0x10000 as its Windows error, any other as access denied).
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

// The tick clock. No real time passes: GetTickCount reads a count that moves on by the step after
// every read (default 1 ms, never 0, so busy waits end) and Sleep moves it on by the time asked.
void set_tick_count(DWORD now);
DWORD tick_count();  // what the built-in clock's next read returns
void set_tick_step(DWORD milliseconds);
// GetTickCount returns what the source gives instead; an empty source puts the built-in clock back.
void set_tick_source(std::function<DWORD()> source);

// A key goes down or up: the top bit of its asynchronous state (GetAsyncKeyState) and of the
// thread's keyboard state (GetKeyboardState). A left or right shift, control or alt key moves the
// plain one with it.
void press_key(int vk, bool down = true);
// MapVirtualKeyA's answers for a scan code: vk for MAPVK_VSC_TO_VK, vk_ex for MAPVK_VSC_TO_VK_EX.
// Default: a US keyboard's set-1 codes, extended keys as 0xE0nn.
void set_scan_code(UINT scan, UINT vk, UINT vk_ex);

// The mouse (SM_MOUSEPRESENT) and the system cursor size (SM_CXCURSOR, SM_CYCURSOR). Default:
// present, 32x32, the cursor at the middle of the screen, free, display count 0.
void set_mouse(bool present, int cursor_width = 32, int cursor_height = 32);
HCURSOR current_cursor();
int cursor_display_count();  // ShowCursor's count; the cursor shows while it is at least 0
// What CreateCursor was given, for a live cursor.
struct CursorImage {
    HINSTANCE instance;
    int hotx, hoty, width, height;
    std::vector<unsigned char> and_plane, xor_plane;  // rows of (width + 15) / 16 * 2 bytes
};
bool cursor_image(HCURSOR cursor, CursorImage* image);

// Display settings: ChangeDisplaySettingsA and EnumDisplaySettingsA work over the machine's display
// modes (set_display_modes in standin_directx.h). Each ChangeDisplaySettingsA call is recorded.
struct DisplayChange {
    bool restore;  // called without a mode: back to the registry's
    int width, height, bits;
    DWORD flags;
    LONG result;
};
std::vector<DisplayChange> display_changes();

// The default printer. Default: present, named "Stand-in Printer" on "LPT1:", 816 x 1056 pixels
// on a page of 216 x 279 millimetres, able to stretch DIBs. Its DCs (CreateDCA with its name) draw
// onto pages that start white.
struct PrinterSettings {
    std::string name = "Stand-in Printer";
    std::string port = "LPT1:";
    int width = 816, height = 1056;  // HORZRES, VERTRES
    int width_mm = 216, height_mm = 279;  // HORZSIZE, VERTSIZE
    bool stretch_dib = true;  // RC_STRETCHDIB in RASTERCAPS
};
void set_default_printer(const PrinterSettings& printer);
void remove_default_printer();  // no default printer until set_default_printer or reset

// What was printed: pages as 0x00RRGGBB pixels row by row from the top.
struct PrintedPage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};
struct PrintedDocument {
    std::string printer;
    std::vector<PrintedPage> pages;
};
// Documents ended with EndDoc since the last reset, oldest first. A document whose DC is deleted
// before EndDoc never prints.
std::vector<PrintedDocument> printed_documents();

// The clipboard. Data set on it belongs to it: global memory blocks, and GDI objects for CF_BITMAP
// and CF_PALETTE, freed when it is emptied (or the machine reset).
void hold_clipboard(bool held);  // another program has it open: OpenClipboard fails
bool clipboard_open();  // open by this program
std::vector<UINT> clipboard_formats();
// The bytes of the global block held in a format; empty when there is none.
std::vector<unsigned char> clipboard_bytes(UINT format);
// Puts bytes on the clipboard in a format as another program would, replacing what it held there.
void set_clipboard_bytes(UINT format, const std::vector<unsigned char>& bytes);
// The entries of the palette held as CF_PALETTE; empty when there is none.
std::vector<PALETTEENTRY> clipboard_palette();


// The user at dialogs and message boxes (DialogBoxIndirectParamA, MessageBoxA). Dialog actions are
// taken in order by whichever dialog is open, one each time it waits for the user; a dialog that
// finds no action left is cancelled (IDCANCEL). Message boxes take their answers in order; a box
// with no answer left, or given one it does not offer, answers with its first button. Both are
// noted in user_script_errors. reset_user() empties scripts and records (reset() leaves them).
void reset_user();
void script_dialog_click(int id);                        // BN_CLICKED from a button
void script_dialog_type(int id, const std::string& text);  // replaces an edit's text, then EN_CHANGE
void script_dialog_call(std::function<void(HWND dialog)> action);  // test code at that point
void answer_message_box(int answer);                     // IDOK, IDYES, IDNO
std::vector<std::string> user_script_errors();
size_t user_script_left();  // dialog actions and message box answers not yet taken
struct DialogControl {
    int id;
    std::string text;
    UINT check;  // BST_CHECKED or BST_UNCHECKED
};
struct DialogShown {
    HWND owner;
    RECT rect;  // on the screen when it ended
    std::vector<std::string> texts;  // every control's text in template order
    std::vector<DialogControl> initial;  // after WM_INITDIALOG
    std::vector<DialogControl> final;    // at EndDialog
    INT_PTR result;
};
std::vector<DialogShown> dialogs_shown();
struct MessageBoxShown {
    HWND owner;
    std::string text, caption;
    UINT type;
    int answer;
};
std::vector<MessageBoxShown> message_boxes_shown();
int message_beeps();

// Windows paths (kept across reset(), like the settings below): drive letter to host directory (Z: is "/" unless mapped otherwise); an unmapped
// drive has nothing on it. Host path of a Windows path, "" (with the reason as the last error) when
// it names none: a drive's path goes through its full path (as GetFullPathNameA gives it), so that it
// never leaves the directory standing for its drive; one after "\\?\" or "\\.\" is taken as it stands
// and must name a file on its drive or share; a path without a drive is the host's as given, '\'
// read as '/'.
void map_drive(char letter, const std::string& host_directory);
std::string host_path(const std::string& windows_path);
// What GetModuleFileNameA and GetSystemDirectoryA report (defaults: this process's file as a
// rooted path with backslashes, "\usr\...", and "C:\WINDOWS\SYSTEM32").
void set_module_file_name(const std::string& windows_path);
void set_system_directory(const std::string& windows_path);

// The registry's string values (REG_SZ), for tests; keys as in standin_forms.h.
void registry_set_string(const std::string& key, const std::string& value, const std::string& data);
std::optional<std::string> registry_string(const std::string& key, const std::string& value);

}  // namespace standin
