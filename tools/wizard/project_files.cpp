#include "project_files.h"

#include "project_templates.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace {

std::string folded(std::string_view name) {
    std::string f(name);
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
}

std::string_view template_text(std::string_view name) {
    for (std::size_t i = 0; i < kProjectTemplateCount; ++i)
        if (name == kProjectTemplates[i].name)
            return {reinterpret_cast<const char*>(kProjectTemplates[i].bytes), kProjectTemplates[i].size};
    return {};
}

// The macros of the file list that stand for the names, by entry.
int entry_of_macro(std::string_view macro) {
    if (macro == "Root" || macro == "root" || macro == "ROOT") return 0;
    if (macro == "KT_FRAME_FILE") return 1;
    if (macro == "KT_VIEW_FILE") return 2;
    if (macro == "KT_CHILD_FRAME_FILE") return 3;
    return -1;
}

struct ProjectFile {
    std::string name;  // folded, with '/' between directories
    int entry;         // whose name it is made from; -1 for a name of its own (StdAfx.h)
};

// The project's files as the file list names them, under every option at once: the template
// language's lines are passed over, so the files of each branch count.
std::vector<ProjectFile> project_files(const ProjectFileNames& names) {
    std::vector<ProjectFile> files;
    const std::string_view list = template_text("NEWPROJ.INF");
    std::size_t pos = 0;
    while (pos < list.size()) {
        const std::size_t end = std::min(list.find('\n', pos), list.size());
        std::string_view line = list.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        if (line.substr(0, 2) == "$$" || tab == std::string_view::npos) continue;
        ProjectFile file{"", -1};
        const std::string_view destination = line.substr(tab + 1);
        for (std::size_t i = 0; i < destination.size(); ++i) {
            const std::size_t close = destination.find("$$", i + 2);
            if (destination.compare(i, 2, "$$") == 0 && close != std::string_view::npos) {
                const int entry = entry_of_macro(destination.substr(i + 2, close - i - 2));
                if (entry >= 0) {
                    file.name += names[static_cast<std::size_t>(entry)];
                    file.entry = entry;
                    i = close + 1;
                    continue;
                }
            }
            file.name += destination[i] == '\\' ? '/' : destination[i];
        }
        file.name = folded(file.name);
        files.push_back(file);
    }
    return files;
}

// Each name in an #include line, quoted or bracketed, that holds no macro of the project.
void collect_includes(std::string_view text, std::set<std::string>& headers) {
    for (std::size_t at = text.find("#include"); at != std::string_view::npos; at = text.find("#include", at + 1)) {
        std::size_t open = at + 8;
        while (open < text.size() && (text[open] == ' ' || text[open] == '\t')) ++open;
        if (open >= text.size() || (text[open] != '"' && text[open] != '<')) continue;
        const std::size_t close = text.find_first_of(text[open] == '"' ? "\"\r\n" : ">\r\n", open + 1);
        if (close == std::string_view::npos || close == open + 1) continue;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (name.find("$$") == std::string_view::npos) headers.insert(folded(name));
    }
}

// The headers the generated code includes, and those the library's header includes in turn, less
// those the project holds itself (its StdAfx.h and Resource.h).
const std::set<std::string>& headers_from_elsewhere() {
    static const std::set<std::string> headers = [] {
        std::set<std::string> all;
        for (std::size_t i = 0; i < kProjectTemplateCount; ++i) {
            const std::string_view name = kProjectTemplates[i].name;
            if (name == "ROOT.ICO" || name == "TOOLBAR.BMP") continue;
            collect_includes(template_text(name), all);
        }
        collect_includes(kLibraryHeader, all);
        for (const ProjectFile& file : project_files(ProjectFileNames{}))
            if (file.entry < 0) all.erase(file.name);
        return all;
    }();
    return headers;
}

// Windows opens these names as devices, whatever their extension ("con.h" is the console), and
// drops the blanks that end the part before the extension ("con .h" and "con " are the console
// too). The path is folded already.
bool device_name(std::string_view path) {
    const std::string_view file = path.substr(path.rfind('/') + 1);
    std::string_view stem = file.substr(0, file.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
    return stem.size() == 4 && (stem.substr(0, 3) == "com" || stem.substr(0, 3) == "lpt") && stem[3] >= '1' &&
           stem[3] <= '9';
}

}  // namespace

FileClash FindFileClash(const ProjectFileNames& names, int entry) {
    const std::vector<ProjectFile> files = project_files(names);
    for (const ProjectFile& file : files)
        if (file.entry == entry && device_name(file.name)) return FileClash::DeviceName;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].entry != entry) continue;
        for (std::size_t j = 0; j < files.size(); ++j)
            if (j != i && files[j].name == files[i].name) return FileClash::ProjectFile;
    }
    for (const ProjectFile& file : files)
        if (file.entry == entry && headers_from_elsewhere().count(file.name)) return FileClash::IncludedHeader;
    return FileClash::None;
}
