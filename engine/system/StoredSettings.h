#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The engine's key-value store for small settings and flags (first-launch marks, cached choices).
// Values live in memory; Save() writes them all to "settings.json" in the store's folder, which
// is the app's data folder unless UseFolder says otherwise.
//
// Typed: a key holds an int, a float or a string, and reading it as another type gives the
// caller's default (an int 1 read with GetFloat is 0.0f, not 1.0f). Setting a key with another
// type replaces the value and its type. HasKey and DeleteKey ignore the type.
//
// The file is loaded on first use (or by Load()), so a Save can never replace settings on disk
// that were not read first. A file that cannot be parsed or read is logged, renamed aside with
// a ".corrupt" suffix (never deleted) and the store starts empty. Main thread only in practice;
// calls are locked all the same.
class StoredSettings {
public:
    // A settings file larger than this is refused by its size (moved aside like a corrupt one).
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 20;

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Empties the store in memory; the file changes at the next Save.
    static void DeleteAll();

    // Writes every value atomically (the old file stays whole if this fails). False on failure,
    // with an error log.
    static bool Save();
    // Replaces the values in memory by the file's. A missing file gives an empty store and true;
    // a corrupt or unreadable one is set aside as above and gives false.
    static bool Load();

    // Points the store at another folder (tests, tools). Values in memory are dropped without
    // saving; the new folder's file is loaded on next use. An empty path means the data folder.
    static void UseFolder(const std::filesystem::path& folder);
    // The file Save writes and Load reads.
    static std::filesystem::path FilePath();
};

}  // namespace engine
