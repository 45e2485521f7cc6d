// The about box: the product, the version and the maker's notice; it has no code of its own.
#pragma once

#include <forms.h>

namespace ktw {

class TAboutBox : public TForm {
public:
    explicit TAboutBox(TComponent* AOwner);
    TPanel* Panel1;
    TImage* ProgramIcon;
    TLabel* ProductName;
    TLabel* Version;
    TLabel* Copyright;
    TButton* ButtonOK;
};

extern TAboutBox* AboutBox;

}  // namespace ktw
