#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/DateTime.h"
#include "data/Common.h"
#include "data/DB.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/ShareApi.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "data/tbl_db.h"
#include "engine/frame/DeviceClock.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/AppPaths.h"
#include "engine/system/QualitySettings.h"
#include "engine/system/StoredSettings.h"
#include "simulation/GameManager.h"
#include "simulation/House.h"
#include "startup/globalData.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

// A fresh engine, an empty data folder, the run's tables open with a default configuration (no
// configuration loader: the fixture's root object holds them open, as a registered loader would)
// and a fixed device clock (2024-03-05 06:00 UTC). The save store is made by the test (MakeStore).
class DataFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::DeviceClock::SetFixedTime(kStart);
        engine::AppPaths::SetDataFolder(folder_.Path());
        engine::StoredSettings::UseFolder(folder_.Path());
        ResetStatics();
        root_ = engine::SceneObject::Create("Root");
        tables_ = &RunState::Current();
        // What a new loader starts with; the tables read as loaded while the root object lives.
        tables_->ResetLoaderState();
        tables_->clock.owner = root_->transform();
        tables_->config = std::make_shared<configJson>();
    }
    void TearDown() override {
        db_.reset();
        ResetStatics();
        engine::StoredSettings::UseFolder({});
        engine::AppPaths::SetDataFolder({});
        engine::DeviceClock::ResetToReal();
        GameFixture::TearDown();
    }

    // The engine's quality level is process-wide; the run state is reset by GameFixture.
    static void ResetStatics() { engine::QualitySettings::SetQualityLevel(1); }

    // A save store over the fixture's data folder.
    DB& MakeStore() {
        db_.reset();
        db_ = std::make_unique<DB>();
        return *db_;
    }
    // Drops the store and the player state, as a new start of the app would.
    void Restart() {
        db_.reset();
        UserData::inst().reset();
    }

    // Makes `name` the current restaurant.
    House* EnterRestaurant(const std::string& name) {
        House* house = engine::SceneObject::Create(name)->AddComponent<House>();
        GameManager::Instance()->houseHandle() = house;
        return house;
    }

    std::filesystem::path SaveFolder() const { return folder_.Path() / "gamedb"; }
    // The saved player state as a new start reads it (null when there is none).
    static std::shared_ptr<UserData> Saved() {
        std::shared_ptr<UserData> loaded;
        const SaveLoad found = tbl_db::Load(UserData::type, [&](const std::string& text, std::string& error) {
            loaded = UserData::FromText(text, &error);
            return loaded != nullptr;
        });
        return found.ok() ? loaded : nullptr;
    }

    static constexpr std::chrono::sys_seconds kStart =
        std::chrono::sys_days(std::chrono::year{2024} / 3 / 5) + std::chrono::hours(6);

    TempFolder folder_;
    engine::SceneObject* root_ = nullptr;
    RunState* tables_ = nullptr;
    std::unique_ptr<DB> db_;
};
