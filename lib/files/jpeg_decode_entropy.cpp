// Entropy decoding: bits from the stuffed byte stream, Huffman symbols, and the coefficients of one
// block.
#include "jpeg_decode.h"

#include <algorithm>

namespace kt::jpeg {

// A 0xFF data byte is followed by a stuffed 0x00; 0xFF followed by anything else is a marker (a
// restart marker where an interval is set), which restarts DC prediction. Fill bytes before a
// marker are not recognised: the pair is taken as the marker.
int BitInput::next_bit() {
    if (mask == 0x80) {
        for (;;) {
            const int b = in.next();
            if (b != 0xFF) {
                byte = b < 0 ? 0 : static_cast<uint8_t>(b);
                break;
            }
            const int code = in.next();
            if (code <= 0) {
                byte = code == 0 ? 0xFF : 0;
                break;
            }
            for (Component& c : tables.components) c.predictor = 0;
        }
    }
    const int bit = (byte & mask) != 0;
    mask = static_cast<uint8_t>(mask == 0x01 ? 0x80 : mask >> 1);
    return bit;
}

int BitInput::receive(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) value = value * 2 + next_bit();
    return value;
}

namespace {

// The symbol of the next code, or -1 when no code of up to 16 bits matches an entry of the table.
int decode_symbol(BitInput& bits, const HuffmanTable& table) {
    int32_t code = bits.next_bit();
    int length = 0;  // index of the code length: length 1 is index 0
    while (code > table.maxcode[length]) {
        if (++length == 16) return -1;
        code = code * 2 + bits.next_bit();
    }
    const int32_t index = table.valptr[length] + code - table.mincode[length];
    if (index < 0 || index > 255) return -1;
    return table.values[index];
}

// The signed value of a size-bit magnitude category: values below half the range are negative.
int32_t extend(int32_t value, int size) {
    if (size == 0) return 0;
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

// Dequantised coefficients keep the low 16 bits of the product, as the block stores them.
int16_t dequantise(int32_t value, uint8_t quant) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) * quant));
}

}  // namespace

bool decode_block(BitInput& bits, Component& component, int16_t coefficients[64]) {
    std::fill(coefficients, coefficients + 64, int16_t{0});
    const uint8_t* quant = tables.quant + component.quant_offset;

    const int dc_size = decode_symbol(bits, tables.huffman[component.dc_slot]);
    if (dc_size < 0 || dc_size > 11) return false;
    const int32_t difference = extend(bits.receive(dc_size), dc_size);
    // The predictor wraps rather than overflow on data that keeps adding differences.
    component.predictor =
        static_cast<int32_t>(static_cast<uint32_t>(component.predictor) + static_cast<uint32_t>(difference));
    coefficients[0] = dequantise(component.predictor, quant[0]);

    const HuffmanTable& ac = tables.huffman[component.ac_slot];
    for (int k = 1; k < 64;) {
        const int symbol = decode_symbol(bits, ac);
        if (symbol < 0) return false;
        if (symbol == 0x00) break;
        if (symbol == 0xF0) {
            k += 16;
            continue;
        }
        k += symbol >> 4;
        if (k > 63) return false;
        const int size = symbol & 0x0F;
        const int natural = zigzag[k];
        coefficients[natural] = dequantise(extend(bits.receive(size), size), quant[natural]);
        ++k;
    }
    return true;
}

}  // namespace kt::jpeg
