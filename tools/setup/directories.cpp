// Where the files go: the compiler's installation (tool root) from the registry, the environment
// or PATH, else its usual default; the directories proposed from it; RootDir for the next run.
#include "setup_state.h"
#include "setup_texts.h"

#include <cstring>
#include <vector>

namespace ktsetup {
namespace {

// An environment variable's whole value; false when it is not set (or empty, which Windows cannot tell apart).
bool environment(const char* name, std::string* value) {
    // The first call only measures: with no buffer it returns the length including the terminator.
    // The second returns the length without it, so 0 or a result not below the buffer's size means
    // the variable changed between the calls, and the value is refused.
    const DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) return false;
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    const DWORD got = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0 || got >= buffer.size()) return false;
    value->assign(buffer.data(), got);
    return true;
}

// The first entry of a list value, when it is usable as a directory text.
bool first_entry(const char* variable, std::string* entry) {
    // "C:\A;C:\B" gives "C:\A". On failure *entry is left as it was, which lets GetToolDir and
    // FindToolRoot go on to their next source. A null variable means there is no environment
    // variable to ask.
    std::string value;
    if (!variable || !environment(variable, &value)) return false;
    CutAtChar(value, ';');
    if (value.size() > kMaxPathChars) return false;
    *entry = value;
    return true;
}

// root, a backslash and a subdirectory; empty when that would not fit a directory text.
std::string below(const std::string& root, const char* subdirectory) {
    // "C:\BC5" and "Lib" give "C:\BC5\Lib". The root is expected without a trailing backslash,
    // since one is added here.
    std::string path = root + "\\" + subdirectory;
    return path.size() > kMaxPathChars ? std::string() : path;
}

// The order of the list is the order of preference: the search stops at the first key that can be
// read. The text itself comes back through Setup().ToolRoot, which ReadRegString fills.
bool read_any(HKEY root, std::initializer_list<const char*> subkeys, const char* value) {
    for (const char* subkey : subkeys)
        if (ReadRegString(root, subkey, value) == ERROR_SUCCESS) return true;
    return false;
}

// ToolRoot has to be settled before the two GetToolDir calls, because they build on it. The null
// variable keeps the environment out, so both directories lie below the root found or the
// fallback.
void borland_like(const std::initializer_list<const char*> subkeys, const char* value, const char* fallback) {
    SetupState& s = Setup();
    if (!read_any(HKEY_LOCAL_MACHINE, subkeys, value)) s.ToolRoot = fallback;
    GetToolDir(s.IncludeDir, nullptr, "Include");
    GetToolDir(s.LibraryDir, nullptr, "Lib");
}

// These compilers get the unused marker instead of an include directory. DirectoryBoxProc accepts
// that marker for codes 104 to 109 and refuses it for the others.
void delphi(const char* subkey, const char* fallback) {
    SetupState& s = Setup();
    if (ReadRegString(HKEY_LOCAL_MACHINE, subkey, "RootDir") != ERROR_SUCCESS) s.ToolRoot = fallback;
    s.IncludeDir = text::kUnusedDirectory;
    GetToolDir(s.LibraryDir, nullptr, "Lib");
}

// The || chain stops at the first value found: the machine's keys from 7.1 down to 5.0, then the
// user's key. The order matters when several versions are installed, as ToolRoot takes the first
// hit.
void visual_cpp() {
    SetupState& s = Setup();
    bool found = read_any(HKEY_LOCAL_MACHINE,
                          {"SOFTWARE\\Microsoft\\VisualStudio\\7.1\\Setup\\VC",
                           "SOFTWARE\\Microsoft\\VisualStudio\\7.0\\Setup\\VC",
                           "SOFTWARE\\Microsoft\\DevStudio\\6.0\\Products\\Microsoft Visual C++",
                           "SOFTWARE\\Microsoft\\DevStudio\\5.0\\Products\\Microsoft Visual C++"},
                          "ProductDir") ||
                 ReadRegString(HKEY_CURRENT_USER, "Software\\Microsoft\\Developer\\Directories", "ProductDir") ==
                     ERROR_SUCCESS;
    if (!found && ReadRegString(HKEY_CURRENT_USER, "Software\\Microsoft\\Visual C++ 2.0\\Directories",
                                "Install Dirs") == ERROR_SUCCESS) {
        // This older value is cut at the first "\BIN" to get the root: "C:\MSVC20\BIN" becomes
        // "C:\MSVC20". The search is case-sensitive, and a value without that text is kept whole.
        const size_t bin = s.ToolRoot.find("\\BIN");
        if (bin != std::string::npos) s.ToolRoot.resize(bin);
        found = true;
    }
    if (found) {
        GetToolDir(s.IncludeDir, nullptr, "Include");
        GetToolDir(s.LibraryDir, nullptr, "Lib");
        return;
    }
    // Reached when none of the registry values could be read. Here INCLUDE and LIB from the
    // environment take precedence, and the root's own subdirectories serve when they are not set.
    FindToolRoot("TOOLROOTDIR", "\\MSVC", "C:\\MSVC20");
    GetToolDir(s.IncludeDir, "INCLUDE", "Include");
    GetToolDir(s.LibraryDir, "LIB", "Lib");
}

}  // namespace

