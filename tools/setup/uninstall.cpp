#include "uninstall.h"

#include "backdrop.h"
#include "uninstall_texts.h"

#include <KTWIN.H>

#include <cctype>
#include <vector>

namespace ktuninstall {
namespace {

constexpr size_t kMaxLine = MAX_PATH - 1;

struct UninstallState {
    ktsetup::Backdrop backdrop;
    HWND Window = nullptr;
    std::string OwnDir;
    bool OwnDirKnown = false;  // the program's own file name could be had whole
    int State = 97;
};

UninstallState& state() {
    static UninstallState s;
    return s;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A log line names a file to delete only when it is a full path ("X:\...", "\\server\..." or
// "\...", either separator anywhere, as Windows reads them) that names no whole archive; anything
// else in the file, which anyone may edit, is passed over.
bool deletable_line(const std::string& line) {
    if (line.empty() || line[0] == ';' || line.size() > kMaxLine) return false;
    const bool drive = line.size() >= 3 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':' &&
                       is_separator(line[2]);
    if (!drive && !is_separator(line[0])) return false;
    const std::string whole = text::kWholeArchive;
    if (line.size() < whole.size()) return true;
    std::string tail = line.substr(line.size() - whole.size());
    for (char& c : tail)
        if (c == '/') c = '\\';
    return tail != whole;
}

// False when the file cannot be opened or a read of it fails.
bool read_whole_file(const std::string& path, std::string* bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char chunk[65536];
    DWORD got = 0;
    bool read = true;
    for (;;) {
        read = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE;
        if (!read || got == 0) break;
        bytes->append(chunk, got);
    }
    CloseHandle(file);
    return read;
}

void step() {
    UninstallState& s = state();
    switch (s.State) {
        case 97: {
            HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            ShowCursor(TRUE);
            RemoveRegistryEntries();
            s.State = ProcessUninstallLog() == 1 ? 99 : 98;
            ShowCursor(FALSE);
            SetCursor(previous);
            break;
        }
        case 98: {
            const std::string message = std::string(text::kNoLog1) + text::kNoLog2;
            MessageBoxA(s.Window, message.c_str(), text::kFailedCaption, MB_TASKMODAL | MB_ICONERROR);
            SendMessageA(s.Window, WM_CLOSE, 0, 0);
            break;
        }
        case 99: {
            const std::string message =
                std::string(text::kDone1) + text::kDone2 + text::kDone3 + s.OwnDir + text::kDone4;
            MessageBoxA(s.Window, message.c_str(), text::kDoneCaption, MB_TASKMODAL | MB_ICONINFORMATION);
            SendMessageA(s.Window, WM_CLOSE, 0, 0);
            break;
        }
        default: break;
    }
}

}  // namespace

int UninstallWinMain(HINSTANCE instance, const char*, int show) {
    state() = UninstallState{};
    UninstallState& s = state();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = UninstallWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, text::kIcon);
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = text::kClass;
    RegisterClassExA(&wc);
    s.backdrop.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    s.backdrop.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    s.Window = CreateWindowExA(WS_EX_TOPMOST, text::kClass, text::kTitle, WS_POPUP, 0, 0, s.backdrop.ScreenWidth,
                               s.backdrop.ScreenHeight, nullptr, nullptr, instance, nullptr);
    ShowWindow(s.Window, show);
    UpdateWindow(s.Window);
    if (MessageBoxA(s.Window, text::kQuestion, text::kQuestionCaption, MB_YESNO) == IDNO) {
        // Nothing is removed; the window goes with its backdrop, as the program ends.
        DestroyWindow(s.Window);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
        }
        return 0;
    }
    char module[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
    s.OwnDirKnown = n > 0 && n < MAX_PATH;
    s.OwnDir.assign(module, s.OwnDirKnown ? n : 0);
    const size_t slash = s.OwnDir.find_last_of('\\');
    s.OwnDir.resize(slash == std::string::npos ? 0 : slash);
    s.State = 97;
    return ktsetup::RunMessageLoop(step);
}

LRESULT CALLBACK UninstallWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ktsetup::Backdrop& b = state().backdrop;
    switch (message) {
        case WM_CREATE: ktsetup::CreateBackdrop(b, window); return 0;
        case WM_DESTROY:
            kt_vbclose();
            kt_vbfree(b.Buffer);
            kt_vbfin();
            DeleteObject(b.Palette);
            PostQuitMessage(0);
            return 0;
        case WM_SIZE: ktsetup::SizeBackdrop(b, window, lparam); return 0;
        case WM_SETFOCUS: ktsetup::FocusBackdrop(b); return 0;
        case WM_PAINT: ktsetup::PaintBackdrop(b, window); return 0;
        default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

void RemoveRegistryEntries() {
    HKEY maker = nullptr;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, text::kMakerKey, &maker) != ERROR_SUCCESS) return;
    RegDeleteKeyA(maker, text::kDistributionSubkey);
    RegCloseKey(maker);
}

// Whole lines are read (CR LF or LF), so a long line is never split into a second path. A log that
// cannot be read whole, or no directory of its own to find it in, counts as no log: nothing is
// deleted, the log stays.
int ProcessUninstallLog() {
    if (!state().OwnDirKnown) return 0;
    const std::string path = state().OwnDir + text::kLogFile;
    if (!FileExists(path)) return 0;
    std::string bytes;
    if (!read_whole_file(path, &bytes)) return 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (deletable_line(line) && FileExists(line)) DeleteFileA(line.c_str());
    }
    DeleteFileA(path.c_str());
    return 1;
}

// A regular file only: a directory is never a file to delete.
int FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

}  // namespace ktuninstall
