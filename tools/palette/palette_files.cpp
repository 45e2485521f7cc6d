#include "palette_files.h"

#include <KTWIN.H>
#include <windows.h>

#include <cctype>
#include <climits>
#include <cstdio>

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

// The output opened for writing by its name, through any links. A name (or a link's target) not yet
// there is made, with the right to delete it again, and made is then true. Only the system can tell
// which open made the file: one the name was linked to meanwhile, by another user perhaps, is not
// this run's to remove. (Wine reports a file made through a link to nothing as one that was there.)
HANDLE open_output(const std::string& name, bool& made) {
    auto open = [&](DWORD access, DWORD disposition) {
        return CreateFileA(name.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    made = false;
    HANDLE file = open(GENERIC_WRITE, OPEN_EXISTING);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) return file;
    file = open(GENERIC_WRITE | DELETE, OPEN_ALWAYS);
    made = file != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
    return file;
}

// Closes the output; one this run made is removed by its handle, so that a file made through a
// link goes, and the link stays.
void close_output(HANDLE file, bool made) {
    if (made) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(file);
}

bool set_position(HANDLE file, DWORD position) {
    return SetFilePointer(file, static_cast<LONG>(position), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

// A new file of this user's own in the temporary folder, or "" with the reason as the last error.
std::string make_temporary() {
    char folder[MAX_PATH + 1];
    char name[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0) return std::string();
    if (length >= sizeof folder) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return std::string();
    }
    return GetTempFileNameA(folder, "ktp", 0, name) != 0 ? std::string(name) : std::string();
}

// Copies the complete image into the output the user named, which stays the same file. The output's
// space is taken first, so that a full disk fails before any of it changes; then the image is copied
// in from the start and the file cut at its end. On failure prints why, and that the output is now
// incomplete where some of it was overwritten; an output this run made is removed.
bool copy_into(const std::string& image, const Output& output) {
    HANDLE from = CreateFileA(image.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = GetLastError();
    DWORD size_high = 0;
    const DWORD size = from == INVALID_HANDLE_VALUE ? 0 : GetFileSize(from, &size_high);
    bool made = false;
    HANDLE to = INVALID_HANDLE_VALUE;
    if (from != INVALID_HANDLE_VALUE && (size_high != 0 || size == INVALID_FILE_SIZE)) {
        error = ERROR_FILE_TOO_LARGE;  // no image of a 32-bit size field comes near
    } else if (from != INVALID_HANDLE_VALUE) {
        to = open_output(output.name, made);
        error = GetLastError();
    }
    bool done = to != INVALID_HANDLE_VALUE, touched = false, grown = false;
    DWORD old_high = 0;
    const DWORD old_size = done ? GetFileSize(to, &old_high) : 0;
    if (done && old_high == 0 && old_size < size) {
        grown = set_position(to, size) && SetEndOfFile(to);
        if (!grown) error = GetLastError();
        done = grown && set_position(to, 0);
    }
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
    const bool longer = old_high != 0 || old_size > size;  // then the old image's end is cut off
    if (done && longer && !SetEndOfFile(to)) {
        error = GetLastError();
        done = false;
    }
    // Space taken for an image that never came goes again: the output keeps its length as well.
    if (!done && grown && !touched && set_position(to, old_size)) SetEndOfFile(to);
    if (to != INVALID_HANDLE_VALUE) close_output(to, made && !done);
    if (from != INVALID_HANDLE_VALUE) CloseHandle(from);
    if (done) return true;
    report(kUnwritable, output.name);
    report_reason(error);
    if (touched && !made) std::printf("%s\n", kIncomplete);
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
    // An existing file is opened for writing and left whole; a new one is made and removed again,
    // so that a failure later leaves nothing behind.
    bool made = false;
    HANDLE file = open_output(name, made);
    if (file == INVALID_HANDLE_VALUE) {
        report(kNoOutput, name);
        return false;
    }
    const DWORD type = GetFileType(file);
    close_output(file, made);
    output.name = name;
    output.device = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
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
    // Writes the image into the file; on failure prints why, with the system's reason where the
    // library's failure was one of the system's (a full disk).
    auto write = [&](const std::string& file) {
        SetLastError(0);
        if ((input.type == ImageType::Bmp ? kt_makebmp(0, maxx, 0, maxy, 8, file.c_str())
                                          : kt_makepcx(0, maxx, 0, maxy, file.c_str())) == 0)
            return true;
        const DWORD error = GetLastError();
        report(kUnwritable, output.name);
        if (error != 0) report_reason(error);
        return false;
    };
    // A device keeps nothing to lose and is written directly.
    if (output.device) return write(output.name);
    // The whole image is made first where only this user can reach it, so that a failed write leaves
    // the output as it was.
    const std::string image = make_temporary();
    if (image.empty()) {
        const DWORD error = GetLastError();
        report(kUnwritable, output.name);
        report_reason(error);
        return false;
    }
    const bool done = write(image) && copy_into(image, output);
    DeleteFileA(image.c_str());
    return done;
}

}  // namespace palette_tool
