// KERNEL: a file's security, as a descriptor in Windows' self-relative form. The host's owner and
// group stand as the SIDs S-1-22-1-<uid> and S-1-22-2-<gid> (the Unix user and group authority), and
// its permission bits as a discretionary list of three entries: what the owner, the group and
// Everyone may do. Setting a descriptor gives the file the owner, group and permission bits it
// carries, with the host's rules for who may change which.
#include "file_errors.h"
#include "machine.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace standin {
namespace {

constexpr WORD kSelfRelative = 0x8000, kDaclPresent = 0x0004;
constexpr BYTE kAccessAllowed = 0;
constexpr BYTE kUnixAuthority = 22, kWorldAuthority = 1;
constexpr DWORD kUnixUser = 1, kUnixGroup = 2;

// The access masks of a class's read, write and execute bits (FILE_GENERIC_READ, _WRITE, _EXECUTE).
constexpr DWORD kRead = 0x120089, kWrite = 0x120116, kExecute = 0x1200A0;
// The rights that grant each bit: the specific right, its generic right, or GENERIC_ALL.
constexpr DWORD kGrantsRead = 0x0001 | 0x80000000u | 0x10000000u;
constexpr DWORD kGrantsWrite = 0x0002 | 0x40000000u | 0x10000000u;
constexpr DWORD kGrantsExecute = 0x0020 | 0x20000000u | 0x10000000u;

enum class Holder { User, Group, Everyone, Other };

struct Sid {
    BYTE authority;
    std::vector<DWORD> sub;
};

void put16(std::vector<BYTE>& out, size_t at, WORD v) { std::memcpy(out.data() + at, &v, 2); }
void put32(std::vector<BYTE>& out, size_t at, DWORD v) { std::memcpy(out.data() + at, &v, 4); }
WORD get16(const BYTE* p) {
    WORD v;
    std::memcpy(&v, p, 2);
    return v;
}
DWORD get32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

void append_sid(std::vector<BYTE>& out, const Sid& sid) {
    const size_t at = out.size();
    out.resize(at + 8 + 4 * sid.sub.size());
    out[at] = 1;  // revision
    out[at + 1] = static_cast<BYTE>(sid.sub.size());
    out[at + 7] = sid.authority;  // the 48-bit authority, big-endian
    for (size_t i = 0; i < sid.sub.size(); ++i) put32(out, at + 8 + 4 * i, sid.sub[i]);
}

size_t sid_size(const BYTE* sid) { return 8 + 4 * size_t{sid[1]}; }

// Whom a SID stands for, of the three a file's permission bits know.
Holder holder_of(const BYTE* sid) {
    const bool authority_high_zero = sid[2] == 0 && sid[3] == 0 && sid[4] == 0 && sid[5] == 0 && sid[6] == 0;
    if (sid[0] != 1 || !authority_high_zero) return Holder::Other;
    if (sid[7] == kUnixAuthority && sid[1] == 2) {
        const DWORD kind = get32(sid + 8);
        return kind == kUnixUser ? Holder::User : kind == kUnixGroup ? Holder::Group : Holder::Other;
    }
    return sid[7] == kWorldAuthority && sid[1] == 1 && get32(sid + 8) == 0 ? Holder::Everyone : Holder::Other;
}

DWORD mask_of(mode_t bits) {  // bits: one class's rwx, as 4, 2, 1
    return (bits & 4 ? kRead : 0) | (bits & 2 ? kWrite : 0) | (bits & 1 ? kExecute : 0);
}

mode_t bits_of(DWORD mask) {
    return (mask & kGrantsRead ? 4 : 0) | (mask & kGrantsWrite ? 2 : 0) | (mask & kGrantsExecute ? 1 : 0);
}

std::vector<BYTE> descriptor_of(const struct stat& st, SECURITY_INFORMATION information) {
    const Sid user{kUnixAuthority, {kUnixUser, static_cast<DWORD>(st.st_uid)}};
    const Sid group{kUnixAuthority, {kUnixGroup, static_cast<DWORD>(st.st_gid)}};
    const Sid everyone{kWorldAuthority, {0}};
    std::vector<BYTE> out(20, 0);
    out[0] = 1;  // revision
    WORD control = kSelfRelative;
    if (information & OWNER_SECURITY_INFORMATION) {
        put32(out, 4, static_cast<DWORD>(out.size()));
        append_sid(out, user);
    }
    if (information & GROUP_SECURITY_INFORMATION) {
        put32(out, 8, static_cast<DWORD>(out.size()));
        append_sid(out, group);
    }
    if (information & DACL_SECURITY_INFORMATION) {
        control |= kDaclPresent;
        const size_t acl = out.size();
        put32(out, 16, static_cast<DWORD>(acl));
        out.resize(acl + 8, 0);
        out[acl] = 2;  // ACL revision
        const std::pair<const Sid*, mode_t> entries[] = {
            {&user, (st.st_mode >> 6) & 7}, {&group, (st.st_mode >> 3) & 7}, {&everyone, st.st_mode & 7}};
        for (const auto& [sid, bits] : entries) {
            const size_t ace = out.size();
            out.resize(ace + 8, 0);
            out[ace] = kAccessAllowed;
            put32(out, ace + 4, mask_of(bits));
            append_sid(out, *sid);
            put16(out, ace + 2, static_cast<WORD>(out.size() - ace));
        }
        put16(out, acl + 2, static_cast<WORD>(out.size() - acl));
        put16(out, acl + 4, 3);
    }
    put16(out, 2, control);
    return out;
}

// The id a Unix SID of the given kind carries, or false when the SID is not one.
bool unix_id(const BYTE* sid, Holder kind, DWORD& id) {
    if (holder_of(sid) != kind) return false;
    id = get32(sid + 12);
    return true;
}

// The permission bits a discretionary list grants, read into mode (whose other bits stay); false
// when the list is not one this host can hold.
bool read_dacl(const BYTE* acl, mode_t& mode) {
    if (acl[0] != 2 && acl[0] != 4) return false;
    const size_t size = get16(acl + 2), count = get16(acl + 4);
    mode_t bits[3] = {0, 0, 0};
    for (size_t at = 8, n = 0; n < count; ++n) {
        if (at + 8 > size) return false;
        const BYTE* ace = acl + at;
        const size_t ace_size = get16(ace + 2);
        if (ace_size < 8 + 8 || at + ace_size > size || sid_size(ace + 8) > ace_size - 8) return false;
        if (ace[0] == kAccessAllowed) {
            const Holder holder = holder_of(ace + 8);
            if (holder != Holder::Other) bits[static_cast<int>(holder)] |= bits_of(get32(ace + 4));
        }
        at += ace_size;
    }
    mode = (mode & ~mode_t{0777}) | bits[0] << 6 | bits[1] << 3 | bits[2];
    return true;
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

BOOL WINAPI GetFileSecurityA(LPCSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor,
                             DWORD size, LPDWORD needed) {
    if (enter("GetFileSecurityA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!name || !needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host;
    struct stat st {};
    if (!find_file_named(name, host, st)) return FALSE;
    const std::vector<BYTE> bytes = descriptor_of(st, information);
    *needed = static_cast<DWORD>(bytes.size());
    if (!descriptor || size < bytes.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(descriptor, bytes.data(), bytes.size());
    return TRUE;
}

// The owner and group change together or not at all. Only root gives a file to another user, and
// only to a group the caller belongs to may a file's owner give it (Windows: ERROR_INVALID_OWNER,
// ERROR_INVALID_PRIMARY_GROUP). The permission bits only the owner (or root) may change.
BOOL WINAPI SetFileSecurityA(LPCSTR name, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor) {
    if (enter("SetFileSecurityA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* sd = static_cast<const BYTE*>(descriptor);
    if (!name || !sd || sd[0] != 1 || !(get16(sd + 2) & kSelfRelative)) {
        SetLastError(!name || !sd ? DWORD{ERROR_INVALID_PARAMETER} : DWORD{ERROR_INVALID_SECURITY_DESCR});
        return FALSE;
    }
    std::string host;
    struct stat st {};
    if (!find_file_named(name, host, st)) return FALSE;
    DWORD uid = st.st_uid, gid = st.st_gid;
    const DWORD owner = get32(sd + 4), group = get32(sd + 8), dacl = get32(sd + 16);
    if ((information & OWNER_SECURITY_INFORMATION) && (!owner || !unix_id(sd + owner, Holder::User, uid))) {
        SetLastError(ERROR_INVALID_OWNER);
        return FALSE;
    }
    if ((information & GROUP_SECURITY_INFORMATION) && (!group || !unix_id(sd + group, Holder::Group, gid))) {
        SetLastError(ERROR_INVALID_PRIMARY_GROUP);
        return FALSE;
    }
    mode_t mode = st.st_mode;
    if ((information & DACL_SECURITY_INFORMATION) &&
        (!(get16(sd + 2) & kDaclPresent) || !dacl || !read_dacl(sd + dacl, mode))) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return FALSE;
    }
    if ((uid != st.st_uid || gid != st.st_gid) && ::chown(host.c_str(), uid, gid) != 0) {
        SetLastError(errno != EPERM ? error_from_errno(errno)
                     : uid != st.st_uid ? DWORD{ERROR_INVALID_OWNER}
                                        : DWORD{ERROR_INVALID_PRIMARY_GROUP});
        return FALSE;
    }
    if ((information & DACL_SECURITY_INFORMATION) && ::chmod(host.c_str(), mode & 07777) != 0) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
