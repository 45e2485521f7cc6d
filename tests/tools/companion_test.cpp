// The Run-Time Manager driven headless: the user's part is a script of menu clicks, keys and
// dialog answers; the results are read from the forms, the registry and the machine's records.
#include <about_box.h>
#include <companion.h>
#include <main_form.h>
#include <texts.h>
#include <tip_list.h>
#include <tips_dialog.h>

#include <standin.h>
#include <standin_forms.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The tests seed and read the program's settings under this key; with a different path the program
// would not see the seeded values.
const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvin Halden Software\\KestreliaLight";

// The authors of entries 1 to 135, written out as they are listed for the tip table.
const std::string kAuthors =
    "2121212121" "2121212121" "2121212212" "1212212111" "2111111121" "2121212121" "1121212121"
    "2121212121" "2121212121" "2122122122" "1221221221" "2222221212" "2122112121" "21212";

// The tests share one pattern: seed the registry, queue the script, call run(), then check what
// was recorded. Checks on live forms have to be queued as script calls, because they need the
// program running.
class Companion : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        // Expected positions further down, such as 640 / 3 or the centred about box, are worked
        // out from this screen size.
        standin::set_display(640, 480, 32);
        standin::set_exe_name("C:\\Ktw60\\rtm.exe");
    }
    void TearDown() override { standin::reset(); }

    // The value is stored as an unsigned DWORD, so -1 goes in as 0xFFFFFFFF; stored() casts it
    // back to -1.
    static void seed(const char* value, int data) {
        standin::registry_set_integer(kKey, value, static_cast<DWORD>(data));
    }
    // A missing value comes back as nullopt, which the tests must be able to tell from a stored 0.
    static std::optional<int> stored(const char* value) {
        auto v = standin::registry_integer(kKey, value);
        return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
    }
    // The whole script must be queued before this call, as it starts the program and returns after
    // it has ended. Script errors are checked here so that a step that could not be carried out
    // fails the test that queued it.
    static void run() {
        ktw::RunCompanion();
        EXPECT_EQ(standin::script_errors(), std::vector<std::string>{});
    }
    // Gives an empty name when no form is active, so a comparison fails instead of following a
    // null pointer.
    static std::string active_name() {
        TForm* form = standin::active_form();
        return form ? form->Name : "";
    }
};

// Bit 1 of the mask stands for the tips of author 1 and bit 2 for those of author 2. The dialog
// opens for a mask above zero, and a missing value counts as 3. So -1 has both bits set and ticks
// both items, but opens no dialog.
TEST_F(Companion, TipMaskSetsTheTicksAndDecidesTheTipDialog) {
    struct Case {
        std::optional<int> mask;
        bool orvin, marlis, dialog;
    };
    const Case cases[] = {
        {std::nullopt, true, true, true}, {0, false, false, false}, {1, true, false, true},
        {2, false, true, true},           {3, true, true, true},    {-1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask ? std::to_string(*c.mask) : "missing");
        // The registry is part of what is reset; without this the mask of the case before would
        // still be there for the "missing" one.
        standin::reset();
        if (c.mask) seed("TipMask", *c.mask);
        // The expectations in the script call count for nothing if the call is never reached, so
        // the flag proves that it ran.
        bool checked = false;
        standin::script_call([&] {
            checked = true;
            EXPECT_EQ(active_name(), c.dialog ? "TipsDlg" : "Form1");
            EXPECT_EQ(ktw::Form1->OptionsShowOrvinsTips->Checked, c.orvin);
            EXPECT_EQ(ktw::Form1->OptionsShowMarlisTips->Checked, c.marlis);
            // The dialog writes the default mask as it opens; the main window alone writes nothing.
            EXPECT_EQ(stored("TipMask").has_value(), c.mask.has_value() || c.dialog);
        });
        run();
        EXPECT_TRUE(checked);
        EXPECT_EQ(standin::modal_forms_shown(), c.dialog ? std::vector<std::string>{"TipsDlg"} : std::vector<std::string>{});
        // At exit the mask is rebuilt from the two ticks, so both -1 and a missing value end up as
        // 3. The dialog was not closed by the script here, and the value is written all the same.
        EXPECT_EQ(stored("TipMask"), (c.orvin ? 1 : 0) + (c.marlis ? 2 : 0));
    }
}

