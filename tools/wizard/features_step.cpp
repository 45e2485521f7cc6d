// Step 4: features, default resolution and depth, recent-file count, and the window-styles dialog.
#include "option_steps.h"
#include "wizard_ids.h"

// Builds the list in place: the first name goes in bare and each later one gets the separator
// before it, so WS_SYSMENU followed by WS_THICKFRAME gives "WS_SYSMENU | WS_THICKFRAME".
void JoinStyleFlag(std::string& list, const char* name) {
    if (!list.empty()) list += " | ";
    list += name;
}

// ---- window styles ----

CWindowStylesDlg::CWindowStylesDlg() : CDialogBase(IDD_WINDOW_STYLES) {}

// OnWindowStyles reads these members once DoModal has returned IDOK, so a new check box needs a
// line here before its state can reach the macros.
void CWindowStylesDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_MAIN_THICK, MainThick);
    DDX_Check(dx, IDC_MAIN_MINBOX, MainMinBox);
    DDX_Check(dx, IDC_MAIN_MAXBOX, MainMaxBox);
    DDX_Check(dx, IDC_MAIN_SYSMENU, MainSysMenu);
    DDX_Check(dx, IDC_MAIN_MINIMIZED, MainMinimized);
    DDX_Check(dx, IDC_MAIN_MAXIMIZED, MainMaximized);
    DDX_Check(dx, IDC_CHILD_THICK, ChildThick);
    DDX_Check(dx, IDC_CHILD_MINBOX, ChildMinBox);
    DDX_Check(dx, IDC_CHILD_MAXBOX, ChildMaxBox);
    DDX_Check(dx, IDC_CHILD_MINIMIZED, ChildMinimized);
    DDX_Check(dx, IDC_CHILD_MAXIMIZED, ChildMaximized);
}

BOOL CWindowStylesDlg::OnInitDialog() {
    CDialogBase::OnInitDialog();
    // The application type is read from the wizard's macros as the dialog opens. KT_FULL greys the
    // main-frame boxes, and the child-frame boxes are usable only under KT_MDI.
    const bool full = CPictureStepDlg::IsMacroDefined("KT_FULL");
    const bool mdi = CPictureStepDlg::IsMacroDefined("KT_MDI");
    for (int id : {IDC_MAIN_THICK, IDC_MAIN_MINBOX, IDC_MAIN_MAXBOX, IDC_MAIN_SYSMENU, IDC_MAIN_MINIMIZED,
                   IDC_MAIN_MAXIMIZED})
        EnableWindow(id, !full);
    for (int id : {IDC_CHILD_THICK, IDC_CHILD_MINBOX, IDC_CHILD_MAXBOX, IDC_CHILD_MINIMIZED, IDC_CHILD_MAXIMIZED})
        EnableWindow(id, mdi);
    return TRUE;
}

// Keeps the boxes consistent while the user clicks, by changing the checked state of the controls
// directly; the dialog's members are not touched here.
void CWindowStylesDlg::OnCommand(int id, int code) {
    if (code != BN_CLICKED) return;
    auto box = [this](int box_id) { return GetDlgItem(box_id); };
    // A box the dialog does not have is skipped when set, and reads as unticked in the test below.
    auto set = [&](int box_id, bool value) {
        if (DialogControl* c = box(box_id)) c->checked = value;
    };
    auto is = [&](int box_id) { return box(box_id) && box(box_id)->checked; };
    switch (id) {
    // The minimise and maximise boxes depend on the system menu: unticking the menu clears both,
    // and ticking either one ticks the menu again. The tests look at the state after the click.
    case IDC_MAIN_SYSMENU:
        if (!is(IDC_MAIN_SYSMENU)) {
            set(IDC_MAIN_MINBOX, false);
            set(IDC_MAIN_MAXBOX, false);
        }
        break;
    case IDC_MAIN_MINBOX:
    case IDC_MAIN_MAXBOX:
        if (is(id)) set(IDC_MAIN_SYSMENU, true);
        break;
    // The two start states exclude each other. The other box is cleared even when the click
    // unticked this one, which leaves neither ticked: the normal show state.
    case IDC_MAIN_MINIMIZED: set(IDC_MAIN_MAXIMIZED, false); break;
    case IDC_MAIN_MAXIMIZED: set(IDC_MAIN_MINIMIZED, false); break;
    case IDC_CHILD_MINIMIZED: set(IDC_CHILD_MAXIMIZED, false); break;
    case IDC_CHILD_MAXIMIZED: set(IDC_CHILD_MINIMIZED, false); break;
    default: break;
    }
}

// ---- the step ----

CFeaturesStepDlg::CFeaturesStepDlg() : CPictureStepDlg(IDD_FEATURES_STEP) {}

void CFeaturesStepDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_MRU_SPIN, Spin);
    DDX_Check(dx, IDC_ABOUT_BOX, About);
    DDX_Check(dx, IDC_PRINTING, Printing);
    DDX_Check(dx, IDC_CLIENT_SIZE, ClientSize);
    DDX_Check(dx, IDC_PALETTE, Palette);
    DDX_Check(dx, IDC_KID_MANAGER, KidManager);
    DDX_Text(dx, IDC_MRU_COUNT, RecentFiles);
    DDX_Text(dx, IDC_DEPTH, Depth);
    DDX_Text(dx, IDC_HEIGHT, Height);
    DDX_Text(dx, IDC_WIDTH, Width);
}

