// ADVAPI: the registry, kept in memory for the life of the machine. Keys are paths under the
// predefined roots; names of keys and values compare without regard to case, as on Windows.
#include "machine.h"

#include <standin_forms.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace standin {
namespace {

// Upper case is the one form in which key paths and value names are stored and compared, so the
// original spelling is not kept.
std::string folded(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The bytes are kept as they were set; for a string that includes its terminator when the writer
// passed one.
struct Value {
    DWORD type = REG_NONE;
    std::vector<unsigned char> data;
};

struct Key {
    std::map<std::string, Value> values;  // by folded name
};

// Every key by its folded full path ("HKEY_LOCAL_MACHINE\SOFTWARE\..."); parents exist with children.
std::map<std::string, Key>& keys() {
    static std::map<std::string, Key> k;
    return k;
}

// Holds a path, not a pointer to the Key, so erasing an entry from the map leaves no dangling
// pointer in an open handle.
struct OpenKey : Object {
    static constexpr Kind kKind = Kind::Other;
    OpenKey() : Object(kKind) {}
    std::string path;  // folded
    bool registry_key = true;  // tells this Other apart from any other
};

// The names are already in folded form, so they can serve directly as the start of a stored path.
const char* root_name(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (key == HKEY_USERS) return "HKEY_USERS";
    return nullptr;
}

// The folded path a key handle stands for; false for a handle that is no key.
bool key_path(HKEY key, std::string* path) {
    if (const char* root = root_name(key)) {
        *path = root;
        return true;
    }
    // Kind::Other is shared with other objects, so the kind alone would not prove this is a key;
    // the cast checks the real type and gives null for an unknown handle.
    auto* open = dynamic_cast<OpenKey*>(find_object(key));
    if (!open) return false;
    *path = open->path;
    return true;
}

// The folded path of subkey below parent: separators single, none leading or trailing.
std::string child_path(const std::string& parent, const char* subkey) {
    std::string path = parent;
    std::string part;
    for (const char* p = subkey ? subkey : "";; ++p) {
        // The terminator is handled like a separator, so that the last part is added before the
        // loop ends.
        if (*p == '\\' || *p == '\0') {
            if (!part.empty()) path += "\\" + folded(part);
            part.clear();
            if (*p == '\0') break;
        } else {
            part += *p;
        }
    }
    return path;
}

HKEY open_handle(const std::string& path) {
    auto key = std::make_unique<OpenKey>();
    key->path = path;
    return to_handle<HKEY>(add_object(std::move(key)));
}

// Creates the key and every missing parent below the root.
void create_path(const std::string& path) {
    size_t at = path.find('\\');
    while (at != std::string::npos) {
        keys()[path.substr(0, at)];
        at = path.find('\\', at + 1);
    }
    keys()[path];
}

// Splits a full path as tests write it: "hkey_users\Fonts" gives HKEY_USERS and "Fonts". The rest
// keeps its case, which child_path folds later. The outputs are set only on success.
bool root_of(const std::string& full, HKEY* root, std::string* rest) {
    size_t cut = full.find('\\');
    std::string first = folded(full.substr(0, cut));
    for (HKEY r : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
        if (first == root_name(r)) {
            *root = r;
            *rest = cut == std::string::npos ? std::string() : full.substr(cut + 1);
            return true;
        }
    }
    return false;
}

// Looks up without creating anything. The pointer leads into the map and holds only while that
// value stays there.
const Value* find_value(const std::string& key, const std::string& value) {
    HKEY root;
    std::string rest;
    if (!root_of(key, &root, &rest)) return nullptr;
    auto k = keys().find(child_path(root_name(root), rest.c_str()));
    if (k == keys().end()) return nullptr;
    auto v = k->second.values.find(folded(value));
    return v == k->second.values.end() ? nullptr : &v->second;
}

}  // namespace

void reset_registry() { keys().clear(); }

// An unknown root is ignored silently. Missing keys are created, and an existing value is replaced
// together with its type.
void registry_set_integer(const std::string& key, const std::string& value, DWORD data) {
    HKEY root;
    std::string rest;
    if (!root_of(key, &root, &rest)) return;
    std::string path = child_path(root_name(root), rest.c_str());
    create_path(path);
    Value& v = keys()[path].values[folded(value)];
    v.type = REG_DWORD;
    v.data.assign(reinterpret_cast<const unsigned char*>(&data), reinterpret_cast<const unsigned char*>(&data) + 4);
}

// Gives nothing unless the value is a REG_DWORD of exactly 4 bytes, which RegSetValueExA does not
// ensure.
std::optional<DWORD> registry_integer(const std::string& key, const std::string& value) {
    const Value* v = find_value(key, value);
    if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
    DWORD data;
    // Copied because a byte vector's contents must not be read through a DWORD pointer.
    std::memcpy(&data, v->data.data(), 4);
    return data;
}

bool registry_value_exists(const std::string& key, const std::string& value) { return find_value(key, value) != nullptr; }

void registry_set_string(const std::string& key, const std::string& value, const std::string& data) {
    HKEY root;
    std::string rest;
    if (!root_of(key, &root, &rest)) return;
    std::string path = child_path(root_name(root), rest.c_str());
    create_path(path);
    Value& v = keys()[path].values[folded(value)];
    v.type = REG_SZ;
    v.data.assign(data.begin(), data.end());
    // The terminator is part of the stored data, so RegQueryValueExA reports 4 bytes for "abc".
    v.data.push_back(0);
}

std::optional<std::string> registry_string(const std::string& key, const std::string& value) {
    const Value* v = find_value(key, value);
    if (!v || v->type != REG_SZ) return std::nullopt;
    std::string text(v->data.begin(), v->data.end());
    // Cuts at the first terminator; data stored without one is returned whole.
    return text.substr(0, text.find('\0'));
}

bool registry_key_exists(const std::string& key) {
    HKEY root;
    std::string rest;
    return root_of(key, &root, &rest) && keys().count(child_path(root_name(root), rest.c_str())) > 0;
}

}  // namespace standin

