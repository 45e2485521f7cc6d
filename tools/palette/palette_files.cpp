#include "palette_files.h"

#include <KTWIN.H>
#include <windows.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace palette_tool {
namespace {

const char kBanner[] = "%s Version 6.00  (c) Kestrelia. All rights reserved.\n";
const char kNotBmp[] = "%s is not a 256-color BMP file.";
const char kNotPcx[] = "%s is not a 256-color PCX file.";
const char kNeither[] = "%s is not a BMP or PCX file.";
const char kNoOutput[] = "Unable to create output file: %s";
const char kUnreadable[] = "Unable to read the image in %s.";
const char kUnwritable[] = "Unable to write output file: %s";
const char kNoBuffer[] = "Unable to make a buffer for the image in %s.";
const char kIncomplete[] = "The output file is now incomplete.";
const char kSystemError[] = "System error %lu.";

// Reads a palette whose entry count is known to be 256; any other count is refused before a byte
// is written, so a file with a larger table cannot overrun the 768-byte palette.
bool read_palette(int(KT_API* read)(const char*, unsigned char*), const std::string& name, unsigned char* palette) {
    return read(name.c_str(), nullptr) == 256 && read(name.c_str(), palette) == 256;
}

// Whether the name is an existing device, such as NUL, rather than a file on disk.
bool is_device(const std::string& name) {
    HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

// A new empty file in the output's directory, named so as to be told for a temporary one, or "" when
// none can be made there, with the reason as the last error.
std::string reserve_beside(const std::string& name) {
    size_t cut = name.find_last_of("\\/");
    if (cut != std::string::npos) ++cut;
    else cut = name.size() >= 2 && name[1] == ':' ? 2 : 0;
    for (int n = 0; n < 1000; ++n) {
        const std::string temp = name.substr(0, cut) + "~tint" + std::to_string(n) + ".tmp";
        HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return temp;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return std::string();
}

// Prints the system's own text for the error, as the reason for the failure just reported.
void report_reason(DWORD error) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  sizeof text, nullptr);
    // The text ends in a line break of the system's, which the message's own takes the place of.
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
    if (length == 0) {
        std::printf(kSystemError, static_cast<unsigned long>(error));
        std::printf("\n");
        return;
    }
    std::printf("%.*s\n", static_cast<int>(length), text);
}

}  // namespace

void report(const char* format, const std::string& name) {
    std::printf(format, name.c_str());
    std::printf("\n");
}

void print_usage(const char* program, const char* line1, const char* line2, const char* usage) {
    std::printf(kBanner, program);
    std::printf("\n%s\n%s\n\n%s\n", line1, line2, usage);
}

bool check_input(const std::string& name, Input& input) {
    if (kt_bmphead(name.c_str(), input.header) == 0) {
        input.type = ImageType::Bmp;
        if (read_palette(kt_bmppal, name, input.palette)) return true;
        report(kNotBmp, name);
        return false;
    }
    if (kt_pcxhead(name.c_str(), input.header) == 0) {
        input.type = ImageType::Pcx;
        if (read_palette(kt_pcxpal, name, input.palette)) return true;
        report(kNotPcx, name);
        return false;
    }
    report(kNeither, name);
    return false;
}

std::string add_extension(const std::string& name, ImageType type) {
    if (name.find('.') != std::string::npos) return name;
    return name + (type == ImageType::Bmp ? ".bmp" : ".pcx");
}

bool check_output(const std::string& name) {
    std::error_code error;
    const bool existed = std::filesystem::exists(name, error);
    // An existing file (perhaps the input itself) is opened for appending, which leaves it whole;
    // only a probe this test made is removed again, so that the library creates the file later.
    std::FILE* file = std::fopen(name.c_str(), existed ? "ab" : "wb");
    if (!file) {
        report(kNoOutput, name);
        return false;
    }
    std::fclose(file);
    if (!existed) std::remove(name.c_str());
    return true;
}

void image_size(const Input& input, int& width, int& height) {
    if (input.type == ImageType::Bmp) {
        kt_bmpsize(input.header, &width, &height);
        // A top-down file reports its height negated; its row count is the magnitude.
        // The most negative value has no positive counterpart and stays, for the buffer to refuse.
        if (height < 0 && height != INT_MIN) height = -height;
    } else {
        kt_pcxsize(input.header, &width, &height);
    }
}

int open_buffer(const std::string& name, const Input& input) {
    int width = 0, height = 0;
    image_size(input, width, height);
    kt_vbinit();
    const int handle = kt_vballoc(width, height);
    if (handle < 0) {
        kt_vbfin();
        report(kNoBuffer, name);
        return -1;
    }
    kt_vbopen(handle);
    kt_vbcolors();
    return handle;
}

int close_buffer(int handle) {
    kt_vbclose();
    kt_vbfree(handle);
    return kt_vbfin();
}

bool show_input(const std::string& name, const Input& input, int flags) {
    const int result = input.type == ImageType::Bmp ? kt_showbmp(name.c_str(), flags) : kt_showpcx(name.c_str(), flags);
    if (result == 0) return true;
    report(kUnreadable, name);
    return false;
}

bool write_output(const std::string& name, const Input& input, int maxx, int maxy) {
    auto write = [&](const std::string& file) {
        return (input.type == ImageType::Bmp ? kt_makebmp(0, maxx, 0, maxy, 8, file.c_str())
                                             : kt_makepcx(0, maxx, 0, maxy, file.c_str())) == 0;
    };
    // A device keeps nothing to lose and is written directly.
    if (is_device(name)) {
        if (write(name)) return true;
        report(kUnwritable, name);
        return false;
    }
    // The image is written beside the output and takes its name only once complete, so that a failed
    // write leaves the output as it was. Only where the user's permissions refuse that (no new file in
    // the directory, or no replacing the output there) is the output written in place, as the only
    // way left; any other failure (a full disk) keeps the output and says why.
    const std::string temp = reserve_beside(name);
    if (!temp.empty()) {
        if (!write(temp)) {
            DeleteFileA(temp.c_str());
            report(kUnwritable, name);
            return false;
        }
        if (MoveFileExA(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    }
    const DWORD error = GetLastError();
    if (!temp.empty()) DeleteFileA(temp.c_str());
    if (error != ERROR_ACCESS_DENIED) {
        report(kUnwritable, name);
        report_reason(error);
        return false;
    }
    if (write(name)) return true;
    report(kUnwritable, name);
    std::printf("%s\n", kIncomplete);
    return false;
}

}  // namespace palette_tool
