// The uninstaller: removes the registry key and every file UnInstall.log lists, then the log.
#pragma once

#include <windows.h>

#include <string>

namespace ktuninstall {

int UninstallWinMain(HINSTANCE instance, const char* command_line, int show);
LRESULT CALLBACK UninstallWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void RemoveRegistryEntries();
int ProcessUninstallLog();
int FileExists(const std::string& path);

}  // namespace ktuninstall
