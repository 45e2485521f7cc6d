// The form layer's application, forms and dialogs, and the script that plays the user: there is no
// user at this machine, so every wait for one (the application's run, a modal form, a dialog) takes
// the next scripted action or answer instead.
#include "machine.h"

#include <standin_forms.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>

namespace standin {

// Actions queued by the scripting functions wait in one shared state, and play_next takes them off
// the front, one for each turn of the loops in Run and ShowModal. An action may open a modal form,
// whose own loop then draws on the same queue until its ModalResult is set, so a single script
// runs in order through nested loops. Open dialogs take answers from a separate queue, and message
// boxes pick a result from their buttons. What was shown, painted or asked for is recorded in the
// same state until reset_forms clears it.
void reset_shell_launches();

namespace {

// One shape serves every kind of action: Menu and Click use the name, Key the key, Call the
// function, and Close and ActivateApplication none of them.
struct Action {
    enum class Type { Menu, Key, Click, Close, ActivateApplication, Call };
    Action(Type t, std::string n = {}, TShortCut k = 0, std::function<void()> c = {})
        : type(t), name(std::move(n)), key(k), call(std::move(c)) {}
    Type type;
    std::string name;
    TShortCut key;
    std::function<void()> call;
};

struct Forms {
    std::deque<Action> script;
    // A null answer is a cancelled dialog; Execute treats an empty queue the same way.
    std::deque<std::optional<std::string>> open_answers;
    std::vector<TForm*> modal;  // innermost last
    std::vector<std::string> errors;
    std::vector<std::string> modal_shown;
    std::vector<OpenDialogShown> open_dialogs;
    std::vector<MessageDialogShown> messages;
    std::vector<HelpJumpMade> help;
    // Both maps are keyed by the form's address, so a form's destructor must erase its entries, or
    // a later form at that address would inherit them.
    std::map<const TForm*, std::vector<CanvasText>> texts;
    std::map<const TForm*, int> paints;
    std::optional<std::string> exe_name;
};

// reset_forms assigns to this object rather than replacing it, so a reference held by a running
// play_next or ShowModal stays valid.
Forms& forms() {
    static Forms f;
    return f;
}

const char kFormClass[] = "StandinForm";

LRESULT CALLBACK form_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // The form layer paints and closes forms itself; the window only stands on the screen.
    if (msg == WM_CLOSE || msg == WM_PAINT) return 0;
    // WM_CLOSE must not get this far: its default handling destroys the window while the form
    // still counts itself as showing.
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

void paint_all() {
    if (!Application) return;
    for (TComponent* c : Application->Components())
        if (auto* form = dynamic_cast<TForm*>(c)) form->PaintIfNeeded();
}

// Searches depth first, each component before its own children, and the first match wins; the
// owner itself is not tested.
TComponent* find_in(const TComponent* owner, const std::string& name) {
    for (TComponent* c : owner->Components()) {
        if (c->Name == name) return c;
        if (TComponent* inner = find_in(c, name)) return inner;
    }
    return nullptr;
}

// The form that becomes active again once a modal form or dialog above it has gone.
void reactivate() {
    // A modal form must be off the modal list before this is called, or it would be found active
    // itself. Dialogs never enter that list, so the form that opened one gets OnActivate again.
    TForm* form = active_form();
    if (form && form->OnActivate) form->OnActivate(form);
}

void press_key(TForm* form, TShortCut key) {
    // A menu shortcut takes the key before any button can.
    if (form->Menu)
        if (TMenuItem* item = form->Menu->FindShortCut(key)) {
            item->Click();
            return;
        }
    // The low byte is the virtual key, the rest the shift state. Plain VK_RETURN (0x0D) can press
    // the default button; with a bit set above the low byte it ends as an error below.
    const WORD vk = key & 0xFF;
    if ((key & ~0xFF) == 0 && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        for (TComponent* c : form->Components()) {
            auto* button = dynamic_cast<TButton*>(c);
            if (button && button->Visible && (vk == VK_RETURN ? button->Default : button->Cancel)) {
                button->Click();
                return;
            }
        }
    }
    forms().errors.push_back("no key " + std::to_string(key) + " on " + form->Name);
}

// Plays the next action; false when the script has run out.
bool play_next() {
    // Painting comes first, so an action finds the forms as the one before it left them, and the
    // last action's effects are painted even when the script is empty.
    paint_all();
    Forms& f = forms();
    if (f.script.empty()) return false;
    // The action leaves the queue before it runs, because it may open a modal form whose loop
    // calls play_next again, or change the queue itself.
    Action action = std::move(f.script.front());
    f.script.pop_front();
    TForm* form = active_form();
    // This kind and the next need no form, so they come before the check for one.
    if (action.type == Action::Type::Call) {
        action.call();
        return true;
    }
    if (action.type == Action::Type::ActivateApplication) {
        if (Application->OnActivate) Application->OnActivate(Application);
        return true;
    }
    // An action that finds no target is used up and noted; true keeps the loop going to the next
    // one.
    if (!form) {
        f.errors.push_back("no active form");
        return true;
    }
    switch (action.type) {
        case Action::Type::Menu:
            // The cast gives null both for a name not found and for a component of another kind,
            // so either is an error. A disabled item ignores the click and leaves no error.
            if (auto* item = dynamic_cast<TMenuItem*>(find_in(form, action.name))) item->Click();
            else f.errors.push_back("no menu item " + action.name + " on " + form->Name);
            break;
        case Action::Type::Click: {
            TComponent* c = find_in(form, action.name);
            if (auto* button = dynamic_cast<TButton*>(c)) button->Click();
            else if (auto* box = dynamic_cast<TCheckBox*>(c)) box->Click();
            else f.errors.push_back("no button or check box " + action.name + " on " + form->Name);
            break;
        }
        case Action::Type::Key: press_key(form, action.key); break;
        case Action::Type::Close: form->Close(); break;
        default: break;
    }
    return true;
}

// A program at /opt/app/run is named Z:\opt\app\run. If the link cannot be read, the result is
// just "Z:".
std::string default_exe_name() {
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

}  // namespace

void record_canvas_text(const TForm* form, int x, int y, const std::string& text) {
    forms().texts[form].push_back({x, y, text});
}

void reset_forms() {
    if (Application) {
        // OnDestroy handlers are not run here. The application object itself lives on, so its own
        // fields are cleared one by one.
        Application->DestroyForms(false);
        Application->Title.clear();
        Application->HelpFile.clear();
        Application->OnActivate = nullptr;
    }
    forms() = Forms{};
    reset_shell_launches();
}

void script_menu(const std::string& item) { forms().script.emplace_back(Action::Type::Menu, item); }

void script_key(WORD vk, TShortCut shift) {
    forms().script.emplace_back(Action::Type::Key, "", static_cast<TShortCut>(vk | shift));
}

void script_click(const std::string& control) { forms().script.emplace_back(Action::Type::Click, control); }

void script_close() { forms().script.emplace_back(Action::Type::Close); }

void script_activate_application() { forms().script.emplace_back(Action::Type::ActivateApplication); }

void script_call(std::function<void()> action) {
    forms().script.emplace_back(Action::Type::Call, "", 0, std::move(action));
}

// Actions are left over when the application terminates before the script ends.
size_t script_left() { return forms().script.size(); }

std::vector<std::string> script_errors() { return forms().errors; }

void answer_open_dialog(const std::string& file) { forms().open_answers.emplace_back(file); }

void cancel_open_dialog() { forms().open_answers.emplace_back(std::nullopt); }

std::vector<OpenDialogShown> open_dialogs_shown() { return forms().open_dialogs; }

// The innermost modal form wins, then the main form while it shows. Any other form shown without
// ShowModal is never active, so scripted clicks and keys do not reach it.
TForm* active_form() {
    const Forms& f = forms();
    if (!f.modal.empty()) return f.modal.back();
    TForm* main = Application ? Application->MainForm : nullptr;
    return main && main->Showing() ? main : nullptr;
}

TForm* find_form(const std::string& name) {
    return Application ? dynamic_cast<TForm*>(Application->FindComponent(name)) : nullptr;
}

// An empty control name asks for the form's own caption; null means that the form or the control
// was not found.
std::optional<std::string> control_caption(const std::string& form_name, const std::string& control) {
    TForm* form = find_form(form_name);
    if (!form) return std::nullopt;
    if (control.empty()) return form->Caption;
    TComponent* c = find_in(form, control);
    if (auto* item = dynamic_cast<TMenuItem*>(c)) return item->Caption;
    if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->Caption;
    return std::nullopt;
}

std::vector<std::string> modal_forms_shown() { return forms().modal_shown; }

std::vector<MessageDialogShown> message_dialogs_shown() { return forms().messages; }

std::vector<HelpJumpMade> help_jumps() { return forms().help; }

std::vector<CanvasText> form_texts(const TForm* form) {
    auto it = forms().texts.find(form);
    return it == forms().texts.end() ? std::vector<CanvasText>{} : it->second;
}

int form_paint_count(const TForm* form) {
    auto it = forms().paints.find(form);
    return it == forms().paints.end() ? 0 : it->second;
}

void set_exe_name(const std::string& path) { forms().exe_name = path; }

}  // namespace standin

using namespace standin;

// Never destroyed: forms still alive at exit would otherwise outlive the machine they stand on.
TApplication* Application = new TApplication;
TScreen* Screen = new TScreen;

TForm::TForm(TComponent* AOwner) : TControl(AOwner), canvas_(this) {}

TForm::~TForm() {
    auto& modal = forms().modal;
    // Without this, active_form could hand out a form that no longer exists.
    modal.erase(std::remove(modal.begin(), modal.end(), this), modal.end());
    forms().texts.erase(this);
    forms().paints.erase(this);
    if (handle_ && IsWindow(handle_)) DestroyWindow(handle_);
}

void TForm::Show() {
    if (showing_) return;
    if (Position == poScreenCenter) {
        // On a screen 800 wide, a form 300 wide gets Left 250.
        Left = (Screen->Width() - Width) / 2;
        Top = (Screen->Height() - Height) / 2;
    }
    // The window outlives Hide and is used again at the next Show; it is made anew only if it has
    // been destroyed.
    if (!handle_ || !IsWindow(handle_)) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = form_window_proc;
        wc.lpszClassName = kFormClass;
        RegisterClassA(&wc);  // fails harmlessly once the class exists
        handle_ = CreateWindowExA(0, kFormClass, Caption.c_str(), WS_VISIBLE, Left, Top, Width, Height, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    ShowWindow(handle_, SW_SHOW);
    showing_ = true;
    // Nothing is painted yet: the next paint_all does it, which play_next calls before each
    // action.
    needs_paint_ = true;
}

void TForm::Hide() {
    if (!showing_) return;
    showing_ = false;
    if (handle_) ShowWindow(handle_, SW_HIDE);
}

void TForm::PaintIfNeeded() {
    if (!showing_ || !needs_paint_) return;
    // The flag falls before OnPaint runs, so showing the form afresh from within the handler still
    // earns another paint.
    needs_paint_ = false;
    // Only text drawn since the latest paint began is kept.
    forms().texts[this].clear();
    ++forms().paints[this];
    if (OnPaint) OnPaint(this);
}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

TModalResult TForm::ShowModal() {
    Forms& f = forms();
    Show();
    // A result left from an earlier showing would end the loop below at once.
    ModalResult = mrNone;
    f.modal.push_back(this);
    f.modal_shown.push_back(Name);
    if (OnActivate) OnActivate(this);
    while (ModalResult == mrNone)
        if (!play_next()) ModalResult = mrCancel;  // the script ran out: closed by its system menu
    if (OnDeactivate) OnDeactivate(this);
    Hide();
    // This must come before reactivate, so that the form beneath is the one found active.
    f.modal.erase(std::remove(f.modal.begin(), f.modal.end(), this), f.modal.end());
    reactivate();
    return ModalResult;
}

void TForm::Close() {
    const auto& modal = forms().modal;
    // Setting the result is enough, as the loop in ShowModal then ends and hides the form. A modal
    // form with another above it is only hidden here, and its own loop goes on.
    if (!modal.empty() && modal.back() == this) ModalResult = mrCancel;
    else if (Application->MainForm == this) Application->Terminate();
    else Hide();
}

TApplication::~TApplication() { DestroyForms(false); }

std::string TApplication::ExeName() const {
    const auto& name = forms().exe_name;
    return name ? *name : default_exe_name();
}

bool TApplication::HelpJump(const std::string& topic) {
    forms().help.push_back({HelpFile, topic});
    return true;
}

void TApplication::Run() {
    terminated_ = false;
    if (!MainForm) return;
    MainForm->Show();
    if (MainForm->OnActivate) MainForm->OnActivate(MainForm);
    while (!terminated_ && play_next()) {
    }
    // Paints what the last action changed when it was that action which ended the loop.
    paint_all();
    MainForm->Hide();
    // The forms' texts and paint counts go with them, so they must be read while the script runs,
    // for instance from a scripted call.
    DestroyForms(true);
}

void TApplication::DestroyForms(bool with_events) {
    // The forms are gathered first because each deletion changes the component list. They go
    // newest first, each getting OnDestroy while it is still whole.
    std::vector<TForm*> all;
    for (TComponent* c : Components())
        if (auto* form = dynamic_cast<TForm*>(c)) all.push_back(form);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (with_events) (*it)->DoDestroy();
        delete *it;
    }
    MainForm = nullptr;
    terminated_ = false;
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

bool TOpenDialog::Execute() {
    Forms& f = forms();
    std::optional<std::string> answer;
    if (!f.open_answers.empty()) {
        answer = f.open_answers.front();
        f.open_answers.pop_front();
    }
    // Recorded before FileName takes the answer, so the record holds the name the dialog was
    // opened with.
    f.open_dialogs.push_back({DefaultExt, FileName, Filter, Options, answer.has_value()});
    if (answer) FileName = *answer;
    reactivate();
    return answer.has_value();
}

// A box with Yes and No returns mrYes; one with neither OK nor Yes returns mrCancel.
int MessageDlg(const std::string& message, TMsgDlgType type, const TMsgDlgButtons& buttons, int help_context) {
    forms().messages.push_back({message, type, buttons, help_context});
    // Nobody reads it: the box is closed with its first affirmative button.
    TModalResult result = buttons.count(mbOK) ? mrOk : buttons.count(mbYes) ? mrYes : mrCancel;
    reactivate();
    return result;
}
