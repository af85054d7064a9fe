#pragma once

#include <string>
#include <string_view>

namespace engine {

// ASCII case folding, the same on every machine: only 'A'-'Z' change, whatever the locale,
// and bytes of UTF-8 text pass through untouched.
class AsciiText {
public:
    static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
    static std::string Lower(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
};

}  // namespace engine
