// Entropy decoding: Huffman symbols through look-up tables of the leading bits, falling back to the
// bit-serial search for longer codes and next to markers, and the coefficients of one block.
#include "jpeg_decode.h"

#include <algorithm>

namespace kt::jpeg {

void BitInput::pass_marker() {
    for (Component& c : tables.components) c.predictor = 0;
    at_marker = false;
    fill();
}

namespace {

// The bit-serial search from a code of length index + 1 already read that matches no code of that
// length: one more bit at a time up to 16. The symbol, or -1 when no code matches an entry.
int search_from(BitInput& bits, const HuffmanTable& table, int32_t code, int length) {
    while (code > table.maxcode[length]) {
        if (++length == 16) return -1;
        code = code * 2 + bits.next_bit();
    }
    const int32_t index = table.valptr[length] + code - table.mincode[length];
    if (index < 0 || index > 255) return -1;
    return table.values[index];
}

// The symbol of the next code, or -1 when no code of up to 16 bits matches an entry of the table.
// The look-up is used only where the window holds all the bits it looks at, or where the data has
// ended (its zeros are the bits the search would read); next to a marker the search goes bit by bit,
// so that the marker is passed only when a bit after it is taken.
inline int decode_symbol(BitInput& bits, const HuffmanTable& table, const HuffmanLookup& lookup) {
    if (bits.count < kLookaheadBits) bits.fill();
    if (bits.count < kLookaheadBits && !bits.exhausted) return search_from(bits, table, bits.next_bit(), 0);
    const uint32_t pattern = bits.peek(kLookaheadBits);
    const int length = lookup.length[pattern];
    if (length == 0) {
        bits.take(kLookaheadBits);
        return search_from(bits, table, static_cast<int32_t>(pattern), kLookaheadBits - 1);
    }
    bits.take(length);
    const int symbol = lookup.symbol[pattern];
    return symbol == kNoSymbol ? -1 : symbol;
}

// The signed value of a size-bit magnitude category: values below half the range are negative.
inline int32_t extend(int32_t value, int size) {
    if (size == 0) return 0;
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

// Dequantised coefficients keep the low 16 bits of the product, as the block stores them.
inline int16_t dequantise(int32_t value, uint8_t quant) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) * quant));
}

}  // namespace

// Each pattern is run through the bit-serial search of decode_symbol's fallback, so that the table
// finds what the search finds for any table a file can hold, overfull or never filled ones included.
void build_lookup(const HuffmanTable& table, HuffmanLookup& lookup) {
    for (uint32_t pattern = 0; pattern < (1u << kLookaheadBits); ++pattern) {
        uint8_t length = 0;
        uint16_t symbol = kNoSymbol;
        int32_t code = static_cast<int32_t>(pattern >> (kLookaheadBits - 1));
        for (int l = 0; l < kLookaheadBits; ++l) {
            if (code <= table.maxcode[l]) {
                const int32_t index = table.valptr[l] + code - table.mincode[l];
                length = static_cast<uint8_t>(l + 1);
                if (index >= 0 && index <= 255) symbol = table.values[index];
                break;
            }
            if (l + 1 < kLookaheadBits) code = code * 2 + static_cast<int32_t>((pattern >> (kLookaheadBits - 2 - l)) & 1);
        }
        lookup.length[pattern] = length;
        lookup.symbol[pattern] = symbol;

        // A coefficient step: a symbol with a value (not an end of block, which has none, nor a run
        // of 16 zeros) whose value bits follow the code inside the pattern.
        const int size = symbol & 0x0F;
        int32_t step = 0;
        if (length > 0 && symbol != kNoSymbol && size > 0 && length + size <= kLookaheadBits) {
            const int32_t bits = static_cast<int32_t>((pattern >> (kLookaheadBits - length - size)) & ((1u << size) - 1));
            const int32_t value = extend(bits, size);
            step = static_cast<int32_t>(static_cast<uint32_t>(value) << 16 | uint32_t(symbol >> 4) << 8 | uint32_t(length + size));
        }
        lookup.coefficient[pattern] = step;
    }
}

int decode_block(BitInput& bits, const HuffmanLookup lookups[4], Component& component, int16_t coefficients[64]) {
    std::fill(coefficients, coefficients + 64, int16_t{0});
    const uint8_t* quant = tables.quant + component.quant_offset;

    const int dc_size = decode_symbol(bits, tables.huffman[component.dc_slot], lookups[component.dc_slot]);
    if (dc_size < 0 || dc_size > 11) return -1;
    const int32_t difference = extend(bits.receive(dc_size), dc_size);
    // The predictor wraps rather than overflow on data that keeps adding differences.
    component.predictor =
        static_cast<int32_t>(static_cast<uint32_t>(component.predictor) + static_cast<uint32_t>(difference));
    coefficients[0] = dequantise(component.predictor, quant[0]);

    const HuffmanTable& ac = tables.huffman[component.ac_slot];
    const HuffmanLookup& ac_lookup = lookups[component.ac_slot];
    int stored = 0;  // the OR of the AC coefficients stored
    int k = 1;
    while (k < 64) {
        if (bits.count < kLookaheadBits) bits.fill();
        if (bits.count >= kLookaheadBits) {
            // As many coefficient steps as the window holds, with the window in registers.
            uint64_t window = bits.window;
            int count = bits.count;
            int32_t step = 0;
            while (count >= kLookaheadBits && (step = ac_lookup.coefficient[window >> (64 - kLookaheadBits)]) != 0) {
                const int taken = step & 0xFF;  // at most kLookaheadBits: never past the window
                window <<= taken;
                count -= taken;
                k += (step >> 8) & 0x0F;
                if (k > 63) return -1;
                const int natural = zigzag[k];
                const int16_t value = dequantise(step >> 16, quant[natural]);
                coefficients[natural] = value;
                stored |= value;
                if (++k == 64) break;
            }
            bits.window = window;
            bits.count = count;
            if (k == 64) break;
            if (step != 0) continue;  // the window ran low: top it up
        }
        // A symbol the steps do not cover: an end of block, a run of 16 zeros, a code or value
        // longer than the look-up, a code matching nothing, or bits next to a marker or the end.
        const int symbol = decode_symbol(bits, ac, ac_lookup);
        if (symbol < 0) return -1;
        if (symbol == 0x00) break;
        if (symbol == 0xF0) {
            k += 16;
            continue;
        }
        k += symbol >> 4;
        if (k > 63) return -1;
        const int size = symbol & 0x0F;
        const int natural = zigzag[k];
        const int16_t value = dequantise(extend(bits.receive(size), size), quant[natural]);
        coefficients[natural] = value;
        stored |= value;
        ++k;
    }
    return stored != 0 ? 1 : 0;
}

}  // namespace kt::jpeg
