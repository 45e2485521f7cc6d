// The stand-in's KERNEL calls on a file beyond its bytes: its length and the space it takes, its
// removal through an open handle, its attributes, and files of one's own in the temporary folder.
#include <gtest/gtest.h>
#include <standin.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileCalls : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        root = fs::canonical(::testing::TempDir()) / ("kt_file_calls_" + std::to_string(::getpid()));
        fs::create_directories(root / "sub");
        const char* tmpdir = std::getenv("TMPDIR");
        if (tmpdir) saved_tmpdir = tmpdir;
    }
    void TearDown() override {
        if (saved_tmpdir.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
        fs::remove_all(root);
    }

    std::string make(const std::string& name, const std::string& text = "x") {
        const std::string path = (root / name).string();
        std::ofstream(path) << text;
        return path;
    }
    static HANDLE open(const std::string& name, DWORD access, DWORD disposition = OPEN_EXISTING) {
        return CreateFileA(name.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static struct stat status(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st;
    }

    fs::path root;
    std::string saved_tmpdir;
};

TEST_F(FileCalls, AFileEndsWhereItsPointerIs) {
    const std::string file = make("file", "0123456789");
    HANDLE h = open(file, GENERIC_WRITE);
    SetFilePointer(h, 4, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(fs::file_size(file), 4u);
    h = open(file, GENERIC_READ);
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    CloseHandle(h);
    EXPECT_EQ(fs::file_size(file), 4u);
}

// A file made longer has its space on the disk at once, so that a lack of it shows here: beyond the
// process's file size limit the call fails and the file keeps its length and bytes.
TEST_F(FileCalls, ALongerFileTakesItsSpaceAtOnce) {
    const std::string file = make("file", "earlier");
    HANDLE h = open(file, GENERIC_WRITE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const DWORD size = 1 << 20;
    SetFilePointer(h, size, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(status(file).st_size, off_t{size});
    EXPECT_GE(status(file).st_blocks * 512, off_t{size} - 4096);  // allocated, not a hole

    SetFilePointer(h, 7, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit small = {4096, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SetFilePointer(h, 8192, nullptr, FILE_BEGIN);
    const BOOL grown = SetEndOfFile(h);
    const DWORD error = GetLastError();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    CloseHandle(h);
    EXPECT_FALSE(grown);
    EXPECT_EQ(error, DWORD{ERROR_FILE_TOO_LARGE});
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
}

// The always-dispositions say whether the file was there (ERROR_ALREADY_EXISTS) or made by this
// open (0), through links too: a link to nothing leads to the file made where it points.
TEST_F(FileCalls, AnOpenThatMayMakeAFileSaysWhetherItDid) {
    make("there", "x");
    fs::create_symlink("there", root / "to-there");
    fs::create_symlink("sub/new", root / "to-nothing");
    fs::create_symlink("to-nothing", root / "chain");
    fs::create_symlink("loop-b", root / "loop-a");
    fs::create_symlink("loop-a", root / "loop-b");
    const struct {
        const char* name;
        DWORD disposition, error;
        const char* made;  // the file made, if any
    } cases[] = {
        {"new", OPEN_ALWAYS, 0, "new"},
        {"there", OPEN_ALWAYS, ERROR_ALREADY_EXISTS, nullptr},
        {"to-there", CREATE_ALWAYS, ERROR_ALREADY_EXISTS, nullptr},
        {"to-nothing", OPEN_ALWAYS, 0, "sub/new"},
        {"chain", CREATE_ALWAYS, ERROR_ALREADY_EXISTS, nullptr},  // the one before made it
    };
    for (const auto& c : cases) {
        SetLastError(1234);
        HANDLE h = open((root / c.name).string(), GENERIC_WRITE, c.disposition);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        CloseHandle(h);
        if (c.made) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / c.made))) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(root / "to-nothing"));
    EXPECT_EQ(open((root / "loop-a").string(), GENERIC_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_CANT_RESOLVE_FILENAME});
}

// A file marked for deletion through a handle opened with DELETE goes when the handle is closed:
// the file the name led to, so that a link stays where a file was made through it.
TEST_F(FileCalls, AFileMarkedThroughItsHandleGoesAtTheClose) {
    fs::create_symlink("sub/new.bmp", root / "link.bmp");
    const std::string link = (root / "link.bmp").string();
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;

    HANDLE h = open(link, GENERIC_WRITE | DELETE, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fs::exists(root / "sub" / "new.bmp"));
    EXPECT_TRUE(SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove));
    EXPECT_TRUE(fs::exists(root / "sub" / "new.bmp"));  // not before the close
    CloseHandle(h);
    EXPECT_FALSE(fs::exists(root / "sub" / "new.bmp"));
    EXPECT_TRUE(fs::is_symlink(root / "link.bmp"));

    // Without DELETE access the mark is refused; a mark taken back keeps the file.
    const std::string kept = make("kept");
    h = open(kept, GENERIC_WRITE);
    EXPECT_FALSE(SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    CloseHandle(h);
    h = open(kept, GENERIC_WRITE | DELETE);
    EXPECT_TRUE(SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove));
    FILE_DISPOSITION_INFO keep{};
    EXPECT_TRUE(SetFileInformationByHandle(h, FileDispositionInfo, &keep, sizeof keep));
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(kept));

    // A file moved while open goes under its new name; another file that took its old name stays.
    const std::string moved = make("moved");
    h = open(moved, GENERIC_WRITE | DELETE);
    fs::rename(moved, root / "sub" / "moved");
    make("moved", "another");
    EXPECT_TRUE(SetFileInformationByHandle(h, FileDispositionInfo, &remove, sizeof remove));
    CloseHandle(h);
    EXPECT_FALSE(fs::exists(root / "sub" / "moved"));
    EXPECT_TRUE(fs::exists(moved));
}

// Read-only is the absence of every write permission; hidden and system are read where Wine keeps
// them, so that the two show one file alike.
TEST_F(FileCalls, AttributesAreReadWhereWineKeepsThem) {
    const std::string file = make("file");
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_READONLY});
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_NORMAL});
    EXPECT_EQ(GetFileAttributesA((root / "sub").c_str()), DWORD{FILE_ATTRIBUTE_DIRECTORY});
    if (::setxattr(file.c_str(), "user.DOSATTRIB", "0x26", 4, 0) != 0) GTEST_SKIP() << "no extended attributes here";
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
}