using namespace standin;

extern "C" {

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                            LPDWORD disposition) {
    if (enter("RegCreateKeyExA")) return ERROR_ACCESS_DENIED;
    std::string parent;
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!key_path(key, &parent)) return ERROR_INVALID_HANDLE;
    std::string path = child_path(parent, subkey);
    // Must be asked before create_path, after which the key is there in any case.
    bool existed = keys().count(path) > 0;
    create_path(path);
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = open_handle(path);
    return ERROR_SUCCESS;
}

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD, REGSAM, PHKEY result) {
    if (enter("RegOpenKeyExA")) return ERROR_ACCESS_DENIED;
    std::string parent;
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!key_path(key, &parent)) return ERROR_INVALID_HANDLE;
    std::string path = child_path(parent, subkey);
    // A path without a backslash is a root, which opens even when nothing has been stored under
    // it.
    if (!keys().count(path) && path.find('\\') != std::string::npos) return ERROR_FILE_NOT_FOUND;
    *result = open_handle(path);
    return ERROR_SUCCESS;
}

// Without a buffer the size alone is told; a buffer too small gets nothing and ERROR_MORE_DATA.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (enter("RegQueryValueExA")) return ERROR_ACCESS_DENIED;
    std::string path;
    if (!key_path(key, &path)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    // Indexing makes the entry when it is absent, so a root with nothing stored reads as a key
    // without values.
    auto& values = keys()[path].values;
    // A null name means the key's default value, stored under the empty name.
    auto v = values.find(folded(name ? name : ""));
    if (v == values.end()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->second.type;
    const DWORD needed = static_cast<DWORD>(v->second.data.size());
    // With 4 bytes stored and *size at 2, the caller gets ERROR_MORE_DATA and *size becomes 4, so
    // it can retry with enough room. The type has been written by then.
    if (data) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        // An empty vector may give a null pointer, which memcpy must not be handed even for zero
        // bytes.
        if (needed) std::memcpy(data, v->second.data.data(), needed);
    }
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (enter("RegSetValueExA")) return ERROR_ACCESS_DENIED;
    std::string path;
    if (!key_path(key, &path)) return ERROR_INVALID_HANDLE;
    // Null data is accepted with size 0 and stores an empty value.
    if (!data && size) return ERROR_INVALID_PARAMETER;
    Value& v = keys()[path].values[folded(name ? name : "")];
    v.type = type;
    v.data.assign(data, data + size);
    return ERROR_SUCCESS;
}

// Logged as RegOpenKeyExA, so call counts and scripted failures must use that name.
LONG WINAPI RegOpenKeyA(HKEY key, LPCSTR subkey, PHKEY result) { return RegOpenKeyExA(key, subkey, 0, KEY_ALL_ACCESS, result); }

// As on the NT family: a key that still has subkeys stays (access denied).
LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subkey) {
    if (enter("RegDeleteKeyA")) return ERROR_ACCESS_DENIED;
    std::string parent;
    if (!key_path(key, &parent)) return ERROR_INVALID_HANDLE;
    if (!subkey || !*subkey) return ERROR_INVALID_PARAMETER;
    const std::string path = child_path(parent, subkey);
    auto k = keys().find(path);
    if (k == keys().end()) return ERROR_FILE_NOT_FOUND;
    // The added backslash keeps siblings apart: for "HKEY_USERS\A", the key "HKEY_USERS\A\B" is a
    // subkey, but "HKEY_USERS\AB" is not.
    const std::string children = path + "\\";
    // In sorted order, the first path not below this prefix is a subkey if there is one, so a
    // single lookup is enough.
    auto child = keys().lower_bound(children);
    if (child != keys().end() && child->first.compare(0, children.size(), children) == 0) return ERROR_ACCESS_DENIED;
    keys().erase(k);
    return ERROR_SUCCESS;
}

// Ends the handle only; the key and its values stay. Closing a root succeeds and does nothing.
LONG WINAPI RegCloseKey(HKEY key) {
    enter("RegCloseKey");
    if (root_name(key)) return ERROR_SUCCESS;
    // Checked before removal so that a handle to another sort of object is refused, not destroyed.
    if (!dynamic_cast<OpenKey*>(find_object(key))) return ERROR_INVALID_HANDLE;
    remove_object(key);
    return ERROR_SUCCESS;
}

}  // extern "C"
