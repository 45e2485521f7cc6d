// Step 2: application type, DirectDraw display method and the Animate method.
#include "option_steps.h"
#include "wizard_ids.h"

namespace {

// What each library starts with, and falls back to when an answer is one it does not offer.
struct Choice {
    int type, method, animate;
};
constexpr Choice kDirectXInitial{3, 0, 1};
constexpr Choice kNativeInitial{0, -1, 0};

}  // namespace

CAppTypeStepDlg::CAppTypeStepDlg() : CPictureStepDlg(IDD_APP_TYPE_STEP) {}

void CAppTypeStepDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Radio(dx, IDC_TYPE_SIMPLE, Type);
    DDX_Radio(dx, IDC_METHOD_BLIT, Method);
    DDX_Check(dx, IDC_ANIMATE, Animate);
}

BOOL CAppTypeStepDlg::OnInitDialog() {
    CPictureStepDlg::OnInitDialog();
    Initialized = 1;
    UpdateControls();
    const Choice& initial = IsMacroDefined("KT_DIRECTX") ? kDirectXInitial : kNativeInitial;
    Type = initial.type;
    Method = initial.method;
    Animate = initial.animate;
    UpdateData(FALSE);
    return TRUE;
}

void CAppTypeStepDlg::UpdateControls() {
    if (!Initialized) return;
    UpdateData(TRUE);
    const bool native = IsMacroDefined("KT_NATIVE");
    // After a library change an earlier answer may name a type or method the library does not
    // offer; its controls are disabled, so it would be committed unseen. Fall back instead.
    const bool offered = native ? Type >= 0 && Type <= 2 : Type == 0 || Type == 3;
    if (!offered) {
        const Choice& initial = native ? kNativeInitial : kDirectXInitial;
        Type = initial.type;
        Method = initial.method;
        Animate = initial.animate;
    }
    if (native) Method = -1;
    else if (Method < 0) Method = kDirectXInitial.method;

    EnableItem(IDC_TYPE_SDI, native);
    EnableItem(IDC_TYPE_MDI, native);
    EnableItem(IDC_TYPE_FULL, !native);
    EnableItem(IDC_METHOD_BLIT, !native);
    EnableItem(IDC_METHOD_FLIP, !native);
    EnableItem(IDC_ANIMATE, Type != 2);
    if (Type == 2) Animate = 0;
    UpdateData(FALSE);
}

void CAppTypeStepDlg::OnCommand(int id, int code) {
    if (code != BN_CLICKED) return;
    if (id >= IDC_TYPE_SIMPLE && id <= IDC_TYPE_FULL) {
        UpdateControls();
        Invalidate();  // the picture follows the type
    }
}

int CAppTypeStepDlg::GetBitmapID() {
    UpdateData(TRUE);
    switch (Type) {
    case 0: return IDB_SIMPLE;
    case 1: return IDB_SDI;
    case 2: return IDB_MDI;
    case 3: return IDB_FULL_SCREEN;
    default: return -1;
    }
}

BOOL CAppTypeStepDlg::CommitStep() {
    if (!UpdateData(TRUE)) return FALSE;
    DefineMacro("KT_SIMPLE", Type == 0);
    DefineMacro("KT_SDI", Type == 1);
    DefineMacro("KT_MDI", Type == 2);
    DefineMacro("KT_FULL", Type == 3);
    SetMacro("KT_FRAME_BASE_CLASS", Type == 2 ? "CMDIFrameWnd" : "CFrameWnd");
    DefineMacro("KT_BLIT", Method == 0);
    DefineMacro("KT_FLIP", Method == 1);
    DefineMacro("KT_ANIMATE", Animate != 0);
    return TRUE;
}
