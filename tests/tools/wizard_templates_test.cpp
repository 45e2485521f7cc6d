// The host's template language and the project the wizard generates from its templates: a table
// of option combinations is run through the wizard and each generated project is checked for its
// file list, complete macro expansion, CR LF text, balanced C++ structure, local includes that
// resolve, and the items the templates must carry exactly.
#include <gtest/gtest.h>

#include <generated_names.h>
#include <generated_text.h>
#include <option_steps.h>
#include <project_templates.h>
#include <project_wizard.h>
#include <standin_wizard.h>
#include <wizard_ids.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace sw = standin_wizard;
namespace fs = std::filesystem;

namespace {

class WizardLibrary : public ::testing::Environment {
public:
    void SetUp() override { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }
    void TearDown() override {
        sw::reset();
        DllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
    }
};
const auto* const library_env = ::testing::AddGlobalTestEnvironment(new WizardLibrary);

// ---- the template language ----

struct ExpandCase {
    const char* text;
    bool ok;
    const char* output;  // expected output, or a part of the error
};

TEST(TemplateLanguage, Table) {
    CMapStringToString m;
    m.SetAt("A", "1");
    m.SetAt("B", "1");
    m.SetAt("NAME", "Demo");
    const ExpandCase cases[] = {
        {"x $$NAME$$ y $$NAME$$\r\n", true, "x Demo y Demo\r\n"},
        {"$$IF(A)\r\na\r\n$$ELSE\r\nb\r\n$$ENDIF\r\n", true, "a\r\n"},
        {"$$IF(C)\r\na\r\n$$ELSE\r\nb\r\n$$ENDIF\r\n", true, "b\r\n"},
        {"$$IF(C)\r\nc\r\n$$ELIF(A)\r\na\r\n$$ELIF(B)\r\nb\r\n$$ELSE\r\ne\r\n$$ENDIF\r\n", true, "a\r\n"},
        {"$$IF(!C)\r\nnot c\r\n$$ENDIF\r\n$$IF(!A)\r\nnot a\r\n$$ENDIF\r\n", true, "not c\r\n"},
        {"$$IF(C || B)\r\nc or b\r\n$$ENDIF\r\n$$IF(C||D)\r\nno\r\n$$ENDIF\r\n", true, "c or b\r\n"},
        {"$$IF(A)\r\n$$IF(C)\r\nac\r\n$$ELSE\r\na!c\r\n$$ENDIF\r\n$$ELSE\r\n$$IF(B)\r\n!ab\r\n$$ENDIF\r\n$$ENDIF\r\n", true, "a!c\r\n"},
        {"$$// a comment\r\nkept\r\n$$//\r\n", true, "kept\r\n"},
        {"$$IF(C)\r\n$$UNDEFINED$$\r\n$$ENDIF\r\nend", true, "end"},
        {"tail without line end $$NAME$$", true, "tail without line end Demo"},
        {"$$UNDEFINED$$\r\n", false, "UNDEFINED"},
        {"$$IF(A)\r\nopen\r\n", false, "$$IF"},
        {"$$ENDIF\r\n", false, "$$ENDIF"},
        {"$$ELSE\r\n", false, "$$ELSE"},
        {"$$IF(A)\r\n$$ELSE\r\n$$ELIF(B)\r\n$$ENDIF\r\n", false, "$$ELIF"},
        {"unterminated $$NAME\r\n", false, "unterminated"},
        {"$$IF()\r\n$$ENDIF\r\n", false, "condition"},
    };
    for (const ExpandCase& c : cases) {
        std::string out, error;
        const bool ok = ExpandTemplate(c.text, m, out, error);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) EXPECT_EQ(out, c.output) << c.text;
        else EXPECT_NE(error.find(c.output), std::string::npos) << c.text << " -> " << error;
    }
}

// ---- user text in generated source ----

