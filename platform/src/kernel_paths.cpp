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

// "\\?\" and "\\.\", the prefixes of paths that Windows opens as they stand.
bool is_literal(const std::string& p) {
    return p.size() >= 4 && p[0] == '\\' && p[1] == '\\' && (p[2] == '?' || p[2] == '.') && p[3] == '\\';
}

// Windows' full form of a drive's or a share's path, or of one after "\\?\" or "\\.\": a slash read
// as a backslash, runs of separators as one, "." and ".." resolved without climbing above the root
// (the drive's, the share's or the prefix), and, unless the path ends in a separator, trailing
// periods and spaces dropped from its last name.
std::string normalized(const std::string& path) {
    const bool literal = is_literal(path);
    const bool drive = !literal && path.size() >= 2 && path[1] == ':';
    const bool unc = !literal && !drive && path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
    std::vector<std::string> names;
    for (size_t at = literal ? 4 : drive || unc ? 2 : 0; at < path.size();) {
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
    std::string full = literal ? path.substr(0, 4) : drive ? path.substr(0, 2) + "\\" : unc ? "\\\\" : "\\";
    for (size_t i = 0; i < kept.size(); ++i) full += (i ? "\\" : "") + kept[i];
    if (trailing_separator && kept.size() > fixed) full += '\\';
    return full;
}

bool has_drive(const std::string& p) {
    return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

bool is_unc(const std::string& p) { return p.size() >= 2 && is_separator(p[0]) && is_separator(p[1]); }

// A path without a drive or a share is the user's own host path, backslashes standing for '/'.
std::string as_given(std::string p) {
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// A host path in Windows' form, its separators as backslashes; false, with ERROR_INVALID_NAME, where
// one of its names holds a backslash, which Windows would read as a separator, naming another file.
bool windows_form(std::string p, std::string& windows) {
    if (p.find('\\') != std::string::npos) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    for (char& c : p)
        if (c == '/') c = '\\';
    windows = p;
    return true;
}

// The full path of a host path, naming what the host names for the path as given, or "" (with the
// reason as the last error) when the current directory is gone or the result cannot be written in
// Windows' form. Before a ".." or "." the host follows links and needs a directory, so the host
// resolves each; from the first it cannot resolve (a missing directory, a file) on, the rest stays as
// written, so that it fails as the path itself would.
std::string host_full_path(const std::string& path) {
    std::string host = as_given(path);
    if (host[0] != '/') {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (error) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return std::string();
        }
        host = current.string() + "/" + host;
    }
    std::string full;  // without its trailing separator, so "" is the root
    bool resolving = true;
    for (size_t at = 0; at < host.size();) {
        size_t end = host.find('/', at);
        if (end == std::string::npos) end = host.size();
        const std::string name = host.substr(at, end - at);
        at = end + 1;
        if (name.empty()) continue;
        if (resolving && (name == "." || name == "..")) {
            std::error_code error;
            const std::filesystem::path resolved = std::filesystem::canonical(full + "/" + name, error);
            resolving = !error;
            if (resolving) {
                full = resolved.string();
                if (full == "/") full.clear();
                continue;
            }
        }
        full += "/" + name;
    }
    if (full.empty() || host.back() == '/') full += '/';
    std::string windows;
    return windows_form(full, windows) ? windows : std::string();
}

// The host directory standing for a drive, without a last separator ("" for the host's root); false,
// with ERROR_PATH_NOT_FOUND, where none does.
bool drive_directory(char letter, std::string& directory) {
    auto mapped = paths().drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    if (mapped == paths().drives.end()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    directory = mapped->second;
    if (!directory.empty() && directory.back() == '/') directory.pop_back();
    return true;
}

// The host path of what follows "\\?\" or "\\.\": a drive, a backslash and names, or "UNC\server\share"
// and names, as a share's path reaches the host ("//server/share/..."). Nothing is resolved, so a
// "." or ".." name, an empty one (but for a last separator) and a '/', which no Windows name holds,
// leave the path naming nothing, as does any other start: then "" with ERROR_INVALID_NAME. A drive no
// directory stands for gives "" with ERROR_PATH_NOT_FOUND.
std::string literal_host_path(const std::string& rest) {
    const bool drive = has_drive(rest) && rest.size() >= 3 && rest[2] == '\\';
    const bool share = rest.compare(0, 4, "UNC\\") == 0;
    std::vector<std::string> names;
    for (size_t at = drive ? 3 : 4; (drive || share) && at <= rest.size();) {
        size_t end = rest.find('\\', at);
        if (end == std::string::npos) end = rest.size();
        names.push_back(rest.substr(at, end - at));
        at = end + 1;
    }
    if (!names.empty() && names.back().empty()) names.pop_back();  // "X:\dir\" is the directory
    bool valid = (drive || share) && names.size() >= (share ? 2u : 0u);
    for (const std::string& name : names)
        valid = valid && !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    if (!valid) {
        SetLastError(ERROR_INVALID_NAME);
        return std::string();
    }
    std::string host = "/";  // a share's path starts "//server"
    if (drive && !drive_directory(rest[0], host)) return std::string();
    for (const std::string& name : names) host += "/" + name;
    return host.empty() ? "/" : host;
}

// What GetFullPathNameA reports for a non-empty path, "" (with the reason as the last error) when it
// has none: a drive-relative path is taken from the drive's root and then normalized, as is a
// share's and one after "\\?\" or "\\.\" (as Wine does, though such a path is opened as it
// stands); any other is the host's.
std::string full_path(std::string p) {
    if (is_literal(p)) return normalized(p);
    if (has_drive(p)) {
        if (p.size() == 2 || !is_separator(p[2])) p.insert(2, "\\");
        return normalized(p);
    }
    return is_unc(p) ? normalized(p) : host_full_path(p);
}

}  // namespace

void map_drive(char letter, const std::string& host_directory) {
    paths().drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = host_directory;
}

// A drive's path goes through its full path, so that ".." stops at the drive's root and the name is
// the one Windows would use; only then does the drive's letter give way to its directory. A path
// without a drive is the user's own and reaches the host as given. One after "\\?\" or "\\.\" is
// taken as it stands and must name a file on its drive or share.
std::string host_path(const std::string& windows_path) {
    if (windows_path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::string();
    }
    if (is_literal(windows_path)) return literal_host_path(windows_path.substr(4));
    if (!has_drive(windows_path) && !is_unc(windows_path)) return as_given(windows_path);
    std::string rest = full_path(windows_path);
    std::string root;
    if (has_drive(rest)) {
        if (!drive_directory(rest[0], root)) return std::string();
        rest = rest.substr(2);
    }
    return root + as_given(rest);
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
    if (host.empty()) return FALSE;
    if (::mkdir(host.c_str(), 0777) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    enter("GetFileAttributesA");
    if (!path) return INVALID_FILE_ATTRIBUTES;
    const std::string host = host_path(path);
    struct stat st {};
    if (host.empty()) return INVALID_FILE_ATTRIBUTES;
    if (::stat(host.c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return file_attributes(host, st);
}

// The result is the count copied, or 0 with the reason as the last error. A name that does not fit
// is cut to size - 1 characters and the result is size, with ERROR_INSUFFICIENT_BUFFER, as since
// Windows Vista, so that a cut name is never taken for the whole.
DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR name, DWORD size) {
    if (enter("GetModuleFileNameA")) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::string path = paths().module_file;
    if (path.empty()) {
        std::error_code error;
        // Rooted without a drive, as every host path is reached.
        const std::string host = std::filesystem::read_symlink("/proc/self/exe", error).string();
        if (error || !windows_form(host, path)) return 0;
    }
    if (!name || size == 0) return 0;
    const size_t n = std::min(path.size(), static_cast<size_t>(size) - 1);
    std::memcpy(name, path.data(), n);
    name[n] = '\0';
    if (n == path.size()) return static_cast<DWORD>(n);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// The current directory is the host's, rooted without a drive ("\\home\\..."), which is how paths
// reach the host unchanged; a drive's own current directory is its root. The file part is the last
// name, or none when the full path ends in a separator.
DWORD WINAPI GetFullPathNameA(LPCSTR path, DWORD size, LPSTR full, LPSTR* file_part) {
    enter("GetFullPathNameA");
    if (!path || !*path) return 0;
    const std::string p = full_path(path);
    if (p.empty()) return 0;
    const DWORD n = copy_out(p, full, size);
    if (file_part && full && n < size) *file_part = p.back() == '\\' ? nullptr : full + p.find_last_of('\\') + 1;
    return n;
}

// The folder for temporary files: TMPDIR, else /tmp, as the host's programs take it, in its full
// Windows form with a last separator.
DWORD WINAPI GetTempPathA(DWORD size, LPSTR path) {
    enter("GetTempPathA");
    const char* variable = std::getenv("TMPDIR");
    const std::string host = variable && *variable ? variable : "/tmp";
    std::string windows;
    if (!windows_form(host, windows)) return 0;  // a name holding '\\' would be read as two
    std::string full = full_path(windows);
    if (full.empty()) return 0;
    if (full.back() != '\\') full += '\\';
    return copy_out(full, path, size);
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
