#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Outside text (node names, member names, paths from input scripts and content files) as it goes
// into a log line: a name of megabytes must not make a line of megabytes.
class LogText {
public:
    static constexpr std::size_t kMaxName = 160;

    // The text as it is when it has at most `max` bytes; else its first bytes (never half a UTF-8
    // character), "..." and its full length: "aaaa... (8000000 bytes)".
    static std::string Cut(std::string_view text, std::size_t max = kMaxName);
};

}  // namespace engine
