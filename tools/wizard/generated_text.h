// What text the user types may become in the generated project: the body of a string literal in
// its C++ source or its resource script, the name of one of its classes, or a part of a name.
#pragma once

#include <string>

// The text as the body of a C++ string literal: backslash, quote and control characters escaped,
// and a '?' that follows a '?' as well, so that no trigraph forms for compilers that still read
// them.
std::string CppStringBody(const std::string& text);

// The text as the body of a string in a resource script, where a quote is written twice.
std::string ResourceStringBody(const std::string& text);

// Whether the name is a C++ identifier: a letter or '_', then letters, digits and '_', and no
// keyword.
bool IsCppIdentifier(const std::string& name);

// The name as a part of an identifier, after a prefix such as "C" or "IDR_": each run of
// characters other than ASCII letters, digits and '_' becomes one '_' ("My Game" gives My_Game).
std::string IdentifierPart(const std::string& name);
