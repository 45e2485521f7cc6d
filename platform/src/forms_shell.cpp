// SHELL: ShellExecuteA. The stand-in opens a file by starting it as a program, directly by its path
// and never through a command interpreter, so nothing in the name is ever taken as a command.
#include "machine.h"

#include <standin_forms.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace standin {
namespace {

struct Launches {
    std::vector<ShellLaunch> made;
    std::vector<pid_t> running;
};

Launches& launches() {
    static Launches l;
    return l;
}

// Starts the program; its pid, or -1 when it could not be started.
pid_t start(const std::string& file, const std::string& parameters) {
    std::vector<char*> argv;
    std::string program = file, argument = parameters;
    argv.push_back(program.data());
    if (!argument.empty()) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

void reset_shell_launches() {
    // Programs still running are left to run; those that ended are reaped.
    auto& running = launches().running;
    for (pid_t pid : running) waitpid(pid, nullptr, WNOHANG);
    launches() = Launches{};
}

std::vector<ShellLaunch> shell_launches() { return launches().made; }

void wait_for_launched_programs() {
    auto& running = launches().running;
    for (pid_t pid : running) waitpid(pid, nullptr, 0);
    running.clear();
}

}  // namespace standin

using namespace standin;

extern "C" {

// Only opening is modelled (no verb, or "open"); a file that cannot be started gives SE_ERR_FNF.
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
    enter("ShellExecuteA");
    ShellLaunch launch{hwnd, verb ? verb : "", file ? file : "", parameters ? parameters : "",
                       directory ? directory : "", show, false};
    INT_PTR result = SE_ERR_FNF;
    if (!launch.verb.empty() && launch.verb != "open") {
        result = SE_ERR_NOASSOC;
    } else if (!launch.file.empty() && access(launch.file.c_str(), X_OK) == 0) {
        pid_t pid = start(launch.file, launch.parameters);
        if (pid > 0) {
            launches().running.push_back(pid);
            launch.started = true;
            result = 33;
        }
    }
    launches().made.push_back(launch);
    return reinterpret_cast<HINSTANCE>(result);
}

}  // extern "C"
