// The wizard host's dialogs: control tables built from dialog resources, data exchange with the
// fields of a dialog class, list boxes, up-down controls and recorded painting.
#include "wizard_host_state.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// Models a wizard's dialogs as tables of control records, without real windows. Create copies a
// dialog resource into DialogControl entries, and OnInitDialog fills them from the dialog's fields
// through UpdateData and DoDataExchange; OnOK runs the same exchange the other way before ending
// the dialog. The list box and spin button wrappers hold a dialog and an id, and find their
// control anew at each use. Resources are searched along the module chain in host(), which also
// holds the modal script and the message texts. Painting is appended to a log in the dialog.
bool same_name(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(other[i])))
            return false;
    }
    return true;
}

// The buttons of the radio group that starts at or contains the control at index.
std::vector<DialogControl*> radio_group(std::vector<DialogControl>& controls, std::size_t index) {
    std::vector<DialogControl*> group;
    if (index >= controls.size() || controls[index].item.kind != ControlKind::RadioButton) return group;
    std::size_t first = index;
    // Steps back to the button that carries WS_GROUP, or to the first of an unbroken run of radio
    // buttons. With A (WS_GROUP), B and C (WS_GROUP) in a row, starting at B gives the group A, B.
    while (first > 0 && !(controls[first].item.style & WS_GROUP) &&
           controls[first - 1].item.kind == ControlKind::RadioButton)
        --first;
    for (std::size_t i = first; i < controls.size(); ++i) {
        if (controls[i].item.kind != ControlKind::RadioButton) break;
        if (i != first && (controls[i].item.style & WS_GROUP)) break;
        // These pointers go into the caller's vector and hold only until it is resized or cleared.
        group.push_back(&controls[i]);
    }
    return group;
}

std::size_t index_of(const std::vector<DialogControl>& controls, int id) {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].item.id == id) return i;
    // The size stands for not found, so callers must compare before indexing.
    return controls.size();
}

// An optionally signed decimal with surrounding blanks, within int.
bool parse_int(const std::string& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The sign must touch the first digit: "-5" is accepted and "- 5" is not.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i++] - '0');
        // INT_MAX has ten digits, and stopping there keeps v far from overflowing. Leading zeros
        // count too, so eleven digits fail even when the number is small.
        if (++digits > 10) return false;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (digits == 0 || i != text.size()) return false;
    if (negative) v = -v;
    // Checked after the sign is applied, so that -2147483648 passes while 2147483648 does not. A
    // failure leaves value unchanged.
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

namespace wizard_host {

HostState& host() {
    static HostState state;
    return state;
}

}  // namespace wizard_host

using wizard_host::host;

// ---- string map ----

BOOL CMapStringToString::Lookup(const std::string& key, std::string& value) const {
    auto it = map_.find(key);
    if (it == map_.end()) return FALSE;
    value = it->second;
    return TRUE;
}

// ---- resource chain ----

BOOL InitExtensionModule(ExtensionModule& module, HINSTANCE instance, const ResourceTable& resources) {
    module.instance = instance;
    // Only the address is kept, so the table must outlive its use here. It is searched once a
    // CDynLinkLibrary has put the module on the chain.
    module.resources = &resources;
    module.initialised = true;
    return TRUE;
}

void TermExtensionModule(ExtensionModule& module) {
    auto& chain = host().chain;
    // The chain owns its links, so erasing them also destroys the CDynLinkLibrary objects of this
    // module.
    chain.erase(std::remove_if(chain.begin(), chain.end(),
                               [&](const std::unique_ptr<CDynLinkLibrary>& link) { return link->Module() == &module; }),
                chain.end());
    module.initialised = false;
}

CDynLinkLibrary::CDynLinkLibrary(ExtensionModule& module) : module_(&module) {
    // The chain takes ownership through a unique_ptr, so the object must be created with new and
    // not deleted by its creator.
    host().chain.emplace_back(this);
}

// Searches modules in the order they were linked; when two share an id, the earlier one wins.
const DialogResource* FindDialogResource(int id) {
    for (auto& link : host().chain)
        for (auto& d : link->Module()->resources->dialogs)
            if (d.id == id) return &d;
    return nullptr;
}

const BitmapResource* FindBitmapResource(int id) {
    for (auto& link : host().chain)
        for (auto& b : link->Module()->resources->bitmaps)
            if (b.id == id) return &b;
    return nullptr;
}

const TemplateResource* FindTemplateResource(const std::string& name) {
    for (auto& link : host().chain)
        for (auto& t : link->Module()->resources->templates)
            if (same_name(name, t.name)) return &t;
    return nullptr;
}

// ---- dialogs ----

CDialogBase::CDialogBase(int template_id) : template_id_(template_id) {}

// A modal run puts the previous target back itself, so destruction needs no host state (which
// may already be gone when a wizard object is destroyed at exit).
CDialogBase::~CDialogBase() = default;

