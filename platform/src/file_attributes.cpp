// KERNEL: a file's attributes. A file is read-only when no one may write it; hidden and system are
// kept where Wine keeps them on such hosts, as "0x<hex>" in the extended attribute user.DOSATTRIB,
// so that both see the same files alike. The other attributes have no place here and are not kept.
#include "file_errors.h"
#include "machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace standin {
namespace {

constexpr char kStoredAttributes[] = "user.DOSATTRIB";
constexpr DWORD kStored = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD stored_attributes(const char* text, ssize_t length) {
    if (length <= 0) return 0;
    const std::string value(text, static_cast<size_t>(length));
    return static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 16)) & kStored;
}

DWORD attributes_from(const struct stat& st, DWORD stored) {
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY | stored;
    DWORD attributes = stored;
    if (!(st.st_mode & 0222)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

DWORD file_attributes(const std::string& host, const struct stat& st) {
    char text[32];
    return attributes_from(st, stored_attributes(text, ::getxattr(host.c_str(), kStoredAttributes, text, sizeof text)));
}

DWORD file_attributes(int fd, const struct stat& st) {
    char text[32];
    return attributes_from(st, stored_attributes(text, ::fgetxattr(fd, kStoredAttributes, text, sizeof text)));
}

}  // namespace standin

using namespace standin;

extern "C" {

// Read-only takes every write permission away; its absence gives the owner back the right to write.
// A host file system that keeps no extended attributes keeps no hidden or system attribute either,
// and that is no failure (as on Wine).
BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes) {
    if (enter("SetFileAttributesA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string host;
    struct stat st {};
    if (!find_file_named(name, host, st)) return FALSE;
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~mode_t{0222};
    else if (!(mode & 0222)) mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(host.c_str(), mode) != 0) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    const DWORD stored = attributes & kStored;
    int result;
    if (stored) {
        char text[16];
        const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(stored));
        result = ::setxattr(host.c_str(), kStoredAttributes, text, static_cast<size_t>(length), 0);
    } else {
        result = ::removexattr(host.c_str(), kStoredAttributes);
        if (result != 0 && errno == ENODATA) result = 0;
    }
    if (result != 0 && errno != ENOTSUP) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
