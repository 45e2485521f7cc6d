// The tip of the day: a dialog that shows one tip of the sets the user chose, and the position in
// the tip table that carries over from one start to the next.
#pragma once

#include <forms.h>

namespace ktw {

class TTipsDlg : public TForm {
public:
    explicit TTipsDlg(TComponent* AOwner);
    TBevel* Bevel1;
    TImage* ImageMarlis;
    TImage* ImageOrvin;
    TButton* ButtonClose;
    TButton* ButtonNextTip;
    TPanel* Panel1;
    TCheckBox* CheckBoxShowTips;
    TPanel* Panel2;
    TLabel* Label1;

    void FormActivate(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void CheckBoxShowTipsClick(TObject* Sender);
    void ButtonNextTipClick(TObject* Sender);
};

extern TTipsDlg* TipsDlg;

// Bit 0: Orvin's tips shown; bit 1: Marlis's tips shown.
extern int CurrentTipMask;
// The entry on display, 1 to 135.
extern int CurrentTip;

}  // namespace ktw
