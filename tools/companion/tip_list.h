// The tip table: 135 entries by two authors, each text kept scrambled in the program and
// unscrambled only for display.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace ktw {

inline constexpr int kTipCount = 135;
inline constexpr size_t kMaxTipLength = 200;

// The byte at position i, mixed with a key that depends on the position, so that no text is
// readable in the program file; one stored byte for each character.
constexpr unsigned char tip_key(size_t i) { return static_cast<unsigned char>(0xA5 ^ (i * 29 + 7)); }

class ScrambledText {
public:
    // Built while compiling: a text that does not fit fails the build.
    consteval ScrambledText(const char* plain) {
        while (plain[length_]) {
            if (length_ == kMaxTipLength) throw "tip text too long";
            bytes_[length_] = static_cast<unsigned char>(static_cast<unsigned char>(plain[length_]) ^ tip_key(length_));
            ++length_;
        }
    }
    size_t size() const { return length_; }
    const unsigned char* stored() const { return bytes_.data(); }
    std::string Unscramble() const {
        std::string text(length_, '\0');
        for (size_t i = 0; i < length_; ++i) text[i] = static_cast<char>(bytes_[i] ^ tip_key(i));
        return text;
    }

private:
    std::array<unsigned char, kMaxTipLength> bytes_{};
    size_t length_ = 0;
};

struct TTipEntry {
    int Author;  // 1: Orvin's set, 2: Marlis's set
    ScrambledText Text;
};

// Entries 1 to 135 are TipList[0] to TipList[134].
extern const TTipEntry TipList[kTipCount];

}  // namespace ktw
