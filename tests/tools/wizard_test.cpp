// The project wizard driven through the wizard host: step sequencing, default macros, each option
// step's controls and the macros it stores, the window-styles dialog and the class names step.
#include <gtest/gtest.h>

#include <option_steps.h>
#include <project_wizard.h>
#include <standin_wizard.h>
#include <wizard_ids.h>

namespace sw = standin_wizard;

namespace {

class WizardLibrary : public ::testing::Environment {
public:
    void SetUp() override { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }
    void TearDown() override {
        sw::reset();
        DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
    }
};
const auto* const library_env = ::testing::AddGlobalTestEnvironment(new WizardLibrary);

std::string macro(const std::string& name) {
    auto d = sw::dictionary();
    auto it = d.find(name);
    return it == d.end() ? "<absent>" : it->second;
}
bool defined(const std::string& name) { return sw::dictionary().count(name) != 0; }

class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        sw::reset();
        sw::begin("Demo");
    }
    void TearDown() override { sw::reset(); }

    // Moves forward from the current page until the given step is shown.
    void go_to(int step) {
        while (sw::page() < step) ASSERT_TRUE(sw::next()) << "stuck on page " << sw::page();
        while (sw::page() > step) ASSERT_TRUE(sw::back());
    }
    void choose_directx() {
        go_to(1);
        sw::click(IDC_LIB_DIRECTX);
    }
    // Library and application type; leaves the wizard on step 2.
    void choose(bool directx, int type_id) {
        go_to(1);
        sw::click(directx ? IDC_LIB_DIRECTX : IDC_LIB_NATIVE);
        go_to(2);
        sw::click(type_id);
    }
};

TEST_F(Wizard, LibraryRegistersTheWizardAndInitSetsTitleAndStepCount) {
    EXPECT_EQ(sw::registered_wizard(), &TheWizard());
    EXPECT_EQ(sw::step_count(), 5);
    EXPECT_EQ(sw::dictionary(), (std::map<std::string, std::string>{{"MFCDLL", "1"},
                                                                     {"KT_TITLE", "Kestrelia for Windows"},
                                                                     {"KT_TITLE_CPP", "Kestrelia for Windows"},
                                                                     {"KT_TITLE_RC", "Kestrelia for Windows"}}));
    EXPECT_EQ(TheWizard().DefaultsPending, 1);
    ASSERT_NE(TheWizard().Chooser, nullptr);
    for (int i = 1; i <= 5; ++i) EXPECT_NE(TheWizard().Chooser->Steps[static_cast<std::size_t>(i)], nullptr);
    EXPECT_EQ(TheWizard().Chooser->Steps[0], nullptr);
}

TEST_F(Wizard, FilterKeepsWin32AndPowerMacintoshInOrder) {
    const std::list<std::string> offered{"Win32 (x86)", "Win32 (WCE SH)", "Power Macintosh", "Macintosh",
                                         "Win32 (WCE MIPS)", "Win32 (WCE x86em)", "Win32 (NKPC)", "win32 (x86)",
                                         "Win32 (ALPHA)", "Win3"};
    EXPECT_EQ(sw::offer_platforms(offered), (std::list<std::string>{"Win32 (x86)", "Power Macintosh", "Win32 (ALPHA)"}));
}

TEST_F(Wizard, DefaultsAreSetOnceOnTheFirstForwardMove) {
    ASSERT_TRUE(sw::next());
    EXPECT_EQ(sw::page(), 1);
    const std::map<std::string, std::string> expected{
        {"KT_APP_CLASS", "CDemoApp"}, {"KT_APP_BASE_CLASS", "CWinApp"}, {"KT_FRAME_CLASS", "CMainFrame"},
        {"KT_FRAME_BASE_CLASS", "CFrameWnd"}, {"KT_FRAME_FILE", "MainFrame"}, {"KT_VIEW_CLASS", "CChildView"},
        {"KT_VIEW_BASE_CLASS", "CWnd"}, {"KT_VIEW_FILE", "ChildView"}, {"KT_CHILD_FRAME_CLASS", "CChildFrame"},
        {"KT_CHILD_FRAME_BASE_CLASS", "CMDIChildWnd"}, {"KT_CHILD_FRAME_FILE", "ChildFrm"},
        {"KT_SW_ARG", "m_nCmdShow"}, {"KT_NATIVE", "1"}, {"KT_SIMPLE", "1"}, {"KT_COMMENTS", "1"},
        {"KT_CLIENTSIZE", "1"}, {"KT_PALETTE", "1"}, {"KT_WIDTH", "640"}, {"KT_HEIGHT", "480"},
        {"KT_DEPTH", "8"}, {"Root", "Demo"}, {"root", "demo"}, {"ROOT", "DEMO"}, {"KT_ROOT_SYMBOL", "DEMO"}};
    for (const auto& [k, v] : expected) EXPECT_EQ(macro(k), v) << k;
    EXPECT_EQ(TheWizard().DefaultsPending, 0);

    TheWizard().m_Dictionary.SetAt("KT_WIDTH", "321");
    ASSERT_TRUE(sw::back());
    EXPECT_EQ(sw::page(), 0);
    EXPECT_EQ(sw::current(), nullptr);
    EXPECT_EQ(TheWizard().Chooser->Index, 0);
    sw::set_project_name("Other Game");
    ASSERT_TRUE(sw::next());
    EXPECT_EQ(sw::current(), TheWizard().Chooser->Steps[1]);
    EXPECT_EQ(macro("KT_WIDTH"), "321");
    EXPECT_EQ(macro("KT_APP_CLASS"), "CDemoApp");
    // The resource symbols follow the name the host has just set.
    EXPECT_EQ(macro("ROOT"), "OTHER GAME");
    EXPECT_EQ(macro("KT_ROOT_SYMBOL"), "OTHER_GAME");
}

