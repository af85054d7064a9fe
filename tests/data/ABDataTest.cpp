/*
 * Checks how players are sorted into test groups and which rules apply to them. The tests put
 * rules straight into the configuration's ABTest table, set the uid, registration time or server
 * time that the rules look at, and then either ask one rule through clcABData and isOpen, or run
 * UpdateGroups over the whole table and read the result back with getAB. Rules are edited in place
 * between assertions, so the order of the lines within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataFixture.h"
#include "data/ABData.h"

namespace {

class ABGroups : public DataFixture {
protected:
    // The store is opened after the base set-up and before any test body, since the tests reach
    // for db_->user and UserData::inst() at once.
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
    }
    // Stores a fresh open rule under the key's name and returns a reference to the stored entry,
    // so a later change such as rule.arg = "2" changes the configuration itself. Calling it again
    // for the same key replaces the whole rule.
    ABData& Rule(ABKeys key, const char* arg = "5,5") {
        ABData rule;
        rule.open = 1;
        rule.arg = arg;
        return tables_->config->ABTest.insert_or_assign(ABData::KeyName(key), rule);
    }
    void SetUid(const std::string& uid) { db_->user->SetUid(uid); }
};

TEST_F(ABGroups, EachKeyRotatesTheLastUidDigitOverTenSlots) {
    // "task_2_1" sums to 724: digit d lands on slot (d + 4) mod 10.
    EXPECT_EQ(ABData::getNewEnd(ABKeys::task_2_1, 0), 4);
    EXPECT_TRUE(Logged(engine::LogType::Log, "task_2_1__AB__724"));
    ABData& rule = Rule(ABKeys::task_2_1, "3,7");
    struct Case {
        const char* uid;
        int group;
    };
    // With weights "3,7" group 0 takes slots 0 to 2 and group 1 slots 3 to 9. A uid ending in 6
    // gives (6 + 4) mod 10 = 0, so group 0; one ending in 9 gives 13 mod 10 = 3, the first slot of
    // group 1.
    const Case cases[] = {
        {"00000000-0000-4000-8000-000000000006", 0},  // slot 0
        {"00000000-0000-4000-8000-000000000008", 0},  // slot 2
        {"00000000-0000-4000-8000-000000000009", 1},  // slot 3
        {"00000000-0000-4000-8000-0000000000a5", 1},  // slot 9
        {"00000000-0000-4000-8000-00000000004f", 1},  // the digit before the letter: slot 8
        {"no-digits-at-all", 1},                      // digit 0: slot 4
    };
    for (const auto& c : cases) {
        SetUid(c.uid);
        EXPECT_EQ(rule.clcABData(ABKeys::task_2_1, ""), c.group) << c.uid;
    }
    // Weights that leave slots uncovered give no group there.
    rule.arg = "2";
    SetUid("x6");  // slot 0
    EXPECT_EQ(rule.clcABData(ABKeys::task_2_1, ""), 0);
    // A weight of 2 covers slots 0 and 1 only, so slot 2 is the first without a group and gives
    // -1.
    SetUid("x8");  // slot 2
    EXPECT_EQ(rule.clcABData(ABKeys::task_2_1, ""), -1);
    rule.arg = "";
    EXPECT_EQ(rule.clcABData(ABKeys::task_2_1, ""), -1);
    rule.arg = "x,10";  // a weight that does not read counts as 0
    EXPECT_EQ(rule.clcABData(ABKeys::task_2_1, ""), 1);
}

TEST_F(ABGroups, AForcedGroupAppliesOnlyToItsVersion) {
    // The weight "10" puts all ten slots in group 0, so a result of 1 or 2 can come only from the
    // forced letter.
    ABData& rule = Rule(ABKeys::camSize, "10");
    // The text before the underscore is the version and the letter after it the group, in either
    // case: an empty version matches the empty one passed in, and B gives 1.
    rule.ver_ab = "_B";
    EXPECT_EQ(rule.clcABData(ABKeys::camSize, ""), 1);
    rule.ver_ab = "1.2_c";
    EXPECT_EQ(rule.clcABData(ABKeys::camSize, ""), 0);
    EXPECT_EQ(rule.clcABData(ABKeys::camSize, "1.2"), 2);
    rule.ver_ab = "_zz";  // not a group: the weights decide
    EXPECT_EQ(rule.clcABData(ABKeys::camSize, ""), 0);
    rule.ver_ab = "_a_b";  // not exactly two parts
    EXPECT_EQ(rule.clcABData(ABKeys::camSize, ""), 0);
}

TEST_F(ABGroups, EveryStartStoresTheGroupOfEachRuleThatApplies) {
    Rule(ABKeys::camSize, "10");
    // This rule is closed while the player already has group 1 stored for it; after the pass getAB
    // must give -1 and no longer that 1.
    ABData& closed = Rule(ABKeys::task_2_2);
    closed.open = 0;
    ABData bogus;
    bogus.open = 1;
    // A name that is no ABKeys entry is reported as an error, and the valid rules beside it are
    // still handled.
    tables_->config->ABTest.insert_or_assign("bogus", bogus);
    UserData::inst()->ABTestData().insert_or_assign("task_2_2", 1);

    ABData::UpdateGroups("");
    EXPECT_EQ(ABData::getAB(ABKeys::camSize), 0);
    EXPECT_TRUE(ABData::CheckUserABChanged(ABKeys::camSize));
    EXPECT_EQ(ABData::getAB(ABKeys::task_2_2), -1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "AB_ not find:bogus"));
    EXPECT_EQ(ABData::getAB(ABKeys::task_2_3), -1);
    // Tells a missing rule from a closed one: -1 when the table has no entry, 0 when the entry is
    // there with open = 0.
    EXPECT_EQ(ABData::getOpenValue(ABKeys::task_2_3), -1);
    EXPECT_EQ(ABData::getOpenValue(ABKeys::task_2_2), 0);
    EXPECT_TRUE(UserData::inst()->needsave());
}

TEST_F(ABGroups, ARuleForNewPlayersSkipsPlayersWhoseRecordIsOlder) {
    ABData& rule = Rule(ABKeys::task_2_3, "10");
    rule.newuser = 1;
    EXPECT_FALSE(rule.isOpen(ABKeys::task_2_3, ""));
    // The key's name in this list is what marks the player as new for the rule; nothing else
    // changes between the two checks.
    UserData::inst()->ABTestNewUserData().push_back("task_2_3");
    EXPECT_TRUE(rule.isOpen(ABKeys::task_2_3, ""));
}

TEST_F(ABGroups, PlayersRegisteredBeforeTheTask21StartKeepTheirGroup) {
    Rule(ABKeys::task_2_1, "10");
    // Group 3 cannot come from the weight "10", which gives 0 to everyone, so reading 3 after the
    // pass proves that the stored group was kept.
    UserData::inst()->ABTestData().insert_or_assign("task_2_1", 3);
    db_->user->SetRegtime(*DateTime::FromParts(2021, 3, 19, 23, 59, 59));
    ABData::UpdateGroups("");
    EXPECT_EQ(ABData::getAB(ABKeys::task_2_1), 3);
    db_->user->SetRegtime(*DateTime::FromParts(2021, 3, 20));
    ABData::UpdateGroups("");
    EXPECT_EQ(ABData::getAB(ABKeys::task_2_1), 0);
}

TEST_F(ABGroups, VersionChannelAndPeriodLimitARule) {
    ABData& rule = Rule(ABKeys::camSize);
    rule.ver = "1.0,1.1";
    EXPECT_TRUE(rule.isOpen(ABKeys::camSize, ""));  // the start pass gives no version
    EXPECT_TRUE(rule.isOpen(ABKeys::camSize, "1.1"));
    EXPECT_FALSE(rule.isOpen(ABKeys::camSize, "2.0"));

    ABData& channels = Rule(ABKeys::task_2_2);
    channels.channel = "huawei,oppo";
    EXPECT_FALSE(channels.isOpen(ABKeys::task_2_2, ""));
    ABData& withEmpty = Rule(ABKeys::task_2_3);
    // The trailing comma leaves an empty entry in the list, and that entry is what lets the rule
    // open here, where "huawei,oppo" did not.
    withEmpty.channel = "huawei,";
    EXPECT_TRUE(withEmpty.isOpen(ABKeys::task_2_3, ""));

    // Both ends of the period count; the server time of the configuration decides.
    tables_->clock.serverTime = *DateTime::FromParts(2024, 3, 5, 12, 0, 0);
    struct Case {
        const char* stime;
        const char* etime;
        bool open;
    };
    const Case cases[] = {
        {"2024-03-05 12:00:00", "", true},  {"2024-03-05 12:00:01", "", false}, {"", "2024-03-05 12:00:00", true},
        {"", "2024-03-05 11:59:59", false}, {"2024-03-01", "2024-03-31", true}, {"2024-04-01", "2024-04-30", false},
    };
    for (const auto& c : cases) {
        // A new rule for each case, so no start or end time is carried over from the case before.
        ABData& period = Rule(ABKeys::task_2_1);
        period.stime = c.stime;
        period.etime = c.etime;
        EXPECT_EQ(period.isOpen(ABKeys::task_2_1, ""), c.open) << c.stime << " " << c.etime;
    }
}

}  // namespace
