// The export table agrees with the public header, the .def files and the built libraries.
#include <KTWIN.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

// The table's parameter list of each function must be the header's.
#define KT_FN(result, name, params) static_assert(std::is_same_v<decltype(name), result params>, #name);
// Both row kinds get the same signature check; only the run-time table below tells them apart.
#define KT_DD KT_FN
#include "core/export_table.h"

namespace {

struct TableEntry {
    std::string name;
    // Set for the KT_DD rows, the 18 names (320 less 302) that the KTW32 variant must not export.
    bool directx_only;
};

// The same list expanded a second time, now into strings in the order of its rows, so the order
// test below judges the list itself.
const std::vector<TableEntry> kTable = {
#define KT_FN(result, name, params) {#name, false},
#define KT_DD(result, name, params) {#name, true},
#include "core/export_table.h"
};

// A file that cannot be opened reads as an empty string, so it shows up as missing names in the
// tests rather than as an error here.
std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// With directx true this is the whole table, otherwise the KT_DD rows are left out. The set drops
// duplicates, which is why the first test compares its size as well as the table's.
std::set<std::string> table_names(bool directx) {
    std::set<std::string> names;
    for (const auto& e : kTable)
        if (directx || !e.directx_only) names.insert(e.name);
    return names;
}

// The dynamic symbols a shared library defines, as the system's nm reports them.
std::set<std::string> exported_symbols(const std::string& library) {
    std::set<std::string> names;
    std::string command = "nm -D --defined-only " + library;
    FILE* pipe = popen(command.c_str(), "r");
    // A command that cannot be started looks like a library without symbols; the caller asserts
    // that the set is not empty.
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A line such as "0000000000001130 T kt_arcw" has three fields and the last one counts.
        // The type letter is not looked at, so an exported variable would be reported too.
        if (fields >> address >> type >> name) names.insert(name);
    }
    pclose(pipe);
    return names;
}

// The "_kt_x@N" names of a decorated .def file, with N.
std::map<std::string, int> decorated_names(const std::string& path) {
    std::map<std::string, int> names;
    // The back references make both sides agree: "  _kt_arcw@16=kt_arcw@16" matches, but a
    // different name or byte count after the equals sign drops the line, and the entry count then
    // falls short.
    std::regex entry(R"(^\s+(_(kt_\w+)@(\d+))=\2@\3$)");
    std::istringstream lines(read_file(path));
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_match(line, m, entry)) names[m[2]] = std::stoi(m[3]);
    return names;
}

TEST(ExportTable, HasEveryFunctionOnceInOrder) {
    EXPECT_EQ(kTable.size(), 320u);
    EXPECT_EQ(table_names(true).size(), 320u);
    EXPECT_EQ(table_names(false).size(), 302u);
    // The comparison is strict, so it rules out duplicates as well. It goes by character code,
    // which puts kt_3Dline before kt_arcw.
    for (size_t i = 1; i < kTable.size(); ++i) EXPECT_LT(kTable[i - 1].name, kTable[i].name);
}

TEST(ExportTable, MatchesTheHeaderDeclarations) {
    std::string header = read_file(KTWIN_HEADER);
    // The name must directly follow KT_API and be followed by a parenthesis, so other mentions of
    // a function are not taken as declarations.
    std::regex declaration(R"(\bKT_API\s+(kt_\w+)\s*\()");
    std::set<std::string> declared;
    for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it)
        declared.insert((*it)[1]);
    EXPECT_EQ(declared, table_names(true));
}

TEST(ExportTable, DecoratedNamesCountArgumentBytes) {
    auto names = decorated_names(EXPORT_DIR "/KTW32DD_decorated.def");
    EXPECT_EQ(names.size(), 320u);
    // N is the number of argument bytes in the stdcall decoration, so kt_vbinit, which takes no
    // arguments, has 0.
    const std::pair<const char*, int> examples[] = {
        {"kt_setcolor", 4}, {"kt_vbinit", 0}, {"kt_vbscale", 32}, {"kt_xscreen", 8}, {"kt_xworld", 4},
        {"kt_arcw", 16},    {"kt_draww", 16}, {"kt_setworld", 32}, {"kt_3Dline", 48},
    };
    for (auto [name, bytes] : examples) EXPECT_EQ(names[name], bytes) << name;
    EXPECT_EQ(decorated_names(EXPORT_DIR "/KTW32_decorated.def").size(), 302u);
}

TEST(ExportTable, PlainDefinitionsListEveryName) {
    std::string plain = read_file(EXPORT_DIR "/KTW32.def");
    for (const auto& name : table_names(true)) {
        // The two spaces and the equals sign delimit the name, so a name that is only part of a
        // longer one is not found there.
        bool listed = plain.find("  " + name + "=") != std::string::npos;
        bool directx_only = !table_names(false).count(name);
        EXPECT_EQ(listed, !directx_only) << name;
    }
}

// Each library exports table names of its variant and nothing else; what it exports is what has
// been implemented so far.
TEST(ExportTable, LibrariesExportOnlyTheirTableNames) {
    for (bool directx : {true, false}) {
        const std::string library = directx ? KTW32DD_LIBRARY : KTW32_LIBRARY;
        auto allowed = table_names(directx);
        auto exported = exported_symbols(library);
        // An empty set would pass the loop below without checking anything.
        ASSERT_FALSE(exported.empty()) << library;
        for (const auto& name : exported) EXPECT_TRUE(allowed.count(name)) << library << " exports " << name;
        std::printf("%s exports %zu of %zu functions\n", directx ? "KTW32DD" : "KTW32", exported.size(),
                    allowed.size());
    }
}

}  // namespace
