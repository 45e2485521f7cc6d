// What the image-file tests share: a scratch directory removed afterwards, outside tools run as a
// shell command, and whole files read and written as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace files_test {

using Bytes = std::vector<unsigned char>;

// A fresh directory of its own under the system's temporary directory, removed with everything in
// it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kt-files-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // The full name of a file in the directory.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Quotes a word for the shell, so names with spaces or quotes pass as one argument.
inline std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct CommandResult {
    int status = -1;     // the exit status; -1 when the command could not be run or was killed
    std::string output;  // what it wrote to standard output
};

// Runs a shell command, collecting its standard output (standard error goes to the test's log).
inline CommandResult run_command(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, n);
    const int status = ::pclose(pipe);
    result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// True when the program can be found on the search path.
inline bool have_program(const std::string& name) {
    return run_command("command -v " + quoted(name) + " >/dev/null 2>&1").status == 0;
}

// Skips the test when an outside tool it needs is missing (scripts/test installs them).
#define REQUIRE_PROGRAM(name)                                                    \
    do {                                                                         \
        if (!files_test::have_program(name)) GTEST_SKIP() << (name) << " missing"; \
    } while (0)

// python3 with PIL, as the system provides it.
inline const char* python() { return "/usr/bin/python3"; }
inline bool have_pil() { return run_command(std::string(python()) + " -c 'import PIL' 2>/dev/null").status == 0; }
#define REQUIRE_PIL()                                                            \
    do {                                                                         \
        if (!files_test::have_pil()) GTEST_SKIP() << "python3 with PIL missing"; \
    } while (0)

inline Bytes read_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool write_bytes(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline bool write_text(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Little-endian fields, for building and patching headers by hand.
inline void put16(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint32_t get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
inline uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace files_test