// The about box, the open dialog and the activation of the application each give the main window a
// chance to become active again; none of them may bring the tip dialog back.
TEST_F(Companion, TipDialogShowsOncePerStartWhateverDialogsFollow) {
    standin::script_close();  // the tip dialog
    standin::script_menu("HelpAbout");
    standin::script_key(VK_RETURN);  // OK of the about box
    // The answer has to be waiting before F9 opens the dialog.
    standin::cancel_open_dialog();
    standin::script_key(VK_F9);
    standin::script_activate_application();
    standin::script_call([] { EXPECT_EQ(active_name(), "Form1"); });
    run();
    EXPECT_EQ(standin::modal_forms_shown(), (std::vector<std::string>{"TipsDlg", "AboutBox"}));
    EXPECT_EQ(standin::open_dialogs_shown().size(), 1u);
}

// The entry a start shows: from the stored TipNext, the first entry of a shown set; closing stores the next.
TEST_F(Companion, TipNextChoosesTheEntryAndClosingStoresTheNext) {
    struct Case {
        std::optional<int> tip_next;
        int mask;
        int shown;
        int stored_next;
    };
    // The search starts at TipNext and skips entries of a set that is not shown: 2 with mask 2
    // gives 3, as entry 2 is by author 1. It wraps after 135: 135 with mask 1 passes 135 and 1 and
    // shows 2. Positions outside 1 to 135 start at 1. The stored next is simply the shown entry
    // plus one, with 135 followed by 1, whichever set that next entry is in.
    const Case cases[] = {
        {std::nullopt, 3, 1, 2}, {135, 3, 135, 1}, {2, 2, 3, 4},  {1, 1, 2, 3},    {134, 1, 134, 135},
        {135, 1, 2, 3},          {0, 3, 1, 2},     {-5, 3, 1, 2}, {999, 3, 1, 2}, {136, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip_next ? std::to_string(*c.tip_next) : "missing");
        SCOPED_TRACE(c.mask);
        standin::reset();
        seed("TipMask", c.mask);
        if (c.tip_next) seed("TipNext", *c.tip_next);
        standin::script_call([&] {
            // An ASSERT inside a lambda leaves the lambda only; here it keeps the lines below from
            // reading a dialog that is not open.
            ASSERT_EQ(active_name(), "TipsDlg");
            EXPECT_EQ(ktw::CurrentTip, c.shown);
            // Entries are numbered from 1, but the author string and TipList are indexed from 0.
            const bool orvin = kAuthors[c.shown - 1] == '1';
            EXPECT_EQ(ktw::TipsDlg->Caption, orvin ? "Orvin's tip of the day" : "Marlis's tip of the day");
            EXPECT_EQ(ktw::TipsDlg->ImageOrvin->Visible, orvin);
            EXPECT_EQ(ktw::TipsDlg->ImageMarlis->Visible, !orvin);
            EXPECT_EQ(ktw::TipsDlg->Label1->Caption, ktw::TipList[c.shown - 1].Text.Unscramble());
        });
        standin::script_click("ButtonClose");
        run();
        EXPECT_EQ(stored("TipNext"), c.stored_next);
        // Showing and closing a tip must leave the seeded mask as it was, also when only one set
        // is chosen.
        EXPECT_EQ(stored("TipMask"), c.mask);
    }
}

TEST_F(Companion, NextTipAndEscStepThroughTheShownSetsOnlyCloseEnds) {
    seed("TipMask", 3);
    seed("TipNext", 1);
    std::vector<std::pair<int, std::string>> seen;
    // Notes the entry and its caption at three or more points of the script, so that the whole
    // walk can be compared in one go after the run. It also checks that exactly one of the two
    // pictures is visible.
    auto look = [&] {
        seen.emplace_back(ktw::CurrentTip, ktw::TipsDlg->Caption);
        EXPECT_EQ(ktw::TipsDlg->ImageOrvin->Visible, ktw::TipsDlg->Caption == "Orvin's tip of the day");
        EXPECT_NE(ktw::TipsDlg->ImageMarlis->Visible, ktw::TipsDlg->ImageOrvin->Visible);
    };
    standin::script_call(look);
    standin::script_call([] {
        // Placed at a third of the screen's width and a tenth of its height; the text fills its panel.
        EXPECT_EQ(ktw::TipsDlg->Left, 640 / 3);
        EXPECT_EQ(ktw::TipsDlg->Top, 480 / 10);
        EXPECT_EQ(ktw::TipsDlg->Label1->Width, 345 * 31 / 32);
        EXPECT_EQ(ktw::TipsDlg->Label1->Height, 89);
        EXPECT_TRUE(ktw::TipsDlg->CheckBoxShowTips->Checked);
    });
    standin::script_click("ButtonNextTip");
    standin::script_call(look);
    standin::script_key(VK_ESCAPE);  // Esc presses Next Tip
    standin::script_call(look);
    standin::script_call([] { EXPECT_EQ(active_name(), "TipsDlg"); });
    // Only Marlis's set from here: 4 is Orvin's, so the next shown is 5.
    standin::script_call([] { ktw::Form1->OptionsShowOrvinsTips->Checked = false; });
    // The ticks are read again for each search, so the change made while the dialog is open takes
    // effect with this click.
    standin::script_click("ButtonNextTip");
    standin::script_call(look);
    standin::script_key(VK_RETURN);  // Close is the default button
    standin::script_call([] { EXPECT_EQ(active_name(), "Form1"); });
    run();
    const std::vector<std::pair<int, std::string>> expected = {{1, "Marlis's tip of the day"},
                                                               {2, "Orvin's tip of the day"},
                                                               {3, "Marlis's tip of the day"},
                                                               {5, "Marlis's tip of the day"}};
    EXPECT_EQ(seen, expected);
    // Entry 5 was the last one shown, so 6 is stored, although entry 6 belongs to the set that was
    // just switched off.
    EXPECT_EQ(stored("TipNext"), 6);
    EXPECT_EQ(stored("TipMask"), 2);
}

