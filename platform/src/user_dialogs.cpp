// USER: modal dialogs from in-memory templates. The dialog is a window of the stand-in; its controls
// are records of the dialog (text, check state), which is all the dialog item calls reach. Buttons
// are never automatic: a click only notifies the dialog procedure, which sets the checks itself.
#include "machine.h"
#include "user_script.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace standin {
namespace {

// Runs modal dialogs from in-memory templates, with a queued script in the user's place.
// DialogBoxIndirectParamA parses a template into a record keyed by window handle, where the window
// procedure and the dialog item calls find it. Its loop drains the message queue, then lets
// take_action play one scripted action, and repeats until EndDialog marks the record as ended.
// Actions must therefore be queued before the dialog waits for them, or by an action already
// running. What was shown and what went wrong collect in the shared UserScript.
struct Control {
    int id = 0;
    WORD atom = 0;  // 0x0080 button, 0x0081 edit, 0x0082 static
    DWORD style = 0;
    std::string text;
    UINT check = BST_UNCHECKED;
    size_t limit = 0;  // EM_LIMITTEXT; 0 = none
};

// `ended` is kept apart from `result` because 0 is a valid result and cannot stand for "still
// open".
struct Dialog {
    DLGPROC proc = nullptr;
    std::vector<Control> controls;
    bool ended = false;
    INT_PTR result = 0;
};

std::map<HWND, Dialog>& dialogs() {
    static std::map<HWND, Dialog> d;
    return d;
}

Dialog* dialog(HWND hwnd) {
    auto d = dialogs().find(hwnd);
    return d == dialogs().end() ? nullptr : &d->second;
}

// With duplicate ids the first control in template order wins. The pointer stays valid while the
// dialog is open, since the vector is filled before the record enters the map and does not grow
// afterwards.
Control* control(HWND hwnd, int id) {
    Dialog* d = dialog(hwnd);
    if (!d) return nullptr;
    for (Control& c : d->controls)
        if (c.id == id) return &c;
    return nullptr;
}

LRESULT CALLBACK dialog_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Dialog* d = dialog(hwnd);
    // A nonzero return means the procedure handled the message; the value itself is dropped and
    // the sender gets 0. Messages that arrive before the record is stored or after it is erased go
    // to the default procedure.
    if (d && d->proc && d->proc(hwnd, msg, wparam, lparam)) return 0;
    if (msg == WM_CLOSE) return 0;  // a dialog closes through its procedure only
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

const char* kDialogClass = "#32770";

// Reads a template of `size`-unknown length as Windows does, trusting the caller's layout; the
// strings are 16-bit characters of which the low byte is kept.
class TemplateReader {
public:
    explicit TemplateReader(const void* start) : base_(static_cast<const unsigned char*>(start)), at_(base_) {}
    WORD word() {
        WORD w;
        std::memcpy(&w, at_, 2);
        at_ += 2;
        return w;
    }
    template <class T>
    T read() {
        // Copied bytewise, so the template's address need not suit T's alignment. T must have
        // exactly the template's memory layout, as the cursor moves on by its size.
        T t;
        std::memcpy(&t, at_, sizeof t);
        at_ += sizeof t;
        return t;
    }
    // A name or ordinal: 0 none, 0xFFFF then an atom, else a string.
    void name_or_ordinal(WORD* atom, std::string* text) {
        WORD first = word();
        if (first == 0xFFFF) {
            *atom = word();
            return;
        }
        // The word already read is the string's first character, so the loop starts from it. A
        // first word of 0 ends the loop at once and leaves `text` as it was.
        for (WORD c = first; c; c = word()) text->push_back(static_cast<char>(c & 0xFF));
    }
    std::string string() {
        std::string s;
        for (WORD c = word(); c; c = word()) s.push_back(static_cast<char>(c & 0xFF));
        return s;
    }
    void align4() {
        // Rounds the offset from the template's start, not the address: offset 26 becomes 28, and
        // 28 stays 28.
        const auto offset = static_cast<size_t>(at_ - base_);
        at_ = base_ + ((offset + 3) & ~static_cast<size_t>(3));
    }

private:
    const unsigned char* base_;
    const unsigned char* at_;
};

// Dialog units of the 8-point face at the stand-in's fixed base units (6 by 13 pixels).
int dialog_x(int units) { return units * 6 / 4; }
int dialog_y(int units) { return units * 13 / 8; }
constexpr int kFrame = 3;  // WS_DLGFRAME border on each side

std::vector<DialogControl> control_states(const Dialog& d) {
    std::vector<DialogControl> states;
    for (const Control& c : d.controls) states.push_back({c.id, c.text, c.check});
    return states;
}

void take_action(HWND hwnd, Dialog& d) {
    UserScript& u = user_script();
    if (u.dialog_actions.empty()) {
        u.errors.push_back("dialog waited with no action left: cancelled");
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // The lookup comes first because `d` may be read only while its record is still in the
        // map.
        if (dialog(hwnd) && !d.ended) {  // a procedure that refuses to end is ended for it
            u.errors.push_back("dialog did not end on IDCANCEL");
            EndDialog(hwnd, IDCANCEL);
        }
        return;
    }
    // Taken off the queue before it runs: if it opens another dialog, that dialog's loop goes on
    // with the next action instead of repeating this one.
    DialogAction action = std::move(u.dialog_actions.front());
    u.dialog_actions.pop_front();
    switch (action.type) {
        case DialogAction::Type::Call: action.call(hwnd); break;
        case DialogAction::Type::Click:
            // IDOK and IDCANCEL are delivered even when the template has no such control. Another
            // unknown id is reported, and its action is used up.
            if (!control(hwnd, action.id) && action.id != IDOK && action.id != IDCANCEL) {
                u.errors.push_back("no control " + std::to_string(action.id) + " to click");
                break;
            }
            SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(action.id, BN_CLICKED), 0);
            break;
        case DialogAction::Type::Type:
            if (Control* c = control(hwnd, action.id)) {
                // Typing replaces the whole text and obeys the limit: "abcdef" with a limit of 4
                // leaves "abcd". It is stored before EN_CHANGE goes out, so the procedure reads
                // the new text.
                c->text = c->limit ? action.text.substr(0, c->limit) : action.text;
                SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(action.id, EN_CHANGE), 0);
            } else {
                u.errors.push_back("no control " + std::to_string(action.id) + " to type into");
            }
            break;
    }
}

}  // namespace

