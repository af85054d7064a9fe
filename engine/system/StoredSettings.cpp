/*
 * Keeps typed settings in one process-wide map guarded by a mutex and mirrors them to a JSON file.
 * Accessors lock, make sure the file of the current folder is loaded, then work on the map;
 * changes only mark it dirty until Save writes it out. Loading accepts a file as a whole or not at
 * all, and moves one it can't use out of the way. The helpers that take the state expect the
 * caller to hold the lock.
 */
#include "engine/system/StoredSettings.h"

#include <charconv>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/system/AppPaths.h"
#include "engine/system/BoundedJson.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"

namespace engine {

// File format: one JSON object, each key mapped to {"type": "int" | "float" | "string", "value": ...}.
// Ints are JSON integers; floats are the shortest text that reads back to the same bits
// (std::to_chars), kept as a JSON string so that the JSON reader never rounds them through double
// and infinities survive; strings are JSON strings.

namespace {

using Value = std::variant<int, float, std::string>;
using json = nlohmann::json;

constexpr const char* kFileName = "settings.json";

struct SettingsState {
    // Recursive: a log listener fired from in here may read a setting.
    std::recursive_mutex mutex;
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values;
    std::filesystem::path folder;  // empty: the app's data folder
    // The path the values belong to; when it differs from the resolved path, EnsureLoaded reads
    // again.
    std::filesystem::path loadedFrom;
    bool loaded = false;
    // Set by changes in memory, cleared by a load or a successful Save.
    bool dirty = false;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

// Worked out anew at each call, so a change of the app's data folder is noticed without being
// announced.
std::filesystem::path ResolvePath(const SettingsState& s) {
    return (s.folder.empty() ? AppPaths::DataFolder() : s.folder) / kFileName;
}

std::string FloatText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc{} ? end : buffer);
}

// The whole text must be one number: "1.5" passes, while "1.5x", an empty text and a value out of
// float range fail.
bool ParseFloat(std::string_view text, float& out) {
    if (text.starts_with('+')) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Reads one entry; false (with a reason) when it is not in our format.
bool ParseEntry(const std::string& key, const json& entry, Value& out, std::string& reason) {
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string()) {
        reason = "entry \"" + key + "\" is not {\"type\", \"value\"}";
        return false;
    }
    const auto& type = entry["type"].get_ref<const std::string&>();
    const auto& value = entry["value"];
    if (type == "int") {
        constexpr long long kMax = std::numeric_limits<int>::max();
        constexpr long long kMin = std::numeric_limits<int>::min();
        // The JSON parser stores non-negative integers as unsigned and negative ones as signed, so
        // each needs its own range check: 5 is taken here, -5 below, and 3000000000 by neither.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)) {
            out = static_cast<int>(value.get<std::uint64_t>());
            return true;
        }
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            const auto wide = value.get<long long>();
            if (wide >= kMin && wide <= kMax) {
                out = static_cast<int>(wide);
                return true;
            }
        }
        reason = "entry \"" + key + "\" is not a 32-bit integer";
        return false;
    }
    if (type == "float") {
        float f = 0.0f;
        if (value.is_string() && ParseFloat(value.get_ref<const std::string&>(), f)) {
            out = f;
            return true;
        }
        if (value.is_number()) {  // tolerated for hand-edited files
            out = static_cast<float>(value.get<double>());
            return true;
        }
        reason = "entry \"" + key + "\" is not a float";
        return false;
    }
    if (type == "string") {
        if (value.is_string()) {
            out = value.get<std::string>();
            return true;
        }
        reason = "entry \"" + key + "\" is not a string";
        return false;
    }
    reason = "entry \"" + key + "\" has unknown type \"" + type + "\"";
    return false;
}

// Renames a file we cannot use to "<name>.corrupt" (or "<name>.N.corrupt" when that is taken).
void MoveAside(const std::filesystem::path& path, std::string_view problem) {
    std::string error;
    for (int n = 1; n <= 100; ++n) {
        auto target = path;
        target += n == 1 ? ".corrupt" : "." + std::to_string(n) + ".corrupt";
        if (FileIO::Exists(target)) continue;
        if (FileIO::Move(path, target, &error)) {
            Log::Error("StoredSettings: " + std::string(problem) + "; moved it to " + target.string() +
                       " and starting empty");
            return;
        }
        break;
    }
    Log::Error("StoredSettings: " + std::string(problem) + "; could not move it aside (" +
               (error.empty() ? std::string("too many corrupt copies") : error) + "); starting empty");
}

