// Every message the wizard shows, in one place.
#pragma once

namespace ktwiz::text {

// Leaving the host's first page: the project name gives the application's files.
inline constexpr char kProjectNameTaken[] = "The project name is already used by another file of the project.";
inline constexpr char kProjectNameIsHeader[] =
    "The project name is already used by a header the generated code includes.";
inline constexpr char kProjectNameIsDevice[] = "The project name is the name of a Windows device.";

// The classes step.
inline constexpr char kClassNotIdentifier[] = "The class name must be a C++ identifier.";
inline constexpr char kClassTaken[] = "The class name is already used by another class of the project.";
inline constexpr char kClassUsedByCode[] = "The class name is already used by the generated code or its headers.";
inline constexpr char kBaseNotIdentifier[] = "The base class must be a C++ identifier.";
inline constexpr char kFileNotPlain[] = "The file name must be a plain file name.";
inline constexpr char kFileTaken[] = "The file name is already used by another file of the project.";
inline constexpr char kFileIsHeader[] = "The file name is already used by a header the generated code includes.";
inline constexpr char kFileIsDevice[] = "The file name is the name of a Windows device.";

}  // namespace ktwiz::text
