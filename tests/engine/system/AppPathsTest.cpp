/*
 * Checks where the app keeps its data: the default folder built from the environment and the app's
 * folder name, the folders set by hand, and fresh temporary folders. AppPaths and the environment
 * are shared by the whole process, so two scope guards change the folder name and the variables
 * and put the old values back at the end of each scope. Folders set by hand have no guard; the
 * test that sets them clears them with an empty path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"

namespace {

using engine::AppPaths;

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied because the pointer from getenv may become invalid once setenv or
    // unsetenv runs. The name is kept as a bare pointer and must outlive the guard, as a literal
    // does.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that was unset is removed again rather than set to an empty text, which programs
    // can tell apart.
    ~EnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Gives the app folder name for one scope (the app sets its own once at start).
class FolderName {
public:
    // The old name is read in the initialiser list, before the body replaces it.
    explicit FolderName(std::string name) : old_(AppPaths::AppFolderName()) { AppPaths::SetAppFolderName(std::move(name)); }
    ~FolderName() { AppPaths::SetAppFolderName(old_); }

private:
    std::string old_;
};

TEST(AppPaths, DefaultDataFolderFollowsXdgThenHome) {
    FolderName name("restaurant");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only when it is an absolute path. A relative, empty or unset value
    // falls back to .local/share under HOME, and a trailing slash on HOME does not end up doubled.
    for (const Case& c : {Case{"/xdg/data", "/home/cook", "/xdg/data/restaurant"},
                          Case{"relative/data", "/home/cook", "/home/cook/.local/share/restaurant"},
                          Case{"", "/home/cook", "/home/cook/.local/share/restaurant"},
                          Case{nullptr, "/home/cook/", "/home/cook/.local/share/restaurant"}}) {
        SCOPED_TRACE(c.expected);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(AppPaths::DefaultDataFolder(), std::filesystem::path(c.expected));
    }
}

TEST(AppPaths, TheDataFolderIsNamedAfterTheAppAndOnlyANameIsTaken) {
    EnvVar xdg("XDG_DATA_HOME", "/xdg");
    FolderName name("kitchen");
    EXPECT_EQ(AppPaths::DefaultDataFolder(), std::filesystem::path("/xdg/kitchen"));
    // Each of these is empty, a dot entry or contains a slash, so it could lead elsewhere than one
    // folder below the data root. It is refused and the earlier name stays.
    for (const char* bad : {"", ".", "..", "a/b", "/abs"}) {
        SCOPED_TRACE(bad);
        AppPaths::SetAppFolderName(bad);
        EXPECT_EQ(AppPaths::AppFolderName(), "kitchen");
    }
    const auto temp = AppPaths::CreateTempFolder();
    ASSERT_FALSE(temp.empty());
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(temp.filename().string().rfind("kitchen-", 0), 0u) << temp;
    std::filesystem::remove_all(temp);
}

TEST(AppPaths, SetFoldersAreAbsoluteAndEmptyMeansDefault) {
    EnvVar xdg("XDG_DATA_HOME", "/xdg");
    FolderName name("restaurant");
    AppPaths::SetDataFolder("some/data");
    EXPECT_EQ(AppPaths::DataFolder(), (std::filesystem::current_path() / "some/data").lexically_normal());
    // An empty path removes the override, and the default is worked out from the environment
    // again.
    AppPaths::SetDataFolder({});
    EXPECT_EQ(AppPaths::DataFolder(), std::filesystem::path("/xdg/restaurant"));

    AppPaths::SetPackagedFolder("/opt/restaurant/packaged");
    EXPECT_EQ(AppPaths::PackagedFolder(), std::filesystem::path("/opt/restaurant/packaged"));
    AppPaths::SetPackagedFolder({});
    EXPECT_EQ(AppPaths::PackagedFolder().filename(), "packaged");
    EXPECT_TRUE(AppPaths::PackagedFolder().is_absolute());
}

TEST(AppPaths, TempFoldersAreFreshAndDistinct) {
    const auto a = AppPaths::CreateTempFolder("apppaths");
    const auto b = AppPaths::CreateTempFolder("apppaths");
    // An empty path means that creation failed, so this is checked before anything is inspected or
    // removed.
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::is_directory(a));
    EXPECT_TRUE(std::filesystem::is_empty(a));
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

}  // namespace
