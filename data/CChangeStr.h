#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The byte scrambler of the save files. A scrambled text is held as ISO-8859-1: one char per
// byte, every value 0x00 to 0xFF. The masks and the save files' key byte are fixed for good:
// files already on players' devices are read with them.
class CChangeStr {
public:
    static constexpr std::uint8_t kMaskA = 0x5A;
    static constexpr std::uint8_t kMaskB = 0xC3;

    // The UTF-8 bytes of `str`, each scrambled with key byte `k`.
    static std::string jja(std::string_view str, std::uint8_t k);
    // The bytes of the ISO-8859-1 text `str`, each unscrambled with `k`: the original UTF-8 text
    // (not checked here; the save loader checks it).
    static std::string jje(std::string_view str, std::uint8_t k);

    // XOR mask A, minus k modulo 256, XOR mask B.
    static std::uint8_t jiad(std::uint8_t c, std::uint8_t k);
    // The inverse of jiad for every byte value.
    static std::uint8_t jied(std::uint8_t c, std::uint8_t k);
};
