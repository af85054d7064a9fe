#pragma once

// The first restaurant's bundled tables loaded by hand, a save store, a player state and the
// economy over it: enough to take cards without booting the game.

#include <memory>
#include <string>

#include "data/DataFixture.h"
#include "startup/XMLRoot.h"
#include "support/BundledScene1.h"

class DrawFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The configuration loader's own table parsers fill the run's tables; the loader holds
        // them open from here on.
        XMLRoot* loader = root_->AddComponent<XMLRoot>()->OnInit();
        // There is no download queue here: the loader's first job, fetching the language table,
        // would only fail and log it on the first frame of every test.
        loader->StopRoutine("LoadBaseRes");
        tables_->config = std::make_shared<configJson>();
        const auto tables = bundled::ContentDir() / "tables/1";
        ASSERT_TRUE(loader->LoadCardJsonConfig(bundled::ReadFile(tables / "Cards2_1.json")));
        ASSERT_TRUE(loader->LoadBuildJsonConfig(bundled::ReadFile(tables / "BuildLevel_1.json")));
        ASSERT_TRUE(loader->LoadHireLevelJsonConfig(bundled::ReadFile(tables / "HireLevel_1.json")));
        ASSERT_TRUE(loader->LoadFoodLevelJsonConfig(bundled::ReadFile(tables / "FoodLevel_1.json")));
        ASSERT_TRUE(loader->LoadUpTargetJsonConfig(bundled::ReadFile(tables / "Target2_1.json")));
        ASSERT_TRUE(loader->LoadSceneDataJsonConfig(bundled::ReadFile(tables / "scene1_1.json")));
        MakeStore();
        StartPlayer();
    }

    // The player state from the save file when there is one, else a new one; the economy over it.
    void StartPlayer() {
        std::shared_ptr<UserData> loaded;
        const SaveLoad found = tbl_db::Load(UserData::type, [&](const std::string& text, std::string& error) {
            loaded = UserData::FromText(text, &error);
            return loaded != nullptr;
        });
        UserData::inst() = found.ok() && loaded ? loaded : std::make_shared<UserData>();
        GameData::Instance()->Init();
        EnterRestaurant("scene1");
    }

    // The saved player state as a new start reads it (null when there is none).
    static std::shared_ptr<UserData> Saved() {
        std::shared_ptr<UserData> loaded;
        const SaveLoad found = tbl_db::Load(UserData::type, [&](const std::string& text, std::string& error) {
            loaded = UserData::FromText(text, &error);
            return loaded != nullptr;
        });
        return found.ok() ? loaded : nullptr;
    }

    static Card TableCard(const std::string& id) {
        auto card = Common::GetCardById(id);
        EXPECT_TRUE(card) << id;
        return card ? *card : Card();
    }
};