// With no set to match, a search that only stopped at a fitting entry would go round the table for
// ever. It has to give up after one round, leaving the caption and text empty of any tip.
TEST_F(Companion, WithNoSetShownTheSearchEndsAndThePositionStays) {
    seed("TipMask", 4);  // above zero, yet neither set: the dialog opens and finds nothing
    seed("TipNext", 50);
    standin::script_call([] {
        EXPECT_EQ(ktw::TipsDlg->Caption, "Tip of the Day");
        EXPECT_EQ(ktw::TipsDlg->Label1->Caption, "");
    });
    standin::script_click("ButtonNextTip");
    run();
    // Nothing was shown, so there is no "next" to store and the position stays at 50. The mask is
    // rebuilt from the two empty ticks, which turns the 4 into 0.
    EXPECT_EQ(stored("TipNext"), 50);
    EXPECT_EQ(stored("TipMask"), 0);
}

TEST_F(Companion, ShowTipsCheckBoxAndOptionsMenuWriteTheMaskForTheNextStart) {
    // Unticking the box clears both sets; the next start shows no tip.
    standin::script_click("CheckBoxShowTips");
    // The check box works through the menu ticks of the main window as well as the current mask,
    // so all three must agree at once.
    standin::script_call([] {
        EXPECT_FALSE(ktw::Form1->OptionsShowOrvinsTips->Checked);
        EXPECT_FALSE(ktw::Form1->OptionsShowMarlisTips->Checked);
        EXPECT_EQ(ktw::CurrentTipMask, 0);
    });
    standin::script_click("CheckBoxShowTips");  // ticked again: both sets
    standin::script_call([] { EXPECT_EQ(ktw::CurrentTipMask, 3); });
    // The third click leaves the box unticked for the close that follows.
    standin::script_click("CheckBoxShowTips");
    standin::script_close();
    // The zero is already in the registry while the program is still running.
    standin::script_call([] { EXPECT_EQ(stored("TipMask"), 0); });
    run();
    EXPECT_EQ(stored("TipMask"), 0);

    // A second start in the same test: there is no reset in between, so it reads the mask of 0
    // that the first one left and goes straight to the main window.
    standin::script_call([] { EXPECT_EQ(active_name(), "Form1"); });
    // The menu item toggles its tick, from off to on here, which makes the mask 1 at exit.
    standin::script_menu("OptionsShowOrvinsTips");
    run();
    EXPECT_EQ(standin::modal_forms_shown(), std::vector<std::string>{"TipsDlg"});  // the first start's only
    EXPECT_EQ(stored("TipMask"), 1);

    // The third start finds the mask 1 and opens the dialog again. The list of modal forms goes on
    // growing over the starts, hence two entries.
    standin::script_close();
    run();
    EXPECT_EQ(standin::modal_forms_shown(), (std::vector<std::string>{"TipsDlg", "TipsDlg"}));
}

