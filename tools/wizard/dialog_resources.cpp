// The wizard library's resources: the step dialogs, the window-styles dialog, the step bitmaps and
// the project templates.
#include "project_wizard.h"
#include "project_templates.h"
#include "wizard_ids.h"

namespace {

// Describes the wizard's dialogs, bitmaps and project templates as plain data in one table. Small
// helpers fill in the fields that controls of one kind share, build() lists the contents dialog by
// dialog, and WizardResources() hands out the finished table. The control ids are the ones the
// step classes name in their data exchange, so the two sides must stay in step. Controls that no
// step addresses share the id below.
constexpr int kStatic = -1;
using K = ControlKind;

// Only draws the frame. Which radio buttons exclude each other is decided by WS_GROUP in radio(),
// not by lying inside the same box.
DialogItem group(const char* text, short x, short y, short cx, short cy) {
    return DialogItem{K::GroupBox, kStatic, text, x, y, cx, cy, 0};
}
// An id is passed only for a label that must be told apart from the others, such as the one above
// the file name.
DialogItem label(const char* text, short x, short y, short cx, short cy, int id = kStatic) {
    return DialogItem{K::Static, id, text, x, y, cx, cy, 0};
}
// Pass first = true for the first button of each set: WS_GROUP starts a new group there, and
// DDX_Radio numbers the buttons from that one, beginning at 0. The fixed width of 140 fits the
// step dialogs: from x 156 a button ends at 296, inside the 303 units available.
DialogItem radio(int id, const char* text, short x, short y, bool first = false) {
    return DialogItem{K::RadioButton, id, text, x, y, 140, 10, first ? static_cast<DWORD>(WS_GROUP) : 0};
}
DialogItem check(int id, const char* text, short x, short y) {
    return DialogItem{K::CheckBox, id, text, x, y, 140, 10, 0};
}
// Starts empty; the step's data exchange puts the text in, as CClassesStepDlg does with DDX_Text.
DialogItem edit(int id, short x, short y, short cx, short cy) {
    return DialogItem{K::Edit, id, "", x, y, cx, cy, 0};
}

ResourceTable build() {
    ResourceTable r;
    // In the step dialogs no control begins left of x 145, which keeps the left side free. A group
    // box at 148 with width 155 ends exactly at the dialog's width of 303.
    r.dialogs.push_back(DialogResource{IDD_LIBRARY_STEP, "", true, 303, 197, {
        label("Application title:", 154, 2, 100, 8),
        edit(IDC_TITLE, 153, 12, 150, 12),
        group(" Which library do you wish to use? ", 148, 30, 155, 36),
        radio(IDC_LIB_DIRECTX, "Kestrelia DirectX", 156, 41, true),
        radio(IDC_LIB_NATIVE, "Kestrelia native Win32", 156, 52),
        group(" Would you like source file comments? ", 148, 70, 155, 36),
        radio(IDC_COMMENTS_YES, "Yes, please", 156, 81, true),
        radio(IDC_COMMENTS_NO, "No, thank you", 156, 92),
        group(" How would you like to use the MFC library? ", 148, 110, 155, 36),
        radio(IDC_MFC_SHARED, "As a shared DLL", 156, 121, true),
        radio(IDC_MFC_STATIC, "As a statically linked library", 156, 132),
        group(" Which add-on products will you use? ", 148, 150, 155, 36),
        check(IDC_FONTS, "Kestrelia/Fonts", 156, 161),
        check(IDC_IMAGE, "Kestrelia/Image", 156, 172),
    }});
    // The order of these buttons is their meaning: CAppTypeStepDlg reads Type as 0 simple, 1 SDI,
    // 2 MDI and 3 full screen, and Method as 0 blitting and 1 flipping. Inserting or moving a
    // button would make CommitStep define the wrong macros.
    r.dialogs.push_back(DialogResource{IDD_APP_TYPE_STEP, "", true, 303, 197, {
        group(" What type of application would you like? ", 148, 2, 155, 60),
        radio(IDC_TYPE_SIMPLE, "Simple frame window", 156, 13, true),
        radio(IDC_TYPE_SDI, "Single document (SDI)", 156, 24),
        radio(IDC_TYPE_MDI, "Multiple document (MDI)", 156, 35),
        radio(IDC_TYPE_FULL, "Full screen", 156, 46),
        group(" Which DirectDraw display method? ", 148, 66, 155, 36),
        radio(IDC_METHOD_BLIT, "Blitting", 156, 77, true),
        radio(IDC_METHOD_FLIP, "Flipping", 156, 88),
        check(IDC_ANIMATE, "Add Animate method", 148, 108),
        label("The Animate method is added to the main window together with an application-active "
              "flag; it is called whenever no Windows messages are waiting in the queue.",
              148, 122, 155, 48),
    }});
    // Normal must stay the first of its pair: CommitStep takes Look 0 for KT_TB_NORMAL and 1 for
    // KT_TB_REBAR.
    r.dialogs.push_back(DialogResource{IDD_CONTROLS_STEP, "", true, 303, 197, {
        group(" What controls would you like? ", 148, 2, 155, 62),
        check(IDC_TOOL_BAR, "Docking toolbar", 156, 13),
        check(IDC_STATUS_BAR, "Initial status bar", 156, 24),
        check(IDC_3D_CONTROLS, "3D controls", 156, 35),
        check(IDC_ACTIVEX, "ActiveX controls", 156, 46),
        group(" How do you want your toolbars to look? ", 148, 70, 155, 36),
        radio(IDC_LOOK_NORMAL, "Normal", 156, 81, true),
        radio(IDC_LOOK_REBAR, "Internet Explorer ReBars", 156, 92),
    }});
    // The spin button touches the edit it stands beside: 262 plus the width of 30 gives its x of
    // 292. Move or widen one and the other has to follow.
    r.dialogs.push_back(DialogResource{IDD_FEATURES_STEP, "", true, 303, 197, {
        group(" What features would you like to include? ", 148, 2, 155, 72),
        check(IDC_PALETTE, "Palette management", 156, 13),
        check(IDC_CLIENT_SIZE, "Store client size", 156, 24),
        check(IDC_KID_MANAGER, "Child window manager", 156, 35),
        check(IDC_ABOUT_BOX, "About box", 156, 46),
        check(IDC_PRINTING, "Printing support", 156, 57),
        group(" Default resolution and color depth? ", 148, 78, 155, 54),
        label("Width (pixels)", 156, 91, 80, 8),
        edit(IDC_WIDTH, 246, 89, 50, 12),
        label("Height (pixels)", 156, 104, 80, 8),
        edit(IDC_HEIGHT, 246, 102, 50, 12),
        label("Color depth (bpp)", 156, 117, 80, 8),
        edit(IDC_DEPTH, 246, 115, 50, 12),
        label("Number allowed on recent file list?", 148, 140, 112, 8),
        edit(IDC_MRU_COUNT, 262, 138, 30, 12),
        DialogItem{K::SpinButton, IDC_MRU_SPIN, "", 292, 138, 10, 12, 0},
        DialogItem{K::PushButton, IDC_WINDOW_STYLES, "Window styles...", 148, 176, 70, 14, 0},
    }});
    // The one dialog here that is not a wizard step, hence its own caption and the false flag.
    // Both group boxes leave a margin of 7 on each side: 7 + 177 + 7 = 191.
    r.dialogs.push_back(DialogResource{IDD_WINDOW_STYLES, "Window Style Settings", false, 191, 165, {
        group("Main frame styles", 7, 7, 177, 62),
        check(IDC_MAIN_THICK, "Thick frame", 14, 18),
        check(IDC_MAIN_MINBOX, "Minimize box", 14, 30),
        check(IDC_MAIN_MAXBOX, "Maximize box", 14, 42),
        check(IDC_MAIN_SYSMENU, "System menu", 100, 18),
        check(IDC_MAIN_MINIMIZED, "Minimized", 100, 30),
        check(IDC_MAIN_MAXIMIZED, "Maximized", 100, 42),
        group("MDI child frame styles", 7, 74, 177, 62),
        check(IDC_CHILD_THICK, "Thick frame", 14, 85),
        check(IDC_CHILD_MINBOX, "Minimize box", 14, 97),
        check(IDC_CHILD_MAXBOX, "Maximize box", 14, 109),
        check(IDC_CHILD_MINIMIZED, "Minimized", 100, 85),
        check(IDC_CHILD_MAXIMIZED, "Maximized", 100, 97),
        DialogItem{K::PushButton, IDOK_BUTTON, "OK", 40, 144, 50, 14, 0},
        DialogItem{K::PushButton, IDCANCEL_BUTTON, "Cancel", 100, 144, 50, 14, 0},
    }});
    // The list has no entries here; CClassesStepDlg::UpdateControls fills it with two to four
    // class names, depending on the application type, and OnSelChange loads the three edits from
    // the selected one.
    r.dialogs.push_back(DialogResource{IDD_CLASSES_STEP, "", true, 303, 197, {
        label("AppWizard creates the following classes for you:", 146, 12, 155, 8),
        DialogItem{K::ListBox, IDC_CLASS_LIST, "", 145, 28, 153, 67, 0},
        label("Class name:", 145, 98, 60, 8),
        edit(IDC_CLASS_NAME, 145, 107, 151, 12),
        label("Base class:", 145, 121, 60, 8),
        edit(IDC_BASE_CLASS, 145, 130, 151, 12),
        label("File Name", 145, 139, 60, 7, IDC_FILE_NAME_LABEL),
        edit(IDC_FILE_NAME, 145, 146, 151, 12),
    }});
    // These share one size, so a loop adds them; a bitmap of another size needs its own entry,
    // like those below.
    for (int id : {118, 119, 120, 121, 122, 124, 125, 132}) r.bitmaps.push_back(BitmapResource{id, 195, 147});
    r.bitmaps.push_back(BitmapResource{IDB_FEATURES, 194, 147});
    r.bitmaps.push_back(BitmapResource{IDB_CLASSES, 163, 225});
    r.bitmaps.push_back(BitmapResource{IDB_PANEL_PATTERN, 8, 8});
    // Keeps the order of kProjectTemplates. The count must not exceed that array, or the loop
    // would read past its end.
    for (std::size_t i = 0; i < kProjectTemplateCount; ++i) r.templates.push_back(kProjectTemplates[i]);
    return r;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Building it inside the function also avoids depending on the order in which globals
// of different sources are initialized.
const ResourceTable& WizardResources() {
    static const ResourceTable table = build();
    return table;
}
