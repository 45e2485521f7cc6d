/*
 * Keeps one process-wide state: the table that turns handles into objects, the log of calls, the
 * scripted failures and the machine settings. An API function calls enter first, which logs the
 * name and tells whether that call is to fail; handles then go through add_object, find_object and
 * remove_object. The test functions further down read or change the same state. Nothing here takes
 * a lock, so callers on several threads must take turns.
 */
#include "machine.h"

#include <standin.h>

#include <map>
#include <vector>

namespace standin {

namespace {

struct ScriptedFailure {
    int countdown;  // fails when it reaches 1; 0 means every call
    long code;
};

// DirectDraw and Direct3D objects hold counted references to one another, released from their
// destructors. A program that ends without releasing them leaves such a web behind, which no order
// of destruction takes apart safely; at exit those objects are let go undestroyed, as the system
// takes back a process's memory.
bool holds_counted_references(Kind kind) {
    switch (kind) {
        case Kind::Surface:
        case Kind::DirectDraw:
        case Kind::Clipper:
        case Kind::DDPalette:
        case Kind::Direct3D:
        case Kind::D3DDevice:
        case Kind::Viewport: return true;
        default: return false;
    }
}

struct World {
    Machine machine;
    std::map<uintptr_t, std::unique_ptr<Object>> objects;
    uintptr_t next_handle = 0x100;
    std::vector<std::string> log;
    std::map<std::string, std::vector<ScriptedFailure>> failures;

    // This body runs before the members are destroyed, so the map then finds null pointers in
    // place of the released objects and destroys only the others.
    ~World() {
        for (auto& [id, object] : objects)
            if (holds_counted_references(object->kind)) (void)object.release();
    }
};

World& world() {
    static World w;
    return w;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new Kind has no name here. live_objects
// matches its argument against these strings.
const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::DC: return "dc";
        case Kind::Palette: return "palette";
        case Kind::Font: return "font";
        case Kind::Bitmap: return "bitmap";
        case Kind::Brush: return "brush";
        case Kind::Window: return "window";
        case Kind::Global: return "global";
        case Kind::Module: return "module";
        case Kind::Surface: return "surface";
        case Kind::Other: return "other";
        case Kind::DirectDraw: return "directdraw";
        case Kind::Clipper: return "clipper";
        case Kind::DDPalette: return "ddpalette";
        case Kind::Direct3D: return "direct3d";
        case Kind::D3DDevice: return "d3ddevice";
        case Kind::Viewport: return "viewport";
        case Kind::Cursor: return "cursor";
        case Kind::File: return "file";
        case Kind::AviFile: return "avifile";
        case Kind::AviStream: return "avistream";
        case Kind::GetFrame: return "getframe";
    }
    return "other";
}

// Takes ownership. Handles run 0x100, 0x104, 0x108 and are not reused after removal, so a stale
// one finds nothing instead of a newer object.
uintptr_t add_object(std::unique_ptr<Object> object) {
    World& w = world();
    uintptr_t id = w.next_handle;
    w.next_handle += 4;
    w.objects.emplace(id, std::move(object));
    return id;
}

Object* find_object(const void* handle) {
    auto& objects = world().objects;
    auto it = objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == objects.end() ? nullptr : it->second.get();
}

// An unknown handle or a stock object is left alone without an error.
void remove_object(const void* handle) {
    auto& objects = world().objects;
    auto it = objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects.end() || it->second->stock) return;
    // Out of the table before it is destroyed: destroying an object may release others it holds.
    std::unique_ptr<Object> object = std::move(it->second);
    objects.erase(it);
}

Machine& machine() { return world().machine; }

// The call is logged before failures are looked up, so a call made to fail is counted too. *code
// is written only when the result is true.
bool enter(const char* name, long* code) {
    World& w = world();
    w.log.emplace_back(name);
    auto it = w.failures.find(name);
    if (it == w.failures.end()) return false;
    for (auto f = it->second.begin(); f != it->second.end(); ++f) {
        if (f->countdown == 0) {
            if (code) *code = f->code;
            return true;
        }
        // A counted failure fires once and is erased: a countdown of 3 goes to 2, then 1, and the
        // third call fails. Firing ends the walk, so entries behind it do not count that call.
        if (--f->countdown == 0) {
            if (code) *code = f->code;
            it->second.erase(f);
            return true;
        }
    }
    return false;
}

// ---- test control ----

void reset() {
    World& w = world();
    w.machine = Machine{};
    w.log.clear();
    w.failures.clear();
    reset_modules();
    reset_windows();
    reset_screen();
    reset_directx();
    reset_clock();
    reset_input();
    reset_display_settings();
    reset_printers();
    reset_clipboard();
    reset_avifile();
    reset_registry();
    reset_forms();
}

// An unsupported depth changes nothing, not even the size.
bool set_display(int width, int height, int bits) {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
    Machine& m = machine();
    m.width = width;
    m.height = height;
    m.bits = bits;
    return true;
}

int display_bits() { return machine().bits; }

void set_nt(bool nt) { machine().nt = nt; }

std::vector<std::string> calls() { return world().log; }

void clear_calls() { world().log.clear(); }

int call_count(const std::string& name) {
    int n = 0;
    for (const auto& c : world().log) n += c == name;
    return n;
}

// An nth below 1 is ignored, since a stored 0 would mean every call.
void fail_call(const std::string& name, int nth, long code) {
    if (nth >= 1) world().failures[name].push_back({nth, code});
}

void fail_always(const std::string& name, long code) { world().failures[name].push_back({0, code}); }

void clear_failures() { world().failures.clear(); }

// An empty kind counts objects of every kind.
int live_objects(const std::string& kind) {
    int n = 0;
    for (const auto& [id, o] : world().objects)
        if (!o->stock && (kind.empty() || kind == kind_name(o->kind))) ++n;
    return n;
}

std::vector<unsigned char> keyboard_state() {
    const Machine& m = machine();
    return std::vector<unsigned char>(m.keyboard, m.keyboard + 256);
}

}  // namespace standin
