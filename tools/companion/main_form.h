// The Run-Time Manager's main window: its menu, its painting, the tip settings it reads at the
// first activation and writes back at the end, File/Run, help and the about box.
#pragma once

#include <forms.h>

#include <string>

namespace ktw {

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* AOwner);

    TMemo* Memo1;
    TOpenDialog* OpenDialog1;
    TMainMenu* MainMenu1;
    TMenuItem *File1, *FileRun, *FileExit;
    TMenuItem *Templates1, *TemplatesCorCPP, *TemplatesCBuilder, *TemplatesCSharp, *TemplatesDelphi,
        *TemplatesVisualBasic, *TemplatesVisualBasicNET, *TemplatesPowerBASIC;
    TMenuItem *Options1, *OptionsShowMarlisTips, *OptionsShowOrvinsTips;
    TMenuItem *Help1, *HelpRTM, *N2, *HelpKestrelia, *N1, *HelpAbout;

    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormPaint(TObject* Sender);
    void AppOnActivate(TObject* Sender);
    void FileRunClick(TObject* Sender);
    void FileExitClick(TObject* Sender);
    void HelpRTMClick(TObject* Sender);
    void HelpKestreliaClick(TObject* Sender);
    void HelpAboutClick(TObject* Sender);
    void OptionsShowMarlisTipsClick(TObject* Sender);
    void OptionsShowOrvinsTipsClick(TObject* Sender);
    // The seven template commands (templates.cpp).
    void TemplatesCorCPPClick(TObject* Sender);
    void TemplatesCBuilderClick(TObject* Sender);
    void TemplatesCSharpClick(TObject* Sender);
    void TemplatesDelphiClick(TObject* Sender);
    void TemplatesVisualBasicClick(TObject* Sender);
    void TemplatesVisualBasicNETClick(TObject* Sender);
    void TemplatesPowerBASICClick(TObject* Sender);

private:
    // Activation comes back after every modal dialog; the tip settings are read only the first time.
    bool activated_ = false;
};

extern TForm1* Form1;

// The layout unit of the main window: the size of "F" in its font.
extern int CharWidth, CharHeight;
// The program's directory in upper case, ending with a backslash; the help files are there.
extern std::string ProgramDir;

}  // namespace ktw