TEST_F(Wizard, ChooserIndexStaysWithinItsTable) {
    CStepChooser& chooser = *TheWizard().Chooser;
    EXPECT_EQ(chooser.PreviousStep(nullptr), nullptr);
    EXPECT_EQ(chooser.Index, 0);
    go_to(5);
    EXPECT_FALSE(sw::next());  // Next is not offered on the last step
    EXPECT_EQ(chooser.NextStep(sw::current()), nullptr);
    EXPECT_EQ(chooser.Index, 5);
    EXPECT_EQ(chooser.PreviousStep(sw::current()), chooser.Steps[4]);
}

TEST_F(Wizard, ProjectNameThatIsNotAFileNameIsRefused) {
    for (const char* bad : {"", "..", "a/b", "..\\x", "c:x"}) {
        sw::set_project_name(bad);
        EXPECT_FALSE(sw::next()) << bad;
        EXPECT_EQ(sw::page(), 0);
    }
    sw::set_project_name("Good");
    EXPECT_TRUE(sw::next());
}

// The project name gives the application's files (Name.h, Name.cpp, Name.rc...), which on the
// target's file system, where case does not count, must be neither another file of the project nor
// a header its code includes: such names are refused on the host's page, where they are typed,
// before the project can be finished. Which application type will be chosen is not known yet, so
// the files of the view and the MDI child frame count as well.
TEST_F(Wizard, ProjectNamesThatWouldClashWithItsFilesAreRefused) {
    const char* const file = "The project name is already used by another file of the project.";
    const char* const header = "The project name is already used by a header the generated code includes.";
    const std::pair<const char*, const char*> cases[] = {
        {"KTWin", header},       {"ktwin", header},      {"KTFWIN", header},    {"ktiwin", header},
        {"afxres", header},      {"afxprint", header},   {"AfxWin", header},    {"windows", header},
        {"StdAfx", file},        {"stdafx", file},       {"Resource", file},    {"MainFrame", file},
        {"mainframe", file},     {"ChildView", file},    {"CHILDFRM", file},    {"KTWin.h", nullptr},
        {"KTWinDemo", nullptr},  {"ReadMe", nullptr},    {"Toolbar", nullptr},  {"StdAfx2", nullptr},
        {"Main Frame", nullptr}, {"res", nullptr},
    };
    for (const auto& [name, refusal] : cases) {
        SCOPED_TRACE(name);
        sw::reset();
        sw::begin(name);
        EXPECT_EQ(sw::next(), refusal == nullptr);
        if (refusal) {
            EXPECT_EQ(sw::page(), 0);
            ASSERT_EQ(sw::messages(), std::vector<std::string>{refusal});
            // Nothing of the refused name is kept: a good name goes on as if it had been typed first.
            EXPECT_EQ(TheWizard().DefaultsPending, 1);
            sw::set_project_name("Demo");
            ASSERT_TRUE(sw::next());
            EXPECT_EQ(macro("KT_APP_CLASS"), "CDemoApp");
            EXPECT_EQ(macro("KT_ROOT_SYMBOL"), "DEMO");
        } else {
            EXPECT_EQ(sw::page(), 1);
            EXPECT_TRUE(sw::messages().empty());
        }
    }
}

// Going back to the host's page compares the new project name with the file names step 5 holds
// now, and Finish is not offered there, so a project always goes through that comparison.
TEST_F(Wizard, ProjectNameTypedAgainIsComparedWithTheClassesStepsFileNames) {
    choose(false, IDC_TYPE_SDI);
    go_to(5);
    sw::select(IDC_CLASS_LIST, 2);
    sw::type(IDC_FILE_NAME, "Game");
    go_to(0);
    sw::set_project_name("GAME");
    EXPECT_FALSE(sw::finish());
    EXPECT_FALSE(sw::next());
    EXPECT_EQ(sw::page(), 0);
    EXPECT_EQ(sw::messages(), std::vector<std::string>{"The project name is already used by another file of the project."});
    sw::set_project_name("MainFrame");  // still the frame's
    EXPECT_FALSE(sw::next());
    sw::set_project_name("ChildView");  // free: the view's files are Game.h and Game.cpp now
    ASSERT_TRUE(sw::next());
    go_to(4);
    ASSERT_TRUE(sw::finish());
    EXPECT_EQ(macro("root"), "childview");
    EXPECT_EQ(macro("KT_VIEW_FILE"), "Game");
}

TEST_F(Wizard, SecondRunStartsFromAnEmptyDictionary) {
    choose(false, IDC_TYPE_MDI);
    go_to(4);
    sw::set_modal_script([](CDialogBase&) { sw::click(IDC_MAIN_MAXIMIZED); return IDOK; });
    sw::click(IDC_WINDOW_STYLES);
    ASSERT_TRUE(sw::finish());
    EXPECT_TRUE(defined("KT_MDI"));
    EXPECT_EQ(TheWizard().Chooser, nullptr);  // ExitWizard destroyed the steps

    sw::begin("Other");
    EXPECT_EQ(sw::dictionary().size(), 4u);  // MFCDLL and the title's three forms
    go_to(2);
    ASSERT_TRUE(sw::finish());
    EXPECT_TRUE(defined("KT_SIMPLE"));
    for (const char* stale : {"KT_MDI", "KT_FRAME_STYLES", "KT_FRAME_STYLE_FLAGS", "KT_KIDMGR"})
        EXPECT_FALSE(defined(stale)) << stale;
    EXPECT_EQ(macro("KT_SW_ARG"), "m_nCmdShow");
    EXPECT_EQ(macro("Root"), "Other");
}

