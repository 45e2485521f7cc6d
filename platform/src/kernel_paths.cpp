// KERNEL: directories, the module's file name, the system directory and the environment, with
// Windows paths ("X:\dir\name") reaching the host through a drive table.
#include "machine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace standin {
namespace {

struct PathSettings {
    std::map<char, std::string> drives{{'Z', "/"}};
    std::string module_file;  // empty: this process's file
    std::string system_directory = "C:\\WINDOWS\\SYSTEM32";
};

PathSettings& paths() {
    static PathSettings p;
    return p;
}

// Copies text into a caller's buffer the way the KERNEL string calls do: the length without the
// terminator when it fits, else the size needed with the terminator and nothing copied.
DWORD copy_out(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Windows' full form of a rooted path: a slash read as a backslash, runs of separators as one, "."
// and ".." resolved without climbing above the root (the drive's, a network share's or the host's),
// and, unless the path ends in a separator, trailing periods and spaces dropped from its last name.
std::string normalized(const std::string& path) {
    const bool drive = path.size() >= 2 && path[1] == ':';
    const bool unc = !drive && path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
    std::vector<std::string> names;
    for (size_t at = drive || unc ? 2 : 0; at < path.size();) {
        size_t end = at;
        while (end < path.size() && !is_separator(path[end])) ++end;
        if (end > at) names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    const bool trailing_separator = is_separator(path.back());
    if (!trailing_separator && !names.empty() && names.back() != "." && names.back() != "..") {
        std::string& last = names.back();
        while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
        if (last.empty()) names.pop_back();
    }
    const size_t fixed = unc ? std::min<size_t>(names.size(), 2) : 0;  // server and share
    std::vector<std::string> kept(names.begin(), names.begin() + static_cast<ptrdiff_t>(fixed));
    for (size_t i = fixed; i < names.size(); ++i) {
        if (names[i] == ".") continue;
        if (names[i] == "..") {
            if (kept.size() > fixed) kept.pop_back();
            continue;
        }
        kept.push_back(names[i]);
    }
    std::string full = drive ? path.substr(0, 2) + "\\" : unc ? "\\\\" : "\\";
    for (size_t i = 0; i < kept.size(); ++i) full += (i ? "\\" : "") + kept[i];
    if (trailing_separator && kept.size() > fixed) full += '\\';
    return full;
}

// What GetFullPathNameA reports for a non-empty path: a drive-relative path is taken from the
// drive's root, a path without a drive or a root from the host's current directory, then normalized.
std::string full_path(std::string p) {
    const bool drive = p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
    if (drive && (p.size() == 2 || !is_separator(p[2]))) {
        p.insert(2, "\\");
    } else if (!drive && !is_separator(p[0])) {
        std::error_code error;
        p = std::filesystem::current_path(error).string() + "\\" + p;
    }
    return normalized(p);
}

}  // namespace

void map_drive(char letter, const std::string& host_directory) {
    paths().drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = host_directory;
}

// The full path, so that ".." stops at the drive's root and the name is the one Windows would use;
// only then does the drive's letter give way to its directory.
std::string host_path(const std::string& windows_path) {
    if (windows_path.empty()) return std::string();
    std::string rest = full_path(windows_path);
    std::string root;
    if (rest.size() >= 2 && rest[1] == ':') {
        auto drive = paths().drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))));
        if (drive == paths().drives.end()) return std::string();
        root = drive->second;
        rest = rest.substr(2);
        if (!root.empty() && root.back() == '/') root.pop_back();
    }
    for (char& c : rest)
        if (c == '\\') c = '/';
    return root + rest;
}

void set_module_file_name(const std::string& windows_path) { paths().module_file = windows_path; }
void set_system_directory(const std::string& windows_path) { paths().system_directory = windows_path; }

}  // namespace standin

using namespace standin;

extern "C" {

// Creates the last component only; an existing name, or a missing parent, fails.
BOOL WINAPI CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    if (enter("CreateDirectoryA") || !path) return FALSE;
    const std::string host = host_path(path);
    if (host.empty() || ::mkdir(host.c_str(), 0777) != 0) {
        SetLastError(errno == EEXIST ? 183u : 3u);  // already exists, path not found
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    enter("GetFileAttributesA");
    if (!path) return INVALID_FILE_ATTRIBUTES;
    const std::string host = host_path(path);
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// A name that does not fit is cut to size - 1 characters, as on Windows; the result is the count copied.
DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR name, DWORD size) {
    enter("GetModuleFileNameA");
    std::string path = paths().module_file;
    if (path.empty()) {
        std::error_code error;
        path = std::filesystem::read_symlink("/proc/self/exe", error).string();
        for (char& c : path)  // rooted without a drive, as every host path is reached
            if (c == '/') c = '\\';
    }
    if (!name || size == 0) return 0;
    const size_t n = std::min(path.size(), static_cast<size_t>(size) - 1);
    std::memcpy(name, path.data(), n);
    name[n] = '\0';
    return static_cast<DWORD>(n);
}

// The current directory is the host's, rooted without a drive ("\\home\\..."), which is how paths
// reach the host unchanged; a drive's own current directory is its root. The file part is the last
// name, or none when the full path ends in a separator.
DWORD WINAPI GetFullPathNameA(LPCSTR path, DWORD size, LPSTR full, LPSTR* file_part) {
    enter("GetFullPathNameA");
    if (!path || !*path) return 0;
    const std::string p = full_path(path);
    const DWORD n = copy_out(p, full, size);
    if (file_part && full && n < size) *file_part = p.back() == '\\' ? nullptr : full + p.find_last_of('\\') + 1;
    return n;
}

UINT WINAPI GetSystemDirectoryA(LPSTR path, UINT size) {
    enter("GetSystemDirectoryA");
    return copy_out(paths().system_directory, path, size);
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR value, DWORD size) {
    enter("GetEnvironmentVariableA");
    const char* found = name ? std::getenv(name) : nullptr;
    if (!found) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return copy_out(found, value, size);
}

}  // extern "C"
