#pragma once

// The first restaurant's bundled tables loaded by hand, a save store, a player state and the
// economy over it: enough to take cards without booting the game.

#include <memory>
#include <string>

#include "data/DataFixture.h"
#include "support/BundledScene1.h"

class DrawFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        const auto tables = bundled::ContentDir() / "tables/1";
        ASSERT_TRUE(xml_->LoadCardJsonConfig(bundled::ReadFile(tables / "Cards2_1.json")));
        ASSERT_TRUE(xml_->LoadBuildJsonConfig(bundled::ReadFile(tables / "BuildLevel_1.json")));
        ASSERT_TRUE(xml_->LoadHireLevelJsonConfig(bundled::ReadFile(tables / "HireLevel_1.json")));
        ASSERT_TRUE(xml_->LoadFoodLevelJsonConfig(bundled::ReadFile(tables / "FoodLevel_1.json")));
        ASSERT_TRUE(xml_->LoadUpTargetJsonConfig(bundled::ReadFile(tables / "Target2_1.json")));
        ASSERT_TRUE(xml_->LoadSceneDataJsonConfig(bundled::ReadFile(tables / "scene1_1.json")));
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
        UserData::inst = found.ok() && loaded ? loaded : std::make_shared<UserData>();
        GameData::Instance()->Init();
        EnterRestaurant("scene1");
    }

    static Card TableCard(const std::string& id) {
        auto card = Common::GetCardById(id);
        EXPECT_TRUE(card) << id;
        return card ? *card : Card();
    }
};
