// KTsetup: installs the distribution from the archives beside it.
#include "setup_state.h"

#include <string>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
    return ktsetup::SetupWinMain(instance, command_line, show);
}

#ifndef _WIN32
// Hosts without WinMain start here with the arguments joined back into one command line.
int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    return WinMain(nullptr, nullptr, line.data(), SW_SHOWNORMAL);
}
#endif
