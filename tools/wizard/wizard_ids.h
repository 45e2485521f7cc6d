// Resource and control identifiers of the project wizard.
#pragma once

// Dialog templates.
constexpr int IDD_LIBRARY_STEP = 129;
constexpr int IDD_APP_TYPE_STEP = 130;
constexpr int IDD_CONTROLS_STEP = 131;
constexpr int IDD_FEATURES_STEP = 132;
// Shares its value with IDC_MFC_SHARED, which does no harm: templates and controls are looked up
// separately.
constexpr int IDD_WINDOW_STYLES = 1013;
constexpr int IDD_CLASSES_STEP = 1014;

// Bitmaps.
constexpr int IDB_MDI = 118;
constexpr int IDB_SDI = 119;  // also: toolbar and status bar
constexpr int IDB_SIMPLE = 120;
constexpr int IDB_STATUS_BAR = 121;
constexpr int IDB_TOOL_BAR = 122;
constexpr int IDB_FEATURES = 123;
constexpr int IDB_FULL_SCREEN = 125;
// The same number as IDD_APP_TYPE_STEP; bitmaps and dialogs are separate resource types, so a
// value must be unique only within its type.
constexpr int IDB_PANEL_PATTERN = 130;
constexpr int IDB_CLASSES = 131;
constexpr int IDB_NO_BARS = 132;

// Step 1.
constexpr int IDC_TITLE = 478;
// Step 1 hands DDX_Radio the first button of each pair, and that button stands for 0.
constexpr int IDC_LIB_DIRECTX = 1000;
constexpr int IDC_LIB_NATIVE = 1001;
// Index 0 although its number is higher than IDC_COMMENTS_NO, so the radio index does not follow
// the numeric order.
constexpr int IDC_COMMENTS_YES = 449;
constexpr int IDC_COMMENTS_NO = 434;
constexpr int IDC_MFC_SHARED = 1013;
constexpr int IDC_MFC_STATIC = 1014;
constexpr int IDC_FONTS = 1016;
constexpr int IDC_IMAGE = 1017;

// Step 2.
constexpr int IDC_TYPE_SIMPLE = 1003;
constexpr int IDC_TYPE_SDI = 1004;
constexpr int IDC_TYPE_MDI = 1005;
constexpr int IDC_TYPE_FULL = 1006;
// With neither method button chosen, the step's Method is -1.
constexpr int IDC_METHOD_BLIT = 1010;
constexpr int IDC_METHOD_FLIP = 1011;
constexpr int IDC_ANIMATE = 1007;

// Step 3.
constexpr int IDC_TOOL_BAR = 445;
constexpr int IDC_STATUS_BAR = 446;
constexpr int IDC_3D_CONTROLS = 452;
constexpr int IDC_ACTIVEX = 530;
constexpr int IDC_LOOK_NORMAL = 548;
constexpr int IDC_LOOK_REBAR = 549;

// Step 4.
constexpr int IDC_PALETTE = 1008;
constexpr int IDC_CLIENT_SIZE = 1009;
constexpr int IDC_KID_MANAGER = 1012;
constexpr int IDC_ABOUT_BOX = 451;
constexpr int IDC_PRINTING = 447;
// Equal to IDC_MFC_STATIC of step 1, as IDC_DEPTH is to IDC_FONTS; control ids need to differ only
// within one dialog.
constexpr int IDC_WIDTH = 1014;
constexpr int IDC_HEIGHT = 1015;
constexpr int IDC_DEPTH = 1016;
constexpr int IDC_MRU_COUNT = 1002;
constexpr int IDC_MRU_SPIN = 528;
// A control on step 4, not to be confused with IDD_WINDOW_STYLES, the template of the dialog
// itself.
constexpr int IDC_WINDOW_STYLES = 501;

// Window styles dialog.
constexpr int IDC_MAIN_THICK = 484;
constexpr int IDC_MAIN_SYSMENU = 485;
constexpr int IDC_MAIN_MINBOX = 486;
constexpr int IDC_MAIN_MINIMIZED = 487;
constexpr int IDC_MAIN_MAXBOX = 488;
constexpr int IDC_MAIN_MAXIMIZED = 489;
// The child group has no system menu entry, unlike the main window's.
constexpr int IDC_CHILD_THICK = 490;
constexpr int IDC_CHILD_MINBOX = 491;
constexpr int IDC_CHILD_MINIMIZED = 492;
constexpr int IDC_CHILD_MAXBOX = 493;
constexpr int IDC_CHILD_MAXIMIZED = 494;

// Step 5.
constexpr int IDC_CLASS_LIST = 100;
constexpr int IDC_CLASS_NAME = 101;
constexpr int IDC_BASE_CLASS = 102;
constexpr int IDC_FILE_NAME = 103;
constexpr int IDC_FILE_NAME_LABEL = 470;

// These two match the standard Windows values of IDOK and IDCANCEL, which dialogs send for Enter
// and Escape, so they must not be renumbered.
constexpr int IDOK_BUTTON = 1;
constexpr int IDCANCEL_BUTTON = 2;
