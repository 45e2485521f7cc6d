#include "project_wizard.h"

#include "generated_text.h"
#include "option_steps.h"
#include "wizard_texts.h"

#include <new>

namespace {

CProjectWizard theWizard;
ExtensionModule extensionModule;

constexpr const char* kDefaultFrameFile = "MainFrame";
constexpr const char* kDefaultViewFile = "ChildView";
constexpr const char* kDefaultChildFrameFile = "ChildFrm";

bool unsupported_platform(const std::string& name) {
    if (name.compare(0, 5, "Win32") != 0 && name != "Power Macintosh") return true;
    return name == "Win32 (WCE MIPS)" || name == "Win32 (WCE SH)" || name == "Win32 (WCE x86em)" ||
           name == "Win32 (NKPC)";
}

}  // namespace

CProjectWizard& TheWizard() { return theWizard; }

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        InitExtensionModule(extensionModule, instance, WizardResources());
        new CDynLinkLibrary(extensionModule);  // the resource chain owns it
        RegisterWizard(&theWizard);
    } else if (reason == DLL_PROCESS_DETACH) {
        TermExtensionModule(extensionModule);
    }
    return TRUE;
}

CProjectWizard::~CProjectWizard() { delete Chooser; }

void CProjectWizard::FilterPlatforms(std::list<std::string>& platforms) {
    platforms.remove_if(unsupported_platform);
}

void CProjectWizard::InitWizard() {
    // A second run in the same load starts from an empty dictionary, so no answer of an earlier
    // run (an MDI choice, window styles...) leaks into this project.
    m_Dictionary.RemoveAll();
    m_Dictionary.SetAt("MFCDLL", "1");
    SetTitle("Kestrelia for Windows");
    DefaultsPending = 1;
    delete Chooser;
    Chooser = new (std::nothrow) CStepChooser;
    SetNumberOfSteps(CStepChooser::kSteps);
}

void CProjectWizard::ExitWizard() {
    delete Chooser;
    Chooser = nullptr;
}

CStepDialog* CProjectWizard::NextStep(CStepDialog* current) {
    if (!current) {
        // Leaving the host's own page, which has just set the project name macros. The name gives
        // the application's files, which must be neither another file of the project nor a header
        // the code includes on a file system that ignores case, nor a device; the user corrects it
        // on that page.
        switch (FindFileClash(FileNames(), 0)) {
        case FileClash::ProjectFile: AfxMessageBox(ktwiz::text::kProjectNameTaken, MB_ICONERROR); return nullptr;
        case FileClash::IncludedHeader: AfxMessageBox(ktwiz::text::kProjectNameIsHeader, MB_ICONERROR); return nullptr;
        case FileClash::DeviceName: AfxMessageBox(ktwiz::text::kProjectNameIsDevice, MB_ICONERROR); return nullptr;
        case FileClash::None: break;
        }
        std::string root;
        m_Dictionary.Lookup("ROOT", root);
        SetRootSymbol(root);
    }
    if (DefaultsPending == 1) SetDefaultMacros();
    return Chooser ? Chooser->NextStep(current) : nullptr;
}

CStepDialog* CProjectWizard::PreviousStep(CStepDialog* current) {
    return Chooser ? Chooser->PreviousStep(current) : nullptr;
}

