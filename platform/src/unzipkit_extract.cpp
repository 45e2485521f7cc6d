// The zip extraction kit's entry points: which members an extraction takes, where each one goes,
// and how it reaches the disk. Member names come from the archive and are not trusted: a member is
// written only below the destination, through directories entered without following links, into a
// new file that replaces its target only once the member's size and CRC-32 have been checked.
#include <unzipkit.h>

#include "machine.h"
#include "unzipkit_internal.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace standin::unzip {
namespace {

bool same_name(const char* pattern, const std::string& name) {
    const size_t n = std::strlen(pattern);
    if (n != name.size()) return false;
    auto fold = [](char c) {
        if (c == '\\') return '/';
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (size_t i = 0; i < n; ++i)
        if (fold(pattern[i]) != fold(name[i])) return false;
    return true;
}

// Splits a member's name into the components of a relative path, or refuses it: no absolute name,
// no drive, no backslash (another system's separator, which would make the name mean something else
// there), no control character, no empty or ".." component. A "." component names the directory it
// stands in and is left out, as archivers write "./dir/file" for a tree taken from ".": a name of
// nothing but such components is the destination itself.
bool split_name(const std::string& name, std::vector<std::string>& parts, bool& directory) {
    parts.clear();
    if (name.empty() || name[0] == '/') return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
    directory = name.back() == '/';
    const std::string body = directory ? name.substr(0, name.size() - 1) : name;
    for (size_t start = 0;;) {
        const size_t slash = body.find('/', start);
        std::string part = body.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "..") return false;
        if (part != ".") parts.push_back(std::move(part));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A drive ("C:" or "C:name") is looked for where the path begins, after any "." components.
    if (parts.empty() || parts[0].size() < 2 || parts[0][1] != ':') return true;
    const char letter = parts[0][0];
    return !((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

// The name a member is asked for by: its path without "." components, or, when the name is refused,
// the name as stored (so that asking for it still meets the refusal).
std::string name_asked_for(const Member& member) {
    std::vector<std::string> parts;
    bool directory = false;
    if (!split_name(member.name, parts, directory)) return member.name;
    std::string path;
    for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
    return directory && !path.empty() ? path + "/" : path;
}

bool matches(const char* pattern, const Member& member) {
    return std::strcmp(pattern, "*.*") == 0 || same_name(pattern, name_asked_for(member));
}

constexpr uint32_t kTypeMask = 0170000, kTypeLink = 0120000, kTypeDirectory = 0040000;
constexpr uint32_t kDosDirectory = 0x10;

bool is_link(const Member& m) { return ((m.external_attributes >> 16) & kTypeMask) == kTypeLink; }
bool is_directory(const Member& m) {
    return ((m.external_attributes >> 16) & kTypeMask) == kTypeDirectory || (m.external_attributes & kDosDirectory);
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() { close(); }
    // The result of close(2): a write-back failure of a written file shows here.
    int close() {
        const int r = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

// A caller's directory: made with its parents when missing, and entered following links, since
// the caller chose it.
Descriptor open_caller_directory(const std::string& path) {
    const std::string dir = path.empty() ? "." : path;
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (dir[i - 1] == '/') continue;
            ::mkdir(dir.substr(0, i).c_str(), 0777);
        }
    }
    return Descriptor(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The member's directories below the destination, made when missing; a link met on the way is not
// followed, so a member cannot be sent out of the destination through one.
Descriptor enter_member_directories(int destination, const std::vector<std::string>& parts, size_t count) {
    Descriptor current(::fcntl(destination, F_DUPFD_CLOEXEC, 0));
    for (size_t i = 0; i < count && current; ++i) {
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(current.get(), parts[i].c_str(), flags);
        if (next < 0 && errno == ENOENT && (::mkdirat(current.get(), parts[i].c_str(), 0777) == 0 || errno == EEXIST))
            next = ::openat(current.get(), parts[i].c_str(), flags);
        current = Descriptor(next);
    }
    return current;
}

class FileSink : public ByteSink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    bool write(const unsigned char* data, size_t size) override {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

int result_of(MemberResult r) {
    switch (r) {
        case MemberResult::Ok: return UNZIP_OK;
        case MemberResult::ReadFailed: return UNZIP_NO_ARCHIVE;
        case MemberResult::Damaged: return UNZIP_BAD_DATA;
        case MemberResult::Unsupported: return UNZIP_UNSUPPORTED;
        case MemberResult::Stopped: return UNZIP_WRITE_FAILED;
    }
    return UNZIP_BAD_DATA;
}

std::atomic<unsigned> temp_counter{0};

// Decodes the member into a new file in `directory` and then gives it the name `leaf`.
int write_member(int archive, const Directory& dir, const Member& member, int directory, const std::string& leaf,
                 bool overwrite) {
    struct stat st {};
    if (::fstatat(directory, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!overwrite) return UNZIP_NOT_REPLACED;
        if (S_ISDIR(st.st_mode)) return UNZIP_WRITE_FAILED;
    }
    std::string temp;
    Descriptor out;
    for (int attempt = 0; attempt < 100 && !out; ++attempt) {
        temp = ".unzipkit-" + std::to_string(::getpid()) + "-" + std::to_string(temp_counter++);
        out = Descriptor(::openat(directory, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out && errno != EEXIST) break;
    }
    if (!out) return UNZIP_WRITE_FAILED;
    FileSink sink(out.get());
    int result = result_of(decode_member(archive, dir, member, sink));
    if (out.close() != 0 && result == UNZIP_OK) result = UNZIP_WRITE_FAILED;
    if (result == UNZIP_OK) {
        if (overwrite) {
            if (::renameat(directory, temp.c_str(), directory, leaf.c_str()) != 0) result = UNZIP_WRITE_FAILED;
        } else if (::linkat(directory, temp.c_str(), directory, leaf.c_str(), 0) != 0) {
            result = errno == EEXIST ? UNZIP_NOT_REPLACED : UNZIP_WRITE_FAILED;
        }
    }
    if (result != UNZIP_OK || !overwrite) ::unlinkat(directory, temp.c_str(), 0);
    return result;
}

struct Extraction {
    const UNZIPCMDSTRUCT& command;
    int archive;
    const Directory& directory;
    int destination;
};

// One matching member. `cancelled` is set when the rename procedure asks to stop.
int extract_member(const Extraction& x, const Member& member, bool& cancelled) {
    std::vector<std::string> parts;
    bool directory = false;
    if (!split_name(member.name, parts, directory) || is_link(member)) return UNZIP_BAD_NAME;
    const bool keep_directories = x.command.recurseFlag != 0;
    if (directory || is_directory(member)) {
        if (!keep_directories) return UNZIP_OK;
        return enter_member_directories(x.destination, parts, parts.size()) ? UNZIP_OK : UNZIP_WRITE_FAILED;
    }
    if (parts.empty()) return UNZIP_BAD_NAME;  // a file cannot be the destination directory
    const bool overwrite = x.command.overWriteFlag != 0;
    const UNZIPRENAMEPROC rename = x.command.lpRenameProc;
    if (!rename) {
        const size_t depth = keep_directories ? parts.size() - 1 : 0;
        const Descriptor at = enter_member_directories(x.destination, parts, depth);
        if (!at) return UNZIP_WRITE_FAILED;
        return write_member(x.archive, x.directory, member, at.get(), parts.back(), overwrite);
    }

    // The rename procedure sees the path the member would take and may put any other path there.
    std::string path = x.command.lpszDestination;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    for (size_t i = keep_directories ? 0 : parts.size() - 1; i < parts.size(); ++i)
        path += parts[i] + (i + 1 < parts.size() ? "\\" : "");
    if (path.size() >= UNZIP_NAME_BUFFER) return UNZIP_WRITE_FAILED;
    char buffer[UNZIP_NAME_BUFFER] = {};
    std::memcpy(buffer, path.data(), path.size());
    if (rename(buffer, x.command.lpRenameUserData) != 0) {
        cancelled = true;
        return UNZIP_CANCELLED;
    }
    buffer[UNZIP_NAME_BUFFER - 1] = '\0';
    const std::string target = standin::host_path(buffer);
    if (target.empty()) return UNZIP_WRITE_FAILED;
    const size_t slash = target.rfind('/');
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return UNZIP_WRITE_FAILED;
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const Descriptor at = open_caller_directory(parent);
    if (!at) return UNZIP_WRITE_FAILED;
    return write_member(x.archive, x.directory, member, at.get(), leaf, overwrite);
}

int extract(const UNZIPCMDSTRUCT& command) {
    if (command.Function != UNZIP_EXTRACT || !command.lpszZIPFile || !command.lpszFilespec ||
        !command.lpszDestination)
        return UNZIP_BAD_COMMAND;
    // The caller's paths are in Windows form and reach the host as the stand-in's files do.
    const std::string archive_path = standin::host_path(command.lpszZIPFile);
    const Descriptor archive(archive_path.empty() ? -1 : ::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!archive || ::fstat(archive.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UNZIP_NO_ARCHIVE;
    Directory directory;
    switch (read_directory(archive.get(), static_cast<uint64_t>(st.st_size), directory)) {
        case DirectoryResult::Ok: break;
        case DirectoryResult::ReadFailed: return UNZIP_NO_ARCHIVE;
        case DirectoryResult::NotZip: return UNZIP_NOT_ZIP;
        case DirectoryResult::Unsupported: return UNZIP_UNSUPPORTED;
        case DirectoryResult::Overlapping: return UNZIP_OVERLAPPING;
    }
    bool any = false;
    for (const Member& m : directory.members) any = any || matches(command.lpszFilespec, m);
    if (!any) return UNZIP_NO_MATCH;

    const std::string destination_path = standin::host_path(command.lpszDestination);
    if (destination_path.empty()) return UNZIP_WRITE_FAILED;
    const Descriptor destination = open_caller_directory(destination_path);
    if (!destination) return UNZIP_WRITE_FAILED;
    const Extraction x{command, archive.get(), directory, destination.get()};
    int result = UNZIP_OK;
    for (const Member& m : directory.members) {
        if (!matches(command.lpszFilespec, m)) continue;
        bool cancelled = false;
        const int r = extract_member(x, m, cancelled);
        if (result == UNZIP_OK) result = r;
        if (cancelled) break;
    }
    return result;
}

}  // namespace
}  // namespace standin::unzip

extern "C" {

int WINAPI UnzipProcessStartup(HINSTANCE instance) {
    static_cast<void>(instance);
    standin::enter("UnzipProcessStartup");
    return 0;
}

int WINAPI UnzipThreadStartup(void) {
    standin::enter("UnzipThreadStartup");
    return 0;
}

int WINAPI UnzipExtract(UNZIPCMDSTRUCT* command) {
    if (standin::enter("UnzipExtract")) return UNZIP_NO_ARCHIVE;
    if (!command) return UNZIP_BAD_COMMAND;
    return standin::unzip::extract(*command);
}

int WINAPI UnzipThreadShutdown(void) {
    standin::enter("UnzipThreadShutdown");
    return 0;
}

int WINAPI UnzipProcessShutdown(void) {
    standin::enter("UnzipProcessShutdown");
    return 0;
}

}  // extern "C"
