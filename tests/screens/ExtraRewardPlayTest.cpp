// The money heap played by walking: standing on it opens the offer; taken for an advert it pays
// its money, goes, and exactly one new heap comes after the interval; refused, it flies onto its
// HUD button, which empties over its time, after which heap and button go and a new heap comes.
#include <gtest/gtest.h>

#include <string>

#include "data/GameData.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeStandIns.h"
#include "simulation/ExtraRewardByScene.h"
#include "support/RestaurantFixture.h"

namespace {

constexpr const char* kOffer = "UIMain/ShowLayer/UIExtraReward";
constexpr const char* kHeapBtn = "UIMain/ShowLayer/UIGame/MiddlePanel/MoneyHeapBtn";

class ExtraRewardPlayTest : public RestaurantFixture {
protected:
    bool Shown(const char* path) const {
        const engine::SceneObject* object = Find(path);
        return object && object->activeInHierarchy();
    }
    engine::SceneObject* Heap() const { return ExtraRewardByScene::Instance()->_sceneMoneyHeap.Get(); }
    bool HeapOut() const { return Heap() && Heap()->activeSelf(); }
    int HeapsOut() const {
        int count = 0;
        for (const engine::SceneObject* heap : engine::SceneObject::FindGameObjectsWithTag("MoneyHeap"))
            if (heap->activeInHierarchy()) ++count;
        return count;
    }
    ::testing::AssertionResult StandOnTheHeap() {
        if (!WalkTo(Heap()->transform()->position(), 0.3f))
            return ::testing::AssertionFailure() << "to the heap: " << lastFailure;
        return StepUntil([&] { return Shown(kOffer); }, 60 * 3, "the heap's offer");
    }
    void SetUp() override {
        RestaurantFixture::SetUp();
        ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {}));
        ledger.watching = false;
        // As the level-up hint brings it.
        ExtraRewardByScene::Instance()->GenerateMoneyHeap();
        ASSERT_TRUE(HeapOut());
    }
};

TEST_F(ExtraRewardPlayTest, TakenForAnAdvertTheHeapPaysGoesAndOneComesBack) {
    const int money = Economy()->Money();
    const int value = ExtraRewardByScene::Instance()->moneyValue;
    ASSERT_TRUE(StandOnTheHeap());
    EXPECT_FALSE(PlayerCanMove());
    EXPECT_TRUE(Shown("UIMain/ShowLayer/UIExtraReward/Panel/TakeBtn/AdsDes")) << "no coupons: the advert variant";
    ASSERT_TRUE(platform::NativeStandIns::ads().rewardedReady());
    ASSERT_TRUE(Tap(std::string(kOffer) + "/Panel/TakeBtn"));
    ASSERT_TRUE(StepUntil([&] { return !Shown(kOffer); }, 60 * 20, "the advert paid the heap"));
    EXPECT_EQ(Economy()->Money(), money + value);
    EXPECT_FALSE(HeapOut());
    EXPECT_FALSE(Shown(kHeapBtn));
    EXPECT_TRUE(PlayerCanMove());
    const double taken = gameTime();
    ASSERT_TRUE(StepUntil([&] { return HeapOut(); }, 60 * 130, "a new heap"));
    EXPECT_NEAR(gameTime() - taken, 120.0, 1.5);
    StepSeconds(130.0);
    EXPECT_EQ(HeapsOut(), 1) << "one heap, not two";
    EXPECT_EQ(Economy()->Money() - money, value) << "paid once";
}

TEST_F(ExtraRewardPlayTest, RefusedTheHeapWaitsOnItsButtonThenGoesAndComesBack) {
    const int money = Economy()->Money();
    ASSERT_TRUE(StandOnTheHeap());
    ASSERT_TRUE(Tap(std::string(kOffer) + "/Panel/RefuseBtn"));
    ASSERT_TRUE(StepUntil([&] { return !Shown(kOffer); }, 60 * 2, "the picture flew to the button"));
    EXPECT_TRUE(Shown(kHeapBtn));
    EXPECT_TRUE(PlayerCanMove());
    const double refused = gameTime();
    // The button's bar empties over the heap's 30 s, then heap and button go.
    ASSERT_TRUE(StepUntil([&] { return !Shown(kHeapBtn); }, 60 * 40, "the button gone"));
    EXPECT_NEAR(gameTime() - refused, 30.0, 1.5);
    EXPECT_FALSE(HeapOut());
    ASSERT_TRUE(StepUntil([&] { return HeapOut(); }, 60 * 130, "a new heap"));
    EXPECT_EQ(Economy()->Money(), money) << "a refused heap pays nothing";
    EXPECT_EQ(HeapsOut(), 1);
}

}  // namespace
