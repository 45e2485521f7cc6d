// The setup's questions: compiler, library variants, directories and example sets. Each dialog
// keeps its working value while open; OK copies it out, Cancel leaves the refusal value.
#include "dialog_templates.h"
#include "setup_state.h"
#include "setup_texts.h"

#include <cstring>

namespace ktsetup {
namespace {

constexpr UINT kQuestion = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO;
constexpr UINT kError = MB_TASKMODAL | MB_ICONERROR;

// The dialog procedures are plain callbacks without an object of their own, so the open dialog's
// choice lives here. WM_INITDIALOG sets it afresh each time.
int working_code = 0;
int working_platforms = 0;
int working_examples = 0;

// The button ids are also the values of CompilerCode used throughout the setup. 113 and 116 lie
// inside the range but are not compilers.
bool is_compiler_button(int id) { return (id >= 101 && id <= 112) || id == 114 || id == 115 || id == 117; }

INT_PTR CALLBACK CompilerBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CenterDialog(dialog);
        working_code = 0;
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wparam);
    if (is_compiler_button(id)) {
        working_code = id;
        CheckRadioButton(dialog, 101, 117, id);
        return 1;
    }
    if (id == IDOK) {
        // With nothing chosen the user is asked first. No keeps the dialog open; Yes closes it
        // with code 0, which has the same effect as Cancel: step goes to the abort state.
        if (working_code == 0) {
            MessageBeep(0);
            if (MessageBoxA(dialog, text::kNoCompiler, text::kCaption, kQuestion) == IDNO) return 1;
        }
        Setup().CompilerCode = working_code;
        EndDialog(dialog, 0);
        return 1;
    }
    if (id == IDCANCEL) {
        Setup().CompilerCode = 0;
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}

INT_PTR CALLBACK PlatformBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CenterDialog(dialog);
        // Both boxes start checked, and the mask 3, bits 1 and 2 together, has to agree with them
        // because ToggleCheck derives the box from the mask.
        CheckDlgButton(dialog, 201, BST_CHECKED);
        CheckDlgButton(dialog, 202, BST_CHECKED);
        working_platforms = 3;
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wparam);
    if (id == 201 || id == 202) {
        working_platforms = ToggleCheck(dialog, working_platforms, id, 201);
        return 1;
    }
    if (id == IDOK) {
        // An empty choice needs confirming here as well. Once confirmed, mask 0 ends the
        // installation just as Cancel does.
        if (working_platforms == 0) {
            MessageBeep(0);
            if (MessageBoxA(dialog, text::kNoPlatform, text::kCaption, kQuestion) == IDNO) return 1;
        }
        Setup().PlatformMask = working_platforms;
        EndDialog(dialog, 0);
        return 1;
    }
    if (id == IDCANCEL) {
        Setup().PlatformMask = 0;
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}

// Null for any other id, so DirectoryBoxProc also uses it to tell whether a command comes from one
// of the edits.
std::string* directory_of_edit(int id) {
    SetupState& s = Setup();
    if (id == 301) return &s.UtilitiesDir;
    if (id == 302) return &s.IncludeDir;
    if (id == 303) return &s.LibraryDir;
    return nullptr;
}

// Unlike the other boxes this one works directly on the directories in the setup state. Cancel is
// therefore marked by emptying UtilitiesDir, while the other two keep what was typed.
INT_PTR CALLBACK DirectoryBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    SetupState& s = Setup();
    if (message == WM_INITDIALOG) {
        CenterDialog(dialog);
        for (int id = 301; id <= 303; ++id) {
            // An edit holds no more than a directory variable can, so nothing typed is cut off unseen.
            SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kMaxPathChars, 0);
            SetDlgItemTextA(dialog, id, directory_of_edit(id)->c_str());
        }
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wparam);
    if (std::string* directory = directory_of_edit(id)) {
        // Any notification from an edit, not just a change, reads its text again, so the variables
        // are up to date by the time OK arrives.
        char buffer[MAX_PATH];
        GetDlgItemTextA(dialog, id, buffer, MAX_PATH);
        *directory = buffer;
        TrimTrailingBlanks(*directory);
        return 1;
    }
    if (id == IDOK) {
        // "()" marks the include directory the Delphi compilers do not use; nowhere else is it a directory.
        const bool delphi = s.CompilerCode >= 104 && s.CompilerCode <= 109;
        // The three checks do not stop at the first failure, so each bad directory gets its own
        // message. A directory that passes has already been created and expanded to its full form,
        // even if the dialog then stays open because of another.
        bool valid = true;
        if (!IsValidDirectory(s.UtilitiesDir, false)) {
            MessageBoxA(dialog, text::kBadUtilities, text::kCaption, kError);
            valid = false;
        }
        if (!IsValidDirectory(s.IncludeDir, delphi)) {
            MessageBoxA(dialog, text::kBadInclude, text::kCaption, kError);
            valid = false;
        }
        if (!IsValidDirectory(s.LibraryDir, false)) {
            MessageBoxA(dialog, text::kBadLibrary, text::kCaption, kError);
            valid = false;
        }
        if (valid) EndDialog(dialog, 0);
        return 1;
    }
    if (id == IDCANCEL) {
        s.UtilitiesDir.clear();
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}

