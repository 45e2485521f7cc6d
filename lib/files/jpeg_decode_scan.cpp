// The scan: blocks decoded a strip of image rows at a time (one MCU row), converted to the
// buffer's pixels in the strip, and the visible part copied into the buffer.
#include "jpeg_decode.h"

#include "../core/pixels.h"

namespace kt::jpeg {

namespace {

// Counts MCUs (blocks in a grey scan) between restart markers. At the end of each interval the rest
// of the current byte is dropped; the marker itself is then met by the bit input.
struct Restart {
    int32_t interval;
    int32_t countdown;
    void count(BitInput& bits) {
        if (interval == 0 || --countdown != 0) return;
        countdown = interval;
        bits.mask = 0x80;
    }
};

// Copies the strip's rows that are visible: image rows row0 .. row0 + rows - 1.
void copy_strip(const Frame& frame, const PixelFormat& format, const unsigned char* strip, int64_t stride,
                int64_t row0, int64_t rows) {
    const int64_t count = frame.end_col - frame.first_col;
    for (int64_t r = row0; r < row0 + rows && r < frame.end_row; ++r) {
        if (r < frame.first_row) continue;
        const unsigned char* from = strip + (r - row0) * stride + frame.first_col * format.strip_bytes;
        unsigned char* to = row_address(static_cast<int>(frame.y + r)) + (frame.x + frame.first_col) * format.buffer_bytes;
        copy_row(format, from, to, count);
    }
}

// Each sample of the block fills hrepeat x vrepeat pixels, in byte `at` of 3-byte strip pixels.
void upsample(const uint8_t samples[64], const Component& c, unsigned char* at, int64_t stride) {
    for (int i = 0; i < 8; ++i) {
        for (int dy = 0; dy < c.vrepeat; ++dy) {
            unsigned char* p = at + (int64_t{i} * c.vrepeat + dy) * stride;
            for (int j = 0; j < 8; ++j) {
                const uint8_t s = samples[i * 8 + j];
                for (int dx = 0; dx < c.hrepeat; ++dx, p += 3) *p = s;
            }
        }
    }
}

int grey_scan(BitInput& bits, const Frame& frame, const PixelFormat& format, Restart restart) {
    const int64_t width = (int64_t{frame.width} + 7) / 8 * 8;
    RowBuffer strip(3 * width * 8);
    if (!strip) return kNoMemory;
    const int64_t stride = format.strip_bytes * width;
    Component& c = tables.components[0];
    int16_t coefficients[64];
    uint8_t samples[64];
    for (int64_t row0 = 0; row0 < frame.end_row; row0 += 8) {
        for (int64_t bx = 0; bx < width / 8; ++bx) {
            if (!decode_block(bits, c, coefficients)) return kBadFile;
            inverse_dct(coefficients, samples);
            write_grey_block(format, samples, strip.data() + bx * 8 * format.strip_bytes, stride);
            restart.count(bits);
        }
        copy_strip(frame, format, strip.data(), stride, row0, 8);
        if (bits.in.ended()) return kBadFile;
    }
    return kDone;
}

int colour_scan(BitInput& bits, const Frame& frame, const PixelFormat& format, Restart restart) {
    const int64_t width = (int64_t{frame.width} + frame.mcu_width - 1) / frame.mcu_width * frame.mcu_width;
    RowBuffer strip(3 * width * frame.mcu_height);
    if (!strip) return kNoMemory;
    const int64_t stride = 3 * width;
    for (Component& c : tables.components) {
        c.hrepeat = frame.mcu_width / 8 / c.h;
        c.vrepeat = frame.mcu_height / 8 / c.v;
        c.block_width = frame.mcu_width / c.h;
        c.block_height = frame.mcu_height / c.v;
        c.step_right = 3 * c.block_width;
        c.step_down = static_cast<int32_t>(3 * c.block_height * width);
    }
    int16_t coefficients[64];
    uint8_t samples[64];
    for (int64_t row0 = 0; row0 < frame.end_row; row0 += frame.mcu_height) {
        for (int64_t mx = 0; mx < width / frame.mcu_width; ++mx) {
            unsigned char* mcu = strip.data() + 3 * mx * frame.mcu_width;
            for (int id = 0; id < 3; ++id) {
                Component& c = tables.components[id];
                for (int v = 0; v < c.v; ++v) {
                    for (int h = 0; h < c.h; ++h) {
                        if (!decode_block(bits, c, coefficients)) return kBadFile;
                        inverse_dct(coefficients, samples);
                        upsample(samples, c, mcu + int64_t{v} * c.step_down + int64_t{h} * c.step_right + id, stride);
                    }
                }
            }
            restart.count(bits);
        }
        convert_colour(format, strip.data(), width * frame.mcu_height);
        copy_strip(frame, format, strip.data(), format.strip_bytes * width, row0, frame.mcu_height);
        if (bits.in.ended()) return kBadFile;
    }
    return kDone;
}

}  // namespace

int decode_scan(ChunkReader& in, const Frame& frame, int32_t restart_interval) {
    BitInput bits{in};
    const PixelFormat format = pixel_format();
    const Restart restart{restart_interval, restart_interval};
    return frame.grey ? grey_scan(bits, frame, format, restart) : colour_scan(bits, frame, format, restart);
}

}  // namespace kt::jpeg
