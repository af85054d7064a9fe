// The street played by hand: the player walks out of the first restaurant through its street
// door, buys the second restaurant at its door in the street (with money, or with a coupon),
// plays there until a guest has paid, and walks back; money, furniture and cards stay with
// their restaurant. Also the fetch ahead of the later restaurants past 100 drawn cards, and a
// restaurant bundle that cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <memory>

#include <glm/geometric.hpp>

#include "core/DateTime.h"
#include "core/ToolClass.h"
#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "engine/object/Scene.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"
#include "screens/UIMain.h"
#include "simulation/Chair.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/OutScene.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/ports/DrawCardPort.h"
#include "startup/XMLRoot.h"
#include "support/HudRelay.h"
#include "support/RestaurantFixture.h"
#include "support/ScopedPort.h"
#include "upgrades/UIDrawCard.h"

namespace {

// Drives the player between the first restaurant, the street and the second restaurant, by walking
// to doors and tapping buttons, and checks after each switch what was loaded, paid and kept. The
// fixture's helpers form the usual path: OpenRestaurant, FurnishSecondRestaurant, WalkOut,
// BuySecondRestaurant, then a wait for InRestaurant. The economy keeps money, furniture and cards
// by scene name, while Money() and CardNum() speak for the current restaurant, so the tests read a
// restaurant's values before leaving it and compare them later. Other tests cover paying by
// coupon, being unable to pay, bundles fetched ahead, and a bundle that fails to load.
const std::vector<int> kFirstFive = {1, 2, 3, 4, 5};
constexpr const char* kUnlock = "UIMain/ShowLayer/UIUnlockScene";
constexpr const char* kDrawBtn = "UIMain/ShowLayer/UIDrawCard/BasePanel/DrawBtn";
constexpr const char* kGetBtn = "UIMain/ShowLayer/UIDrawCard/ChoosePanel/BottomArea/GetBtn";
constexpr const char* kRefuseBtn = "UIMain/ShowLayer/UIDrawCard/ChoosePanel/BottomArea/RefuseBtn";

class StreetPlayTest : public RestaurantFixture {
protected:
    GameManager* Flow() const { return GameManager::Instance(); }
    // A missing main screen or loading bar counts as not shown, so Settled can be asked at any
    // moment of a switch.
    bool LoadingShown() const {
        const UIMain* main = UIMain::inst();
        const UILoading* loading = main ? main->_uiLoading.Get() : nullptr;
        return loading && loading->gameObject()->activeSelf();
    }
    // A switch has ended: its scene set up, the bar gone, the player free.
    bool Settled() const { return !Flow()->switching() && !LoadingShown() && PlayerCanMove(); }
    bool InStreet() const { return Flow()->_outScene.Get() && SceneNamed("scene0") && Settled(); }
    // The flow's house, the current scene name and the loaded scene must all agree, and the switch
    // must have settled. One of them alone could already be true while the switch is still
    // running.
    bool InRestaurant(const std::string& scene) const {
        return Flow()->house() && Common::GetCurSceneName() == scene && SceneNamed(scene) && Settled();
    }
    // A path that finds nothing gives the origin. A walk to a misspelled door therefore heads for
    // (0, 0, 0) and shows up as a failed walk or a failed wait, not as a null access.
    glm::vec3 At(const std::string& path) const {
        engine::SceneObject* object = Find(path);
        return object ? object->transform()->position() : glm::vec3(0.0f);
    }
    // Asks for the whole chain of parents to be active, whereas UnlockShown and VariantShown look
    // only at the object's own flag.
    bool Shown(const std::string& path) const {
        engine::SceneObject* object = Find(path);
        return object && object->activeInHierarchy();
    }
    bool UnlockShown() const {
        engine::SceneObject* screen = Find(kUnlock);
        return screen && screen->activeSelf();
    }
    // The offer's button holds one child for each way to pay. The tests ask for MoneyBtn,
    // CouponBtn or AdsBtn, and the active one tells which way the offer has chosen.
    bool VariantShown(const std::string& name) const {
        engine::SceneObject* part = Find(std::string(kUnlock) + "/Panel/GetBtn/" + name);
        return part && part->activeSelf();
    }
    // Returns a copy, and an empty list for a scene without an entry. A result kept before a
    // switch is thus a true snapshot to compare with afterwards.
    std::vector<int> Placed(const std::string& scene) const {
        const auto* list = Economy()->_unlockFurnitureDic->get(scene);
        return list ? *list : std::vector<int>();
    }
    std::vector<int> Cards(const std::string& scene) const {
        const auto* list = Economy()->_unlockCardDic->get(scene);
        return list ? *list : std::vector<int>();
    }
    // The second restaurant's first pieces stand already, so that it opens when entered.
    void FurnishSecondRestaurant() {
        (*Economy()->_purchasedFurnitureDic)["scene2"] = kFirstFive;
        // The purchased list is written for scene2 first, then each of the same five ids is saved
        // as placed. The scene is named outright because the player is still elsewhere when this
        // runs.
        for (int id : kFirstFive) Economy()->SaveUnlockFurniture("scene2", id);
    }

