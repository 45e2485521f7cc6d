// The setup program driven headless: the user's clicks and typing are scripted, and the results
// are read from the screen, the message boxes, the registry, the extracted files and the log.
#include "setup_fixture.h"

#include <backdrop.h>
#include <setup_state.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace setup_test;

// Box types are compared for equality, so an extra flag fails a test as surely as a missing one.
constexpr UINT kErrorBox = MB_TASKMODAL | MB_ICONERROR;
constexpr UINT kQuestionBox = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO;
const std::string kAborted = "Installation aborted.";
const std::string kSuccess =
    "Kestrelia/Light 6.0 for Windows successfully installed.\n\nAdditional examples are available from the "
    "Kestrelia web page (https://www.orvinhalden.example/kestrelia).";

// Inside this class the plain name Setup means the fixture, so the program's own state is reached
// as ktsetup::Setup().
class Setup : public SetupMachine {
protected:
    // Runs the program from start to exit in this one call, so clicks, typing and box answers must
    // be queued beforehand. The program's state can still be read after it returns; its windows
    // must be gone by then.
    int run(const char* command_line = "") {
        const int code = ktsetup::SetupWinMain(nullptr, command_line, SW_SHOWNORMAL);
        EXPECT_EQ(standin::live_objects("window"), 0);
        return code;
    }

    // Chooses a compiler and both platforms, then stops at the directory dialog (texts read back).
    std::vector<std::string> proposed_directories(int compiler) {
        // The four clicks pick the compiler, accept the compiler box, accept the platform box and
        // cancel the directory box. The queued OK then closes the "Installation aborted." message.
        standin::script_dialog_click(compiler);
        standin::script_dialog_click(IDOK);
        standin::script_dialog_click(IDOK);
        standin::script_dialog_click(IDCANCEL);
        answer_ok();
        EXPECT_EQ(run(), 0);
        const auto dialogs = standin::dialogs_shown();
        // EXPECT lets the test go on after a failure, so the size is tested again before the third
        // dialog is indexed. A directory dialog without one of the three edits gives only two
        // texts, which callers have to allow for.
        EXPECT_EQ(dialogs.size(), 3u);
        std::vector<std::string> texts;
        if (dialogs.size() == 3)
            for (const auto& control : dialogs[2].initial)
                if (control.id >= 301 && control.id <= 303) texts.push_back(control.text);
        return texts;
    }

    // Offers three directories, of which the first two are refused, then cancels; the message boxes
    // shown.
    std::vector<std::string> offer_directories(const char* utilities, const char* include, const char* library) {
        // All three edits are filled before the single OK, so one click brings up both refusals.
        // The two answers close those boxes, the dialog is still open for Cancel, and the last
        // answer closes the abort message.
        standin::script_dialog_click(101);
        standin::script_dialog_click(IDOK);
        standin::script_dialog_click(IDOK);
        standin::script_dialog_type(301, utilities);
        standin::script_dialog_type(302, include);
        standin::script_dialog_type(303, library);
        standin::script_dialog_click(IDOK);
        answer_ok();
        answer_ok();
        standin::script_dialog_click(IDCANCEL);
        answer_ok();
        run();
        return box_texts();
    }

    static void answer_ok() { standin::answer_message_box(IDOK); }
};

TEST_F(Setup, CancellingTheCompilerBoxOnlyAbortsAndLeavesNothing) {
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    EXPECT_EQ(run(), 0);
    // ASSERT rather than EXPECT: with no box shown, the index in the next line would reach outside
    // the list.
    ASSERT_EQ(standin::message_boxes_shown().size(), 1u);
    const auto box = standin::message_boxes_shown()[0];
    EXPECT_EQ(box.text, kAborted);
    EXPECT_EQ(box.caption, "Setup");
    EXPECT_EQ(box.type, kErrorBox);
    EXPECT_EQ(standin::dialogs_shown().size(), 1u);
    EXPECT_FALSE(standin::registry_key_exists(kKey));
    // C:\KTW60 is the utilities directory proposed by default; cancelling this early must not have
    // made it.
    EXPECT_FALSE(fs::exists(root / "C" / "KTW60"));
    EXPECT_EQ(standin::live_objects("font"), 0);
}

TEST_F(Setup, OnlyTheWholeCommandLineSlashLChoosesTheLibrariesOnly) {
    // The number is the expected FullInstall: 0 for libraries only, 1 for everything. Case does
    // not matter, but one space before or after, or one more letter, makes it a full installation.
    const std::vector<std::pair<const char*, int>> cases = {
        {"/L", 0}, {"/l", 0}, {"", 1}, {"/L ", 1}, {" /L", 1}, {"/LX", 1}};
    for (const auto& [line, full] : cases) {
        standin::script_dialog_click(IDCANCEL);
        answer_ok();
        EXPECT_EQ(run(line), 0);
        // The program's state outlives the run, so the flag can be read here; each pass starts the
        // program anew with its own line.
        EXPECT_EQ(ktsetup::Setup().FullInstall, full) << '"' << line << '"';
    }
}

