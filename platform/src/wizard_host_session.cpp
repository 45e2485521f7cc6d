// The wizard host's run of a wizard: registration, the host's first page with the project name,
// Next/Back/Finish around the wizard's steps, the confirmation text and the generation of the new
// project from NEWPROJ.INF — with the test control that plays the environment and the user.
#include "wizard_host_state.h"

#include <standin_wizard.h>

#include <cctype>
#include <fstream>
#include <set>

using wizard_host::host;

// Drives one wizard run as a small state machine: begin starts it, next and back move between the
// host's own page and the wizard's steps, and finish or cancel ends it. The run's state sits in a
// single static Run, while the registered wizard, step count, messages and modal dialog come from
// the shared host state. Leaving the host page puts the project name into the wizard's dictionary,
// and finish expands the templates with that dictionary and can write files. The control functions
// act on the modal dialog if one is open, otherwise on the current step.
void RegisterWizard(CCustomWizard* wizard) { host().wizard = wizard; }
void SetNumberOfSteps(int steps) { host().steps = steps; }

namespace {

// A null current with active set means the host's own page is showing. The output directory
// outlives a run: begin replaces the other fields but leaves it, and reset clears it.
struct Run {
    bool active = false;
    std::string project_name;
    CStepDialog* current = nullptr;
    int position = 0;
    std::filesystem::path output;
    standin_wizard::Generation generation;
};

Run& run() {
    static Run r;
    return r;
}

// An open modal dialog takes input before the step beneath it. The result is null on the host page
// and outside a run, so callers have to check it.
CDialogBase* target() {
    if (host().modal) return host().modal;
    return run().current;
}

DialogControl* target_control(int id) {
    CDialogBase* d = target();
    return d ? d->GetDlgItem(id) : nullptr;
}

// A name that can stand as one file name inside the output directory.
bool plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // The cast matters where char is signed: a byte of 128 or more would be negative there,
        // count as below 32 and make accented names invalid.
        if (static_cast<unsigned char>(c) < 32) return false;
        if (std::string("\\/:*?\"<>|").find(c) != std::string::npos) return false;
    }
    return true;
}

// A relative destination of plain names, so nothing is written outside the output directory.
bool inside_output(const std::string& destination) {
    if (destination.empty() || destination[0] == '/') return false;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = destination.find('/', start);
        const std::string part = destination.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Checking each part refuses "../a.h", "a//b.h" and "res/", the last two because they
        // contain an empty part. "C:/a.h" fails on the colon.
        if (!plain_file_name(part)) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Include-guard symbol from the destination's file name, in upper case, each run of other
// characters than ASCII letters and digits made one '_' and a leading digit given a '_' before it
// (3D.h gives _3D_H_INCLUDED_). A symbol an earlier file of the project already has gets a number,
// since My Game.h and My_Game.h would otherwise share one and the later header be skipped.
std::string guard_symbol(const std::string& destination, std::set<std::string>& taken) {
    const std::string name = destination.substr(destination.rfind('/') == std::string::npos ? 0 : destination.rfind('/') + 1);
    std::string stem;
    bool in_run = false;
    for (char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept) stem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (!in_run) stem += '_';
        in_run = !kept;
    }
    if (stem[0] >= '0' && stem[0] <= '9') stem.insert(0, "_");
    std::string symbol = stem + "_INCLUDED_";
    // insert reports false for a symbol already in the set, so the loop runs until one is new.
    // With My Game.h then My_Game.h, the first gets MY_GAME_H_INCLUDED_ and the second
    // MY_GAME_H_2_INCLUDED_.
    for (int n = 2; !taken.insert(symbol).second; ++n) symbol = stem + "_" + std::to_string(n) + "_INCLUDED_";
    return symbol;
}

const char* const kInsertLocation =
    "// The development environment inserts additional declarations immediately before the previous line.";

// A step that already has a window is not created again when the user returns to it.
bool show(CStepDialog* step) {
    if (!step->HasWindow() && !step->Create()) return false;
    return true;
}