TEST_F(Companion, UntickingBothTipSetsInTheMenuWritesZeroAtExit) {
    // The tip dialog is modal and must be closed before menu steps can reach the main window.
    standin::script_close();
    standin::script_menu("OptionsShowOrvinsTips");
    standin::script_menu("OptionsShowMarlisTips");
    standin::script_call([] { EXPECT_EQ(stored("TipMask"), 3); });  // the dialog's own value so far
    standin::script_menu("FileExit");
    bool reached = false;
    standin::script_call([&] { reached = true; });  // not in this start: the program has ended
    run();
    EXPECT_FALSE(reached);
    // The one step left is the call queued after FileExit, which shows that the program ended at
    // that command and not because the script ran out.
    EXPECT_EQ(standin::script_left(), 1u);
    EXPECT_EQ(stored("TipMask"), 0);
    // The left-over step is run by this second start, so the flag it refers to must still exist.
    // With the mask at 0 no further tip dialog is added to the record.
    run();
    EXPECT_EQ(standin::modal_forms_shown(), std::vector<std::string>{"TipsDlg"});  // records of both starts
}

TEST_F(Companion, HelpOpensBothFilesFromTheProgramDirectory) {
    // A mask of 0 keeps the tip dialog from opening, so that the first script step goes to the
    // main window. The tests below seed it for the same reason.
    seed("TipMask", 0);
    standin::script_menu("HelpRTM");
    standin::script_menu("HelpKestrelia");
    run();
    const auto jumps = standin::help_jumps();
    ASSERT_EQ(jumps.size(), 2u);
    // The directory is expected in capitals although the program's path was set as Ktw60. The two
    // commands differ in both the file and the topic they open.
    EXPECT_EQ(jumps[0].help_file, "C:\\KTW60\\KTLW60.hlp");
    EXPECT_EQ(jumps[0].topic, "run_time_manager");
    EXPECT_EQ(jumps[1].help_file, "C:\\KTW60\\KTW60.hlp");
    EXPECT_EQ(jumps[1].topic, "contents");
}

TEST_F(Companion, MainWindowLayoutMenuAndPainting) {
    seed("TipMask", 0);
    standin::script_call([] {
        TForm* form = ktw::Form1;
        EXPECT_EQ(Application->Title, "KT/Light Run-Time Manager");
        EXPECT_EQ(form->Caption, "Kestrelia/Light 6.0 for Windows Run-Time Manager");
        // The machine's font has 8 x 13 cells.
        EXPECT_EQ(ktw::CharWidth, 8);
        EXPECT_EQ(ktw::CharHeight, 13);
        // The window is sized from its text: one 8-pixel cell for each character of the notice
        // line, plus 64 pixels. A change of that line changes the expected width with it.
        EXPECT_EQ(form->Width, static_cast<int>(std::string(ktw::text::kNoticeLine).size()) * 8 + 64);
        EXPECT_EQ(form->Height, 9 * 13);
        EXPECT_EQ(form->Left, 64);
        EXPECT_EQ(form->Top, 288);
        EXPECT_EQ(form->BorderIcons, TBorderIcons{biSystemMenu});
        EXPECT_EQ(form->Color, clWhite);
        EXPECT_FALSE(ktw::Form1->Memo1->Visible);
        // The menu tree is flattened into one list, with the items of a menu indented by two
        // blanks and separators shown as "-", so one comparison covers order, captions and access
        // keys.
        std::vector<std::string> menu;
        for (TMenuItem* top : ktw::Form1->MainMenu1->Items) {
            menu.push_back(top->Caption);
            for (TMenuItem* item : top->Items) menu.push_back("  " + item->Caption);
        }
        const std::vector<std::string> expected = {
            "&File",        "  &Run",        "  E&xit",
            "&Templates",   "  &C or C++",   "  C++&Builder",
            "  &C#",        "  &Delphi",     "  &Visual Basic",
            "  Visual Basic .&NET",          "  &PowerBASIC",
            "&Options",     "  Show &Marlis's Tips",          "  Show &Orvin's Tips",
            "&Help",        "  &Run-Time Manager Help",       "  -",
            "  &Kestrelia Help",             "  -",           "  &About"};
        EXPECT_EQ(menu, expected);
        EXPECT_EQ(ktw::Form1->FileRun->ShortCut, VK_F9);

        const auto texts = standin::form_texts(form);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].x, 16);
        EXPECT_EQ(texts[0].y, 13);
        // The painted title says 6.03 while the window's caption says 6.0; they are two separate
        // texts, and both are checked exactly.
        EXPECT_EQ(texts[0].text, "Kestrelia/Light 6.03 for Windows Run-Time Manager");
        EXPECT_EQ(texts[1].x, 16);
        EXPECT_EQ(texts[1].y, 26);
        EXPECT_EQ(texts[1].text, ktw::text::kNoticeLine);
        // The title is drawn into the window: its first row of text is not all white.
        auto pixels = standin::read_client(form->Handle());
        ASSERT_FALSE(pixels.empty());
        // Counts black pixels in the first ten character cells of the title row, an area of 80 x
        // 13. Rows are found with form->Width as their length, so this holds only while the client
        // area is as wide as the form.
        int dark = 0;
        for (int y = 13; y < 26; ++y)
            for (int x = 16; x < 16 + 8 * 10; ++x) dark += pixels[static_cast<size_t>(y) * form->Width + x] == 0;
        EXPECT_GT(dark, 20);
    });
    // The first showing must paint once only; the count then tells whether activation adds exactly
    // one repaint.
    standin::script_call([] { EXPECT_EQ(standin::form_paint_count(ktw::Form1), 1); });
    standin::script_activate_application();  // repaints
    standin::script_call([] { EXPECT_EQ(standin::form_paint_count(ktw::Form1), 2); });
    run();
}