TEST_F(Setup, BackdropIsABlueGradientWithTheBannerCentred) {
    std::vector<uint32_t> pixels;
    HWND main = nullptr;
    // The callback runs while the compiler box is open, when the main window exists and has its
    // backdrop. The pixels have to be copied here because no window is left once run() returns.
    standin::script_dialog_call([&](HWND dialog) {
        main = ktsetup::Setup().MainWindow;
        // A dialog is entered in this list when it closes, so the first one is not yet counted
        // while it is open.
        EXPECT_EQ(standin::dialogs_shown().size(), 0u);
        (void)dialog;
        pixels = standin::read_client(main);
    });
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(pixels.size(), 640u * 480u);
    // Pixels are stored row by row from the top, 640 to a row, each as 0xRRGGBB.
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 640 + x]; };
    // The gradient spans the polygon's rows and columns; its last row and column (the shading's
    // right and bottom edges, which it leaves out) keep the buffer's black.
    for (int x : {0, 6, 320, 631, 638}) {
        // Blue runs from 0x14 = 20 at the top to 255 in row 478, the same ends as the palette test
        // expects in entries 10 and 245.
        EXPECT_EQ(at(x, 0), 0x000014u) << x;
        EXPECT_EQ(at(x, 478), 0x0000FFu) << x;
    }
    // Blue grows from the top row down, red and green stay 0.
    for (int y = 1; y < 479; ++y) {
        // Column 3 lies left of the banner, which starts at column 7, so the walk down meets
        // nothing but gradient.
        ASSERT_EQ(at(3, y) & 0xFFFF00u, 0u) << y;
        // Equal neighbours are allowed: 479 rows share the 236 blue levels from 20 to 255, so many
        // rows repeat the one above.
        ASSERT_GE(at(3, y), at(3, y - 1)) << y;
    }
    // The banner: columns 7 to 630, rows 27 (its top) to 96 (its bottom row).
    const unsigned char* logo = ktsetup::BackdropLogo();
    for (int row = 0; row < ktsetup::kLogoHeight; ++row)
        for (int col = 0; col < ktsetup::kLogoWidth; ++col) {
            // The picture is stored bottom row first, three bytes a pixel in the order blue,
            // green, red, with no padding between rows. Row 0 therefore lands on screen row 96,
            // and the bytes 10 20 30 (hex) are expected as 0x302010.
            const unsigned char* p = logo + (static_cast<size_t>(row) * ktsetup::kLogoWidth + col) * 3;
            const uint32_t expected = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            ASSERT_EQ(at(7 + col, 96 - row), expected) << col << "," << row;
        }
    // One pixel beyond each of the four sides is still pure blue, which shows that the banner is
    // neither shifted nor too large.
    EXPECT_EQ(at(6, 60) & 0xFFFF00u, 0u);
    EXPECT_EQ(at(631, 60) & 0xFFFF00u, 0u);
    EXPECT_EQ(at(320, 26) & 0xFFFF00u, 0u);
    EXPECT_EQ(at(320, 97) & 0xFFFF00u, 0u);
}

TEST_F(Setup, OnAPaletteDisplayTheBluesTakeEntries10To245) {
    standin::set_display(640, 480, 8);
    std::vector<PALETTEENTRY> system;
    // The system palette is copied while the dialog is open, when the program has its own colours
    // in place.
    standin::script_dialog_call([&](HWND) { system = standin::system_palette(); });
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(system.size(), 256u);
    for (int i = 10; i <= 245; ++i) {
        EXPECT_EQ(system[i].peRed, 0) << i;
        EXPECT_EQ(system[i].peGreen, 0) << i;
        // Entry 10 has blue 20 and entry 245 has blue 255. These 236 entries leave the ten at
        // either end to the colours that Windows reserves for itself.
        EXPECT_EQ(system[i].peBlue, 20 + (i - 10)) << i;
    }
}

// Below 8 bits the backdrop is one flat colour, (85, 85, 255) as the display shows it: blue among
// sixteen colours, white in black and white; the banner keeps its place. The palette is the
// library's default one: the display's fixed colours at 0-7 and 248-255, animatable entries between.
TEST_F(Setup, OnADisplayOfFewerThan8BitsTheBackdropIsFlatAndThePaletteTheDefault) {
    constexpr PALETTEENTRY kFixed[16] = {{0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
                                         {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
                                         {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
                                         {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}};
    for (auto [bits, flat] : {std::pair{4, 0x0000FFu}, std::pair{1, 0xFFFFFFu}}) {
        SCOPED_TRACE(bits);
        // Clears what the previous depth left behind, so each pass begins with an empty script and
        // no recorded boxes.
        standin::reset_user();
        standin::set_display(640, 480, bits);
        std::vector<uint32_t> pixels;
        // Sized in advance because GetPaletteEntries writes through a bare pointer and does not
        // enlarge the vector.
        std::vector<PALETTEENTRY> entries(256);
        standin::script_dialog_call([&](HWND) {
            pixels = standin::read_client(ktsetup::Setup().MainWindow);
            EXPECT_EQ(GetPaletteEntries(ktsetup::Setup().backdrop.Palette, 0, 256, entries.data()), 256u);
        });
        standin::script_dialog_click(IDCANCEL);
        answer_ok();
        EXPECT_EQ(run(), 0);
        ASSERT_EQ(pixels.size(), 640u * 480u);
        // The last row and column are included here: the flat colour has to cover the whole
        // window, unlike the gradient, which leaves them black.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Both ends are inclusive, giving the same rectangle as in the gradient test. Its
                // inside is skipped because the banner's colours on such a display are not
                // checked.
                const bool banner = x >= 7 && x <= 630 && y >= 27 && y <= 96;
                if (!banner) {
                    ASSERT_EQ(pixels[static_cast<size_t>(y) * 640 + x], flat) << x << "," << y;
                }
            }
        for (int i = 0; i < 8; ++i) {
            // Each pass checks one entry at either end of the palette: i = 0 covers 0 and 248, i =
            // 7 covers 7 and 255. The second half of kFixed belongs to the upper end.
            for (auto [at, fixed] : {std::pair{i, kFixed[i]}, std::pair{248 + i, kFixed[8 + i]}}) {
                EXPECT_EQ(entries[at].peRed, fixed.peRed) << at;
                EXPECT_EQ(entries[at].peGreen, fixed.peGreen) << at;
                EXPECT_EQ(entries[at].peBlue, fixed.peBlue) << at;
                EXPECT_EQ(entries[at].peFlags, 0) << at;
            }
        }
        // The 240 entries between the fixed colours must carry the flag that marks them as open to
        // animation.
        for (int i = 8; i < 248; ++i) EXPECT_EQ(entries[i].peFlags, PC_RESERVED) << i;
        // Blue 20 in entry 10 is how the 8-bit palette begins, so finding it here would mean the
        // gradient's palette had been built after all.
        EXPECT_FALSE(entries[10].peRed == 0 && entries[10].peGreen == 0 && entries[10].peBlue == 20);  // no blues
    }
}

TEST_F(Setup, ABannerWiderThanTheScreenStaysInsideTheBuffer) {
    // At 320 columns the screen is about half as wide as the banner, which takes 624. The pixels
    // are not compared: the test holds that the program still reaches its dialog and ends in the
    // usual way.
    standin::set_display(320, 200, 24);
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{kAborted});
}

TEST_F(Setup, DialogsAreCentredOnTheScreen) {
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    run();
    ASSERT_EQ(standin::dialogs_shown().size(), 1u);
    const RECT r = standin::dialogs_shown()[0].rect;
    const int width = r.right - r.left, height = r.bottom - r.top;
    EXPECT_GT(width, 0);
    // Integer division rounds an odd remainder down: a width of 301 would put the left edge at
    // (640 - 301) / 2 = 169.
    EXPECT_EQ(r.left, (640 - width) / 2);
    EXPECT_EQ(r.top, (480 - height) / 2);
    const auto shown = standin::dialogs_shown();
    EXPECT_EQ(shown[0].texts[0], "Compiler Selection");
}

TEST_F(Setup, OkWithoutACompilerAsksAndNoKeepsTheDialogOpen) {
    // OK is pressed twice on the same open dialog. The first question is answered No and returns
    // to it; the second is answered Yes, which leads to the abort message and its OK.
    standin::script_dialog_click(IDOK);
    standin::answer_message_box(IDNO);
    standin::script_dialog_click(IDOK);
    standin::answer_message_box(IDYES);
    answer_ok();
    EXPECT_EQ(run(), 0);
    const auto boxes = standin::message_boxes_shown();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "No compiler selected. Abort?");
    EXPECT_EQ(boxes[0].type, kQuestionBox);
    EXPECT_EQ(boxes[1].text, "No compiler selected. Abort?");
    EXPECT_EQ(boxes[2].text, kAborted);
    // Three boxes but two beeps: the expected count matches the two questions.
    EXPECT_EQ(standin::message_beeps(), 2);
    // One recorded dialog shows that No kept the first one open instead of opening it afresh.
    EXPECT_EQ(standin::dialogs_shown().size(), 1u);
    const auto shown = standin::dialogs_shown();
    for (const auto& control : shown[0].final) EXPECT_EQ(control.check, 0u) << control.id;
}

