// The uninstaller driven headless: its question answered by script, the results read from the
// registry, the files around UnInstall.log and the message it ends with.
#include "setup_fixture.h"

#include <setup_state.h>
#include <uninstall.h>

#include <windows.h>

namespace {

using namespace setup_test;

class Uninstall : public SetupMachine {
protected:
    void SetUp() override {
        SetupMachine::SetUp();
        own = root / "KTW60";
        fs::create_directories(own);
        standin::set_module_file_name(win(own / "UnInstall.exe"));
        standin::registry_set_string(kKey, "RootDir", win(own));
        standin::registry_set_integer(kKey, "TipMask", 3);
    }

    int run() {
        const int code = ktuninstall::UninstallWinMain(nullptr, "", SW_SHOWNORMAL);
        EXPECT_EQ(standin::live_objects("window"), 0);
        return code;
    }

    void write_log(const std::string& lines) {
        write_bytes(own / "UnInstall.log", ";\r\n; UnInstall.log\r\n;\r\n" + lines);
    }

    fs::path own;
};

TEST_F(Uninstall, AnsweringNoRemovesNothing) {
    write_log(win(own / "a.txt") + "\r\n");
    write_bytes(own / "a.txt", "a");
    standin::answer_message_box(IDNO);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(standin::message_boxes_shown().size(), 1u);
    const auto box = standin::message_boxes_shown()[0];
    EXPECT_EQ(box.text, "Remove Kestrelia/Light?");
    EXPECT_EQ(box.caption, "UnInstall");
    EXPECT_EQ(box.type, UINT(MB_YESNO));
    EXPECT_TRUE(fs::exists(own / "a.txt"));
    EXPECT_TRUE(fs::exists(own / "UnInstall.log"));
    EXPECT_TRUE(standin::registry_value_exists(kKey, "RootDir"));
}

TEST_F(Uninstall, DeletesTheListedFilesTheKeyAndTheLog) {
    const fs::path sys = root / "system";
    write_bytes(own / "KTW.exe", "x");
    write_bytes(sys / "KTW32.DLL", "x");
    write_bytes(own / "kept.txt", "x");
    write_bytes(own / "Examples" / "C" / "demo.c", "x");
    write_log(win(own / "KTW.exe") + "\r\n" + win(own / "KTW.exe") + "\r\n" + win(own / "Examples" / "C") +
              "\\*.*\r\n" + win(own / "Examples") + "\r\n" + win(sys / "KTW32.DLL"));  // no newline at the end
    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(fs::exists(own / "KTW.exe"));
    EXPECT_FALSE(fs::exists(sys / "KTW32.DLL"));
    EXPECT_FALSE(fs::exists(own / "UnInstall.log"));
    EXPECT_TRUE(fs::exists(own / "kept.txt"));
    EXPECT_TRUE(fs::exists(own / "Examples" / "C" / "demo.c"));
    EXPECT_TRUE(fs::is_directory(own / "Examples"));
    EXPECT_FALSE(standin::registry_key_exists(kKey));
    EXPECT_TRUE(standin::registry_key_exists(kMakerKey));
    const auto boxes = standin::message_boxes_shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Kestrelia/Light for Windows successfully removed.\n\nTo complete the uninstall "
                             "process, please delete all remaining files in the " +
                                 win(own) + " directory tree.");
    EXPECT_EQ(boxes[1].caption, "UnInstall successful");
    EXPECT_EQ(boxes[1].type, UINT(MB_TASKMODAL | MB_ICONINFORMATION));
}

TEST_F(Uninstall, LinesThatAreNotFullPathsOfFilesAreSkipped) {
    fs::create_directories(root / "cwd");
    const fs::path before = fs::current_path();
    fs::current_path(root / "cwd");
    write_bytes(root / "cwd" / "relative.txt", "x");
    write_bytes(root / "victim.txt", "x");
    // A line longer than a path can be whose tail is a full path of its own.
    const std::string long_line = std::string(259 - 1, 'a') + "\\" + win(root / "victim.txt");
    write_log("relative.txt\r\n\r\n" + long_line + "\r\n");
    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    EXPECT_EQ(run(), 0);
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(root / "cwd" / "relative.txt"));
    EXPECT_TRUE(fs::exists(root / "victim.txt"));
    EXPECT_FALSE(fs::exists(own / "UnInstall.log"));
}

