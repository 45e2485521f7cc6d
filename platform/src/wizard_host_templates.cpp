// The wizard host's template language: conditional blocks, comment lines and macro insertion.
#include "wizard_host_state.h"

#include <cctype>

namespace {

// Expands template text one line at a time. ExpandTemplate recognises directives at the start of a
// line and keeps a stack of Block entries for nested conditions; evaluate decides a condition by
// which macros are defined, and substitute fills in the macros of lines that are produced. Errors
// stop the expansion and travel back as a message. The CCustomWizard methods load a template
// resource and expand text with the wizard's own dictionary.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool macro_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// "NAME", "!NAME" or alternatives joined by "||", in the parentheses after the directive.
bool evaluate(const std::string& line, std::size_t open, const CMapStringToString& macros, bool& result,
              std::string& error) {
    // The last ')' ends the condition, so text after it is ignored. The '(' must follow the
    // directive directly: "$$IF (A)" is malformed.
    std::size_t close = line.rfind(')');
    if (open >= line.size() || line[open] != '(' || close == std::string::npos || close < open) {
        error = "malformed condition: " + line;
        return false;
    }
    const std::string body = line.substr(open + 1, close - open - 1);
    result = false;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = body.find("||", start);
        std::string term = trim(body.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        bool negate = !term.empty() && term[0] == '!';
        if (negate) term = trim(term.substr(1));
        if (term.empty()) {
            error = "empty condition: " + line;
            return false;
        }
        for (char c : term)
            if (!macro_char(c)) {
                error = "malformed condition: " + line;
                return false;
            }
        std::string value;
        bool defined = macros.Lookup(term, value) != FALSE;
        // Only presence counts, so a macro with an empty value is defined. For "!A || B" with
        // neither defined, the first term gives true. The loop still goes on, so that a bad later
        // term, as in "A||", is reported.
        if (defined != negate) result = true;
        if (bar == std::string::npos) break;
        start = bar + 2;
    }
    return true;
}

bool substitute(const std::string& line, const CMapStringToString& macros, std::string& output, std::string& error) {
    std::size_t pos = 0;
    while (true) {
        std::size_t open = line.find("$$", pos);
        if (open == std::string::npos) {
            output.append(line, pos, std::string::npos);
            return true;
        }
        output.append(line, pos, open - pos);
        // The closing "$$" is sought in the same line only. With Root = MyApp, "$$Root$$.cpp"
        // becomes "MyApp.cpp".
        std::size_t close = line.find("$$", open + 2);
        if (close == std::string::npos) {
            error = "unterminated macro in: " + line;
            return false;
        }
        const std::string name = line.substr(open + 2, close - open - 2);
        std::string value;
        if (name.empty() || !macros.Lookup(name, value)) {
            error = "undefined macro: " + name;
            return false;
        }
        // The value is appended as it is and not searched for further macros.
        output += value;
        pos = close + 2;
    }
}

// One entry per open $$IF, innermost last. Once taken is set, later branches stay off; if
// outer_active is false, no branch is ever produced.
struct Block {
    bool outer_active;  // the enclosing text is produced
    bool taken;         // a branch of this block has been chosen
    bool active;        // the current branch is produced
    bool in_else;
};

}  // namespace

// The output is cleared before the text is read, so the two must be different strings. After a
// failure it holds whatever was expanded up to then.
bool ExpandTemplate(const std::string& text, const CMapStringToString& macros, std::string& output,
                    std::string& error) {
    output.clear();
    std::vector<Block> blocks;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::size_t next = end == std::string::npos ? text.size() : end + 1;
        // The line keeps its own ending for the output, while bare drops it for matching
        // directives.
        const std::string line = text.substr(pos, next - pos);
        std::string bare = line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.pop_back();
        pos = next;
        const bool active = blocks.empty() || blocks.back().active;

        if (starts_with(bare, "$$//")) continue;
        if (starts_with(bare, "$$IF")) {
            bool value = false;
            // In skipped text the condition is not evaluated, so a malformed one there is no
            // error, but the block is still pushed to pair with its $$ENDIF. The 4 is the length
            // of "$$IF".
            if (active && !evaluate(bare, 4, macros, value, error)) return false;
            blocks.push_back(Block{active, active && value, active && value, false});
            continue;
        }
        if (starts_with(bare, "$$ELIF")) {
            if (blocks.empty() || blocks.back().in_else) {
                error = "$$ELIF without $$IF";
                return false;
            }
            Block& b = blocks.back();
            bool value = false;
            if (b.outer_active && !b.taken && !evaluate(bare, 6, macros, value, error)) return false;
            // With A undefined and B defined, $$IF(A) leaves taken false, $$ELIF(B) sets active
            // and taken, and a following $$ELSE is then off.
            b.active = b.outer_active && !b.taken && value;
            b.taken = b.taken || b.active;
            continue;
        }
        if (starts_with(bare, "$$ELSE")) {
            if (blocks.empty() || blocks.back().in_else) {
                error = "$$ELSE without $$IF";
                return false;
            }
            Block& b = blocks.back();
            // This must read taken before the next line sets it, or the branch would never be
            // produced.
            b.active = b.outer_active && !b.taken;
            b.taken = true;
            b.in_else = true;
            continue;
        }
        if (starts_with(bare, "$$ENDIF")) {
            if (blocks.empty()) {
                error = "$$ENDIF without $$IF";
                return false;
            }
            blocks.pop_back();
            continue;
        }
        // Macros in skipped lines are not looked up, so undefined ones there do no harm.
        if (active && !substitute(line, macros, output, error)) return false;
    }
    if (!blocks.empty()) {
        error = "$$IF without $$ENDIF";
        return false;
    }
    return true;
}

BOOL CCustomWizard::LoadTemplate(const std::string& name, std::string& bytes) {
    const TemplateResource* t = FindTemplateResource(name);
    if (!t) return FALSE;
    // Copying by size keeps zero bytes, which binary templates may contain. When the name isn't
    // found, bytes is left as it was.
    bytes.assign(reinterpret_cast<const char*>(t->bytes), t->size);
    return TRUE;
}

BOOL CCustomWizard::ProcessTemplate(const std::string& text, std::string& output, std::string& error) {
    return ExpandTemplate(text, m_Dictionary, output, error) ? TRUE : FALSE;
}
