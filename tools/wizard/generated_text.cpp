/*
 * Turns free text into pieces that can be put into generated source. One escaping loop serves both
 * C++ and resource strings, with the two spellings that differ passed in by thin wrappers, which
 * return the body without its enclosing quotes. The name functions share the same ASCII character
 * tests: one checks a whole name and the other reshapes text into part of a name.
 */
#include "generated_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace {

// A quote and a '?' after a '?' are spelt as the kind of source asks; control characters as three
// octal digits, which both kinds read and which a following digit cannot extend.
std::string string_body(const std::string& text, const char* quote, const char* repeated_question) {
    std::string body;
    char previous = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            body += "\\\\";
        } else if (ch == '"') {
            body += quote;
        } else if (ch == '?' && previous == '?') {
            body += repeated_question;
        } else if (c < 32 || c == 127) {
            // Room for the backslash, three digits and the closing null: a line feed, 10, becomes
            // \012.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c));
            body += octal;
        } else {
            body += ch;
        }
        previous = ch;
    }
    return body;
}

// Sorted, for the binary search; the alternative spellings of operators are keywords too.
constexpr std::string_view kKeywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char16_t", "char32_t", "char8_t", "class", "co_await", "co_return", "co_yield",
    "compl", "concept", "const", "const_cast", "consteval", "constexpr", "constinit", "continue",
    "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit",
    "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
    "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq",
    "private", "protected", "public", "register", "reinterpret_cast", "requires", "return", "short",
    "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned",
    "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
};
// An entry added out of order stops the build here; otherwise the binary search could miss a
// keyword.
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords)));

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CppStringBody(const std::string& text) { return string_body(text, "\\\"", "\\?"); }

// Resource compilers know no "\?": a repeated '?' takes its octal form.
std::string ResourceStringBody(const std::string& text) { return string_body(text, "\"\"", "\\077"); }

// Refuses an empty name, a leading digit as in "2D", and keywords such as "int".
bool IsCppIdentifier(const std::string& name) {
    if (name.empty() || !letter(name[0])) return false;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return letter(c) || digit(c); })) return false;
    return !std::binary_search(std::begin(kKeywords), std::end(kKeywords), std::string_view(name));
}

// Each run of other characters becomes one underscore: "my  app-1" gives "my_app_1". A leading
// digit is kept and empty input stays empty, so the result need not be an identifier by itself.
std::string IdentifierPart(const std::string& name) {
    std::string part;
    bool in_run = false;
    for (char c : name) {
        const bool kept = letter(c) || digit(c);
        if (kept) part += c;
        else if (!in_run) part += '_';
        in_run = !kept;
    }
    return part;
}
