// KERNEL: files, over POSIX descriptors. A file handle is an entry of the object table, so a closed
// or foreign handle is refused rather than followed, and tests count open files as live "file" objects.
// Each open keeps its share mode until it is closed.
#include "file_errors.h"
#include "file_sharing.h"
#include "machine.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {
namespace {

// Removes the file an open descriptor stands for, by the name the host now knows it by (wherever
// links led or it has since been moved), and only while that name still names this very file.
void delete_open_file(int fd) {
    std::error_code error;
    const std::string name = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
    struct stat open_file {}, named {};
    if (error || ::fstat(fd, &open_file) != 0 || ::lstat(name.c_str(), &named) != 0) return;
    if (named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino) ::unlink(name.c_str());
}

// Opens a file, making it where there is none (the flags hold O_CREAT); made tells whether this call
// made it, as Windows tells it, even where another process makes or links the name meanwhile. A file
// is made only exclusively, so a symbolic link to nothing is followed by hand to the name it gives,
// and the file made there.
int open_or_make(std::string path, int flags, bool& made) {
    made = false;
    for (int links = 0; links < 40; ++links) {
        int fd = ::open(path.c_str(), flags & ~O_CREAT);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(path.c_str(), flags | O_EXCL, 0666);
        if (fd >= 0) {
            made = true;
            return fd;
        }
        if (errno != EEXIST) return fd;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) continue;  // a file made meanwhile: it opens next time round
        path = target.is_absolute() ? target.string() : (std::filesystem::path(path).parent_path() / target).string();
    }
    errno = ELOOP;
    return -1;
}

struct File : Object {
    static constexpr Kind kKind = Kind::File;
    File(int descriptor, DWORD access, const ShareMode& mode)
        : Object(kKind), fd(descriptor), access(access), shared(descriptor, mode) {}
    ~File() override {
        if (delete_on_close) delete_open_file(fd);
        ::close(fd);
    }
    int fd;
    DWORD access;
    SharedOpen shared;
    bool delete_on_close = false;  // set through SetFileInformationByHandle: the file goes at the close
};

File* find_file(HANDLE handle) {
    File* f = find<File>(handle);
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

}  // namespace
}  // namespace standin

