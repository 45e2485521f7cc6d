// The Windows error a failed host file call stands for, as Wine reports the same failure (checked
// under wine64 for a file system without free inodes or space, and a file with another mounted over
// it). A failure with no counterpart here is a general failure, as on Wine.
#pragma once

#include <standin.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string>

namespace standin {

inline DWORD error_from_errno(int e) {
    switch (e) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOSPC: return ERROR_DISK_FULL;
        case EBUSY: return ERROR_LOCK_VIOLATION;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
        default: return ERROR_GEN_FAILURE;
    }
}

// The status of the file a Windows path names, and its host path; false, with the Windows error
// set, when it names none.
inline bool find_file_named(LPCSTR name, std::string& host, struct stat& st) {
    host = name ? host_path(name) : std::string();
    if (host.empty() || ::stat(host.c_str(), &st) != 0) {
        SetLastError(host.empty() ? DWORD{ERROR_PATH_NOT_FOUND} : error_from_errno(errno));
        return false;
    }
    return true;
}

}  // namespace standin
