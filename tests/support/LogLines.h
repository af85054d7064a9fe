#pragma once

// Questions about the log lines a fixture collected (EngineFixture::logs_).

#include <cstddef>

#include "engine/system/Log.h"

namespace support {

// The longest entry of the type (0 for none).
template <class Entries>
std::size_t LongestLog(const Entries& logs, engine::LogType type) {
    std::size_t longest = 0;
    for (const auto& l : logs)
        if (l.type == type && l.text.size() > longest) longest = l.text.size();
    return longest;
}

}  // namespace support
