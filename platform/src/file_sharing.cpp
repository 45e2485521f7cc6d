// KERNEL: the share modes of open files, kept in one table of the opens that read or write.
#include "file_sharing.h"

#include <vfw.h>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace standin {
namespace {

// Decides whether a file may be opened beside the opens already in force. Access and share flags
// become a ShareMode, which sharing_allows tests against a table of claims; a SharedOpen made from
// the open descriptor then adds its own claim, and its destructor removes it. The test must come
// first, or the open would meet its own claim. Claims match by device and inode, so two names of
// one file conflict.
struct Claim {
    dev_t device;
    ino_t inode;
    ShareMode mode;
    uint64_t id;
};

// Never destroyed: files still open when the process ends are closed after every other static.
std::vector<Claim>& claims() {
    static auto* table = new std::vector<Claim>;
    return *table;
}

bool takes_part(const ShareMode& m) { return m.read || m.write; }

// The test runs both ways: a reader sharing only reading refuses a writer, whatever that writer
// shares.
bool compatible(const ShareMode& held, const ShareMode& wanted) {
    return (!wanted.read || held.share_read) && (!wanted.write || held.share_write) &&
           (!held.read || wanted.share_read) && (!held.write || wanted.share_write);
}

}  // namespace

ShareMode create_file_share(DWORD access, DWORD share) {
    return {(access & GENERIC_READ) != 0, (access & GENERIC_WRITE) != 0, (share & FILE_SHARE_READ) != 0,
            (share & FILE_SHARE_WRITE) != 0};
}

// For example, 0x22 gives read and write access, sharing reading only.
ShareMode open_file_share(UINT mode) {
    constexpr UINT kShareBits = 0x70, kDenyRead = 0x30;
    ShareMode m;
    switch (mode & 3) {
        case OF_WRITE: m.write = true; break;
        case OF_READWRITE: m.read = m.write = true; break;
        default: m.read = true;
    }
    switch (mode & kShareBits) {
        case OF_SHARE_EXCLUSIVE: break;
        case OF_SHARE_DENY_WRITE: m.share_read = true; break;
        case kDenyRead: m.share_write = true; break;
        default: m.share_read = m.share_write = true;  // deny none, and compatibility mode
    }
    return m;
}

bool sharing_allows(const std::string& host_path, const ShareMode& mode) {
    struct stat st {};
    // A file that can't be found has no claims to conflict with.
    if (!takes_part(mode) || ::stat(host_path.c_str(), &st) != 0) return true;
    return std::all_of(claims().begin(), claims().end(), [&](const Claim& c) {
        return c.device != st.st_dev || c.inode != st.st_ino || compatible(c.mode, mode);
    });
}

bool held_open(const std::string& host_path) {
    struct stat st {};
    if (::stat(host_path.c_str(), &st) != 0) return false;
    // Share modes don't count here: even a claim that shares reading and writing holds the file.
    return std::any_of(claims().begin(), claims().end(),
                       [&](const Claim& c) { return c.device == st.st_dev && c.inode == st.st_ino; });
}

SharedOpen::SharedOpen(int descriptor, const ShareMode& mode) {
    static uint64_t last_id = 0;
    struct stat st {};
    if (!takes_part(mode) || ::fstat(descriptor, &st) != 0) return;
    // Ids start at 1, since 0 marks an object without a claim.
    id_ = ++last_id;
    claims().push_back({st.st_dev, st.st_ino, mode, id_});
}

SharedOpen::~SharedOpen() {
    if (id_ == 0) return;
    auto& table = claims();
    table.erase(std::remove_if(table.begin(), table.end(), [&](const Claim& c) { return c.id == id_; }), table.end());
}

SharedOpen& SharedOpen::operator=(SharedOpen&& other) noexcept {
    if (this != &other) {
        // Takes over the old claim and drops it at the end of this block.
        SharedOpen gone(std::move(*this));
        id_ = other.id_;
        // Leaves the claim with one owner, so other's destructor won't remove it.
        other.id_ = 0;
    }
    return *this;
}

}  // namespace standin