// Bits follow the example buttons, 401 being bit 0. Code 110 gives 17, which is 1 + 16: the C and
// MFC sets. Code 112 gives 256, bit 8, the PB set.
int example_preset(int code) {
    switch (code) {
        case 101:
        case 117: return 1;
        case 102: return 2;
        case 103: return 4;
        case 110: return 17;
        case 111: return 8;
        case 112: return 256;
        case 114: return 64;
        case 115: return 128;
        default: return code >= 104 && code <= 109 ? 32 : 0;
    }
}

INT_PTR CALLBACK ExampleBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CenterDialog(dialog);
        for (int id = 401; id <= 409; ++id) CheckDlgButton(dialog, id, BST_UNCHECKED);
        working_examples = example_preset(Setup().CompilerCode);
        for (int bit = 0; bit < 9; ++bit)
            if (working_examples & (1 << bit)) CheckDlgButton(dialog, 401 + bit, BST_CHECKED);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    const int id = LOWORD(wparam);
    if (id >= 401 && id <= 409) {
        working_examples = ToggleCheck(dialog, working_examples, id, 401);
        return 1;
    }
    if (id == IDOK || id == IDCANCEL) {
        // Cancel here skips the examples alone: InstallExamples returns early and the installation
        // still finishes normally.
        Setup().ExampleMask = id == IDOK ? working_examples : 0;
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}

// The dialog is modal, so this returns after EndDialog. The answers travel through Setup(), which
// is why the dialog's result is not used.
void run(DialogId id, DLGPROC procedure) {
    DialogBoxIndirectParamA(Setup().DialogInstance, DialogTemplate(id), Setup().MainWindow, procedure, 0);
}

}  // namespace

void RunCompilerBox() { run(DialogId::CompilerBox, CompilerBoxProc); }

int ChoosePlatform() {
    run(DialogId::PlatformBox, PlatformBoxProc);
    return 1;
}

// 1 and 2 select their own templates and any other value the third. The same procedure serves the
// three, so each template has to use the ids 301 to 303 for its edits.
void RunDirectoryBox(int which) {
    run(which == 1 ? DialogId::DirectoryBox1 : which == 2 ? DialogId::DirectoryBox2 : DialogId::DirectoryBox3,
        DirectoryBoxProc);
}

void RunExampleBox() { run(DialogId::ExampleBox, ExampleBoxProc); }

// On a screen 1024 wide, a dialog of 400 gets its left edge at (1024 - 400) / 2 = 312. Size and
// stacking order stay as they are.
void CenterDialog(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const Backdrop& b = Setup().backdrop;
    SetWindowPos(dialog, nullptr, (b.ScreenWidth - (r.right - r.left)) / 2, (b.ScreenHeight - (r.bottom - r.top)) / 2,
                 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

// Changes the check mark and the mask together and returns the new mask, which the caller must
// store. With mask 3 and id 202, the bit is 2, the box is cleared and 1 comes back.
int ToggleCheck(HWND dialog, int mask, int id, int first_id) {
    const int bit = 1 << ((id - first_id) % 32);
    if (mask & bit) {
        CheckDlgButton(dialog, id, BST_UNCHECKED);
        return mask & ~bit;
    }
    CheckDlgButton(dialog, id, BST_CHECKED);
    return mask | bit;
}

void TrimTrailingBlanks(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

// A directory is valid once it exists. It is kept in its full form, so that files, the log and
// RootDir all name the same place whatever the current directory is later.
int IsValidDirectory(std::string& path, bool unused_allowed) {
    // This test comes before GetFullPathName, which would turn the marker into an ordinary path
    // below the current directory.
    if (path == text::kUnusedDirectory) return unused_allowed ? 1 : 0;
    if (path.empty()) return 0;
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    // 0 is a failure, and MAX_PATH or more is the size that would have been needed, so in both
    // cases the buffer holds no path to use.
    if (n == 0 || n >= MAX_PATH) return 0;
    path = full;
    return MakeDirectory(path);
}

// A directory that already exists counts as success, but a file of the same name does not. One
// level is created, so a path whose parent is missing gives 0.
int MakeDirectory(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return 1;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

}  // namespace ktsetup
