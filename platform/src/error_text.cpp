// KERNEL: the system's own text for an error code, for the codes the stand-in's calls give. The
// texts are Windows' (US English), each ending in a line break as there.
#include "machine.h"

#include <cstring>

namespace standin {
namespace {

struct ErrorText {
    DWORD code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {0, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_NEGATIVE_SEEK, "An attempt was made to move the file pointer before the beginning of the file."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system."},
};

// The system holds its texts in one language: a request names it, or leaves the choice to the system.
// Another language is refused, as Windows documents it; Wine gives its English text instead.
bool language_held(DWORD language) {
    const DWORD kUserDefault = 0x0400, kSystemDefault = 0x0800, kEnglish = 0x09;
    return language == 0 || language == kUserDefault || language == kSystemDefault || (language & 0x3FF) == kEnglish;
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

// Only the system's texts into the caller's buffer are modelled; a text has no inserts, so it is
// the same with or without FORMAT_MESSAGE_IGNORE_INSERTS. Returns the characters stored, less the
// terminating zero, or 0 with the reason as the last error.
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD message, DWORD language, LPSTR buffer, DWORD size,
                            va_list* arguments) {
    (void)source;
    (void)arguments;
    if (enter("FormatMessageA")) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    if ((flags & ~DWORD{FORMAT_MESSAGE_IGNORE_INSERTS}) != FORMAT_MESSAGE_FROM_SYSTEM || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!language_held(language)) {
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return 0;
    }
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code != message) continue;
        const size_t length = std::strlen(entry.text) + 2;  // and CR LF
        if (length + 1 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, entry.text, length - 2);
        std::memcpy(buffer + length - 2, "\r\n", 3);
        return static_cast<DWORD>(length);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}

}  // extern "C"
