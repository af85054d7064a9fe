/*
 * Turns each log entry into a line and hands it to the console, an optional file and the
 * subscribed listeners. The short calls lead to Write, which counts the entry and feeds the sinks
 * under one mutex, then calls the listeners after letting go of it. Settings, sinks, listeners and
 * counts live in one shared LogState, which the other calls reach under the same mutex.
 */
#include "engine/system/Log.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

#include "engine/system/ModulePort.h"
#include "engine/system/ObjectPort.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;  // background tools (the content server) may log from their threads
    // Ids only grow and the map is sorted by id, so walking it gives subscription order.
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    bool console = true;
    // A rank from 0 to 2, where 2 lets every type through.
    int consoleMinimumRank = 2;
    std::ofstream file;
    // Indexed by the numeric value of LogType, so a new type needs another slot.
    std::array<int, 5> counts{};
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

// Lower is more severe, for the console filter.
int Rank(LogType type) {
    switch (type) {
        case LogType::Exception:
        case LogType::Error:
        case LogType::Assert: return 0;
        case LogType::Warning: return 1;
        case LogType::Log: return 2;
    }
    return 2;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Log::Info(std::string_view message, const Object* context) { Write(LogType::Log, message, {}, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogType::Warning, message, {}, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogType::Error, message, {}, context); }
void Log::Exception(std::string_view message, const Object* context) {
    Write(LogType::Exception, message, {}, context);
}
void Log::Assert(bool condition, std::string_view message, const Object* context) {
    if (!condition) Write(LogType::Assert, message, {}, context);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace, const Object* context) {
    auto& s = State();
    std::map<int, Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        ++s.counts[static_cast<std::size_t>(type)];
        std::string line = std::string("[") + LogTypeName(type) + "] ";
        if (context) {
            // The mutex is held here, so LogName must not log: the same thread cannot lock a
            // std::mutex twice.
            const std::string name = ModulePort<ObjectPort>::Get().LogName(*context);
            if (!name.empty()) line += "(" + name + ") ";
        }
        line += message;
        // With the minimum at Warning (rank 1), a Log entry (2) is dropped and an Error (0)
        // passes, going to stderr. The count, the file and the listeners are not affected.
        if (s.console && Rank(type) <= s.consoleMinimumRank) {
            auto& out = Rank(type) == 0 ? std::cerr : std::cout;
            out << line << '\n';
            if (!stackTrace.empty()) out << stackTrace << '\n';
            out.flush();
        }
        if (s.file.is_open()) {
            s.file << line << '\n';
            if (!stackTrace.empty()) s.file << stackTrace << '\n';
            s.file.flush();
        }
        // Copied so that a listener may subscribe or unsubscribe during the loop. One removed
        // meanwhile can still receive this entry.
        listeners = s.listeners;
    }
    // Listeners run outside the lock so they may log themselves.
    const std::string condition(message);
    const std::string trace(stackTrace);
    for (auto& [id, listener] : listeners) {
        try {
            listener(condition, trace, type);
        } catch (...) {
            // A faulty listener must not take the log stream down with it.
        }
    }
}

int Log::Subscribe(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so a stale one cannot remove a later listener.
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::Unsubscribe(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown id erases nothing.
    s.listeners.erase(id);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::SetConsoleMinimum(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleMinimumRank = Rank(type);
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Opening a stream that is already open fails, so the old file goes first. If the new path
    // then cannot be opened, no file sink is left.
    if (s.file.is_open()) s.file.close();
    s.file.open(path, std::ios::out | std::ios::app | std::ios::binary);
    return s.file.is_open();
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
}

int Log::Count(LogType type) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.counts[static_cast<std::size_t>(type)];
}

void Log::ResetCounts() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.counts.fill(0);
}

}  // namespace engine
