#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Where the app keeps its files. The data folder is persistent and writable (saves, stored
// settings, the download cache); the packaged folder holds read-only content shipped with the app.
// Both are normally set once at start from the command line; until then the defaults apply.
class AppPaths {
public:
    // An empty path goes back to the default. Relative paths are made absolute now, so a later
    // change of the working directory does not move the folders.
    static void SetDataFolder(const std::filesystem::path& folder);
    static void SetPackagedFolder(const std::filesystem::path& folder);

    // The folder set, else the default. Neither is created here; the file writers create folders.
    static std::filesystem::path DataFolder();
    static std::filesystem::path PackagedFolder();

    // Makes sure the data folder can hold saves: creates it, writes and removes a small probe
    // file. False, with the reason in error (no log line), when any of that fails.
    static bool ProbeDataFolder(std::string& error);

    // The app's folder name under the user's data home, and the prefix of its temporary folders.
    // The layer above gives it once at start; "app" until then.
    static void SetAppFolderName(std::string name);
    static std::string AppFolderName();

    // Per user: $XDG_DATA_HOME/<app folder name> when that is an absolute path, else
    // ~/.local/share/<app folder name> (home from $HOME, else the password database).
    static std::filesystem::path DefaultDataFolder();
    // The folder "packaged" beside the running executable.
    static std::filesystem::path DefaultPackagedFolder();

    // A new, empty, uniquely named folder under the system's temporary folder, for tests and
    // scratch work, named after the prefix (empty: the app folder name). The caller removes it.
    // Returns an empty path when it could not be created.
    static std::filesystem::path CreateTempFolder(std::string_view prefix = {});
};

}  // namespace engine
