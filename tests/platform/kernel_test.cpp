// The stand-in's KERNEL and USER core: version, global memory, modules, scripted failures, windows.
#include <gtest/gtest.h>
#include <standin.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

INT_PTR WINAPI one() { return 1; }

class Kernel : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
};

TEST_F(Kernel, VersionHighBitMarksThe95Family) {
    standin::set_nt(true);
    EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
    standin::set_nt(false);
    EXPECT_NE(GetVersion() & 0x80000000u, 0u);
}

// Full paths of drives and shares come out as Windows writes them: '/' read as '\', runs of
// separators as one, "." and ".." resolved (never above the root), trailing periods and spaces
// dropped from the last name, and a trailing separator kept. The file part is the last name, or none
// after a separator. A rooted path without a drive is the host's own: its ".." is the host's.
TEST_F(Kernel, FullPathNamesAreNormalised) {
    struct Case {
        const char* path;
        const char* full;
        const char* file_part;  // null: none
    };
    const Case cases[] = {
        {"C:\\X\\..\\KTW60", "C:\\KTW60", "KTW60"},
        {"C:\\KTW60\\.", "C:\\KTW60", "KTW60"},
        {"C:/KTW60", "C:\\KTW60", "KTW60"},
        {"C:\\\\KTW60", "C:\\KTW60", "KTW60"},
        {"C:\\a\\.\\b\\\\c//d", "C:\\a\\b\\c\\d", "d"},
        {"C:\\KTW60\\..\\..\\A", "C:\\A", "A"},
        {"C:\\a\\b\\..", "C:\\a", "a"},
        {"C:\\..", "C:\\", nullptr},
        {"C:\\.", "C:\\", nullptr},
        {"C:\\KTW60\\", "C:\\KTW60\\", nullptr},
        {"C:\\KTW60\\.\\", "C:\\KTW60\\", nullptr},
        {"C:\\KTW60\\..\\", "C:\\", nullptr},
        {"C:\\KTW60.", "C:\\KTW60", "KTW60"},
        {"C:\\KTW60. . ", "C:\\KTW60", "KTW60"},
        {"C:\\a\\...\\b", "C:\\a\\...\\b", "b"},
        {"C:\\a \\b", "C:\\a \\b", "b"},
        {"C:KTW60", "C:\\KTW60", "KTW60"},
        {"\\kt-no-such-directory\\..\\x", "\\kt-no-such-directory\\..\\x", "x"},
        {"\\..\\x. ", "\\x. ", "x. "},
        {"\\\\srv\\share\\a\\..\\..\\b", "\\\\srv\\share\\b", "b"},
    };
    for (const Case& c : cases) {
        char full[MAX_PATH] = {};
        LPSTR file_part = full + 1;
        const DWORD n = GetFullPathNameA(c.path, MAX_PATH, full, &file_part);
        EXPECT_EQ(std::string(full), c.full) << c.path;
        EXPECT_EQ(n, std::string(c.full).size()) << c.path;
        if (c.file_part) {
            ASSERT_NE(file_part, nullptr) << c.path;
            EXPECT_EQ(std::string(file_part), c.file_part) << c.path;
        } else {
            EXPECT_EQ(file_part, nullptr) << c.path;
        }
    }
    // The size asked for is that of the normalised path with its terminator.
    char small[8];
    EXPECT_EQ(GetFullPathNameA("C:\\X\\..\\KTW60", sizeof small, small, nullptr), 9u);
    char exact[9];
    EXPECT_EQ(GetFullPathNameA("C:\\X\\..\\KTW60", sizeof exact, exact, nullptr), 8u);
    EXPECT_EQ(std::string(exact), "C:\\KTW60");
}

