#include "generated_names.h"

#include "project_templates.h"

#include <set>
#include <string_view>

namespace {

// The class library's classes that the generated classes derive from, directly or through others:
// the application (CWinApp), the frames (CFrameWnd, CMDIFrameWnd, CMDIChildWnd), the view (CWnd)
// and the about box (CDialog). Its headers declare them in every project.
constexpr const char* kBaseClassChains[] = {
    "CObject", "CCmdTarget", "CWinThread", "CWinApp", "CWnd", "CFrameWnd", "CMDIFrameWnd", "CMDIChildWnd", "CDialog",
};

// Macros of <windows.h> that read as ordinary words and so could be typed as a class name. The
// Windows headers declare far more; these are the ones a word would meet.
constexpr const char* kWindowsWordMacros[] = {
    "interface", "near", "far", "pascal", "cdecl", "min", "max", "small", "hyper", "IN", "OUT",
    "OPTIONAL", "CONST", "VOID", "DELETE", "ERROR", "NEAR", "FAR", "PASCAL", "CALLBACK", "WINAPI",
    "APIENTRY", "STRICT", "TEXT", "RGB",
};

bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool starts_with(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

std::size_t end_of_line(std::string_view text, std::size_t at) {
    const std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end;
}

// Passes over a comment or a literal starting at i (the quote characters given); false when none
// starts there.
bool skip_comment_or_literal(std::string_view text, std::size_t& i, std::string_view quotes) {
    if (starts_with(text, i, "//")) {
        i = end_of_line(text, i);
    } else if (starts_with(text, i, "/*")) {
        const std::size_t end = text.find("*/", i + 2);
        i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (quotes.find(text[i]) != std::string_view::npos) {
        const char quote = text[i++];
        while (i < text.size() && text[i] != quote && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
        if (i < text.size() && text[i] == quote) ++i;
    } else {
        return false;
    }
    return true;
}

// The identifiers of one C++ template's code. Passed over: the template language's directive and
// comment lines, comments, string and character literals, numbers, the #include, #pragma, #error
// and #warning lines and the directive word of other preprocessor lines, and every word joined to
// an inserted macro ($$NAME$$), since that is a name the project chooses.
void collect_identifiers(std::string_view text, std::set<std::string, std::less<>>& names) {
    std::size_t i = 0;
    bool line_start = true;
    while (i < text.size()) {
        const char c = text[i];
        if (line_start) {
            line_start = false;
            for (std::string_view directive : {"$$IF(", "$$ELIF(", "$$ELSE", "$$ENDIF", "$$//"})
                if (starts_with(text, i, directive)) i = end_of_line(text, i);
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
            if (i < text.size() && text[i] == '#') {
                const std::size_t word = text.find_first_not_of(" \t", i + 1);
                i = word == std::string_view::npos ? text.size() : word;
                for (std::string_view no_code : {"include", "pragma", "error", "warning"})
                    if (starts_with(text, i, no_code)) i = end_of_line(text, i);
                while (i < text.size() && word_char(text[i])) ++i;
            }
            continue;
        }
        if (c == '\n') {
            line_start = true;
            ++i;
        } else if (skip_comment_or_literal(text, i, "\"'")) {
            // no names there
        } else if (word_char(c) || c == '$') {
            const std::size_t start = i;
            bool joined = false;
            while (i < text.size() && (word_char(text[i]) || text[i] == '$')) joined |= text[i++] == '$';
            const bool number = c >= '0' && c <= '9';
            if (!joined && !number) names.emplace(text.substr(start, i - start));
        } else {
            ++i;
        }
    }
}

// The names a C header declares: the macros of its #define lines and the functions of its
// prototypes (a name followed by an opening parenthesis outside the preprocessor lines).
void collect_declarations(std::string_view text, std::set<std::string, std::less<>>& names) {
    std::size_t i = 0;
    bool line_start = true;
    while (i < text.size()) {
        const char c = text[i];
        if (line_start) {
            line_start = false;
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
            if (i < text.size() && text[i] == '#') {
                const std::size_t end = end_of_line(text, i);
                const std::size_t word = text.find_first_not_of(" \t", i + 1);
                if (word < end && starts_with(text, word, "define")) {
                    std::size_t name = text.find_first_not_of(" \t", word + 6), after = name;
                    while (after < end && word_char(text[after])) ++after;
                    if (name < after) names.emplace(text.substr(name, after - name));
                }
                i = end;
            }
            continue;
        }
        if (c == '\n') {
            line_start = true;
            ++i;
        } else if (skip_comment_or_literal(text, i, "\"")) {
            // no names there
        } else if (word_char(c)) {
            const std::size_t start = i;
            while (i < text.size() && word_char(text[i])) ++i;
            const std::size_t next = text.find_first_not_of(" \t\r\n", i);
            if (next != std::string_view::npos && text[next] == '(' && !(c >= '0' && c <= '9'))
                names.emplace(text.substr(start, i - start));
        } else {
            ++i;
        }
    }
}

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The symbols the generated files make from the project's own names: the MDI document type's
// resource symbol IDR_<project>TYPE, and the include guards, which the host makes end in
// "_INCLUDED_". Any name of these forms is taken, since the project name and the file names, and
// with them these symbols, may still change after a class name is typed.
bool generated_symbol_form(std::string_view name) {
    return (starts_with(name, 0, "IDR_") && ends_with(name, "TYPE") && name.size() > 8) || ends_with(name, "_INCLUDED_");
}

bool cpp_template(std::string_view name) { return ends_with(name, ".H") || ends_with(name, ".CPP"); }

const std::set<std::string, std::less<>>& used_names() {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> all;
        for (std::size_t i = 0; i < kProjectTemplateCount; ++i) {
            const TemplateResource& t = kProjectTemplates[i];
            if (!cpp_template(t.name)) continue;
            collect_identifiers(std::string_view(reinterpret_cast<const char*>(t.bytes), t.size), all);
        }
        collect_declarations(kLibraryHeader, all);
        for (const char* base : kBaseClassChains) all.emplace(base);
        for (const char* macro : kWindowsWordMacros) all.emplace(macro);
        return all;
    }();
    return names;
}

}  // namespace

bool UsedByGeneratedCode(const std::string& name) {
    return used_names().count(name) != 0 || generated_symbol_form(name);
}
