// Unlocking a restaurant on the map for one key: checked, spent and unlocked in memory, saved once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "data/SceneKeyUnlock.h"
#include "support/DataFixture.h"

namespace {

using Result = SceneKeyUnlock::Result;

// Three restaurants in the table with only scene1 open at first, so scene2 and scene3 are there to
// be unlocked and scene9 has no row.
class KeyUnlock : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        for (const char* name : {"scene1", "scene2", "scene3"}) {
            SceneData row;
            row.name = name;
            tables_->sceneDataDic.insert_or_assign(name, row);
        }
        MakeStore().initDB();
        EnterRestaurant("scene1");
        tables_->firstSceneName = "scene1";
        data_ = GameData::Instance();
        data_->Init();
    }
    // Looks at the list in memory; what reached the disk is read separately through Saved().
    bool Unlocked(const std::string& scene) const {
        const auto& list = *data_->_unlockSceneList;
        return std::find(list.begin(), list.end(), scene) != list.end();
    }
    GameData* data_ = nullptr;
};

TEST_F(KeyUnlock, AKeyUnlocksALockedRestaurantOfTheTableAndIsOnDiskAtOnce) {
    struct Case {
        const char* what;
        const char* scene;
        int keys;
        Result result;
    };
    // The cases run in order on one player and build on each other: "unlocked already" is refused
    // only because "a key" opened scene2 before it.
    const Case cases[] = {
        {"no key", "scene2", 0, Result::NoKey},
        {"a key", "scene2", 1, Result::Unlocked},
        {"unlocked already", "scene2", 1, Result::Refused},
        {"no such row", "scene9", 1, Result::Refused},
        {"no name", "", 1, Result::Refused},
        {"the second key", "scene3", 2, Result::Unlocked},
    };
    for (const Case& c : cases) {
        // RefreshSceneKey takes a change and not a total, so the difference is passed. After "a
        // key" the count is 0, and the next case asks for 1, which adds 1.
        data_->RefreshSceneKey(c.keys - data_->_keyCount);
        const bool before = Unlocked(c.scene);
        EXPECT_EQ(SceneKeyUnlock::Unlock(c.scene), c.result) << c.what;
        const bool spent = c.result == Result::Unlocked;
        EXPECT_EQ(data_->_keyCount, spent ? c.keys - 1 : c.keys) << c.what;
        // A refusal must leave the list as it was: scene2 stays open and scene9 stays out.
        EXPECT_EQ(Unlocked(c.scene), before || spent) << c.what;
        if (!spent) continue;
        // Nothing here asks for a save, so the spent key and the opened restaurant can be on disk
        // only if Unlock wrote them itself.
        const std::shared_ptr<UserData> saved = Saved();
        ASSERT_TRUE(saved) << c.what;
        EXPECT_EQ(saved->sceneKeyCount(), c.keys - 1) << c.what;
        const auto& list = *saved->unlockSceneList();
        EXPECT_NE(std::find(list.begin(), list.end(), c.scene), list.end()) << c.what;
    }
}

}  // namespace