// A Windows path reaches the host as its full path does: ".." never climbs above the directory that
// stands for a drive, and trailing periods and spaces of the last name are dropped.
TEST_F(Kernel, DrivePathsStayOnTheirDrive) {
    const std::string root = ::testing::TempDir() + "kt_kernel_drive_" + std::to_string(::getpid());
    standin::map_drive('Q', root + "/Q");
    const std::pair<const char*, std::string> cases[] = {
        {"Q:\\..\\victim.txt", "/Q/victim.txt"},
        {"Q:/../../victim.txt", "/Q/victim.txt"},
        {"q:\\a\\..\\..\\b\\..\\..\\victim.txt", "/Q/victim.txt"},
        {"Q:..\\victim.txt", "/Q/victim.txt"},
        {"Q:\\dir\\victim.txt  ", "/Q/dir/victim.txt"},
        {"Q:\\dir\\victim.txt. .", "/Q/dir/victim.txt"},
        {"Q:\\dir\\.\\\\victim.txt", "/Q/dir/victim.txt"},
        {"Q:\\..", "/Q/"},
        {"Q:", "/Q/"},
    };
    for (const auto& [windows, host] : cases) EXPECT_EQ(standin::host_path(windows), root + host) << windows;
    EXPECT_EQ(standin::host_path("R:\\x"), "");  // no directory stands for R:

    // What is deleted is the file the full path names.
    for (const char* dir : {"", "/Q", "/Q/dir"}) std::filesystem::create_directories(root + dir);
    for (const char* file : {"/victim.txt", "/Q/victim.txt", "/Q/dir/victim.txt"})
        std::ofstream(root + file) << "x";
    EXPECT_TRUE(DeleteFileA("Q:\\..\\victim.txt"));
    EXPECT_TRUE(DeleteFileA("Q:\\dir\\victim.txt  "));
    EXPECT_TRUE(std::filesystem::exists(root + "/victim.txt"));
    EXPECT_FALSE(std::filesystem::exists(root + "/Q/victim.txt"));
    EXPECT_FALSE(std::filesystem::exists(root + "/Q/dir/victim.txt"));
    std::filesystem::remove_all(root);
}

// A path without a drive is the user's own host path: the host resolves its ".." after following
// links, and its names keep their trailing periods and spaces. Its full path opens the same file, or
// none where the host finds none.
TEST_F(Kernel, PathsWithoutADriveNameTheHostsFile) {
    namespace fs = std::filesystem;
    const fs::path root = ::testing::TempDir() + "kt_kernel_host_" + std::to_string(::getpid());
    fs::create_directories(root / "store" / "sub");
    fs::create_directories(root / "proj");
    fs::create_directory_symlink("../store/sub", root / "proj" / "data");
    // Each file holds its own name, so that what is read tells which file was opened.
    for (const char* file : {"store/in.bmp", "proj/in.bmp", "store/sub/deep.txt", "report", "scan", "scan.",
                             "notes.bmp", "notes.bmp "})
        std::ofstream(root / file) << file;
    auto read = [](const std::string& path) -> std::string {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return "(none)";
        char text[64] = {};
        DWORD got = 0;
        ReadFile(file, text, sizeof text - 1, &got, nullptr);
        CloseHandle(file);
        return text;
    };
    std::string rooted = (root / "proj" / "data" / ".." / "in.bmp").string();
    for (char& c : rooted)
        if (c == '/') c = '\\';
    const std::pair<std::string, const char*> cases[] = {
        {"proj/data/../in.bmp", "store/in.bmp"},
        {"proj\\data\\..\\in.bmp", "store/in.bmp"},
        {rooted, "store/in.bmp"},
        {"proj/data/./deep.txt", "store/sub/deep.txt"},
        {"proj/data/../sub/./../sub/deep.txt", "store/sub/deep.txt"},
        {"proj//./in.bmp", "proj/in.bmp"},
        {"report.", "(none)"},
        {"scan.", "scan."},
        {"notes.bmp ", "notes.bmp "},
        {"proj/missing/../in.bmp", "(none)"},
        {"proj/data/../missing/../../proj/in.bmp", "(none)"},
        {"proj/in.bmp/../in.bmp", "(none)"},
        {"proj/in.bmp/.", "(none)"},
        {"proj/in.bmp/", "(none)"},
    };
    const fs::path before = fs::current_path();
    fs::current_path(root);
    for (const auto& [path, file] : cases) {
        EXPECT_EQ(read(path), file) << path;
        char full[MAX_PATH] = {};
        const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
        EXPECT_GT(n, 0u) << path;
        EXPECT_LT(n, DWORD(MAX_PATH)) << path;
        EXPECT_EQ(full[0], '\\') << full;
        EXPECT_EQ(std::string(full).find_first_of(":/"), std::string::npos) << full;
        EXPECT_EQ(read(full), file) << path << " as " << full;
    }
    fs::current_path(before);
    fs::remove_all(root);
}

