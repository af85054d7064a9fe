/*
 * Works out where the app's data and packaged folders are. The folders set and the app folder name
 * live in one state object behind a mutex, where an empty path means "not set". In that case the
 * getters derive a default on each call from the environment, the user's home or the executable's
 * place, so a default can change between calls while a set folder stays put. ProbeDataFolder tries
 * out whatever DataFolder returns at that moment.
 */
#include "engine/system/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "engine/system/FileIO.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

struct PathState {
    std::mutex mutex;
    std::filesystem::path data;
    std::filesystem::path packaged;
    std::string folderName = "app";
};

// Built on first use, so it also works when called from another file's static initialiser.
PathState& State() {
    static PathState state;
    return state;
}

// An empty path stays empty, which the getters read as "not set". With the working directory
// /srv/app, "x/../data" becomes /srv/app/data.
std::filesystem::path MakeAbsolute(const std::filesystem::path& folder) {
    if (folder.empty() || folder.is_absolute()) return folder.lexically_normal();
    std::error_code ec;
    auto absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder : absolute.lexically_normal();
}

std::filesystem::path HomeFolder() {
    // A HOME that is set but empty counts as missing.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The call can return 0 and still find no entry, hence the test of found. pw_dir points into
    // buffer, so the path returned has to be built before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

void AppPaths::SetDataFolder(const std::filesystem::path& folder) {
    // Done before taking the lock, so the mutex is not held while the working directory is looked
    // up.
    auto absolute = MakeAbsolute(folder);
    std::lock_guard lock(State().mutex);
    State().data = std::move(absolute);
}

void AppPaths::SetPackagedFolder(const std::filesystem::path& folder) {
    auto absolute = MakeAbsolute(folder);
    std::lock_guard lock(State().mutex);
    State().packaged = std::move(absolute);
}

std::filesystem::path AppPaths::DataFolder() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().data.empty()) return State().data;
    }
    // Outside the locked block on purpose: DefaultDataFolder takes the same mutex through
    // AppFolderName, and std::mutex can't be locked twice by one thread.
    return DefaultDataFolder();
}

std::filesystem::path AppPaths::PackagedFolder() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().packaged.empty()) return State().packaged;
    }
    return DefaultPackagedFolder();
}

bool AppPaths::ProbeDataFolder(std::string& error) {
    const std::filesystem::path folder = DataFolder();
    std::error_code ec;
    // The saves hold the account's password: a folder made here is the owner's alone.
    if (std::string why; !FileIO::CreatePrivateDirectories(folder, &why)) {
        error = "data folder " + folder.string() + " can't be made: " + why;
        return false;
    }
    // Root ignores permission bits, so only a real write tells.
    const std::filesystem::path probe = folder / (".write-probe-" + std::to_string(getpid()));
    {
        // The process id in the file name keeps two processes that probe the same folder apart.
        std::FILE* file = std::fopen(probe.c_str(), "wb");
        const bool written = file && std::fputs("probe", file) >= 0;
        // fputs may only fill the buffer, so a full disk can show up no earlier than here. The
        // file is closed even when the write failed.
        const bool closed = file && std::fclose(file) == 0;
        if (!written || !closed) {
            error = "data folder " + folder.string() + " can't be written to";
            // Clean-up as far as possible; its result does not change the error already reported.
            std::filesystem::remove(probe, ec);
            return false;
        }
    }
    // remove returns false without an error when the file is not there, so both results are
    // tested.
    if (!std::filesystem::remove(probe, ec) || ec) {
        error = "data folder " + folder.string() + ": a file written there can't be removed";
        return false;
    }
    return true;
}

void AppPaths::SetAppFolderName(std::string name) {
    // A name, not a path: anything that could climb out of the data home is refused.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        // The name set before stays in use.
        Log::Error("AppPaths: refused the app folder name \"" + name + "\"");
        return;
    }
    std::lock_guard lock(State().mutex);
    State().folderName = std::move(name);
}

std::string AppPaths::AppFolderName() {
    std::lock_guard lock(State().mutex);
    return State().folderName;
}

std::filesystem::path AppPaths::DefaultDataFolder() {
    const std::string name = AppFolderName();
    // XDG says a relative value is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return (base / name).lexically_normal();
    }
    auto home = HomeFolder();
    if (!home.empty()) return (home / ".local" / "share" / name).lexically_normal();
    // No home at all (a bare container): better a scratch folder than the working directory.
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    // The user id keeps users who share the temporary folder apart, as in "app-1000".
    auto fallback = temp / (name + "-" + std::to_string(getuid()));
    Log::Warning("AppPaths: no home folder found; using " + fallback.string() + " as the data folder");
    return fallback;
}

std::filesystem::path AppPaths::DefaultPackagedFolder() {
    std::error_code ec;
    // On Linux this link names the running binary, whatever the working directory or the way it
    // was started. If it can't be read, "packaged" is looked for under the working directory.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return MakeAbsolute("packaged");
    return exe.parent_path() / "packaged";
}

std::filesystem::path AppPaths::CreateTempFolder(std::string_view prefix) {
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    const std::string name = prefix.empty() ? AppFolderName() : std::string(prefix);
    std::string pattern = (temp / (name + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated buffer. It
    // creates the folder in the same step, open to its owner only.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        Log::Error("AppPaths: could not create a temporary folder under " + temp.string());
        return {};
    }
    return std::filesystem::path(buffer.data());
}

}  // namespace engine