BOOL CDialogBase::Create() {
    const DialogResource* resource = FindDialogResource(template_id_);
    if (!resource) return FALSE;
    controls_.clear();
    for (const DialogItem& item : resource->items) {
        DialogControl control;
        control.item = item;
        // Edit fields and list boxes start empty and get their content from the dialog's code; the
        // other kinds take the resource's text.
        if (item.kind != ControlKind::Edit && item.kind != ControlKind::ListBox) control.text = item.text;
        controls_.push_back(control);
    }
    // Must be set before OnInitDialog, because UpdateData and GetDlgItem do nothing without a
    // window.
    has_window_ = true;
    paint_log_.clear();
    OnInitDialog();
    return TRUE;
}

void CDialogBase::DestroyWindow() {
    has_window_ = false;
    // Pointers obtained from GetDlgItem are invalid from here on.
    controls_.clear();
}

BOOL CDialogBase::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialogBase::OnOK() {
    // When validation fails the dialog is not ended, so modal_result_ keeps its earlier value.
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

BOOL CDialogBase::UpdateData(BOOL save) {
    if (!has_window_) return FALSE;
    // TRUE copies from the controls to the fields, FALSE from the fields to the controls. The
    // exchange object also remembers a failure, which becomes the result here.
    CDataExchange dx(this, save != FALSE);
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

DialogControl* CDialogBase::GetDlgItem(int id) {
    if (!has_window_) return nullptr;
    std::size_t i = index_of(controls_, id);
    return i < controls_.size() ? &controls_[i] : nullptr;
}

const DialogControl* CDialogBase::GetDlgItem(int id) const {
    return const_cast<CDialogBase*>(this)->GetDlgItem(id);
}

void CDialogBase::EnableWindow(int id, BOOL enable) {
    if (DialogControl* c = GetDlgItem(id)) c->enabled = enable != FALSE;
}

// Dialog units of 8-point MS Sans Serif: 6 by 13 pixels per 4 by 8 units.
void CDialogBase::MapDialogRect(RECT& rect) const {
    // Adding half the divisor rounds to the nearest pixel for coordinates from zero up: 7 units
    // across are 10.5 pixels and give (42 + 2) / 4 = 11. The product is 64 bits wide so that it
    // cannot overflow.
    auto x = [](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * 6 + 2) / 4); };
    auto y = [](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * 13 + 4) / 8); };
    rect = RECT{x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

int CDialogBase::DoModal() {
    if (!Create()) return -1;
    // Remembered so that a dialog run from within another one's script hands the modal place back
    // when it ends.
    CDialogBase* outer = host().modal;
    host().modal = this;
    modal_result_ = 0;
    // The script acts on the dialog and returns the button to press; without a script the dialog
    // is cancelled.
    int button = host().modal_script ? host().modal_script(*this) : IDCANCEL;
    if (button == IDOK) OnOK();
    else OnCancel();
    if (modal_result_ == 0) modal_result_ = IDCANCEL;  // the script pressed OK on invalid input
    host().modal = outer;
    DestroyWindow();
    return modal_result_;
}

void CDialogBase::EndDialog(int result) { modal_result_ = result; }

int CDialogBase::MessageBox(const std::string& text, UINT type) {
    (void)type;
    // Nobody is asked: the text is recorded and the answer is IDOK for any type.
    host().messages.push_back(text);
    return IDOK;
}

int AfxMessageBox(const std::string& text, UINT type) {
    (void)type;
    host().messages.push_back(text);
    return IDOK;
}

// ---- data exchange ----

// Once an exchange has failed the rest are skipped, so the fields after the bad one keep their values.
void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    DialogControl* c = dx->Dialog()->GetDlgItem(id);
    if (!c || dx->Failed()) return;
    if (dx->SaveAndValidate()) value = c->text;
    else c->text = value;
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    DialogControl* c = dx->Dialog()->GetDlgItem(id);
    if (!c || dx->Failed()) return;
    if (!dx->SaveAndValidate()) {
        c->text = std::to_string(value);
        return;
    }
    int parsed = 0;
    // On bad input the field keeps its old number, and the failure makes UpdateData return FALSE,
    // which keeps OnOK from ending the dialog.
    if (!parse_int(c->text, parsed)) {
        dx->Dialog()->MessageBox("Please enter an integer.", MB_ICONERROR);
        dx->Fail();
        return;
    }
    value = parsed;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    DialogControl* c = dx->Dialog()->GetDlgItem(id);
    if (!c || dx->Failed()) return;
    // Any non-zero value checks the box, but it is read back as 1.
    if (dx->SaveAndValidate()) value = c->checked ? 1 : 0;
    else c->checked = value != 0;
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    CDialogBase* dialog = dx->Dialog();
    if (!dialog->GetDlgItem(id) || dx->Failed()) return;
    auto& controls = const_cast<std::vector<DialogControl>&>(dialog->Controls());
    // The value is a position within the group, not a control id: in a group of three, 2 means the
    // last button. -1 stands for none checked, and writing it clears them all.
    std::vector<DialogControl*> group = radio_group(controls, index_of(controls, id));
    if (dx->SaveAndValidate()) {
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->checked) {
                value = static_cast<int>(i);
                break;
            }
    } else {
        for (std::size_t i = 0; i < group.size(); ++i) group[i]->checked = static_cast<int>(i) == value;
    }
}