// The three keys differ only in case, and so do their values: MyApp gives Root = MyApp, root =
// myapp and ROOT = MYAPP.
void set_project_macros(CCustomWizard* wizard, const std::string& name) {
    wizard->m_Dictionary.SetAt("Root", name);
    wizard->m_Dictionary.SetAt("root", lower(name));
    wizard->m_Dictionary.SetAt("ROOT", upper(name));
}

// Works in two passes: the whole list is parsed and checked first, then the files are written. A
// malformed line or refused destination therefore leaves the disk untouched, while a template
// error in the second pass leaves the earlier files in place, listed in g.files. g.ok is set only
// at the very end.
void generate(CCustomWizard* wizard, standin_wizard::Generation& g, const std::filesystem::path& out) {
    std::string inf, list, error;
    if (!wizard->LoadTemplate("NEWPROJ.INF", inf)) {
        g.error = "no NEWPROJ.INF";
        return;
    }
    // NEWPROJ.INF is itself a template, so its conditional blocks can choose files by the macros
    // the wizard has set.
    if (!wizard->ProcessTemplate(inf, list, error)) {
        g.error = "NEWPROJ.INF: " + error;
        return;
    }
    struct Entry {
        std::string source, destination, flags;
        bool directory;
    };
    std::vector<Entry> entries;
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t end = list.find('\n', pos);
        std::string line = list.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // A last line without a newline is still handled; pos then jumps to the end and stops the
        // loop.
        pos = end == std::string::npos ? list.size() : end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        // A leading '/' marks a directory to create: "/res" gives the relative path "res".
        if (line[0] == '/') {
            const std::string dir = line.substr(1);
            if (!inside_output(dir)) {
                g.error = "refused directory: " + line;
                return;
            }
            entries.push_back(Entry{"", dir, "", true});
            continue;
        }
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            g.error = "malformed NEWPROJ.INF line: " + line;
            return;
        }
        std::string source = line.substr(0, tab), flags;
        // Flag characters are peeled off the front of the source name. "=-a.bmp", a tab and
        // "res\a.bmp" give flags "=-", source "a.bmp" and destination "res/a.bmp".
        while (!source.empty() && std::string("=-!?:#*").find(source[0]) != std::string::npos) {
            flags += source[0];
            source.erase(0, 1);
        }
        std::string destination = line.substr(tab + 1);
        for (char& c : destination)
            if (c == '\\') c = '/';
        if (!inside_output(destination)) {
            g.error = "refused destination: " + destination;
            return;
        }
        entries.push_back(Entry{source, destination, flags, false});
    }
    // The error code overload does not throw. If a directory can't be made, the failure shows when
    // a file inside it can't be opened.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    std::set<std::string> guard_symbols;
    for (const Entry& e : entries) {
        if (e.directory) {
            // Opening a file does not create its parent directory, so a directory line has to come
            // before the files that go into it.
            std::filesystem::create_directories(out / e.destination, ec);
            continue;
        }
        std::string bytes, text;
        if (!wizard->LoadTemplate(e.source, bytes)) {
            g.error = "no template " + e.source;
            return;
        }
        // A file flagged '=' is copied byte for byte. Without the flag, any "$$" in its bytes
        // would be read as a directive or macro.
        if (e.flags.find('=') == std::string::npos) {
            CCustomWizard scratch_macros;  // per-file symbols join a copy of the dictionary
            for (auto& [k, v] : wizard->m_Dictionary.Entries()) scratch_macros.m_Dictionary.SetAt(k, v);
            // Each expanded file takes a symbol, even if its template never uses it, so the order
            // of the list decides which file gets a numbered one.
            scratch_macros.m_Dictionary.SetAt("FILE_NAME_SYMBOL", guard_symbol(e.destination, guard_symbols));
            scratch_macros.m_Dictionary.SetAt("INSERT_LOCATION_COMMENT", kInsertLocation);
            if (!ExpandTemplate(bytes, scratch_macros.m_Dictionary, text, error)) {
                g.error = e.source + ": " + error;
                return;
            }
            bytes.swap(text);
        }
        // Binary mode keeps the template's line endings as they are, and an existing file of that
        // name is replaced.
        std::ofstream file(out / e.destination, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // One check covers both steps, because writing to a stream that failed to open leaves it
        // failed.
        if (!file) {
            g.error = "cannot write " + e.destination;
            return;
        }
        g.files.push_back(standin_wizard::GeneratedFile{e.source, e.destination, e.flags});
    }
    g.ok = true;
}

}  // namespace