// A line is the path Windows would delete: ".." stays on its drive, trailing blanks are no part of
// the name.
TEST_F(Uninstall, LinesNameWhatWindowsWouldDelete) {
    write_bytes(root / "victim.txt", "beside the drive");
    write_bytes(root / "C" / "victim.txt", "x");
    write_bytes(root / "C" / "KTW60" / "blank.txt", "x");
    write_log("C:\\..\\victim.txt\r\nC:\\KTW60\\blank.txt  \r\n");
    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(read_bytes(root / "victim.txt"), "beside the drive");
    EXPECT_FALSE(fs::exists(root / "C" / "victim.txt"));
    EXPECT_FALSE(fs::exists(root / "C" / "KTW60" / "blank.txt"));
    EXPECT_FALSE(fs::exists(own / "UnInstall.log"));
}

// Windows takes '/' for a separator as well, and a directory typed into an earlier setup may hold
// either, so a line naming a file on a drive, a share or the root is deleted in any mix of the two.
// Whole archives and relative lines are still passed over, whichever separators they use.
TEST_F(Uninstall, LinesInAnySeparatorFormAreDeletedOrSkippedAlike) {
    const fs::path cwd = root / "C";  // where a relative line would land, were it taken
    const std::string unc = "/" + root.generic_string();
    const struct {
        std::string line;
        fs::path file;
        bool deleted;
    } cases[] = {
        {"C:\\KTW60\\Bin\\a1.txt", cwd / "KTW60" / "Bin" / "a1.txt", true},
        {"C:/KTW60/Bin\\a2.txt", cwd / "KTW60" / "Bin" / "a2.txt", true},
        {"C:/KTW60\\Bin\\a3.txt", cwd / "KTW60" / "Bin" / "a3.txt", true},
        {"c:/KTW60/Bin/a4.txt", cwd / "KTW60" / "Bin" / "a4.txt", true},
        {root.generic_string() + "/a5.txt", root / "a5.txt", true},
        {unc + "/a6.txt", root / "a6.txt", true},
        {"C:\\KTW60\\Ex1\\*.*", cwd / "KTW60" / "Ex1" / "*.*", false},
        {"C:/KTW60/Ex2/*.*", cwd / "KTW60" / "Ex2" / "*.*", false},
        {"C:\\KTW60\\Ex3/*.*", cwd / "KTW60" / "Ex3" / "*.*", false},
        {unc + "/Ex4/*.*", root / "Ex4" / "*.*", false},
        {"KTW60/Bin/r1.txt", cwd / "KTW60" / "Bin" / "r1.txt", false},
        {"./r2.txt", cwd / "r2.txt", false},
        {"C:r3.txt", cwd / "r3.txt", false},
        {"1:\\r4.txt", cwd / "1:" / "r4.txt", false},
    };
    std::string log;
    for (const auto& c : cases) {
        write_bytes(c.file, "x");
        log += c.line + "\r\n";
    }
    write_log(log);
    const fs::path before = fs::current_path();
    fs::current_path(cwd);
    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    EXPECT_EQ(run(), 0);
    fs::current_path(before);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), !c.deleted) << c.line;
    EXPECT_FALSE(fs::exists(own / "UnInstall.log"));
}

