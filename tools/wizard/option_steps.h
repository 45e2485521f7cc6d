// The wizard's five option steps and the window-styles dialog of step 4. Each step keeps its
// answers in fields, exchanges them with its controls and stores them as macros when left.
#pragma once

#include "picture_step.h"

#include <string>

class CLibraryStepDlg : public CPictureStepDlg {
public:
    CLibraryStepDlg();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL CommitStep() override;

    std::string Title;
    int Library = 1;   // 0 DirectX, 1 native
    int Comments = 0;  // 0 yes, 1 no
    int Mfc = 0;       // 0 shared DLL, 1 static
    int Fonts = 0;
    int Image = 0;
};

class CAppTypeStepDlg : public CPictureStepDlg {
public:
    CAppTypeStepDlg();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void UpdateControls() override;
    int GetBitmapID() override;
    BOOL CommitStep() override;

    int Type = 0;     // 0 simple, 1 SDI, 2 MDI, 3 full screen
    int Method = -1;  // 0 blitting, 1 flipping, -1 none
    int Animate = 0;
};

class CControlsStepDlg : public CPictureStepDlg {
public:
    CControlsStepDlg();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void UpdateControls() override;
    int GetBitmapID() override;
    BOOL CommitStep() override;

    int Controls3D = 1;
    int ActiveX = 0;
    int ToolBar = 0;
    int StatusBar = 0;
    int Look = 0;  // 0 normal, 1 rebar
};

class CWindowStylesDlg : public CDialogBase {
public:
    CWindowStylesDlg();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCommand(int id, int code) override;

    int MainThick = 1, MainMinBox = 1, MainMaxBox = 1, MainSysMenu = 1, MainMinimized = 0, MainMaximized = 0;
    int ChildThick = 1, ChildMinBox = 1, ChildMaxBox = 1, ChildMinimized = 0, ChildMaximized = 0;
};

class CFeaturesStepDlg : public CPictureStepDlg {
public:
    CFeaturesStepDlg();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void UpdateControls() override;
    int GetBitmapID() override;
    BOOL CommitStep() override;
    void OnWindowStyles();

    int About = 0;
    int Printing = 0;
    int ClientSize = 1;
    int Palette = 1;
    int KidManager = 0;
    int RecentFiles = 0;
    std::string Depth = "8";
    std::string Height = "480";
    std::string Width = "640";
    CSpinButtonCtrl Spin;
};

// Appends name to a " | "-joined list of style names.
void JoinStyleFlag(std::string& list, const char* name);

// Why the class of a step-5 entry (0 application, 1 frame, 2 view, 3 child frame) cannot take the
// name, given its base class: the message to show, or null when the name is fine.
const char* ClassNameRefusal(int entry, const std::string& name, const std::string& base);

class CClassesStepDlg : public CPictureStepDlg {
public:
    CClassesStepDlg();
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void UpdateControls() override;
    int GetBitmapID() override;
    BOOL CommitStep() override;

    CListBox List;
    std::string BaseClass;
    std::string ClassName;
    std::string FileName;
    int Selected = -1;

private:
    void OnSelChange();
    // false (and nothing stored, a message shown) when a class name or the file name is refused
    bool StoreSelected();
};
