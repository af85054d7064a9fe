/*
 * Checks the one-time flags that OnlyOnce keeps in the shared UserData. Set and remove change its
 * list and mark it as needing a save only when something really changed; without a UserData they
 * have nowhere to write. The last test pins the numbers of the keys.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/OnlyOnce.h"
#include "data/UserData.h"
#include "startup/gameRoot.h"

namespace {

class OnlyOnceFlags : public ::testing::Test {
protected:
    // The player state is global, so each test hands the next one a fresh run.
    void TearDown() override { gameRoot::ResetRunState(); }
};

TEST_F(OnlyOnceFlags, NothingIsKeptBeforeThePlayerStateExists) {
    UserData::inst().reset();
    EXPECT_FALSE(OnlyOnce::get(OnlyOnceKey::LTV0_30));
    OnlyOnce::set(OnlyOnceKey::LTV0_30);
    // Created after the set call, to show that the flag was dropped and not held back for later.
    UserData::inst() = std::make_shared<UserData>();
    EXPECT_FALSE(OnlyOnce::get(OnlyOnceKey::LTV0_30));
    EXPECT_FALSE(UserData::inst()->needsave());
}

TEST_F(OnlyOnceFlags, SetStoresOnceAndMarksTheStateDirty) {
    UserData::inst() = std::make_shared<UserData>();
    OnlyOnce::set(OnlyOnceKey::LTV0_35);
    EXPECT_TRUE(UserData::inst()->needsave());
    // Lowers the mark from the first set; otherwise the check after the second set could not tell
    // who raised it.
    UserData::inst()->SetNeedsave(false);
    OnlyOnce::set(OnlyOnceKey::LTV0_35);
    EXPECT_FALSE(UserData::inst()->needsave());  // already there: nothing changed
    EXPECT_EQ(UserData::inst()->OnlyOnceData(), std::vector<OnlyOnceKey>{OnlyOnceKey::LTV0_35});
    EXPECT_TRUE(OnlyOnce::get(OnlyOnceKey::LTV0_35));
    EXPECT_FALSE(OnlyOnce::get(OnlyOnceKey::LTV0_40));

    OnlyOnce::remove(OnlyOnceKey::LTV0_40);  // not held: nothing
    EXPECT_FALSE(UserData::inst()->needsave());
    OnlyOnce::remove(OnlyOnceKey::LTV0_35);
    EXPECT_TRUE(UserData::inst()->needsave());
    EXPECT_FALSE(OnlyOnce::get(OnlyOnceKey::LTV0_35));
}

// The numbers are what the save files hold.
TEST(OnlyOnceKeys, KeepTheirSavedNumbers) {
    EXPECT_EQ(static_cast<int>(OnlyOnceKey::firstEnterUI), 0);
    EXPECT_EQ(static_cast<int>(OnlyOnceKey::LTV0_30), 1);
    EXPECT_EQ(static_cast<int>(OnlyOnceKey::LTV0_35), 2);
    EXPECT_EQ(static_cast<int>(OnlyOnceKey::LTV0_40), 3);
}

}  // namespace