TEST_F(Wizard, LibraryStepStoresItsAnswers) {
    go_to(1);
    EXPECT_EQ(sw::text(IDC_TITLE), "Kestrelia for Windows");
    EXPECT_TRUE(sw::checked(IDC_LIB_NATIVE));
    EXPECT_TRUE(sw::checked(IDC_COMMENTS_YES));
    EXPECT_TRUE(sw::checked(IDC_MFC_SHARED));
    ASSERT_TRUE(sw::next());
    EXPECT_TRUE(defined("KT_NATIVE") && !defined("KT_DIRECTX") && defined("MFCDLL") && defined("KT_COMMENTS"));

    ASSERT_TRUE(sw::back());
    sw::click(IDC_LIB_DIRECTX);
    sw::click(IDC_COMMENTS_NO);
    sw::click(IDC_MFC_STATIC);
    sw::click(IDC_FONTS);
    sw::click(IDC_IMAGE);
    sw::type(IDC_TITLE, "My Game");
    ASSERT_TRUE(sw::next());
    EXPECT_TRUE(defined("KT_DIRECTX"));
    for (const char* off : {"KT_NATIVE", "MFCDLL", "KT_COMMENTS"}) EXPECT_FALSE(defined(off)) << off;
    EXPECT_EQ(macro("KT_FONTS"), "1");
    EXPECT_EQ(macro("KT_IMAGE"), "1");
    EXPECT_EQ(macro("KT_TITLE"), "My Game");
}

TEST_F(Wizard, AppTypeStepOffersWhatTheLibrarySupports) {
    go_to(2);  // native
    EXPECT_TRUE(sw::checked(IDC_TYPE_SIMPLE));
    EXPECT_FALSE(sw::checked(IDC_METHOD_BLIT) || sw::checked(IDC_METHOD_FLIP));
    EXPECT_FALSE(sw::checked(IDC_ANIMATE));
    EXPECT_TRUE(sw::enabled(IDC_TYPE_SDI) && sw::enabled(IDC_TYPE_MDI));
    EXPECT_FALSE(sw::enabled(IDC_TYPE_FULL) || sw::enabled(IDC_METHOD_BLIT) || sw::enabled(IDC_METHOD_FLIP));

    sw::click(IDC_ANIMATE);
    sw::click(IDC_TYPE_MDI);
    EXPECT_FALSE(sw::enabled(IDC_ANIMATE));
    EXPECT_FALSE(sw::checked(IDC_ANIMATE));
    EXPECT_GT(sw::current()->Invalidations(), 0);
    ASSERT_TRUE(sw::next());
    EXPECT_TRUE(defined("KT_MDI"));
    EXPECT_EQ(macro("KT_FRAME_BASE_CLASS"), "CMDIFrameWnd");
    for (const char* off : {"KT_SIMPLE", "KT_SDI", "KT_FULL", "KT_BLIT", "KT_FLIP", "KT_ANIMATE"})
        EXPECT_FALSE(defined(off)) << off;
}

TEST_F(Wizard, AppTypeStepOpensWithFullScreenBlittingAndAnimateForDirectX) {
    choose_directx();
    go_to(2);
    EXPECT_TRUE(sw::checked(IDC_TYPE_FULL));
    EXPECT_TRUE(sw::checked(IDC_METHOD_BLIT));
    EXPECT_TRUE(sw::checked(IDC_ANIMATE));
    EXPECT_FALSE(sw::enabled(IDC_TYPE_SDI) || sw::enabled(IDC_TYPE_MDI));
    EXPECT_TRUE(sw::enabled(IDC_TYPE_FULL) && sw::enabled(IDC_METHOD_FLIP));
    sw::click(IDC_METHOD_FLIP);
    ASSERT_TRUE(sw::next());
    EXPECT_TRUE(defined("KT_FULL") && defined("KT_FLIP") && defined("KT_ANIMATE"));
    EXPECT_FALSE(defined("KT_BLIT"));
    EXPECT_EQ(macro("KT_FRAME_BASE_CLASS"), "CFrameWnd");
}

// After a library change, an answer the new library does not offer is not committed unseen.
TEST_F(Wizard, AppTypeFallsBackWhenTheLibraryChanges) {
    choose(false, IDC_TYPE_SDI);
    go_to(1);
    sw::click(IDC_LIB_DIRECTX);
    go_to(2);
    EXPECT_TRUE(sw::checked(IDC_TYPE_FULL));
    EXPECT_TRUE(sw::checked(IDC_METHOD_BLIT));
    sw::click(IDC_METHOD_FLIP);
    ASSERT_TRUE(sw::next());
    EXPECT_TRUE(defined("KT_FULL"));
    EXPECT_FALSE(defined("KT_SDI"));

    go_to(1);
    sw::click(IDC_LIB_NATIVE);
    go_to(2);
    EXPECT_TRUE(sw::checked(IDC_TYPE_SIMPLE));
    EXPECT_FALSE(sw::checked(IDC_METHOD_BLIT) || sw::checked(IDC_METHOD_FLIP));
    ASSERT_TRUE(sw::next());
    EXPECT_TRUE(defined("KT_SIMPLE"));
    for (const char* off : {"KT_FULL", "KT_FLIP", "KT_BLIT"}) EXPECT_FALSE(defined(off)) << off;
}