UserScript& user_script() {
    static UserScript u;
    return u;
}

// Drops pending actions and answers along with the recorded dialogs, boxes and errors.
void reset_user() { user_script() = UserScript{}; }
void script_dialog_click(int id) { user_script().dialog_actions.push_back({DialogAction::Type::Click, id, {}, {}}); }
void script_dialog_type(int id, const std::string& text) {
    user_script().dialog_actions.push_back({DialogAction::Type::Type, id, text, {}});
}
void script_dialog_call(std::function<void(HWND)> action) {
    user_script().dialog_actions.push_back({DialogAction::Type::Call, 0, {}, std::move(action)});
}
void answer_message_box(int answer) { user_script().box_answers.push_back(answer); }
std::vector<std::string> user_script_errors() { return user_script().errors; }
size_t user_script_left() { return user_script().dialog_actions.size() + user_script().box_answers.size(); }
std::vector<DialogShown> dialogs_shown() { return user_script().dialogs; }
std::vector<MessageBoxShown> message_boxes_shown() { return user_script().boxes; }
int message_beeps() { return user_script().beeps; }

}  // namespace standin

using namespace standin;

extern "C" {

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialog_template, HWND owner, DLGPROC proc,
                                       LPARAM param) {
    if (enter("DialogBoxIndirectParamA") || !dialog_template || !proc) return -1;
    WNDCLASSA wc{};
    wc.lpfnWndProc = dialog_window_proc;
    wc.lpszClassName = kDialogClass;
    RegisterClassA(&wc);  // once; later calls find it registered

    TemplateReader in(dialog_template);
    const auto head = in.read<DLGTEMPLATE>();
    WORD atom = 0;
    std::string ignored;
    // Menu, class and title are read only to move the cursor past them; the window is created with
    // kDialogClass and an empty title.
    in.name_or_ordinal(&atom, &ignored);  // menu
    in.name_or_ordinal(&atom, &ignored);  // class
    in.string();                          // title
    // The point size and face name are present only with this style. They must be consumed, or the
    // first item would be read from the wrong place.
    if (head.style & DS_SETFONT) {
        in.word();
        in.string();
    }
    Dialog d;
    d.proc = proc;
    for (WORD i = 0; i < head.cdit; ++i) {
        in.align4();
        const auto item = in.read<DLGITEMTEMPLATE>();
        Control c;
        c.id = item.id;
        c.style = item.style;
        std::string class_name;
        in.name_or_ordinal(&c.atom, &class_name);
        WORD text_atom = 0;
        in.name_or_ordinal(&text_atom, &c.text);
        const WORD extra = in.word();
        for (WORD skip = 0; skip < extra; skip += 2) in.word();
        d.controls.push_back(std::move(c));
    }

    // The position counts from the owner's window corner, or from 0,0 without an owner. A 100 by
    // 50 unit template gives 100*6/4+6 = 156 by 50*13/8+6 = 87 pixels, the division rounding down.
    RECT at{0, 0, 0, 0};
    if (owner) GetWindowRect(owner, &at);
    const int width = dialog_x(head.cx) + 2 * kFrame;
    const int height = dialog_y(head.cy) + 2 * kFrame;
    HWND hwnd = CreateWindowExA(head.dwExtendedStyle, kDialogClass, "", head.style, at.left + dialog_x(head.x),
                                at.top + dialog_y(head.y), width, height, owner, nullptr, instance, nullptr);
    if (!hwnd) return -1;
    dialogs()[hwnd] = std::move(d);
    // A map reference survives insertions, so a nested dialog does not invalidate it.
    Dialog& open = dialogs()[hwnd];
    // Sent once the record is stored, so the procedure can already set texts and checks. If it
    // calls EndDialog here, the loop below is skipped.
    SendMessageA(hwnd, WM_INITDIALOG, 0, param);

    // Captures the controls as WM_INITDIALOG left them, before any scripted action; `final` is
    // filled after the loop.
    DialogShown shown{owner, {}, {}, control_states(open), {}, 0};
    for (const Control& c : open.controls) shown.texts.push_back(c.text);
    // The modal loop: messages first (the owner repaints behind the dialog), then the user's turn.
    while (!open.ended) {
        MSG msg;
        bool quit = false;
        while (!open.ended && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {  // left for the application's own loop
                // Posted again because PeekMessageA has removed it; this dialog then ends as
                // cancelled.
                PostQuitMessage(static_cast<int>(msg.wParam));
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (quit) {
            open.result = IDCANCEL;
            break;
        }
        if (!open.ended) take_action(hwnd, open);
    }
    shown.final = control_states(open);
    shown.result = open.result;
    GetWindowRect(hwnd, &shown.rect);
    // Recorded on closing, so a nested dialog is listed before the one that opened it.
    user_script().dialogs.push_back(shown);
    // Copied out first, as `open` dangles once the record is erased. Erasing before DestroyWindow
    // keeps the destruction messages from the dialog procedure.
    const INT_PTR result = open.result;
    dialogs().erase(hwnd);
    DestroyWindow(hwnd);
    return result;
}

// Only marks the record. The window and its controls remain usable until the modal loop notices,
// and a second call replaces the result.
BOOL WINAPI EndDialog(HWND hwnd, INT_PTR result) {
    Dialog* d = dialog(hwnd);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

// Both ends of the range are included. A `check` outside it leaves the whole group unchecked.
BOOL WINAPI CheckRadioButton(HWND hwnd, int first, int last, int check) {
    Dialog* d = dialog(hwnd);
    if (!d) return FALSE;
    for (Control& c : d->controls)
        if (c.id >= first && c.id <= last) c.check = c.id == check ? BST_CHECKED : BST_UNCHECKED;
    return TRUE;
}

BOOL WINAPI CheckDlgButton(HWND hwnd, int id, UINT check) {
    Control* c = control(hwnd, id);
    if (!c) return FALSE;
    c->check = check;
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hwnd, int id) {
    Control* c = control(hwnd, id);
    return c ? c->check : 0;
}

// Unlike scripted typing, this ignores the length limit and sends no EN_CHANGE.
BOOL WINAPI SetDlgItemTextA(HWND hwnd, int id, LPCSTR text) {
    Control* c = control(hwnd, id);
    if (!c) return FALSE;
    c->text = text ? text : "";
    return TRUE;
}

// Copies at most size - 1 characters and the terminator; returns the characters copied.
UINT WINAPI GetDlgItemTextA(HWND hwnd, int id, LPSTR text, int size) {
    // Refusing sizes below 1 keeps size - 1 from wrapping round. With size 5, "abcdef" is copied
    // as "abcd" and 4 is returned; an unknown control gives an empty string and 0.
    if (!text || size <= 0) return 0;
    Control* c = control(hwnd, id);
    const std::string source = c ? c->text : std::string();
    const size_t n = std::min(source.size(), static_cast<size_t>(size) - 1);
    std::memcpy(text, source.data(), n);
    text[n] = '\0';
    return static_cast<UINT>(n);
}

LRESULT WINAPI SendDlgItemMessageA(HWND hwnd, int id, UINT msg, WPARAM wparam, LPARAM) {
    Control* c = control(hwnd, id);
    if (!c) return 0;
    if (msg == EM_LIMITTEXT) {
        // The limit also cuts text already present, and 0 lifts it. Other messages have no effect
        // and return 0.
        c->limit = static_cast<size_t>(wparam);
        if (c->limit && c->text.size() > c->limit) c->text.resize(c->limit);
    }
    return 0;
}

}  // extern "C"
