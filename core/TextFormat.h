#pragma once

#include <string>
#include <string_view>
#include <vector>

// Composite formatting of the localised texts: "{n}" (optionally "{n,width}", right-aligned, or
// "{n,-width}") takes the n-th value; "{{" and "}}" are one brace. A placeholder beyond the
// values, or a broken one, stays as written (warning logged) rather than losing the text.
class TextFormat {
public:
    static std::string Format(std::string_view text, const std::vector<std::string>& values);
};
