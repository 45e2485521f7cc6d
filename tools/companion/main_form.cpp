/*
 * Builds the main window and its menu tree, and binds every command and window event to a method.
 * FormCreate has to run before painting and the help commands, since it fills the layout units and
 * the program directory they use. The check marks of the two tip items are the live tip settings:
 * the tip dialog reads and changes them too. They are loaded from the registry at the first
 * activation, just before the tip dialog opens, and stored again when the window is destroyed.
 */
#include "main_form.h"

#include "about_box.h"
#include "texts.h"
#include "tips_dialog.h"

#include <cctype>

namespace ktw {

TForm1* Form1 = nullptr;
int CharWidth = 0, CharHeight = 0;
std::string ProgramDir;

namespace {

// The handler stays empty for menu headings and separators, which run no command of their own.
TMenuItem* menu_item(TComponent* form, const char* name, const char* caption, TNotifyEvent on_click = {}) {
    auto* item = new TMenuItem(form);
    item->Name = name;
    item->Caption = caption;
    item->OnClick = std::move(on_click);
    return item;
}

// The path up to and including its last backslash or drive colon.
std::string directory_of(const std::string& path) {
    // "C:\KT\RTM.EXE" is cut after the second backslash and gives "C:\KT\"; "C:RTM.EXE" gives
    // "C:". A bare file name gives an empty string, so a name appended to it stays relative.
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string upper_case(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for letters beyond ASCII.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    Name = "Form1";
    Caption = text::kMainCaption;
    SetBounds(196, 108, 427, 254);
    ClientWidth = 427;
    ClientHeight = 254;
    BorderStyle = bsSingle;
    BorderIcons = {biSystemMenu};
    Color = clWhite;
    Font.Name = text::kFontName;
    Font.Height = -11;

    Memo1 = new TMemo(this);
    Memo1->Name = "Memo1";
    Memo1->SetBounds(24, 56, 185, 89);
    Memo1->Visible = false;

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Name = "OpenDialog1";

    // Turns a member function into a TNotifyEvent by binding it to this form. The closure keeps a
    // bare pointer, so it must not be called after the form is gone.
    auto on = [this](void (TForm1::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    MainMenu1 = new TMainMenu(this);
    MainMenu1->Name = "MainMenu1";
    File1 = menu_item(this, "File1", text::kMenuFile);
    FileRun = menu_item(this, "FileRun", text::kMenuFileRun, on(&TForm1::FileRunClick));
    FileRun->ShortCut = VK_F9;
    FileExit = menu_item(this, "FileExit", text::kMenuFileExit, on(&TForm1::FileExitClick));
    File1->Items = {FileRun, FileExit};

    Templates1 = menu_item(this, "Templates1", text::kMenuTemplates);
    const auto templates = [&](const char* name, const char* caption, void (TForm1::*handler)(TObject*)) {
        return menu_item(this, name, caption, on(handler));
    };
    TemplatesCorCPP = templates("TemplatesCorCPP", text::kMenuTemplatesCorCPP, &TForm1::TemplatesCorCPPClick);
    TemplatesCBuilder = templates("TemplatesCBuilder", text::kMenuTemplatesCBuilder, &TForm1::TemplatesCBuilderClick);
    TemplatesCSharp = templates("TemplatesCSharp", text::kMenuTemplatesCSharp, &TForm1::TemplatesCSharpClick);
    TemplatesDelphi = templates("TemplatesDelphi", text::kMenuTemplatesDelphi, &TForm1::TemplatesDelphiClick);
    TemplatesVisualBasic =
        templates("TemplatesVisualBasic", text::kMenuTemplatesVisualBasic, &TForm1::TemplatesVisualBasicClick);
    TemplatesVisualBasicNET = templates("TemplatesVisualBasicNET", text::kMenuTemplatesVisualBasicNET,
                                        &TForm1::TemplatesVisualBasicNETClick);
    TemplatesPowerBASIC =
        templates("TemplatesPowerBASIC", text::kMenuTemplatesPowerBASIC, &TForm1::TemplatesPowerBASICClick);
    Templates1->Items = {TemplatesCorCPP,      TemplatesCBuilder,       TemplatesCSharp,    TemplatesDelphi,
                         TemplatesVisualBasic, TemplatesVisualBasicNET, TemplatesPowerBASIC};

    Options1 = menu_item(this, "Options1", text::kMenuOptions);
    OptionsShowMarlisTips = menu_item(this, "OptionsShowMarlisTips", text::kMenuShowMarlisTips,
                                      on(&TForm1::OptionsShowMarlisTipsClick));
    // Both marks start set; FormActivate replaces them with the stored mask before they are first
    // used to choose a tip.
    OptionsShowMarlisTips->Checked = true;
    OptionsShowOrvinsTips = menu_item(this, "OptionsShowOrvinsTips", text::kMenuShowOrvinsTips,
                                      on(&TForm1::OptionsShowOrvinsTipsClick));
    OptionsShowOrvinsTips->Checked = true;
    Options1->Items = {OptionsShowMarlisTips, OptionsShowOrvinsTips};

    Help1 = menu_item(this, "Help1", text::kMenuHelp);
    HelpRTM = menu_item(this, "HelpRTM", text::kMenuHelpRTM, on(&TForm1::HelpRTMClick));
    N2 = menu_item(this, "N2", text::kMenuSeparator);
    HelpKestrelia = menu_item(this, "HelpKestrelia", text::kMenuHelpKestrelia, on(&TForm1::HelpKestreliaClick));
    N1 = menu_item(this, "N1", text::kMenuSeparator);
    HelpAbout = menu_item(this, "HelpAbout", text::kMenuHelpAbout, on(&TForm1::HelpAboutClick));
    Help1->Items = {HelpRTM, N2, HelpKestrelia, N1, HelpAbout};

    MainMenu1->Items = {File1, Templates1, Options1, Help1};
    Menu = MainMenu1;

    OnActivate = on(&TForm1::FormActivate);
    OnCreate = on(&TForm1::FormCreate);
    OnDestroy = on(&TForm1::FormDestroy);
    OnPaint = on(&TForm1::FormPaint);
}

void TForm1::FormCreate(TObject*) {
    Canvas()->Font = Font;
    // The units must be measured after the canvas has the form's font, or they would not match
    // what FormPaint draws.
    CharWidth = Canvas()->TextWidth("F");
    CharHeight = Canvas()->TextHeight("F");
    // Replaces the size set in the constructor. Two of the eight extra units are the left margin
    // used by FormPaint; the rest leaves room for the right side and the window frame.
    Width = Canvas()->TextWidth(text::kNoticeLine) + 8 * CharWidth;
    Height = 9 * CharHeight;
    Left = Screen->Width() / 10;
    // Multiplying before dividing keeps the precision: a height of 768 gives 2304 / 5 = 460.
    Top = Screen->Height() * 3 / 5;
    ProgramDir = directory_of(upper_case(Application->ExeName()));
    Application->OnActivate = [this](TObject* sender) { AppOnActivate(sender); };
}

// Only marks the window as needing a repaint; the drawing itself is done by FormPaint.
void TForm1::AppOnActivate(TObject*) { Invalidate(); }

void TForm1::FormPaint(TObject*) {
    Canvas()->Font = Font;
    // TextOut fills the area behind the characters with the brush, so it has to match the window
    // colour.
    Canvas()->BrushColor = Color;
    Canvas()->TextOut(2 * CharWidth, CharHeight, text::kTitleLine);
    Canvas()->TextOut(2 * CharWidth, 2 * CharHeight, text::kNoticeLine);
}

void TForm1::FormActivate(TObject*) {
    if (activated_) return;
    // Set before the dialog opens, so an activation that arrives during or after ShowModal already
    // finds it true and does not open the dialog again.
    activated_ = true;
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    registry.OpenKey(text::kDistributionKey, true);
    // Bit 1 stands for Orvin's tips and bit 2 for Marlis's. Without a stored value the mask is 3,
    // so both sets are on; a stored 2 leaves only Marlis's marked.
    const int mask = registry.ValueExists(text::kTipMaskValue) ? registry.ReadInteger(text::kTipMaskValue) : 3;
    registry.CloseKey();
    OptionsShowOrvinsTips->Checked = (mask & 1) != 0;
    OptionsShowMarlisTips->Checked = (mask & 2) != 0;
    // The marks have to be set by now, because the dialog picks its first tip by them. A mask of 0
    // skips the dialog.
    if (mask > 0) TipsDlg->ShowModal();
}

void TForm1::FormDestroy(TObject*) {
    // The mask is rebuilt from the menu, so changes made there after the tip dialog closed are
    // kept as well. Both marks set give 1 + 2 = 3.
    CurrentTipMask = (OptionsShowOrvinsTips->Checked ? 1 : 0) + (OptionsShowMarlisTips->Checked ? 2 : 0);
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    if (registry.OpenKey(text::kDistributionKey, true)) registry.WriteInteger(text::kTipMaskValue, CurrentTipMask);
}

void TForm1::FileRunClick(TObject*) {
    OpenDialog1->DefaultExt = text::kRunDefaultExt;
    // The same dialog object serves every call, so the previous choice is cleared first.
    OpenDialog1->FileName.clear();
    OpenDialog1->Filter = text::kRunFilter;
    OpenDialog1->Options = {ofHideReadOnly};
    // Execute returns false when the user cancels, and then nothing is started. The null verb asks
    // the shell for the file's default action.
    if (OpenDialog1->Execute())
        ShellExecuteA(Handle(), nullptr, OpenDialog1->FileName.c_str(), nullptr, nullptr, SW_SHOW);
}

void TForm1::FileExitClick(TObject*) { Close(); }

void TForm1::HelpRTMClick(TObject*) {
    // Both help commands share the application's single HelpFile, so each sets its own file before
    // the jump. ProgramDir already ends with its separator, so the name is simply appended.
    Application->HelpFile = ProgramDir + text::kRTMHelpFile;
    Application->HelpJump(text::kRTMHelpTopic);
}

void TForm1::HelpKestreliaClick(TObject*) {
    Application->HelpFile = ProgramDir + text::kKestreliaHelpFile;
    Application->HelpJump(text::kKestreliaHelpTopic);
}

void TForm1::HelpAboutClick(TObject*) { AboutBox->ShowModal(); }

// Changes the mark only; the registry is written when the tip dialog is deactivated or this window
// is destroyed.
void TForm1::OptionsShowMarlisTipsClick(TObject*) { OptionsShowMarlisTips->Checked = !OptionsShowMarlisTips->Checked; }

void TForm1::OptionsShowOrvinsTipsClick(TObject*) { OptionsShowOrvinsTips->Checked = !OptionsShowOrvinsTips->Checked; }

}  // namespace ktw