TEST_F(Wizard, PicturePanelAndStepBitmaps) {
    struct Case {
        int type_id;
        int bitmap;
    };
    go_to(2);
    for (Case c : {Case{IDC_TYPE_SIMPLE, 120}, Case{IDC_TYPE_SDI, 119}, Case{IDC_TYPE_MDI, 118}}) {
        sw::click(c.type_id);
        auto ops = sw::paint();
        ASSERT_EQ(ops.size(), 4u);
        EXPECT_EQ(ops[0].kind, PaintOp::FillPattern);
        EXPECT_EQ(ops[0].bitmap, 130);
        EXPECT_EQ(ops[0].rect.right, 180);   // 120 dialog units
        EXPECT_EQ(ops[0].rect.bottom, 322);  // 198 dialog units
        EXPECT_EQ(ops[1].colour, RGB(128, 128, 128));
        EXPECT_EQ(ops[1].rect.left, 180);
        EXPECT_EQ(ops[2].colour, RGB(255, 255, 255));
        EXPECT_EQ(ops[2].rect.left, 181);
        EXPECT_EQ(ops[3].kind, PaintOp::Blit);
        EXPECT_EQ(ops[3].bitmap, c.bitmap);
        EXPECT_EQ(ops[3].rect.left, 16);
        EXPECT_EQ(ops[3].rect.right - ops[3].rect.left, 195);
        EXPECT_EQ(ops[3].rect.bottom - ops[3].rect.top, 147);
    }
    go_to(3);
    struct Bars {
        bool tool, status;
        int bitmap;
    };
    for (Bars b : {Bars{true, true, 119}, Bars{true, false, 122}, Bars{false, true, 121}, Bars{false, false, 132}}) {
        if (sw::checked(IDC_TOOL_BAR) != b.tool) sw::click(IDC_TOOL_BAR);
        if (sw::checked(IDC_STATUS_BAR) != b.status) sw::click(IDC_STATUS_BAR);
        EXPECT_EQ(sw::paint().back().bitmap, b.bitmap);
    }
    go_to(4);
    EXPECT_EQ(sw::paint().back().bitmap, 123);
    go_to(5);
    EXPECT_EQ(sw::paint().back().bitmap, 131);
}

TEST_F(Wizard, ControlsStepFollowsLibraryAndType) {
    struct Case {
        bool directx;
        int type_id;
        bool offered;
    };
    for (Case c : {Case{false, IDC_TYPE_SDI, true}, Case{false, IDC_TYPE_MDI, true}, Case{false, IDC_TYPE_SIMPLE, false},
                   Case{true, IDC_TYPE_FULL, false}, Case{true, IDC_TYPE_SIMPLE, false}}) {
        choose(c.directx, c.type_id);
        go_to(3);
        for (int id : {IDC_TOOL_BAR, IDC_STATUS_BAR, IDC_3D_CONTROLS, IDC_ACTIVEX}) EXPECT_EQ(sw::checked(id), c.offered) << id;
        for (int id : {IDC_TOOL_BAR, IDC_STATUS_BAR, IDC_LOOK_NORMAL, IDC_LOOK_REBAR}) EXPECT_EQ(sw::enabled(id), c.offered) << id;
    }
    choose(false, IDC_TYPE_SDI);
    go_to(3);
    sw::click(IDC_LOOK_REBAR);
    sw::click(IDC_ACTIVEX);
    ASSERT_TRUE(sw::next());
    EXPECT_TRUE(defined("KT_TOOL_BAR") && defined("KT_STATUS_BAR") && defined("KT_3DCTL") && defined("KT_TB_REBAR"));
    EXPECT_FALSE(defined("KT_TB_NORMAL") || defined("KT_AXSUP"));
    go_to(3);
    sw::click(IDC_TOOL_BAR);
    ASSERT_TRUE(sw::next());
    EXPECT_FALSE(defined("KT_TOOL_BAR") || defined("KT_TB_REBAR") || defined("KT_TB_NORMAL"));
}

TEST_F(Wizard, FeaturesStepForcedValuesByType) {
    choose(false, IDC_TYPE_MDI);
    go_to(4);
    EXPECT_TRUE(sw::checked(IDC_ABOUT_BOX));
    EXPECT_FALSE(sw::enabled(IDC_ABOUT_BOX));
    EXPECT_TRUE(sw::checked(IDC_KID_MANAGER) && sw::enabled(IDC_KID_MANAGER));
    EXPECT_TRUE(sw::enabled(IDC_PRINTING));
    EXPECT_EQ(sw::text(IDC_MRU_COUNT), "0");
    EXPECT_EQ(sw::text(IDC_WIDTH), "640");

    choose(true, IDC_TYPE_FULL);
    go_to(4);
    for (int id : {IDC_MRU_COUNT, IDC_MRU_SPIN, IDC_CLIENT_SIZE, IDC_WINDOW_STYLES, IDC_PRINTING, IDC_KID_MANAGER})
        EXPECT_FALSE(sw::enabled(id)) << id;
    EXPECT_FALSE(sw::checked(IDC_CLIENT_SIZE) || sw::checked(IDC_ABOUT_BOX));
    ASSERT_TRUE(sw::finish());
    EXPECT_FALSE(defined("KT_CLIENTSIZE") || defined("KT_ABOUT_BOX") || defined("KT_KIDMGR"));
}