// After "\\?\" or "\\.\" a path is taken as it stands: a drive, a backslash and names, or a share
// after "UNC\". Nothing in it is resolved, so no such path leaves its drive: a "." or ".." name, an
// empty one, a '/' and any other start make it invalid, and no call reaches a file through it.
TEST_F(Kernel, LiteralPathsStayOnTheirDrive) {
    namespace fs = std::filesystem;
    const fs::path root = ::testing::TempDir() + "kt_kernel_literal_" + std::to_string(::getpid());
    fs::create_directories(root / "K" / "dir");
    fs::create_directories(root / "K_sib");
    standin::map_drive('K', (root / "K").string());
    const char* const outside[] = {"v1", "v2", "K_sib/v3", "K/dir/kept"};
    for (const char* file : outside) std::ofstream(root / file) << file;
    const std::string k = (root / "K").string();
    struct Case {
        const char* path;
        std::string host;  // empty: refused with the error
        DWORD error;
    };
    const Case cases[] = {
        {"\\\\?\\K:\\dir\\x", k + "/dir/x", 0},
        {"\\\\.\\K:\\dir\\x", k + "/dir/x", 0},
        {"\\\\?\\k:\\dir\\", k + "/dir", 0},
        {"\\\\?\\K:\\", k, 0},
        {"\\\\?\\K:\\dir\\x. ", k + "/dir/x. ", 0},
        {"\\\\?\\UNC\\server\\share\\x", "//server/share/x", 0},
        {"\\\\?\\K:\\..\\v1", "", ERROR_INVALID_NAME},
        {"\\\\.\\K:\\..\\v1", "", ERROR_INVALID_NAME},
        {"\\\\?\\K:/../v2", "", ERROR_INVALID_NAME},
        {"\\\\?\\K:\\dir/../../v2", "", ERROR_INVALID_NAME},
        {"\\\\?\\K:_sib\\v3", "", ERROR_INVALID_NAME},
        {"\\\\?\\..\\v4", "", ERROR_INVALID_NAME},
        {"\\\\?\\KTW60\\v5", "", ERROR_INVALID_NAME},
        {"\\\\?\\K:\\dir\\.\\kept", "", ERROR_INVALID_NAME},
        {"\\\\?\\K:\\dir\\\\kept", "", ERROR_INVALID_NAME},
        {"\\\\?\\K:", "", ERROR_INVALID_NAME},
        {"\\\\?\\UNC\\server", "", ERROR_INVALID_NAME},
        {"\\\\?\\R:\\x", "", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& t : cases) {
        SetLastError(0);
        EXPECT_EQ(standin::host_path(t.path), t.host) << t.path;
        if (!t.host.empty()) continue;
        EXPECT_EQ(GetLastError(), t.error) << t.path;
        EXPECT_FALSE(DeleteFileA(t.path)) << t.path;
        EXPECT_EQ(GetLastError(), t.error) << t.path;
        EXPECT_EQ(CreateFileA(t.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), t.error) << t.path;
        EXPECT_EQ(GetFileAttributesA(t.path), INVALID_FILE_ATTRIBUTES) << t.path;
        EXPECT_FALSE(CreateDirectoryA(t.path, nullptr)) << t.path;
    }
    for (const char* file : outside) EXPECT_TRUE(fs::exists(root / file)) << file;
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 4);  // K, K_sib, v1, v2
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "K"), fs::directory_iterator()), 1);

    // Their full path is made as Wine makes it, never above the prefix: it names no file outside the
    // drive either.
    char full[MAX_PATH] = {};
    EXPECT_EQ(GetFullPathNameA("\\\\?\\K:\\..\\v1", MAX_PATH, full, nullptr), 6u);
    EXPECT_STREQ(full, "\\\\?\\v1");
    EXPECT_EQ(standin::host_path(full), "");
    EXPECT_EQ(GetFullPathNameA("\\\\.\\K:\\dir\\.\\x", MAX_PATH, full, nullptr), 12u);
    EXPECT_STREQ(full, "\\\\.\\K:\\dir\\x");
    fs::remove_all(root);
}

// A host name holding a backslash cannot be written in Windows' form, where it would read as two
// names: a call that would give such a path fails rather than name another file. The host's own
// relative names still reach it.
TEST_F(Kernel, HostNamesWithABackslashAreNeverGivenInWindowsForm) {
    namespace fs = std::filesystem;
    const fs::path root = ::testing::TempDir() + "kt_kernel_backslash_" + std::to_string(::getpid());
    fs::create_directories(root / "a\\b");
    fs::create_directories(root / "a" / "b");
    std::ofstream(root / "a" / "b" / "f") << "another file";
    const fs::path before = fs::current_path();
    fs::current_path(root / "a\\b");
    char full[MAX_PATH] = {};
    EXPECT_EQ(GetFullPathNameA("sub", MAX_PATH, full, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_NAME});
    HANDLE made = CreateFileA("f", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(root / "a\\b" / "f"));
    std::ifstream kept(root / "a" / "b" / "f");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "another file");

    const char* saved = std::getenv("TMPDIR");
    const std::string saved_value = saved ? saved : "";
    ::setenv("TMPDIR", (root / "a\\b").c_str(), 1);
    EXPECT_EQ(GetTempPathA(MAX_PATH, full), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_NAME});
    if (saved) ::setenv("TMPDIR", saved_value.c_str(), 1);
    else ::unsetenv("TMPDIR");
    fs::remove_all(root);
}

