// Every text the Run-Time Manager shows or stores: captions, menu items, messages, the registry key
// and value names, help files and topics, and the file filter of File/Run.
#pragma once

namespace ktw::text {

// The application and the main window.
inline constexpr char kApplicationTitle[] = "KT/Light Run-Time Manager";
// The title bar says 6.0 while the line painted in the window says 6.03. The version also stands
// in kAboutVersion, so a new release means changing several strings.
inline constexpr char kMainCaption[] = "Kestrelia/Light 6.0 for Windows Run-Time Manager";
inline constexpr char kTitleLine[] = "Kestrelia/Light 6.03 for Windows Run-Time Manager";
// FormCreate measures this line to set the window's width, so a longer text makes a wider window.
inline constexpr char kNoticeLine[] = "Copyright (c) Orvin Halden Software. All rights reserved.";
// Shared by all three forms. The main window's layout units are measured in it, so another font
// also changes that window's size.
inline constexpr char kFontName[] = "MS Sans Serif";
// A picture's name, assigned to TImage::Picture, and not a text for the user.
inline constexpr char kProgramIcon[] = "KTW";

// The main menu.
inline constexpr char kMenuFile[] = "&File";
// The ampersand marks the access key and is not shown itself: "E&xit" appears as Exit with x as
// its key.
inline constexpr char kMenuFileRun[] = "&Run";
inline constexpr char kMenuFileExit[] = "E&xit";
inline constexpr char kMenuTemplates[] = "&Templates";
inline constexpr char kMenuTemplatesCorCPP[] = "&C or C++";
inline constexpr char kMenuTemplatesCBuilder[] = "C++&Builder";
inline constexpr char kMenuTemplatesCSharp[] = "&C#";
inline constexpr char kMenuTemplatesDelphi[] = "&Delphi";
inline constexpr char kMenuTemplatesVisualBasic[] = "&Visual Basic";
inline constexpr char kMenuTemplatesVisualBasicNET[] = "Visual Basic .&NET";
inline constexpr char kMenuTemplatesPowerBASIC[] = "&PowerBASIC";
inline constexpr char kMenuOptions[] = "&Options";
inline constexpr char kMenuShowMarlisTips[] = "Show &Marlis's Tips";
inline constexpr char kMenuShowOrvinsTips[] = "Show &Orvin's Tips";
inline constexpr char kMenuHelp[] = "&Help";
inline constexpr char kMenuHelpRTM[] = "&Run-Time Manager Help";
inline constexpr char kMenuHelpKestrelia[] = "&Kestrelia Help";
inline constexpr char kMenuHelpAbout[] = "&About";
// A menu item whose caption is a single hyphen is drawn as a dividing line.
inline constexpr char kMenuSeparator[] = "-";

// File/Run.
inline constexpr char kRunDefaultExt[] = "exe";
// The part before the bar is shown in the dialog; the part after it is the pattern that selects
// the files.
inline constexpr char kRunFilter[] = "Executable files (*.EXE)|*.EXE";

// Help.
inline constexpr char kRTMHelpFile[] = "KTLW60.hlp";
// HelpJump looks the topic up in the current help file, so the two must be changed together.
inline constexpr char kRTMHelpTopic[] = "run_time_manager";
inline constexpr char kKestreliaHelpFile[] = "KTW60.hlp";
inline constexpr char kKestreliaHelpTopic[] = "contents";

// The about box.
inline constexpr char kAboutCaption[] = "About Kestrelia/Light Run-Time Manager";
inline constexpr char kAboutProductName[] = "Kestrelia/Light for Windows";
inline constexpr char kAboutVersion[] = "Run-Time Manager Version 6.03";
inline constexpr char kAboutNotice[] = "Copyright (c) Orvin Halden Software";
inline constexpr char kAboutOK[] = "OK";

// The registry.
inline constexpr char kDistributionKey[] = "SOFTWARE\\Orvin Halden Software\\KestreliaLight";
// Holds 0 to 3 as written by the program: 1 for Orvin's tips plus 2 for Marlis's.
inline constexpr char kTipMaskValue[] = "TipMask";
// Holds the entry to show next, counted from 1; a number outside the table is read as 1.
inline constexpr char kTipNextValue[] = "TipNext";

// The tip dialog.
inline constexpr char kTipsCaption[] = "Tip of the Day";
// Replaces kTipsCaption as soon as one of Orvin's tips is displayed.
inline constexpr char kTipsOrvinCaption[] = "Orvin's tip of the day";
inline constexpr char kTipsMarlisCaption[] = "Marlis's tip of the day";
inline constexpr char kTipsDidYouKnow[] = "Did you know?";
inline constexpr char kTipsClose[] = "&Close";
inline constexpr char kTipsNextTip[] = "&Next Tip";
inline constexpr char kTipsShowAtStartup[] = "&Show Tips at Startup";
inline constexpr char kOrvinPicture[] = "Orvin";
inline constexpr char kMarlisPicture[] = "Marlis";

// The templates: the message after a copy is the language name and this.
inline constexpr char kTemplateCopied[] = " source code template\r\nhas been copied to the clipboard.";
// The names end without a space because kTemplateCopied begins with one, which gives "C/C++ source
// code template" on the first line.
inline constexpr char kLanguageCorCPP[] = "C/C++";
inline constexpr char kLanguageCBuilder[] = "C++Builder";
inline constexpr char kLanguageCSharp[] = "C#";
inline constexpr char kLanguageDelphi[] = "Delphi";
inline constexpr char kLanguageVisualBasic[] = "Visual Basic";
inline constexpr char kLanguageVisualBasicNET[] = "Visual Basic .NET";
inline constexpr char kLanguagePowerBASIC[] = "PowerBASIC";

}  // namespace ktw::text
