#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

// The engine's log stream. Subscribers receive (condition, stack trace, type),
// in subscription order, on the thread that logged (the main thread in practice).
class Log {
public:
    using Listener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Exception(std::string_view message, const Object* context = nullptr);
    // Logs only when the condition fails.
    static void Assert(bool condition, std::string_view message, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {},
                      const Object* context = nullptr);

    // Returns an id for Unsubscribe.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int id);

    // Sinks: the console (stdout/stderr) is on by default; a file sink appends to a path.
    static void SetConsoleEnabled(bool enabled);
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Entries below this type's severity are dropped by the console sink only.
    static void SetConsoleMinimum(LogType type);

    // Counts per type since start, for tests and the headless summary.
    static int Count(LogType type);
    static void ResetCounts();
};

}  // namespace engine
