/*
 * Measures how deeply JSON text is nested without parsing it, and cuts parser error messages to a
 * bounded length.
 */
#include "engine/system/BoundedJson.h"

namespace engine {

// Returns the index of the first bracket that goes too deep: "[[[" with maxDepth 2 gives 2.
std::optional<std::size_t> BoundedJson::DepthExceededAt(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is ignored, which keeps the unsigned count from
            // wrapping. Bracket kinds are not matched up here.
            --depth;
        }
    }
    return std::nullopt;
}

std::string BoundedJson::Reason(const char* what) {
    std::string_view text = what ? what : "";
    if (text.starts_with("[json.exception.")) {
        if (const auto close = text.find("] "); close != std::string_view::npos) text.remove_prefix(close + 2);
    }
    // The reason quotes the offending token, which may be as long as the input.
    return Shorten(std::string(text), 200);
}

std::string BoundedJson::Shorten(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    const std::size_t size = text.size();
    std::size_t cut = max;
    // Never cut inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // If a two-byte character fills bytes 3 and 4 and max is 4, the cut moves back to 3. The note
    // added below comes on top of max.
    text.resize(cut);
    return text + "... (" + std::to_string(size) + " bytes)";
}

}  // namespace engine