void CProjectWizard::SetDefaultMacros() {
    m_Dictionary.SetAt("KT_APP_BASE_CLASS", "CWinApp");
    m_Dictionary.SetAt("KT_FRAME_CLASS", "CMainFrame");
    m_Dictionary.SetAt("KT_FRAME_BASE_CLASS", "CFrameWnd");
    m_Dictionary.SetAt("KT_FRAME_FILE", kDefaultFrameFile);
    m_Dictionary.SetAt("KT_VIEW_CLASS", "CChildView");
    m_Dictionary.SetAt("KT_VIEW_BASE_CLASS", "CWnd");
    m_Dictionary.SetAt("KT_VIEW_FILE", kDefaultViewFile);
    m_Dictionary.SetAt("KT_CHILD_FRAME_CLASS", "CChildFrame");
    m_Dictionary.SetAt("KT_CHILD_FRAME_BASE_CLASS", "CMDIChildWnd");
    m_Dictionary.SetAt("KT_CHILD_FRAME_FILE", kDefaultChildFrameFile);
    m_Dictionary.SetAt("KT_SW_ARG", "m_nCmdShow");
    for (const char* flag : {"KT_NATIVE", "KT_SIMPLE", "KT_COMMENTS", "KT_CLIENTSIZE", "KT_PALETTE"})
        m_Dictionary.SetAt(flag, "1");
    m_Dictionary.SetAt("KT_WIDTH", "640");
    m_Dictionary.SetAt("KT_HEIGHT", "480");
    m_Dictionary.SetAt("KT_DEPTH", "8");
    // The application class follows the project name, made a name the classes step accepts, so
    // that Finish before that step gives a project that compiles just as well: "My Game" gives
    // CMy_GameApp, and "Win", whose CWinApp is the base class, CWin_App.
    std::string root;
    m_Dictionary.Lookup("Root", root);
    std::string app_class = "C" + IdentifierPart(root) + "App";
    while (ClassNameRefusal(0, app_class, "CWinApp")) app_class.insert(app_class.size() - 3, "_");
    m_Dictionary.SetAt("KT_APP_CLASS", app_class);
    DefaultsPending = 0;
}

void CProjectWizard::SetRootSymbol(const std::string& root) {
    m_Dictionary.SetAt("KT_ROOT_SYMBOL", IdentifierPart(root));
}

ProjectFileNames CProjectWizard::FileNames() const {
    ProjectFileNames names{"", kDefaultFrameFile, kDefaultViewFile, kDefaultChildFrameFile};
    m_Dictionary.Lookup("Root", names[0]);
    m_Dictionary.Lookup("KT_FRAME_FILE", names[1]);
    m_Dictionary.Lookup("KT_VIEW_FILE", names[2]);
    m_Dictionary.Lookup("KT_CHILD_FRAME_FILE", names[3]);
    return names;
}

void CProjectWizard::SetTitle(const std::string& title) {
    m_Dictionary.SetAt("KT_TITLE", title);
    m_Dictionary.SetAt("KT_TITLE_CPP", CppStringBody(title));
    m_Dictionary.SetAt("KT_TITLE_RC", ResourceStringBody(title));
}

CStepChooser::CStepChooser() {
    Steps[0] = nullptr;
    Steps[1] = new (std::nothrow) CLibraryStepDlg;
    Steps[2] = new (std::nothrow) CAppTypeStepDlg;
    Steps[3] = new (std::nothrow) CControlsStepDlg;
    Steps[4] = new (std::nothrow) CFeaturesStepDlg;
    Steps[5] = new (std::nothrow) CClassesStepDlg;
}

CStepChooser::~CStepChooser() {
    for (CPictureStepDlg* step : Steps) delete step;
}

// The index stays within the table: a forward move past the last step or a back move before the
// first returns null and leaves it where it is.
CStepDialog* CStepChooser::NextStep(CStepDialog* current) {
    (void)current;
    if (Index >= kSteps) return nullptr;
    ++Index;
    // Steps 1 to 4 follow the earlier answers on every forward move; step 5 refreshes its list
    // as well, since the classes it lists depend on steps 2 and 3.
    if (Steps[static_cast<std::size_t>(Index)]) Steps[static_cast<std::size_t>(Index)]->UpdateControls();
    return Steps[static_cast<std::size_t>(Index)];
}

CStepDialog* CStepChooser::PreviousStep(CStepDialog* current) {
    (void)current;
    if (Index <= 0) return nullptr;
    --Index;
    return Steps[static_cast<std::size_t>(Index)];
}
