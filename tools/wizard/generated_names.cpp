#include "generated_names.h"

#include "project_templates.h"

#include <set>
#include <string_view>

namespace {

// The macros of KTWIN.H, which every generated project includes.
constexpr const char* kLibraryHeaderMacros[] = {
    "KTWIN_H", "KT_API", "KT_DX_BLIT", "KT_DX_FLIP", "KT_DX_SOFTWARE_3D", "KT_DX_HARDWARE_3D",
    "KT_DX_ZBUFFER", "KT_DX_NO_FALLBACK",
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
        } else if (starts_with(text, i, "//")) {
            i = end_of_line(text, i);
        } else if (starts_with(text, i, "/*")) {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < text.size() && text[i] != c && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
            if (i < text.size() && text[i] == c) ++i;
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

bool cpp_template(std::string_view name) {
    auto ends_with = [&](std::string_view ext) {
        return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
    };
    return ends_with(".H") || ends_with(".CPP");
}

const std::set<std::string, std::less<>>& used_names() {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> all;
        for (std::size_t i = 0; i < kProjectTemplateCount; ++i) {
            const TemplateResource& t = kProjectTemplates[i];
            if (!cpp_template(t.name)) continue;
            collect_identifiers(std::string_view(reinterpret_cast<const char*>(t.bytes), t.size), all);
        }
        for (const char* macro : kLibraryHeaderMacros) all.emplace(macro);
        for (const char* macro : kWindowsWordMacros) all.emplace(macro);
        return all;
    }();
    return names;
}

}  // namespace

bool UsedByGeneratedCode(const std::string& name) { return used_names().count(name) != 0; }
