#pragma once

// The first restaurant's economy saved once on a data folder in memory (/dev/shm when there is
// one, so the kill tests' many writes spare the disk), for kill tests of the economy's actions.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/RunState.h"
#include "support/DataFixture.h"

class EconomyCrashFixture : public DataFixture {
protected:
    void SetUp() override {
        if (std::filesystem::is_directory("/dev/shm")) {
            std::string pattern = "/dev/shm/restaurant-economy-XXXXXX";
            if (mkdtemp(pattern.data())) memoryFolder_ = pattern;
        }
        DataFixture::SetUp();
        if (!memoryFolder_.empty()) engine::AppPaths::SetDataFolder(memoryFolder_);
        MakeStore().initDB();
        EnterRestaurant("scene1");
        RunState::Current().firstSceneName = "scene1";
        GameData::Instance()->Init();
        UserData::inst()->SetNeedsave(true);
        ASSERT_TRUE(UserData::saveuserData());
    }
    void TearDown() override {
        DataFixture::TearDown();
        std::error_code ec;
        if (!memoryFolder_.empty()) std::filesystem::remove_all(memoryFolder_, ec);
    }
    // A new start on what is on disk.
    void Restart() {
        UserData::inst() = Saved();
        ASSERT_TRUE(UserData::inst());
        GameData::Instance()->Init();
    }
    std::filesystem::path memoryFolder_;
};
