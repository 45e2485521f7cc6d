#include "entries.h"
#include "harness.h"

#include <standin.h>
#include <uninstall.h>

#include <filesystem>

namespace fuzzing {

void uninstall(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    standin::reset();
    standin::reset_user();
    standin::set_display(160, 120, 32);
    const fs::path own = fs::path(scratch_dir()) / "KTW60";
    fs::create_directories(own);
    write_scratch("KTW60/UnInstall.log", data, size);
    standin::set_module_file_name(windows_path((own / "UnInstall.exe").string()));
    // The installation to remove: its directory under the distribution's key.
    standin::registry_set_string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvin Halden Software\\KestreliaLight", "RootDir",
                                 windows_path(own.string()));
    // The log's lines are the fuzzer's, and a rooted path reaches any file of the host: every
    // deletion fails, so the uninstaller reads and judges every line and removes nothing.
    standin::fail_always("DeleteFileA");
    standin::answer_message_box(IDYES);
    standin::answer_message_box(IDOK);
    ktuninstall::UninstallWinMain(nullptr, "", SW_SHOWNORMAL);
    standin::clear_failures();
    standin::set_module_file_name("");
    standin::reset_user();
    // What the program holds when it ends is the system's to free, as at any program's end.
    standin::reset();
}

}  // namespace fuzzing