    ::testing::AssertionResult WalkOut() {
        // The ledger belongs to the restaurant being played, so its watching ends before the
        // player heads for the door.
        ledger.watching = false;
        // The door is looked up under the current scene, so the same helper leaves either
        // restaurant.
        if (!WalkTo(At(Common::GetCurSceneName() + "/OutDoor"), 0.3f))
            return ::testing::AssertionFailure() << "to the street door: " << lastFailure;
        return StepUntil([&] { return InStreet(); }, 60 * 10, "in the street");
    }
    // Walks to a restaurant's door in the street and stands there.
    ::testing::AssertionResult WalkToDoor(const std::string& scene) {
        // The door objects are named "out" plus the scene, so scene2 gives scene0/Doors/outscene2.
        // Arrival is all that is checked here; what the door then does is for the caller to wait
        // for.
        if (!WalkTo(At("scene0/Doors/out" + scene), 0.3f))
            return ::testing::AssertionFailure() << "to the door of " << scene << ": " << lastFailure;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult BuySecondRestaurant(const char* variant) {
        // Each step returns its own failure, so a test tells whether the walk, the offer, the way
        // to pay or the tap went wrong.
        if (auto walked = WalkToDoor("scene2"); !walked) return walked;
        if (auto shown = StepUntil([&] { return UnlockShown(); }, 60 * 3, "the unlock offer"); !shown) return shown;
        if (!VariantShown(variant)) return ::testing::AssertionFailure() << "the offer does not show " << variant;
        // The player must be held while the offer is open, or could walk off the door with the
        // choice still pending.
        if (PlayerCanMove()) return ::testing::AssertionFailure() << "the offer leaves the player free";
        // Only the tap is reported. Whether it leads to a switch depends on the variant, so the
        // callers wait for the second restaurant or check that the offer is still up.
        return Tap(std::string(kUnlock) + "/Panel/GetBtn");
    }
    // Plays the restaurant by hand until a guest has paid there.
    ::testing::AssertionResult ServeAGuest(const std::string& scene, double seconds) {
        // A fresh ledger for this restaurant: seats and starting money are taken again here, since
        // those of the restaurant left would make the new one's figures wrong.
        ledger = Ledger{};
        ledger.watching = true;
        ledger.seats = SeatCount();
        ledger.startMoney = Economy()->Money();
        ledger.lastMoney = ledger.startMoney;
        // Success is judged by this scene's own money rising above its value on entry, not by the
        // ledger, so income booked to another restaurant would not count.
        const int before = Economy()->MoneyOf(scene);
        const double end = gameTime() + seconds;
        while (gameTime() < end && Economy()->MoneyOf(scene) <= before) PlayerTurn();
        // Watching stops on success and on timeout alike, before the result is returned.
        ledger.watching = false;
        if (Economy()->MoneyOf(scene) <= before)
            return ::testing::AssertionFailure() << "no guest paid in " << scene << "; last failure: " << lastFailure;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(StreetPlayTest, BuysTheSecondRestaurantWithMoneyPlaysThereAndComesBack) {
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {}));
    Economy()->RefreshMoney(3000);
    // Read after the refresh, so every later check can expect money1 - 2000 whatever the
    // restaurant held before.
    const int money1 = Economy()->Money();
    const std::vector<int> placed1 = Placed("scene1");
    const std::vector<int> cards1 = Cards("scene1");
    // Done before walking out, so that the second restaurant already has its pieces when it is
    // entered.
    FurnishSecondRestaurant();

    ASSERT_TRUE(WalkOut());
    EXPECT_EQ(SceneNamed("scene1"), nullptr) << "the restaurant left is unloaded";
    EXPECT_TRUE(Shown("UIMain/ShowLayer/UIOutScene"));
    EXPECT_FALSE(Shown("UIMain/ShowLayer/UIGame"));
    // Out in front of the first restaurant's door, not in its trigger.
    EXPECT_TRUE(Near(PlayerObject(), At("scene0/DoorPoints/scene1DoorPoint"), 0.5f));

    ASSERT_TRUE(BuySecondRestaurant("MoneyBtn"));
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene2"); }, 60 * 10, "in the second restaurant"));
    EXPECT_EQ(SceneNamed("scene0"), nullptr);
    // The price is 2000 and is asked of scene1 by name, because Money() now speaks for the second
    // restaurant.
    EXPECT_EQ(Economy()->MoneyOf("scene1"), money1 - 2000) << "the first restaurant paid";
    const auto& unlocked = *Economy()->_unlockSceneList;
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "scene2"), unlocked.end());
    EXPECT_FALSE(UnlockShown());
    EXPECT_TRUE(Shown("UIMain/ShowLayer/UIGame"));
    // One player across the scenes.
    EXPECT_EQ(static_cast<int>(engine_->scenes().FindObjectsOfType<PlayerTrigger>(true).size()), 1);