TEST_F(Setup, RadioButtonsAreCheckedByTheDialogOneAtATime) {
    // No OK follows the two choices, so what is checked is the buttons alone: picking 117 must
    // clear 101 without help from the test.
    standin::script_dialog_click(101);
    standin::script_dialog_click(117);
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    run();
    const auto shown = standin::dialogs_shown();
    for (const auto& control : shown[0].final)
        EXPECT_EQ(control.check, control.id == 117 ? 1u : 0u) << control.id;
    EXPECT_EQ(box_texts(), std::vector<std::string>{kAborted});
}

TEST_F(Setup, UntickingBothPlatformsAsksAndNoKeepsBothUnticked) {
    standin::script_dialog_click(110);
    standin::script_dialog_click(IDOK);
    // Both platforms start ticked, as the check of the initial state below confirms, so one click
    // on each unticks it.
    standin::script_dialog_click(201);
    standin::script_dialog_click(202);
    standin::script_dialog_click(IDOK);
    standin::answer_message_box(IDNO);
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    run();
    const auto dialogs = standin::dialogs_shown();
    ASSERT_EQ(dialogs.size(), 2u);
    for (const auto& control : dialogs[1].initial) {
        if (control.id == 201 || control.id == 202) {
            EXPECT_EQ(control.check, 1u);
        }
    }
    // Answering No must not restore the ticks. Cancel then goes straight to the abort message,
    // without asking about the platforms again.
    for (const auto& control : dialogs[1].final) EXPECT_EQ(control.check, 0u) << control.id;
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"You must select native or DirectX. Abort?", kAborted}));
}

TEST_F(Setup, DirectoryDialogCreatesWhatItAcceptsAndNamesWhatItCannot) {
    standin::script_dialog_click(101);
    standin::script_dialog_click(IDOK);
    standin::script_dialog_click(IDOK);
    // The trailing blanks must be dropped: the callback below expects UtilitiesDir without them,
    // and the directory is made under the bare name.
    standin::script_dialog_type(301, win(root / "util") + "   ");
    // The parent is missing too, and that makes the include directory invalid; the other two lie
    // directly in the existing root and can be created.
    standin::script_dialog_type(302, win(root / "missing" / "include"));
    standin::script_dialog_type(303, win(root / "lib"));
    standin::script_dialog_click(IDOK);
    answer_ok();
    // Runs after the error box has been closed and before Cancel, so it also shows that the
    // refusal left the dialog open with the utilities directory already taken over.
    standin::script_dialog_call([&](HWND dialog) {
        char text[MAX_PATH];
        GetDlgItemTextA(dialog, 301, text, MAX_PATH);
        EXPECT_EQ(ktsetup::Setup().UtilitiesDir, win(root / "util"));
    });
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    run();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Include directory is not valid.", kAborted}));
    EXPECT_EQ(standin::message_boxes_shown()[0].type, kErrorBox);
    EXPECT_TRUE(fs::is_directory(root / "util"));
    // The library directory is made although the include directory before it was refused: the
    // three are judged one by one.
    EXPECT_TRUE(fs::is_directory(root / "lib"));
    EXPECT_FALSE(fs::exists(root / "missing"));
    EXPECT_FALSE(standin::registry_key_exists(kKey));  // cancelled: no RootDir
}

TEST_F(Setup, DirectoriesOnAMissingDriveOrRelativeOrUnusedAreHandled) {
    // Gives the relative directory a known place to resolve against, inside the sandbox.
    fs::create_directories(root / "cwd");
    const fs::path before = fs::current_path();
    fs::current_path(root / "cwd");
    // Drive Q is not mapped, and "()", the text that stands for an unused include directory
    // elsewhere, is refused for compiler 101, which needs one. The relative name is accepted, so
    // two boxes appear before the abort.
    EXPECT_EQ(offer_directories("Q:\\KTW60", "()", "relative"),
              (std::vector<std::string>{"Utilities directory is not valid.", "Include directory is not valid.",
                                        kAborted}));
    // The current directory belongs to the whole process, so it is put back before TearDown
    // removes the tree it lies in.
    fs::current_path(before);
    // A relative directory is kept in its full form.
    EXPECT_TRUE(fs::is_directory(root / "cwd" / "relative"));
    EXPECT_EQ(ktsetup::Setup().LibraryDir, win(root / "cwd" / "relative"));
}