// The button follows an application type changed after going back.
TEST_F(Wizard, WindowStylesButtonFollowsTheTypeOnEveryForwardMove) {
    choose(true, IDC_TYPE_FULL);
    go_to(4);
    EXPECT_FALSE(sw::enabled(IDC_WINDOW_STYLES));
    go_to(2);
    sw::click(IDC_TYPE_SIMPLE);
    go_to(4);
    EXPECT_TRUE(sw::enabled(IDC_WINDOW_STYLES));
    go_to(2);
    sw::click(IDC_TYPE_FULL);
    go_to(4);
    EXPECT_FALSE(sw::enabled(IDC_WINDOW_STYLES));
}

TEST_F(Wizard, RecentFileCountIsValidated) {
    go_to(4);
    sw::type(IDC_MRU_COUNT, "abc");
    EXPECT_FALSE(sw::next());
    EXPECT_EQ(sw::page(), 4);
    ASSERT_FALSE(sw::messages().empty());
    EXPECT_FALSE(defined("KT_USE_MRU"));
    EXPECT_EQ(macro("KT_WIDTH"), "640");

    sw::type(IDC_MRU_COUNT, " 4 ");
    sw::type(IDC_WIDTH, "800");
    ASSERT_TRUE(sw::next());
    EXPECT_EQ(macro("KT_USE_MRU"), "1");
    EXPECT_EQ(macro("KT_NUM_MRU"), "4");
    EXPECT_EQ(macro("KT_WIDTH"), "800");
    ASSERT_TRUE(sw::back());
    sw::type(IDC_MRU_COUNT, "0");
    ASSERT_TRUE(sw::next());
    EXPECT_FALSE(defined("KT_USE_MRU"));
}

TEST_F(Wizard, WindowStylesDialog) {
    choose(false, IDC_TYPE_SDI);
    go_to(4);
    // Only "Maximize box" and "Thick frame" chosen: unticking the system menu unticks both boxes,
    // ticking "Maximize box" ticks it again.
    sw::set_modal_script([](CDialogBase&) {
        EXPECT_TRUE(sw::checked(IDC_MAIN_SYSMENU) && sw::checked(IDC_MAIN_THICK));
        EXPECT_FALSE(sw::checked(IDC_MAIN_MAXIMIZED) || sw::checked(IDC_CHILD_MINIMIZED));
        EXPECT_TRUE(sw::enabled(IDC_MAIN_THICK));
        EXPECT_FALSE(sw::enabled(IDC_CHILD_THICK));  // not MDI
        sw::click(IDC_MAIN_SYSMENU);
        EXPECT_FALSE(sw::checked(IDC_MAIN_MINBOX) || sw::checked(IDC_MAIN_MAXBOX));
        sw::click(IDC_MAIN_MAXBOX);
        EXPECT_TRUE(sw::checked(IDC_MAIN_SYSMENU));
        sw::click(IDC_MAIN_MINIMIZED);
        sw::click(IDC_MAIN_MAXIMIZED);
        EXPECT_FALSE(sw::checked(IDC_MAIN_MINIMIZED));
        return IDOK;
    });
    sw::click(IDC_WINDOW_STYLES);
    EXPECT_EQ(macro("KT_FRAME_STYLE_FLAGS"), "WS_SYSMENU | WS_MAXIMIZEBOX | WS_THICKFRAME");
    EXPECT_EQ(macro("KT_FRAME_STYLES"), "1");
    EXPECT_EQ(macro("KT_SW_ARG"), "SW_MAXIMIZE");
    EXPECT_EQ(macro("KT_CHILD_FRAME_STYLE_FLAGS"), "WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME");

    // Cancel changes nothing; an OK with neither show box ticked goes back to the normal show state.
    sw::set_modal_script([](CDialogBase&) {
        EXPECT_FALSE(sw::checked(IDC_MAIN_MAXIMIZED));  // every run starts from the defaults
        sw::click(IDC_MAIN_THICK);
        return IDCANCEL;
    });
    sw::click(IDC_WINDOW_STYLES);
    EXPECT_EQ(macro("KT_FRAME_STYLE_FLAGS"), "WS_SYSMENU | WS_MAXIMIZEBOX | WS_THICKFRAME");
    sw::set_modal_script([](CDialogBase&) {
        for (int id : {IDC_MAIN_SYSMENU, IDC_MAIN_THICK}) sw::click(id);
        return IDOK;
    });
    sw::click(IDC_WINDOW_STYLES);
    EXPECT_EQ(macro("KT_SW_ARG"), "m_nCmdShow");
    EXPECT_EQ(macro("KT_FRAME_STYLE_FLAGS"), "");
    EXPECT_FALSE(defined("KT_FRAME_STYLES"));
}

TEST_F(Wizard, WindowStylesChildBoxesInMdi) {
    choose(false, IDC_TYPE_MDI);
    go_to(4);
    sw::set_modal_script([](CDialogBase&) {
        EXPECT_TRUE(sw::enabled(IDC_CHILD_MAXIMIZED));
        sw::click(IDC_CHILD_MAXIMIZED);
        sw::click(IDC_CHILD_MINIMIZED);
        EXPECT_FALSE(sw::checked(IDC_CHILD_MAXIMIZED));
        for (int id : {IDC_CHILD_MINBOX, IDC_CHILD_MAXBOX, IDC_CHILD_THICK}) sw::click(id);
        return IDOK;
    });
    sw::click(IDC_WINDOW_STYLES);
    EXPECT_EQ(macro("KT_CHILD_FRAME_MINIMIZED"), "1");
    EXPECT_FALSE(defined("KT_CHILD_FRAME_MAXIMIZED"));
    EXPECT_FALSE(defined("KT_CHILD_FRAME_STYLES"));
    EXPECT_EQ(macro("KT_FRAME_STYLES"), "1");
}

