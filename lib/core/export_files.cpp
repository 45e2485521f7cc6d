// Build tool: writes the export files of both variants from the export table.
//   <name>.map            linker version script: exactly the table's names of that variant
//   <name>.def            Windows module definition, plain names (kt_setcolor)
//   <name>_decorated.def  Windows module definition, stdcall names (_kt_setcolor@4)
//   <name>_win64.def      Windows module definition for 64-bit Windows, which decorates nothing
//   <name>_imports.def, <name>_decorated_imports.def
//                         32-bit import library definitions: the symbol a Windows compiler's
//                         caller refers to (kt_setcolor@4) imported under each naming's name
//   export_refs.c         takes the address of every function, for checking the decorated names
//                         against a Windows compiler's own
#include <KTWIN.H>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Bytes a stdcall caller pushes: 8 for a double, 4 for every integer or pointer (32-bit Windows).
template <class T>
struct ArgumentBytes;
template <class R, class... Args>
struct ArgumentBytes<R(Args...)> {
    static constexpr int value = (0 + ... + (std::is_same_v<Args, double> ? 8 : 4));
};

struct Export {
    const char* name;
    int bytes;
    bool directx_only;
};

const std::vector<Export> kExports = {
#define KT_FN(result, name, params) {#name, ArgumentBytes<result params>::value, false},
#define KT_DD(result, name, params) {#name, ArgumentBytes<result params>::value, true},
#include "export_table.h"
};

bool write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = std::fputs(text.c_str(), f) >= 0;
    return std::fclose(f) == 0 && ok;
}

std::string decorated(const Export& e) { return "_" + std::string(e.name) + "@" + std::to_string(e.bytes); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_files <output directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    for (bool directx : {true, false}) {
        const std::string library = directx ? "KTW32DD" : "KTW32";
        std::string map = "{\n  global:\n";
        std::string plain = "LIBRARY " + library + "\nEXPORTS\n";
        std::string stdcall = plain;
        std::string win64 = plain;
        std::string plain_imports = plain;
        std::string stdcall_imports = plain;
        for (const Export& e : kExports) {
            if (e.directx_only && !directx) continue;
            map += "    " + std::string(e.name) + ";\n";
            // A Windows compiler names the function kt_x@N internally; each .def maps the exported
            // name onto that.
            std::string internal = std::string(e.name) + "@" + std::to_string(e.bytes);
            plain += "  " + std::string(e.name) + "=" + internal + "\n";
            stdcall += "  " + decorated(e) + "=" + internal + "\n";
            win64 += "  " + std::string(e.name) + "\n";
            plain_imports += "  " + internal + " == " + std::string(e.name) + "\n";
            stdcall_imports += "  " + internal + " == " + decorated(e) + "\n";
        }
        map += "  local:\n    *;\n};\n";
        ok &= write(dir + "/" + library + ".map", map);
        ok &= write(dir + "/" + library + ".def", plain);
        ok &= write(dir + "/" + library + "_decorated.def", stdcall);
        ok &= write(dir + "/" + library + "_win64.def", win64);
        ok &= write(dir + "/" + library + "_imports.def", plain_imports);
        ok &= write(dir + "/" + library + "_decorated_imports.def", stdcall_imports);
    }
    std::string refs = "#include <KTWIN.H>\n\nvoid* const export_refs[] = {\n";
    for (const Export& e : kExports) refs += "    (void*)" + std::string(e.name) + ",\n";
    refs += "};\n";
    ok &= write(dir + "/export_refs.c", refs);
    if (!ok) std::fprintf(stderr, "export_files: cannot write to %s\n", dir.c_str());
    return ok ? 0 : 1;
}