TEST_F(Companion, AboutBoxTexts) {
    seed("TipMask", 0);
    standin::script_menu("HelpAbout");
    standin::script_call([] {
        ASSERT_EQ(active_name(), "AboutBox");
        EXPECT_EQ(standin::control_caption("AboutBox"), "About Kestrelia/Light Run-Time Manager");
        EXPECT_EQ(standin::control_caption("AboutBox", "ProductName"), "Kestrelia/Light for Windows");
        EXPECT_EQ(standin::control_caption("AboutBox", "Version"), "Run-Time Manager Version 6.03");
        EXPECT_EQ(standin::control_caption("AboutBox", "Copyright"), ktw::text::kAboutNotice);
        EXPECT_EQ(standin::control_caption("AboutBox", "ButtonOK"), "OK");
        EXPECT_TRUE(ktw::AboutBox->ButtonOK->Default);
        // A button's ModalResult is what closes a modal form when the button is clicked, so the
        // click on ButtonOK below depends on it.
        EXPECT_EQ(ktw::AboutBox->ButtonOK->ModalResult, mrOk);
        // A negative font height gives the height of the characters themselves in pixels, without
        // the leading.
        EXPECT_EQ(ktw::AboutBox->ProductName->Font.Height, -16);
        EXPECT_TRUE(ktw::AboutBox->ProductName->Font.Bold);
        // Centred on the screen.
        EXPECT_EQ(ktw::AboutBox->Left, (640 - 348) / 2);
        EXPECT_EQ(ktw::AboutBox->Top, (480 - 172) / 2);
    });
    standin::script_click("ButtonOK");
    standin::script_call([] { EXPECT_EQ(active_name(), "Form1"); });
    run();
}

TEST_F(Companion, FileRunCancelledRunsNothing) {
    seed("TipMask", 0);
    // The cancel is set up before the menu command, because the dialog takes its answer when it
    // opens.
    standin::cancel_open_dialog();
    standin::script_menu("FileRun");
    run();
    const auto dialogs = standin::open_dialogs_shown();
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog is recorded even though it was cancelled, so its settings can be checked here;
    // what must be absent is a launch.
    EXPECT_FALSE(dialogs[0].confirmed);
    EXPECT_EQ(dialogs[0].default_ext, "exe");
    EXPECT_EQ(dialogs[0].file_name, "");
    EXPECT_EQ(dialogs[0].filter, "Executable files (*.EXE)|*.EXE");
    EXPECT_EQ(dialogs[0].options, TOpenOptions{ofHideReadOnly});
    EXPECT_TRUE(standin::shell_launches().empty());
}

// The chosen program is started by its path alone: shell characters in its name stay part of the name.
TEST_F(Companion, FileRunStartsTheChosenProgramByItsPath) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time apart. A left-over directory
    // with the same id is removed first, since an old marker file would make the check below pass
    // wrongly.
    const fs::path dir = fs::temp_directory_path() / ("ktw_run_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Run through a shell command line, this name would be split at the semicolon and the part in
    // $( ) carried out.
    const fs::path program = dir / "prog; touch injected $(touch injected2).sh";
    const fs::path marker = dir / "ran";
    {
        std::ofstream out(program);
        out << "#!/bin/sh\necho started > '" << marker.string() << "'\n";
    }
    // The script must be executable, as it is started directly.
    fs::permissions(program, fs::perms::owner_all);
    seed("TipMask", 0);
    standin::answer_open_dialog(program.string());
    standin::script_key(VK_F9);
    HWND main_window = nullptr;
    // The handle has to be taken while the form exists; it is compared with the owner of the
    // launch after the run.
    standin::script_call([&] { main_window = ktw::Form1->Handle(); });
    run();
    // The launched program runs on its own, so without this wait the marker might not be there
    // yet.
    standin::wait_for_launched_programs();
    const auto launches = standin::shell_launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].file, program.string());
    EXPECT_EQ(launches[0].verb, "");
    EXPECT_EQ(launches[0].parameters, "");
    EXPECT_EQ(launches[0].show, SW_SHOW);
    EXPECT_EQ(launches[0].owner, main_window);
    EXPECT_TRUE(launches[0].started);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(dir / "injected"));
    EXPECT_FALSE(fs::exists("injected2"));
    fs::remove_all(dir);
}