// The box comes first because the switch below depends on CompilerCode. ReadRegString delivers its
// text in ToolRoot, so the utilities directory must be copied out before the switch looks up the
// compiler and overwrites it.
int ChooseCompiler() {
    SetupState& s = Setup();
    RunCompilerBox();
    if (ReadRegString(HKEY_LOCAL_MACHINE, text::kDistributionKey, text::kRootDirValue) == ERROR_SUCCESS)
        s.UtilitiesDir = s.ToolRoot;
    else
        s.UtilitiesDir = text::kDefaultUtilitiesDir;
    char buffer[MAX_PATH];
    const UINT system = GetSystemDirectoryA(buffer, MAX_PATH);
    // A result of MAX_PATH or more means the buffer was too small and holds no usable path, so the
    // directory is then left empty, as it is on failure.
    s.SystemDir = system > 0 && system < MAX_PATH ? buffer : "";
    const DWORD module = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    s.SetupDir.assign(buffer, module < MAX_PATH ? module : 0);
    CutAtChar(s.SetupDir, '\0');
    // The program's own file name is dropped: "D:\Kit\Setup.exe" leaves "D:\Kit". There is no
    // trailing backslash, because ExtractFile adds one before the archive name.
    const size_t slash = s.SetupDir.find_last_of('\\');
    s.SetupDir.resize(slash == std::string::npos ? 0 : slash);

    switch (s.CompilerCode) {
        case 101: borland_like({"SOFTWARE\\Borland\\Borland C++\\5.0"}, "BCRoot Path", "C:\\BC5"); break;
        case 102:
            borland_like({"SOFTWARE\\Borland\\C++Builder\\1.0"}, "RootDir", "C:\\Program Files\\Borland\\CBuilder");
            break;
        case 103:
            borland_like({"SOFTWARE\\Borland\\C++Builder\\7.0", "SOFTWARE\\Borland\\C++Builder\\6.0",
                          "SOFTWARE\\Borland\\C++Builder\\5.0", "SOFTWARE\\Borland\\C++Builder\\4.0",
                          "SOFTWARE\\Borland\\C++Builder\\3.0"},
                         "RootDir", "C:\\Program Files\\Borland\\CBuilder");
            break;
        case 104: delphi("SOFTWARE\\Borland\\Delphi\\2.0", "C:\\Program Files\\Borland\\Delphi 2.0"); break;
        case 105: delphi("SOFTWARE\\Borland\\Delphi\\3.0", "C:\\Program Files\\Borland\\Delphi 3"); break;
        case 106: delphi("SOFTWARE\\Borland\\Delphi\\4.0", "C:\\Program Files\\Borland\\Delphi4"); break;
        case 107: delphi("SOFTWARE\\Borland\\Delphi\\5.0", "C:\\Program Files\\Borland\\Delphi5"); break;
        case 108: delphi("SOFTWARE\\Borland\\Delphi\\6.0", "C:\\Program Files\\Borland\\Delphi6"); break;
        case 109: delphi("SOFTWARE\\Borland\\Delphi\\7.0", "C:\\Program Files\\Borland\\Delphi7"); break;
        case 110: visual_cpp(); break;
        // These compilers need no library file, just the DLL in the system directory and a binding
        // file, which is proposed to go beside the utilities.
        case 111:
        case 114:
        case 115:
            s.ToolRoot = s.SystemDir;
            s.IncludeDir = s.UtilitiesDir;
            s.LibraryDir = s.SystemDir;
            break;
        case 112:
            if (ReadRegString(HKEY_CURRENT_USER, "SOFTWARE\\PowerBASIC\\PB/DLL\\6.00\\Compiler", "Include") ==
                ERROR_SUCCESS) {
                // The last character is dropped, so "C:\PBDLL60\Winapi\" becomes
                // "C:\PBDLL60\Winapi". The test is needed because pop_back on an empty string is
                // undefined.
                if (!s.ToolRoot.empty()) s.ToolRoot.pop_back();
            } else {
                s.ToolRoot = "C:\\PBDLL60\\Winapi";
            }
            s.IncludeDir = s.ToolRoot;
            s.LibraryDir = s.SystemDir;
            break;
        case 117:
            FindToolRoot("WATCOM", "\\WATCOM", "C:\\WATCOM");
            GetToolDir(s.IncludeDir, "INCLUDE", "H");
            GetToolDir(s.LibraryDir, nullptr, "LIB386\\NT");
            break;
        default: break;
    }
    return 1;
}