// A directory is never opened as a file. Asked to make a new file of its name, Windows says the name
// is taken (so that a caller looking for a free name goes on to the next); asked for anything else,
// that access is denied.
TEST_F(Kernel, DirectoriesAreNoFilesToOpen) {
    const std::string dir = ::testing::TempDir() + "kt_kernel_dir_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::pair<DWORD, DWORD> cases[] = {{CREATE_NEW, ERROR_FILE_EXISTS},
                                             {CREATE_ALWAYS, ERROR_ACCESS_DENIED},
                                             {OPEN_EXISTING, ERROR_ACCESS_DENIED},
                                             {OPEN_ALWAYS, ERROR_ACCESS_DENIED},
                                             {TRUNCATE_EXISTING, ERROR_ACCESS_DENIED}};
    for (const auto& [disposition, error] : cases) {
        for (DWORD access : {DWORD{0}, DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}, DWORD{GENERIC_READ | GENERIC_WRITE}}) {
            SetLastError(0);
            EXPECT_EQ(CreateFileA(dir.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr),
                      INVALID_HANDLE_VALUE)
                << disposition << " " << access;
            EXPECT_EQ(GetLastError(), error) << disposition << " " << access;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    std::filesystem::remove_all(dir);
}

// Whether an open file is one on disk or a device that takes bytes without keeping them.
TEST_F(Kernel, FileTypesTellDisksFromDevices) {
    const std::string file = ::testing::TempDir() + "kt_kernel_type_" + std::to_string(::getpid());
    std::ofstream(file) << "x";
    const std::pair<std::string, DWORD> cases[] = {{file, FILE_TYPE_DISK}, {"/dev/null", FILE_TYPE_CHAR}};
    for (const auto& [name, type] : cases) {
        HANDLE h = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(GetFileType(h), type) << name;
        CloseHandle(h);
    }
    EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), DWORD{FILE_TYPE_UNKNOWN});
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    std::remove(file.c_str());
}

