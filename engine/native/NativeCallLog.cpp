/*
 * Keeps a record of native calls in up to three places: an open file, a listener and a bounded
 * queue in memory. Record feeds them in that order, and each works without the others. The file
 * has its own life cycle: setting one closes the last, and a failed write turns file logging off
 * while the rest carries on.
 */
#include "engine/native/NativeCallLog.h"

#include <utility>

#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"

namespace engine {

const char* NativeCallStatusName(NativeCallStatus status) {
    switch (status) {
        case NativeCallStatus::Ok: return "ok";
        case NativeCallStatus::UnknownClass: return "unknown class";
        case NativeCallStatus::UnknownMethod: return "unknown method";
        case NativeCallStatus::WrongArguments: return "wrong arguments";
        case NativeCallStatus::WrongResultType: return "wrong result type";
        case NativeCallStatus::Failed: return "failed";
    }
    return "?";
}

// The file and listener read the call before it is moved into memory.
void NativeCallLog::Record(NativeCall call) {
    if (out_.is_open()) WriteLine(call);
    if (listener_) listener_(call);
    // Must precede the trimming loop: with a limit of 0 its condition would hold even for an empty
    // deque, and pop_front on that is undefined.
    if (memoryLimit_ == 0) return;
    while (calls_.size() >= memoryLimit_) calls_.pop_front();
    calls_.push_back(std::move(call));
}

// Returns copies, so the result stays valid when old calls are dropped.
std::vector<NativeCall> NativeCallLog::CallsTo(std::string_view method, std::string_view className) const {
    std::vector<NativeCall> out;
    for (const auto& c : calls_)
        if (c.method == method && (className.empty() || c.className == className)) out.push_back(c);
    return out;
}

int NativeCallLog::Count(std::string_view method, std::string_view className) const {
    int n = 0;
    for (const auto& c : calls_)
        if (c.method == method && (className.empty() || c.className == className)) ++n;
    return n;
}

void NativeCallLog::SetMemoryLimit(std::size_t calls) {
    // Lowering the limit from 5 to 2 with 5 calls held drops the oldest 3 at once.
    memoryLimit_ = calls;
    while (calls_.size() > memoryLimit_) calls_.pop_front();
}

bool NativeCallLog::SetFile(const std::filesystem::path& path) {
    // The old file is closed before anything can fail, so a false return leaves no file log
    // running.
    CloseFile();
    if (path.empty()) return true;
    std::string error;
    if (path.has_parent_path() && !FileIO::CreateDirectories(path.parent_path(), &error)) {
        Log::Error("Native call log: cannot create the folder of " + path.string() + ": " + error);
        return false;
    }
    out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_.is_open()) {
        Log::Error("Native call log: cannot open " + path.string());
        return false;
    }
    // Set only after a successful open, which keeps file() empty while nothing is being written.
    path_ = path;
    return true;
}

bool NativeCallLog::WriteToDataFolder() { return SetFile(AppPaths::DataFolder() / kFileName); }

void NativeCallLog::CloseFile() {
    if (out_.is_open()) out_.close();
    // Resets the stream's error flags, which close() leaves set after a failed write.
    out_.clear();
    path_.clear();
}

// The types array runs parallel to args and keeps what JSON numbers lose, such as int against
// long.
nlohmann::json NativeCallLog::ToJson(const NativeCall& call) {
    nlohmann::json args = nlohmann::json::array();
    nlohmann::json types = nlohmann::json::array();
    for (const auto& a : call.args) {
        args.push_back(NativeValueToJson(a));
        types.push_back(NativeTypeName(TypeOf(a)));
    }
    return nlohmann::json{{"frame", call.frame},
                          {"time", call.time},
                          {"class", call.className},
                          {"method", call.method},
                          {"args", std::move(args)},
                          {"types", std::move(types)},
                          {"result", NativeValueToJson(call.result)},
                          {"status", NativeCallStatusName(call.status)}};
}

void NativeCallLog::WriteLine(const NativeCall& call) {
    // Texts from the game need not be valid UTF-8; replace bad bytes rather than throw.
    out_ << ToJson(call).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing each line brings a write error to light in the check below.
    out_.flush();
    if (!out_) {
        // Copied because CloseFile clears path_.
        const std::string path = path_.string();
        // Closed first: the error line below may itself be forwarded to the native layer.
        CloseFile();
        Log::Error("Native call log: writing " + path + " failed; the file log is off");
    }
}

}  // namespace engine
