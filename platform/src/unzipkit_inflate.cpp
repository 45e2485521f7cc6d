// The zip kit's inflater (deflate streams, RFC 1951) and its CRC-32. The inflater keeps a 64 KiB
// ring of output and hands it on in pieces, so that no size claimed by an archive decides how much
// memory is taken.
#include "unzipkit_internal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace standin::unzip {
namespace {

std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Bits come least significant first; a read past the end of the data yields zeros and marks the
// stream as overrun, which the decoder checks before it trusts what it decoded.
class BitReader {
public:
    explicit BitReader(ByteSource& source) : source_(source) {}

    uint32_t peek(unsigned n) {
        if (count_ < n) refill();
        return static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
    }
    void skip(unsigned n) {
        if (count_ < n) refill();
        if (count_ < n) {
            overrun_ = true;
            bits_ = 0;
            count_ = 0;
            return;
        }
        bits_ >>= n;
        count_ -= n;
    }
    uint32_t get(unsigned n) {
        const uint32_t v = peek(n);
        skip(n);
        return v;
    }
    // Drops the bits up to the next byte boundary (whole bytes are loaded, so the boundary is
    // where the count of buffered bits is a multiple of 8).
    void align() { skip(count_ % 8); }

    // One byte after align(), from the bit buffer first and then straight from the input.
    bool byte(unsigned char& out) {
        if (count_ >= 8) {
            out = static_cast<unsigned char>(bits_);
            bits_ >>= 8;
            count_ -= 8;
            return true;
        }
        if (pos_ == length_ && !fill()) {
            overrun_ = true;
            return false;
        }
        out = buffer_[pos_++];
        return true;
    }

    bool overrun() const { return overrun_; }
    bool read_failed() const { return read_failed_; }

private:
    bool fill() {
        if (ended_) return false;
        const long n = source_.read(buffer_, sizeof buffer_);
        if (n <= 0) {
            ended_ = true;
            read_failed_ = n < 0;
            return false;
        }
        pos_ = 0;
        length_ = static_cast<size_t>(n);
        return true;
    }
    void refill() {
        while (count_ <= 56) {
            if (pos_ == length_ && !fill()) return;
            bits_ |= static_cast<uint64_t>(buffer_[pos_++]) << count_;
            count_ += 8;
        }
    }

