// Step 3: toolbar, status bar, 3D and ActiveX controls, and the toolbar look.
#include "option_steps.h"
#include "wizard_ids.h"

// Asks which bars and control support the project gets, and turns the answers into macros.
// UpdateControls presets the boxes from the library and application type chosen earlier,
// UpdateData carries values between controls and members, and CommitStep defines the macros.
CControlsStepDlg::CControlsStepDlg() : CPictureStepDlg(IDD_CONTROLS_STEP) {}

void CControlsStepDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Check(dx, IDC_3D_CONTROLS, Controls3D);
    DDX_Check(dx, IDC_ACTIVEX, ActiveX);
    DDX_Check(dx, IDC_TOOL_BAR, ToolBar);
    DDX_Check(dx, IDC_STATUS_BAR, StatusBar);
    DDX_Radio(dx, IDC_LOOK_NORMAL, Look);
}

BOOL CControlsStepDlg::OnInitDialog() {
    CPictureStepDlg::OnInitDialog();
    // Must come before UpdateControls, which returns at once while this is unset.
    Initialized = 1;
    UpdateControls();
    return TRUE;
}

// Every forward move into the step resets the four boxes from the earlier answers.
void CControlsStepDlg::UpdateControls() {
    if (!Initialized) return;
    // A native SDI project gets all four boxes ticked; a DirectX or simple one gets them cleared
    // and the bar and look controls disabled, while 3D and ActiveX can still be ticked.
    const bool a = IsMacroDefined("KT_NATIVE") && !IsMacroDefined("KT_SIMPLE");
    for (int id : {IDC_TOOL_BAR, IDC_STATUS_BAR, IDC_LOOK_NORMAL, IDC_LOOK_REBAR}) EnableItem(id, a);
    ToolBar = StatusBar = Controls3D = ActiveX = a ? 1 : 0;
    UpdateData(FALSE);
}

void CControlsStepDlg::OnCommand(int id, int code) {
    if (code == BN_CLICKED && (id == IDC_TOOL_BAR || id == IDC_STATUS_BAR)) Invalidate();
}

int CControlsStepDlg::GetBitmapID() {
    UpdateData(TRUE);
    if (ToolBar && StatusBar) return IDB_SDI;
    if (ToolBar) return IDB_TOOL_BAR;
    if (StatusBar) return IDB_STATUS_BAR;
    return IDB_NO_BARS;
}

BOOL CControlsStepDlg::CommitStep() {
    if (!UpdateData(TRUE)) return FALSE;
    DefineMacro("KT_3DCTL", Controls3D != 0);
    DefineMacro("KT_AXSUP", ActiveX != 0);
    DefineMacro("KT_TOOL_BAR", ToolBar != 0);
    DefineMacro("KT_STATUS_BAR", StatusBar != 0);
    // Without a toolbar neither look macro is defined, whatever Look holds.
    DefineMacro("KT_TB_NORMAL", ToolBar != 0 && Look == 0);
    DefineMacro("KT_TB_REBAR", ToolBar != 0 && Look == 1);
    return TRUE;
}
