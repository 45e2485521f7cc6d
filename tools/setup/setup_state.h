// The setup program's state: one instance for the run, filled by the states of the main loop.
#pragma once

#include "backdrop.h"

#include <unzipkit.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ktsetup {

// Directory texts are Windows paths of at most kMaxPathChars characters (MAX_PATH with the terminator).
constexpr size_t kMaxPathChars = MAX_PATH - 1;

struct SetupState {
    Backdrop backdrop;
    HINSTANCE ProgramInstance = nullptr;
    HWND MainWindow = nullptr;
    HINSTANCE DialogInstance = nullptr;
    HFONT StatusFont = nullptr;
    HWND StatusWindow = nullptr;
    int FullInstall = 1;
    int InstallState = 1;

    int CompilerCode = 0;
    int PlatformMask = 0;
    int ExampleMask = 0;
    std::string UtilitiesDir, IncludeDir, LibraryDir;
    std::string SystemDir, SetupDir, ToolRoot;

    UNZIPCMDSTRUCT UnzipCommand{};
    char ZipInfo[256] = {};  // the kit's work buffer
    std::string ArchivePath, Filespec, Destination, RenameTarget;  // what the command points at
    HANDLE UninstallLog = INVALID_HANDLE_VALUE;
    int FailedExtractions = 0;
    std::vector<std::string> OverlappingArchives;  // refused by the kit as zip bombs are, each once
    std::string StatusText;
};

SetupState& Setup();

// Dialogs (setup_dialogs.cpp).
int ChoosePlatform();
void RunCompilerBox();
void RunDirectoryBox(int which);  // 1, 2 or 3
void RunExampleBox();
void CenterDialog(HWND dialog);
int ToggleCheck(HWND dialog, int mask, int id, int first_id);
void TrimTrailingBlanks(std::string& text);
int IsValidDirectory(std::string& path, bool unused_allowed);
int MakeDirectory(const std::string& path);

// Compiler detection and directories (directories.cpp).
int ChooseCompiler();
int ChooseDirectories();
LONG ReadRegString(HKEY root, const char* subkey, const char* value);
void GetToolDir(std::string& destination, const char* variable, const char* subdirectory);
void FindToolRoot(const char* variable, const char* marker, const char* fallback);
void CutAtChar(std::string& text, char c);

// Installation (install.cpp).
void InitUnzipCommand(UNZIPCMDSTRUCT& command);
void OpenUninstallLog(const std::string& directory, const char* name);
void CloseUninstallLog();
void ExtractFile(const char* archive, const char* member, const std::string& directory, const char* new_name);
void ExtractAll(const char* archive, const std::string& directory);
int InstallFiles();
int InstallExamples();
LRESULT CALLBACK StatusWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The program (setup_main.cpp).
int SetupWinMain(HINSTANCE instance, const char* command_line, int show);
LRESULT CALLBACK SetupWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace ktsetup
