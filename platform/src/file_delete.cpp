// KERNEL: deleting a file by name.
#include "file_sharing.h"
#include "machine.h"

#include <cerrno>
#include <unistd.h>

using namespace standin;

extern "C" {

// Fails (FALSE, with the error code) when there is no such file, it is held open (no open shares
// deleting) or it cannot be removed.
BOOL WINAPI DeleteFileA(LPCSTR name) {
    if (enter("DeleteFileA") || !name) return FALSE;
    const std::string host = host_path(name);  // Windows-form paths through their drive
    if (host.empty()) return FALSE;
    if (held_open(host)) {
        SetLastError(kErrorSharingViolation);
        return FALSE;
    }
    if (::unlink(host.c_str()) == 0) return TRUE;
    SetLastError(errno == ENOENT ? 2u : 5u);  // file not found, access denied
    return FALSE;
}

}  // extern "C"
