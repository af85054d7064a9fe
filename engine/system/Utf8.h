#pragma once

#include <string>

namespace engine {

// UTF-8 encoding shared by the file readers and the text helpers.
class Utf8 {
public:
    // Appends the code point's UTF-8 bytes (callers pass valid code points).
    static void Append(std::string& out, char32_t codePoint);
};

}  // namespace engine
