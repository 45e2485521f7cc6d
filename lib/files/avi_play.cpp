// Playing AVI frames into the active buffer: the row converters from each frame format to each
// buffer format, the choice among them, the video's colours, and the frame loop.
#include "avi.h"

#include "../core/colors.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kt::avifile {
namespace {

constexpr int kNoDelay = 1;
constexpr int kIgnoreColors = 16;
constexpr int kReservedColors = 10;
constexpr uint32_t kFreeColors = 236;

// Component scaling, each entry rounded half up.
struct ScaleTables {
    std::array<uint8_t, 32> five_to_eight{};
    std::array<uint8_t, 256> eight_to_five{};
    std::array<uint8_t, 256> eight_to_six{};
    constexpr ScaleTables() {
        for (uint32_t v = 0; v < 32; ++v) five_to_eight[v] = static_cast<uint8_t>((v * 255 * 2 + 31) / 62);
        for (uint32_t v = 0; v < 256; ++v) {
            eight_to_five[v] = static_cast<uint8_t>((v * 31 * 2 + 255) / 510);
            eight_to_six[v] = static_cast<uint8_t>((v * 63 * 2 + 255) / 510);
        }
    }
};
constexpr ScaleTables scale;

enum class Dest { Index8, Word555, Word565, Bgr24, Bgr32 };

// One row: count pixels of the frame row src from column first on, into the buffer from dst.
// add is what 8-bit buffers add to a palette frame's index (the reserved colours below 10).
using RowConverter = void (*)(unsigned char* dst, const unsigned char* src, int64_t first, int64_t count, int add);

template <Dest D>
void put_rgb(unsigned char* p, uint32_t blue, uint32_t green, uint32_t red) {
    if constexpr (D == Dest::Word555 || D == Dest::Word565) {
        const uint32_t w = D == Dest::Word555
                               ? uint32_t{scale.eight_to_five[red]} << 10 | uint32_t{scale.eight_to_five[green]} << 5 |
                                     scale.eight_to_five[blue]
                               : uint32_t{scale.eight_to_five[red]} << 11 | uint32_t{scale.eight_to_six[green]} << 5 |
                                     scale.eight_to_five[blue];
        p[0] = static_cast<unsigned char>(w);
        p[1] = static_cast<unsigned char>(w >> 8);
    } else {  // 24 and 32 bits: B, G, R; a 32-bit pixel's fourth byte keeps its value
        p[0] = static_cast<unsigned char>(blue);
        p[1] = static_cast<unsigned char>(green);
        p[2] = static_cast<unsigned char>(red);
    }
}

constexpr int bytes_of(Dest d) {
    switch (d) {
        case Dest::Index8: return 1;
        case Dest::Word555:
        case Dest::Word565: return 2;
        case Dest::Bgr24: return 3;
        default: return 4;
    }
}

// Palette frames (4 bits: the high nibble first; 8 bits: a byte per pixel). On 8-bit buffers the
// index moves up past the reserved colours; on direct-colour buffers it becomes the
// ColorValueTable pixel, all four bytes of it at 32 bits.
template <int Bits, Dest D>
void from_indices(unsigned char* dst, const unsigned char* src, int64_t first, int64_t count, int add) {
    for (int64_t c = first; c < first + count; ++c, dst += bytes_of(D)) {
        uint8_t index;
        if constexpr (Bits == 4)
            index = static_cast<uint8_t>((c & 1) ? src[c / 2] & 0x0F : src[c / 2] >> 4);
        else
            index = src[c];
        if constexpr (D == Dest::Index8)
            *dst = static_cast<unsigned char>(index + add);
        else
            write_pixel(dst, bytes_of(D), palette_pixel(index));
    }
}

// 16-bit frames hold 5-5-5 words.
template <Dest D>
void from_words(unsigned char* dst, const unsigned char* src, int64_t first, int64_t count, int) {
    src += first * 2;
    if constexpr (D == Dest::Word555) {
        std::memcpy(dst, src, static_cast<size_t>(count) * 2);
        return;
    }
    for (int64_t i = 0; i < count; ++i, src += 2, dst += bytes_of(D)) {
        const uint32_t w = get16(src);
        if constexpr (D == Dest::Word565) {
            const uint32_t v = ((w & 0xFFE0) << 1 | (w & 0x1F)) & 0xFFFF;
            dst[0] = static_cast<unsigned char>(v);
            dst[1] = static_cast<unsigned char>(v >> 8);
        } else {
            dst[0] = scale.five_to_eight[w & 0x1F];
            dst[1] = scale.five_to_eight[(w >> 5) & 0x1F];
            dst[2] = scale.five_to_eight[(w >> 10) & 0x1F];
        }
    }
}

// 24-bit frames hold B, G, R bytes; 32-bit frames B, G, R and a fourth byte.
template <int Bytes, Dest D>
void from_bgr(unsigned char* dst, const unsigned char* src, int64_t first, int64_t count, int) {
    src += first * Bytes;
    if constexpr (bytes_of(D) == Bytes) {
        std::memcpy(dst, src, static_cast<size_t>(count) * Bytes);
        return;
    }
    for (int64_t i = 0; i < count; ++i, src += Bytes, dst += bytes_of(D)) put_rgb<D>(dst, src[0], src[1], src[2]);
}

template <Dest D>
RowConverter for_frame_bits(int bits) {
    switch (bits) {
        case 4: return from_indices<4, D>;
        case 8: return from_indices<8, D>;
        case 16: return D == Dest::Index8 ? nullptr : from_words<D>;
        case 24: return D == Dest::Index8 ? nullptr : from_bgr<3, D>;
        case 32: return D == Dest::Index8 ? nullptr : from_bgr<4, D>;
        default: return nullptr;  // 1 and 2 bits have no converter: such videos are not drawn
    }
}

// By buffer depth and frame bits; null when the frame is not drawn on this buffer.
RowConverter avipickconverter(int depth, int bits) {
    switch (depth & 0xFF) {
        case 8: return for_frame_bits<Dest::Index8>(bits);
        case 16: return layout_is_555() ? for_frame_bits<Dest::Word555>(bits) : for_frame_bits<Dest::Word565>(bits);
        case 24: return for_frame_bits<Dest::Bgr24>(bits);
        case 32: return for_frame_bits<Dest::Bgr32>(bits);
        default: return nullptr;
    }
}

// The video's colours into the library palette: on 8-bit buffers at index 10 on (the first 236
// entries of a small table, entries 10 to 245 of a large one), on direct-colour buffers all of
// them from index 0, which ColorValueTable then gives the converters.
bool aviloadpalette(const Format& f, PlayLock& lock) {
    unsigned char rgb[256 * 3];
    const auto triplets = [&](uint32_t from, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const unsigned char* q = f.bytes + f.table + 4 * (from + i);
            rgb[3 * i] = q[2];
            rgb[3 * i + 1] = q[1];
            rgb[3 * i + 2] = q[0];
        }
    };
    const uint32_t c = f.colors;
    if (c == 0) return true;
    if ((graphics.depth & 0xFF) != 8) {
        triplets(0, c);
        kt_setdacs(0, static_cast<int>(c), rgb);
        return true;
    }
    const uint32_t from = c <= kFreeColors ? 0 : kReservedColors;
    const uint32_t count = std::min(c - from, kFreeColors);
    triplets(from, count);
    return lock.without([&] { kt_setdacs(kReservedColors, static_cast<int>(count), rgb); });
}

}  // namespace
}  // namespace kt::avifile