// Splits at CR LF and keeps empty lines. The piece after the last break is always added, so n
// breaks give n + 1 lines, and an empty text gives one empty line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// What each Templates command must leave on the clipboard and say.
TEST_F(Companion, TemplatesPutTheirTextOnTheClipboardAndSaySo) {
    enum Style { kC, kDelphi, kBasic };
    struct Case {
        const char* item;
        const char* banner_name;
        size_t lines, characters;
        const char* message_name;
        Style style;
        int trailing_blank_lines;
        bool tabs;
    };
    // The banner and the message do not always use the same name: the first entry has "C or C++"
    // in one and "C/C++" in the other. The line and character counts are exact, so an edit to a
    // template has to be followed here.
    const Case cases[] = {
        {"TemplatesCorCPP", "C or C++", 116, 3758, "C/C++", kC, 0, false},
        {"TemplatesCBuilder", "C++Builder", 65, 2130, "C++Builder", kC, 0, false},
        {"TemplatesCSharp", "C#", 140, 3634, "C#", kC, 4, true},
        {"TemplatesDelphi", "Delphi", 90, 2021, "Delphi", kDelphi, 0, false},
        {"TemplatesVisualBasic", "Visual Basic", 47, 1222, "Visual Basic", kBasic, 0, false},
        {"TemplatesVisualBasicNET", "Visual Basic .NET", 100, 3434, "Visual Basic .NET", kBasic, 1, false},
        {"TemplatesPowerBASIC", "PowerBASIC", 129, 3809, "PowerBASIC", kBasic, 0, false},
    };
    seed("TipMask", 0);
    size_t shown = 0;
    for (const Case& c : cases) {
        standin::script_menu(c.item);
        // The case is captured by reference, which works because the array outlives the run()
        // after the loop.
        standin::script_call([&c, &shown] {
            SCOPED_TRACE(c.item);
            const std::vector<unsigned char> bytes = standin::clipboard_bytes(CF_TEXT);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes.back(), 0);  // text with its terminating zero
            const std::string text(bytes.begin(), bytes.end() - 1);
            EXPECT_EQ(text.find('\0'), std::string::npos);
            EXPECT_EQ(text.size(), c.characters);
            // Every line end is CR LF, and the last line has none.
            for (size_t i = 0; i < text.size(); ++i) {
                // When the last character is a CR, text[i + 1] is the string's own terminating
                // zero, so the check fails cleanly without reading outside the text.
                if (text[i] == '\r') {
                    EXPECT_EQ(text[i + 1], '\n') << "at " << i;
                }
                if (text[i] == '\n' && i > 0) {
                    EXPECT_EQ(text[i - 1], '\r') << "at " << i;
                }
            }
            EXPECT_NE(text.back(), '\n');
            const std::vector<std::string> lines = split_lines(text);
            EXPECT_EQ(lines.size(), c.lines);

            // The banner box.
            ASSERT_GE(lines.size(), 5u);
            // A box line is 1 + 76 + 1 = 78 characters, whichever comment style surrounds it.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].size(), 78u) << "banner line " << i + 1;
            const std::string stars76(76, '*'), blanks76(76, ' ');
            const std::string middle = "Kestrelia for Windows template program for " + std::string(c.banner_name) + ".";
            switch (c.style) {
                case kC:
                    EXPECT_EQ(lines[0], "/" + stars76 + "\\");
                    EXPECT_EQ(lines[1], "*" + blanks76 + "*");
                    // The text stands after two blanks and is filled up to 76. For Delphi it has
                    // 50 characters, so 76 - 2 - 50 = 24 blanks follow and the line comes to 78.
                    EXPECT_EQ(lines[2], "*  " + middle + std::string(76 - 2 - middle.size(), ' ') + "*");
                    EXPECT_EQ(lines[3], lines[1]);
                    EXPECT_EQ(lines[4], "\\" + stars76 + "/");
                    break;
                case kDelphi:
                    // The whole box is one comment, opened by the brace on the first line and
                    // closed by the one on the fifth.
                    EXPECT_EQ(lines[0], "{" + stars76 + "*");
                    EXPECT_EQ(lines[1], "*" + blanks76 + "*");
                    EXPECT_EQ(lines[2], "*  " + middle + std::string(76 - 2 - middle.size(), ' ') + "*");
                    EXPECT_EQ(lines[3], lines[1]);
                    EXPECT_EQ(lines[4], "*" + stars76 + "}");
                    break;
                case kBasic:
                    // Basic comments end with the line, so each line of the box needs its own
                    // apostrophe, and the last line equals the first.
                    EXPECT_EQ(lines[0], "'" + stars76 + "*");
                    EXPECT_EQ(lines[1], "'" + blanks76 + "*");
                    EXPECT_EQ(lines[2], "'  " + middle + std::string(76 - 2 - middle.size(), ' ') + "*");
                    EXPECT_EQ(lines[3], lines[1]);
                    EXPECT_EQ(lines[4], lines[0]);
                    break;
            }

            // Indentation by tabs in C# only, by blanks elsewhere; trailing blanks only where the template has them.
            int trailing = 0, tab_lines = 0, blank_indented = 0;
            for (const std::string& line : lines) {
                // The comparison gives true or false, which adds 1 or 0. The emptiness test must
                // come first, as back() may not be called on an empty string.
                trailing += !line.empty() && line.back() == ' ';
                tab_lines += line.find('\t') != std::string::npos;
                blank_indented += !line.empty() && line[0] == ' ';
            }
            EXPECT_EQ(trailing, c.trailing_blank_lines);
            EXPECT_EQ(tab_lines > 0, c.tabs);
            if (c.tabs) {
                EXPECT_EQ(blank_indented, 0);
            }

            const auto messages = standin::message_dialogs_shown();
            // There must be one message for each command so far. The counter is raised here, late
            // in the check, so a case that stopped earlier is not counted.
            ASSERT_EQ(messages.size(), ++shown);
            EXPECT_EQ(messages.back().text,
                      std::string(c.message_name) + " source code template\r\nhas been copied to the clipboard.");
            EXPECT_EQ(messages.back().type, mtInformation);
            EXPECT_EQ(messages.back().buttons, TMsgDlgButtons{mbOK});
            EXPECT_EQ(messages.back().help_context, 0);
            // The memo only stages the text: nothing stays selected.
            EXPECT_EQ(ktw::Form1->Memo1->SelLength, 0);
        });
    }
    run();
    // Seven cases reached their message check; a script call that was skipped or cut short would
    // leave this number lower.
    EXPECT_EQ(shown, 7u);
}

