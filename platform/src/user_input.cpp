// USER: the keyboard's asynchronous state and scan-code mapping, the mouse cursor (position,
// confinement, shape, display count) and the system metrics that describe them.
#include "machine.h"

#include <standin.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace standin {
namespace {

// Answers keyboard, cursor and metric queries from one static Input record instead of real
// devices. The functions in the standin namespace prepare that record: reset_input restores its
// defaults, press_key sets key bits, and set_scan_code and set_mouse change the mapping and the
// reported mouse. The exported calls read it, and the cursor calls change it as well. Cursor
// objects live in the shared object table, while the record keeps just the handle of the current
// one. The screen size comes from machine(), so it has to be set before reset_input centres the
// cursor.
struct ScanCode {
    UINT vk;     // MAPVK_VSC_TO_VK: left and right keys not told apart
    UINT vk_ex;  // MAPVK_VSC_TO_VK_EX
};

// A US keyboard's set-1 scan codes. The keypad's keys without num lock are the navigation keys,
// as Windows maps them; the extended keys (0xE0 prefix) are known to the extended mapping only.
std::map<UINT, ScanCode> default_scan_codes() {
    std::map<UINT, ScanCode> m;
    auto both = [&m](UINT scan, UINT vk) { m[scan] = {vk, vk}; };
    // Relies on neighbouring keys having consecutive scan codes and on the virtual keys of digits
    // and capital letters being their ASCII codes: from 0x10, Q gets 0x10 and P, nine places on,
    // gets 0x19.
    auto row = [&both](UINT first, const char* keys) {
        for (UINT i = 0; keys[i]; ++i) both(first + i, static_cast<unsigned char>(keys[i]));
    };
    both(0x01, VK_ESCAPE);
    row(0x02, "1234567890");
    both(0x0C, VK_OEM_MINUS), both(0x0D, VK_OEM_PLUS), both(0x0E, VK_BACK), both(0x0F, VK_TAB);
    row(0x10, "QWERTYUIOP");
    both(0x1A, VK_OEM_4), both(0x1B, VK_OEM_6), both(0x1C, VK_RETURN);
    m[0x1D] = {VK_CONTROL, VK_LCONTROL};
    row(0x1E, "ASDFGHJKL");
    both(0x27, VK_OEM_1), both(0x28, VK_OEM_7), both(0x29, VK_OEM_3);
    m[0x2A] = {VK_SHIFT, VK_LSHIFT};
    both(0x2B, VK_OEM_5);
    row(0x2C, "ZXCVBNM");
    both(0x33, VK_OEM_COMMA), both(0x34, VK_OEM_PERIOD), both(0x35, VK_OEM_2);
    m[0x36] = {VK_SHIFT, VK_RSHIFT};
    both(0x37, VK_MULTIPLY);
    m[0x38] = {VK_MENU, VK_LMENU};
    both(0x39, VK_SPACE), both(0x3A, VK_CAPITAL);
    for (UINT i = 0; i < 10; ++i) both(0x3B + i, VK_F1 + i);
    both(0x45, VK_NUMLOCK), both(0x46, VK_SCROLL);
    const UINT keypad[] = {VK_HOME, VK_UP,  VK_PRIOR, VK_SUBTRACT, VK_LEFT,   VK_CLEAR, VK_RIGHT,
                           VK_ADD,  VK_END, VK_DOWN,  VK_NEXT,     VK_INSERT, VK_DELETE};
    // The order of the array is the mapping: index 0 gives 0x47 for VK_HOME and index 12 gives
    // 0x53 for VK_DELETE.
    for (UINT i = 0; i < 13; ++i) both(0x47 + i, keypad[i]);
    both(0x56, VK_OEM_102), both(0x57, VK_F11), both(0x58, VK_F12);
    const std::pair<UINT, UINT> extended[] = {
        {0x1C, VK_RETURN}, {0x1D, VK_RCONTROL}, {0x35, VK_DIVIDE}, {0x38, VK_RMENU}, {0x47, VK_HOME},
        {0x48, VK_UP},     {0x49, VK_PRIOR},    {0x4B, VK_LEFT},   {0x4D, VK_RIGHT}, {0x4F, VK_END},
        {0x50, VK_DOWN},   {0x51, VK_NEXT},     {0x52, VK_INSERT}, {0x53, VK_DELETE}, {0x5B, VK_LWIN},
        {0x5C, VK_RWIN},   {0x5D, VK_APPS}};
    // The zero makes MAPVK_VSC_TO_VK answer as for an unknown code: 0xE01D gives VK_RCONTROL to
    // the extended mapping and 0 to the plain one.
    for (auto [scan, vk] : extended) m[0xE000 | scan] = {0, vk};
    return m;
}

struct Cursor : Object {
    static constexpr Kind kKind = Kind::Cursor;
    Cursor() : Object(kKind) {}
    CursorImage image{};
};

struct Input {
    // Bit 0x80 of an entry means the key is down.
    unsigned char async[256] = {};
    std::map<UINT, ScanCode> scan_codes = default_scan_codes();
    bool mouse_present = true;
    int cursor_width = 32;
    int cursor_height = 32;
    POINT position{};
    bool confined = false;
    RECT clip{};  // within the screen, at least one pixel, while confined
    HCURSOR current = nullptr;
    int display_count = 0;
};

Input& input() {
    static Input in;
    return in;
}

// At least one pixel each way, so that right - 1 and bottom - 1 are never below left and top,
// which std::clamp requires.
RECT screen_rect() { return {0, 0, std::max(machine().width, 1), std::max(machine().height, 1)}; }

RECT cursor_area() { return input().confined ? input().clip : screen_rect(); }

void place_cursor(LONG x, LONG y) {
    // The right and bottom edges are exclusive: on a screen 640 wide, x = 700 ends at 639.
    RECT r = cursor_area();
    input().position = {std::clamp(x, r.left, r.right - 1), std::clamp(y, r.top, r.bottom - 1)};
}

// The plain shift, control and alt keys are down while either of their sides is.
void update_plain_key(unsigned char* state, int vk) {
    static const int sides[][3] = {{VK_LSHIFT, VK_RSHIFT, VK_SHIFT},
                                   {VK_LCONTROL, VK_RCONTROL, VK_CONTROL},
                                   {VK_LMENU, VK_RMENU, VK_MENU}};
    for (const auto& s : sides) {
        if (vk != s[0] && vk != s[1]) continue;
        // The caller must have updated the side key first. Both sides count, so releasing the
        // right shift while the left is held leaves VK_SHIFT down.
        bool down = ((state[s[0]] | state[s[1]]) & 0x80) != 0;
        state[s[2]] = static_cast<unsigned char>(down ? state[s[2]] | 0x80 : state[s[2]] & 0x7F);
    }
}

}  // namespace

