// Collecting the offline money is one action: checked, applied in memory, saved once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CFunc.h"
#include "data/OfflineCollect.h"
#include "data/RunState.h"
#include "engine/system/StoredSettings.h"
#include "support/DataFixture.h"

namespace {

class OfflineCollection : public DataFixture {
protected:
    // The restaurant starts with 100, in memory and on disk. The counter joins last, so the
    // set-up's own money change isn't counted.
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        EnterRestaurant("scene1");
        economy_ = GameData::Instance();
        economy_->Init();
        economy_->RefreshMoney(100);
        ASSERT_TRUE(UserData::saveuserData());
        RunState::Current().announcements.moneyChanged.JoinPlain(countMoney_);
    }
    // A restaurant without an entry reads as 0.
    static int MoneyOnDisk(const UserData& saved) {
        const int* money = saved.moneyDic()->get("scene1");
        return money ? *money : 0;
    }

    GameData* economy_ = nullptr;
    int moneyChanges_ = 0;
    Announcement<>::Handler countMoney_ = [this] { ++moneyChanges_; };
};

TEST_F(OfflineCollection, TheMoneyMovesWholeAndIsOnDiskBeforeAnythingShowsIt) {
    economy_->RefreshOfflineMoney(40);
    economy_->RefreshOfflineTime(300);
    moneyChanges_ = 0;

    // The test never saves after this call, so the 140 found on disk below and the cleared mark
    // are the work of Collect itself.
    const OfflineCollect::Outcome got = OfflineCollect::Collect();
    EXPECT_TRUE(got.collected);
    EXPECT_EQ(got.money, 40);
    EXPECT_EQ(got.seconds, 300);
    EXPECT_TRUE(got.first);
    EXPECT_EQ(economy_->Money(), 140);
    EXPECT_EQ(economy_->SceneOfflineMoney(), 0);
    EXPECT_EQ(economy_->SceneOfflineTime(), 0);
    EXPECT_EQ(moneyChanges_, 1) << "the money's change is announced once";
    EXPECT_FALSE(UserData::inst()->needsave());

    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(MoneyOnDisk(*saved), 140);
    EXPECT_EQ(saved->sceneOfflineMoney(), 0);
    EXPECT_EQ(saved->sceneOfflineTime(), 0);
    // This stored setting is what makes a collection the first one; once it is 1, the next outcome
    // has first as false.
    EXPECT_EQ(CFunc::PPGetInt("FirstGetSceneOffline"), 1);

    economy_->RefreshOfflineMoney(5);
    const OfflineCollect::Outcome again = OfflineCollect::Collect();
    EXPECT_TRUE(again.collected);
    EXPECT_FALSE(again.first) << "only the first collection is the first";
    EXPECT_EQ(economy_->Money(), 145);
}

TEST_F(OfflineCollection, NothingWaitingChangesAndWritesNothing) {
    struct Case {
        const char* what;
        int offline;
    };
    for (const Case c : {Case{"none", 0}, Case{"spent below zero", -5}}) {
        // The field is written directly because RefreshOfflineMoney stops at zero and could never
        // produce the -5.
        economy_->_sceneOfflineMoney = c.offline;
        moneyChanges_ = 0;
        UserData::inst()->SetNeedsave(false);
        const OfflineCollect::Outcome got = OfflineCollect::Collect();
        EXPECT_FALSE(got.collected) << c.what;
        EXPECT_EQ(economy_->Money(), 100) << c.what;
        EXPECT_EQ(moneyChanges_, 0) << c.what;
        // An empty attempt must not use up the first collection, so the setting may not even exist
        // afterwards.
        EXPECT_FALSE(engine::StoredSettings::HasKey("FirstGetSceneOffline")) << c.what;
    }
}

}  // namespace