// Box 2 is for codes 104 to 109, box 3 for 111, 112, 114 and 115, and box 1 for the rest. Cancel
// empties UtilitiesDir, so a refused dialog writes nothing to the registry.
int ChooseDirectories() {
    SetupState& s = Setup();
    const int code = s.CompilerCode;
    RunDirectoryBox(code >= 104 && code <= 109 ? 2 : (code == 111 || code == 112 || code == 114 || code == 115) ? 3 : 1);
    if (!s.UtilitiesDir.empty()) {
        HKEY key = nullptr;
        // The class parameter is a non-const LPSTR, so a writable array is passed instead of a
        // literal.
        char no_class[] = "";
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, text::kDistributionKey, 0, no_class, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            // The size of a REG_SZ value counts its terminator, hence the + 1. ChooseCompiler
            // reads this value back on the next run as the proposed utilities directory.
            RegSetValueExA(key, text::kRootDirValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.UtilitiesDir.c_str()),
                           static_cast<DWORD>(s.UtilitiesDir.size() + 1));
            RegCloseKey(key);
        }
    }
    return 1;
}

// Only string values count, and a value is read up to its first terminator whether or not it has one.
LONG ReadRegString(HKEY root, const char* subkey, const char* value) {
    // The text goes into Setup().ToolRoot and the return value is a Windows error code. On failure
    // ToolRoot keeps its old content, so a caller that wants a default has to assign it.
    HKEY key = nullptr;
    LONG result = RegOpenKeyA(root, subkey, &key);
    if (result != ERROR_SUCCESS) return result;
    char buffer[MAX_PATH + 1] = {};
    DWORD type = REG_NONE;
    // The query is offered one byte less than the buffer holds, which leaves room for the
    // terminator set below even when the data fills MAX_PATH bytes.
    DWORD size = MAX_PATH;
    result = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return result;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_FILE_NOT_FOUND;
    buffer[size < MAX_PATH ? size : MAX_PATH] = '\0';
    std::string text = buffer;
    if (text.size() > kMaxPathChars) return ERROR_MORE_DATA;
    Setup().ToolRoot = text;
    return ERROR_SUCCESS;
}

// An environment variable, when one is named and usable, wins over the tool root. Otherwise
// ToolRoot must already be set, since the directory is built from it.
void GetToolDir(std::string& destination, const char* variable, const char* subdirectory) {
    if (first_entry(variable, &destination)) return;
    destination = below(Setup().ToolRoot, subdirectory);
}

void FindToolRoot(const char* variable, const char* marker, const char* fallback) {
    SetupState& s = Setup();
    if (first_entry(variable, &s.ToolRoot)) return;
    // The fallback is stored first, so that each early return below leaves a usable root.
    s.ToolRoot = fallback;
    std::string path;
    if (!environment("PATH", &path) || path.empty()) return;
    const size_t at = path.find(marker);
    if (at == std::string::npos) return;
    size_t start = at;
    // Steps back over a drive letter, capital letters only. With "\MSVC" and
    // "C:\WIN;D:\MSVC20\BIN" the marker is at 9 and start becomes 7. The cut at ';' and the loop
    // then leave "D:\MSVC20".
    if (at >= 2 && path[at - 1] == ':' && path[at - 2] >= 'A' && path[at - 2] <= 'Z') start = at - 2;
    std::string root = path.substr(start);
    CutAtChar(root, ';');
    // Components are dropped from the end until one backslash is left, so the root is the
    // directory directly below the drive.
    size_t last;
    while ((last = root.find_last_of('\\')) != std::string::npos && last != root.find('\\')) root.resize(last);
    if (root.size() <= kMaxPathChars) s.ToolRoot = root;
}

void CutAtChar(std::string& text, char c) {
    const size_t at = text.find(c);
    if (at != std::string::npos) text.resize(at);
}

}  // namespace ktsetup