TEST_F(Wizard, ClassesStepListsAndRenames) {
    choose(false, IDC_TYPE_MDI);
    go_to(5);
    EXPECT_EQ(sw::list_items(IDC_CLASS_LIST),
              (std::vector<std::string>{"CDemoApp", "CMainFrame", "CChildView", "CChildFrame"}));
    EXPECT_EQ(sw::list_selection(IDC_CLASS_LIST), 0);
    EXPECT_EQ(sw::text(IDC_CLASS_NAME), "CDemoApp");
    EXPECT_EQ(sw::text(IDC_BASE_CLASS), "CWinApp");
    EXPECT_EQ(sw::text(IDC_FILE_NAME), "Demo");

    sw::select(IDC_CLASS_LIST, 3);
    sw::type(IDC_CLASS_NAME, "CKidFrame");
    sw::type(IDC_FILE_NAME, "KidFrm");
    sw::select(IDC_CLASS_LIST, 0);
    EXPECT_EQ(macro("KT_CHILD_FRAME_CLASS"), "CKidFrame");
    EXPECT_EQ(macro("KT_CHILD_FRAME_FILE"), "KidFrm");
    // Renaming the application's file and finishing without selecting another entry stores it.
    sw::type(IDC_FILE_NAME, "Game");
    ASSERT_TRUE(sw::finish());
    EXPECT_EQ(macro("Root"), "Game");
    EXPECT_EQ(macro("root"), "Game");
    EXPECT_EQ(macro("ROOT"), "Game");
    EXPECT_EQ(macro("KT_ROOT_SYMBOL"), "Game");
}

TEST_F(Wizard, ClassesStepRefusesFileNamesOutsideTheProject) {
    go_to(5);
    EXPECT_EQ(sw::list_items(IDC_CLASS_LIST), (std::vector<std::string>{"CDemoApp", "CMainFrame"}));
    for (const char* bad : {"..\\evil", "../evil", "", "a:b"}) {
        sw::type(IDC_FILE_NAME, bad);
        EXPECT_FALSE(sw::finish()) << bad;
        EXPECT_EQ(macro("Root"), "Demo");
    }
    sw::select(IDC_CLASS_LIST, 1);  // refused too: the selection stays on the entry to correct
    EXPECT_EQ(sw::list_selection(IDC_CLASS_LIST), 0);
    sw::type(IDC_FILE_NAME, "Fine");
    sw::select(IDC_CLASS_LIST, 1);
    sw::type(IDC_FILE_NAME, "sub/Frame");
    EXPECT_FALSE(sw::back());
    EXPECT_EQ(macro("KT_FRAME_FILE"), "MainFrame");
    EXPECT_EQ(macro("Root"), "Fine");
}

// A file name another generated file already has would make the later file replace the earlier
// one, and a header the generated code includes would be hidden by the project's file of its name:
// the project's own StdAfx and Resource files, the other entries' files and those headers are
// refused, whatever their case. Every entry counts, listed or not: going back and choosing another
// application type lists it again, and Finish may then be pressed before this step.
TEST_F(Wizard, ClassesStepRefusesFileNamesOfOtherProjectFiles) {
    const char* const file = "The file name is already used by another file of the project.";
    const char* const header = "The file name is already used by a header the generated code includes.";
    struct Case {
        int type, entry;
        const char* name;
        const char* refusal;  // the message, or null when the name is accepted
    };
    const Case cases[] = {
        {IDC_TYPE_SDI, 1, "StdAfx", file},       {IDC_TYPE_SDI, 1, "resource", file},
        {IDC_TYPE_SDI, 1, "ChildView", file},    {IDC_TYPE_SDI, 2, "DEMO", file},
        {IDC_TYPE_SDI, 0, "MainFrame", file},    {IDC_TYPE_SDI, 1, "ChildFrm", file},
        {IDC_TYPE_SIMPLE, 0, "childview", file}, {IDC_TYPE_MDI, 3, "childview", file},
        {IDC_TYPE_SDI, 1, "ktwin", header},      {IDC_TYPE_MDI, 3, "KTWIN", header},
        {IDC_TYPE_SDI, 2, "KtIWin", header},     {IDC_TYPE_SDI, 1, "afxres", header},
        {IDC_TYPE_SDI, 0, "afxprint", header},   {IDC_TYPE_SDI, 0, "ktfwin", header},
        {IDC_TYPE_SDI, 1, "MainFrame", nullptr}, {IDC_TYPE_MDI, 3, "KidFrm", nullptr},
        {IDC_TYPE_SDI, 1, "afxprint", nullptr},  {IDC_TYPE_SDI, 1, "ReadMe", nullptr},
        {IDC_TYPE_SDI, 0, "Toolbar", nullptr},   {IDC_TYPE_SDI, 1, "ktwin.h", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + c.name);
        sw::reset();
        sw::begin("Demo");
        choose(false, c.type);
        go_to(5);
        sw::select(IDC_CLASS_LIST, c.entry);
        sw::type(IDC_FILE_NAME, c.name);
        const std::size_t shown = sw::messages().size();
        EXPECT_EQ(sw::finish(), c.refusal == nullptr);
        ASSERT_EQ(sw::messages().size(), shown + (c.refusal ? 1 : 0));
        if (c.refusal) {
            EXPECT_EQ(sw::page(), 5);
            EXPECT_EQ(sw::messages().back(), c.refusal);
        }
    }
}

