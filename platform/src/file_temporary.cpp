// KERNEL: temporary files, in the folder GetTempPathA gives. A file made here can be read and written
// by its owner alone from the moment it exists, as a file in a user's own temporary folder is on
// Windows, where it takes that folder's security.
#include "file_errors.h"
#include "machine.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace standin;

extern "C" {

// The name is the folder, up to three characters of the prefix, a number in hex and ".tmp". Given a
// number, only the name is made; given 0, numbers are tried from one taken from the clock until a
// new file can be made under one, and that number is the result. 0 on failure, with the reason as
// the last error.
UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name) {
    if (enter("GetTempFileNameA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (!path || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = path;
    if (folder.size() > MAX_PATH - 14) {  // no room left for the name
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    const std::string start = prefix ? std::string(prefix).substr(0, 3) : std::string();
    auto name_of = [&](UINT number) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%x", number & 0xFFFFu);
        return folder + start + hex + ".tmp";
    };
    if (unique != 0) {
        const std::string made = name_of(unique);
        std::memcpy(name, made.c_str(), made.size() + 1);
        return unique;
    }
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const UINT first = static_cast<UINT>(ticks ^ ::getpid()) % 0xFFFFu + 1;  // 1 to 0xFFFF
    UINT number = first;
    do {
        const std::string candidate = name_of(number);
        const std::string host = host_path(candidate);
        if (host.empty()) return 0;
        const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return number;
        }
        if (errno != EEXIST) {  // a file being made, only its folder can be missing
            SetLastError(errno == ENOENT ? DWORD{ERROR_PATH_NOT_FOUND} : error_from_errno(errno));
            return 0;
        }
        number = number % 0xFFFFu + 1;
    } while (number != first);
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

}  // extern "C"