using namespace standin;

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD attributes, HANDLE template_file) {
    (void)security;
    (void)attributes;
    (void)template_file;
    long code = 0;
    if (enter("CreateFileA", &code)) {  // a scripted failure may name the Windows error it reports
        SetLastError(code > 0 && code < 0x10000 ? static_cast<DWORD>(code) : DWORD{ERROR_ACCESS_DENIED});
        return INVALID_HANDLE_VALUE;
    }
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string host = host_path(name);  // a Windows-form path reaches the host through its drive
    if (host.empty()) return INVALID_HANDLE_VALUE;
    name = host.c_str();
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
        case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
        case OPEN_EXISTING: break;
        case OPEN_ALWAYS: flags |= O_CREAT; break;
        case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    struct stat before {};
    if (::stat(name, &before) == 0 && S_ISDIR(before.st_mode)) {  // a directory is not a file to open
        // Its name is taken, though: a new file of that name is refused as for an existing file, so
        // that a caller looking for a free name goes on to the next one.
        SetLastError(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // The share check comes before the open, so that a refused open truncates nothing.
    const ShareMode mode = create_file_share(access, share);
    if (!sharing_allows(host, mode)) {
        SetLastError(kErrorSharingViolation);
        return INVALID_HANDLE_VALUE;
    }
    // The always-dispositions note whether the file was there already.
    const bool always = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    bool made = false;
    const int fd = always ? open_or_make(name, flags | O_CLOEXEC, made) : ::open(name, flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetLastError(error_from_errno(errno));
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(always && !made ? ERROR_ALREADY_EXISTS : 0);
    return to_handle<HANDLE>(add_object(std::make_unique<File>(fd, access, mode)));
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED overlapped) {
    (void)overlapped;
    if (read) *read = 0;
    const bool failed = enter("ReadFile");
    File* f = find_file(file);
    if (!f) return FALSE;
    if (failed || !(f->access & GENERIC_READ) || (!buffer && bytes)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* p = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    while (done < bytes) {  // a read delivers all it asked for unless the file ends
        const ssize_t n = ::read(f->fd, p + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (read) *read = done;
            SetLastError(error_from_errno(errno));
            return FALSE;
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped) {
    (void)overlapped;
    if (written) *written = 0;
    const bool failed = enter("WriteFile");
    File* f = find_file(file);
    if (!f) return FALSE;
    if (failed || !(f->access & GENERIC_WRITE) || (!buffer && bytes)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* p = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(f->fd, p + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written) *written = done;
            SetLastError(n < 0 ? error_from_errno(errno) : ERROR_DISK_FULL);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LPLONG distance_high, DWORD method) {
    const bool failed = enter("SetFilePointer");
    File* f = find_file(file);
    if (!f) return INVALID_SET_FILE_POINTER;
    if (failed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit value; with one, the two form 64 bits.
    const int64_t move = distance_high
                             ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                                    static_cast<uint32_t>(distance))
                             : static_cast<int64_t>(distance);
    int whence = SEEK_SET;
    if (method == FILE_CURRENT) whence = SEEK_CUR;
    else if (method == FILE_END) whence = SEEK_END;
    else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t base = whence == SEEK_SET ? 0 : ::lseek(f->fd, 0, whence);
    if (base < 0 || (move < 0 && static_cast<int64_t>(base) < -move)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t at = ::lseek(f->fd, static_cast<off_t>(base + move), SEEK_SET);
    if (at < 0) {
        SetLastError(error_from_errno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    const auto position = static_cast<uint64_t>(at);
    if (distance_high) *distance_high = static_cast<LONG>(static_cast<uint32_t>(position >> 32));
    else if (position > 0xFFFFFFFEu) {  // the position cannot be told in 32 bits
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(0);
    return static_cast<DWORD>(position);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high) {
    enter("GetFileSize");
    File* f = find_file(file);
    struct stat st {};
    if (!f || ::fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size_high) *size_high = static_cast<DWORD>(size >> 32);
    SetLastError(0);
    return static_cast<DWORD>(size);
}

// Cuts the file, or makes it longer, to end at the file pointer. A longer file has its space taken
// on the disk at once, as Windows allocates it, so that a full disk, a quota or a size limit fails
// here, leaving the file as it was, rather than at a later write.
BOOL WINAPI SetEndOfFile(HANDLE file) {
    const bool failed = enter("SetEndOfFile");
    File* f = find_file(file);
    if (!f) return FALSE;
    if (failed || !(f->access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const off_t at = ::lseek(f->fd, 0, SEEK_CUR);
    struct stat st {};
    if (at < 0 || ::fstat(f->fd, &st) != 0) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    if (at > st.st_size) {
        const int error = ::posix_fallocate(f->fd, st.st_size, at - st.st_size);
        if (error == 0) return TRUE;
        // Whatever part of the space was taken goes again: the file keeps the length it had.
        const int restored = ::ftruncate(f->fd, st.st_size);
        SetLastError(error_from_errno(restored == 0 ? error : errno));
        return FALSE;
    }
    if (::ftruncate(f->fd, at) != 0) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    return TRUE;
}

// Only the disposition is modelled: a file marked for deletion goes when its handle is closed, as
// on Windows; the handle must have been opened with DELETE access.
BOOL WINAPI SetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS information_class, LPVOID information,
                                       DWORD size) {
    const bool failed = enter("SetFileInformationByHandle");
    File* f = find_file(file);
    if (!f) return FALSE;
    if (information_class != FileDispositionInfo || !information || size < sizeof(FILE_DISPOSITION_INFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (failed || !(f->access & DELETE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    f->delete_on_close = static_cast<const FILE_DISPOSITION_INFO*>(information)->DeleteFile != 0;
    return TRUE;
}

// A regular file is a disk file; a character device (as NUL or a console on Windows) and a pipe are
// told apart, since bytes written to them are not kept.
DWORD WINAPI GetFileType(HANDLE file) {
    enter("GetFileType");
    File* f = find_file(file);
    struct stat st {};
    if (!f || ::fstat(f->fd, &st) != 0) return FILE_TYPE_UNKNOWN;
    SetLastError(0);
    if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    enter("CloseHandle");
    if (!find_file(object)) return FALSE;
    remove_object(object);
    return TRUE;
}

}  // extern "C"