TEST(GeneratedText, StringBodiesAndIdentifiers) {
    struct Case {
        const char* text;
        const char* cpp;
        const char* rc;
    };
    const Case strings[] = {
        {"Kestrelia for Windows", "Kestrelia for Windows", "Kestrelia for Windows"},
        {"My \"Best\" App", R"(My \"Best\" App)", R"(My ""Best"" App)"},
        {"C:\\Games\\", R"(C:\\Games\\)", R"(C:\\Games\\)"},
        {"a\tb\n1\x7f" "2\x01", R"(a\011b\0121\1772\001)", R"(a\011b\0121\1772\001)"},
        {"What?\?/ ??" "? ?", R"(What?\?/ ?\?\? ?)", R"(What?\077/ ?\077\077 ?)"},
        {"Caf\xc3\xa9", "Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"", "", ""},
    };
    for (const Case& c : strings) {
        EXPECT_EQ(CppStringBody(c.text), c.cpp) << c.text;
        EXPECT_EQ(ResourceStringBody(c.text), c.rc) << c.text;
    }
    for (const char* good : {"CMainFrame", "_Frame", "C2", "x", "classic", "CAndOr"})
        EXPECT_TRUE(IsCppIdentifier(good)) << good;
    for (const char* bad : {"", "2C", "C Frame", "C-Frame", "C::Frame", "C$", "Caf\xc3\xa9", "class", "and", "xor_eq",
                            "wchar_t", "alignas"})
        EXPECT_FALSE(IsCppIdentifier(bad)) << bad;
    const std::pair<const char*, const char*> parts[] = {
        {"Demo", "Demo"}, {"My Game", "My_Game"}, {"my-app", "my_app"}, {"3D", "3D"},
        {"a  +b", "a_b"}, {"Caf\xc3\xa9", "Caf_"}, {"a_-b", "a__b"}, {"-", "_"},
    };
    for (const auto& [name, part] : parts) EXPECT_EQ(IdentifierPart(name), part) << name;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names of the generated code are read from the templates' code: what comments, string
// literals and the template language's conditions hold, and the parts of names the project
// chooses, are no names of it. Every macro and function of the library's header counts, and so
// do the class library's classes the generated classes derive from, directly or through others,
// and the symbols of the forms the project's resource symbols and include guards take, whatever
// the project is named.
TEST(GeneratedNames, CodeOfTheTemplatesAndMacrosOfTheHeaders) {
    for (const char* used : {"NULL", "TRUE", "FALSE", "CWnd", "theApp", "CMDIChildWnd", "CString", "kt_vbinit",
                             "m_hDC", "pFrame", "IDR_MAINFRAME", "IDS_PRINTER_NO_DC", "_T", "_DEBUG", "interface"})
        EXPECT_TRUE(UsedByGeneratedCode(used)) << used;
    for (const char* free : {"behaviors", "Applications", "KT_DIRECTX", "KT_MDI", "IDR_", "TYPE", "CGame", "once",
                             "comment", "lib", "include", "afxwin", "h", ""})
        EXPECT_FALSE(UsedByGeneratedCode(free)) << free;
    const std::string header = read(KTWIN_HEADER);
    const std::regex define(R"(#define\s+(\w+))");
    int macros = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), define); it != std::sregex_iterator(); ++it, ++macros)
        EXPECT_TRUE(UsedByGeneratedCode((*it)[1])) << (*it)[1];
    EXPECT_GE(macros, 8);
    const std::regex function(R"(KT_API\s+(\w+)\s*\()");
    int functions = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), function); it != std::sregex_iterator(); ++it, ++functions)
        EXPECT_TRUE(UsedByGeneratedCode((*it)[1])) << (*it)[1];
    EXPECT_EQ(functions, 320);
    for (const char* used : {"CObject", "CCmdTarget", "CWinThread", "CWinApp", "CFrameWnd", "CMDIFrameWnd", "CDialog",
                             "IDR_DemoTYPE", "IDR_My_GameTYPE", "STDAFX_H_INCLUDED_", "MY_GAME_H_2_INCLUDED_"})
        EXPECT_TRUE(UsedByGeneratedCode(used)) << used;
    for (const char* free : {"CObjectList", "kt_", "kt_frame", "minx", "IDR_Demo", "DemoTYPE", "STDAFX_H_INCLUDED",
                             "INCLUDED_H"})
        EXPECT_FALSE(UsedByGeneratedCode(free)) << free;
}

// ---- the templates themselves ----

std::string resource(const std::string& name) {
    const TemplateResource* t = FindTemplateResource(name);
    return t ? std::string(reinterpret_cast<const char*>(t->bytes), t->size) : std::string();
}

