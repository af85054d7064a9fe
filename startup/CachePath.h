#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Resource keys come from the server (resource lists, version tables) and end up as file paths in
// the download cache. Only plain relative keys that stay inside the folder are accepted.
class CachePath {
public:
    // Relative and "/"-separated: not empty, not starting with "/", no ".." segment, no backslash,
    // no NUL. *why says what is wrong.
    static bool IsSafe(std::string_view key, std::string* why = nullptr);
    // folder / key, or nothing when the key is not safe (*why set; nothing logged here).
    static std::optional<std::filesystem::path> Under(const std::filesystem::path& folder, std::string_view key,
                                                      std::string* why = nullptr);
};
