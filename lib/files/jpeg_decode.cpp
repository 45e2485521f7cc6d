// kt_showjpeg: the marker loop of a baseline JPEG file, its frame and scan headers, and the
// placement of the image in the active buffer.
#include "jpeg_decode.h"

#include "../core/pixels.h"

#include <algorithm>

namespace kt::jpeg {

namespace {

bool is_other_frame(int code) {
    return (code >= 0xC1 && code <= 0xCF) && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// The part of the image inside the buffer; false when none of it is.
bool place(Frame& frame) {
    const int64_t right = std::min<int64_t>(frame.width, int64_t{graphics.width} - frame.x);
    const int64_t bottom = std::min<int64_t>(frame.height, int64_t{graphics.height} - frame.y);
    frame.first_col = std::max<int64_t>(0, -frame.x);
    frame.first_row = std::max<int64_t>(0, -frame.y);
    frame.end_col = right;
    frame.end_row = bottom;
    return frame.first_col < frame.end_col && frame.first_row < frame.end_row;
}

// The frame header (SOF0). kDone with visible set when the image meets the buffer. Only what this
// decoder can show is accepted: one grey component numbered 1, or three components numbered 1, 2
// and 3 whose sampling factors divide those of component 1.
int read_frame(ChunkReader& in, Frame& frame, bool& visible) {
    next_word(in);  // the length is implied by the component count
    if (next_byte(in) != 8) return kBadFile;
    frame.height = next_word(in);
    frame.width = next_word(in);
    const int count = next_byte(in);
    if (in.ended()) return kBadFile;
    visible = place(frame);
    if (!visible) return kDone;

    if (count != 1 && count != 3) return kBadFile;
    unsigned seen = 0;
    for (int i = 0; i < count; ++i) {
        const int id = next_byte(in);
        const int sampling = next_byte(in);
        const int quant = next_byte(in);
        const int h = sampling >> 4, v = sampling & 0x0F;
        if (id < 1 || id > 3 || (seen & (1u << id)) || quant > 3 || h < 1 || h > 4 || v < 1 || v > 4)
            return kBadFile;
        seen |= 1u << id;
        Component& c = tables.components[id - 1];
        c.h = h;
        c.v = v;
        c.quant_offset = quant * 64;
    }
    if (in.ended()) return kBadFile;
    frame.grey = count == 1;
    if (frame.grey && seen != 1u << 1) return kBadFile;
    const Component& first = tables.components[0];
    frame.mcu_width = first.h * 8;
    frame.mcu_height = first.v * 8;
    if (!frame.grey) {
        for (const Component& c : tables.components)
            if (first.h % c.h != 0 || first.v % c.v != 0) return kBadFile;
    }
    return kDone;
}

// The scan header: tables and a fresh predictor for each component. A grey frame needs a scan of
// component 1; a colour frame one scan interleaving all three.
int read_scan_header(ChunkReader& in, const Frame& frame) {
    next_word(in);
    const int count = next_byte(in);
    unsigned seen = 0;
    for (int i = 0; i < count; ++i) {
        const int id = next_byte(in);
        const int slots = next_byte(in);
        if (id < 1 || id > 3 || (slots >> 4) > 1 || (slots & 0x0F) > 1) return kBadFile;
        seen |= 1u << id;
        Component& c = tables.components[id - 1];
        c.dc_slot = slots >> 4;
        c.ac_slot = 2 + (slots & 0x0F);
        c.predictor = 0;
    }
    in.skip(3);  // spectral selection and successive approximation: fixed in a baseline scan
    if (in.ended()) return kBadFile;
    const bool fits = frame.grey ? count == 1 && seen == 1u << 1 : count == 3 && seen == 0xEu;
    return fits ? kDone : kBadFile;
}

int show(ChunkReader& in, Frame& frame) {
    if (next_byte(in) != 0xFF || next_byte(in) != 0xD8) return kNotJpeg;
    bool have_frame = false;
    int32_t restart_interval = 0;
    for (;;) {
        if (in.next() != 0xFF) return kBadFile;
        const int code = in.next();
        if (code < 0) return kBadFile;
        int result = kDone;
        if (code == 0xC0) {
            bool visible = false;
            result = read_frame(in, frame, visible);
            if (result == kDone && !visible) return kDone;
            have_frame = true;
        } else if (is_other_frame(code)) {
            return kBadFile;
        } else if (code == 0xC4) {
            result = read_huffman_tables(in);
        } else if (code == 0xDB) {
            result = read_quant_tables(in);
        } else if (code == 0xDD) {
            next_word(in);
            restart_interval = next_word(in);
        } else if (code == 0xDA) {
            if (!have_frame) return kBadFile;
            result = read_scan_header(in, frame);
            return result != kDone ? result : decode_scan(in, frame, restart_interval);
        } else if (code == 0xD9) {
            return kDone;
        } else if (code < 0xD0 || code > 0xD7) {
            const int length = next_word(in);
            if (length < 2) return kBadFile;
            in.skip(static_cast<uint64_t>(length - 2));
        }
        if (result != kDone) return result;
        if (in.ended()) return kBadFile;
    }
}

}  // namespace

}  // namespace kt::jpeg

using namespace kt;

extern "C" {

// Flag 2 places the image at the graphics position, flag 4 decodes the file image in the image
// buffer. Buffers of 8 bits are left alone.
int KT_API kt_showjpeg(const char* filename, int flags) {
    PixelLock lock;
    if (!lock || (graphics.depth & 0xFF) <= 8) return jpeg::kDone;
    const bool memory = (flags & kMemoryMode) != 0;
    ImageFile file;
    if (!memory && !file.open_for_reading(filename)) return jpeg::kCannotOpen;
    ChunkReader in(memory);
    jpeg::Frame frame;
    if (flags & kAtGraphicsPosition) {
        frame.x = graphics.x;
        frame.y = graphics.y;
    }
    return jpeg::show(in, frame);
}

}  // extern "C"
