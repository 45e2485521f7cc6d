// USER: window classes, windows as rectangles on the screen, focus and the message queue.
#include "gdi.h"
#include "screen.h"

#include <standin.h>

#include <algorithm>
#include <deque>
#include <map>

namespace standin {
namespace {

// Keeps windows as rectangles in the shared object table and runs their messages within the
// calling program. CreateWindowExA finds a registered class and calls its procedure with
// WM_CREATE; later messages reach the procedure directly through SendMessageA, or through one
// queue that PeekMessageA and GetMessageA read and DispatchMessageA passes on. Classes, focus,
// queue and the quit request share one static Windows record. Window procedures run inside these
// calls and may call back into them, so flags are set before messages are sent.
struct Window : Object {
    static constexpr Kind kKind = Kind::Window;
    Window() : Object(kKind) {}
    WNDPROC proc = nullptr;
    std::string title;
    RECT rect{};  // on the screen; the client area is the whole window and its pixels are the screen's
    DWORD style = 0;
    bool needs_paint = false;
    HINSTANCE instance = nullptr;  // as CreateWindowExA was given it
    bool sized = false;  // told its size with WM_SIZE
};

struct Windows {
    std::map<std::string, WNDCLASSA> classes;  // lpszClassName points into class_names
    // Owns the name text. Map nodes do not move, so pointers into these strings stay valid as
    // other classes are added.
    std::map<std::string, std::string> class_names;
    HWND focus = nullptr;
    std::deque<MSG> queue;
    bool quit = false;
    int quit_code = 0;
};

Windows& windows() {
    static Windows w;
    return w;
}

Window* window(HWND hwnd) { return find<Window>(hwnd); }

int client_width(const Window& w) { return w.rect.right - w.rect.left; }
int client_height(const Window& w) { return w.rect.bottom - w.rect.top; }

}  // namespace

void reset_windows() {
    // Registered classes and window objects stay; quit_code may keep its old value because it is
    // read only while quit is set.
    Windows& w = windows();
    w.focus = nullptr;
    w.queue.clear();
    w.quit = false;
}

bool client_on_screen(HWND hwnd, RECT* rect) {
    Window* w = window(hwnd);
    if (!w) return false;
    *rect = w->rect;
    return true;
}

// Pixels come row by row from the top left. A handle that is no window gives an empty vector, as
// does a window without area.
std::vector<uint32_t> read_client(HWND hwnd) {
    RECT r;
    if (!client_on_screen(hwnd, &r)) return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(r.right - r.left) * static_cast<size_t>(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(screen_pixel_rgb(x, y));
    return pixels;
}

}  // namespace standin

using namespace standin;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (enter("RegisterClassA") || !wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    Windows& w = windows();
    std::string name = wc->lpszClassName;
    if (w.classes.count(name)) return 0;
    w.class_names[name] = name;
    WNDCLASSA copy = *wc;
    // The copy must not point at the caller's strings, which may be gone later: the name is
    // redirected to the owned text and the menu name is dropped.
    copy.lpszClassName = w.class_names[name].c_str();
    copy.lpszMenuName = nullptr;
    w.classes[name] = copy;
    return static_cast<ATOM>(0xC000 + w.classes.size());
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE) {
    if (!name) return FALSE;
    return windows().classes.erase(name) > 0;
}

HWND WINAPI CreateWindowExA(DWORD exstyle, LPCSTR classname, LPCSTR title, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (enter("CreateWindowExA") || !classname) return nullptr;
    auto cls = windows().classes.find(classname);
    if (cls == windows().classes.end()) return nullptr;
    const Machine& m = machine();
    // The defaults have to be resolved before the clamps, which would turn CW_USEDEFAULT into an
    // ordinary coordinate. A default x also overrides y, and a default width also overrides
    // height.
    if (x == CW_USEDEFAULT) x = 0, y = 0;
    if (width == CW_USEDEFAULT) width = m.width / 2, height = m.height / 2;
    // Window coordinates stay within what GDI's 16-bit heritage allows, so edges never overflow.
    x = std::clamp(x, -32768, 32767);
    y = std::clamp(y, -32768, 32767);
    width = std::clamp(width, 0, 32767);
    height = std::clamp(height, 0, 32767);
    auto w = std::make_unique<Window>();
    w->proc = cls->second.lpfnWndProc;
    w->title = title ? title : "";
    w->rect = {x, y, x + width, y + height};
    w->style = style;
    w->instance = instance;
    // Fetched now because the move on the next line empties w.
    WNDPROC proc = w->proc;
    HWND hwnd = to_handle<HWND>(add_object(std::move(w)));
    if (!parent) windows().focus = hwnd;  // a new top-level window takes the focus
    // The structure's own order puts height before width and y before x; the sizes and positions
    // are the clamped ones.
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), title, classname, exstyle};
    // A procedure that returns -1 refuses the window. It then receives WM_DESTROY as well, and the
    // caller gets null.
    if (proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    enter("DestroyWindow");
    Window* w = window(hwnd);
    if (!w) return FALSE;
    // Sent while the handle still resolves, so the procedure can use its window a last time; the
    // object is removed only afterwards.
    w->proc(hwnd, WM_DESTROY, 0, 0);
    if (windows().focus == hwnd) windows().focus = nullptr;
    remove_object(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return window(hwnd) != nullptr; }

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_CLOSE) DestroyWindow(hwnd);
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint clears needs_paint, so a window that leaves painting to this default can be
        // invalidated again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
    }
    return 0;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Window* w = window(hwnd);
    return w ? w->proc(hwnd, msg, wparam, lparam) : 0;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (hwnd && !window(hwnd)) return FALSE;
    windows().queue.push_back(MSG{hwnd, msg, wparam, lparam, GetTickCount(), {0, 0}});
    return TRUE;
}

