// The files of the generated project, compared as the target's file system compares names: without
// regard to case, so that MainFrame.h and mainframe.h are one file there.
#pragma once

#include <array>
#include <string>

// The names the project's files are made from, by entry of the classes step: the project name
// (entry 0), then the file names of the main frame, the view and the MDI child frame.
using ProjectFileNames = std::array<std::string, 4>;

enum class FileClash {
    None,
    ProjectFile,     // another file of the project would have the same name
    IncludedHeader,  // the file would stand in the project's directory for a header the code includes
    DeviceName,      // the file's name is one Windows keeps for a device (CON, NUL, COM1...)
};

// Whether a file the entry's name gives the project is, on the target's file system, another file
// of the project, a header that the generated code includes from elsewhere (the library's, the
// class library's, the resource compiler's), or a device rather than a file. Every file any option may give counts, since the
// options can still change after the name is typed.
FileClash FindFileClash(const ProjectFileNames& names, int entry);
