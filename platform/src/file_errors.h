// The Windows error a failed host file call stands for, as Wine reports the same failure (checked
// under wine64 for a file system without free inodes or space, and a file with another mounted over
// it). A failure with no counterpart here is a general failure, as on Wine.
#pragma once

#include <windows.h>

#include <cerrno>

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
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EFBIG: return ERROR_FILE_TOO_LARGE;  // past the process's file size limit
        case EBUSY: return ERROR_LOCK_VIOLATION;
        case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
        default: return ERROR_GEN_FAILURE;
    }
}

}  // namespace standin
