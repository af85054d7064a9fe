/*
 * Checks the upgrade and buff records that the game keeps per restaurant, using one restaurant,
 * scene1, in a newly set up store. SetUp opens the store, enters the restaurant and keeps a
 * pointer to the user record; the tests then call the static save, remove and total functions and
 * look at the dictionaries inside that record. Its need-save flag is shared state as well, so
 * tests set or clear it before the step whose effect on it matters. The last two tests turn to the
 * account calls and the vibration setting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "DataFixture.h"
#include "data/Net.h"
#include "data/NetLiving.h"
#include "data/RunState.h"
#include "data/UpgradeData.h"
#include "engine/native/NativeBridge.h"
#include "startup/gameRoot.h"

namespace {

class UpgradeRecords : public DataFixture {
protected:
    // The order counts: the store is opened and the restaurant entered before GameData is
    // initialised, and the user record has been saved once before its pointer is taken.
    // ASSERT_TRUE leaves SetUp on failure, so user_ then stays null.
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        EnterRestaurant("scene1");
        GameData::Instance()->Init();
        ASSERT_TRUE(UserData::saveuserData());
        user_ = UserData::inst().get();
    }
    UserData* user_ = nullptr;
};

TEST_F(UpgradeRecords, SavingARecordAgainAddsTheValuesOfTheLevels) {
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Steak", EUpDataType::Food, 1, EValueType::Num, 5.0f));
    ASSERT_EQ(user_->upDataDic().get("scene1")->size(), 1u);
    // Same name, next level: the level is replaced by 2 while the value is added, 5 + 3 = 8, and
    // the dictionary still holds one entry.
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Steak", EUpDataType::Food, 2, EValueType::Num, 3.0f));
    const auto steak = UpDataBase::GetUpData("Steak");
    ASSERT_TRUE(steak);
    EXPECT_EQ(steak->_level, 2);
    EXPECT_EQ(steak->_buffData, 8.0f);
    EXPECT_EQ(user_->upDataDic().get("scene1")->size(), 1u);
    EXPECT_FALSE(UpDataBase::GetUpData("Roast"));
    EXPECT_FALSE(UpDataBase::Unlock_Npc());
    // The save asks for a write but does not mark the record itself.
    EXPECT_FALSE(user_->needsave());
    // With the flag down, the save changed memory but not the userdata table. Once the flag is
    // raised below, the next save does reach the table.
    EXPECT_EQ(tbl_db::read("userdata").find("Steak"), std::string::npos);
    user_->SetNeedsave(true);
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Cook1", EUpDataType::Npc, 1, EValueType::Pct, 10.0f));
    EXPECT_NE(tbl_db::read("userdata").find("Cook1"), std::string::npos);
    EXPECT_TRUE(UpDataBase::Unlock_Npc());
}

TEST_F(UpgradeRecords, FurnitureCountsTowardTheTotalOnlyWhilePlaced) {
    SceneCard cards;
    Card table;
    table.id = "1001";
    table.name = "Table1";
    table.type = "1";
    Card sofa = table;
    sofa.id = "1002";
    sofa.name = "Sofa";
    cards.cardData = {table, sofa};
    // The cards tie a furniture name to its id: Table1 is 1001 and Sofa is 1002. The upgrade
    // records carry names, while the unlock call further down takes an id.
    tables_->cardDic.insert_or_assign("scene1", cards);
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Table1", EUpDataType::Fur, 1, EValueType::Pct, 100.0f));
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Sofa", EUpDataType::Fur, 1, EValueType::Pct, 50.0f));
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Cook1", EUpDataType::Npc, 1, EValueType::Pct, 7.0f));
    // Just 1001 is unlocked, so the furniture total is 100 and not 100 + 50 = 150. The Npc record
    // counts without any placing, and its Pct value does not leak into the Num total.
    GameData::Instance()->SaveUnlockFurniture("scene1", 1001);
    EXPECT_EQ(UpDataBase::GetTotalBuffData(EUpDataType::Fur, EValueType::Pct), 100.0f);
    EXPECT_EQ(UpDataBase::GetTotalBuffData(EUpDataType::Npc, EValueType::Pct), 7.0f);
    EXPECT_EQ(UpDataBase::GetTotalBuffData(EUpDataType::Npc, EValueType::Num), 0.0f);
}

TEST_F(UpgradeRecords, BuffsOfTheSameNameAddUpAndRemovingLeavesAnEmptyMap) {
    EXPECT_FALSE(BuffDataBase::HasBuff_LuckyCat());
    EXPECT_EQ(BuffDataBase::GetTotalBuffData(EBuffType::IncomePct), 0.0f);
    BuffDataBase::SaveBuffData(
        std::make_shared<BuffDataBase>("incomePct1", EBuffType::IncomePct, 10.0f, true, DateTime::Now(), -1.0f));
    // The clock moves on by five seconds so that the start time of the second save differs from
    // the first. The check below can then tell that merging takes the later start while the values
    // add up, 10 + 10 = 20.
    engine::DeviceClock::SetFixedTime(kStart + std::chrono::seconds(5));
    BuffDataBase::SaveBuffData(
        std::make_shared<BuffDataBase>("incomePct1", EBuffType::IncomePct, 10.0f, true, DateTime::Now(), -1.0f));
    // The dereference copies the stored pointer, so the object stays alive through the removal
    // below, where it is itself the argument.
    const auto buff = *user_->buffDataDic().get("scene1")->get("incomePct1");
    EXPECT_EQ(buff->_buffData, 20.0f);
    EXPECT_EQ(buff->_buffStartTime, DateTime::Now());
    BuffDataBase::SaveBuffData(
        std::make_shared<BuffDataBase>("luckyCat", EBuffType::IncomeNum, 3.0f, true, DateTime::Now(), -1.0f));
    EXPECT_TRUE(BuffDataBase::HasBuff_LuckyCat());
    EXPECT_FALSE(BuffDataBase::HasBuff_BigEater());
    EXPECT_EQ(BuffDataBase::GetTotalBuffData(EBuffType::IncomePct), 20.0f);

    user_->SetNeedsave(false);
    // No buff of this name is stored; removing it is harmless and both entries stay.
    BuffDataBase::RemoveBuffData(BuffDataBase("bigEater", EBuffType::TwoMenuPct, 0, true, DateTime(), -1));
    EXPECT_EQ(user_->buffDataDic().get("scene1")->size(), 2u);
    BuffDataBase::RemoveBuffData(*buff);
    // The value 0 and the default start time differ from those of the stored luckyCat, yet it is
    // removed, so neither has to match.
    BuffDataBase::RemoveBuffData(BuffDataBase("luckyCat", EBuffType::IncomeNum, 0, true, DateTime(), -1));
    ASSERT_TRUE(user_->buffDataDic().get("scene1"));
    EXPECT_TRUE(user_->buffDataDic().get("scene1")->empty());
    // The flag was cleared before the removals and is still down: removing a buff does not mark
    // the record for saving.
    EXPECT_FALSE(user_->needsave());
}

TEST_F(UpgradeRecords, TheOlderStoreIsCopiedAtSetUpWithAnIncomeEntryForIdZero) {
    UpgradeData* upgrades = UpgradeData::Instance();
    // Cleared first, so that the flag found raised further down must come from InitUpgrateData.
    user_->SetNeedsave(false);
    upgrades->InitUpgrateData();
    EXPECT_TRUE(upgrades->_eatingData.empty());
    EXPECT_TRUE(upgrades->_menuData.empty());
    ASSERT_EQ(upgrades->_incomeData.size(), 1u);
    const auto income = *upgrades->_incomeData.get(0);
    EXPECT_EQ(income->numberLevel, 0);
    EXPECT_EQ(income->percentageLevel, 0);
    EXPECT_EQ(income->numberValue, 0);
    EXPECT_TRUE(user_->needsave());
    const auto* stored = user_->upgradeDicNew()->get("scene1")->get(EUpgradeOption::Income)->get(0);
    // Pointer equality: the user record and UpgradeData share one Income object, so a change made
    // through either is seen by both.
    EXPECT_EQ(stored->get(), income.get());

    // Entries are copied: a later change of the store does not reach them.
    auto cook = std::make_shared<UpgradeBase>();
    cook->SetData(2, 10, 3, 1);
    GameData::Instance()->SaveUpgradeOption("scene1", EUpgradeOption::CookSpeed, 4, cook);
    upgrades->InitUpgrateData();
    ASSERT_TRUE(upgrades->_cookSpeedData.contains(4));
    // Changes the percentage of the original after the copy was taken. The copy keeps its 10,
    // where a shared object would show 90.
    cook->SetPctData(5, 90);
    EXPECT_EQ((*upgrades->_cookSpeedData.get(4))->percentageValue, 10);
    EXPECT_EQ((*upgrades->_cookSpeedData.get(4))->numberLevel, 3);
}

TEST_F(UpgradeRecords, RealValuesOfTheOlderStore) {
    UpgradeBase entry;
    entry.SetData(1, 20, 1, 1);
    // Both parts are taken from the base value: 20 percent of 10 is 2 and the fixed part is 1, so
    // reducing gives 10 - 2 - 1 = 7 and raising gives 10 + 2 + 1 = 13.
    EXPECT_FLOAT_EQ(entry.GetRealValue(10.0f, true), 7.0f);
    EXPECT_FLOAT_EQ(entry.GetRealValue(10.0f, false), 13.0f);
    entry.SetNumData(4, 2);
    // The level is overwritten with 4, but the value is added to the one already there: 1 + 2 = 3.
    EXPECT_EQ(entry.numberLevel, 4);
    EXPECT_EQ(entry.numberValue, 3);
}

TEST_F(UpgradeRecords, TheAccountFacade) {
    gameRoot* root = root_->AddComponent<gameRoot>();
    root->bootStart = false;
    RunState::Current().accountId = "ads-42";
    RunState::Current().hero = std::make_shared<NetLiving>();
    NetLiving* hero = NetLiving::hero();
    ASSERT_EQ(hero, RunState::Current().hero.get());
    // A value other than 0, so that the reset done by InitNet can be seen.
    hero->nettype = 3;
    hero->InitNet(root);
    EXPECT_EQ(hero->nettype, 0);
    EXPECT_FALSE(db_->user->isNewUser());
    EXPECT_EQ(user_->adsid(), "ads-42");
    EXPECT_TRUE(Logged(engine::LogType::Log, "=================渠道为空================"));

    // The balance starts at 10. Taking 11 is refused and changes nothing, and taking 4 leaves 6.
    // Adding -5 reports success but leaves 6, whereas taking -1 is refused.
    EXPECT_FALSE(hero->subDiamond(11));
    EXPECT_EQ(user_->diamond(), 10);
    EXPECT_TRUE(hero->subDiamond(4));
    EXPECT_EQ(user_->diamond(), 6);
    EXPECT_TRUE(hero->addDiamond(-5));
    EXPECT_EQ(user_->diamond(), 6);
    EXPECT_FALSE(hero->subDiamond(-1));

    // An amount is a mantissa and a power of ten. The sum 1.5e4 is stored as 1.5 and 4; taking
    // 2.0e4 is then refused, and taking exactly 1.5e4 empties the balance.
    EXPECT_EQ(hero->addMoney(5.0f, 3), 1);  // 1.0e4 + 5.0e3
    EXPECT_FLOAT_EQ(user_->moneyb(), 1.5f);
    EXPECT_EQ(user_->moneye(), 4);
    EXPECT_EQ(hero->addMoney(-1.0f, 0), 0);
    EXPECT_EQ(hero->subMoney(2.0f, 4), 0);
    EXPECT_EQ(hero->subMoney(1.5f, 4), 1);

    hero->RewardSuccess();
    EXPECT_EQ(db_->user->jltimes(), 1);
    EXPECT_TRUE(hero->IsMoneyEnough(0));
    EXPECT_FALSE(hero->IsMoneyEnough(1));

    EXPECT_EQ(hero->BoxLevel(), 1);
    hero->SetBoxLevel(3);
    EXPECT_EQ(hero->BoxLevel(), 3);
    EXPECT_TRUE(std::filesystem::exists(engine::StoredSettings::FilePath()));

    // The counter may have been used before this test, so the check is on the step of one and not
    // on a fixed number.
    const int first = Net::GID();
    EXPECT_EQ(Net::GID(), first + 1);
    EXPECT_EQ(hero->GetAnimatorFloat("x"), -999.0f);
    auto* body = engine::SceneObject::Create("Body");
    hero->ObjRoot = body;
    hero->DoDamge(7);
    EXPECT_TRUE(hero->isDead);
    EXPECT_TRUE(Logged(engine::LogType::Log, "伤害了+7"));
}

TEST_F(UpgradeRecords, ThePlayerSoundVibratesOnlyWithVibrationOn) {
    auto& log = engine::NativeBridge::Instance().callLog();
    // Emptied first, so that the count below covers this test's calls alone. The second vibrate
    // comes after the setting is turned off and must add nothing, leaving one call with the
    // argument 30.
    log.Clear();
    auto* sound = root_->AddComponent<CPlayerSound>();
    sound->vibrate(30);
    user_->SetSetupVibrate(0);
    sound->vibrate(30);
    const auto calls = log.CallsTo("vibrator");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(calls[0].args[0]), 30);
}

}  // namespace
