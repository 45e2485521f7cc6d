// Test control of the project wizard host: plays the development environment and the user. A test
// loads the wizard, offers platforms, types the project name on the host's first page, moves
// through the steps, works their controls, runs modal dialogs by script, reads the dictionary and
// the confirmation text, and has the project generated into a directory.
#pragma once

#include <wizard_host.h>

#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace standin_wizard {

CCustomWizard* registered_wizard();
int step_count();

// Forgets any run in progress and clears the message log and the modal script.
void reset();

std::list<std::string> offer_platforms(const std::list<std::string>& platforms);

// The wizard is chosen: InitWizard; the host's own first page is shown.
void begin(const std::string& project_name = "Demo");
void set_project_name(const std::string& name);  // typed on the host's first page

// Host buttons. Each returns whether the page changed (or, for finish, whether the wizard ended).
bool next();
bool back();
// Commit the page, build the confirmation, generate when an output directory is set, ExitWizard.
// Not offered on the host's first page: the project name goes to the wizard's steps first.
bool finish();
void cancel();  // ExitWizard

CStepDialog* current();  // null on the host's first page
int page();              // 0 for the host's page, else the position of the shown step (1..)

// Controls of the shown page (or of the running modal dialog inside a modal script).
void click(int id);                // button, check box (toggles) or radio button (selects)
void type(int id, const std::string& text);
void select(int id, int index);    // list box selection, with the change notification
std::string text(int id);
bool checked(int id);
bool enabled(int id);
std::vector<std::string> list_items(int id);
int list_selection(int id);

// The script plays the user in a modal dialog: called after its initialisation with the dialog,
// returns IDOK or IDCANCEL. Without a script a modal dialog is cancelled.
void set_modal_script(std::function<int(CDialogBase&)> script);

// Paints the shown page and returns what it drew.
std::vector<PaintOp> paint();

std::vector<std::string> messages();  // message boxes shown, oldest first
std::map<std::string, std::string> dictionary();

// ---- generation ----
struct GeneratedFile {
    std::string source;       // resource name as listed
    std::string destination;  // as listed, with "\" made "/"
    std::string flags;        // the listed flag characters
};

struct Generation {
    bool ok = false;
    std::string error;
    std::string confirm;  // the expanded confirmation text
    std::vector<GeneratedFile> files;
};

// finish() generates into this directory when it is set; empty turns generation off.
void set_output_directory(const std::filesystem::path& directory);
const Generation& last_generation();

}  // namespace standin_wizard
