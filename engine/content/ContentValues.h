#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Counts the JSON values of a content text without building a tree, so that a file within the
// size limit but of hundreds of thousands of values is refused before it takes tens of
// megabytes as one.
class ContentValues {
public:
    // False when the text holds more than `max` values; true otherwise, also for a text that is
    // not JSON (the tree reader then says why).
    static bool AtMost(std::string_view text, std::size_t max);
};

}  // namespace engine
