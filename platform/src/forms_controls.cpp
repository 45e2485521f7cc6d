// The form layer's components and controls: ownership, buttons, check boxes, the memo and its copy
// to the clipboard, menus, the canvas and the registry object.
#include <forms.h>

#include <algorithm>
#include <cstring>

// Components form a tree in which an owner deletes its children; FindComponent looks one level
// down it and OwnerForm climbs it. A button's click runs its handler and may then set the form's
// ModalResult, which ends a modal loop. The memo, canvas and registry object hand their work to
// clipboard, drawing and registry calls. The clipboard and device contexts are given back within
// the same method, while a registry key stays open until CloseKey or the next OpenKey.
TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // A child takes itself out of this list as it goes, so the newest is always at the back.
    while (!components_.empty()) delete components_.back();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : components_)
        if (c->Name == name) return c;
    return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

// The search starts at the owner, so a form does not find itself.
TForm* TControl::OwnerForm() const {
    for (TComponent* c = Owner(); c; c = c->Owner())
        if (auto* form = dynamic_cast<TForm*>(c)) return form;
    return nullptr;
}

void TButton::Click() {
    if (OnClick) OnClick(this);
    // This follows the handler, so the button's own result replaces one the handler set on the
    // form; with mrNone the handler's choice stands.
    if (ModalResult != mrNone)
        if (TForm* form = OwnerForm()) form->ModalResult = ModalResult;
}

void TCheckBox::Click() {
    // The handler sees the new state.
    Checked = !Checked;
    if (OnClick) OnClick(this);
}

void TMemo::Clear() {
    Text.clear();
    SelStart = 0;
    SelLength = 0;
}

void TMemo::SelectAll() {
    SelStart = 0;
    SelLength = static_cast<int>(Text.size());
}

void TMemo::CopyToClipboard() {
    const size_t start = std::min(static_cast<size_t>(std::max(SelStart, 0)), Text.size());
    // The start is clamped first, so this subtraction cannot wrap. With 10 characters, SelStart 8
    // and SelLength 5, the copy starts at 8 and takes 2.
    const size_t length = std::min(static_cast<size_t>(std::max(SelLength, 0)), Text.size() - start);
    TForm* form = OwnerForm();
    if (!OpenClipboard(form ? form->Handle() : nullptr)) return;
    EmptyClipboard();
    // The extra byte holds the closing zero that CF_TEXT needs; an empty selection copies an empty
    // string.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1)) {
        auto* bytes = static_cast<char*>(GlobalLock(block));
        if (length) std::memcpy(bytes, Text.data() + start, length);
        bytes[length] = '\0';
        GlobalUnlock(block);
        // Once accepted, the block belongs to the system and must not be freed here.
        if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
}

void TMenuItem::Click() {
    if (Enabled && OnClick) OnClick(this);
}

namespace {

TMenuItem* find_shortcut(const std::vector<TMenuItem*>& items, TShortCut shortcut) {
    for (TMenuItem* item : items) {
        // A disabled item also shuts off the shortcuts of everything beneath it.
        if (!item->Enabled) continue;
        if (item->ShortCut == shortcut) return item;
        if (TMenuItem* inner = find_shortcut(item->Items, shortcut)) return inner;
    }
    return nullptr;
}

SIZE text_extent(const std::string& text) {
    // This size of 0 by 0 is the result when no device context can be had.
    SIZE size{0, 0};
    HDC dc = GetDC(nullptr);
    if (dc) {
        GetTextExtentPointA(dc, text.c_str(), static_cast<int>(text.size()), &size);
        ReleaseDC(nullptr, dc);
    }
    return size;
}

}  // namespace

TMenuItem* TMainMenu::FindShortCut(TShortCut shortcut) const {
    // A shortcut of 0 stands for none; searching for it would match the first enabled item without
    // a shortcut.
    return shortcut ? find_shortcut(Items, shortcut) : nullptr;
}

int TCanvas::TextWidth(const std::string& text) const { return text_extent(text).cx; }

// The height of a line of text, whatever the text: the font's cell height.
int TCanvas::TextHeight(const std::string&) const { return text_extent("Xg").cy; }

namespace standin {
void record_canvas_text(const TForm* form, int x, int y, const std::string& text);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    // Recorded before the window is looked for, so the text is noted even when nothing can be
    // drawn.
    standin::record_canvas_text(form_, x, y, text);
    HWND hwnd = form_ ? form_->Handle() : nullptr;
    if (!hwnd) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, BrushColor);
    SetTextColor(dc, Font.Color);
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    ReleaseDC(hwnd, dc);
}

bool TRegistry::OpenKey(const std::string& key, bool can_create) {
    // The old key goes first, so after a failed open no key is current and reads and writes fail
    // rather than reach the old one.
    CloseKey();
    HKEY opened = nullptr;
    LONG result = can_create ? RegCreateKeyExA(RootKey, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                               KEY_ALL_ACCESS, nullptr, &opened, nullptr)
                             : RegOpenKeyExA(RootKey, key.c_str(), 0, KEY_ALL_ACCESS, &opened);
    if (result != ERROR_SUCCESS) return false;
    current_ = opened;
    return true;
}

void TRegistry::CloseKey() {
    if (current_) RegCloseKey(current_);
    // Clearing the handle makes a second CloseKey do nothing.
    current_ = nullptr;
}

bool TRegistry::ValueExists(const std::string& name) const {
    return current_ && RegQueryValueExA(current_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Gives 0 for no open key, a missing value or one that is not a DWORD. A stored 0 looks the same;
// ValueExists tells a missing value from it.
int TRegistry::ReadInteger(const std::string& name) const {
    DWORD type = REG_NONE, size = 4, data = 0;
    if (!current_ ||
        RegQueryValueExA(current_, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != 4)
        return 0;
    return static_cast<int>(data);
}

bool TRegistry::WriteInteger(const std::string& name, int value) {
    // A negative number keeps its bits: -1 is stored as 0xFFFFFFFF, and ReadInteger turns it back
    // into -1.
    const DWORD data = static_cast<DWORD>(value);
    return current_ && RegSetValueExA(current_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                      sizeof data) == ERROR_SUCCESS;
}