namespace standin_wizard {

CCustomWizard* registered_wizard() { return host().wizard; }
int step_count() { return host().steps; }

// Cancelling comes first, so that a running wizard gets its ExitWizard and anything logged
// meanwhile is cleared too. The registered wizard and its step count stay.
void reset() {
    cancel();
    host().messages.clear();
    host().modal_script = nullptr;
    run().output.clear();
    run().generation = Generation{};
}

std::list<std::string> offer_platforms(const std::list<std::string>& platforms) {
    std::list<std::string> list = platforms;
    if (host().wizard) host().wizard->FilterPlatforms(list);
    return list;
}

// Ends a run still in progress before starting the new one, so its ExitWizard comes before the
// next InitWizard. With no wizard registered the run stays inactive, and next, back and finish
// return false.
void begin(const std::string& project_name) {
    cancel();
    Run& r = run();
    r.project_name = project_name;
    r.current = nullptr;
    r.position = 0;
    r.generation = Generation{};
    if (!host().wizard) return;
    r.active = true;
    host().wizard->InitWizard();
}

// The macros follow only when next leaves the host page. A name set during a later step has no
// effect on them until the user goes back to that page and on again.
void set_project_name(const std::string& name) { run().project_name = name; }

bool next() {
    Run& r = run();
    CCustomWizard* w = host().wizard;
    if (!r.active || !w) return false;
    if (!r.current) {
        if (!plain_file_name(r.project_name)) {
            host().messages.push_back("The project name is not a valid file name.");
            return false;
        }
        // The macros must be set before NextStep is called, so that the wizard can already read
        // them when it supplies its first step.
        set_project_macros(w, r.project_name);
    } else {
        if (r.position >= host().steps) return false;  // Next is disabled on the last step
        if (!r.current->CommitStep()) return false;
    }
    CStepDialog* step = w->NextStep(r.current);
    // On failure current and position are unchanged, so the user stays on the same page although
    // its step has been committed.
    if (!step || !show(step)) return false;
    r.current = step;
    ++r.position;
    return true;
}

// Going back also commits the step, and a refused commit keeps the user there. A null step from
// PreviousStep means the host page.
bool back() {
    Run& r = run();
    CCustomWizard* w = host().wizard;
    if (!r.active || !w || !r.current) return false;
    if (!r.current->CommitStep()) return false;
    CStepDialog* step = w->PreviousStep(r.current);
    if (step && !show(step)) return false;
    r.current = step;
    --r.position;
    // A wizard may skip steps on the way back: from position 2 straight to the host page, the
    // decrement alone would leave 1.
    if (!step) r.position = 0;
    return true;
}

// Allowed from any step, not just the last. True means the run has ended, not that generation
// worked: failures are in the error of last_generation. ExitWizard comes last because the
// templates still need the wizard's dictionary.
bool finish() {
    Run& r = run();
    CCustomWizard* w = host().wizard;
    if (!r.active || !w || !r.current) return false;
    if (!r.current->CommitStep()) return false;
    Generation& g = r.generation;
    g = Generation{};
    std::string confirm, error;
    // CONFIRM.INF is optional: without it the confirmation text stays empty and generation goes
    // ahead.
    if (w->LoadTemplate("CONFIRM.INF", confirm)) {
        if (!w->ProcessTemplate(confirm, g.confirm, error)) g.error = "CONFIRM.INF: " + error;
    }
    // Without an output directory only the confirmation text is made, and ok stays false.
    if (!r.output.empty() && g.error.empty()) generate(w, g, r.output);
    r.current = nullptr;
    r.position = 0;
    r.active = false;
    w->ExitWizard();
    return true;
}

void cancel() {
    Run& r = run();
    // Only an active run gets ExitWizard, so cancelling twice, or after finish, does not call it
    // again.
    if (r.active && host().wizard) host().wizard->ExitWizard();
    r.active = false;
    r.current = nullptr;
    r.position = 0;
}

CStepDialog* current() { return run().current; }
int page() { return run().position; }

void click(int id) {
    CDialogBase* d = target();
    DialogControl* c = target_control(id);
    if (!d || !c || !c->enabled) return;
    if (c->item.kind == ControlKind::CheckBox) {
        // The state changes before OnCommand below, so the dialog's handler sees the new value.
        c->checked = !c->checked;
    } else if (c->item.kind == ControlKind::RadioButton) {
        // An automatic radio button: select it alone within its group.
        const auto& controls = d->Controls();
        std::size_t i = 0;
        while (controls[i].item.id != id) ++i;
        // The group starts at the nearest WS_GROUP button at or before the clicked one, or where
        // the row of radio buttons begins. For A(group) B C D(group) E, a click on C walks back to
        // A, and the loop below stops at D, leaving D and E alone.
        std::size_t first = i;
        while (first > 0 && !(controls[first].item.style & WS_GROUP) &&
               controls[first - 1].item.kind == ControlKind::RadioButton)
            --first;
        for (std::size_t j = first; j < controls.size(); ++j) {
            if (controls[j].item.kind != ControlKind::RadioButton) break;
            if (j != first && (controls[j].item.style & WS_GROUP)) break;
            d->GetDlgItem(controls[j].item.id)->checked = controls[j].item.id == id;
        }
    } else if (c->item.kind != ControlKind::PushButton) {
        return;
    }
    d->OnCommand(id, BN_CLICKED);
}

// Stores the text without sending the dialog a command, unlike click and select.
void type(int id, const std::string& text) {
    if (DialogControl* c = target_control(id))
        if (c->enabled) c->text = text;
}

void select(int id, int index) {
    CDialogBase* d = target();
    DialogControl* c = target_control(id);
    if (!d || !c || !c->enabled || c->item.kind != ControlKind::ListBox) return;
    // An index outside the list is ignored, so select can't clear a selection with -1.
    if (index < 0 || index >= static_cast<int>(c->items.size())) return;
    c->cursel = index;
    d->OnCommand(id, LBN_SELCHANGE);
}

std::string text(int id) {
    DialogControl* c = target_control(id);
    return c ? c->text : std::string();
}

bool checked(int id) {
    DialogControl* c = target_control(id);
    return c && c->checked;
}

bool enabled(int id) {
    DialogControl* c = target_control(id);
    return c && c->enabled;
}

std::vector<std::string> list_items(int id) {
    DialogControl* c = target_control(id);
    return c ? c->items : std::vector<std::string>{};
}

int list_selection(int id) {
    DialogControl* c = target_control(id);
    return c ? c->cursel : -1;
}

void set_modal_script(std::function<int(CDialogBase&)> script) { host().modal_script = std::move(script); }

std::vector<PaintOp> paint() {
    CDialogBase* d = target();
    if (!d) return {};
    // Emptying the log first makes the result hold this repaint alone.
    d->PaintLog().clear();
    d->OnPaint();
    return d->PaintLog();
}

std::vector<std::string> messages() { return host().messages; }

std::map<std::string, std::string> dictionary() {
    if (!host().wizard) return {};
    return host().wizard->m_Dictionary.Entries();
}

void set_output_directory(const std::filesystem::path& directory) { run().output = directory; }
// The reference follows the live run: begin, finish and reset overwrite what it shows, so copy it
// to keep a result.
const Generation& last_generation() { return run().generation; }

}  // namespace standin_wizard