TEST_F(Uninstall, RemovesWhatTheSetupInstalled) {
    const fs::path dist = root / "dist", sys = root / "system", inc = root / "inc", lib = root / "lib";
    write_bytes(sys / "KTW32DD.DLL", "another program's");
    write_zip(dist / "Include.zip", {{"KTWIN.H", "header"}});
    write_zip(dist / "Lib.zip", {{"KTWVC32.LIB", "vc"}, {"KTW32.VCC", "dll"}});
    write_zip(dist / "ExC.zip", {{"demo.c", "c"}});
    write_zip(dist / "ExImages.zip", {{"pic.bmp", "BM"}});
    write_zip(dist / "Bin.zip", {{"KTWiz.awx", "wizard"}});
    for (int id : {110, IDOK, 202, IDOK}) standin::script_dialog_click(id);
    standin::script_dialog_type(301, win(own));
    standin::script_dialog_type(302, win(inc));
    standin::script_dialog_type(303, win(lib));
    for (int id : {IDOK, 405, IDOK}) standin::script_dialog_click(id);
    standin::answer_message_box(IDOK);
    standin::set_module_file_name(win(dist / "KTsetup.exe"));
    EXPECT_EQ(ktsetup::SetupWinMain(nullptr, "/L", SW_SHOWNORMAL), 0);
    standin::set_module_file_name(win(own / "UnInstall.exe"));
    ASSERT_TRUE(fs::exists(own / "Examples" / "C" / "demo.c"));
    ASSERT_TRUE(fs::exists(sys / "KTW32.DLL"));
    ASSERT_TRUE(standin::registry_key_exists(kKey));

    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    EXPECT_EQ(run(), 0);
    for (const fs::path& gone : {inc / "KTWIN.H", lib / "KTWVC32.LIB", sys / "KTW32.DLL", own / "KTWiz.awx",
                                 own / "UnInstall.log"})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_EQ(read_bytes(sys / "KTW32DD.DLL"), "another program's");
    EXPECT_TRUE(fs::exists(own / "Examples" / "C" / "demo.c"));  // left for the user, as the message says
    EXPECT_FALSE(standin::registry_key_exists(kKey));
}

TEST_F(Uninstall, AMissingLogSaysSoButTheKeyIsGone) {
    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    EXPECT_EQ(run(), 0);
    const auto boxes = standin::message_boxes_shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Could not find UnInstall.log file.\nKestrelia/Light was not removed.");
    EXPECT_EQ(boxes[1].caption, "UnInstall failed");
    EXPECT_EQ(boxes[1].type, UINT(MB_TASKMODAL | MB_ICONERROR));
    EXPECT_FALSE(standin::registry_key_exists(kKey));
}

// A directory named like the log is no log: nothing it could stand for is removed, it stays, and
// the user is told the log was not found.
TEST_F(Uninstall, ADirectoryNamedLikeTheLogIsAMissingLog) {
    write_bytes(own / "UnInstall.log" / "inside.txt", "x");
    write_bytes(own / "KTW.exe", "x");
    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    EXPECT_EQ(run(), 0);
    const auto boxes = standin::message_boxes_shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Could not find UnInstall.log file.\nKestrelia/Light was not removed.");
    EXPECT_EQ(boxes[1].caption, "UnInstall failed");
    EXPECT_TRUE(fs::is_directory(own / "UnInstall.log"));
    EXPECT_TRUE(fs::exists(own / "UnInstall.log" / "inside.txt"));
    EXPECT_TRUE(fs::exists(own / "KTW.exe"));
}

// A log that is there but cannot be read, or a program file whose name could not be had whole (so
// that its directory is unknown), is a missing log: the key still goes first, nothing listed is
// deleted, the log stays, and the user is told that the log was not found.
TEST_F(Uninstall, ALogThatCannotBeReadIsAMissingLog) {
    const std::string cut_name = win(own) + "\\" + std::string(300, 'x') + "\\UnInstall.exe";
    const struct {
        const char* what;
        const char* failing;  // a call that fails from the start on
        std::string module;   // the program's file name, when not the usual one
    } cases[] = {
        {"the log cannot be opened", "CreateFileA", ""},
        {"the log cannot be read", "ReadFile", ""},
        {"the program's name is cut", "", cut_name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin::reset_user();
        standin::registry_set_string(kKey, "RootDir", win(own));
        write_log(win(own / "KTW.exe") + "\r\n");
        write_bytes(own / "KTW.exe", "x");
        if (!c.module.empty()) standin::set_module_file_name(c.module);
        standin::answer_message_box(IDYES);
        standin::answer_message_box(IDOK);
        if (*c.failing) standin::fail_always(c.failing);
        EXPECT_EQ(run(), 0);
        standin::clear_failures();
        standin::set_module_file_name(win(own / "UnInstall.exe"));
        const auto boxes = standin::message_boxes_shown();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, "Could not find UnInstall.log file.\nKestrelia/Light was not removed.");
        EXPECT_EQ(boxes[1].caption, "UnInstall failed");
        EXPECT_TRUE(fs::exists(own / "UnInstall.log"));
        EXPECT_TRUE(fs::exists(own / "KTW.exe"));
        EXPECT_FALSE(standin::registry_key_exists(kKey));
    }
}

}  // namespace