// A directory after "\\?\" or "\\.\" is taken as it stands: one whose ".." or missing separator would
// lead off its drive is not valid, and nothing is made for it anywhere.
TEST_F(Setup, LiteralDirectoriesStayOnTheirDrive) {
    // Drive C is the host directory "C". Simply joining "_sib\v3" to that path would reach this
    // neighbour, so it has to exist for the check below to mean anything.
    fs::create_directories(root / "C_sib");  // beside the drive's directory
    // The first text climbs above the drive with "..", the second has no separator after the
    // colon, and the third is well formed and must be created as "lib" on drive C.
    EXPECT_EQ(offer_directories("\\\\?\\C:\\..\\v1", "\\\\?\\C:_sib\\v3", "\\\\.\\C:\\lib"),
              (std::vector<std::string>{"Utilities directory is not valid.", "Include directory is not valid.",
                                        kAborted}));
    EXPECT_TRUE(fs::is_directory(root / "C" / "lib"));
    EXPECT_FALSE(fs::exists(root / "v1"));
    EXPECT_FALSE(fs::exists(root / "C_sib" / "v3"));
    EXPECT_FALSE(fs::exists(root / "C" / "v1"));
}

// A directory text is a Windows path of at most 259 characters; each edit takes no more than that,
// so what the dialog keeps is what the user sees.
TEST_F(Setup, DirectoryEditsHoldAtMost259Characters) {
    standin::script_dialog_click(101);
    standin::script_dialog_click(IDOK);
    standin::script_dialog_click(IDOK);
    // One text fits exactly, one is a single character too long and one is far over, so both the
    // limit and the cut are tested.
    const std::vector<std::pair<int, size_t>> typed = {{301, 259}, {302, 260}, {303, 400}};
    std::string texts[3];
    for (const auto& [id, length] : typed) {
        std::string text = "C:\\";
        // The letter depends on its position, so a text cut in the wrong place or shifted would
        // differ from the expected one, which a run of equal letters would hide.
        for (size_t i = text.size(); i < length; ++i) text += static_cast<char>('a' + i % 26);
        texts[id - 301] = text;
        standin::script_dialog_type(id, text);
    }
    standin::script_dialog_call([&](HWND dialog) {
        for (const auto& [id, length] : typed) {
            // The buffer is much larger than the limit, so a result of 259 comes from the edit and
            // not from the size of the buffer.
            char edit[512] = {};
            EXPECT_EQ(GetDlgItemTextA(dialog, id, edit, sizeof edit), 259u) << id;
            EXPECT_EQ(std::string(edit), texts[id - 301].substr(0, 259)) << id;
        }
        // The stored directories are read while the dialog is open: they already follow the
        // shortened text before any button is pressed.
        EXPECT_EQ(ktsetup::Setup().IncludeDir, texts[1].substr(0, 259));
        EXPECT_EQ(ktsetup::Setup().LibraryDir, texts[2].substr(0, 259));
    });
    standin::script_dialog_click(IDCANCEL);
    answer_ok();
    run();
    const auto dialogs = standin::dialogs_shown();
    ASSERT_EQ(dialogs.size(), 3u);
    for (const auto& control : dialogs[2].final) {
        if (control.id >= 301 && control.id <= 303) {
            EXPECT_EQ(control.text.size(), 259u) << control.id;
        }
    }
    EXPECT_EQ(box_texts(), std::vector<std::string>{kAborted});
}

struct Proposal {
    int compiler;
    // Variables set for this case alone. The fixture has cleared the compiler variables, so an
    // empty list means that the built-in directories are expected.
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> expected;  // edits 301, 302, 303 as the dialog has them
};

TEST_F(Setup, ProposedDirectoriesFollowTheCompilerTable) {
    const std::string sys = win(root / "system");
    // With lists such as "D:\VC;E:\Other" the first entry counts. For 110, PATH can supply the
    // root: "D:\MSVC20\BIN" gives D:\MSVC20, while a lower-case drive letter or none gives
    // "\MSVC20" without a drive. An INCLUDE whose first entry has 300 characters is passed over
    // for the default. Compiler 107 has no include directory, shown as "()", and 111 has its
    // library in the system directory.
    const std::vector<Proposal> cases = {
        {101, {}, {"C:\\KTW60", "C:\\BC5\\Include", "C:\\BC5\\Lib"}},
        {107, {}, {"C:\\KTW60", "()", "C:\\Program Files\\Borland\\Delphi5\\Lib"}},
        {111, {}, {"C:\\KTW60", "C:\\KTW60", sys}},
        {117, {}, {"C:\\KTW60", "C:\\WATCOM\\H", "C:\\WATCOM\\LIB386\\NT"}},
        {117, {{"WATCOM", "D:\\W11;E:\\x"}, {"INCLUDE", "D:\\W11\\H\\NT;D:\\W11\\H"}},
         {"C:\\KTW60", "D:\\W11\\H\\NT", "D:\\W11\\LIB386\\NT"}},
        {110, {}, {"C:\\KTW60", "C:\\MSVC20\\Include", "C:\\MSVC20\\Lib"}},
        {110, {{"TOOLROOTDIR", "D:\\VC;E:\\Other"}, {"INCLUDE", "D:\\VC\\INC;D:\\More"}},
         {"C:\\KTW60", "D:\\VC\\INC", "D:\\VC\\Lib"}},
        {110, {{"PATH", "C:\\WINDOWS;D:\\MSVC20\\BIN;C:\\DOS"}}, {"C:\\KTW60", "D:\\MSVC20\\Include", "D:\\MSVC20\\Lib"}},
        {110, {{"PATH", "C:\\WINDOWS;d:\\MSVC20\\BIN;C:\\DOS"}}, {"C:\\KTW60", "\\MSVC20\\Include", "\\MSVC20\\Lib"}},
        {110, {{"PATH", "\\MSVC20\\BIN\\X;C:\\DOS"}}, {"C:\\KTW60", "\\MSVC20\\Include", "\\MSVC20\\Lib"}},
        {110, {{"INCLUDE", std::string(300, 'x') + ";D:\\I"}}, {"C:\\KTW60", "C:\\MSVC20\\Include", "C:\\MSVC20\\Lib"}},
    };
    for (const auto& c : cases) {
        // proposed_directories expects exactly three recorded dialogs, so those of the previous
        // case have to be cleared first.
        standin::reset_user();
        for (const auto& [name, value] : c.environment) ::setenv(name.c_str(), value.c_str(), 1);
        if (c.compiler >= 104 && c.compiler <= 109) {  // DirectoryBox2 has no include edit
            auto texts = proposed_directories(c.compiler);
            EXPECT_EQ(ktsetup::Setup().IncludeDir, "()");
            // The dialog gives two texts, utilities and library. The include value from the
            // program's state goes between them, so that the list lines up with the expected
            // three.
            texts.insert(texts.begin() + 1, ktsetup::Setup().IncludeDir);
            EXPECT_EQ(texts, c.expected) << c.compiler;
        } else if (c.compiler == 111) {  // DirectoryBox3 has no library edit
            auto texts = proposed_directories(c.compiler);
            // Here the missing edit is the last one, so the stored library directory is simply
            // added at the end.
            texts.push_back(ktsetup::Setup().LibraryDir);
            EXPECT_EQ(texts, c.expected) << c.compiler;
        } else {
            EXPECT_EQ(proposed_directories(c.compiler), c.expected) << c.compiler;
        }
        // Without this a variable would leak into the next case; unset is the state the fixture
        // started from.
        for (const auto& [name, value] : c.environment) ::unsetenv(name.c_str());
    }
}