TEST(ProjectTemplates, NineteenResourcesAndEveryMacroNameIsKnown) {
    EXPECT_EQ(kProjectTemplateCount, 19u);
    const std::set<std::string> known{
        "Root", "root", "ROOT", "FILE_NAME_SYMBOL", "INSERT_LOCATION_COMMENT", "MFCDLL", "KT_TITLE",
        "KT_APP_CLASS", "KT_APP_BASE_CLASS", "KT_FRAME_CLASS", "KT_FRAME_BASE_CLASS", "KT_FRAME_FILE",
        "KT_VIEW_CLASS", "KT_VIEW_BASE_CLASS", "KT_VIEW_FILE", "KT_CHILD_FRAME_CLASS",
        "KT_CHILD_FRAME_BASE_CLASS", "KT_CHILD_FRAME_FILE", "KT_SW_ARG", "KT_NATIVE", "KT_DIRECTX",
        "KT_SIMPLE", "KT_SDI", "KT_MDI", "KT_FULL", "KT_BLIT", "KT_FLIP", "KT_ANIMATE", "KT_COMMENTS",
        "KT_FONTS", "KT_IMAGE", "KT_3DCTL", "KT_AXSUP", "KT_TOOL_BAR", "KT_STATUS_BAR", "KT_TB_NORMAL",
        "KT_TB_REBAR", "KT_ABOUT_BOX", "KT_PRINTING", "KT_CLIENTSIZE", "KT_PALETTE", "KT_KIDMGR",
        "KT_USE_MRU", "KT_NUM_MRU", "KT_WIDTH", "KT_HEIGHT", "KT_DEPTH", "KT_FRAME_STYLES",
        "KT_FRAME_STYLE_FLAGS", "KT_CHILD_FRAME_STYLES", "KT_CHILD_FRAME_STYLE_FLAGS",
        "KT_CHILD_FRAME_MAXIMIZED", "KT_CHILD_FRAME_MINIMIZED", "KT_TITLE_CPP", "KT_TITLE_RC", "KT_ROOT_SYMBOL"};
    const std::regex inserted(R"(\$\$([A-Za-z_][A-Za-z0-9_]*)\$\$)");
    const std::regex condition(R"(^\$\$(?:IF|ELIF)\((.*)\)\r?$)");
    for (std::size_t i = 0; i < kProjectTemplateCount; ++i) {
        const std::string name = kProjectTemplates[i].name;
        if (name == "ROOT.ICO" || name == "TOOLBAR.BMP") continue;
        const std::string text = resource(name);
        // CR LF line ends throughout.
        for (std::size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1))
            ASSERT_TRUE(p > 0 && text[p - 1] == '\r') << name << " at " << p;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), inserted); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(known.count((*it)[1])) << name << ": " << (*it)[1];
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::smatch m;
            if (!std::regex_match(line, m, condition)) continue;
            std::string names = m[1];
            for (char& c : names)
                if (c == '|' || c == '!' || c == ' ') c = ' ';
            std::istringstream words(names);
            std::string w;
            while (words >> w) EXPECT_TRUE(known.count(w)) << name << ": " << w;
        }
    }
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
unsigned le16(const std::string& b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

TEST(ProjectTemplates, IconAndToolbarBitmap) {
    const std::string ico = resource("ROOT.ICO");
    ASSERT_GE(ico.size(), 6u + 32u);
    EXPECT_EQ(le16(ico, 2), 1u);  // icon
    ASSERT_EQ(le16(ico, 4), 2u);  // two images
    const unsigned sizes[2] = {32, 16};
    for (unsigned i = 0; i < 2; ++i) {
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(static_cast<unsigned char>(ico[entry]), sizes[i]);
        EXPECT_EQ(static_cast<unsigned char>(ico[entry + 2]), 16u);  // colours
        const std::size_t offset = le32(ico, entry + 12);
        ASSERT_LE(offset + 40, ico.size());
        EXPECT_EQ(le32(ico, offset + 4), sizes[i]);
        EXPECT_EQ(le32(ico, offset + 8), sizes[i] * 2);
        EXPECT_EQ(le16(ico, offset + 14), 4u);
        EXPECT_LE(offset + le32(ico, entry + 8), ico.size());
    }
    const std::string bmp = resource("TOOLBAR.BMP");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(le32(bmp, 2), bmp.size());
    EXPECT_EQ(le32(bmp, 18), 128u);
    EXPECT_EQ(le32(bmp, 22), 15u);
    EXPECT_EQ(le16(bmp, 28), 4u);

    // Readers nobody here wrote agree.
    const fs::path dir = fs::temp_directory_path() / ("kt_wizard_raw_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.ico", std::ios::binary) << ico;
    std::ofstream(dir / "b.bmp", std::ios::binary) << bmp;
    const std::string out = (dir / "identify.txt").string();
    ASSERT_EQ(std::system(("identify " + (dir / "a.ico").string() + " " + (dir / "b.bmp").string() + " > " + out + " 2>&1").c_str()), 0);
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("32x32"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("16x16"), std::string::npos) << s.str();
    EXPECT_NE(s.str().find("128x15"), std::string::npos) << s.str();
    fs::remove_all(dir);
}

// ---- generated projects ----

struct Combo {
    const char* name;
    bool directx = false;
    int type = IDC_TYPE_SIMPLE;
    bool flip = false;
    bool comments = true;
    bool static_mfc = false;
    bool fonts = false, image = false;
    bool toolbar = false, status = false, rebar = false;  // used where step 3 offers them
    bool printing = false, palette = true, kidmgr = true;
    int mru = 0;
    bool maximize = false;
    const char* child_class = nullptr;  // step 5 renames of the child frame
    const char* child_file = nullptr;
    const char* frame_file = nullptr;  // step 5 renames of the main frame
    const char* frame_class = nullptr;
    // The project name typed on the host's first page, the application class it gives, and what
    // stands for it in the MDI document type's resource symbol when that is not the name as ROOT
    // holds it (upper case, or as typed after step 5).
    const char* project = "Demo";
    const char* app_class = "CDemoApp";
    const char* type_symbol = nullptr;
    int finish_step = 5;
    // A title typed in step 1, and how the generated C++ and resource script must spell it.
    const char* title = nullptr;
    const char* title_in_cpp = "Kestrelia for Windows";
    const char* title_in_rc = "Kestrelia for Windows";
    // Compiled for x86_64 as well as i686: the combinations that between them hold the code that
    // passes handles and addresses to the library.
    bool x86_64 = false;
};

void PrintTo(const Combo& c, std::ostream* os) { *os << c.name; }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Braces, brackets and parentheses balance outside comments, strings and character literals.
bool balanced(const std::string& code, std::string& why) {
    std::string stack;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            i = code.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            i = code.find("*/", i + 2);
            if (i == std::string::npos) {
                why = "open comment";
                return false;
            }
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == '\\') ++i;
            continue;
        }
        if (c == '{' || c == '(' || c == '[') stack += c;
        if (c == '}' || c == ')' || c == ']') {
            const char open = c == '}' ? '{' : c == ')' ? '(' : '[';
            if (stack.empty() || stack.back() != open) {
                why = std::string("unmatched ") + c + " at " + std::to_string(i);
                return false;
            }
            stack.pop_back();
        }
    }
    if (!stack.empty()) why = "unclosed " + stack;
    return stack.empty();
}

void set_check(int id, bool value) {
    if (sw::enabled(id) && sw::checked(id) != value) sw::click(id);
}

// Runs the wizard with the combination's answers and generates the project into dir.
void run_wizard(const Combo& c, const fs::path& dir) {
    sw::reset();
    sw::set_output_directory(dir);
    sw::begin(c.project);
    auto go = [](int step) {
        while (sw::page() < step) ASSERT_TRUE(sw::next());
    };
    auto done = [&](int step) { return c.finish_step == step; };
    go(1);
    sw::click(c.directx ? IDC_LIB_DIRECTX : IDC_LIB_NATIVE);
    sw::click(c.comments ? IDC_COMMENTS_YES : IDC_COMMENTS_NO);
    sw::click(c.static_mfc ? IDC_MFC_STATIC : IDC_MFC_SHARED);
    set_check(IDC_FONTS, c.fonts);
    set_check(IDC_IMAGE, c.image);
    if (c.title) sw::type(IDC_TITLE, c.title);
    if (done(1)) {
        ASSERT_TRUE(sw::finish());
        return;
    }
    go(2);
    sw::click(c.type);
    if (c.directx) sw::click(c.flip ? IDC_METHOD_FLIP : IDC_METHOD_BLIT);
    if (done(2)) {
        ASSERT_TRUE(sw::finish());
        return;
    }
    go(3);
    set_check(IDC_TOOL_BAR, c.toolbar);
    set_check(IDC_STATUS_BAR, c.status);
    if (sw::enabled(IDC_LOOK_REBAR)) sw::click(c.rebar ? IDC_LOOK_REBAR : IDC_LOOK_NORMAL);
    if (done(3)) {
        ASSERT_TRUE(sw::finish());
        return;
    }
    go(4);
    set_check(IDC_PRINTING, c.printing);
    set_check(IDC_PALETTE, c.palette);
    set_check(IDC_KID_MANAGER, c.kidmgr);
    if (sw::enabled(IDC_MRU_COUNT)) sw::type(IDC_MRU_COUNT, std::to_string(c.mru));
    if (c.maximize) {
        sw::set_modal_script([](CDialogBase&) {
            sw::click(IDC_MAIN_MAXIMIZED);
            return IDOK;
        });
        sw::click(IDC_WINDOW_STYLES);
    }
    if (done(4)) {
        ASSERT_TRUE(sw::finish());
        return;
    }
    go(5);
    if (c.child_class) {
        sw::select(IDC_CLASS_LIST, 3);
        sw::type(IDC_CLASS_NAME, c.child_class);
        sw::type(IDC_FILE_NAME, c.child_file);
    }
    if (c.frame_file || c.frame_class) {
        sw::select(IDC_CLASS_LIST, 1);
        if (c.frame_file) sw::type(IDC_FILE_NAME, c.frame_file);
        if (c.frame_class) sw::type(IDC_CLASS_NAME, c.frame_class);
    }
    ASSERT_TRUE(sw::finish());
}


