// Step 1: library variant, comments, MFC linkage, add-on products and the application title.
#include "option_steps.h"
#include "project_wizard.h"
#include "wizard_ids.h"

// InitWizard calls SetTitle before it creates the steps, so the lookup finds the starting title.
CLibraryStepDlg::CLibraryStepDlg() : CPictureStepDlg(IDD_LIBRARY_STEP) { LookupMacro("KT_TITLE", Title); }

void CLibraryStepDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_TITLE, Title);
    DDX_Radio(dx, IDC_LIB_DIRECTX, Library);
    DDX_Radio(dx, IDC_COMMENTS_YES, Comments);
    DDX_Radio(dx, IDC_MFC_SHARED, Mfc);
    DDX_Check(dx, IDC_FONTS, Fonts);
    DDX_Check(dx, IDC_IMAGE, Image);
}

BOOL CLibraryStepDlg::CommitStep() {
    // A failed exchange returns before any macro changes, so the dictionary keeps the earlier
    // answers.
    if (!UpdateData(TRUE)) return FALSE;
    // Both keys are written on each commit: Library 0 sets KT_DIRECTX and also removes the
    // KT_NATIVE that SetDefaultMacros had set.
    DefineMacro("KT_DIRECTX", Library == 0);
    DefineMacro("KT_NATIVE", Library == 1);
    DefineMacro("MFCDLL", Mfc == 0);
    DefineMacro("KT_COMMENTS", Comments == 0);
    DefineMacro("KT_FONTS", Fonts != 0);
    DefineMacro("KT_IMAGE", Image != 0);
    // SetTitle also renews the escaped KT_TITLE_CPP and KT_TITLE_RC, which SetMacro would leave
    // stale.
    TheWizard().SetTitle(Title);
    return TRUE;
}
