/*
 * Scrambles and restores text one byte at a time, so the length stays the same and both directions
 * need the same k.
 */
#include "data/CChangeStr.h"

std::uint8_t CChangeStr::jiad(std::uint8_t c, std::uint8_t k) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>((c ^ kMaskA) - k) ^ kMaskB);
}

// Undoes jiad's steps in reverse order: with k 0x10, jiad turns 0x41 into 0xC8, and this gives
// 0x41 again.
std::uint8_t CChangeStr::jied(std::uint8_t c, std::uint8_t k) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>((c ^ kMaskB) + k) ^ kMaskA);
}

std::string CChangeStr::jja(std::string_view str, std::uint8_t k) {
    std::string out(str.size(), '\0');
    for (std::size_t i = 0; i < str.size(); ++i) {
        out[i] = static_cast<char>(jiad(static_cast<std::uint8_t>(str[i]), k));
    }
    return out;
}

std::string CChangeStr::jje(std::string_view str, std::uint8_t k) {
    std::string out(str.size(), '\0');
    for (std::size_t i = 0; i < str.size(); ++i) {
        out[i] = static_cast<char>(jied(static_cast<std::uint8_t>(str[i]), k));
    }
    return out;
}