bool LoadLocked(SettingsState& s) {
    const auto path = ResolvePath(s);
    // The state is complete before anything is logged, so a log listener that reads a setting
    // during the load finds a loaded, empty store instead of starting another load.
    s.values.clear();
    s.loaded = true;
    s.dirty = false;
    s.loadedFrom = path;

    auto read = FileIO::ReadText(path, StoredSettings::kMaxFileBytes);
    if (read.IsMissing()) return true;
    if (!read) {
        MoveAside(path, "cannot read " + path.string() + " (" + read.error + ")");
        return false;
    }
    std::string why;
    auto parsed = BoundedJson::Parse<json>(read.value, &why);
    // A failed parse becomes a discarded value, so both failures below go through the same reason
    // text.
    json root = parsed ? std::move(*parsed) : json(json::value_t::discarded);
    std::string reason;
    if (root.is_discarded()) {
        reason = "not valid JSON (" + why + ")";
    } else if (!root.is_object()) {
        reason = "not a JSON object";
    } else {
        // Entries collect in a local map that replaces the store only when all have parsed. The
        // first bad entry sets reason, which ends the loop and rejects the file, so a half-read
        // store can't be saved over it.
        std::map<std::string, Value, std::less<>> values;
        for (auto it = root.begin(); it != root.end() && reason.empty(); ++it) {
            Value value;
            if (ParseEntry(it.key(), it.value(), value, reason)) values.emplace(it.key(), std::move(value));
        }
        if (reason.empty()) {
            s.values = std::move(values);
            return true;
        }
    }
    MoveAside(path, path.string() + " is corrupt: " + reason);
    return false;
}

// Loads on first use, and again when the data folder was changed since.
void EnsureLoaded(SettingsState& s) {
    if (s.loaded && s.loadedFrom == ResolvePath(s)) return;
    if (s.loaded && s.dirty) {
        Log::Warning("StoredSettings: the data folder changed; unsaved settings of " + s.loadedFrom.string() +
                     " were dropped");
    }
    LoadLocked(s);
}

// A key of another type is treated like a missing one; std::get_if never converts between types.
template <typename T>
T GetTyped(std::string_view key, T defaultValue) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
}

// Loading first matters: a value set before the file was read would be wiped by the later load.
// The store becomes dirty even when the new value equals the old one.
void SetValue(std::string_view key, Value value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    s.dirty = true;
}

}  // namespace

int StoredSettings::GetInt(std::string_view key, int defaultValue) { return GetTyped<int>(key, defaultValue); }

void StoredSettings::SetInt(std::string_view key, int value) { SetValue(key, value); }

float StoredSettings::GetFloat(std::string_view key, float defaultValue) {
    return GetTyped<float>(key, defaultValue);
}

void StoredSettings::SetFloat(std::string_view key, float value) { SetValue(key, value); }

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
    return GetTyped<std::string>(key, std::string(defaultValue));
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    // The variant holds no string_view, so the text is copied and needn't outlive the call.
    SetValue(key, std::string(value));
}

bool StoredSettings::HasKey(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void StoredSettings::DeleteKey(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    // Deleting a missing key changes nothing and leaves the dirty flag alone.
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void StoredSettings::DeleteAll() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    s.values.clear();
    s.dirty = true;
}

// Writes even when nothing is dirty. An int 5 under "a" becomes "a": {"type": "int", "value": 5},
// the shape ParseEntry reads back.
bool StoredSettings::Save() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    json root = json::object();
    for (const auto& [key, value] : s.values) {
        json entry;
        if (const int* i = std::get_if<int>(&value)) {
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            entry = {{"type", "float"}, {"value", FloatText(*f)}};
        } else {
            entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
        root[key] = std::move(entry);
    }
    std::string text;
    try {
        // The strict dump throws on invalid UTF-8. The second dump replaces the bad bytes in the
        // text only; the map keeps the original ones until the next load.
        text = root.dump(2);
    } catch (const json::type_error&) {
        // Keys and strings are meant to be UTF-8; save what we can rather than nothing.
        Log::Warning("StoredSettings: a key or value is not valid UTF-8; its bad bytes are saved as U+FFFD");
        text = root.dump(2, ' ', false, json::error_handler_t::replace);
    }
    text += '\n';
    std::string error;
    // EnsureLoaded has just matched loadedFrom to the current path. On failure the store stays
    // dirty, so the values remain pending for another Save.
    if (!FileIO::WriteTextAtomic(s.loadedFrom, text, &error)) {
        Log::Error("StoredSettings: could not save: " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

// Reads the file even if it's already loaded; unsaved changes are dropped without the warning
// EnsureLoaded gives.
bool StoredSettings::Load() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return LoadLocked(s);
}

void StoredSettings::UseFolder(const std::filesystem::path& folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    s.values.clear();
    // Makes the next access load from the new folder, and keeps EnsureLoaded from warning about
    // the values dropped here.
    s.loaded = false;
    s.dirty = false;
}

// Only resolves the path; it neither loads nor creates the file.
std::filesystem::path StoredSettings::FilePath() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return ResolvePath(s);
}

}  // namespace engine