// The class names become C++ identifiers of the project: a name that is not one, or that another
// class of the project already has (another listed entry, a base class, a type the templates
// define themselves), is refused with a message and the step stays open; so is the class of an entry
// that is not listed now, which going back to another application type lists again. The base class
// must be an identifier as well.
TEST_F(Wizard, ClassesStepRefusesClassNamesThatAreNotIdentifiersOrTaken) {
    const char* const not_identifier = "The class name must be a C++ identifier.";
    const char* const taken = "The class name is already used by another class of the project.";
    const char* const bad_base = "The base class must be a C++ identifier.";
    struct Case {
        int type, entry, edit;
        const char* name;
        const char* refusal;  // the message, or null when the name is accepted
    };
    const Case cases[] = {
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "", not_identifier},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "Main Frame", not_identifier},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "2Frame", not_identifier},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "C-Frame", not_identifier},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "class", not_identifier},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "CDemoApp", taken},
        {IDC_TYPE_SDI, 0, IDC_CLASS_NAME, "CChildView", taken},
        {IDC_TYPE_SDI, 2, IDC_CLASS_NAME, "CWnd", taken},  // its own base class
        {IDC_TYPE_SDI, 2, IDC_CLASS_NAME, "CFrameWnd", taken},
        {IDC_TYPE_SDI, 0, IDC_CLASS_NAME, "CAboutDlg", taken},
        {IDC_TYPE_MDI, 3, IDC_CLASS_NAME, "CChildView", taken},
        {IDC_TYPE_MDI, 1, IDC_CLASS_NAME, "TChildInfo", taken},
        {IDC_TYPE_SDI, 1, IDC_BASE_CLASS, "", bad_base},
        {IDC_TYPE_SDI, 1, IDC_BASE_CLASS, "CFrame Wnd", bad_base},
        {IDC_TYPE_SIMPLE, 1, IDC_CLASS_NAME, "CChildView", taken},
        {IDC_TYPE_SDI, 0, IDC_CLASS_NAME, "CChildFrame", taken},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "_Game2Frame", nullptr},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "CMainFrame", nullptr},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "CDemoapp", nullptr},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "kt_frame", nullptr},
        {IDC_TYPE_SDI, 1, IDC_CLASS_NAME, "CFrameWindow", nullptr},
        {IDC_TYPE_MDI, 2, IDC_CLASS_NAME, "IDR_DemoTYPES", nullptr},
        {IDC_TYPE_SDI, 2, IDC_CLASS_NAME, "MAINFRAME_H_INCLUDED", nullptr},
    };
    const char* const class_macro[] = {"KT_APP_CLASS", "KT_FRAME_CLASS", "KT_VIEW_CLASS", "KT_CHILD_FRAME_CLASS"};
    const char* const default_class[] = {"CDemoApp", "CMainFrame", "CChildView", "CChildFrame"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " '" + c.name + "'");
        sw::reset();
        sw::begin("Demo");
        choose(false, c.type);
        go_to(5);
        sw::select(IDC_CLASS_LIST, c.entry);
        sw::type(c.edit, c.name);
        const std::size_t shown = sw::messages().size();
        EXPECT_EQ(sw::finish(), c.refusal == nullptr);
        ASSERT_EQ(sw::messages().size(), shown + (c.refusal ? 1 : 0));
        if (c.refusal) {
            EXPECT_EQ(sw::page(), 5);
            EXPECT_EQ(sw::messages().back(), c.refusal);
            // Moving to another entry is refused as well, and the selection stays to be corrected.
            sw::select(IDC_CLASS_LIST, c.entry == 0 ? 1 : 0);
            EXPECT_EQ(sw::list_selection(IDC_CLASS_LIST), c.entry);
            EXPECT_EQ(sw::messages().size(), shown + 2);
            EXPECT_EQ(macro(class_macro[c.entry]), default_class[c.entry]);
        } else {
            EXPECT_EQ(macro(class_macro[c.entry]), c.name);
        }
    }
}

