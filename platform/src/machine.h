// The stand-in machine's internals: the object table behind every handle, the call log with
// scripted failures, and the machine settings tests control through standin.h.
#pragma once

#include <standin.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace standin {

enum class Kind { DC, Palette, Font, Bitmap, Brush, Window, Global, Module, Surface, Other,
                  DirectDraw, Clipper, DDPalette, Direct3D, D3DDevice, Viewport, Cursor, File,
                  AviFile, AviStream, GetFrame };
const char* kind_name(Kind kind);

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;  // stock objects are never deleted and never counted as live
};

// Handles are small non-zero multiples of 4 issued from one table, so stale or foreign handles
// are recognised rather than followed.
uintptr_t add_object(std::unique_ptr<Object> object);
Object* find_object(const void* handle);
void remove_object(const void* handle);

template <class T>
T* find(const void* handle) {
    Object* o = find_object(handle);
    return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}

template <class H>
H to_handle(uintptr_t id) {
    return reinterpret_cast<H>(id);
}

struct Machine {
    int width = 640;
    int height = 480;
    int bits = 32;  // 15 is the 5-5-5 layout of 16 bits
    bool nt = true;
    unsigned char keyboard[256] = {};
};
Machine& machine();

// Records a call of the named operation in the log. True when a scripted failure applies to this
// call; *code then holds the failure code.
bool enter(const char* name, long* code = nullptr);

// A host file's Windows attributes, from its status and its stored attributes.
DWORD file_attributes(const std::string& host, const struct stat& st);

// Makes a module part of the machine: LoadLibraryA finds it under its name.
bool register_builtin_module(const std::string& name, std::vector<Export> (*make)());

// Called by reset(): each part of the stand-in that keeps machine-wide settings puts them back.
void reset_modules();
void reset_windows();
void reset_screen();
void reset_directx();
void reset_clock();
void reset_input();
void reset_display_settings();
void reset_printers();
void reset_clipboard();
void reset_avifile();
void reset_registry();
void reset_forms();

}  // namespace standin