    ASSERT_TRUE(ServeAGuest("scene2", 240.0)) << ErrorText();
    // A lucky-cat card drawn here: the cat comes at the next entry by the map.
    BuffDataBase::SaveBuffData(std::make_shared<BuffDataBase>(BuffDataBase::kLuckyCat, EBuffType::IncomeNum, 2.0f,
                                                              true, DateTime(), -1.0f));
    // Taken after the guest has paid and before leaving. The return by the map must find exactly
    // this amount.
    const int money2 = Economy()->MoneyOf("scene2");
    EXPECT_EQ(Economy()->MoneyOf("scene1"), money1 - 2000) << "income goes to the restaurant that earns it";
    EXPECT_EQ(Placed("scene1"), placed1);
    EXPECT_EQ(Cards("scene1"), cards1);

    ASSERT_TRUE(WalkOut());
    EXPECT_TRUE(Near(PlayerObject(), At("scene0/DoorPoints/scene2DoorPoint"), 0.5f));
    // No purchase helper here: standing at the door of an unlocked restaurant must start the
    // switch without an offer.
    ASSERT_TRUE(WalkToDoor("scene1"));
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene1"); }, 60 * 10, "back in the first restaurant"));
    EXPECT_FALSE(UnlockShown()) << "an unlocked restaurant is entered at once";
    EXPECT_EQ(Economy()->Money(), money1 - 2000);
    EXPECT_EQ(Economy()->MoneyOf("scene2"), money2);
    EXPECT_EQ(Placed("scene1"), placed1);
    EXPECT_EQ(Cards("scene1"), cards1);
    EXPECT_EQ(Placed("scene2"), kFirstFive);
    // The first restaurant opens again and its guests come.
    EXPECT_TRUE(StepUntil([&] { return !Guests().empty(); }, 60 * 10, "a guest in the first restaurant"));

