/*
 * Turns a resource key into a path below a folder by checking the key's text alone; the file
 * system is not consulted.
 */
#include "startup/CachePath.h"

namespace {

bool Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

bool CachePath::IsSafe(std::string_view key, std::string* why) {
    if (key.empty()) return Fail(why, "empty path");
    if (key.front() == '/') return Fail(why, "absolute path");
    if (key.find('\\') != std::string_view::npos) return Fail(why, "backslash in path");
    if (key.find('\0') != std::string_view::npos) return Fail(why, "NUL in path");
    std::size_t start = 0;
    // The piece after the last slash is checked too: "a/.." gives "a" and then "..", which is
    // refused, while "a..b" passes because only a whole segment counts.
    while (start <= key.size()) {
        std::size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        if (key.substr(start, end - start) == "..") return Fail(why, "\"..\" in path");
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> CachePath::Under(const std::filesystem::path& folder, std::string_view key,
                                                      std::string* why) {
    if (!IsSafe(key, why)) return std::nullopt;
    return folder / std::filesystem::path(std::string(key));
}
