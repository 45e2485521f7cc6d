// The project templates, embedded at build time from the template files (text templates with
// CR LF line ends, the icon and toolbar bitmap byte for byte), and the library's header that the
// generated projects include.
#pragma once

#include <wizard_host.h>

#include <cstddef>

extern const TemplateResource kProjectTemplates[];
extern const std::size_t kProjectTemplateCount;

// KTWIN.H as shipped, whose names the generated projects see.
extern const char kLibraryHeader[];
