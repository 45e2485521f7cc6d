// Windows' share modes among the files this process holds open. An open that reads or writes names
// the access it takes and the access it leaves to other opens of the same file; a later open that
// asks for what an earlier one keeps to itself, or keeps to itself what an earlier one holds, is
// refused with a sharing violation. An open for neither reading nor writing takes no part. Files
// are told apart by their identity on the host, so two names of one file are one file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin {

constexpr DWORD kErrorSharingViolation = 32;

struct ShareMode {
    bool read = false, write = false;              // the access taken
    bool share_read = false, share_write = false;  // the access left to other opens
};

// As CreateFileA takes them: GENERIC_READ and GENERIC_WRITE, FILE_SHARE_READ and FILE_SHARE_WRITE.
ShareMode create_file_share(DWORD access, DWORD share);
// As OpenFile takes them: OF_READ, OF_WRITE or OF_READWRITE with one of OF_SHARE_EXCLUSIVE,
// OF_SHARE_DENY_WRITE, OF_SHARE_DENY_READ, OF_SHARE_DENY_NONE or compatibility mode (none given),
// which lets any open share the file.
ShareMode open_file_share(UINT mode);

// False when the file at this host path exists and an open of it refuses this one.
bool sharing_allows(const std::string& host_path, const ShareMode& mode);
// True when an open holds the file at this host path; Windows then refuses to delete it.
bool held_open(const std::string& host_path);

// One open's claim on its file, from a successful open to its close.
class SharedOpen {
public:
    SharedOpen() = default;
    SharedOpen(int descriptor, const ShareMode& mode);
    ~SharedOpen();
    SharedOpen(SharedOpen&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    SharedOpen& operator=(SharedOpen&& other) noexcept;
    SharedOpen(const SharedOpen&) = delete;
    SharedOpen& operator=(const SharedOpen&) = delete;

private:
    uint64_t id_ = 0;
};

}  // namespace standin
