// The setup program: a full-screen backdrop window and the installation as a chain of states,
// one state per idle turn of the message loop.
#include "setup_state.h"
#include "setup_texts.h"

#include <KTWIN.H>

#include <cctype>
#include <cstring>

namespace ktsetup {
namespace {

// The whole command line must equal the switch apart from case; an extra blank makes it fail. Only
// the typed text is raised to capitals, so kLocalSwitch itself has to be in capitals. The cast is
// needed because toupper is undefined for negative values.
bool is_local_switch(const char* command_line) {
    const char* expected = text::kLocalSwitch;
    if (!command_line || std::strlen(command_line) != std::strlen(expected)) return false;
    for (size_t i = 0; expected[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(command_line[i])) != expected[i]) return false;
    return true;
}

// The cursor returned must be handed to repaint_and_restore, which also takes back the ShowCursor
// count raised here.
HCURSOR wait_cursor_on() {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    ShowCursor(TRUE);
    return previous;
}

void repaint_and_restore(HCURSOR previous) {
    HWND main = Setup().MainWindow;
    InvalidateRect(main, nullptr, TRUE);
    UpdateWindow(main);
    ShowCursor(FALSE);
    SetCursor(previous);
}

// StatusText is reused as the message buffer, which is possible because the status window has been
// closed by now. An incomplete installation shows the number of failed extractions and any
// archives refused as overlapping, one per line.
void final_message() {
    SetupState& s = Setup();
    if (s.FailedExtractions == 0) {
        s.StatusText = std::string(text::kSuccess1) + text::kSuccess2 + text::kSuccess3 + text::kWebAddress + text::kSuccess4;
        MessageBoxA(s.MainWindow, s.StatusText.c_str(), text::kCaption, MB_TASKMODAL | MB_ICONINFORMATION);
    } else {
        s.StatusText = std::string(text::kIncomplete1) + std::to_string(s.FailedExtractions) + text::kIncomplete2;
        if (!s.OverlappingArchives.empty()) s.StatusText += text::kOverlapping;
        for (const std::string& archive : s.OverlappingArchives) s.StatusText += "\n" + archive;
        MessageBoxA(s.MainWindow, s.StatusText.c_str(), text::kCaption, MB_TASKMODAL | MB_ICONERROR);
    }
}

// Carries out the current state once and picks the next. The normal path is 1, 2, 3, 4, 5, 99; a
// refusal in states 1 to 3 leads to 98.
void step() {
    SetupState& s = Setup();
    switch (s.InstallState) {
        case 1:
            ChooseCompiler();
            s.InstallState = s.CompilerCode ? 2 : 98;
            break;
        case 2:
            ChoosePlatform();
            s.InstallState = s.PlatformMask ? 3 : 98;
            break;
        case 3:
            ChooseDirectories();
            // An empty UtilitiesDir is how the directory box reports Cancel, since OK does not
            // accept an empty directory there.
            s.InstallState = s.UtilitiesDir.empty() ? 98 : 4;
            break;
        case 4: {
            HCURSOR previous = wait_cursor_on();
            // The log lies in the utilities directory, which the directory box has created by now.
            // It must be open before the first file is extracted and stays open through state 5,
            // where CloseUninstallLog ends it.
            OpenUninstallLog(s.UtilitiesDir, text::kLogName);
            InstallFiles();
            repaint_and_restore(previous);
            s.InstallState = 5;
            break;
        }
        case 5: {
            HCURSOR previous = wait_cursor_on();
            InstallExamples();
            CloseUninstallLog();
            repaint_and_restore(previous);
            s.InstallState = 99;
            break;
        }
        case 98:
            MessageBoxA(s.MainWindow, text::kAborted, text::kCaption, MB_TASKMODAL | MB_ICONERROR);
            // The end states do not pick a successor. Destroying the window brings WM_DESTROY,
            // which posts the quit message for the loop.
            DestroyWindow(s.MainWindow);
            break;
        case 99:
            // A class cannot be unregistered while a window of it exists; InstallFiles and
            // InstallExamples have each closed theirs before this state.
            UnregisterClassA(text::kStatusClass, s.ProgramInstance);
            final_message();
            DestroyWindow(s.MainWindow);
            break;
        default: break;
    }
}

// One structure serves both registrations, with the differing fields changed in between. The main
// class has no background brush, leaving its surface to PaintBackdrop. CS_OWNDC gives the window a
// DC of its own, which the backdrop can hold for the window's life.
void register_classes(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SetupWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, text::kIcon);
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = text::kMainClass;
    RegisterClassExA(&wc);
    wc.lpfnWndProc = StatusWndProc;
    wc.hIcon = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = text::kStatusClass;
    RegisterClassExA(&wc);
}

}  // namespace