    // Straight to the other restaurant, as the restaurant map does: the guests of the one left
    // go back to the pool, and the other's money is as it was left.
    const int extrasBefore = ExtraRewardByScene::Instance()->initCalls;
    // Skips the street: one call swaps scene1 for scene2, so recycling the old guests and setting
    // up the extras both happen in a single switch.
    Flow()->LoadSceneByName("scene2");
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene2"); }, 60 * 10, "in the second restaurant by the map"));
    EXPECT_EQ(SceneNamed("scene1"), nullptr);
    EXPECT_EQ(Economy()->Money(), money2);
    // Exactly one more call: the extras are set up once for an entry, neither skipped nor
    // repeated.
    EXPECT_EQ(ExtraRewardByScene::Instance()->initCalls, extrasBefore + 1);
    // The lucky cat walks among the second restaurant's furniture.
    engine::SceneObject* cat = ExtraRewardByScene::Instance()->_sceneCat.Get();
    ASSERT_NE(cat, nullptr);
    // Copied by value before time passes, so the distance below compares two moments and not one
    // live position with itself.
    const glm::vec3 catStart = cat->transform()->position();
    StepSeconds(3.0);
    EXPECT_GT(glm::distance(cat->transform()->position(), catStart), 0.5f) << "the cat does not walk";
    // A guest without a chair has no scene to compare and is passed over. One seated in scene2 is
    // fine, while a chair of any other scene means a guest was not recycled.
    for (Guest* guest : Guests()) {
        if (const Chair* seat = guest->_sitChair.Get()) {
            EXPECT_EQ(seat->gameObject()->scene(), SceneNamed("scene2")) << "a guest of scene1 left over";
        }
    }
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

// The purchase as the street HUD shows it: the money of the restaurant left counts down, and that
// restaurant's level score starts again.
TEST_F(StreetPlayTest, TheStreetHudCountsThePaymentDownAndTheScoreLeftStartsAgain) {
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {}));
    Economy()->RefreshMoney(3000);
    // Gives the first restaurant a score to lose; without it the zero expected after the purchase
    // might prove nothing.
    Economy()->RefreshLevelScore(500);
    const int money1 = Economy()->Money();
    FurnishSecondRestaurant();
    ASSERT_TRUE(WalkOut());
    engine::SceneObject* moneyText = Find("UIMain/ShowLayer/UIOutScene/MoneyPanel/MoneyText");
    ASSERT_NE(moneyText, nullptr);
    // The text is compared through the same conversion the expected value uses, so a shortened
    // number format does not matter.
    EXPECT_EQ(moneyText->GetComponent<engine::Text>()->text(), ToolClass::ValueConvert(money1));
    ASSERT_TRUE(WalkToDoor("scene2"));
    ASSERT_TRUE(StepUntil([&] { return UnlockShown(); }, 60 * 3, "the unlock offer"));
    // The offer must show the picture of the restaurant whose door the player stands at.
    EXPECT_EQ(Find(std::string(kUnlock) + "/Panel/SceneImage")->GetComponent<engine::Image>()->sprite(),
              "SceneIcon/scene2");
    ASSERT_TRUE(Tap(std::string(kUnlock) + "/Panel/GetBtn"));
    // Time for the count to run down after the tap. The text is read here, before the test waits
    // for the second restaurant.
    StepSeconds(0.7);
    EXPECT_EQ(moneyText->GetComponent<engine::Text>()->text(), ToolClass::ValueConvert(money1 - 2000))
        << "counted down to what is left";
    // The reset belongs to the purchase itself and is checked before the second restaurant has
    // been waited for.
    EXPECT_EQ(Economy()->LevelScoreOf("scene1"), 0);
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene2"); }, 60 * 10, "in the second restaurant"));
    EXPECT_EQ(Economy()->MoneyOf("scene1"), money1 - 2000);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(StreetPlayTest, BuysTheSecondRestaurantWithACoupon) {
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {}));
    // Money must fall short of the price of 2000, so that the coupon is the way the offer picks.
    ASSERT_LT(Economy()->Money(), 2000);
    // Two coupons, so that the one left afterwards shows that exactly one was spent.
    Economy()->RefreshCoupon(2);
    const int money1 = Economy()->Money();
    FurnishSecondRestaurant();

    ASSERT_TRUE(WalkOut());
    ASSERT_TRUE(BuySecondRestaurant("CouponBtn"));
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene2"); }, 60 * 10, "in the second restaurant"));
    EXPECT_EQ(Economy()->_coupon, 1);
    EXPECT_EQ(Economy()->MoneyOf("scene1"), money1) << "a coupon costs no money";
    // The start of the heap's interval, read as soon as the switch has settled. The 120 s below
    // are measured from here.
    const double entered = gameTime();
    // The limit of 100 s ends this play before the heap is due at 120 s. Were it to run past that,
    // the wait below would succeed at once and measure the end of the serving instead.
    ASSERT_TRUE(ServeAGuest("scene2", 100.0)) << ErrorText();
    // Entered from the street: the money heap shows after its interval, at its point.
    ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
    ASSERT_TRUE(StepUntil([&] { return extras->_sceneMoneyHeap.Get() && extras->_sceneMoneyHeap->activeSelf(); },
                          60 * 130, "the money heap"));
    // The tolerance of 1.5 s leaves room for the gap between the interval's start and the moment
    // the test sees the switch as settled.
    EXPECT_NEAR(gameTime() - entered, 120.0, 1.5);
    EXPECT_TRUE(Near(extras->_sceneMoneyHeap.Get(), At("scene2/Points/MoneyHeapPoint"), 0.1f));
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(StreetPlayTest, WithoutMoneyOrCouponTheDoorStaysShut) {
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {}));
    ASSERT_LT(Economy()->Money(), 2000);
    // With neither 2000 in money nor a coupon, only the advert remains as a way to pay.
    ASSERT_EQ(Economy()->_coupon, 0);
    ASSERT_TRUE(WalkOut());
    ASSERT_TRUE(BuySecondRestaurant("AdsBtn"));
    // Half a second's worth of frames at 60 a second, in which a purchase or a switch wrongly
    // begun would show.
    StepFrames(30);
    EXPECT_TRUE(UnlockShown()) << "no advert to pay with: the offer stays";
    const auto& unlocked = *Economy()->_unlockSceneList;
    EXPECT_EQ(std::find(unlocked.begin(), unlocked.end(), "scene2"), unlocked.end());
    // Refusing is the way out of the offer: it must close it, free the player and leave them in
    // the street with no switch begun.
    ASSERT_TRUE(Tap(std::string(kUnlock) + "/Panel/RefuseBtn"));
    StepFrames(2);
    EXPECT_FALSE(UnlockShown());
    EXPECT_TRUE(PlayerCanMove());
    EXPECT_TRUE(InStreet());
    EXPECT_FALSE(Flow()->switching());
}

