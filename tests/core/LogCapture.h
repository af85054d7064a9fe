/*
 * Subscribes to the engine log on construction, stores type and text of what arrives in order, and
 * unsubscribes on destruction, so its scope decides what a test sees.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/system/Log.h"

// Collects the log entries written while it lives.
class LogCapture {
public:
    struct Entry {
        engine::LogType type;
        std::string text;
    };

    LogCapture() {
        id_ = engine::Log::Subscribe([this](const std::string& condition, const std::string&, engine::LogType type) {
            entries.push_back({type, condition});
        });
    }
    ~LogCapture() { engine::Log::Unsubscribe(id_); }
    // The subscription holds `this`: a copy would receive nothing itself, and its destructor would
    // end the original's subscription.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(engine::LogType type) const {
        int n = 0;
        for (const auto& e : entries) n += e.type == type;
        return n;
    }

    std::vector<Entry> entries;

private:
    int id_ = 0;
};
