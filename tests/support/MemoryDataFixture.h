#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/system/AppPaths.h"
#include "support/DataFixture.h"

// A DataFixture whose data folder lies in memory (/dev/shm) where there is one, so that kill tests
// can save thousands of times in their few seconds; the folder goes with the test. `Restart` is a
// new start of the game on what is on disk.
class MemoryDataFixture : public DataFixture {
protected:
    // `name` tells the folder apart ("restaurant-<name>-XXXXXX").
    void SetUpIn(const std::string& name) {
        if (std::filesystem::is_directory("/dev/shm")) {
            std::string pattern = "/dev/shm/restaurant-" + name + "-XXXXXX";
            if (mkdtemp(pattern.data())) memoryFolder_ = pattern;
        }
        DataFixture::SetUp();
        if (!memoryFolder_.empty()) engine::AppPaths::SetDataFolder(memoryFolder_);
    }
    void TearDown() override {
        DataFixture::TearDown();
        std::error_code ec;
        if (!memoryFolder_.empty()) std::filesystem::remove_all(memoryFolder_, ec);
    }
    void Restart() {
        UserData::inst() = Saved();
        ASSERT_TRUE(UserData::inst());
        GameData::Instance()->Init();
    }
    std::filesystem::path memoryFolder_;
};
