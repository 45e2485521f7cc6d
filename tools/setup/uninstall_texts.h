// Every text the uninstaller shows or reads, in one place.
#pragma once

namespace ktuninstall::text {

// Supplies the uninstaller's window class, captions, messages and registry names, and the log name
// and wildcard tail that steer its deletions.
inline constexpr const char* kClass = "KTuninstall";
inline constexpr const char* kIcon = "KTuninstall";
inline constexpr const char* kTitle = "Kestrelia/Light 6.0: UnInstall";
inline constexpr const char* kQuestion = "Remove Kestrelia/Light?";
inline constexpr const char* kQuestionCaption = "UnInstall";
inline constexpr const char* kNoLog1 = "Could not find UnInstall.log file.\n";
inline constexpr const char* kNoLog2 = "Kestrelia/Light was not removed.";
inline constexpr const char* kFailedCaption = "UnInstall failed";
// step() joins kDone1 to kDone3, the uninstaller's directory and kDone4 into one message.
inline constexpr const char* kDone1 = "Kestrelia/Light for Windows successfully removed.\n\n";
inline constexpr const char* kDone2 = "To complete the uninstall process, please delete ";
inline constexpr const char* kDone3 = "all remaining files in the ";
inline constexpr const char* kDone4 = " directory tree.";
inline constexpr const char* kDoneCaption = "UnInstall successful";
inline constexpr const char* kMakerKey = "SOFTWARE\\Orvin Halden Software";
inline constexpr const char* kDistributionSubkey = "KestreliaLight";
// Needs its leading backslash, since OwnDir has lost its last one: "C:\KTW60" becomes
// "C:\KTW60\UnInstall.log".
inline constexpr const char* kLogFile = "\\UnInstall.log";
inline constexpr const char* kWholeArchive = "\\*.*";

}  // namespace ktuninstall::text