using namespace kt;
using namespace kt::avifile;

extern "C" {

// The frame's top-left corner goes to 0,0 or (flag 2) the graphics position; whatever falls
// outside the buffer (not the clip rectangle) is left out, on every side.
int KT_API kt_aviplay(int* context, int frames, int flags) {
    if (active.handle == -1 || !bound({kStreamGetFrame})) return 0;
    Held* format = held(Role::Format, context[kFormat]);
    Held* decompressor = held(Role::GetFrame, context[kGetFrame]);
    if (!format || !decompressor) return 0;
    Format& f = format->format;
    PlayLock lock;
    if (!lock.held()) return 0;
    if (f.bits > 8 && (graphics.depth & 0xFF) <= 8) return 0;

    const bool placed = (flags & kAtGraphicsPosition) != 0;
    const int64_t x = placed ? graphics.x : 0;
    const int64_t y = placed ? graphics.y : 0;
    const int64_t first_column = std::max<int64_t>(0, -x);
    const int64_t end_column = std::min<int64_t>(f.width, graphics.width - x);
    const int64_t first_row = std::max<int64_t>(0, -y);  // rows counted from the frame's top
    const int64_t end_row = std::min<int64_t>(f.height, graphics.height - y);
    if (first_column >= end_column || first_row >= end_row) return 0;
    const RowConverter convert = avipickconverter(graphics.depth, f.bits);
    if (!convert) return 0;
    const uint64_t stride = dib_stride(static_cast<uint64_t>(f.width), static_cast<uint64_t>(f.bits));
    const int add = f.colors <= kFreeColors ? kReservedColors : 0;

    if (context[kCurrent] == -1) context[kCurrent] = context[kFirst];
    if (!f.played) {
        f.played = true;
        if (f.bits <= 8 && !(flags & kIgnoreColors) && !aviloadpalette(f, lock)) return 0;
    }

    const auto get_frame = entry<decltype(AVIStreamGetFrame)>(kStreamGetFrame);
    const auto frames_handle = static_cast<PGETFRAME>(decompressor->object);
    int played = 0;
    for (int64_t current = context[kCurrent]; current <= context[kLast]; current = context[kCurrent]) {
        const auto* block = static_cast<const unsigned char*>(get_frame(frames_handle, static_cast<LONG>(current)));
        if (!block) break;
        const unsigned char* pixels = block + f.size;  // rows bottom-up after the header and colour table
        const int bpp = bytes_per_pixel();
        for (int64_t r = first_row; r < end_row; ++r) {
            const unsigned char* src = pixels + static_cast<uint64_t>(f.height - 1 - r) * stride;
            unsigned char* dst = row_address(static_cast<int>(y + r)) + (x + first_column) * bpp;
            convert(dst, src, first_column, end_column - first_column, add);
        }
        if (!(flags & kNoDelay)) kt_waitfor(context[kDelay]);
        context[kCurrent] = static_cast<int>(std::min<int64_t>(current + 1, INT32_MAX));
        ++played;
        if (frames > 0 && played >= frames) break;
        if (current == INT32_MAX) break;
    }
    return played;
}

}  // extern "C"
