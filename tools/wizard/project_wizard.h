// The project wizard: the object the development environment drives, its default macros, and the
// sequencer that chooses the step page to show.
#pragma once

#include "project_files.h"

#include <wizard_host.h>

#include <array>
#include <list>
#include <string>

class CPictureStepDlg;

class CStepChooser {
public:
    static constexpr int kSteps = 5;

    CStepChooser();  // creates the five steps; a step whose allocation fails stays null
    CStepChooser(const CStepChooser&) = delete;
    CStepChooser& operator=(const CStepChooser&) = delete;
    ~CStepChooser();  // destroys the steps

    CStepDialog* NextStep(CStepDialog* current);
    CStepDialog* PreviousStep(CStepDialog* current);

    int Index = 0;  // 0 before the first step
    std::array<CPictureStepDlg*, kSteps + 1> Steps{};  // entry 0 is always null
};

class CProjectWizard : public CCustomWizard {
public:
    ~CProjectWizard() override;

    void FilterPlatforms(std::list<std::string>& platforms) override;
    CStepDialog* NextStep(CStepDialog* current) override;
    CStepDialog* PreviousStep(CStepDialog* current) override;
    void InitWizard() override;
    void ExitWizard() override;

    void SetDefaultMacros();
    // KT_TITLE, and the title as the generated C++ (KT_TITLE_CPP) and resource script (KT_TITLE_RC)
    // spell it inside their string literals.
    void SetTitle(const std::string& title);
    // KT_ROOT_SYMBOL: the project name as ROOT holds it, made a part of the resource symbols that
    // the templates build from it (IDR_$$KT_ROOT_SYMBOL$$TYPE).
    void SetRootSymbol(const std::string& root);
    // The names the project's files are made from as the dictionary holds them now: the project
    // name and step 5's file names, or their defaults before those are set.
    ProjectFileNames FileNames() const;

    CStepChooser* Chooser = nullptr;
    int DefaultsPending = 0;
};

// The one wizard object of the library.
CProjectWizard& TheWizard();

// The library's resources: step dialogs, bitmaps and project templates.
const ResourceTable& WizardResources();

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
