#pragma once

#include <algorithm>
#include <iterator>
#include <string>

// Replaces every lowercase GUID in a log text with "<id>": a new account's identifiers are
// random by design, so two runs compare only with them masked. (No std::regex: g++ 12 warns
// inside it under the sanitizers.)
inline bool IsGuidAt(const std::string& text, std::size_t at) {
    static constexpr std::size_t kDashes[] = {8, 13, 18, 23};
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    if (at + 36 > text.size()) return false;
    for (std::size_t i = 0; i < 36; ++i) {
        const bool dash = std::find(std::begin(kDashes), std::end(kDashes), i) != std::end(kDashes);
        if (dash ? text[at + i] != '-' : !isHex(text[at + i])) return false;
    }
    return true;
}

inline std::string MaskGuids(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (IsGuidAt(text, at)) {
            out += "<id>";
            at += 36;
        } else {
            out += text[at++];
        }
    }
    return out;
}
