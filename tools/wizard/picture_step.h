// The base of the wizard's step pages: the picture panel on the left, and access to the wizard's
// macro dictionary.
#pragma once

#include <wizard_host.h>

#include <string>

class CPictureStepDlg : public CStepDialog {
public:
    explicit CPictureStepDlg(int template_id) : CStepDialog(template_id) {}

    virtual void UpdateControls() {}
    virtual int GetBitmapID() { return -1; }

    void OnPaint() override;

    static bool LookupMacro(const std::string& name, std::string& text);
    static bool IsMacroDefined(const std::string& name);
    static void SetMacro(const std::string& name, const std::string& text);
    // "1" when the condition holds; otherwise the key is removed, which is how a macro is false.
    static void DefineMacro(const std::string& name, bool condition);
    void EnableItem(int id, bool enable);
    void DrawStepBitmap(CPaintDC& dc, int bitmap_id);

    int Initialized = 0;
};
