/*
 * Whole-string folding and comparison, built byte by byte on the single-character Lower.
 */
#include "engine/system/AsciiText.h"

namespace engine {

std::string AsciiText::Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

bool AsciiText::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding does not change the length, so different sizes settle it.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool AsciiText::StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    // The size test keeps a short text from matching; an empty prefix matches any text.
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace engine