// The project as the target's file system holds it, where names that differ only in case are one
// file: the generated files are written in the order the host wrote them, each under its name in
// lower case, so a later file replaces an earlier one of the same name, as it would there; then
// each folded file is given every spelling the project uses for it (the generated names and the
// names in its #include lines) besides its folded name, so that a compiler here finds what the
// target's would. Returns the folded names.
std::set<std::string> lay_out_case_blind(const fs::path& dir, const std::vector<sw::GeneratedFile>& files,
                                         const fs::path& out) {
    std::map<std::string, std::string> contents;
    std::map<std::string, std::set<std::string>> spellings;
    for (const auto& f : files) {
        contents[lower(f.destination)] = read(dir / f.destination);
        spellings[lower(f.destination)].insert({lower(f.destination), f.destination});
    }
    const std::regex include(R"re(#include\s*"([^"]+)")re");
    for (const auto& [folded, text] : contents) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it) {
            std::string name = (*it)[1];
            for (std::size_t p = name.find("\\\\"); p != std::string::npos; p = name.find("\\\\", p)) name.replace(p, 2, "/");
            if (contents.count(lower(name))) spellings[lower(name)].insert(name);
        }
    }
    std::set<std::string> folded_names;
    for (const auto& [folded, names] : spellings) {
        folded_names.insert(folded);
        for (const std::string& name : names) {
            fs::create_directories((out / name).parent_path());
            std::ofstream(out / name, std::ios::binary) << contents[folded];
        }
    }
    return folded_names;
}

// The resource script goes through a resource compiler nobody here wrote, when one is installed,
// in the case-blind layout. The check adapts the script to this file system only: "\\" path
// separators become "/". The MFC symbols come from a stub of the resource header with values of
// its own, in a directory searched after the project's. Returns whether it compiled, with the
// compiler's output.
const char* resource_compiler() {
    for (const char* tool : {"/usr/bin/i686-w64-mingw32-windres", "/usr/bin/x86_64-w64-mingw32-windres"})
        if (fs::exists(tool)) return tool;
    return nullptr;
}

bool compile_resources(const fs::path& dir, const fs::path& stub, const std::string& rc_name, std::string& log) {
    const char* tool = resource_compiler();
    if (!tool) return true;
    fs::create_directories(stub);
    std::ofstream afxres(stub / "afxres.h", std::ios::binary);
    afxres << "#include <winresrc.h>\n#define IDC_STATIC (-1)\n";
    int value = 0xE100;
    for (const char* id : {"ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_CLOSE", "ID_FILE_SAVE", "ID_FILE_PRINT",
                           "ID_EDIT_COPY", "ID_EDIT_CUT", "ID_EDIT_PASTE", "ID_WINDOW_ARRANGE", "ID_WINDOW_CASCADE",
                           "ID_WINDOW_TILE_HORZ", "ID_APP_ABOUT", "ID_APP_EXIT", "ID_NEXT_PANE", "ID_PREV_PANE",
                           "ID_INDICATOR_EXT", "ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL",
                           "ID_INDICATOR_OVR", "ID_INDICATOR_REC", "ID_VIEW_TOOLBAR", "ID_VIEW_STATUS_BAR",
                           "AFX_IDS_APP_TITLE", "AFX_IDS_IDLEMESSAGE", "AFX_IDS_SCSIZE", "AFX_IDS_SCMOVE",
                           "AFX_IDS_SCMINIMIZE", "AFX_IDS_SCMAXIMIZE", "AFX_IDS_SCCLOSE", "AFX_IDS_SCRESTORE"})
        afxres << "#define " << id << " " << value++ << "\n";
    afxres.close();
    std::ofstream(stub / "afxres.rc") << "\n";
    std::ofstream(stub / "afxprint.rc") << "\n";
    std::string script = read(dir / rc_name);
    for (std::size_t p = script.find("\\\\"); p != std::string::npos; p = script.find("\\\\", p)) script.replace(p, 2, "/");
    std::ofstream(dir / rc_name, std::ios::binary) << script;
    const fs::path output = stub / "windres.log";
    const std::string command = "cd '" + dir.string() + "' && " + tool + " -I '" + stub.string() + "' -i '" + rc_name +
                                "' -o '" + (stub / "check.res").string() + "' > '" + output.string() + "' 2>&1";
    if (std::system(command.c_str()) == 0) return true;
    log += "windres:\n" + read(output);
    return false;
}

