// States 4 and 5: the files out of the archives beside the setup, a status box while they come,
// and UnInstall.log listing every file written, for the uninstaller.
#include "setup_state.h"
#include "setup_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ktsetup {
namespace {

// The bits of PlatformMask, matching check boxes 201 and 202 of the platform dialog: 3 means both
// variants are installed.
constexpr int kNative = 1;
constexpr int kDirectX = 2;

// Text-mode output as Windows writes it: every line ends with CR LF on disk.
void write_log(const std::string& text) {
    // Without an open log this does nothing, so callers need not ask whether there is one.
    SetupState& s = Setup();
    if (s.UninstallLog == INVALID_HANDLE_VALUE) return;
    std::string bytes;
    for (char c : text) {
        // WriteFile does no text translation, so the CR is put in by hand: "a\n" goes to disk as
        // three bytes.
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    DWORD written = 0;
    WriteFile(s.UninstallLog, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// A directory of that name does not count as a file. OpenUninstallLog uses the answer to choose
// between appending and creating.
bool file_exists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Callback for the unzip kit: it replaces the name the kit proposes with the full target path from
// user_data. The copy is cut to UNZIP_NAME_BUFFER - 1 characters so that the terminator still
// fits.
int WINAPI RenameProc(LPSTR name, LPVOID user_data) {
    const char* target = static_cast<const char*>(user_data);
    const size_t n = std::min(std::strlen(target), static_cast<size_t>(UNZIP_NAME_BUFFER - 1));
    std::memcpy(name, target, n);
    name[n] = '\0';
    return 0;
}

void open_status_window() {
    // A strip near the bottom of the backdrop: on a 1024 by 768 screen it starts at 16, 672 and is
    // 992 wide. UpdateWindow paints it at once, without waiting for the message loop, which does
    // not turn while files are being extracted.
    SetupState& s = Setup();
    const Backdrop& b = s.backdrop;
    s.StatusWindow = CreateWindowExA(0, text::kStatusClass, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 16,
                                     b.ScreenHeight - 96, b.ScreenWidth - 32, 48, s.MainWindow, nullptr,
                                     s.ProgramInstance, nullptr);
    UpdateWindow(s.StatusWindow);
}

void close_status_window() {
    SetupState& s = Setup();
    // ExtractFile sends to this handle, so it is cleared once the window is gone.
    DestroyWindow(s.StatusWindow);
    s.StatusWindow = nullptr;
}

// The binding file of a compiler, or null when it has none for that variant.
const char* binding_file(int code, int platform) {
    const bool native = platform == kNative;
    switch (code) {
        case 111: return native ? "KTWin.cs" : "KTWinD.cs";
        case 112: return native ? "KTWin.inc" : "KTWinD.inc";
        case 114: return native ? "KTWin.bas" : "KTWinD.bas";
        case 115: return native ? "KTWin.vb" : "KTWinD.vb";
        // Codes 101 to 103, 110 and 117 use KTWIN.H instead, and the Delphi codes get a compiled
        // unit from install_libraries. Null tells InstallFiles to skip the step.
        default: return nullptr;
    }
}

// Called once for each chosen variant. The archive holds the DLL in a .BCC and a .VCC build under
// different names; the one for this compiler is written to the system directory under the common
// DLL name.
void install_libraries(int code, int platform) {
    SetupState& s = Setup();
    const bool native = platform == kNative;
    const char* dll = native ? "KTW32.DLL" : "KTW32DD.DLL";
    if (code >= 101 && code <= 103) {
        ExtractFile("Lib", native ? "KTWBC32.LIB" : "KTWBC32D.LIB", s.LibraryDir, nullptr);
        ExtractFile("Lib", native ? "KTW32.BCC" : "KTW32DD.BCC", s.SystemDir, dll);
    } else if (code >= 104 && code <= 109) {
        char unit[16];
        // The unit's member name carries the Delphi version, which is the code less 102: code 104
        // gives "KTWIN.D20" and 109 gives "KTWIN.D70". On disk it gets the plain .DCU name.
        std::snprintf(unit, sizeof unit, native ? "KTWIN.D%d0" : "KTWIND.D%d0", code - 102);
        ExtractFile("Lib", unit, s.LibraryDir, native ? "KTWIN.DCU" : "KTWIND.DCU");
        ExtractFile("Lib", native ? "KTW32.BCC" : "KTW32DD.BCC", s.SystemDir, dll);
    } else if (code == 110) {
        ExtractFile("Lib", native ? "KTWVC32.LIB" : "KTWVC32D.LIB", s.LibraryDir, nullptr);
        ExtractFile("Lib", native ? "KTW32.VCC" : "KTW32DD.VCC", s.SystemDir, dll);
    } else if (code == 111 || code == 112 || code == 114 || code == 115) {
        ExtractFile("Lib", native ? "KTW32.VCC" : "KTW32DD.VCC", s.SystemDir, dll);
    } else if (code == 117) {
        // Code 117 takes the same library member as code 110, but it is stored under a name of its
        // own.
        ExtractFile("Lib", native ? "KTWVC32.LIB" : "KTWVC32D.LIB", s.LibraryDir, native ? "KTWWC32.LIB" : "KTWWC32D.LIB");
        ExtractFile("Lib", native ? "KTW32.VCC" : "KTW32DD.VCC", s.SystemDir, dll);
    }
}

// The binding file of one variant into an example directory, for the variants being installed.
void example_bindings(const char* native_file, const char* directx_file, const std::string& directory) {
    // The two tests are independent, so a mask of 3 puts both files side by side in the directory.
    const int mask = Setup().PlatformMask;
    if (mask & kNative) ExtractFile("Include", native_file, directory, nullptr);
    if (mask & kDirectX) ExtractFile("Include", directx_file, directory, nullptr);
}

}  // namespace

// Sets what stays the same for the whole run; ExtractFile fills in names, callback and destination
// before each call. Zeroing first leaves the fields not named here at 0 or null. ZipInfo must be
// set in the state before this is called.
void InitUnzipCommand(UNZIPCMDSTRUCT& command) {
    std::memset(&command, 0, sizeof command);
    command.structure_size = sizeof command;
    command.Function = UNZIP_EXTRACT;
    command.zInfo = Setup().ZipInfo;
    command.index = -1;
    command.overWriteFlag = 1;
    command.quietFlag = 1;
    command.recurseFlag = 1;
}

// A log that cannot be opened or created is never written to; the installation goes on without it.
void OpenUninstallLog(const std::string& directory, const char* name) {
    SetupState& s = Setup();
    const std::string path = directory + "\\" + name;
    s.UninstallLog = INVALID_HANDLE_VALUE;
    if (path.size() > kMaxPathChars) return;
    // A log from an earlier installation is continued: the pointer moves to the end and no second
    // header is written, so the files listed before stay listed.
    if (file_exists(path)) {
        s.UninstallLog = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (s.UninstallLog != INVALID_HANDLE_VALUE) SetFilePointer(s.UninstallLog, 0, nullptr, FILE_END);
        return;
    }
    s.UninstallLog = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    char header[64];
    std::snprintf(header, sizeof header, text::kLogHeaderPattern, text::kLogName);
    write_log(header);
    for (const char* line : text::kLogHeaderNotice) write_log(line);
}

// Does nothing when no log is open. Resetting the handle turns any later write_log into a no-op.
void CloseUninstallLog() {
    SetupState& s = Setup();
    if (s.UninstallLog != INVALID_HANDLE_VALUE) CloseHandle(s.UninstallLog);
    s.UninstallLog = INVALID_HANDLE_VALUE;
}

// Only what the kit reports written goes into the log, so the uninstaller never deletes a file
// of the same name that was there before. A path too long for the system is not attempted.
void ExtractFile(const char* archive, const char* member, const std::string& directory, const char* new_name) {
    // The command holds raw pointers into strings of the setup state, not into locals. Those
    // strings must not be reassigned until UnzipExtract has returned, and RenameProc reads
    // RenameTarget through such a pointer during the call.
    SetupState& s = Setup();
    UNZIPCMDSTRUCT& c = s.UnzipCommand;
    s.ArchivePath = s.SetupDir + "\\" + archive + ".zip";
    s.Filespec = member;
    s.RenameTarget = directory + "\\" + (new_name ? new_name : member);
    s.Destination = directory;
    c.lpszZIPFile = s.ArchivePath.data();
    c.lpszFilespec = s.Filespec.data();
    // Without a new name the callback is cleared; otherwise the one from the previous file would
    // still be in the shared command.
    c.lpRenameProc = new_name ? RenameProc : nullptr;
    c.lpRenameUserData = new_name ? s.RenameTarget.data() : nullptr;
    c.lpszDestination = s.Destination.data();
    s.StatusText = text::kExtracting + s.Filespec + text::kFrom + s.ArchivePath + text::kTo + s.RenameTarget;
    // SendMessage returns after StatusWndProc has drawn the text, so the file's name is on screen
    // before the extraction starts.
    SendMessageA(s.StatusWindow, WM_USER, 0, 0);
    const bool fits = s.ArchivePath.size() <= kMaxPathChars && s.RenameTarget.size() <= kMaxPathChars;
    const int result = fits ? UnzipExtract(&c) : UNZIP_WRITE_FAILED;
    if (result != UNZIP_OK) {
        ++s.FailedExtractions;
        auto& refused = s.OverlappingArchives;
        // Each failure is counted, but an archive is listed once: three refused members of one
        // archive add 3 to the count and one line to the closing message.
        if (result == UNZIP_OVERLAPPING && std::find(refused.begin(), refused.end(), s.ArchivePath) == refused.end())
            refused.push_back(s.ArchivePath);
        return;
    }
    write_log(s.RenameTarget + "\n");
}

// No new name is given, because RenameProc would direct each member to the same target file.
void ExtractAll(const char* archive, const std::string& directory) { ExtractFile(archive, "*.*", directory, nullptr); }

// The status window must exist before the first ExtractFile. With FullInstall 0, set by the local
// switch, the help files and programs are left out and just the compiler's files are installed.
int InstallFiles() {
    SetupState& s = Setup();
    open_status_window();
    if (s.FullInstall == 1) {
        for (const char* help : {"KTW60.hlp", "KTLW60.hlp"}) ExtractFile("Help", help, s.UtilitiesDir, nullptr);
        for (const char* program : {"KTW.exe", "Tintfold.exe", "Tintpair.exe", "UnInstall.exe"})
            ExtractFile("Bin", program, s.UtilitiesDir, nullptr);
    }
    const int code = s.CompilerCode;
    // One header serves both variants, so it is extracted once whatever PlatformMask says.
    if (code == 101 || code == 102 || code == 103 || code == 110 || code == 117) {
        ExtractFile("Include", "KTWIN.H", s.IncludeDir, nullptr);
    } else {
        // The other compilers have a binding file per variant. For the Delphi codes binding_file
        // returns null, so nothing is extracted into the "()" that stands in for their include
        // directory.
        for (int platform : {kNative, kDirectX})
            if ((s.PlatformMask & platform) && binding_file(code, platform))
                ExtractFile("Include", binding_file(code, platform), s.IncludeDir, nullptr);
    }
    if (code == 110) ExtractFile("Bin", "KTWiz.awx", s.UtilitiesDir, nullptr);
    for (int platform : {kNative, kDirectX})
        if (s.PlatformMask & platform) install_libraries(code, platform);
    close_status_window();
    return 1;
}

// Runs while the log is still open, so the example files are recorded too. With no set chosen it
// returns before any window or directory is made.
int InstallExamples() {
    SetupState& s = Setup();
    RunExampleBox();
    if (s.ExampleMask == 0) return 1;
    open_status_window();
    const std::string examples = s.UtilitiesDir + "\\Examples";
    // CreateDirectory makes a single level, so the parent has to come before the directories of
    // the sets.
    MakeDirectory(examples);
    // The index is the bit number in ExampleMask, which is the button id less 401: button 404 is
    // bit 3, "CSharp". The order must match the dialog, the cases below and example_preset.
    static const char* const kSets[9] = {"C", "Builder1", "Builder3", "CSharp", "MFC", "Delphi", "VB", "VBNET", "PB"};
    for (int bit = 0; bit < 9; ++bit) {
        if (!(s.ExampleMask & (1 << bit))) continue;
        const std::string directory = examples + "\\" + kSets[bit];
        MakeDirectory(directory);
        switch (bit) {
            case 0: ExtractAll("ExC", directory); break;
            case 1: ExtractAll("ExBldr1", directory); break;
            case 2: ExtractAll("ExBldr3", directory); break;
            case 3:
                // The binding files go into _Common, so that subdirectory is made before they are
                // extracted.
                MakeDirectory(directory + "\\_Common");
                example_bindings("KTWin.cs", "KTWinD.cs", directory + "\\_Common");
                ExtractAll("ExCSharp", directory);
                break;
            case 4: ExtractAll("ExMFC", directory); break;
            case 5: ExtractAll("ExDelphi", directory); break;
            case 6:
                example_bindings("KTWin.bas", "KTWinD.bas", directory);
                ExtractAll("ExVB", directory);
                break;
            case 7:
                MakeDirectory(directory + "\\_Common");
                example_bindings("KTWin.vb", "KTWinD.vb", directory + "\\_Common");
                ExtractAll("ExVBNET", directory);
                break;
            case 8: ExtractAll("ExPB", directory); break;
        }
        // The sets CSharp, MFC and VBNET, bits 3, 4 and 7, do not get the shared images.
        if (bit == 0 || bit == 1 || bit == 2 || bit == 5 || bit == 6 || bit == 8) ExtractAll("ExImages", directory);
    }
    close_status_window();
    return 1;
}

// ExtractFile sends WM_USER for each new text, and the drawing is done right there on a window DC
// instead of in WM_PAINT, so nothing depends on the message loop.
LRESULT CALLBACK StatusWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_USER) return DefWindowProcA(window, message, wparam, lparam);
    const SetupState& s = Setup();
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, s.StatusFont);
    RECT client;
    GetClientRect(window, &client);
    // The filled rectangle covers the previous text, which might be longer than the new one.
    Rectangle(dc, client.left, client.top, client.right, client.bottom);
    // TextOut does not break lines, so the text is split by hand at the first line feed. Without
    // one, cut is npos, substr takes the whole text and the second line is left out.
    const size_t cut = s.StatusText.find('\n');
    const std::string first = s.StatusText.substr(0, cut);
    TextOutA(dc, 8, 8, first.c_str(), static_cast<int>(first.size()));
    if (cut != std::string::npos) {
        const std::string rest = s.StatusText.substr(cut + 1);
        TextOutA(dc, 8, 24, rest.c_str(), static_cast<int>(rest.size()));
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return 0;
}

}  // namespace ktsetup