TEST_F(Setup, RegistryGivesRootDirAndCompilerRootsOfStringTypeOnly) {
    // RootDir under the product's own key replaces C:\KTW60 as the proposed utilities directory.
    standin::registry_set_string(kKey, "RootDir", "D:\\Earlier");
    standin::registry_set_string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\C++Builder\\5.0", "RootDir", "E:\\CB5");
    // The value ends in a semicolon, which must not become part of the proposed directory.
    standin::registry_set_string("HKEY_CURRENT_USER\\SOFTWARE\\PowerBASIC\\PB/DLL\\6.00\\Compiler", "Include",
                                 "F:\\PB\\WINAPI;");
    // The value exists but is an integer, so it has to be ignored: the last check expects the
    // default C:\BC5 for compiler 101.
    standin::registry_set_integer("HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\Borland C++\\5.0", "BCRoot Path", 7);
    EXPECT_EQ(proposed_directories(103), (std::vector<std::string>{"D:\\Earlier", "E:\\CB5\\Include", "E:\\CB5\\Lib"}));
    // Clears the dialogs and the script but not the registry, as the last check shows by still
    // finding D:\Earlier.
    standin::reset_user();
    EXPECT_EQ(proposed_directories(112)[1], "F:\\PB\\WINAPI");
    standin::reset_user();
    EXPECT_EQ(proposed_directories(101), (std::vector<std::string>{"D:\\Earlier", "C:\\BC5\\Include", "C:\\BC5\\Lib"}));
}

// ---- installation ----

class Install : public Setup {
protected:
    void SetUp() override {
        // The base must run first, because it creates the root that the archives below are written
        // into.
        Setup::SetUp();
        const fs::path dist = root / "dist";
        // The contents are short and differ from file to file, so a test can tell from the bytes
        // which member ended up under which installed name.
        write_zip(dist / "Help.zip", {{"KTW60.hlp", "help"}, {"KTLW60.hlp", "light help"}});
        write_zip(dist / "Bin.zip", {{"KTW.exe", "rtm"},
                                     {"Tintfold.exe", "fold"},
                                     {"Tintpair.exe", "pair"},
                                     {"UnInstall.exe", "uninstall"},
                                     {"KTWiz.awx", "wizard"}});
        write_zip(dist / "Include.zip", {{"KTWIN.H", "header"}, {"KTWin.cs", "cs"}, {"KTWinD.cs", "csd"},
                                         {"KTWin.bas", "bas"}, {"KTWinD.bas", "basd"}});
        write_zip(dist / "Lib.zip", {{"KTWBC32.LIB", "bc"}, {"KTWBC32D.LIB", "bcd"}, {"KTW32.BCC", "dll bc"},
                                     {"KTW32DD.BCC", "dlldd bc"}, {"KTWVC32.LIB", "vc"}, {"KTWVC32D.LIB", "vcd"},
                                     {"KTW32.VCC", "dll vc"}, {"KTW32DD.VCC", "dlldd vc"}, {"KTWIN.D50", "unit5"},
                                     {"KTWIND.D50", "unitd5"}});
        write_zip(dist / "ExC.zip", {{"demo.c", "int main;"}, {"sub/more.c", "more"}});
        write_zip(dist / "ExImages.zip", {{"pic.bmp", "BM"}});
        write_zip(dist / "ExMFC.zip", {{"mfc.cpp", "mfc"}});
        // These are not created here: making them is the setup program's task, and some tests
        // check that one was left out.
        util = root / "util";
        inc = root / "inc";
        lib = root / "lib";
    }

    // Compiler, platforms (clicks on 201/202 untick), directories typed in, then the example box.
    void choose(int compiler, std::vector<int> untick, std::function<void()> examples) {
        // Queues a whole installation in the order of its dialogs. The three directories are typed
        // for each compiler, even 107, whose dialog has no include edit.
        standin::script_dialog_click(compiler);
        standin::script_dialog_click(IDOK);
        for (int id : untick) standin::script_dialog_click(id);
        standin::script_dialog_click(IDOK);
        standin::script_dialog_type(301, win(util));
        standin::script_dialog_type(302, win(inc));
        standin::script_dialog_type(303, win(lib));
        standin::script_dialog_click(IDOK);
        // The callback has to queue the click that closes the example box as well. The answer
        // after it is for the final message, whether that reports success or failure.
        examples();
        answer_ok();
    }

    std::string log() const { return read_bytes(util / "UnInstall.log"); }

    static std::string header() {
        // Compared byte for byte, so the CR LF line ends count; read_bytes opens the log in binary
        // mode and leaves them as they are.
        return ";\r\n; UnInstall.log\r\n;\r\n"
               "; This file is created and maintained by the Kestrelia/Light Setup program.\r\n"
               "; If you delete, rename, or modify this file in any way, you will not be\r\n"
               "; able to uninstall Kestrelia/Light for Windows.\r\n;\r\n";
    }

    fs::path util, inc, lib;
};

