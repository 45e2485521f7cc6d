// The scan: blocks decoded a strip of image rows at a time (one MCU row) into sample rows of each
// component at its own resolution, and the visible part converted straight into the buffer.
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
        bits.drop_partial_byte();
    }
};

// The buffer row of image row r, at the first visible column.
unsigned char* buffer_row(const Frame& frame, const PixelFormat& format, int64_t r) {
    return row_address(static_cast<int>(frame.y + r)) + (frame.x + frame.first_col) * format.buffer_bytes;
}

// The units (MCUs, or blocks in a grey scan) of a strip that hold visible columns, first and last.
// The others are decoded, to keep the data in step, but not transformed. A unit decoded wholly from
// the zeros past the end of the data shows how every later one decodes (the same codes; only the
// DC predictors move on), and the scan ends with this strip: once such a unit lies at or past the
// last visible one, the rest of the strip can change nothing drawn, and its decoding stops there.
struct VisibleUnits {
    int64_t first, last;
    VisibleUnits(const Frame& frame, int64_t unit_width)
        : first(frame.first_col / unit_width), last((frame.end_col - 1) / unit_width) {}
    bool shown(int64_t unit) const { return unit >= first && unit <= last; }
    bool rest_unchanged(bool from_zeros, int64_t unit) const { return from_zeros && unit >= last; }
};

// The image rows row0 .. row0 + rows - 1 that are visible.
int64_t first_visible(const Frame& frame, int64_t row0) { return row0 < frame.first_row ? frame.first_row : row0; }
int64_t end_visible(const Frame& frame, int64_t row0, int64_t rows) {
    return row0 + rows < frame.end_row ? row0 + rows : frame.end_row;
}

int grey_scan(BitInput& bits, const HuffmanLookup lookups[4], const Frame& frame, const PixelFormat& format,
              Restart restart) {
    const int64_t width = (int64_t{frame.width} + 7) / 8 * 8;
    // As large as the strip of 3-byte pixels the decoder has always taken, so that memory runs out
    // on the same files; 8 rows of samples use a third of it.
    RowBuffer strip(3 * width * 8);
    if (!strip) return kNoMemory;
    Component& c = tables.components[0];
    int16_t coefficients[64];
    const int64_t count = frame.end_col - frame.first_col;
    const VisibleUnits visible(frame, 8);
    for (int64_t row0 = 0; row0 < frame.end_row; row0 += 8) {
        for (int64_t bx = 0; bx < width / 8; ++bx) {
            const bool from_zeros = bits.overrun;
            const int ac = decode_block(bits, lookups, c, coefficients);
            if (ac < 0) return kBadFile;
            if (visible.shown(bx)) inverse_dct(coefficients, ac == 0, strip.data() + bx * 8, width);
            restart.count(bits);
            if (visible.rest_unchanged(from_zeros, bx)) break;
        }
        for (int64_t r = first_visible(frame, row0); r < end_visible(frame, row0, 8); ++r)
            write_grey_row(format, strip.data() + (r - row0) * width + frame.first_col, count,
                           buffer_row(frame, format, r));
        if (bits.overrun) return kBadFile;
    }
    return kDone;
}

int colour_scan(BitInput& bits, const HuffmanLookup lookups[4], const Frame& frame, const PixelFormat& format,
                Restart restart) {
    const int64_t width = (int64_t{frame.width} + frame.mcu_width - 1) / frame.mcu_width * frame.mcu_width;
    RowBuffer strip(3 * width * frame.mcu_height);
    if (!strip) return kNoMemory;
    // Each component's sample rows for one strip: width / hrepeat samples across, mcu_height / vrepeat
    // rows, one after the other in the strip.
    unsigned char* planes[3];
    int64_t plane_width[3];
    unsigned char* next = strip.data();
    for (int id = 0; id < 3; ++id) {
        Component& c = tables.components[id];
        c.hrepeat = frame.mcu_width / 8 / c.h;
        c.vrepeat = frame.mcu_height / 8 / c.v;
        c.block_width = frame.mcu_width / c.h;
        c.block_height = frame.mcu_height / c.v;
        plane_width[id] = width / c.hrepeat;
        c.step_right = 8;
        c.step_down = static_cast<int32_t>(8 * plane_width[id]);
        planes[id] = next;
        next += plane_width[id] * (frame.mcu_height / c.vrepeat);
    }
    int16_t coefficients[64];
    const int64_t count = frame.end_col - frame.first_col;
    const VisibleUnits visible(frame, frame.mcu_width);
    for (int64_t row0 = 0; row0 < frame.end_row; row0 += frame.mcu_height) {
        for (int64_t mx = 0; mx < width / frame.mcu_width; ++mx) {
            const bool from_zeros = bits.overrun;
            const bool shown = visible.shown(mx);
            for (int id = 0; id < 3; ++id) {
                Component& c = tables.components[id];
                unsigned char* mcu = planes[id] + mx * 8 * c.h;
                for (int v = 0; v < c.v; ++v) {
                    for (int h = 0; h < c.h; ++h) {
                        const int ac = decode_block(bits, lookups, c, coefficients);
                        if (ac < 0) return kBadFile;
                        if (shown)
                            inverse_dct(coefficients, ac == 0,
                                        mcu + int64_t{v} * c.step_down + int64_t{h} * c.step_right, plane_width[id]);
                    }
                }
            }
            restart.count(bits);
            if (visible.rest_unchanged(from_zeros, mx)) break;
        }
        const Component* c = tables.components;
        for (int64_t r = first_visible(frame, row0); r < end_visible(frame, row0, frame.mcu_height); ++r) {
            const int64_t y = r - row0;
            const ChromaRows chroma{planes[1] + y / c[1].vrepeat * plane_width[1],
                                    planes[2] + y / c[2].vrepeat * plane_width[2], c[1].hrepeat, c[2].hrepeat};
            write_colour_row(format, planes[0] + y * plane_width[0], chroma, frame.first_col, count,
                             buffer_row(frame, format, r));
        }
        if (bits.overrun) return kBadFile;
    }
    return kDone;
}

}  // namespace

int decode_scan(ChunkReader& in, const Frame& frame, int32_t restart_interval) {
    HuffmanLookup lookups[4];
    for (int slot = 0; slot < 4; ++slot) build_lookup(tables.huffman[slot], slot >= 2, lookups[slot]);
    BitInput bits{in};
    const PixelFormat format = pixel_format();
    const Restart restart{restart_interval, restart_interval};
    return frame.grey ? grey_scan(bits, lookups, frame, format, restart)
                      : colour_scan(bits, lookups, frame, format, restart);
}

}  // namespace kt::jpeg