void WINAPI PostQuitMessage(int code) {
    // Kept as a flag rather than a queued message, so that WM_QUIT comes out only once the queue
    // is empty, even if messages are posted after this call.
    windows().quit = true;
    windows().quit_code = code;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT remove) {
    Windows& ws = windows();
    if (!ws.queue.empty()) {
        *msg = ws.queue.front();
        if (remove & PM_REMOVE) ws.queue.pop_front();
        return TRUE;
    }
    if (ws.quit) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(ws.quit_code), 0, GetTickCount(), {0, 0}};
        // Clearing the flag delivers WM_QUIT once per request; a peek without PM_REMOVE leaves it
        // pending.
        if (remove & PM_REMOVE) ws.quit = false;
        return TRUE;
    }
    return FALSE;
}

// There is no user at this machine: once no message is left (a window that needs painting has its
// WM_PAINT queued), the application is told to quit, so message loops end instead of waiting forever.
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    if (!PeekMessageA(msg, hwnd, first, last, PM_REMOVE))
        *msg = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount(), {0, 0}};
    return msg->message != WM_QUIT;
}

BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    return msg ? SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    BOOL was_visible = (w->style & WS_VISIBLE) != 0;
    if (cmd == SW_HIDE) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    else w->style |= WS_VISIBLE;
    if (cmd != SW_HIDE && !w->sized) {  // the first showing tells the window its size, as on Windows
        // Set before sending, so that a WM_SIZE handler calling ShowWindow does not cause a second
        // first-time message.
        w->sized = true;
        // The width goes in the low word and the height in the high word: 640 by 480 is
        // 0x01E00280.
        SendMessageA(hwnd, WM_SIZE, 0, MAKELONG(client_width(*w), client_height(*w)));
    }
    return was_visible;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    enter("SetWindowPos");
    Window* w = window(hwnd);
    if (!w) return FALSE;
    if (!(flags & SWP_NOMOVE)) {
        // Moving shifts both corners to keep the size: a 100 by 50 window moved to 10, 20 becomes
        // 10, 20, 110, 70. This comes before resizing, which measures from the new left and top.
        const int old_width = client_width(*w), old_height = client_height(*w);
        w->rect = {x, y, x + old_width, y + old_height};
    }
    if (!(flags & SWP_NOSIZE)) {
        w->rect.right = w->rect.left + std::clamp(width, 0, 32767);
        w->rect.bottom = w->rect.top + std::clamp(height, 0, 32767);
        // The size has now been told, so a later first ShowWindow sends no WM_SIZE of its own.
        w->sized = true;
        SendMessageA(hwnd, WM_SIZE, 0, MAKELONG(client_width(*w), client_height(*w)));
    }
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    // Painting happens at once, without waiting for the message loop to reach the queue.
    if (w->needs_paint) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    // The flag stops repeated invalidations from queueing another WM_PAINT until BeginPaint clears
    // it.
    if (!w->needs_paint) PostMessageA(hwnd, WM_PAINT, 0, 0);
    w->needs_paint = true;
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = window(hwnd);
    if (!w || !ps) return nullptr;
    // Cleared at the start, so that an invalidation made during painting asks for another paint.
    w->needs_paint = false;
    *ps = PAINTSTRUCT{};
    ps->hdc = GetDC(hwnd);
    ps->rcPaint = {0, 0, client_width(*w), client_height(*w)};
    return ps->hdc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = window(hwnd);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, client_width(*w), client_height(*w)};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = window(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    return TRUE;
}

// Coordinates are 32 bits: a point too far out for them wraps, as the system's arithmetic does.
static LONG wrapped(int64_t value) { return static_cast<LONG>(static_cast<uint32_t>(value)); }

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = window(hwnd);
    if (!w || !point) return FALSE;
    // The sum is taken in 64 bits because signed 32-bit overflow is undefined: 2147483647 + 1
    // comes out as -2147483648.
    point->x = wrapped(int64_t{point->x} + w->rect.left);
    point->y = wrapped(int64_t{point->y} + w->rect.top);
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = window(hwnd);
    if (!w || !point) return FALSE;
    point->x = wrapped(int64_t{point->x} - w->rect.left);
    point->y = wrapped(int64_t{point->y} - w->rect.top);
    return TRUE;
}

HWND WINAPI GetFocus(void) {
    enter("GetFocus");
    // The stored handle is checked again, so a window that no longer exists is not reported as
    // having the focus.
    return window(windows().focus) ? windows().focus : nullptr;
}

HWND WINAPI SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    // Null takes the focus away from every window, while a stale handle leaves it where it was.
    if (!hwnd || window(hwnd)) windows().focus = hwnd;
    return previous;
}

HWND WINAPI GetActiveWindow(void) { return GetFocus(); }

HWND WINAPI WindowFromDC(HDC hdc) {
    DeviceContext* dc = find<DeviceContext>(hdc);
    return dc ? dc->window : nullptr;
}

// Of a window's longs, only its instance is kept; any other index or a stale handle gives 0.
LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = window(hwnd);
    if (!w || index != GWLP_HINSTANCE) return 0;
    return reinterpret_cast<LONG_PTR>(w->instance);
}

}  // extern "C"