TEST_F(Install, LibrariesOnlyWithVisualCppAndBothPlatforms) {
    choose(110, {}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run("/L"), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(standin::message_boxes_shown()[0].type, UINT(MB_TASKMODAL | MB_ICONINFORMATION));
    const fs::path sys = root / "system";
    EXPECT_EQ(read_bytes(util / "KTWiz.awx"), "wizard");
    EXPECT_EQ(read_bytes(inc / "KTWIN.H"), "header");
    EXPECT_EQ(read_bytes(lib / "KTWVC32.LIB"), "vc");
    EXPECT_EQ(read_bytes(lib / "KTWVC32D.LIB"), "vcd");
    // The archive holds this file as KTW32.VCC. It is renamed on the way out and goes to the
    // system directory, not to the library directory.
    EXPECT_EQ(read_bytes(sys / "KTW32.DLL"), "dll vc");
    EXPECT_EQ(read_bytes(sys / "KTW32DD.DLL"), "dlldd vc");
    // The programs and help files belong to the full installation and must be absent after "/L".
    EXPECT_FALSE(fs::exists(util / "KTW.exe"));
    EXPECT_FALSE(fs::exists(util / "KTW60.hlp"));
    // The example box opened with C/C++ and MFC ticked; cancelled, it installed none.
    const auto dialogs = standin::dialogs_shown();
    ASSERT_EQ(dialogs.size(), 4u);
    for (const auto& control : dialogs[3].initial) {
        if (control.id >= 401 && control.id <= 409) {
            EXPECT_EQ(control.check, control.id == 401 || control.id == 405 ? 1u : 0u) << control.id;
        }
    }
    EXPECT_FALSE(fs::exists(util / "Examples"));
    // The order is part of the check: header file, wizard, then library and DLL for the native
    // platform, then the same pair for DirectX.
    EXPECT_EQ(log(), header() + win(inc / "KTWIN.H") + "\r\n" + win(util / "KTWiz.awx") + "\r\n" +
                         win(lib / "KTWVC32.LIB") + "\r\n" + win(sys / "KTW32.DLL") + "\r\n" +
                         win(lib / "KTWVC32D.LIB") + "\r\n" + win(sys / "KTW32DD.DLL") + "\r\n");
    EXPECT_EQ(standin::registry_string(kKey, "RootDir"), win(util));
}

TEST_F(Install, FullInstallWithExamplesAndASecondRunAppends) {
    choose(101, {202}, [] {
        standin::script_dialog_click(405);  // MFC as well as the preset C/C++
        standin::script_dialog_click(IDOK);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{kSuccess});
    for (const char* file : {"KTW60.hlp", "KTLW60.hlp", "KTW.exe", "Tintfold.exe", "Tintpair.exe", "UnInstall.exe"})
        EXPECT_TRUE(fs::is_regular_file(util / file)) << file;
    EXPECT_FALSE(fs::exists(util / "KTWiz.awx"));
    EXPECT_EQ(read_bytes(root / "system" / "KTW32.DLL"), "dll bc");
    // Unticking 202 leaves DirectX out, and with it the library whose name ends in D.
    EXPECT_FALSE(fs::exists(lib / "KTWBC32D.LIB"));
    const fs::path c = util / "Examples" / "C";
    EXPECT_EQ(read_bytes(c / "demo.c"), "int main;");
    EXPECT_EQ(read_bytes(c / "sub" / "more.c"), "more");
    // The picture comes from ExImages.zip, which is unpacked beside the C examples but not beside
    // the MFC ones.
    EXPECT_EQ(read_bytes(c / "pic.bmp"), "BM");
    EXPECT_EQ(read_bytes(util / "Examples" / "MFC" / "mfc.cpp"), "mfc");
    EXPECT_FALSE(fs::exists(util / "Examples" / "MFC" / "pic.bmp"));
    const std::string first = log();
    EXPECT_EQ(first.rfind(header(), 0), 0u);
    // The C line appears twice because two archives, the examples and the images, were unpacked
    // into that directory; each adds its own line.
    const std::string tail = win(c) + "\\*.*\r\n" + win(c) + "\\*.*\r\n" + win(util / "Examples" / "MFC") + "\\*.*\r\n";
    EXPECT_EQ(first.substr(first.size() - tail.size()), tail);

    // Only the scripted input and the recorded dialogs are cleared. The installed files and the
    // log stay, which makes the next run a repeated installation.
    standin::reset_user();
    choose(101, {202}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run(), 0);
    const std::string second = log();
    ASSERT_GT(second.size(), first.size());
    // The old log must survive unchanged as the beginning of the new one. Since header lines start
    // with a semicolon, finding none after that point shows that no second header was written.
    EXPECT_EQ(second.substr(0, first.size()), first);
    EXPECT_EQ(second.find(';', first.size()), std::string::npos);  // no second header
}

// Directories typed with "..", ".", forward or doubled separators name the same places in their
// full form: the files, the log and RootDir all name C:\KTW60 and the directories below it.
TEST_F(Install, DirectoriesTypedInAnyWindowsFormAreKeptInTheirFullForm) {
    standin::script_dialog_click(110);
    standin::script_dialog_click(IDOK);
    standin::script_dialog_click(IDOK);
    // Directory X does not exist. The ".." is resolved in the text alone, so X need not be there,
    // and the check further down shows that it is not created either.
    standin::script_dialog_type(301, "C:\\X\\..\\KTW60\\.");
    standin::script_dialog_type(302, "C:/KTW60//Include");
    standin::script_dialog_type(303, "C:\\\\KTW60\\Lib\\.");
    standin::script_dialog_click(IDOK);
    standin::script_dialog_click(IDCANCEL);  // no examples
    answer_ok();
    EXPECT_EQ(run("/L"), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(ktsetup::Setup().UtilitiesDir, "C:\\KTW60");
    EXPECT_EQ(ktsetup::Setup().IncludeDir, "C:\\KTW60\\Include");
    EXPECT_EQ(ktsetup::Setup().LibraryDir, "C:\\KTW60\\Lib");
    EXPECT_EQ(standin::registry_string(kKey, "RootDir"), "C:\\KTW60");
    // The host side of C:\KTW60. Reading the files here shows that the cleaned names and the real
    // places agree.
    const fs::path home = root / "C" / "KTW60";
    EXPECT_EQ(read_bytes(home / "KTWiz.awx"), "wizard");
    EXPECT_EQ(read_bytes(home / "Include" / "KTWIN.H"), "header");
    EXPECT_EQ(read_bytes(home / "Lib" / "KTWVC32.LIB"), "vc");
    EXPECT_FALSE(fs::exists(root / "C" / "X"));
    const std::string sys = win(root / "system");
    EXPECT_EQ(read_bytes(home / "UnInstall.log"),
              header() + "C:\\KTW60\\Include\\KTWIN.H\r\nC:\\KTW60\\KTWiz.awx\r\nC:\\KTW60\\Lib\\KTWVC32.LIB\r\n" + sys +
                  "\\KTW32.DLL\r\nC:\\KTW60\\Lib\\KTWVC32D.LIB\r\n" + sys + "\\KTW32DD.DLL\r\n");
}

// Archives as bsdtar makes them: zeros after their end record, up to a whole block, and the members
// of an archive of "." named "./...". Members are taken from them by name and whole.
TEST_F(Install, ArchivesMadeByBsdtarInstall) {
    // Each archive gets its own staging directory, so packing "." takes in that archive's files
    // and no others.
    const fs::path dist = root / "dist", staging = root / "staging";
    auto bsdtar = [&](const std::string& archive, const std::string& what,
                      const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, bytes] : files) write_bytes(staging / archive / name, bytes);
        // "what" is left unquoted on purpose of its use: "mfc.cpp res" has to reach bsdtar as two
        // arguments. The paths are quoted, and the redirection replaces the archive that the
        // fixture wrote.
        const std::string command = "cd '" + (staging / archive).string() + "' && bsdtar --format zip -cf - " + what +
                                    " > '" + (dist / (archive + ".zip")).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    };
    // Help.zip and ExImages.zip are not rebuilt, so pic.bmp below still comes from the fixture's
    // own archive.
    bsdtar("Include", ".", {{"KTWIN.H", "header"}});
    bsdtar("Lib", ".", {{"KTWVC32.LIB", "vc"}, {"KTWVC32D.LIB", "vcd"}, {"KTW32.VCC", "dll"}, {"KTW32DD.VCC", "dlldd"}});
    bsdtar("Bin", "KTWiz.awx", {{"KTWiz.awx", "wizard"}});
    bsdtar("ExC", ".", {{"demo.c", "int main;"}, {"sub/more.c", "more"}});
    bsdtar("ExMFC", "mfc.cpp res", {{"mfc.cpp", "mfc"}, {"res/app.ico", "icon"}});
    choose(110, {}, [] { standin::script_dialog_click(IDOK); });  // the preset examples: C/C++ and MFC
    EXPECT_EQ(run("/L"), 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{kSuccess});
    const fs::path sys = root / "system", c = util / "Examples" / "C", mfc = util / "Examples" / "MFC";
    const std::pair<fs::path, std::string> installed[] = {
        {util / "KTWiz.awx", "wizard"}, {inc / "KTWIN.H", "header"}, {lib / "KTWVC32.LIB", "vc"},
        {lib / "KTWVC32D.LIB", "vcd"},  {sys / "KTW32.DLL", "dll"},  {sys / "KTW32DD.DLL", "dlldd"},
        {c / "demo.c", "int main;"},    {c / "sub" / "more.c", "more"}, {c / "pic.bmp", "BM"},
        {mfc / "mfc.cpp", "mfc"},       {mfc / "res" / "app.ico", "icon"},
    };
    for (const auto& [file, bytes] : installed) EXPECT_EQ(read_bytes(file), bytes) << file;
    // Listing the whole tree catches stray entries that checks of single files would miss. It is
    // sorted because directory iteration has no fixed order.
    std::vector<std::string> examples;
    for (const auto& entry : fs::recursive_directory_iterator(util / "Examples"))
        examples.push_back(fs::relative(entry.path(), util / "Examples").string());
    std::sort(examples.begin(), examples.end());
    EXPECT_EQ(examples, (std::vector<std::string>{"C", "C/demo.c", "C/pic.bmp", "C/sub", "C/sub/more.c", "MFC",
                                                  "MFC/mfc.cpp", "MFC/res", "MFC/res/app.ico"}));
}

TEST_F(Install, DelphiUnitsAndWatcomLibrariesAreRenamed) {
    choose(107, {202}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run("/L"), 0);
    EXPECT_EQ(read_bytes(lib / "KTWIN.DCU"), "unit5");
    EXPECT_EQ(read_bytes(root / "system" / "KTW32.DLL"), "dll bc");
    EXPECT_FALSE(fs::exists(lib / "KTWIN.D50"));
    // The include directory was typed in by choose(), yet nothing may be created for it.
    EXPECT_FALSE(fs::exists(inc));  // Delphi has no include directory
    EXPECT_EQ(log(), header() + win(lib / "KTWIN.DCU") + "\r\n" + win(root / "system" / "KTW32.DLL") + "\r\n");

    standin::reset_user();
    // Removing the utilities directory takes the first run's log with it; the library and system
    // directories stay as they were.
    fs::remove_all(util);
    choose(117, {201}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run("/L"), 0);
    // With 201 unticked just the DirectX files are installed. The bytes "vcd" show that the Watcom
    // library is the member KTWVC32D.LIB under another name, and the DLL is the .VCC one.
    EXPECT_EQ(read_bytes(lib / "KTWWC32D.LIB"), "vcd");
    EXPECT_EQ(read_bytes(inc / "KTWIN.H"), "header");
    EXPECT_EQ(read_bytes(root / "system" / "KTW32DD.DLL"), "dlldd vc");
}

TEST_F(Install, FilesThatCouldNotBeWrittenAreNeitherLoggedNorReportedAsInstalled) {
    fs::remove(root / "dist" / "Help.zip");
    // A DLL that is already there must keep its contents when the archive cannot supply a
    // replacement.
    write_bytes(root / "system" / "KTW32.DLL", "someone else's");
    // The library archive now lacks KTW32.VCC. With the two help files of the removed archive that
    // makes the three failures named in the message.
    write_zip(root / "dist" / "Lib.zip", {{"KTWVC32.LIB", "vc"}});
    choose(110, {202}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(standin::message_boxes_shown().size(), 1u);
    const auto box = standin::message_boxes_shown()[0];
    EXPECT_EQ(box.type, kErrorBox);
    EXPECT_EQ(box.text,
              "Kestrelia/Light 6.0 for Windows was not completely installed.\n\n3 file(s) could not be extracted "
              "from the setup archives.");
    const std::string written = log();
    EXPECT_EQ(written.find("KTW60.hlp"), std::string::npos);
    EXPECT_EQ(written.find("KTW32.DLL"), std::string::npos);
    EXPECT_NE(written.find(win(lib / "KTWVC32.LIB") + "\r\n"), std::string::npos);
    EXPECT_EQ(read_bytes(root / "system" / "KTW32.DLL"), "someone else's");
}

// Something other than a file named like the log (here a directory) cannot be the log: it is
// neither opened nor replaced, nothing is written to it, and the installation goes on without a log.
TEST_F(Install, ALogThatCannotBeOpenedIsNotWrittenAndTheInstallationGoesOn) {
    // write_bytes creates the parent directories, so this turns UnInstall.log into a directory
    // with one file in it.
    write_bytes(util / "UnInstall.log" / "inside.txt", "kept");
    choose(110, {202}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run("/L"), 0);
    // The missing log is not reported: the user sees the ordinary success message.
    EXPECT_EQ(box_texts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(read_bytes(util / "KTWiz.awx"), "wizard");
    EXPECT_EQ(read_bytes(inc / "KTWIN.H"), "header");
    EXPECT_EQ(read_bytes(lib / "KTWVC32.LIB"), "vc");
    EXPECT_EQ(read_bytes(root / "system" / "KTW32.DLL"), "dll vc");
    // ASSERT, because the directory iterator below would throw if this were no longer a directory.
    ASSERT_TRUE(fs::is_directory(util / "UnInstall.log"));
    std::vector<fs::path> inside;
    for (const auto& entry : fs::directory_iterator(util / "UnInstall.log")) inside.push_back(entry.path().filename());
    EXPECT_EQ(inside, std::vector<fs::path>{"inside.txt"});
    EXPECT_EQ(read_bytes(util / "UnInstall.log" / "inside.txt"), "kept");
    EXPECT_EQ(standin::registry_string(kKey, "RootDir"), win(util));
}

TEST_F(Install, PathsTooLongForTheSystemAreNotAttempted) {
    // A utilities directory of 250 characters: the wizard's target and the log's path exceed 259.
    util = root / std::string(250 - win(root).size() - 1, 'u');
    // Confirms the length the test rests on: "\KTWiz.awx" adds 10 characters, making 260, and
    // "\UnInstall.log" adds 14, making 264. Both exceed 259.
    ASSERT_EQ(win(util).size(), 250u);
    choose(110, {202}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run("/L"), 0);
    EXPECT_TRUE(fs::is_directory(util));
    EXPECT_TRUE(fs::is_empty(util));  // neither KTWiz.awx nor UnInstall.log
    EXPECT_EQ(read_bytes(lib / "KTWVC32.LIB"), "vc");
    // The wizard file alone is counted; the log that could not be written is not among the files
    // from the archives.
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Kestrelia/Light 6.0 for Windows was not completely installed.\n\n"
                                                    "1 file(s) could not be extracted from the setup archives."});
}

// An archive whose entries all point at one member's data, the form of a zip bomb, is refused by
// the kit; the user is told which archive and why, once however many files were to come from it.
TEST_F(Install, AnArchiveWithOverlappingEntriesIsNamedToTheUser) {
    const fs::path archive = root / "dist" / "Lib.zip";
    write_zip(archive, {{"KTWVC32.LIB", "vc"}, {"KTWVC32D.LIB", "vcd"}, {"KTW32.VCC", "dll"}, {"KTW32DD.VCC", "dlldd"}});
    std::string bytes = read_bytes(archive);
    // Finds each directory entry by its signature and zeroes the four-byte offset 42 bytes into
    // it, so all entries point at the first member. The length stays the same, so the end record
    // still holds and the search can go on from at + 4.
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4))
        bytes.replace(at + 42, 4, 4, '\0');
    write_bytes(archive, bytes);
    choose(110, {}, [] { standin::script_dialog_click(IDCANCEL); });
    EXPECT_EQ(run("/L"), 0);
    // Four files were to come from this archive, two libraries and two DLLs, but its path is
    // listed once.
    EXPECT_EQ(box_texts(), std::vector<std::string>{
                               "Kestrelia/Light 6.0 for Windows was not completely installed.\n\n4 file(s) could not be "
                               "extracted from the setup archives.\n\nNothing was extracted from these setup archives, "
                               "because their entries overlap (a sign of a damaged archive or a zip bomb):\n" +
                               win(archive)});
    EXPECT_FALSE(fs::exists(lib / "KTWVC32.LIB"));
    // The refusal concerns that one archive; the others are still unpacked.
    EXPECT_EQ(read_bytes(inc / "KTWIN.H"), "header");
}