TEST_F(Companion, TemplateDetailsTheStarterProgramsRelyOn) {
    seed("TipMask", 0);
    auto clipboard_lines = [] {
        const auto bytes = standin::clipboard_bytes(CF_TEXT);
        return split_lines(std::string(bytes.begin(), bytes.end() - 1));
    };
    // Looks for a whole line, indentation included, not for a part of one.
    auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    standin::script_menu("TemplatesCorCPP");
    standin::script_call([&] {
        const auto lines = clipboard_lines();
        // Index 61 is the 62nd line. Its 15 characters of text, 62 blanks and the closing star
        // make the same 78 as the banner.
        EXPECT_EQ(lines[61], "*  WindowProc()" + std::string(62, ' ') + "*");  // the second box
        EXPECT_TRUE(has(lines, "#define vbWidth  640"));
        EXPECT_TRUE(has(lines, "#define vbDepth    8"));
        EXPECT_TRUE(has(lines, "         kt_vbscale(0,vbWidth-1,0,vbHeight-1,0,cxClient-1,0,cyClient-1);"));
        EXPECT_EQ(lines.back(), "}");
    });
    // A second command replaces the first text whole.
    standin::script_menu("TemplatesVisualBasic");
    standin::script_call([&] {
        const auto lines = clipboard_lines();
        // Exactly the length of this template alone; text appended to the first one would give
        // more lines.
        EXPECT_EQ(lines.size(), 47u);
        EXPECT_EQ(lines.back(), "End Sub");
        EXPECT_FALSE(has(lines, "#define vbWidth  640"));
        EXPECT_EQ(standin::clipboard_formats(), std::vector<UINT>{CF_TEXT});
    });
    // The PowerBASIC starter names its equates with their "%", so its buffer is 640 x 480 at 8 bits.
    standin::script_menu("TemplatesPowerBASIC");
    standin::script_call([&] {
        const auto lines = clipboard_lines();
        EXPECT_TRUE(has(lines, "%vbWidth = 640"));
        EXPECT_TRUE(has(lines, "      kt_vbdepth %vbDepth"));
        EXPECT_TRUE(has(lines, "      hVB = kt_vballoc(%vbWidth, %vbHeight)"));
        EXPECT_EQ(lines.back(), "END FUNCTION");
    });
    run();
}

