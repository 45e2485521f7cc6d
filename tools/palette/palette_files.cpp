#include "palette_files.h"

#include <KTWIN.H>
#include <windows.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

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

// The file an open output finally names, through any symbolic links, or the name itself where the
// system cannot tell.
std::string final_path(HANDLE file, const std::string& name) {
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleA(file, path.data(), static_cast<DWORD>(path.size()), flags);
        if (length == 0) return name;
        if (length < path.size()) return path.substr(0, length);
        // Too small: Windows asks for the size with the terminator, Wine for the length without it.
        path.resize(length + 1);
    }
}

// How many names the file has (hard links), or 0 where the system cannot tell.
DWORD link_count(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return known ? information.nNumberOfLinks : 0;
}

// The output's attributes that a new file takes over; the archive bit is the new file's own.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What the image must keep of an existing output when it replaces it.
struct Keeping {
    bool copy_in = false;  // the output stays the same file: the image is copied into it
    DWORD attributes = 0;  // the output's attributes, for the new file
};

// Gives the temporary file the existing output's security at once, before any of the image goes in,
// and finds how the image may replace the output. A new file is the same file to the user only where
// it takes the output's owner and group as well, and the output has no other name; otherwise the
// image is to be copied into the output. False, with the reason as the last error, where the
// temporary file cannot be made as private as the output.
bool keep_from(const std::string& output, const std::string& temp, Keeping& keeping) {
    const DWORD attributes = GetFileAttributesA(output.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // a new output: nothing to keep
    keeping.attributes = attributes & kKeptAttributes;
    keeping.copy_in = link_count(output) != 1;
    const SECURITY_INFORMATION whole = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                       DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityA(output.c_str(), whole, nullptr, 0, &size);
    std::vector<unsigned char> security(size);
    if (size == 0 || !GetFileSecurityA(output.c_str(), whole, security.data(), size, &size)) {
        // What cannot be read cannot be carried over: only the output itself keeps it.
        keeping.copy_in = true;
        return true;
    }
    if (SetFileSecurityA(temp.c_str(), whole, security.data())) return true;
    keeping.copy_in = true;
    return SetFileSecurityA(temp.c_str(), DACL_SECURITY_INFORMATION, security.data()) != FALSE;
}

// Copies the complete image into the output, which stays the same file; on failure prints why, and
// that the output is now incomplete where it was written to.
bool copy_into(const std::string& temp, const Output& output) {
    HANDLE from = CreateFileA(temp.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = GetLastError();
    HANDLE to = INVALID_HANDLE_VALUE;
    if (from != INVALID_HANDLE_VALUE) {
        to = CreateFileA(output.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
    }
    bool done = to != INVALID_HANDLE_VALUE, touched = false;
    while (done) {
        char chunk[65536];
        DWORD got = 0, put = 0;
        if (!ReadFile(from, chunk, sizeof chunk, &got, nullptr)) {
            error = GetLastError();
            done = false;
        } else if (got == 0) {
            break;
        } else {
            const BOOL wrote = WriteFile(to, chunk, got, &put, nullptr);
            touched = touched || put > 0;
            if (!wrote || put != got) {
                error = GetLastError();
                done = false;
            }
        }
    }
    if (done && !SetEndOfFile(to)) {  // the old image may have been longer
        error = GetLastError();
        done = false;
    }
    if (to != INVALID_HANDLE_VALUE) CloseHandle(to);
    if (from != INVALID_HANDLE_VALUE) CloseHandle(from);
    if (done) return true;
    report(kUnwritable, output.name);
    report_reason(error);
    if (touched) std::printf("%s\n", kIncomplete);
    return false;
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

bool check_output(const std::string& name, Output& output) {
    // An existing file is opened for writing and left whole. A new one is made, through whatever
    // links the name passes, so that the file they lead to is known; then it is removed again, so
    // that a failure later leaves nothing behind.
    auto open = [&](DWORD disposition) {
        return CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE file = open(OPEN_EXISTING);
    const bool existed = file != INVALID_HANDLE_VALUE;
    if (!existed && GetLastError() == ERROR_FILE_NOT_FOUND) file = open(OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        report(kNoOutput, name);
        return false;
    }
    const DWORD type = GetFileType(file);
    output.name = name;
    output.device = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
    output.path = output.device ? name : final_path(file, name);
    CloseHandle(file);
    if (!existed) DeleteFileA(output.path.c_str());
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

bool write_output(const Output& output, const Input& input, int maxx, int maxy) {
    auto write = [&](const std::string& file) {
        return (input.type == ImageType::Bmp ? kt_makebmp(0, maxx, 0, maxy, 8, file.c_str())
                                             : kt_makepcx(0, maxx, 0, maxy, file.c_str())) == 0;
    };
    // A device keeps nothing to lose and is written directly.
    if (output.device) {
        if (write(output.path)) return true;
        report(kUnwritable, output.name);
        return false;
    }
    // The image is written beside the output, so that a failed write leaves the output as it was.
    // Only where the user's permissions refuse a new file there is the output written in place, as
    // the only way left; any other failure (a full disk) keeps the output and says why.
    const std::string temp = reserve_beside(output.path);
    if (temp.empty()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            if (write(output.path)) return true;
            report(kUnwritable, output.name);
            std::printf("%s\n", kIncomplete);
            return false;
        }
        report(kUnwritable, output.name);
        report_reason(error);
        return false;
    }
    Keeping keeping;
    if (!keep_from(output.path, temp, keeping)) {
        const DWORD error = GetLastError();
        DeleteFileA(temp.c_str());
        report(kUnwritable, output.name);
        report_reason(error);
        return false;
    }
    if (!write(temp)) {
        DeleteFileA(temp.c_str());
        report(kUnwritable, output.name);
        return false;
    }
    // The complete image takes the output's name, unless the output must stay the same file, or the
    // user's permissions refuse the new file its attributes or its name: then it is copied in.
    if (!keeping.copy_in && (keeping.attributes == 0 || SetFileAttributesA(temp.c_str(), keeping.attributes))) {
        if (MoveFileExA(temp.c_str(), output.path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED) {
            DeleteFileA(temp.c_str());
            report(kUnwritable, output.name);
            report_reason(error);
            return false;
        }
    }
    const bool copied = copy_into(temp, output);
    DeleteFileA(temp.c_str());
    return copied;
}

}  // namespace palette_tool
