/*
 * Creates the three forms before the message loop starts, because the main window's handlers reach
 * the other two through global pointers.
 */
#include "companion.h"

#include "about_box.h"
#include "main_form.h"
#include "texts.h"
#include "tips_dialog.h"

namespace ktw {

int RunCompanion() {
    Application->Initialize();
    Application->Title = text::kApplicationTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(AboutBox);
    Application->CreateForm(TipsDlg);
    Application->Run();
    Form1 = nullptr;
    AboutBox = nullptr;
    TipsDlg = nullptr;
    return 0;
}

}  // namespace ktw
