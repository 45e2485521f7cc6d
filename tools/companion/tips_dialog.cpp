/*
 * Shows one tip at a time and remembers in the registry where to go on. Activation loads the
 * stored position, steps back by one and calls the Next Tip handler, so the first tip and later
 * ones come from the same search. The check marks in the main window's menu decide whose tips
 * qualify, so Form1 must exist while the dialog is in use. Deactivation moves the position on and
 * stores it with the mask, so the next showing begins with a new tip.
 */
#include "tips_dialog.h"

#include "main_form.h"
#include "texts.h"
#include "tip_list.h"

namespace ktw {

TTipsDlg* TipsDlg = nullptr;
// Carries the mask to and from the registry; the search for a tip looks at the menu's check marks
// instead.
int CurrentTipMask = 0;
// Counted from 1. While the dialog is open it is the entry on display, or one less than the stored
// entry if no tip could be shown.
int CurrentTip = 0;

namespace {

// The entry after tip, 1 after the last; any position outside the table also goes on at entry 1.
int next_entry(int tip) { return tip >= 1 && tip < kTipCount ? tip + 1 : 1; }

// Reads the menu at every call, so a changed setting takes effect at the next tip.
bool author_shown(int author) {
    return (author == 1 && Form1->OptionsShowOrvinsTips->Checked) ||
           (author == 2 && Form1->OptionsShowMarlisTips->Checked);
}

TImage* author_picture(TComponent* form, const char* name, const char* picture) {
    auto* image = new TImage(form);
    image->Name = name;
    // Both pictures get the same place, since the search for a tip makes one visible and hides the
    // other.
    image->SetBounds(306, 16, 54, 58);
    image->Stretch = true;
    image->Picture = picture;
    return image;
}

TButton* button(TComponent* form, const char* name, const char* caption, int left) {
    auto* b = new TButton(form);
    b->Name = name;
    b->Caption = caption;
    // Only the left edge differs: a button at 215 ends at 290, five pixels before the one at 295.
    b->SetBounds(left, 180, 75, 25);
    return b;
}

}  // namespace

TTipsDlg::TTipsDlg(TComponent* AOwner) : TForm(AOwner) {
    Name = "TipsDlg";
    Caption = text::kTipsCaption;
    BorderStyle = bsDialog;
    BorderIcons = {biSystemMenu};
    Position = poScreenCenter;
    ClientWidth = 375;
    ClientHeight = 207;
    Width = 375;
    Height = 207;
    Font.Name = text::kFontName;
    Font.Height = -11;
    auto on = [this](void (TTipsDlg::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    OnActivate = on(&TTipsDlg::FormActivate);
    OnDeactivate = on(&TTipsDlg::FormDeactivate);

    Bevel1 = new TBevel(this);
    Bevel1->Name = "Bevel1";
    Bevel1->SetBounds(8, 8, 361, 169);
    Bevel1->Shape = bsFrame;

    ImageMarlis = author_picture(this, "ImageMarlis", text::kMarlisPicture);
    ImageOrvin = author_picture(this, "ImageOrvin", text::kOrvinPicture);

    ButtonClose = button(this, "ButtonClose", text::kTipsClose, 295);
    ButtonClose->Default = true;
    // Ends ShowModal without a click handler.
    ButtonClose->ModalResult = mrOk;
    ButtonClose->TabOrder = 0;

    ButtonNextTip = button(this, "ButtonNextTip", text::kTipsNextTip, 215);
    ButtonNextTip->Cancel = true;
    ButtonNextTip->OnClick = on(&TTipsDlg::ButtonNextTipClick);
    ButtonNextTip->TabOrder = 1;

    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(16, 16, 249, 41);
    Panel1->Caption = text::kTipsDidYouKnow;
    Panel1->Font.Bold = true;
    Panel1->Font.Height = -19;
    Panel1->BevelOuter = bvNone;
    Panel1->Alignment = taLeftJustify;
    Panel1->TabOrder = 2;

    CheckBoxShowTips = new TCheckBox(this);
    CheckBoxShowTips->Name = "CheckBoxShowTips";
    CheckBoxShowTips->SetBounds(8, 184, 201, 17);
    CheckBoxShowTips->Caption = text::kTipsShowAtStartup;
    CheckBoxShowTips->Ctl3D = false;
    CheckBoxShowTips->Checked = true;
    CheckBoxShowTips->OnClick = on(&TTipsDlg::CheckBoxShowTipsClick);
    CheckBoxShowTips->TabOrder = 3;

    Panel2 = new TPanel(this);
    Panel2->Name = "Panel2";
    Panel2->SetBounds(16, 80, 345, 89);
    Panel2->Color = clWhite;
    Panel2->BorderStyle = bsSingle;
    Panel2->BevelOuter = bvNone;
    Panel2->Ctl3D = false;
    Panel2->TabOrder = 4;

    Label1 = new TLabel(this);
    Label1->Name = "Label1";
    Label1->Parent = Panel2;
    Label1->Left = 3;
    Label1->Top = 3;
    Label1->AutoSize = false;
    Label1->WordWrap = true;
}

void TTipsDlg::FormActivate(TObject*) {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    // The second argument lets the key be created, so the first run can store its defaults below.
    registry.OpenKey(text::kDistributionKey, true);
    if (registry.ValueExists(text::kTipMaskValue)) {
        CurrentTipMask = registry.ReadInteger(text::kTipMaskValue);
    } else {
        // No stored mask means both sets are on, the same default the main window uses.
        CurrentTipMask = 3;
        registry.WriteInteger(text::kTipMaskValue, CurrentTipMask);
    }
    if (registry.ValueExists(text::kTipNextValue)) {
        CurrentTip = registry.ReadInteger(text::kTipNextValue);
    } else {
        CurrentTip = 1;
        registry.WriteInteger(text::kTipNextValue, CurrentTip);
    }
    registry.CloseKey();
    // Brings a damaged or outdated position back into the table: a stored 500 becomes 1.
    if (CurrentTip < 1 || CurrentTip > kTipCount) CurrentTip = 1;

    Left = Screen->Width() / 3;
    Top = Screen->Height() / 10;
    // The panel's 345 pixels give 345 * 31 / 32 = 334, so with its left edge at 3 the wrapped text
    // ends at 337, short of the panel's right side.
    Label1->Width = Panel2->Width * 31 / 32;
    Label1->Height = Panel2->Height;

    // The search starts after the current entry, so this shows the stored entry itself if it is shown.
    CurrentTip = CurrentTip - 1;
    // A stored 1 has become 0 here, which next_entry turns into 1 again.
    ButtonNextTipClick(this);
}

// One pass through the table at most; with no set shown the display and the position stay.
void TTipsDlg::ButtonNextTipClick(TObject*) {
    // The search moves a copy, so CurrentTip changes only when an entry is really shown.
    int tip = CurrentTip;
    // As many steps as there are entries lead from any position back to itself, so the current tip
    // is examined last and is shown again if no other qualifies.
    for (int examined = 0; examined < kTipCount; ++examined) {
        tip = next_entry(tip);
        const TTipEntry& entry = TipList[tip - 1];
        if (!author_shown(entry.Author)) continue;
        CurrentTip = tip;
        const bool orvin = entry.Author == 1;
        Caption = orvin ? text::kTipsOrvinCaption : text::kTipsMarlisCaption;
        ImageOrvin->Visible = orvin;
        ImageMarlis->Visible = !orvin;
        Label1->Caption = entry.Text.Unscramble();
        return;
    }
}

void TTipsDlg::FormDeactivate(TObject*) {
    // After entry 135 the next is 1. If no tip could be shown, this undoes the step back made on
    // activation: a stored 5 became 4 and is written as 5 again.
    CurrentTip = next_entry(CurrentTip);
    CurrentTipMask = (Form1->OptionsShowOrvinsTips->Checked ? 1 : 0) + (Form1->OptionsShowMarlisTips->Checked ? 2 : 0);
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    // If the key cannot be opened, nothing is stored and the next activation reads the old values.
    if (!registry.OpenKey(text::kDistributionKey, true)) return;
    registry.WriteInteger(text::kTipMaskValue, CurrentTipMask);
    registry.WriteInteger(text::kTipNextValue, CurrentTip);
}

void TTipsDlg::CheckBoxShowTipsClick(TObject*) {
    const bool shown = CheckBoxShowTips->Checked;
    // Switches both sets together, even if only one was on before. The marks set here are what
    // FormDeactivate stores; a stored 0 keeps the dialog closed at the next start.
    CurrentTipMask = shown ? 3 : 0;
    Form1->OptionsShowOrvinsTips->Checked = shown;
    Form1->OptionsShowMarlisTips->Checked = shown;
}

}  // namespace ktw