// The C or C++ starter is the reference for how an application uses the library: pasted into a
// C and a C++ file it must compile for 32- and 64-bit Windows against the shipped header alone,
// without a warning. Windows file names are not case-sensitive, so the header is given the name the
// template includes.
TEST_F(Companion, CStarterCompilesAsCAndCppWithTheShippedHeader) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ktw_starter_" + std::to_string(getpid()));
    fs::create_directories(dir / "include");
    // The template's include is looked up on a case-sensitive file system here, so the copy must
    // have exactly this name.
    fs::copy_file(KTWIN_HEADER, dir / "include" / "ktwin.h", fs::copy_options::overwrite_existing);
    seed("TipMask", 0);
    standin::script_menu("TemplatesCorCPP");
    standin::script_call([&] {
        const auto bytes = standin::clipboard_bytes(CF_TEXT);
        ASSERT_FALSE(bytes.empty());
        // The last byte is the clipboard's terminating zero and is not written. Binary mode keeps
        // the CR LF line ends as they are.
        for (const char* name : {"hello.c", "hello.cpp"}) std::ofstream(dir / name, std::ios::binary).write(
            reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() - 1));
    });
    run();
    int compiled = 0;
    for (const char* target : {"i686", "x86_64"})
        for (auto [driver, file] : {std::pair{"gcc", "hello.c"}, std::pair{"g++", "hello.cpp"}}) {
            const std::string compiler = std::string("/usr/bin/") + target + "-w64-mingw32-" + driver;
            // A compiler that is not installed is passed over, so the test checks as many of the
            // four combinations as the machine offers.
            if (!fs::exists(compiler)) continue;
            const fs::path log = dir / (std::string(target) + "-" + file + ".log");
            // -Werror makes a warning fail the command, and the object goes to /dev/null since
            // only the exit status matters. Output is kept in a log, which is printed if the
            // status is not 0.
            const std::string command = compiler + " -Wall -Werror -c -I '" + (dir / "include").string() + "' '" +
                                        (dir / file).string() + "' -o /dev/null > '" + log.string() + "' 2>&1";
            const int status = std::system(command.c_str());
            std::ifstream messages(log);
            EXPECT_EQ(status, 0) << command << "\n" << messages.rdbuf();
            ++compiled;
        }
    fs::remove_all(dir);
    // If none of the compilers was found, nothing has been checked, and the test is reported as
    // skipped instead of passed.
    if (compiled == 0) GTEST_SKIP() << "no mingw-w64 compiler";
}

TEST(TipList, AuthorsAndScrambledTexts) {
    int orvin = 0, marlis = 0;
    for (int i = 0; i < ktw::kTipCount; ++i) {
        const ktw::TTipEntry& entry = ktw::TipList[i];
        // The author string holds digits, so taking '0' away gives the author number 1 or 2 to
        // compare with the entry.
        EXPECT_EQ(entry.Author, kAuthors[i] - '0') << "entry " << i + 1;
        orvin += entry.Author == 1;
        marlis += entry.Author == 2;
        const std::string text = entry.Text.Unscramble();
        ASSERT_FALSE(text.empty());
        // Scrambling keeps the length, so the stored size is also the length of the displayed
        // text.
        EXPECT_EQ(text.size(), entry.Text.size());
        // Stored unreadable: the stored bytes are not the displayed text.
        EXPECT_NE(std::string(reinterpret_cast<const char*>(entry.Text.stored()), entry.Text.size()), text);
        // Tips must be plain printable ASCII, from the blank up to '~', with no control characters
        // or line breaks.
        for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "entry " << i + 1;
    }
    // 65 + 70 = 135, the number of entries listed in kAuthors.
    EXPECT_EQ(orvin, 65);
    EXPECT_EQ(marlis, 70);
}

}  // namespace