    ByteSource& source_;
    unsigned char buffer_[16384];
    size_t pos_ = 0, length_ = 0;
    uint64_t bits_ = 0;
    unsigned count_ = 0;
    bool ended_ = false, overrun_ = false, read_failed_ = false;
};

constexpr unsigned kMaxBits = 15;
constexpr unsigned kFastBits = 9;

// A canonical Huffman code: a table indexed by the next kFastBits input bits for the short codes,
// and the per-length counts for walking the longer ones bit by bit.
class Huffman {
public:
    // False when the lengths over-subscribe the code space. An incomplete code is accepted; a code
    // that was never assigned is refused when it is met.
    bool build(const unsigned char* lengths, unsigned n) {
        counts_.fill(0);
        fast_.fill(0);
        for (unsigned s = 0; s < n; ++s) ++counts_[lengths[s]];
        counts_[0] = 0;
        int left = 1;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            left = left * 2 - counts_[len];
            if (left < 0) return false;
        }
        std::array<uint16_t, kMaxBits + 2> offsets{};
        for (unsigned len = 1; len <= kMaxBits; ++len) offsets[len + 1] = offsets[len] + counts_[len];
        std::array<uint32_t, kMaxBits + 1> next_code{};
        uint32_t code = 0;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            code = (code + counts_[len - 1]) << 1;
            next_code[len] = code;
        }
        for (unsigned s = 0; s < n; ++s) {
            const unsigned len = lengths[s];
            if (len == 0) continue;
            symbols_[offsets[len]++] = static_cast<uint16_t>(s);
            const uint32_t c = next_code[len]++;
            if (len > kFastBits) continue;
            uint32_t reversed = 0;
            for (unsigned i = 0; i < len; ++i) reversed |= ((c >> i) & 1) << (len - 1 - i);
            for (uint32_t k = reversed; k < (1u << kFastBits); k += 1u << len)
                fast_[k] = static_cast<uint16_t>((s << 4) | len);
        }
        return true;
    }

    // The next symbol, or -1 for a code that is not in the table.
    int decode(BitReader& in) const {
        const uint32_t v = in.peek(kMaxBits);
        const uint16_t entry = fast_[v & ((1u << kFastBits) - 1)];
        if (entry != 0) {
            in.skip(entry & 15);
            return entry >> 4;
        }
        // Codes of one length are consecutive values, and the first code of a length follows the
        // last code of the length before, doubled.
        int code = 0, first = 0, index = 0;
        for (unsigned len = 1; len <= kMaxBits; ++len) {
            code |= static_cast<int>((v >> (len - 1)) & 1);
            const int count = counts_[len];
            if (code - first < count) {
                in.skip(len);
                return symbols_[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    std::array<uint16_t, kMaxBits + 1> counts_{};
    std::array<uint16_t, 288> symbols_{};
    std::array<uint16_t, 1u << kFastBits> fast_{};
};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr unsigned char kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct FixedCodes {
    Huffman literals, distances;
    FixedCodes() {
        unsigned char lengths[288];
        for (unsigned s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        literals.build(lengths, 288);
        std::memset(lengths, 5, 30);
        distances.build(lengths, 30);
    }
};

// The output ring: a back reference reaches at most 32 KiB back, and at most 32 KiB wait in the
// ring to be handed on, so 64 KiB always holds both.
class Window {
public:
    explicit Window(ByteSink& sink) : sink_(sink) {}

    bool put(unsigned char b) {
        ring_[total_ & kMask] = b;
        ++total_;
        return total_ - flushed_ < kFlushAt || flush();
    }
    // False for a distance that reaches before the start of the output.
    bool copy(uint32_t distance, uint32_t length, bool& stopped) {
        if (distance == 0 || distance > total_) return false;
        for (uint32_t i = 0; i < length; ++i) {
            if (!put(ring_[(total_ - distance) & kMask])) {
                stopped = true;
                return true;
            }
        }
        return true;
    }
    bool flush() {
        while (flushed_ < total_) {
            const size_t at = static_cast<size_t>(flushed_ & kMask);
            const size_t n = static_cast<size_t>(std::min<uint64_t>(total_ - flushed_, kSize - at));
            if (!sink_.write(ring_.data() + at, n)) return false;
            flushed_ += n;
        }
        return true;
    }

private:
    static constexpr size_t kSize = 65536;
    static constexpr uint64_t kMask = kSize - 1;
    static constexpr uint64_t kFlushAt = 32768;
    ByteSink& sink_;
    std::array<unsigned char, kSize> ring_{};
    uint64_t total_ = 0, flushed_ = 0;
};

class Inflater {
public:
    Inflater(ByteSource& source, ByteSink& sink) : in_(source), out_(sink) {}

    InflateResult run() {
        bool last = false;
        while (!last) {
            last = in_.get(1) != 0;
            const uint32_t type = in_.get(2);
            InflateResult r = InflateResult::Invalid;
            if (type == 0) r = stored();
            else if (type == 1) {
                static const FixedCodes fixed;
                r = codes(fixed.literals, fixed.distances);
            } else if (type == 2) r = dynamic();
            if (r != InflateResult::Done) return r;
            if (in_.overrun()) return ended();
        }
        return out_.flush() ? InflateResult::Done : InflateResult::Stopped;
    }

private:
    InflateResult ended() const { return in_.read_failed() ? InflateResult::ReadFailed : InflateResult::Truncated; }

    InflateResult stored() {
        in_.align();
        const uint32_t length = in_.get(16);
        const uint32_t complement = in_.get(16);
        if (in_.overrun()) return ended();
        if ((length ^ 0xFFFFu) != complement) return InflateResult::Invalid;
        for (uint32_t i = 0; i < length; ++i) {
            unsigned char b = 0;
            if (!in_.byte(b)) return ended();
            if (!out_.put(b)) return InflateResult::Stopped;
        }
        return InflateResult::Done;
    }

    InflateResult dynamic() {
        const unsigned literal_count = in_.get(5) + 257;
        const unsigned distance_count = in_.get(5) + 1;
        const unsigned length_count = in_.get(4) + 4;
        if (literal_count > 286 || distance_count > 30) return InflateResult::Invalid;
        unsigned char lengths[286 + 30] = {};
        for (unsigned i = 0; i < length_count; ++i)
            lengths[kCodeLengthOrder[i]] = static_cast<unsigned char>(in_.get(3));
        if (in_.overrun()) return ended();
        Huffman length_code;
        if (!length_code.build(lengths, 19)) return InflateResult::Invalid;
        std::memset(lengths, 0, sizeof lengths);
        const unsigned total = literal_count + distance_count;
        for (unsigned i = 0; i < total;) {
            const int symbol = length_code.decode(in_);
            if (in_.overrun()) return ended();
            if (symbol < 0) return InflateResult::Invalid;
            if (symbol < 16) {
                lengths[i++] = static_cast<unsigned char>(symbol);
                continue;
            }
            unsigned char value = 0;
            unsigned repeat = 0;
            if (symbol == 16) {
                if (i == 0) return InflateResult::Invalid;
                value = lengths[i - 1];
                repeat = 3 + in_.get(2);
            } else if (symbol == 17) {
                repeat = 3 + in_.get(3);
            } else {
                repeat = 11 + in_.get(7);
            }
            if (repeat > total - i) return InflateResult::Invalid;
            while (repeat--) lengths[i++] = value;
        }
        if (in_.overrun()) return ended();
        if (lengths[256] == 0) return InflateResult::Invalid;  // a block must be able to end
        Huffman literals, distances;
        if (!literals.build(lengths, literal_count) || !distances.build(lengths + literal_count, distance_count))
            return InflateResult::Invalid;
        return codes(literals, distances);
    }

    InflateResult codes(const Huffman& literals, const Huffman& distances) {
        for (;;) {
            const int symbol = literals.decode(in_);
            if (in_.overrun()) return ended();
            if (symbol < 0) return InflateResult::Invalid;
            if (symbol < 256) {
                if (!out_.put(static_cast<unsigned char>(symbol))) return InflateResult::Stopped;
                continue;
            }
            if (symbol == 256) return InflateResult::Done;
            const unsigned l = static_cast<unsigned>(symbol) - 257;
            if (l >= 29) return InflateResult::Invalid;
            const uint32_t length = kLengthBase[l] + in_.get(kLengthExtra[l]);
            const int d = distances.decode(in_);
            if (in_.overrun()) return ended();
            if (d < 0 || d >= 30) return InflateResult::Invalid;
            const uint32_t distance = kDistanceBase[d] + in_.get(kDistanceExtra[d]);
            if (in_.overrun()) return ended();
            bool stopped = false;
            if (!out_.copy(distance, length, stopped)) return InflateResult::Invalid;
            if (stopped) return InflateResult::Stopped;
        }
    }

    BitReader in_;
    Window out_;
};

}  // namespace

uint32_t crc32_update(uint32_t crc, const unsigned char* data, size_t size) {
    static const std::array<uint32_t, 256> table = make_crc_table();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

InflateResult inflate(ByteSource& source, ByteSink& sink) {
    // About 90 KiB of state: on the heap, so that a caller's thread stack is not asked for it.
    auto inflater = std::make_unique<Inflater>(source, sink);
    return inflater->run();
}

}  // namespace standin::unzip
