// Every text the setup program shows or writes, in one place.
#pragma once

namespace ktsetup::text {

// Collects the setup program's class names, captions, messages, registry names and log lines as
// compile-time constants. Several are fragments to be joined around run-time values, so their
// spaces and line breaks belong to the wording. The registry key and the log name must agree with
// those the uninstaller looks for.
inline constexpr const char* kMainClass = "KTsetup";
inline constexpr const char* kStatusClass = "KTsetup_child";
inline constexpr const char* kIcon = "KTsetup";
inline constexpr const char* kMainTitle = "Kestrelia for Windows: Setup";
inline constexpr const char* kCaption = "Setup";
inline constexpr const char* kAborted = "Installation aborted.";
inline constexpr const char* kSuccess1 = "Kestrelia/Light 6.0 for Windows successfully installed.\n\n";
inline constexpr const char* kSuccess2 = "Additional examples are available from ";
inline constexpr const char* kSuccess3 = "the Kestrelia web page (";
inline constexpr const char* kWebAddress = "https://www.orvinhalden.example/kestrelia";
inline constexpr const char* kSuccess4 = ").";
inline constexpr const char* kLocalSwitch = "/L";

inline constexpr const char* kNoCompiler = "No compiler selected. Abort?";
inline constexpr const char* kNoPlatform = "You must select native or DirectX. Abort?";
inline constexpr const char* kBadUtilities = "Utilities directory is not valid.";
inline constexpr const char* kBadInclude = "Include directory is not valid.";
inline constexpr const char* kBadLibrary = "Library directory is not valid.";
inline constexpr const char* kUnusedDirectory = "()";

// RemoveRegistryEntries deletes this same key, spelled there as kMakerKey and kDistributionSubkey;
// change both together or the key stays behind.
inline constexpr const char* kDistributionKey = "SOFTWARE\\Orvin Halden Software\\KestreliaLight";
inline constexpr const char* kRootDirValue = "RootDir";
inline constexpr const char* kDefaultUtilitiesDir = "C:\\KTW60";

// ProcessUninstallLog looks for this name in the uninstaller's own directory.
inline constexpr const char* kLogName = "UnInstall.log";
// Takes one string: "X" gives the lines ";", "; X" and ";". The uninstaller's deletable_line skips
// a line that starts with a semicolon, so the string must not contain a line break.
inline constexpr const char* kLogHeaderPattern = ";\n; %s\n;\n";
// Keep the leading semicolon on every line, and the array size equal to the number of lines: a
// missing one would be a null pointer.
inline constexpr const char* kLogHeaderNotice[4] = {
    "; This file is created and maintained by the Kestrelia/Light Setup program.\n",
    "; If you delete, rename, or modify this file in any way, you will not be\n",
    "; able to uninstall Kestrelia/Light for Windows.\n",
    ";\n",
};
inline constexpr const char* kExtracting = "Extracting ";
inline constexpr const char* kFrom = " from ";
inline constexpr const char* kTo = " to\n";

}  // namespace ktsetup::text

namespace ktsetup::text {
// Shown in place of the success message when files could not be written.
inline constexpr const char* kIncomplete1 = "Kestrelia/Light 6.0 for Windows was not completely installed.\n\n";
// Starts with a space because a count goes in front, as in "3 file(s) could not be extracted".
inline constexpr const char* kIncomplete2 = " file(s) could not be extracted from the setup archives.";
// Then, when the zip kit refused archives whose entries overlap, this and one line per archive.
inline constexpr const char* kOverlapping =
    "\n\nNothing was extracted from these setup archives, because their entries overlap (a sign of a damaged "
    "archive or a zip bomb):";
}  // namespace ktsetup::text