// The generated C++, in the case-blind layout, goes through the Windows C++ compiler for i686 and,
// for the combinations marked, the one for x86_64 (each when installed), against the library's own
// KTWIN.H and stubs of what mingw-w64 does not have: the class library
// (tests/tools/wizard_mfc_stub, what the templates use of it) and the add-on products' headers. As
// there, a quoted include looks in the project's directory before the others. Returns whether
// every compile passed, with the output of those that did not.
bool compile_sources(const fs::path& dir, const fs::path& stub, const std::vector<std::string>& sources, bool x86_64,
                     std::string& log) {
    fs::create_directories(stub);
    fs::copy_file(KTWIN_HEADER, stub / "ktwin.h", fs::copy_options::overwrite_existing);
    bool ok = true;
    for (const char* target : {"i686", "x86_64"}) {
        if (!x86_64 && std::string(target) == "x86_64") continue;
        const std::string compiler = std::string("/usr/bin/") + target + "-w64-mingw32-g++";
        if (!fs::exists(compiler)) continue;
        std::string command = "cd '" + dir.string() + "' && " + compiler +
                              " -std=c++17 -fsyntax-only -Werror=return-type -I '" + stub.string() + "' -I '" +
                              KT_WIZARD_MFC_STUB + "' -I '" + KT_WIZARD_ADDON_STUB + "'";
        for (const std::string& s : sources) command += " '" + s + "'";
        const fs::path output = stub / (std::string(target) + ".log");
        command += " > '" + output.string() + "' 2>&1";
        if (std::system(command.c_str()) != 0) {
            ok = false;
            log += std::string(target) + ":\n" + read(output);
        }
    }
    return ok;
}

// The generated project, laid out case-blind under dir/.case_blind, through both compilers.
// Returns the folded file names.
std::set<std::string> compile_project(const fs::path& dir, const sw::Generation& g, bool x86_64, bool& ok,
                                      std::string& log) {
    const fs::path folded = dir / ".case_blind", stub = dir / ".check";
    const std::set<std::string> names = lay_out_case_blind(dir, g.files, folded);
    std::vector<std::string> sources;
    ok = true;
    for (const std::string& name : names) {
        const std::string ext = fs::path(name).extension().string();
        if (ext == ".cpp") sources.push_back(name);
        if (ext == ".rc") ok &= compile_resources(folded, stub, name, log);
    }
    ok &= compile_sources(folded, stub, sources, x86_64, log);
    return names;
}

class GeneratedProject : public ::testing::TestWithParam<Combo> {};