// The one state shared by the whole setup, constructed on first use. Callers get a reference, so
// what they change is seen everywhere.
SetupState& Setup() {
    static SetupState state;
    return state;
}

int SetupWinMain(HINSTANCE instance, const char* command_line, int show) {
    // Starts from a fresh state. This has to come before the window is created, because WM_CREATE
    // already fills in parts of it.
    Setup() = SetupState{};
    SetupState& s = Setup();
    // Needed before CreateWindowEx, as the WM_CREATE handler passes it to UnzipProcessStartup.
    s.ProgramInstance = instance;
    register_classes(instance);
    s.backdrop.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    s.backdrop.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    s.MainWindow = CreateWindowExA(WS_EX_TOPMOST, text::kMainClass, text::kMainTitle, WS_POPUP, 0, 0,
                                   s.backdrop.ScreenWidth, s.backdrop.ScreenHeight, nullptr, nullptr, instance, nullptr);
    ShowWindow(s.MainWindow, show);
    UpdateWindow(s.MainWindow);
    s.FullInstall = is_local_switch(command_line) ? 0 : 1;
    // State 0 would fall into step's default case and do nothing, so the chain is started here,
    // once the window is up.
    s.InstallState = 1;
    return ktsetup::RunMessageLoop(step);
}

LRESULT CALLBACK SetupWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    SetupState& s = Setup();
    switch (message) {
        case WM_CREATE: {
            // WM_CREATE arrives before CreateWindowEx has returned, so the handle is stored here
            // for code that needs it earlier than SetupWinMain can assign it.
            s.MainWindow = window;
            CreateBackdrop(s.backdrop, window);
            SetMapMode(s.backdrop.WindowDC, MM_TEXT);
            LOGFONTA font{};
            // A positive height is the cell height, 16 pixels with MM_TEXT. It matches
            // StatusWndProc, which puts its two lines at 8 and 24.
            font.lfHeight = 16;
            font.lfWeight = 400;
            font.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
            s.StatusFont = CreateFontIndirectA(&font);
            s.DialogInstance = reinterpret_cast<const CREATESTRUCTA*>(lparam)->hInstance;
            InitUnzipCommand(s.UnzipCommand);
            UnzipProcessStartup(s.ProgramInstance);
            UnzipThreadStartup();
            return 0;
        }
        case WM_DESTROY:
            kt_vbclose();
            kt_vbfree(s.backdrop.Buffer);
            kt_vbfin();
            DeleteObject(s.StatusFont);
            DeleteObject(s.backdrop.Palette);
            ReleaseDC(window, s.backdrop.WindowDC);
            // The kit is shut down in the reverse order of its startup, the thread before the
            // process.
            UnzipThreadShutdown();
            UnzipProcessShutdown();
            PostQuitMessage(0);
            return 0;
        case WM_SIZE: SizeBackdrop(s.backdrop, window, lparam); return 0;
        case WM_SETFOCUS: FocusBackdrop(s.backdrop); return 0;
        case WM_PAINT: PaintBackdrop(s.backdrop, window); return 0;
        default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

}  // namespace ktsetup
