/*
 * Gives the wizard's step pages their shared painting and their access to the macro dictionary.
 * The macro helpers are static and work on the one wizard object's dictionary, so what one step
 * stores the next can read. Painting asks the derived page for its picture through GetBitmapID and
 * draws it over the patterned panel.
 */
#include "picture_step.h"

#include "project_wizard.h"
#include "wizard_ids.h"

bool CPictureStepDlg::LookupMacro(const std::string& name, std::string& text) {
    return TheWizard().m_Dictionary.Lookup(name, text) != FALSE;
}

bool CPictureStepDlg::IsMacroDefined(const std::string& name) {
    std::string ignored;
    return LookupMacro(name, ignored);
}

void CPictureStepDlg::SetMacro(const std::string& name, const std::string& text) {
    TheWizard().m_Dictionary.SetAt(name, text);
}

void CPictureStepDlg::DefineMacro(const std::string& name, bool condition) {
    if (condition) TheWizard().m_Dictionary.SetAt(name, "1");
    else TheWizard().m_Dictionary.RemoveKey(name);
}

void CPictureStepDlg::EnableItem(int id, bool enable) {
    // An id the dialog lacks is skipped.
    if (GetDlgItem(id)) EnableWindow(id, enable ? TRUE : FALSE);
}

void CPictureStepDlg::DrawStepBitmap(CPaintDC& dc, int bitmap_id) {
    if (bitmap_id == -1) return;
    CBitmap bitmap;
    if (bitmap.LoadBitmap(bitmap_id)) dc.BitBlt(16, 16, bitmap, SRCCOPY);
}

void CPictureStepDlg::OnPaint() {
    CPaintDC dc(this);
    RECT panel{0, 0, 120, 198};
    // The panel is given in dialog units and turned into pixels in place, so it scales with the
    // dialog font.
    MapDialogRect(panel);
    CBitmap pattern;
    CBrush brush;
    if (pattern.LoadBitmap(IDB_PANEL_PATTERN) && brush.CreatePatternBrush(pattern)) dc.FillRect(panel, brush);
    // A sunken edge between the panel and the controls.
    dc.SelectPen(RGB(128, 128, 128));
    // FillRect leaves out the right edge, so this line lies just outside the pattern.
    dc.MoveTo(panel.right, panel.top);
    dc.LineTo(panel.right, panel.bottom);
    dc.SelectPen(RGB(255, 255, 255));
    dc.MoveTo(panel.right + 1, panel.top);
    dc.LineTo(panel.right + 1, panel.bottom);
    // Drawn last, or the pattern would cover it.
    DrawStepBitmap(dc, GetBitmapID());
}