void DDX_Control(CDataExchange* dx, int id, CListBox& control) {
    // Binds in both directions of the exchange. Keeping the id rather than a pointer lets the
    // wrapper survive a rebuilt control table, but the dialog must outlive its use.
    control.dialog_ = dx->Dialog();
    control.id_ = id;
}

void DDX_Control(CDataExchange* dx, int id, CSpinButtonCtrl& control) {
    control.dialog_ = dx->Dialog();
    control.id_ = id;
}

// ---- list box and up-down control ----

DialogControl* CListBox::control() const { return dialog_ ? dialog_->GetDlgItem(id_) : nullptr; }

void CListBox::ResetContent() {
    // There is no control before the first exchange has bound the wrapper or while the dialog has
    // no window; the call then has no effect.
    if (DialogControl* c = control()) {
        c->items.clear();
        c->cursel = -1;
    }
}

int CListBox::AddString(const std::string& text) {
    DialogControl* c = control();
    if (!c) return -1;
    c->items.push_back(text);
    return static_cast<int>(c->items.size()) - 1;
}

int CListBox::GetCount() const {
    DialogControl* c = control();
    return c ? static_cast<int>(c->items.size()) : 0;
}

int CListBox::GetCurSel() const {
    DialogControl* c = control();
    return c ? c->cursel : -1;
}

int CListBox::SetCurSel(int index) {
    DialogControl* c = control();
    if (!c) return -1;
    // An index out of range removes the selection, so -1 serves to deselect.
    if (index < 0 || index >= static_cast<int>(c->items.size())) {
        c->cursel = -1;
        return -1;
    }
    c->cursel = index;
    return index;
}

std::string CListBox::GetText(int index) const {
    DialogControl* c = control();
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return {};
    return c->items[static_cast<std::size_t>(index)];
}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
    if (!dialog_) return;
    if (DialogControl* c = dialog_->GetDlgItem(id_)) {
        // The bounds may be given in reverse order, and the present position is not adjusted to
        // them.
        c->lower = lower;
        c->upper = upper;
    }
}

void CSpinButtonCtrl::SetPos(int pos) {
    if (!dialog_) return;
    DialogControl* c = dialog_->GetDlgItem(id_);
    if (!c) return;
    // The bounds are sorted because std::clamp needs the lower one first: a range of 10 to 1 with
    // pos 12 gives 10.
    c->pos = std::clamp(pos, std::min(c->lower, c->upper), std::max(c->lower, c->upper));
    const auto& controls = dialog_->Controls();
    std::size_t i = index_of(controls, id_);
    // The buddy that shows the number is the control just before this one in the resource, so a
    // spin button in first place has none.
    if (i > 0 && i < controls.size()) {
        if (DialogControl* buddy = dialog_->GetDlgItem(controls[i - 1].item.id)) buddy->text = std::to_string(c->pos);
    }
}

int CSpinButtonCtrl::GetPos() const {
    const DialogControl* c = dialog_ ? dialog_->GetDlgItem(id_) : nullptr;
    // This is the position last stored, not a number typed into the buddy since.
    return c ? c->pos : 0;
}

// ---- painting ----

BOOL CBitmap::LoadBitmap(int id) {
    const BitmapResource* b = FindBitmapResource(id);
    // A failed load keeps whatever bitmap was there before.
    if (!b) return FALSE;
    id_ = id;
    size_ = SIZE{b->width, b->height};
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(const CBitmap& bitmap) {
    if (!bitmap.Loaded()) return FALSE;
    // Only the id is copied, so the brush does not depend on the bitmap object afterwards.
    pattern_ = bitmap.Id();
    return TRUE;
}

CPaintDC::CPaintDC(CDialogBase* dialog) : dialog_(dialog) {}

void CPaintDC::FillRect(const RECT& rect, const CBrush& brush) {
    dialog_->paint_log_.push_back(PaintOp{PaintOp::FillPattern, rect, 0, brush.PatternId(), 0});
}

void CPaintDC::LineTo(int x, int y) {
    // The RECT holds the start and end points of the line, so its right may be less than its left.
    dialog_->paint_log_.push_back(PaintOp{PaintOp::Line, RECT{x_, y_, x, y}, pen_, 0, 0});
    // The end becomes the start of the next line, so successive calls draw a connected path.
    x_ = x;
    y_ = y;
}

void CPaintDC::BitBlt(int x, int y, const CBitmap& bitmap, DWORD rop) {
    if (!bitmap.Loaded()) return;
    // The area takes the bitmap's own size: 32 by 16 at 10, 20 is recorded as 10, 20, 42, 36.
    RECT r{x, y, x + bitmap.Size().cx, y + bitmap.Size().cy};
    dialog_->paint_log_.push_back(PaintOp{PaintOp::Blit, r, 0, bitmap.Id(), rop});
}
