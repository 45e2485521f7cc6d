// Test control of the form layer (forms.h) and of what the tools ask of the machine around it: the
// registry, help jumps and programs started. Tests play the user's part with a script.
#pragma once

#include <forms.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The registry. Keys are full paths from a root, e.g. "HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Product";
// reset() empties it.
void registry_set_integer(const std::string& key, const std::string& value, DWORD data);
std::optional<DWORD> registry_integer(const std::string& key, const std::string& value);  // a REG_DWORD value
bool registry_value_exists(const std::string& key, const std::string& value);
bool registry_key_exists(const std::string& key);

// The script: what the user does, in order. Application->Run and every modal form take the next
// action whenever they wait for the user; each action goes to the active form (the innermost modal
// form, else the main form). When the script runs out, the active form is closed as by its system
// menu, innermost first, so a program always ends. reset() empties the script and every record below.
void script_menu(const std::string& item);        // clicks the menu item of that component name
void script_key(WORD vk, TShortCut shift = 0);    // a menu shortcut, or Enter/Esc for the default/cancel button
void script_click(const std::string& control);    // clicks a button or check box of that component name
void script_close();                              // closes the active form by its system menu
void script_activate_application();               // the user comes back to the application from another
void script_call(std::function<void()> action);   // test code run at that point (e.g. to read a form)
size_t script_left();
// Actions that found nothing to act on, described.
std::vector<std::string> script_errors();

// Answers for the open-file dialogs, in order; a dialog without an answer is cancelled.
void answer_open_dialog(const std::string& file);
void cancel_open_dialog();
struct OpenDialogShown {
    std::string default_ext, file_name, filter;
    TOpenOptions options;
    bool confirmed = false;
};
std::vector<OpenDialogShown> open_dialogs_shown();

TForm* active_form();
// A form of the application by its component name; null when there is none.
TForm* find_form(const std::string& name);
// The caption of a form's control or menu item by component name (the form's own for an empty name).
std::optional<std::string> control_caption(const std::string& form, const std::string& control = "");
// The forms shown modally, by name, in order.
std::vector<std::string> modal_forms_shown();

struct MessageDialogShown {
    std::string text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    int help_context;
};
std::vector<MessageDialogShown> message_dialogs_shown();

struct HelpJumpMade {
    std::string help_file, topic;
};
std::vector<HelpJumpMade> help_jumps();

// What a form's canvas drew in its latest paint, and how often it painted.
struct CanvasText {
    int x, y;
    std::string text;
};
std::vector<CanvasText> form_texts(const TForm* form);
int form_paint_count(const TForm* form);

// The program's path as Application->ExeName reports it (default: this process's file in Windows
// form, "Z:" and the path with backslashes).
void set_exe_name(const std::string& path);

// ShellExecuteA calls. The stand-in starts the file itself as a program (never through a shell),
// with the parameters as its one argument when there are any.
struct ShellLaunch {
    HWND owner;
    std::string verb, file, parameters, directory;
    int show;
    bool started;
};
std::vector<ShellLaunch> shell_launches();
// Waits until every program started so far has ended.
void wait_for_launched_programs();

}  // namespace standin