// A file system out of space says so, as on Windows; a device that takes no bytes is such a file
// system.
TEST_F(Kernel, AFullDiskIsReportedAsOne) {
    HANDLE full = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    DWORD written = 1;
    EXPECT_FALSE(WriteFile(full, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
    EXPECT_EQ(written, 0u);
    CloseHandle(full);
}

// The system's text for an error code, ending in CR LF; the count leaves out the terminating zero.
TEST_F(Kernel, ErrorCodesHaveTheSystemsTexts) {
    const DWORD system = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    char text[128];
    const std::pair<DWORD, std::string> known[] = {
        {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    };
    for (const auto& [code, expected] : known) {
        std::memset(text, '*', sizeof text);
        EXPECT_EQ(FormatMessageA(system, nullptr, code, 0, text, sizeof text, nullptr), expected.size()) << code;
        EXPECT_EQ(std::string(text), expected) << code;
    }
    // The text and its zero must fit; the buffer's last byte is not written past.
    const DWORD exact = static_cast<DWORD>(std::strlen("Access is denied.\r\n")) + 1;
    EXPECT_EQ(FormatMessageA(system, nullptr, ERROR_ACCESS_DENIED, 0x0409, text, exact, nullptr), exact - 1);
    std::memset(text, '*', sizeof text);
    EXPECT_EQ(FormatMessageA(system, nullptr, ERROR_ACCESS_DENIED, 0, text, exact - 1, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    EXPECT_EQ(text[exact - 1], '*');
    const struct {
        DWORD flags, code, language, error;
    } refused[] = {
        {system, 0x7FFF0000, 0, ERROR_MR_MID_NOT_FOUND},            // no such message
        {system, ERROR_ACCESS_DENIED, 0x0407, ERROR_RESOURCE_LANG_NOT_FOUND},  // German
        {FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_ACCESS_DENIED, 0, ERROR_INVALID_PARAMETER},  // no source named
    };
    for (const auto& r : refused) {
        SetLastError(0);
        EXPECT_EQ(FormatMessageA(r.flags, nullptr, r.code, r.language, text, sizeof text, nullptr), 0u) << r.code;
        EXPECT_EQ(GetLastError(), r.error) << r.code;
    }
}

TEST_F(Kernel, GlobalMemoryHasItsRealSizeAndIsCounted) {
    int before = standin::live_objects("global");
    HGLOBAL mem = GlobalAlloc(GHND, 1064);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(GlobalSize(mem), 1064u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1063], 0);
    EXPECT_FALSE(GlobalUnlock(mem));  // the last lock released
    EXPECT_EQ(standin::live_objects("global"), before + 1);
    EXPECT_EQ(GlobalFree(mem), nullptr);
    EXPECT_EQ(GlobalSize(mem), 0u);  // a stale handle is recognised, not followed
    EXPECT_EQ(GlobalFree(mem), mem);
    EXPECT_EQ(standin::live_objects("global"), before);

    // A size no 32-bit process can have fails with a null handle rather than ending the program.
    for (SIZE_T huge : {SIZE_T{0x80000000u}, ~SIZE_T{0}}) EXPECT_EQ(GlobalAlloc(GHND, huge), nullptr) << huge;
    EXPECT_EQ(standin::live_objects("global"), before);
}

TEST_F(Kernel, ModulesLoadFromTheTableWithReferenceCounts) {
    standin::add_module("TEST.DLL", {{"One", one}});
    HMODULE a = LoadLibraryA("test.dll");
    HMODULE b = LoadLibraryA("TEST.DLL");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(standin::module_load_count("TEST.DLL"), 2);
    EXPECT_EQ(GetProcAddress(a, "One"), reinterpret_cast<FARPROC>(one));
    EXPECT_EQ(GetProcAddress(a, "Two"), nullptr);
    standin::remove_export("TEST.DLL", "One");
    EXPECT_EQ(GetProcAddress(a, "One"), nullptr);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ(standin::module_load_count("TEST.DLL"), 0);
    standin::remove_module("TEST.DLL");
    EXPECT_EQ(LoadLibraryA("TEST.DLL"), nullptr);
    HMODULE avifile = LoadLibraryA("AVIFIL32.DLL");  // built in, until a test removes it
    EXPECT_NE(avifile, nullptr);
    EXPECT_TRUE(FreeLibrary(avifile));
    standin::remove_module("AVIFIL32.DLL");
    EXPECT_EQ(LoadLibraryA("AVIFIL32.DLL"), nullptr);
}

TEST_F(Kernel, ScriptedFailuresHitTheNthCallOnly) {
    standin::fail_call("CreateCompatibleDC", 2);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HDC third = CreateCompatibleDC(nullptr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(standin::call_count("CreateCompatibleDC"), 3);
    standin::fail_always("GlobalAlloc");
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 4), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 4), nullptr);
    standin::clear_failures();
    HGLOBAL mem = GlobalAlloc(GMEM_FIXED, 4);
    EXPECT_NE(mem, nullptr);
    GlobalFree(mem);
    DeleteDC(first);
    DeleteDC(third);
}

TEST_F(Kernel, KeyboardStateRoundTrips) {
    BYTE keys[256] = {};
    keys[0x41] = 0x80;
    EXPECT_TRUE(SetKeyboardState(keys));
    BYTE back[256];
    EXPECT_TRUE(GetKeyboardState(back));
    EXPECT_EQ(back[0x41], 0x80);
    EXPECT_EQ(standin::keyboard_state()[0x41], 0x80);
}

std::vector<UINT> seen_messages;

LRESULT CALLBACK recording_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    seen_messages.push_back(msg);
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, w, l);
}

TEST_F(Kernel, WindowsHaveClientAreasOnTheScreenAndAMessageLoop) {
    seen_messages.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = "Recording";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "Recording", "t", WS_OVERLAPPEDWINDOW, 100, 50, 64, 32, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(seen_messages.front(), static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(GetFocus(), hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.bottom, 32);
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    // Points too far out for 32 bits wrap rather than overflow.
    p = {INT32_MAX, INT32_MIN};
    ClientToScreen(hwnd, &p);
    EXPECT_EQ(p.x, INT32_MIN + 99);
    EXPECT_EQ(p.y, INT32_MIN + 50);
    ScreenToClient(hwnd, &p);
    EXPECT_EQ(p.x, INT32_MAX);
    EXPECT_EQ(p.y, INT32_MIN);
    EXPECT_EQ(standin::read_client(hwnd).size(), 64u * 32u);
    HDC dc = GetDC(hwnd);
    EXPECT_EQ(WindowFromDC(dc), hwnd);
    ReleaseDC(hwnd, dc);

    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    MSG msg;
    int dispatched = 0;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        DispatchMessageA(&msg);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(seen_messages.back(), static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(GetFocus(), nullptr);
    UnregisterClassA("Recording", nullptr);
}

}  // namespace
