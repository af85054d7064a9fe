#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/system/AppPaths.h"

// A fresh, empty folder for one test, removed with everything in it when the test ends.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "restaurant-test")
        : path_(engine::AppPaths::CreateTempFolder(prefix)) {}
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};