BOOL CFeaturesStepDlg::OnInitDialog() {
    CPictureStepDlg::OnInitDialog();
    // UpdateControls returns at once while this is zero, so it has to be set before the call
    // below.
    Initialized = 1;
    Spin.SetRange(0, 25);
    Spin.SetPos(0);
    UpdateControls();
    // UpdateControls has already sent its values to the controls, so changing About here takes a
    // second UpdateData(FALSE) to show.
    if (IsMacroDefined("KT_MDI") || IsMacroDefined("KT_SDI")) {
        About = 1;
        UpdateData(FALSE);
    }
    return TRUE;
}

// Derives the step's state from the application type macros. About, KidManager and ClientSize are
// overwritten on each run past the first test, so the user's earlier ticks in them do not survive
// it.
void CFeaturesStepDlg::UpdateControls() {
    if (!Initialized) return;
    const bool full = IsMacroDefined("KT_FULL");
    EnableItem(IDC_PRINTING, IsMacroDefined("KT_NATIVE"));
    if (IsMacroDefined("KT_MDI")) {
        // Under KT_MDI the about box is ticked and locked, while the kid manager is ticked but
        // left for the user to change.
        About = 1;
        EnableItem(IDC_ABOUT_BOX, false);
        KidManager = 1;
        EnableItem(IDC_KID_MANAGER, true);
    } else {
        // Without KT_MDI, the about box starts ticked and can be changed only if neither KT_FULL
        // nor KT_SIMPLE is defined; either of them leaves it unticked and greyed.
        About = !full && !IsMacroDefined("KT_SIMPLE") ? 1 : 0;
        EnableItem(IDC_ABOUT_BOX, About == 1);
        KidManager = 0;
        EnableItem(IDC_KID_MANAGER, false);
    }
    ClientSize = full ? 0 : 1;
    for (int id : {IDC_MRU_COUNT, IDC_MRU_SPIN, IDC_CLIENT_SIZE}) EnableItem(id, !full);
    // Refreshed on every forward move, not only at the first initialisation, so the button
    // follows an application type changed after going back.
    EnableItem(IDC_WINDOW_STYLES, !full);
    UpdateData(FALSE);
}

void CFeaturesStepDlg::OnCommand(int id, int code) {
    if (code == BN_CLICKED && id == IDC_WINDOW_STYLES) OnWindowStyles();
}

int CFeaturesStepDlg::GetBitmapID() { return IDB_FEATURES; }

// An OK writes its macros straight away instead of waiting for CommitStep. Any other result
// returns before the first write, so what an earlier OK chose stays.
void CFeaturesStepDlg::OnWindowStyles() {
    CWindowStylesDlg dialog;
    if (dialog.DoModal() != IDOK) return;
    std::string main_list;
    if (dialog.MainSysMenu) JoinStyleFlag(main_list, "WS_SYSMENU");
    if (dialog.MainMinBox) JoinStyleFlag(main_list, "WS_MINIMIZEBOX");
    if (dialog.MainMaxBox) JoinStyleFlag(main_list, "WS_MAXIMIZEBOX");
    if (dialog.MainThick) JoinStyleFlag(main_list, "WS_THICKFRAME");
    DefineMacro("KT_CHILD_FRAME_MAXIMIZED", dialog.ChildMaximized != 0);
    DefineMacro("KT_CHILD_FRAME_MINIMIZED", dialog.ChildMinimized != 0);
    std::string child_list;
    if (dialog.ChildMinBox) JoinStyleFlag(child_list, "WS_MINIMIZEBOX");
    if (dialog.ChildMaxBox) JoinStyleFlag(child_list, "WS_MAXIMIZEBOX");
    if (dialog.ChildThick) JoinStyleFlag(child_list, "WS_THICKFRAME");
    // Each run of the dialog starts from its defaults, so an OK with neither box ticked means the
    // normal show state, not whatever an earlier OK chose.
    if (dialog.MainMaximized) SetMacro("KT_SW_ARG", "SW_MAXIMIZE");
    else if (dialog.MainMinimized) SetMacro("KT_SW_ARG", "SW_MINIMIZE");
    else SetMacro("KT_SW_ARG", "m_nCmdShow");
    SetMacro("KT_FRAME_STYLE_FLAGS", main_list);
    SetMacro("KT_CHILD_FRAME_STYLE_FLAGS", child_list);
    // These two say whether each list holds any flag, so they have to come after the last
    // JoinStyleFlag call for that list.
    DefineMacro("KT_FRAME_STYLES", !main_list.empty());
    DefineMacro("KT_CHILD_FRAME_STYLES", !child_list.empty());
}

BOOL CFeaturesStepDlg::CommitStep() {
    // A failed transfer ends the step before any macro is touched, so the values of an earlier
    // commit are not half replaced.
    if (!UpdateData(TRUE)) return FALSE;
    DefineMacro("KT_ABOUT_BOX", About != 0);
    DefineMacro("KT_PRINTING", Printing != 0);
    DefineMacro("KT_CLIENTSIZE", ClientSize != 0);
    DefineMacro("KT_PALETTE", Palette != 0);
    DefineMacro("KT_KIDMGR", KidManager != 0);
    DefineMacro("KT_USE_MRU", RecentFiles > 0);
    // A count of 4 is stored as "4". A count of 0 only passes false for KT_USE_MRU and leaves
    // KT_NUM_MRU as it was.
    if (RecentFiles > 0) SetMacro("KT_NUM_MRU", std::to_string(RecentFiles));
    SetMacro("KT_WIDTH", Width);
    SetMacro("KT_HEIGHT", Height);
    SetMacro("KT_DEPTH", Depth);
    return TRUE;
}
