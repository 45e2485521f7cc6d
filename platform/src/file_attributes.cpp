// KERNEL: a file's attributes. A file is read-only when no one may write it; hidden and system are
// read where Wine keeps them on such hosts, as "0x<hex>" in the extended attribute user.DOSATTRIB,
// so that both see the same files alike. The other attributes have no place here.
#include "machine.h"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace standin {

DWORD file_attributes(const std::string& host, const struct stat& st) {
    constexpr DWORD kStored = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    char text[32];
    const ssize_t length = ::getxattr(host.c_str(), "user.DOSATTRIB", text, sizeof text);
    const std::string value = length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
    const DWORD stored = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 16)) & kStored;
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY | stored;
    DWORD attributes = stored;
    if (!(st.st_mode & 0222)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace standin
