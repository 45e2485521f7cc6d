/*
 * Builds the whole about box in the constructor: a framed panel with the icon and three bold
 * labels, and an OK button below it. The main window's About command later shows this one form
 * modally through the AboutBox pointer. No event handler is attached, because the button's modal
 * result is enough to end the dialog.
 */
#include "about_box.h"

#include "texts.h"

namespace ktw {

TAboutBox* AboutBox = nullptr;

namespace {

TLabel* bold_label(TComponent* form, TControl* parent, const char* name, const char* caption, int left, int top) {
    auto* label = new TLabel(form);
    label->Name = name;
    label->Parent = parent;
    label->Caption = caption;
    label->Left = left;
    label->Top = top;
    label->Font.Bold = true;
    return label;
}

}  // namespace

TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner) {
    Name = "AboutBox";
    Caption = text::kAboutCaption;
    BorderStyle = bsDialog;
    BorderIcons = {biSystemMenu};
    Position = poScreenCenter;
    ClientWidth = 348;
    ClientHeight = 172;
    Width = 348;
    Height = 172;
    Font.Name = text::kFontName;
    Font.Height = -11;

    Panel1 = new TPanel(this);
    Panel1->Name = "Panel1";
    Panel1->SetBounds(9, 8, 329, 113);
    Panel1->BevelInner = bvRaised;
    Panel1->BevelOuter = bvLowered;

    ProgramIcon = new TImage(this);
    ProgramIcon->Name = "ProgramIcon";
    ProgramIcon->Parent = Panel1;
    // The icon ends at 8 + 64 = 72 in both directions, so the labels beside it start at 88 and the
    // notice fits below it at 80.
    ProgramIcon->SetBounds(8, 8, 64, 64);
    ProgramIcon->Stretch = true;
    ProgramIcon->Picture = text::kProgramIcon;

    ProductName = bold_label(this, Panel1, "ProductName", text::kAboutProductName, 88, 16);
    ProductName->Font.Height = -16;
    Version = bold_label(this, Panel1, "Version", text::kAboutVersion, 88, 40);
    Copyright = bold_label(this, Panel1, "Copyright", text::kAboutNotice, 23, 80);

    ButtonOK = new TButton(this);
    ButtonOK->Name = "ButtonOK";
    ButtonOK->Caption = text::kAboutOK;
    ButtonOK->SetBounds(136, 132, 75, 25);
    ButtonOK->Default = true;
    // A click sets this result, which ends ShowModal; Default lets Enter do the same.
    ButtonOK->ModalResult = mrOk;
}

}  // namespace ktw