TEST_P(GeneratedProject, IsCompleteAndConsistent) {
    const Combo& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / (std::string("kt_wizard_") + c.name + "_" +
                                                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    ASSERT_NO_FATAL_FAILURE(run_wizard(c, dir));
    const sw::Generation& g = sw::last_generation();
    ASSERT_TRUE(g.ok) << g.error;

    const bool sdi = c.type == IDC_TYPE_SDI, mdi = c.type == IDC_TYPE_MDI, full = c.type == IDC_TYPE_FULL;
    const bool bars_offered = !c.directx && (sdi || mdi) && c.finish_step >= 3;
    const bool toolbar = bars_offered && c.toolbar;
    const bool kidmgr = mdi && c.kidmgr && c.finish_step >= 4;
    const bool palette = c.finish_step < 4 || c.palette;
    const bool printing = !c.directx && c.printing && c.finish_step >= 4;
    const std::string project = c.project;
    const std::string root = c.finish_step == 5 ? project : lower(project);
    const std::string frame_file = c.frame_file ? c.frame_file : "MainFrame";
    const std::string child_file = c.child_file ? c.child_file : "ChildFrm";
    const std::string child_class = c.child_class ? c.child_class : "CChildFrame";

    // The file list, in NEWPROJ.INF order.
    std::vector<std::string> expected;
    if (c.comments) expected.push_back("ReadMe.txt");
    for (const char* ext : {".clw", ".h", ".cpp"}) expected.push_back(root + ext);
    for (const std::string& f : {std::string("StdAfx.h"), std::string("StdAfx.cpp"), frame_file + ".h", frame_file + ".cpp"})
        expected.push_back(f);
    if (sdi || mdi) expected.insert(expected.end(), {"ChildView.h", "ChildView.cpp"});
    if (mdi) expected.insert(expected.end(), {child_file + ".h", child_file + ".cpp"});
    expected.insert(expected.end(), {"Resource.h", root + ".rc", "res/" + root + ".rc2", "res/" + root + ".ico"});
    if (toolbar) expected.push_back("res/Toolbar.bmp");
    std::vector<std::string> listed;
    for (const auto& f : g.files) listed.push_back(f.destination);
    EXPECT_EQ(listed, expected);

    std::set<std::string> on_disk;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) on_disk.insert(fs::relative(e.path(), dir).generic_string());
    EXPECT_EQ(on_disk, std::set<std::string>(expected.begin(), expected.end()));
    std::set<std::string> lower_names;
    for (const auto& f : on_disk) lower_names.insert(lower(f));

    std::map<std::string, std::string> files;
    for (const auto& f : g.files) {
        const std::string text = read(dir / f.destination);
        files[f.destination] = text;
        if (f.flags.find('=') != std::string::npos) {
            EXPECT_EQ(text, resource(f.source)) << f.destination;
            EXPECT_EQ(f.flags, "=:");
            continue;
        }
        EXPECT_EQ(f.flags, f.source == "root.rc2" ? ":" : "") << f.destination;
        EXPECT_FALSE(has(text, "$$")) << f.destination;
        for (std::size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1))
            ASSERT_TRUE(p > 0 && text[p - 1] == '\r') << f.destination;
        const std::string ext = fs::path(f.destination).extension().string();
        if (ext == ".h" || ext == ".cpp") {
            std::string why;
            EXPECT_TRUE(balanced(text, why)) << f.destination << ": " << why;
            // Local includes name files of the project (the file system of the target ignores case).
            const std::regex include(R"re(#include "([^"]+)")re");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it) {
                const std::string name = (*it)[1];
                if (name == "ktwin.h" || name == "ktfwin.h" || name == "ktiwin.h") continue;
                EXPECT_TRUE(lower_names.count(lower(name))) << f.destination << " includes " << name;
            }
        }
    }

    const std::string& stdafx = files["StdAfx.h"];
    EXPECT_EQ(has(stdafx, "#pragma comment(lib, \"KTWVC32.LIB\")"), !c.directx);
    EXPECT_EQ(has(stdafx, "#pragma comment(lib, \"DDRAW.LIB\")"), c.directx);
    EXPECT_EQ(has(stdafx, "#pragma comment(lib, \"KTWVC32D.LIB\")"), c.directx);
    EXPECT_EQ(has(stdafx, "\"KTFWVC32.LIB\""), c.fonts);
    EXPECT_EQ(has(stdafx, "#include \"ktfwin.h\""), c.fonts);
    EXPECT_EQ(has(stdafx, "\"KTIWVC32.LIB\""), c.image && !c.directx);
    EXPECT_EQ(has(stdafx, "\"KTIWVCDD.LIB\""), c.image && c.directx);
    EXPECT_TRUE(has(stdafx, "#define STDAFX_H_INCLUDED_"));

    const std::string& resource_h = files["Resource.h"];
    EXPECT_TRUE(std::regex_search(resource_h, std::regex(R"(#define IDR_MAINFRAME +128\r\n)")));
    // Step 5 stores the name as typed into ROOT as well; otherwise the host's upper-case form stays.
    const std::string type_symbol = c.type_symbol ? c.type_symbol : c.finish_step == 5 ? project : upper(project);
    EXPECT_EQ(std::regex_search(resource_h, std::regex("#define IDR_" + type_symbol + "TYPE +129")), mdi);
    EXPECT_EQ(std::regex_search(resource_h, std::regex(R"(#define IDS_PRINTER_MSG +42749)")), printing);
    EXPECT_EQ(std::regex_search(resource_h, std::regex(R"(#define IDS_PRINTER_NO_DC +42753)")), printing);

    const std::string& confirm = g.confirm;
    const std::string app_line = "    App  : " + std::string(c.app_class) + " in " + project + ".h and " + project + ".cpp\r\n";
    EXPECT_TRUE(has(confirm, "Application Name: " + project + "\r\n"));
    EXPECT_TRUE(has(confirm, app_line)) << confirm;
    EXPECT_TRUE(has(confirm, c.directx ? "    - Kestrelia for Windows DirectX library\r\n"
                                       : "    - Kestrelia for Windows native Win32 library\r\n"));
    EXPECT_TRUE(has(confirm, c.static_mfc ? "    - Using static MFC implementation" : "    - Using shared MFC DLL implementation"));
    EXPECT_TRUE(has(confirm, mdi ? "    Multiple Document Interface application using:"
                             : sdi ? "    Single Document Interface application using:"
                             : full ? "    Full screen application using:"
                                    : "    Simple frame window application using:"));
    EXPECT_EQ(has(confirm, "ChildFrame: " + child_class + " in " + child_file + ".h and " + child_file + ".cpp"), mdi);
    EXPECT_EQ(has(confirm, "    + " + std::to_string(c.mru) + " file(s) will be kept"), c.mru > 0 && !full && c.finish_step >= 4);
    if (c.comments) {
        EXPECT_TRUE(has(files["ReadMe.txt"], "MICROSOFT FOUNDATION CLASS LIBRARY : " + project));
        EXPECT_TRUE(has(files["ReadMe.txt"], app_line));
    }

    const std::string& frame = files[frame_file + ".cpp"];
    const std::string& app = files[root + ".cpp"];
    if (c.directx && c.finish_step >= 2) {
        EXPECT_EQ(has(frame, "kt_ddsetup(vbWidth, vbHeight, vbDepth, KT_DX_FLIP);"), c.flip);
        EXPECT_EQ(has(frame, "kt_ddsetup(vbWidth, vbHeight, vbDepth, KT_DX_BLIT);"), !c.flip);
        EXPECT_EQ(has(frame, "m_hVB = 0;"), c.flip);
        EXPECT_EQ(has(frame, "kt_vballoc"), !c.flip);
        EXPECT_EQ(has(frame, "kt_vbfree"), !c.flip);
    }
    EXPECT_TRUE(has(app, "SetRegistryKey(_T(\"Local AppWizard-Generated Applications\"));"));
    EXPECT_EQ(has(app, "ShowWindow(SW_MAXIMIZE);"), c.maximize);
    EXPECT_EQ(has(app, "LoadStdProfileSettings(" + std::to_string(c.mru) + ");"), c.mru > 0 && !full && c.finish_step >= 4);
    EXPECT_EQ(has(app, "ShowWindow("), !full);

    if (printing && (sdi || mdi)) {
        const std::string& view = files["ChildView.cpp"];
        EXPECT_TRUE(has(view, "kt_vbprint(0, cx, 0, cy, 0, nRight, 0, nBottom, 1);"));
        EXPECT_TRUE(has(view, "strMessage.LoadString(IDS_PRINTER_MSG + (nResult < 0 ? -nResult : nResult));"));
        EXPECT_TRUE(has(view, "AfxMessageBox(strMessage, MB_ICONERROR);"));
        EXPECT_TRUE(has(files[root + ".rc"], "IDS_PRINTER_NO_STRETCHDIB \"Printer does not support the STRETCHDIB function\""));
    }
    if (kidmgr) {
        EXPECT_TRUE(has(frame, "int " + std::string("CMainFrame::AddKid")));
        EXPECT_EQ(has(frame, "\tkt_setdc(m_Kids[n].hDC);\r\n\tif (!m_bInitialized)"), !palette);
        EXPECT_EQ(has(frame, "RUNTIME_CLASS(" + child_class + ")"), palette);
        // RemoveKid is called by every view's destructor, also for a view whose AddKid failed
        // (slot -1): a bad or empty slot is passed over before the slot table is touched, and the
        // open buffer is closed only when it is the slot's own.
        const std::size_t start = frame.find("::RemoveKid(int n)\r\n{\r\n");
        ASSERT_NE(start, std::string::npos);
        const std::string body = frame.substr(start, frame.find("\r\n}\r\n", start) - start);
        EXPECT_EQ(body.find("{\r\n\tif (n < 0 || n >= MAX_KIDS || m_Kids[n].vb < 0)\r\n\t\treturn;\r\n"),
                  body.find('{'))
            << body;
        const std::string close = "\tif (n == m_nCurKid)\r\n\t{\r\n\t\tkt_vbclose();\r\n\t\tm_nCurKid = -1;\r\n\t}\r\n";
        ASSERT_TRUE(has(body, close)) << body;
        EXPECT_EQ(body.find("kt_vbclose"), body.find(close) + close.find("kt_vbclose")) << body;
        EXPECT_EQ(body.find("kt_vbclose", body.find(close) + close.size()), std::string::npos) << body;
    }
    if (mdi) {
        EXPECT_TRUE(has(app, "RUNTIME_CLASS(" + child_class + "), IDR_"));
        EXPECT_TRUE(has(files[child_file + ".h"], "class " + child_class + " : public CMDIChildWnd"));
    }
    if (c.child_class) {
        for (const auto& [name, text] : files) EXPECT_FALSE(has(text, "CChildFrame")) << name;
    }
    const std::string& rc = files[root + ".rc"];
    EXPECT_TRUE(has(rc, "IDR_MAINFRAME           ICON    DISCARDABLE     \"res\\\\" + root + ".ico\""));
    EXPECT_EQ(has(rc, "IDR_MAINFRAME TOOLBAR DISCARDABLE  16, 15"), toolbar);
    // The about box comes from step 4, which an early Finish never commits.
    EXPECT_EQ(has(rc, "CAPTION \"About " + project + "\""), (sdi || mdi) && c.finish_step >= 4);
    EXPECT_EQ(has(rc, "\"" + project + " Version 1.0\""), (sdi || mdi) && c.finish_step >= 4);
    EXPECT_TRUE(has(rc, "AFX_IDS_APP_TITLE       \"" + std::string(c.title_in_rc) + "\"\r\n")) << rc;
    EXPECT_EQ(has(rc, "IDR_MAINFRAME           \"" + std::string(c.title_in_rc) + "\"\r\n"), sdi || mdi);
    EXPECT_EQ(has(app, "pFrame->Create(NULL, _T(\"" + std::string(c.title_in_cpp) + "\")))\r\n"), !sdi && !mdi) << app;
    EXPECT_EQ(has(rc, "IDR_MAINFRAME DIALOG DISCARDABLE  0, 0, 308, 16"), toolbar && c.rebar);
    // On the target's file system no two of the files are one, and the project builds.
    bool built = false;
    std::string log;
    EXPECT_EQ(compile_project(dir, g, c.x86_64, built, log).size(), g.files.size());
    EXPECT_TRUE(built) << log;
    fs::remove_all(dir);
}

