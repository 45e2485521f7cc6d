// Names the generated code already has, which no class the user names may take.
#pragma once

#include <string>

// Whether the name is one the generated project already uses or sees: any identifier of the code
// of the C++ templates, under whichever options (the class library's and Windows' classes, types
// and functions, the library's functions, members, variables, and the macros the code uses such
// as NULL and TRUE), a macro or function the library's header declares, a class the generated
// classes derive from directly or through others, a name of the forms of the symbols the generated
// files make from the project's names (its resource symbol IDR_<project>TYPE, its include guards),
// or a macro of the Windows headers that is an ordinary word.
bool UsedByGeneratedCode(const std::string& name);