TEST_F(StreetPlayTest, PastOneHundredCardsTheLaterRestaurantsAreFetchedAheadOnce) {
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {}));
    const auto* cards = RunState::Current().cardDic.get("scene1");
    ASSERT_NE(cards, nullptr);
    // At least 102 cards are needed: 99 saved directly and then three draws, each of which must
    // still have a card to give.
    ASSERT_GT(cards->cardData.size(), 101u);
    // The address of a bundle doubles as the stored key that marks it as fetched, which is what
    // the wait below looks for.
    const std::string scene2 = "res/verres/1/scene/scene2.se";
    const std::string scene3 = "res/verres/1/scene/scene3.se";
    int drawn = static_cast<int>(Cards("scene1").size());
    for (const auto& card : cards->cardData) {
        if (drawn == 99) break;
        const int id = std::stoi(card.id);
        // Read again for each card because every save changes the list. A card already held is
        // skipped without being counted, so drawn stays equal to the number of different cards.
        const auto had = Cards("scene1");
        if (std::find(had.begin(), had.end(), id) != had.end()) continue;
        Economy()->SaveUnlockCard(id);
        ++drawn;
    }
    // One short of the limit, so that the next two draws land on 100 and 101, either side of it.
    ASSERT_EQ(Economy()->CardNum(), 99);
    // A draw opened as the level score opens it, its free card taken by the player's taps; its
    // closing checks for the fetch ahead.
    const auto takeADraw = [&]() -> ::testing::AssertionResult {
        // Each step hands back its own failure, so the ASSERT_TRUE around a draw names the step
        // that stopped.
        UIDrawCard* draw = UIDrawCard::inst();
        if (!draw) return ::testing::AssertionFailure() << "no card draw";
        Port<DrawCardPort>::Get().Open(0);
        if (auto tapped = Tap(kDrawBtn); !tapped) return tapped;
        // The buttons of the choice belong to the Choosing stage, so the tap has to wait until the
        // cards have landed.
        if (auto landed = StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed");
            !landed)
            return landed;
        // Which button closes the draw depends on what is shown. With the refuse button up it is
        // tapped, otherwise the get button; the counts checked after the first two draws show one
        // card gained each time.
        const bool refuse = draw->_refuseBtn->gameObject()->activeSelf();
        if (auto tapped = Tap(refuse ? kRefuseBtn : kGetBtn); !tapped) return tapped;
        return StepUntil([&] { return !draw->showing(); }, 600, "the draw closed");
    };
    ASSERT_TRUE(takeADraw());
    ASSERT_EQ(Economy()->CardNum(), 100);
    // A request wrongly started at 100 cards gets 60 frames to appear before the count is read as
    // zero.
    StepFrames(60);
    EXPECT_EQ(RequestCount("scene2.se"), 0) << "not at 100 cards";

    ASSERT_TRUE(takeADraw());
    ASSERT_EQ(Economy()->CardNum(), 101);
    // The limit is strict: 100 cards fetch nothing, 101 fetch both. The wait is for the stored
    // marks, since a request having been sent does not yet mean the bundle has arrived.
    ASSERT_TRUE(StepUntil([&] {
        return engine::StoredSettings::HasKey(scene2) && engine::StoredSettings::HasKey(scene3);
    }, 60 * 5, "both bundles fetched ahead"));
    EXPECT_EQ(RequestCount("scene2.se"), 1);
    EXPECT_EQ(RequestCount("scene3.se"), 1);
    // The fetch ahead stops at the third restaurant.
    EXPECT_EQ(RequestCount("scene4.se"), 0);
    EXPECT_EQ(SceneNamed("scene2"), nullptr) << "fetched, not loaded";

    // Once marked, never again for that version.
    ASSERT_TRUE(takeADraw());
    // The third draw passes the limit again, so an unchanged count of one shows that the stored
    // mark holds the fetch back.
    StepFrames(60);
    EXPECT_EQ(RequestCount("scene2.se"), 1);

    // Walking in later takes the fetched copy.
    Economy()->RefreshMoney(3000);
    FurnishSecondRestaurant();
    ASSERT_TRUE(WalkOut());
    ASSERT_TRUE(BuySecondRestaurant("MoneyBtn"));
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene2"); }, 60 * 10, "in the second restaurant"));
    // Still one request after really entering scene2, so the bundle came from the stored copy.
    EXPECT_EQ(RequestCount("scene2.se"), 1);
}

