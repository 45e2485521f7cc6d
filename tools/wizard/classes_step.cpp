// Step 5: the names of the generated classes, their base classes and files.
#include "generated_names.h"
#include "generated_text.h"
#include "option_steps.h"
#include "project_files.h"
#include "project_wizard.h"
#include "wizard_ids.h"
#include "wizard_texts.h"

#include <array>

namespace {

struct ClassEntry {
    const char* class_macro;
    const char* base_macro;
    const char* file_macro;  // entry 0: the project name, stored into "Root", "root" and "ROOT"
};

constexpr std::array<ClassEntry, 4> kEntries{{
    {"KT_APP_CLASS", "KT_APP_BASE_CLASS", "Root"},
    {"KT_FRAME_CLASS", "KT_FRAME_BASE_CLASS", "KT_FRAME_FILE"},
    {"KT_VIEW_CLASS", "KT_VIEW_BASE_CLASS", "KT_VIEW_FILE"},
    {"KT_CHILD_FRAME_CLASS", "KT_CHILD_FRAME_BASE_CLASS", "KT_CHILD_FRAME_FILE"},
}};

int listed_entries() {
    if (CPictureStepDlg::IsMacroDefined("KT_MDI")) return 4;
    if (CPictureStepDlg::IsMacroDefined("KT_SDI")) return 3;
    return 2;
}

// The file name becomes part of paths in the output directory: one plain name, nothing that
// leads out of it.
bool plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 32) return false;
        if (std::string("\\/:*?\"<>|").find(c) != std::string::npos) return false;
    }
    return true;
}

// Types the templates define themselves, beside the classes this step names.
constexpr const char* kTemplateTypes[] = {"CAboutDlg", "TChildInfo", "tagChildInfo"};

// A class must not take the name of another type of the project: another entry's class, the base
// class of a listed entry (its own included), or a type the templates define. The classes of
// entries that are not listed count as well: going back to another application type lists them
// again, and the project may then be finished before this step. (Their default base classes are
// names of the generated code in any case.)
bool class_taken(int entry, const std::string& name, const std::string& base) {
    if (name == base) return true;
    for (const char* type : kTemplateTypes)
        if (name == type) return true;
    const int listed = listed_entries();
    for (int i = 0; i < static_cast<int>(kEntries.size()); ++i) {
        if (i == entry) continue;
        const ClassEntry& e = kEntries[static_cast<std::size_t>(i)];
        std::string other_class, other_base;
        CPictureStepDlg::LookupMacro(e.class_macro, other_class);
        CPictureStepDlg::LookupMacro(e.base_macro, other_base);
        if (name == other_class || (i < listed && name == other_base)) return true;
    }
    return false;
}

}  // namespace

const char* ClassNameRefusal(int entry, const std::string& name, const std::string& base) {
    if (!IsCppIdentifier(name)) return ktwiz::text::kClassNotIdentifier;
    if (class_taken(entry, name, base)) return ktwiz::text::kClassTaken;
    if (UsedByGeneratedCode(name)) return ktwiz::text::kClassUsedByCode;
    return nullptr;
}

CClassesStepDlg::CClassesStepDlg() : CPictureStepDlg(IDD_CLASSES_STEP) {}

void CClassesStepDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_CLASS_LIST, List);
    DDX_Text(dx, IDC_BASE_CLASS, BaseClass);
    DDX_Text(dx, IDC_CLASS_NAME, ClassName);
    DDX_Text(dx, IDC_FILE_NAME, FileName);
}

BOOL CClassesStepDlg::OnInitDialog() {
    CPictureStepDlg::OnInitDialog();
    Initialized = 1;
    UpdateControls();
    return TRUE;
}

void CClassesStepDlg::UpdateControls() {
    if (!Initialized) return;
    // The edits were stored when the step was last left; storing them again here would write an
    // entry's old names over what the earlier steps have changed since (the frame's base class).
    Selected = -1;
    List.ResetContent();
    const int count = listed_entries();
    for (int i = 0; i < count; ++i) {
        std::string name;
        LookupMacro(kEntries[static_cast<std::size_t>(i)].class_macro, name);
        List.AddString(name);
    }
    List.SetCurSel(0);
    OnSelChange();
}

bool CClassesStepDlg::StoreSelected() {
    if (Selected < 0 || Selected >= static_cast<int>(kEntries.size())) return true;
    // The names are written into the generated source as they stand.
    if (const char* refusal = ClassNameRefusal(Selected, ClassName, BaseClass)) {
        MessageBox(refusal, MB_ICONERROR);
        return false;
    }
    if (!IsCppIdentifier(BaseClass)) {
        MessageBox(ktwiz::text::kBaseNotIdentifier, MB_ICONERROR);
        return false;
    }
    if (!plain_file_name(FileName)) {
        MessageBox(ktwiz::text::kFileNotPlain, MB_ICONERROR);
        return false;
    }
    // On the target's file system, which ignores case, the entry's files must be neither another
    // file of the project (the later would replace the earlier) nor a header the code includes
    // (the project's file would be found in its place), nor a device.
    ProjectFileNames names = TheWizard().FileNames();
    names[static_cast<std::size_t>(Selected)] = FileName;
    switch (FindFileClash(names, Selected)) {
    case FileClash::ProjectFile: MessageBox(ktwiz::text::kFileTaken, MB_ICONERROR); return false;
    case FileClash::IncludedHeader: MessageBox(ktwiz::text::kFileIsHeader, MB_ICONERROR); return false;
    case FileClash::DeviceName: MessageBox(ktwiz::text::kFileIsDevice, MB_ICONERROR); return false;
    case FileClash::None: break;
    }
    const ClassEntry& e = kEntries[static_cast<std::size_t>(Selected)];
    SetMacro(e.class_macro, ClassName);
    SetMacro(e.base_macro, BaseClass);
    if (Selected == 0) {
        SetMacro("Root", FileName);
        SetMacro("root", FileName);
        SetMacro("ROOT", FileName);
        TheWizard().SetRootSymbol(FileName);
    } else {
        SetMacro(e.file_macro, FileName);
    }
    return true;
}

void CClassesStepDlg::OnSelChange() {
    UpdateData(TRUE);
    if (!StoreSelected()) {
        List.SetCurSel(Selected);  // stay on the entry whose name must be corrected
        return;
    }
    Selected = List.GetCurSel();
    if (Selected < 0 || Selected >= static_cast<int>(kEntries.size())) return;
    const ClassEntry& e = kEntries[static_cast<std::size_t>(Selected)];
    ClassName.clear();
    BaseClass.clear();
    FileName.clear();
    LookupMacro(e.class_macro, ClassName);
    LookupMacro(e.base_macro, BaseClass);
    LookupMacro(e.file_macro, FileName);
    UpdateData(FALSE);
}

void CClassesStepDlg::OnCommand(int id, int code) {
    if (id == IDC_CLASS_LIST && code == LBN_SELCHANGE) OnSelChange();
}

int CClassesStepDlg::GetBitmapID() { return IDB_CLASSES; }

BOOL CClassesStepDlg::CommitStep() {
    if (!UpdateData(TRUE)) return FALSE;
    return StoreSelected() ? TRUE : FALSE;
}
