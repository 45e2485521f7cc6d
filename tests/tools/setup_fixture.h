// A fresh machine for the setup program and the uninstaller: a sandbox directory reached as rooted
// Windows paths ("\tmp\...") and as drive C:, the environment cleared of the compiler variables,
// and a small writer of stored zip archives for the distribution's files.
#pragma once

#include <standin.h>
#include <standin_forms.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace setup_test {

namespace fs = std::filesystem;

// Lies directly under kMakerKey. The setup tests preset its RootDir value or read it back after a
// run.
inline const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvin Halden Software\\KestreliaLight";
inline const std::string kMakerKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvin Halden Software";

// A host path as the programs write it: rooted, with backslashes.
inline std::string win(const fs::path& host) {
    // The host's leading slash becomes the leading backslash and no drive letter is added:
    // "/tmp/a" gives "\tmp\a".
    std::string s = host.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// A file that cannot be opened gives an empty string rather than an exception, so a comparison
// with expected contents fails in the ordinary way.
inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The parent directories are made first because ofstream creates none. The temporary stream closes
// at the end of its statement, so the bytes can be read back at once.
inline void write_bytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        // The mask is all ones when the low bit is 1 and zero otherwise, so the polynomial is
        // mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip archive of stored members, name to contents (names with '/' for subdirectories).
inline void write_zip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& members) {
    // Local headers and data collect in one string and the directory in another, so each position
    // is just the current size of "out".
    std::string out, central;
    auto u16 = [](std::string& s, uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    for (const auto& [name, data] : members) {
        // Taken before the header is added: a first member "KTWVC32.LIB" holding "vc" puts the
        // next at 30 + 11 + 2 = 43.
        const auto offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = crc32(data);
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        // Method 0 means stored, which is why the compressed and plain sizes below are equal.
        u16(out, 0);
        u16(out, 0);
        u16(out, 0x21);
        u32(out, crc);
        u32(out, static_cast<uint32_t>(data.size()));
        u32(out, static_cast<uint32_t>(data.size()));
        u16(out, static_cast<uint32_t>(name.size()));
        u16(out, 0);
        out += name + data;
        u32(central, 0x02014b50);
        u16(central, 20);
        u16(central, 20);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, static_cast<uint32_t>(data.size()));
        u32(central, static_cast<uint32_t>(data.size()));
        u16(central, static_cast<uint32_t>(name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        // This field starts 42 bytes into the entry; the test with overlapping entries overwrites
        // it there.
        u32(central, offset);
        central += name;
    }
    // Must be read before the directory is appended, or the end record would point past it.
    const auto central_offset = static_cast<uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<uint32_t>(members.size()));
    u16(out, static_cast<uint32_t>(members.size()));
    u32(out, static_cast<uint32_t>(central.size()));
    u32(out, central_offset);
    u16(out, 0);
    write_bytes(file, out);
}

class SetupMachine : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        standin::reset_user();
        standin::set_display(640, 480, 32);
        // Process id and test name keep concurrent test processes apart; a leftover directory of
        // the same name is removed next.
        root = fs::temp_directory_path() / ("kt_setup_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "C");
        fs::create_directories(root / "dist");
        fs::create_directories(root / "system");
        standin::map_drive('C', (root / "C").string());
        standin::set_module_file_name(win(root / "dist" / "KTsetup.exe"));
        standin::set_system_directory(win(root / "system"));
        for (const char* name : {"TOOLROOTDIR", "INCLUDE", "LIB", "WATCOM", "PATH"}) {
            // The value is copied into the map before unsetenv, after which the pointer may no
            // longer be valid.
            const char* value = ::getenv(name);
            if (value) saved[name] = value;
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : {"TOOLROOTDIR", "INCLUDE", "LIB", "WATCOM", "PATH"}) {
            auto v = saved.find(name);
            if (v != saved.end()) ::setenv(name, v->second.c_str(), 1);
            else ::unsetenv(name);
        }
        // Both are read before the resets, so they describe the test that just ran: no script
        // errors and nothing scripted left unused.
        EXPECT_EQ(standin::user_script_errors(), std::vector<std::string>{});
        EXPECT_EQ(standin::user_script_left(), 0u);
        standin::reset_user();
        standin::reset();
        fs::remove_all(root);
    }

    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const auto& box : standin::message_boxes_shown()) texts.push_back(box.text);
        return texts;
    }

    fs::path root;
    // Holds the variables that were set beforehand; a name absent here is unset again in TearDown.
    std::map<std::string, std::string> saved;
};

}  // namespace setup_test
