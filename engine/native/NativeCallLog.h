#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/native/NativeValue.h"

namespace engine {

// How a call into the native layer went.
enum class NativeCallStatus { Ok, UnknownClass, UnknownMethod, WrongArguments, WrongResultType, Failed };

const char* NativeCallStatusName(NativeCallStatus status);

// One call into the native layer, as made by the game.
struct NativeCall {
    std::string className;
    std::string method;
    std::vector<NativeValue> args;
    NativeValue result;
    NativeCallStatus status = NativeCallStatus::Ok;
    std::int64_t frame = 0;  // the engine's frame count when the call was made
    double time = 0.0;       // the engine's unscaled time, seconds
};

// Every call made into the native layer: kept in memory for tests and tools, and written as one JSON
// object per line to a file when one is set. Main thread only, like the calls themselves.
class NativeCallLog {
public:
    // The file's name in the app's data folder.
    static constexpr const char* kFileName = "native_calls.jsonl";

    void Record(NativeCall call);
    // Told of each call as it is recorded, in order with whatever else the caller does (a test
    // interleaving the native calls with its own records). None by default.
    using Listener = std::function<void(const NativeCall&)>;
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    const std::deque<NativeCall>& calls() const { return calls_; }
    // The calls to one method (of any class when className is empty), oldest first.
    std::vector<NativeCall> CallsTo(std::string_view method, std::string_view className = {}) const;
    int Count(std::string_view method, std::string_view className = {}) const;
    void Clear() { calls_.clear(); }

    // The memory log keeps the newest calls up to this many (default 100000); 0 keeps none.
    void SetMemoryLimit(std::size_t calls);
    std::size_t memoryLimit() const { return memoryLimit_; }

    // Starts writing to this file, replacing what it held (the log is this run's). An empty path
    // stops writing. False, with an error log, when the file cannot be opened.
    bool SetFile(const std::filesystem::path& path);
    // SetFile with kFileName in AppPaths::DataFolder().
    bool WriteToDataFolder();
    void CloseFile();
    const std::filesystem::path& file() const { return path_; }

    // One line, members in name order: {"args":[30],"class":"...","frame":3,"method":"vibrator",
    // "result":null,"status":"ok","time":0.05,"types":["long"]}
    static nlohmann::json ToJson(const NativeCall& call);

private:
    void WriteLine(const NativeCall& call);

    std::deque<NativeCall> calls_;
    std::size_t memoryLimit_ = 100000;
    std::filesystem::path path_;
    std::ofstream out_;
    Listener listener_;
};

}  // namespace engine