Combo make(const char* name) {
    Combo c;
    c.name = name;
    return c;
}

std::vector<Combo> combos() {
    std::vector<Combo> v;
    v.push_back(make("defaults"));
    {
        Combo c = make("native_sdi_bars_printing");
        c.x86_64 = true;
        c.type = IDC_TYPE_SDI;
        c.toolbar = c.status = true;
        c.printing = true;
        c.mru = 4;
        c.maximize = true;
        c.title = "My \"Best\" App";
        c.title_in_cpp = R"(My \"Best\" App)";
        c.title_in_rc = R"(My ""Best"" App)";
        v.push_back(c);
    }
    {
        Combo c = make("native_mdi_kids_rebar_renamed");
        c.x86_64 = true;
        c.project = "3D";  // a file name, not an identifier: the guard symbol of 3D.h must be one
        c.app_class = "C3DApp";
        c.type = IDC_TYPE_MDI;
        c.toolbar = c.rebar = true;
        c.printing = true;
        c.child_class = "CKidFrame";
        c.child_file = "KidFrm";
        v.push_back(c);
    }
    {
        Combo c = make("native_mdi_kids_no_palette");
        c.type = IDC_TYPE_MDI;
        c.palette = false;
        c.comments = false;
        c.static_mfc = true;
        c.fonts = c.image = true;
        v.push_back(c);
    }
    {
        Combo c = make("native_mdi_no_kids_step4");
        c.project = "my-app";
        c.app_class = "Cmy_appApp";
        c.type_symbol = "MY_APP";
        c.finish_step = 4;
        c.type = IDC_TYPE_MDI;
        c.kidmgr = false;
        c.status = true;
        v.push_back(c);
    }
    {
        Combo c = make("directx_full_blit");
        c.x86_64 = true;
        c.directx = true;
        c.type = IDC_TYPE_FULL;
        c.image = true;
        v.push_back(c);
    }
    {
        Combo c = make("directx_full_flip_step4");
        c.project = "Win";  // C + Win + App would be the base class
        c.app_class = "CWin_App";
        c.directx = true;
        c.type = IDC_TYPE_FULL;
        c.flip = true;
        c.finish_step = 4;
        v.push_back(c);
    }
    {
        Combo c = make("directx_simple_flip_no_palette");
        // The frame's header and the application's, My_Game.h and My Game.h, would have the same
        // guard symbol if it were only made an identifier.
        c.project = "My Game";
        c.app_class = "CMy_GameApp";
        c.frame_file = "My_Game";
        c.directx = true;
        c.type = IDC_TYPE_SIMPLE;
        c.flip = true;
        c.palette = false;
        c.mru = 2;
        // Quotes, a tab, what older compilers read as a trigraph, and a backslash at the end.
        c.title = "\"Best\"\tgame?\?/ C:\\Games\\";
        c.title_in_cpp = R"(\"Best\"\011game?\?/ C:\\Games\\)";
        c.title_in_rc = R"(""Best""\011game?\077/ C:\\Games\\)";
        v.push_back(c);
    }
    {
        Combo c = make("native_simple_step2");
        c.project = "My Game";
        c.app_class = "CMy_GameApp";
        c.finish_step = 2;
        v.push_back(c);
    }
    {
        // Names beside those that would break the project: a project and a frame whose files
        // differ from the toolbar bitmap, the read-me and the library's header by their extension
        // or a letter, and a frame class that is no name of the library or the class library.
        Combo c = make("names_beside_the_taken_ones");
        c.type = IDC_TYPE_SDI;
        c.toolbar = true;
        c.project = "Toolbar";
        c.app_class = "CToolbarApp";
        c.frame_file = "ReadMe";
        c.frame_class = "kt_frame";
        v.push_back(c);
    }
    {
        Combo c = make("native_sdi_plain_step3");
        c.type = IDC_TYPE_SDI;
        c.finish_step = 3;
        c.toolbar = true;
        v.push_back(c);
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Options, GeneratedProject, ::testing::ValuesIn(combos()),
                         [](const ::testing::TestParamInfo<Combo>& info) { return std::string(info.param.name); });

// A dictionary that would place a file outside the output directory is refused before anything
// is written.
TEST(ProjectGeneration, RefusesDestinationsOutsideTheOutputDirectory) {
    const fs::path base = fs::temp_directory_path() / ("kt_wizard_escape_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(base);
    for (const char* bad : {"../escaped", "/tmp/escaped", "sub/../../escaped"}) {
        sw::reset();
        sw::set_output_directory(base / "project");
        sw::begin("Demo");
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(sw::next());
        TheWizard().m_Dictionary.SetAt("KT_FRAME_FILE", bad);
        ASSERT_TRUE(sw::finish());
        const sw::Generation& g = sw::last_generation();
        EXPECT_FALSE(g.ok) << bad;
        EXPECT_NE(g.error.find("refused"), std::string::npos) << g.error;
        EXPECT_TRUE(g.files.empty());
        EXPECT_FALSE(fs::exists(base / "escaped.h"));
        EXPECT_FALSE(fs::exists(base / "project"));
    }
    fs::remove_all(base);
}

// Names that would break the project are refused on the page where they are typed, with a message,
// and nothing is generated: project names and step 5 file names that give two files one name on
// the target's file system, where case does not count, or a file that hides a header the generated
// code includes; class names that the included headers or the generated files already declare.
// Were one let through, the project is laid out as the target's file system would hold it and
// compiled, to show what breaks.
TEST(ProjectGeneration, NamesThatWouldBreakTheProjectAreRefused) {
    const char* const project_file = "The project name is already used by another file of the project.";
    const char* const project_header = "The project name is already used by a header the generated code includes.";
    const char* const file_header = "The file name is already used by a header the generated code includes.";
    const char* const class_used = "The class name is already used by the generated code or its headers.";
    const char* const project_device = "The project name is the name of a Windows device.";
    const char* const file_device = "The file name is the name of a Windows device.";
    struct Case {
        const char* project;  // typed on the host's first page
        int entry;            // the step 5 entry typed into, or -1 when the project name is refused
        int edit;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"KTWin", -1, 0, nullptr, project_header},
        {"ktwin", -1, 0, nullptr, project_header},
        {"StdAfx", -1, 0, nullptr, project_file},
        {"Resource", -1, 0, nullptr, project_file},
        {"MainFrame", -1, 0, nullptr, project_file},
        {"ChildView", -1, 0, nullptr, project_file},
        {"ChildFrm", -1, 0, nullptr, project_file},
        {"Demo", 2, IDC_FILE_NAME, "ktwin", file_header},
        {"Con", -1, 0, nullptr, project_device},
        {"com7", -1, 0, nullptr, project_device},
        {"Demo", 1, IDC_FILE_NAME, "NUL", file_device},
        {"Demo", 3, IDC_FILE_NAME, "Lpt1.child", file_device},
        // Windows drops the blanks that end the part before the extension: "con .h" is the console.
        {"con ", -1, 0, nullptr, project_device},
        {"nul .x", -1, 0, nullptr, project_device},
        {"COM1 ", -1, 0, nullptr, project_device},
        {"Demo", 1, IDC_FILE_NAME, "con ", file_device},
        {"Demo", 2, IDC_FILE_NAME, "nul .x", file_device},
        {"Demo", 1, IDC_CLASS_NAME, "kt_setcolor", class_used},
        {"Demo", 2, IDC_CLASS_NAME, "IDR_DemoTYPE", class_used},
        {"Demo", 1, IDC_CLASS_NAME, "STDAFX_H_INCLUDED_", class_used},
        {"Demo", 3, IDC_CLASS_NAME, "MAINFRAME_H_INCLUDED_", class_used},
        {"Demo", 2, IDC_CLASS_NAME, "CFrameWnd", class_used},
        {"Demo", 3, IDC_CLASS_NAME, "CObject", class_used},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.project) + (c.name ? std::string(", ") + c.name : std::string()));
        const fs::path dir = fs::temp_directory_path() / ("kt_wizard_clash_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(dir);
        sw::reset();
        sw::set_output_directory(dir);
        sw::begin(c.project);
        // An MDI project, which has every class and file.
        const bool left_host_page = sw::next();
        bool refused = !left_host_page;
        if (left_host_page) {
            sw::click(IDC_LIB_NATIVE);
            ASSERT_TRUE(sw::next());
            sw::click(IDC_TYPE_MDI);
            while (sw::page() < (c.entry < 0 ? 4 : 5)) ASSERT_TRUE(sw::next());
            if (c.entry >= 0) {
                sw::select(IDC_CLASS_LIST, c.entry);
                sw::type(c.edit, c.name);
            }
            refused = !sw::finish();
        }
        if (refused) {
            EXPECT_EQ(sw::page(), c.entry < 0 ? 0 : 5);
            EXPECT_EQ(sw::messages(), std::vector<std::string>{c.message});
            EXPECT_FALSE(fs::exists(dir));
            continue;
        }
        const sw::Generation& g = sw::last_generation();
        ASSERT_TRUE(g.ok) << g.error;
        bool built = false;
        std::string log;
        const std::size_t distinct = compile_project(dir, g, false, built, log).size();
        ADD_FAILURE() << "generated: " << g.files.size() << " files, " << distinct
                      << " on a case-blind file system, which " << (built ? "build" : "do not build:\n" + log);
        fs::remove_all(dir);
    }
}

}  // namespace
