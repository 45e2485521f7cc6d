// The stand-in's KERNEL calls that tell what a file is beyond its bytes: the file a name finally
// names, its links, attributes and security, as a program that replaces a file keeps them.
#include <gtest/gtest.h>
#include <standin.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        root = fs::canonical(::testing::TempDir()) / ("kt_identity_" + std::to_string(::getpid()));
        fs::create_directories(root / "sub");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string make(const std::string& name, mode_t mode, const std::string& text = "x") {
        const std::string path = (root / name).string();
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    static mode_t mode_of(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    static std::vector<unsigned char> security(const std::string& path, SECURITY_INFORMATION information) {
        DWORD size = 0;
        EXPECT_FALSE(GetFileSecurityA(path.c_str(), information, nullptr, 0, &size));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
        std::vector<unsigned char> bytes(size);
        EXPECT_TRUE(GetFileSecurityA(path.c_str(), information, bytes.data(), size, &size)) << path;
        return bytes;
    }

    fs::path root;
};

constexpr SECURITY_INFORMATION kWhole =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// A descriptor read from one file and set on another gives it the same permission bits, each class
// on its own (a group with less than everyone included), and the same owner and group.
TEST_F(FileIdentity, SecurityCarriesThePermissionBitsOwnerAndGroup) {
    const std::string target = make("target", 0644);
    for (mode_t mode : {0600, 0640, 0664, 0604, 0466, 0751, 0000}) {
        const std::string source = make("source", mode);
        for (SECURITY_INFORMATION information : {kWhole, SECURITY_INFORMATION{DACL_SECURITY_INFORMATION}}) {
            ::chmod(target.c_str(), 0644);
            EXPECT_TRUE(SetFileSecurityA(target.c_str(), information, security(source, kWhole).data()));
            EXPECT_EQ(mode_of(target), mode) << std::oct << mode;
        }
    }
    // Asked for the owner alone, the descriptor carries no list, and setting it leaves the bits alone.
    ::chmod(target.c_str(), 0640);
    EXPECT_TRUE(SetFileSecurityA(target.c_str(), OWNER_SECURITY_INFORMATION,
                                 security(make("owner", 0600), OWNER_SECURITY_INFORMATION).data()));
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_FALSE(SetFileSecurityA(target.c_str(), DACL_SECURITY_INFORMATION,
                                  security(make("owner", 0600), OWNER_SECURITY_INFORMATION).data()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_SECURITY_DESCR});

    DWORD size = 0;
    EXPECT_FALSE(GetFileSecurityA((root / "none").c_str(), kWhole, nullptr, 0, &size));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

// Only root gives a file to another user; anyone else is refused, and the file keeps all it had.
TEST_F(FileIdentity, AnotherUsersOwnershipIsGivenOnlyByRoot) {
    const std::string theirs = make("theirs", 0600), mine = make("mine", 0644);
    const bool root_user = ::geteuid() == 0;
    const std::string owner_source = root_user ? theirs : "/";  // the root directory is root's
    if (root_user) {
        ASSERT_EQ(::chown(theirs.c_str(), 4242, 4343), 0);
    }
    struct stat before {};
    ::stat(mine.c_str(), &before);
    const BOOL given = SetFileSecurityA(mine.c_str(), kWhole, security(owner_source, kWhole).data());
    struct stat after {};
    ::stat(mine.c_str(), &after);
    if (root_user) {
        EXPECT_TRUE(given);
        EXPECT_EQ(after.st_uid, 4242u);
        EXPECT_EQ(after.st_gid, 4343u);
        EXPECT_EQ(after.st_mode & 0777, 0600u);
    } else {
        EXPECT_FALSE(given);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_OWNER});
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

// An open file tells the file its name led to, through any chain of links, as a path that reaches
// that same file again: a name ending in dots keeps them, and the drive holding it is the one named.
TEST_F(FileIdentity, TheFinalPathIsTheFileTheLinksLeadTo) {
    make("sub/t.bmp", 0644, "target");
    make("sub/report.", 0644, "dots");
    make("sub/report", 0644, "no dots");
    fs::create_symlink("sub/t.bmp", root / "l2");
    fs::create_symlink("l2", root / "l1");
    auto final_path = [](const std::string& name) {
        HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << name;
        const DWORD size = GetFinalPathNameByHandleA(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        std::string path(size, '\0');
        EXPECT_EQ(GetFinalPathNameByHandleA(file, path.data(), size, 0), size - 1);
        EXPECT_EQ(GetFinalPathNameByHandleA(file, path.data(), size - 1, 0), size);  // one short
        CloseHandle(file);
        path.resize(size - 1);
        return path;
    };
    auto windows = [](const fs::path& host) {
        std::string text = host.string();
        for (char& c : text)
            if (c == '/') c = '\\';
        return text;
    };
    auto read = [](const std::string& name) {
        HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char text[16] = {};
        DWORD got = 0;
        ReadFile(file, text, sizeof text - 1, &got, nullptr);
        CloseHandle(file);
        return std::string(text, got);
    };
    const std::string target = final_path((root / "l1").string());
    EXPECT_EQ(target, "\\\\?\\Z:" + windows(root / "sub" / "t.bmp"));
    EXPECT_EQ(read(target), "target");
    const std::string dots = final_path((root / "sub" / "report.").string());
    EXPECT_EQ(dots, "\\\\?\\Z:" + windows(root / "sub" / "report."));
    EXPECT_EQ(read(dots), "dots");
    standin::map_drive('Q', (root / "sub").string());
    EXPECT_EQ(final_path((root / "l1").string()), "\\\\?\\Q:\\t.bmp");
    EXPECT_EQ(read("\\\\?\\Q:\\t.bmp"), "target");
}

TEST_F(FileIdentity, AnOpenFileTellsItsLinksAndSize) {
    const std::string a = make("a", 0644, "12345");
    auto information = [](const std::string& name) {
        HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        EXPECT_TRUE(GetFileInformationByHandle(file, &info));
        CloseHandle(file);
        return info;
    };
    EXPECT_EQ(information(a).nNumberOfLinks, 1u);
    EXPECT_EQ(information(a).nFileSizeLow, 5u);
    EXPECT_EQ(information(a).dwFileAttributes, DWORD{FILE_ATTRIBUTE_NORMAL});
    fs::create_hard_link(a, root / "b");
    const BY_HANDLE_FILE_INFORMATION both = information((root / "b").string());
    EXPECT_EQ(both.nNumberOfLinks, 2u);
    EXPECT_EQ(both.nFileIndexLow, information(a).nFileIndexLow);
    EXPECT_FALSE(GetFileInformationByHandle(reinterpret_cast<HANDLE>(0x7FF0), nullptr));
}

// Read-only is the absence of every write permission; hidden and system are kept where Wine keeps
// them, so that the two show one file alike.
TEST_F(FileIdentity, AttributesAreKeptWhereWineKeepsThem) {
    const std::string file = make("file", 0664);
    EXPECT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(mode_of(file), 0444u);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(mode_of(file), 0644u);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_NORMAL});

    if (::setxattr(file.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no extended attributes here";
    EXPECT_TRUE(
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
    char stored[16] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.DOSATTRIB", stored, sizeof stored), 3);
    EXPECT_STREQ(stored, "0x6");
    EXPECT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(file.c_str()), DWORD{FILE_ATTRIBUTE_NORMAL});
    EXPECT_FALSE(SetFileAttributesA((root / "none").c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST_F(FileIdentity, AFileEndsWhereItsPointerIs) {
    const std::string file = make("file", 0644, "0123456789");
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFilePointer(h, 4, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(fs::file_size(file), 4u);
    h = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    CloseHandle(h);
    EXPECT_EQ(fs::file_size(file), 4u);
}

}  // namespace
