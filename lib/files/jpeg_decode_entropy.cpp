// Entropy decoding: Huffman symbols through look-up tables of the leading bits, falling back to the
// bit-serial search for longer codes and next to markers, and the coefficients of one block.
#include "jpeg_decode.h"

#include <cstring>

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

namespace {

// The step for a pattern whose code of `length` bits decodes to `symbol`: a DC size category up to
// 11, or an AC run and size, whose value bits follow the code inside the pattern; the AC end of
// block and run of 16 zeros, which have no value bits; 0 where there is no step.
int32_t step_of(uint32_t pattern, int length, int symbol, bool ac) {
    if (ac && symbol == 0x00) return kEndOfBlock | length;
    if (ac && symbol == 0xF0) return kSixteenZeros | length;
    const int size = ac ? symbol & 0x0F : symbol;
    const int run = ac ? symbol >> 4 : 0;
    if (size > 11 || length + size > kLookaheadBits) return 0;
    const uint32_t bits = (pattern >> (kLookaheadBits - length - size)) & ((1u << size) - 1);
    const int32_t value = extend(static_cast<int32_t>(bits), size);
    return static_cast<int32_t>(static_cast<uint32_t>(value) << 16 | uint32_t(run) << 8 | uint32_t(length + size));
}

// The patterns that begin with the (index + 1)-bit code: the bit-serial search of decode_symbol's
// fallback, run once per prefix rather than once per pattern, so that the table finds what the
// search finds for any table a file can hold, overfull or never filled ones included.
void fill_lookup(const HuffmanTable& table, bool ac, HuffmanLookup& lookup, int32_t code, int index) {
    const int spare = kLookaheadBits - 1 - index;  // pattern bits after the code
    if (code > table.maxcode[index]) {
        if (spare > 0) {
            fill_lookup(table, ac, lookup, code * 2, index + 1);
            fill_lookup(table, ac, lookup, code * 2 + 1, index + 1);
        } else {
            lookup.length[code] = 0;  // longer than the pattern
            lookup.symbol[code] = kNoSymbol;
            lookup.step[code] = 0;
        }
        return;
    }
    const int32_t value_index = table.valptr[index] + code - table.mincode[index];
    const int symbol = value_index >= 0 && value_index <= 255 ? table.values[value_index] : -1;
    const int length = index + 1;
    const uint32_t first = static_cast<uint32_t>(code) << spare;
    for (uint32_t pattern = first; pattern < first + (1u << spare); ++pattern) {
        lookup.length[pattern] = static_cast<uint8_t>(length);
        lookup.symbol[pattern] = symbol < 0 ? kNoSymbol : static_cast<uint16_t>(symbol);
        lookup.step[pattern] = symbol < 0 ? 0 : step_of(pattern, length, symbol, ac);
    }
}

}  // namespace

void build_lookup(const HuffmanTable& table, bool ac, HuffmanLookup& lookup) {
    fill_lookup(table, ac, lookup, 0, 0);
    fill_lookup(table, ac, lookup, 1, 0);
}

namespace {

// The AC coefficients from k on, one symbol at a time through the general decoding: for what the
// steps do not cover (codes or values longer than the look-up, codes matching nothing, bits next to
// a marker or the end of the data). Returns the next k (64 or more once the block is done), or -1.
int decode_ac_symbol(BitInput& bits, const HuffmanTable& ac, const HuffmanLookup& lookup, const uint8_t* quant,
                     int k, int16_t coefficients[64], int& stored) {
    const int symbol = decode_symbol(bits, ac, lookup);
    if (symbol < 0) return -1;
    if (symbol == 0x00) return 64;
    if (symbol == 0xF0) return k + 16;
    k += symbol >> 4;
    if (k > 63) return -1;
    const int size = symbol & 0x0F;
    const int natural = zigzag[k];
    const int16_t value = dequantise(extend(bits.receive(size), size), quant[natural]);
    coefficients[natural] = value;
    stored |= value;
    return k + 1;
}

}  // namespace

int decode_block(BitInput& bits, const HuffmanLookup lookups[4], Component& component, int16_t coefficients[64]) {
    std::memset(coefficients, 0, 64 * sizeof(int16_t));
    const uint8_t* quant = tables.quant + component.quant_offset;

    // DC: a step from the look-up where the window holds it, else symbol and value bit by bit.
    if (bits.count < kLookaheadBits) bits.fill();
    const HuffmanLookup& dc_lookup = lookups[component.dc_slot];
    const int32_t dc_step = bits.count >= kLookaheadBits ? dc_lookup.step[bits.peek(kLookaheadBits)] : 0;
    int32_t difference;
    if (dc_step != 0) {
        bits.take(dc_step & 0xFF);
        difference = dc_step >> 16;
    } else {
        const int dc_size = decode_symbol(bits, tables.huffman[component.dc_slot], dc_lookup);
        if (dc_size < 0 || dc_size > 11) return -1;
        difference = extend(bits.receive(dc_size), dc_size);
    }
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
        int32_t step = 0;
        if (bits.count >= kLookaheadBits) {
            // As many steps as the window holds, with the window in registers.
            uint64_t window = bits.window;
            int count = bits.count;
            while (k < 64 && count >= kLookaheadBits &&
                   (step = ac_lookup.step[window >> (64 - kLookaheadBits)]) != 0) {
                const int taken = step & 0xFF;  // at most kLookaheadBits: never past the window
                window <<= taken;
                count -= taken;
                if (step & kEndOfBlock) {
                    k = 64;
                } else if (step & kSixteenZeros) {
                    k += 16;
                } else {
                    k += (step >> 8) & 0x0F;
                    if (k > 63) return -1;
                    const int natural = zigzag[k];
                    const int16_t value = dequantise(step >> 16, quant[natural]);
                    coefficients[natural] = value;
                    stored |= value;
                    ++k;
                }
            }
            bits.window = window;
            bits.count = count;
        }
        // Out of steps with the block unfinished: top the window up, or decode the symbol that no
        // step covers.
        if (k < 64 && step == 0) k = decode_ac_symbol(bits, ac, ac_lookup, quant, k, coefficients, stored);
        if (k < 0) return -1;
    }
    return stored != 0 ? 1 : 0;
}

}  // namespace kt::jpeg