// A card taken in a later restaurant re-checks the HUD's buttons whatever the card count, and
// never steps the first restaurant's card tutorial.
TEST_F(StreetPlayTest, ACardTakenInTheSecondRestaurantChecksTheButtons) {
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {}));
    Economy()->RefreshMoney(3000);
    FurnishSecondRestaurant();
    ASSERT_TRUE(WalkOut());
    ASSERT_TRUE(BuySecondRestaurant("MoneyBtn"));
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene2"); }, 60 * 10, "in the second restaurant"));
    // Fills the second restaurant up to five cards, passing over those already held. CardNum is
    // asked anew on each round, so cards held at the start count towards the five.
    for (const Card& card : Common::GetSceneCardList()) {
        if (Economy()->CardNum() >= 5) break;
        const auto had = Cards("scene2");
        if (std::find(had.begin(), had.end(), std::stoi(card.id)) == had.end())
            Economy()->SaveUnlockCard(std::stoi(card.id));
    }
    ASSERT_EQ(Economy()->CardNum(), 5) << "where the first restaurant's tutorial draw would stand";
    // Removed first, so that finding the key after the draw could only mean that this draw wrote
    // it.
    engine::StoredSettings::DeleteKey("FirstCardGuide");

    // Counts the button checks and still passes each on to the relay, so the HUD behaves as it
    // does without the counter.
    struct Buttons : test::HudRelay {
        int checks = 0;
        void CheckBtnActive() override {
            ++checks;
            HudRelay::CheckBtnActive();
        }
    } hud;
    // Declared after hud and therefore destroyed before it, so the port's replacement ends while
    // the object it points to still exists.
    test::ScopedPort<HudPort> recorded(hud);
    UIDrawCard* draw = UIDrawCard::inst();
    ASSERT_TRUE(draw);
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed"));
    // Five cards in the first restaurant would call for the tutorial draw. Here the kind must be
    // another, because the count belongs to scene2.
    EXPECT_NE(draw->draw().kind, CardDraw::Kind::FirstGuide);
    // Opening the draw may already have checked the buttons. Starting from zero here leaves only
    // the checks made from taking the card to closing.
    hud.checks = 0;
    ASSERT_TRUE(Tap(draw->_refuseBtn->gameObject()->activeSelf() ? kRefuseBtn : kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "the draw closed"));
    EXPECT_EQ(Economy()->CardNum(), 6);
    EXPECT_GE(hud.checks, 1);
    EXPECT_FALSE(engine::StoredSettings::HasKey("FirstCardGuide")) << "the first restaurant's tutorial";
}