TEST_F(Install, AHostileArchiveWritesNothingOutsideItsDirectory) {
    // Seen from Examples\C, "../../" leads to the utilities directory. The harmless second member
    // shows that refusing the first does not stop the rest of the archive.
    write_zip(root / "dist" / "ExC.zip", {{"../../escaped.c", "bad"}, {"ok.c", "good"}});
    choose(101, {}, [] { standin::script_dialog_click(IDOK); });
    run("/L");
    EXPECT_EQ(read_bytes(util / "Examples" / "C" / "ok.c"), "good");
    ASSERT_EQ(standin::message_boxes_shown().size(), 1u);
    EXPECT_EQ(standin::message_boxes_shown()[0].type, kErrorBox);  // the refused member is a failure
    const std::string written = log();  // the images archive is listed, the refused one is not
    const std::string whole = win(util / "Examples" / "C") + "\\*.*\r\n";
    ASSERT_NE(written.find(whole), std::string::npos);
    // Searching again from one character past the first match finds nothing, so the line occurs
    // exactly once.
    EXPECT_EQ(written.find(whole, written.find(whole) + 1), std::string::npos);
    // This is where the name would lead from Examples\C; the next two checks cover one level
    // higher and one level lower.
    EXPECT_FALSE(fs::exists(util / "escaped.c"));
    EXPECT_FALSE(fs::exists(root / "escaped.c"));
    EXPECT_FALSE(fs::exists(util / "Examples" / "escaped.c"));
}

}  // namespace
