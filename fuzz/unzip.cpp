#include "entries.h"
#include "harness.h"

#include <standin.h>
#include <unzipkit.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

// The destination lies three directories below a sandbox of its own; a member written anywhere
// in the sandbox but the destination got past the kit's name checks.
struct Sandbox {
    fs::path root = fs::path(scratch_dir()) / "unzip";
    fs::path destination = root / "a" / "b" / "destination";
    Sandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        fs::create_directories(destination.parent_path());
    }
    ~Sandbox() {
        const fs::path a = root / "a", b = a / "b";
        const std::pair<fs::path, fs::path> only[] = {{root, a}, {a, b}, {b, destination}};
        for (const auto& [dir, allowed] : only) {
            std::error_code error;
            for (const fs::directory_entry& e : fs::directory_iterator(dir, error))
                if (e.path() != allowed) {
                    std::fprintf(stderr, "a member was written outside the destination: %s\n", e.path().c_str());
                    std::abort();
                }
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The rename procedure counts the members and leaves each one where the kit would put it.
int WINAPI keep_name(LPSTR, LPVOID user_data) {
    ++*static_cast<int*>(user_data);
    return 0;
}

}  // namespace

void unzip(const uint8_t* data, size_t size) {
    standin::reset();
    std::string archive = windows_path(write_scratch("input.zip", data, size));
    Sandbox sandbox;
    std::string destination = windows_path(sandbox.destination.string());
    std::string all = "*.*", one = "readme.txt";
    int renamed = 0;

    UnzipProcessStartup(nullptr);
    UnzipThreadStartup();
    UNZIPCMDSTRUCT command{};
    command.structure_size = sizeof command;
    command.Function = UNZIP_EXTRACT;
    command.lpszZIPFile = archive.data();
    command.lpszFilespec = all.data();
    command.index = -1;
    command.lpszDestination = destination.data();
    command.overWriteFlag = 1;
    command.quietFlag = 1;
    command.recurseFlag = 1;
    UnzipExtract(&command);
    // Once more over what is there: one member by name, flat, kept where it exists, renamed.
    command.lpszFilespec = one.data();
    command.overWriteFlag = 0;
    command.recurseFlag = 0;
    command.lpRenameProc = keep_name;
    command.lpRenameUserData = &renamed;
    UnzipExtract(&command);
    UnzipThreadShutdown();
    UnzipProcessShutdown();
    expect_nothing_left();
    standin::reset();
}

}  // namespace fuzzing
