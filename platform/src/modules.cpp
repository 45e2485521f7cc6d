// KERNEL: loading modules from the table of built-in modules.
#include "machine.h"

#include <standin.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace standin {
namespace {

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

using ExportTable = std::vector<Export>;

// Modules the machine ships with; each part of the stand-in that provides one registers it.
std::map<std::string, ExportTable (*)()>& builtins() {
    static std::map<std::string, ExportTable (*)()> table;
    return table;
}

// Filled from builtins() on first use. Tests change this table, while builtins() keeps what
// reset_modules rebuilds it from.
std::map<std::string, ExportTable>& installed() {
    static std::map<std::string, ExportTable> table = [] {
        std::map<std::string, ExportTable> t;
        for (const auto& [name, make] : builtins()) t[name] = make();
        return t;
    }();
    return table;
}

struct LoadedModule : Object {
    static constexpr Kind kKind = Kind::Module;
    explicit LoadedModule(std::string n) : Object(kKind), name(std::move(n)) {}
    std::string name;
    int loads = 1;
};

// Upper-case name to handle, so that loading a module again finds the same object.
std::map<std::string, uintptr_t>& loaded() {
    static std::map<std::string, uintptr_t> table;
    return table;
}

}  // namespace

// Writes both tables, because installed() may already have been built and would otherwise lack the
// new module until the next reset.
bool register_builtin_module(const std::string& name, std::vector<Export> (*make)()) {
    builtins()[upper(name)] = make;
    installed()[upper(name)] = make();
    return true;
}

// Drops added modules and brings back removed modules and exports. Handles already loaded keep
// their counts.
void reset_modules() {
    auto& table = installed();
    table.clear();
    for (const auto& [name, make] : builtins()) table[name] = make();
}

void add_module(const std::string& name, std::vector<Export> exports) { installed()[upper(name)] = std::move(exports); }

void remove_module(const std::string& name) { installed().erase(upper(name)); }

void remove_export(const std::string& module, const std::string& name) {
    auto it = installed().find(upper(module));
    if (it == installed().end()) return;
    auto& exports = it->second;
    exports.erase(std::remove_if(exports.begin(), exports.end(), [&](const Export& e) { return e.first == name; }),
                  exports.end());
}

// Gives 0 for a module that is not loaded.
int module_load_count(const std::string& name) {
    auto it = loaded().find(upper(name));
    if (it == loaded().end()) return 0;
    auto* m = find<LoadedModule>(reinterpret_cast<void*>(it->second));
    return m ? m->loads : 0;
}

}  // namespace standin

using namespace standin;

extern "C" {

// The name must match an installed one apart from case; no extension is added. A second load
// returns the same handle with loads at 2, so two FreeLibrary calls are then needed to drop it.
HMODULE WINAPI LoadLibraryA(LPCSTR name) {
    if (enter("LoadLibraryA") || !name) return nullptr;
    std::string key = upper(name);
    if (!installed().count(key)) return nullptr;
    auto it = loaded().find(key);
    if (it != loaded().end()) {
        if (auto* m = find<LoadedModule>(reinterpret_cast<void*>(it->second))) {
            ++m->loads;
            return to_handle<HMODULE>(it->second);
        }
    }
    uintptr_t id = add_object(std::make_unique<LoadedModule>(key));
    loaded()[key] = id;
    return to_handle<HMODULE>(id);
}

// A scripted failure is only logged here, as the result of enter is not used.
BOOL WINAPI FreeLibrary(HMODULE module) {
    enter("FreeLibrary");
    auto* m = find<LoadedModule>(module);
    if (!m) return FALSE;
    if (--m->loads == 0) {
        // The name goes out of the table first, since remove_object destroys m and its name with
        // it.
        loaded().erase(m->name);
        remove_object(module);
    }
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    enter("GetProcAddress");
    auto* m = find<LoadedModule>(module);
    if (!m || !name) return nullptr;
    // Exports are looked up afresh in each call, so a test's change also reaches modules already
    // loaded. Export names compare with case.
    auto it = installed().find(m->name);
    if (it == installed().end()) return nullptr;
    for (const auto& [export_name, address] : it->second)
        if (export_name == name) return address;
    return nullptr;
}

}  // extern "C"
