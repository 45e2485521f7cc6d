// KERNEL: moving a file to another name.
#include "file_errors.h"
#include "file_sharing.h"
#include "machine.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

using namespace standin;

extern "C" {

// Renames a file or directory within its volume; the move itself is one step, so the target holds
// either what it held or all of the moved file. An existing target is replaced only with
// MOVEFILE_REPLACE_EXISTING, and never when it is a directory. A file held open cannot be moved,
// nor replaced, since no open here lets its file be deleted. No other flag is modelled.
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    if (enter("MoveFileExA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!existing || !target || (flags & ~DWORD{MOVEFILE_REPLACE_EXISTING})) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = host_path(existing), to = host_path(target);
    struct stat st {};
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &st) != 0) {
        SetLastError(!from.empty() && !to.empty() && errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (held_open(from)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (::lstat(to.c_str(), &st) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(st.st_mode) || held_open(to)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return TRUE;
    // The file to move was found above: a name not found now is the target's directory.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? DWORD{ERROR_PATH_NOT_FOUND} : error_from_errno(errno));
    return FALSE;
}

}  // extern "C"