TEST_F(StreetPlayTest, ARestaurantThatCannotBeLoadedSendsThePlayerBack) {
    // Set before the game opens, so the failure is in place whenever scene2's bundle is first
    // asked for.
    ServeFailure("en_android/res/verres/1/scene/scene2.se", engine::WebResult::ConnectionError);
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {}));
    Economy()->RefreshMoney(3000);
    const int money1 = Economy()->Money();
    FurnishSecondRestaurant();
    ASSERT_TRUE(WalkOut());
    ASSERT_TRUE(BuySecondRestaurant("MoneyBtn"));
    // The failure is waited for on its own before the return, so that being in scene1 again is
    // known to follow a switch that was given up.
    ASSERT_TRUE(StepUntil([&] { return Flow()->failedSwitches > 0; }, 60 * 20, "the load given up"));
    ASSERT_TRUE(StepUntil([&] { return InRestaurant("scene1"); }, 60 * 10, "back in the first restaurant"));
    EXPECT_NE(ErrorText().find("could not be loaded"), std::string::npos) << ErrorText();
    // Neither the half-entered restaurant nor the street may stay loaded beside the first one.
    EXPECT_EQ(SceneNamed("scene2"), nullptr);
    EXPECT_EQ(SceneNamed("scene0"), nullptr);
    EXPECT_TRUE(Shown("UIMain/ShowLayer/UIGame"));
    // What was bought stays bought, and the money of the first restaurant is where it was left.
    const auto& unlocked = *Economy()->_unlockSceneList;
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "scene2"), unlocked.end());
    // Money() is the first restaurant's again, and the 2000 is not handed back: the purchase
    // stands although the entry failed.
    EXPECT_EQ(Economy()->Money(), money1 - 2000);
    EXPECT_TRUE(StepUntil([&] { return !Guests().empty(); }, 60 * 10, "a guest in the first restaurant"));
}

}  // namespace
