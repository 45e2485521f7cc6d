// UnInstall: removes what the setup installed.
#include "uninstall.h"

#include <string>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
    return ktuninstall::UninstallWinMain(instance, command_line, show);
}

#ifndef _WIN32
// Hosts without WinMain start here; the command line is not used.
int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    return WinMain(nullptr, nullptr, line.data(), SW_SHOWNORMAL);
}
#endif
