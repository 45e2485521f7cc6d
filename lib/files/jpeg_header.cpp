// kt_jpeghead and kt_jpegsize: the frame header of a baseline JPEG file as a 10-byte record
// (tag 0xFFD8, width, height, component count, sampling bytes of components 1 to 3), read without
// decoding anything.
#include "file_access.h"

namespace kt {

namespace {

constexpr int kCannotOpen = -1;
constexpr int kNotBaseline = -2;

// Marker pairs without a length, compared as a little-endian word: FF D0 to FF D9 among well-formed
// markers.
bool has_no_length(const unsigned char pair[2]) {
    const int word = pair[0] | (pair[1] << 8);
    return word >= 0xD0FF && word <= 0xD9FF;
}

// The record takes the sampling bytes of the components numbered 1 to 3; others (a fourth
// component, or letters as numbers) have no place in it and are left out.
void fill_record(unsigned char* record, const unsigned char frame[17]) {
    record[0] = 0xD8, record[1] = 0xFF;
    record[2] = frame[6], record[3] = frame[5];  // width
    record[4] = frame[4], record[5] = frame[3];  // height
    record[6] = frame[7];
    record[8] = record[9] = 0;
    const int specs = frame[7] < 3 ? frame[7] : 3;
    for (int i = 0; i < specs; ++i) {
        const int id = frame[8 + 3 * i];
        if (id >= 1 && id <= 3) record[6 + id] = frame[9 + 3 * i];
    }
}

}  // namespace

}  // namespace kt

using namespace kt;

extern "C" {

// Walks the markers from the start of the file to the first baseline frame header, seeking past
// every segment on the way.
int KT_API kt_jpeghead(const char* filename, void* header) {
    ImageFile file;
    if (!file.open_for_reading(filename)) return kCannotOpen;
    unsigned char bytes[17];
    if (read_file(bytes, 2) != 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return kNotBaseline;
    for (;;) {
        if (read_file(bytes, 2) != 2) return kNotBaseline;
        if (bytes[0] == 0xFF && bytes[1] == 0xC0) {
            if (read_file(bytes, 17) != 17) return kNotBaseline;
            file.close();
            fill_record(static_cast<unsigned char*>(header), bytes);
            return 0;
        }
        if (has_no_length(bytes)) continue;
        if (read_file(bytes, 2) != 2) return kNotBaseline;
        // A length below 2 would move backwards over the marker; no file has one.
        const int length = (bytes[0] << 8) | bytes[1];
        if (length < 2) return kNotBaseline;
        SetFilePointer(graphics.file, length - 2, nullptr, FILE_CURRENT);
    }
}

int KT_API kt_jpegsize(const void* header, int* width, int* height) {
    const auto* record = static_cast<const unsigned char*>(header);
    if ((record[0] | (record[1] << 8)) == 0xFFD8) {
        *width = record[2] | (record[3] << 8);
        *height = record[4] | (record[5] << 8);
    } else {
        *width = *height = -1;
    }
    return 0;
}

}  // extern "C"
