// KERNEL: deleting a file by name.
#include "machine.h"

#include <cerrno>
#include <unistd.h>

using namespace standin;

extern "C" {

// Fails (FALSE, with the error code) when there is no such file or it cannot be removed.
BOOL WINAPI DeleteFileA(LPCSTR name) {
    if (enter("DeleteFileA") || !name) return FALSE;
    if (::unlink(host_path(name).c_str()) == 0) return TRUE;  // Windows-form paths through their drive
    SetLastError(errno == ENOENT ? 2u : 5u);  // file not found, access denied
    return FALSE;
}

}  // extern "C"