// Names the generated code already uses (classes and functions of the class library, Windows and
// the library, its members and variables, the macros it uses), the names the library's header
// declares, the symbols the generated files define (resource symbols, include guards) and the
// class library's classes the generated classes derive from, directly or through others, would
// break the project: refused with a message, like the other names.
TEST_F(Wizard, ClassesStepRefusesNamesOfTheGeneratedCode) {
    const char* const used = "The class name is already used by the generated code or its headers.";
    struct Case {
        int type, entry;
        const char* name;
    };
    const Case cases[] = {
        {IDC_TYPE_SIMPLE, 1, "NULL"},        {IDC_TYPE_SIMPLE, 1, "TRUE"},     {IDC_TYPE_SIMPLE, 0, "FALSE"},
        {IDC_TYPE_SIMPLE, 1, "CWnd"},        {IDC_TYPE_SDI, 2, "theApp"},      {IDC_TYPE_SDI, 1, "CMDIChildWnd"},
        {IDC_TYPE_SIMPLE, 1, "CString"},     {IDC_TYPE_SIMPLE, 0, "BOOL"},     {IDC_TYPE_SIMPLE, 1, "kt_vbinit"},
        {IDC_TYPE_MDI, 3, "m_hDC"},          {IDC_TYPE_SIMPLE, 1, "IDR_MAINFRAME"}, {IDC_TYPE_SIMPLE, 1, "_T"},
        {IDC_TYPE_SIMPLE, 0, "KT_API"},      {IDC_TYPE_SIMPLE, 0, "KT_DX_FLIP"}, {IDC_TYPE_SIMPLE, 1, "interface"},
        {IDC_TYPE_SIMPLE, 1, "DELETE"},      {IDC_TYPE_SIMPLE, 1, "kt_setcolor"}, {IDC_TYPE_SDI, 2, "kt_getmaxx"},
        {IDC_TYPE_SIMPLE, 0, "kt_ddsetup"},  {IDC_TYPE_SIMPLE, 1, "KTWIN_H"},     {IDC_TYPE_MDI, 2, "IDR_DemoTYPE"},
        {IDC_TYPE_SIMPLE, 1, "IDR_DEMOTYPE"}, {IDC_TYPE_SIMPLE, 1, "IDR_GameTYPE"}, {IDC_TYPE_SIMPLE, 1, "STDAFX_H_INCLUDED_"},
        {IDC_TYPE_SDI, 2, "MAINFRAME_H_INCLUDED_"}, {IDC_TYPE_SIMPLE, 1, "DEMO_H_INCLUDED_"},
        {IDC_TYPE_MDI, 2, "CFrameWnd"},      {IDC_TYPE_SIMPLE, 0, "CObject"},   {IDC_TYPE_SIMPLE, 1, "CCmdTarget"},
        {IDC_TYPE_SIMPLE, 1, "CWinThread"},  {IDC_TYPE_SDI, 0, "CMDIFrameWnd"}, {IDC_TYPE_SIMPLE, 1, "CDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::reset();
        sw::begin("Demo");
        choose(false, c.type);
        go_to(5);
        sw::select(IDC_CLASS_LIST, c.entry);
        sw::type(IDC_CLASS_NAME, c.name);
        const std::size_t shown = sw::messages().size();
        EXPECT_FALSE(sw::finish());
        ASSERT_EQ(sw::messages().size(), shown + 1);
        EXPECT_EQ(sw::messages().back(), used);
        EXPECT_EQ(sw::page(), 5);
    }
}

// A project name that is a file name but no identifier gives an application class that is one,
// and the same whether Finish is pressed before the classes step or on it: each run of other
// characters becomes one '_', and a name the classes step would refuse (here the base class
// itself) gets another '_' before "App".
TEST_F(Wizard, ApplicationClassOfAnyProjectNameIsTheSameOnEveryPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"My Game", "CMy_GameApp"}, {"my-app", "Cmy_appApp"}, {"3D", "C3DApp"},     {"a  +b", "Ca_bApp"},
        {"Caf\xc3\xa9", "CCaf_App"},  {"Win", "CWin_App"},      {"Demo_", "CDemo_App"},
    };
    for (const auto& [project, app_class] : cases) {
        for (int finish_on : {1, 4, 5}) {
            SCOPED_TRACE(std::string(project) + " on step " + std::to_string(finish_on));
            sw::reset();
            sw::begin(project);
            go_to(finish_on);
            if (finish_on == 5) {
                EXPECT_EQ(sw::list_items(IDC_CLASS_LIST).at(0), app_class);
            }
            const std::size_t shown = sw::messages().size();
            ASSERT_TRUE(sw::finish());
            EXPECT_EQ(sw::messages().size(), shown);
            EXPECT_EQ(macro("KT_APP_CLASS"), app_class);
        }
    }
}

// The list follows the type chosen after going back, and names committed earlier are kept.
TEST_F(Wizard, ClassesStepRefreshesOnEveryForwardMove) {
    choose(false, IDC_TYPE_SDI);
    go_to(5);
    EXPECT_EQ(sw::list_items(IDC_CLASS_LIST).size(), 3u);
    sw::select(IDC_CLASS_LIST, 1);
    sw::type(IDC_CLASS_NAME, "CGameFrame");
    go_to(2);
    sw::click(IDC_TYPE_MDI);
    go_to(5);
    EXPECT_EQ(sw::list_items(IDC_CLASS_LIST),
              (std::vector<std::string>{"CDemoApp", "CGameFrame", "CChildView", "CChildFrame"}));
    EXPECT_EQ(macro("KT_FRAME_BASE_CLASS"), "CMDIFrameWnd");
    ASSERT_TRUE(sw::finish());
    EXPECT_EQ(macro("KT_FRAME_BASE_CLASS"), "CMDIFrameWnd");
    EXPECT_EQ(macro("KT_FRAME_CLASS"), "CGameFrame");
}

TEST_F(Wizard, StepDialogTemplates) {
    struct Step {
        int index, template_id;
    };
    for (Step s : {Step{1, 129}, Step{2, 130}, Step{3, 131}, Step{4, 132}, Step{5, 1014}}) {
        go_to(s.index);
        EXPECT_EQ(sw::current()->TemplateId(), s.template_id);
        const DialogResource* d = FindDialogResource(s.template_id);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->child);
        EXPECT_EQ(d->cx, 303);
        EXPECT_EQ(d->cy, 197);
        for (const DialogItem& item : d->items) EXPECT_GE(item.x, 145) << item.id;
    }
    const DialogResource* styles = FindDialogResource(IDD_WINDOW_STYLES);
    ASSERT_NE(styles, nullptr);
    EXPECT_STREQ(styles->caption, "Window Style Settings");
    EXPECT_FALSE(styles->child);
}

}  // namespace