// The temporary folder is TMPDIR's, else /tmp, in its full Windows form with a last separator. Each
// temporary file is new, under a name of its own, and private from the moment it exists, whatever
// the process's file creation mask.
TEST_F(FileCalls, TemporaryFilesAreNewAndPrivate) {
    auto temp_path = []() {
        char path[MAX_PATH + 1] = {};
        const DWORD n = GetTempPathA(sizeof path, path);
        return n > 0 && n < sizeof path ? std::string(path) : "(failed " + std::to_string(GetLastError()) + ")";
    };
    ::unsetenv("TMPDIR");
    EXPECT_EQ(temp_path(), "\\tmp\\");
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(temp_path(), "\\tmp\\");
    std::string folder = (root / "sub").string() + "/";
    ::setenv("TMPDIR", folder.c_str(), 1);
    std::string windows = folder;
    for (char& c : windows)
        if (c == '/') c = '\\';
    EXPECT_EQ(temp_path(), windows);
    ::setenv("TMPDIR", (root / "sub" / "." / "..").c_str(), 1);
    EXPECT_EQ(temp_path(), windows.substr(0, windows.size() - 4));

    const mode_t mask = ::umask(0);
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        char name[MAX_PATH] = {};
        const UINT number = GetTempFileNameA(windows.c_str(), "ktpalette", 0, name);
        EXPECT_NE(number, 0u);
        char expected[16];
        std::snprintf(expected, sizeof expected, "ktp%x.tmp", number);
        EXPECT_EQ(std::string(name), windows + expected);
        const std::string host = standin::host_path(name);
        EXPECT_EQ(status(host).st_mode & 07777, 0600u) << host;
        EXPECT_EQ(status(host).st_size, 0);
        names.insert(name);
    }
    ::umask(mask);
    EXPECT_EQ(names.size(), 3u);

    // Given a number, the name is only made.
    char name[MAX_PATH] = {};
    EXPECT_EQ(GetTempFileNameA(windows.c_str(), "ab", 0x1f, name), 0x1fu);
    EXPECT_EQ(std::string(name), windows + "ab1f.tmp");
    EXPECT_FALSE(fs::exists(root / "sub" / "ab1f.tmp"));
    EXPECT_EQ(GetTempFileNameA((windows + "missing").c_str(), "ktp", 0, name), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}

}  // namespace