void reset_input() {
    // Added scan codes, the confinement and the current cursor handle all go; cursor objects
    // themselves are not removed here.
    input() = Input{};
    input().position = {machine().width / 2, machine().height / 2};
}

void press_key(int vk, bool down) {
    vk &= 0xFF;
    // The asynchronous table and the machine's keyboard state are changed together, so that they
    // agree on which keys are down.
    for (unsigned char* state : {input().async, machine().keyboard}) {
        state[vk] = static_cast<unsigned char>(down ? state[vk] | 0x80 : state[vk] & 0x7F);
        update_plain_key(state, vk);
    }
}

void set_scan_code(UINT scan, UINT vk, UINT vk_ex) { input().scan_codes[scan] = {vk, vk_ex}; }

void set_mouse(bool present, int cursor_width, int cursor_height) {
    input().mouse_present = present;
    input().cursor_width = cursor_width;
    input().cursor_height = cursor_height;
}

HCURSOR current_cursor() { return input().current; }

int cursor_display_count() { return input().display_count; }

bool cursor_image(HCURSOR cursor, CursorImage* image) {
    Cursor* c = find<Cursor>(cursor);
    if (!c || !image) return false;
    *image = c->image;
    return true;
}

}  // namespace standin

using namespace standin;

extern "C" {

UINT WINAPI MapVirtualKeyA(UINT code, UINT type) {
    enter("MapVirtualKeyA");
    if (type != MAPVK_VSC_TO_VK && type != MAPVK_VSC_TO_VK_EX) return 0;
    auto it = input().scan_codes.find(code);
    if (it == input().scan_codes.end()) return 0;
    return type == MAPVK_VSC_TO_VK ? it->second.vk : it->second.vk_ex;
}

SHORT WINAPI GetAsyncKeyState(int vkey) {
    enter("GetAsyncKeyState");
    if (vkey < 0 || vkey > 255) return 0;
    // -32768 is 0x8000, the down bit alone; the low bit is never reported.
    return (input().async[vkey] & 0x80) ? SHORT{-32768} : SHORT{0};
}

int WINAPI GetSystemMetrics(int index) {
    enter("GetSystemMetrics");
    switch (index) {
        case SM_CXSCREEN: return machine().width;
        case SM_CYSCREEN: return machine().height;
        case SM_CXCURSOR: return input().cursor_width;
        case SM_CYCURSOR: return input().cursor_height;
        case SM_MOUSEPRESENT: return input().mouse_present ? 1 : 0;
        default: return 0;
    }
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    enter("SetCursor");
    // Null is a valid argument that clears the cursor; a stale handle leaves the current one in
    // place.
    if (cursor && !find<Cursor>(cursor)) return nullptr;
    HCURSOR previous = input().current;
    input().current = cursor;
    return previous;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (enter("GetCursorPos") || !point) return FALSE;
    *point = input().position;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    if (enter("SetCursorPos")) return FALSE;
    place_cursor(x, y);
    return TRUE;
}

// The rectangle is cut to the screen and kept at least one pixel large; the cursor moves into it.
BOOL WINAPI ClipCursor(const RECT* rect) {
    if (enter("ClipCursor")) return FALSE;
    Input& in = input();
    if (!rect) {
        in.confined = false;
        return TRUE;
    }
    RECT s = screen_rect();
    RECT r;
    // Left and top stop one pixel short of the far edge to leave room for right and bottom. On a
    // screen 640 wide, a rectangle from 700 to 800 becomes 639 to 640.
    r.left = std::clamp(rect->left, s.left, s.right - 1);
    r.top = std::clamp(rect->top, s.top, s.bottom - 1);
    r.right = std::clamp(rect->right, r.left + 1, s.right);
    r.bottom = std::clamp(rect->bottom, r.top + 1, s.bottom);
    in.clip = r;
    in.confined = true;
    // Has to follow the two assignments above, because place_cursor reads the confinement through
    // cursor_area.
    place_cursor(in.position.x, in.position.y);
    return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT rect) {
    if (!rect) return FALSE;
    *rect = cursor_area();
    return TRUE;
}

int WINAPI ShowCursor(BOOL show) {
    enter("ShowCursor");
    return input().display_count += show ? 1 : -1;
}

// Each plane holds height rows of the width in bits, padded to 16-bit words.
HCURSOR WINAPI CreateCursor(HINSTANCE instance, int hotx, int hoty, int width, int height, const VOID* and_plane,
                            const VOID* xor_plane) {
    if (enter("CreateCursor") || width <= 0 || height <= 0 || width > 32767 || height > 32767 || !and_plane ||
        !xor_plane)
        return nullptr;
    // A width of 33 needs three words, so 6 bytes a row; a 32x32 plane takes 4 * 32 = 128 bytes.
    // The caller's planes must be at least this long, as both are copied in full.
    size_t bytes = static_cast<size_t>(width + 15) / 16 * 2 * static_cast<size_t>(height);
    auto c = std::make_unique<Cursor>();
    const auto* a = static_cast<const unsigned char*>(and_plane);
    const auto* x = static_cast<const unsigned char*>(xor_plane);
    c->image = {instance, hotx, hoty, width, height, {a, a + bytes}, {x, x + bytes}};
    return to_handle<HCURSOR>(add_object(std::move(c)));
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) {
    enter("DestroyCursor");
    if (!find<Cursor>(cursor)) return FALSE;
    // Cleared before the object is removed, so that the record does not keep a dead handle.
    if (input().current == cursor) input().current = nullptr;
    remove_object(cursor);
    return TRUE;
}

}  // extern "C"
