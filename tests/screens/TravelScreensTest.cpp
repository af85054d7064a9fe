// The screens of travel and rewards on their content: the map's entries and scroll rule, the
// unlock dialog's variants for known and unknown restaurants, and the offline screen's arguments.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "data/LocalText.h"
#include "data/OfflineIncome.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/PlayerFreeze.h"
#include "screens/SceneItemViewHolder.h"
#include "screens/SelectSceneOSA.h"
#include "screens/UIExtraReward.h"
#include "screens/UIOfflineReward.h"
#include "screens/UIUnlockScene.h"
#include "simulation/OfflineManager.h"
#include "simulation/PlayerMove.h"
#include "simulation/ports/MenuPort.h"
#include "support/ScopedPort.h"

namespace {

// Checks three plain functions with tables of cases: how a map entry looks, which row the map
// scrolls to, and how the offline argument is read. The TravelScreens fixture then puts copies of
// the dialogs under the HUD's ShowLayer and drives them through OnOpen, clicks and OnHide. The
// dialogs share one economy, so money and coupons are set or read just before each opening and
// compared after it. The offline screen pays only for a stretch already waiting in OfflineManager,
// so a claim has to be planted before it is opened.
TEST(MapEntries, AnEntryShowsItsStateProgressAndButton) {
    struct Case {
        const char* what;
        bool unlocked;
        int drawn, total, keys;
        const char* frame;
        bool progress;
        float fill;
        std::string text;
        bool colour;
        bool grey;
    };
    const std::string max = LocalText::Get(285);
    const Case cases[] = {
        {"locked, no key", false, 0, 40, 0, "CardIcon/Scene/Frame/lock", false, 0.0f, "", false, true},
        {"locked, a key", false, 0, 40, 1, "CardIcon/Scene/Frame/lock", false, 0.0f, "", true, true},
        {"unlocked, 3 of 40", true, 3, 40, 0, "CardIcon/Scene/Frame/unlock", true, 0.075f, "3/40", true, false},
        {"unlocked, everything drawn", true, 40, 40, 0, "CardIcon/Scene/Frame/unlock", true, 1.0f, max, true, false},
        {"unlocked, more than the table", true, 41, 40, 0, "CardIcon/Scene/Frame/unlock", true, 1.0f, max, true, false},
        {"unlocked, no card table", true, 2, 0, 0, "CardIcon/Scene/Frame/unlock", true, 0.0f, "2/0", true, false},
    };
    for (const Case& c : cases) {
        // The fill is drawn divided by total, so 3 of 40 gives 0.075. From 40 of 40 on, it stays
        // at 1 and text 285 replaces the numbers, even for 41 of 40. A total of 0 gives a fill of
        // 0 instead of a division by zero.
        const auto look = SceneItemViewHolder::Describe(c.unlocked, c.drawn, c.total, c.keys);
        EXPECT_EQ(look.frame, c.frame) << c.what;
        EXPECT_EQ(look.progressShown, c.progress) << c.what;
        EXPECT_FLOAT_EQ(look.fill, c.fill) << c.what;
        // A locked entry shows no progress, so its text is left unchecked.
        if (c.unlocked) {
            EXPECT_EQ(look.progressText, c.text) << c.what;
        }
        // Button and icon follow different rules: a locked entry with a key gets the coloured
        // button while its icon stays grey.
        EXPECT_EQ(look.colourButton, c.colour) << c.what;
        EXPECT_EQ(look.greyIcon, c.grey) << c.what;
    }
}

// The number in the current name is also the index, counted from 0, of the row after it: scene2
// gives 2, the row of scene3. For scene4 that would be 4, past the end of four rows, so it wraps
// to 0. The current name has to be one of the rows, or there is no scroll.
TEST(MapScroll, TheNextRestaurantComesToTheTop) {
    const std::vector<std::string> four = {"scene1", "scene2", "scene3", "scene4"};
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::string current;
        int index;  // -1: no scroll
    };
    const Case cases[] = {
        {"the first of four", four, "scene1", 1},
        {"the second of four", four, "scene2", 2},
        {"the last of four wraps", four, "scene4", 0},
        {"no matching row", four, "scene9", -1},
        {"in the street", four, "", -1},
        {"a name shorter than the prefix", {"scen", "scene1"}, "scen", -1},
        {"digits that do not read", {"sceneX", "scene1"}, "sceneX", 0},
        {"an empty table", {}, "scene1", -1},
    };
    for (const Case& c : cases) {
        const auto index = SelectSceneOSA::ScrollIndex(c.rows, c.current);
        // An empty result becomes -1, which is no valid row, so one column of the table covers
        // both outcomes.
        EXPECT_EQ(index.value_or(-1), c.index) << c.what;
    }
}

// The argument arrives as std::any and must hold a string of exactly two numbers with a comma
// between them. Spaces around a number are accepted and zero is valid. 99999999999 does not fit a
// 32-bit int and is refused, not cut down. An int or an empty any is refused as well, without an
// exception.
TEST(OfflineScreenArgument, OnlyTwoWholeNumbersThatAreNotNegativeRead) {
    struct Case {
        std::any argument;
        int money;  // -1: refused
        int minutes;
    };
    const Case cases[] = {
        {std::string("1200,45"), 1200, 45},
        {std::string(" 7 , 90 "), 7, 90},
        {std::string("0,0"), 0, 0},
        {std::string("-5,10"), -1, 0},
        {std::string("5,-10"), -1, 0},
        {std::string("99999999999,10"), -1, 0},
        {std::string("5"), -1, 0},
        {std::string("5,6,7"), -1, 0},
        {std::string("a,b"), -1, 0},
        {std::string(""), -1, 0},
        {5, -1, 0},
        {std::any(), -1, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = UIOfflineReward::ParseArgument(c.argument);
        // A std::any_cast to a type that is not held throws, so the type is compared first; the
        // cases that hold no string are reported as "?".
        const std::string what =
            c.argument.type() == typeid(std::string) ? std::any_cast<std::string>(c.argument) : "?";
        // A money value of -1 marks a refusal, and the minutes column means nothing then.
        if (c.money < 0) {
            EXPECT_FALSE(parsed) << what;
            continue;
        }
        ASSERT_TRUE(parsed) << what;
        EXPECT_EQ(parsed->money, c.money) << what;
        EXPECT_EQ(parsed->minutes, c.minutes) << what;
    }
}

// The dialogs on their content files under the registry, beside the HUD.
class TravelScreens : public HudFixture {
protected:
    void SetUp() override {
        // The base set-up comes first: the loop below needs its engine_ and the UIMain/ShowLayer
        // object as parent.
        HudFixture::SetUp();
        for (const char* screen : {"UIOfflineReward", "UIUnlockScene", "UIOutScene", "UIExtraReward"}) {
            const engine::SceneObject* source =
                engine::ContentLoader::Of(*engine_).templates().Get(std::string("screens/") + screen + ".json");
            ASSERT_NE(source, nullptr) << screen;
            // The loaded template stays as it is; each test works on its own copy.
            engine::SceneObject* copy =
                engine::SceneObject::Instantiate(source, engine::SceneObject::Find("UIMain/ShowLayer"));
            ASSERT_NE(copy, nullptr) << screen;
            copy->SetName(screen);
            // The loop asks every copy for every component. The null test keeps the first one
            // found, so a later copy without that component does not overwrite the pointer with
            // null.
            if (!offline_) offline_ = copy->GetComponent<UIOfflineReward>();
            if (!unlock_) unlock_ = copy->GetComponent<UIUnlockScene>();
            if (!offer_) offer_ = copy->GetComponent<UIExtraReward>();
        }
        ASSERT_NE(offline_, nullptr);
        ASSERT_NE(offline_, nullptr);
        ASSERT_NE(unlock_, nullptr);
        // The unlock cases put their money under this same name.
        RunState::Current().firstSceneName = "scene1";
        economy_->Init();
    }
    // A part of a screen by its path under the screen (found while the screen is hidden too).
    static engine::SceneObject* At(const BaseUI* screen, const std::string& path) {
        return screen->gameObject()->FindChild(path);
    }
    static std::string TextOf(const BaseUI* screen, const std::string& path) {
        const engine::SceneObject* object = At(screen, path);
        const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string("<none>");
    }
    // A path that finds nothing counts as inactive.
    static bool Active(const BaseUI* screen, const std::string& path) {
        const engine::SceneObject* object = At(screen, path);
        return object && object->activeSelf();
    }
    // The claim the offline rule would have left waiting for this argument.
    void Waiting(int money, int minutes) {
        OfflineManager* offline = OfflineManager::Instance();
        const DateTime start = economy_->OfflineTime();
        // The claim holds the amounts and both ends of the stretch: 90 minutes put the end 5400
        // seconds after the start. The result of AddSeconds is dereferenced unchecked, so the
        // minutes must keep the end within the range of DateTime.
        offline->_pendingClaim =
            OfflineManager::PendingClaim{{money, minutes}, start, *start.AddSeconds(minutes * 60.0)};
    }
    // The scene owns the three dialogs; these pointers only refer to the copies made in SetUp.
    UIOfflineReward* offline_ = nullptr;
    UIUnlockScene* unlock_ = nullptr;
    UIExtraReward* offer_ = nullptr;
};

// Opening credits the plain amount at once; the multiplied amount is only shown on the advert
// button. An argument that does not read, or does not match the waiting claim, leaves both the
// money and the hidden screen as they were.
TEST_F(TravelScreens, TheOfflineScreenCreditsTheWaitingStretchOnceAndShowsIt) {
    struct Case {
        const char* what;
        std::string argument;
        float percent;
        int maxMinute;
        bool opens;
        int credited;
        std::string multiplied, hint, time;
        float fill;
    };
    // The button shows money times percent: 7 at 150 is 10.5 and appears as +10. A percentage
    // below 100 does not shrink the amount, so 1000 at 50 still shows +1000 beside the hint 50%.
    // The bar is minutes over the cap, 45 of 180 giving 0.25, and stays at 1 for 600 of 180, while
    // the time text still shows the full 10h0m.
    const Case cases[] = {
        {"plain", "1000,90", 300.0f, 180, true, 1000, "+3000", "300%", "1h30m", 0.5f},
        {"one and a half", "7,45", 150.0f, 180, true, 7, "+10", "150%", "0h45m", 0.25f},
        {"a multiplier below 100", "1000,60", 50.0f, 180, true, 1000, "+1000", "50%", "1h0m", 1.0f / 3.0f},
        {"a cap of 0 hours", "100,30", 300.0f, 30, true, 100, "+300", "300%", "0h30m", 1.0f},
        {"past the cap", "100,600", 300.0f, 180, true, 100, "+300", "300%", "10h0m", 1.0f},
        {"bad", "1000;90", 300.0f, 180, false, 0, "", "", "", 0.0f},
        {"negative", "-1000,90", 300.0f, 180, false, 0, "", "", "", 0.0f},
        {"overflowing", "4294967296,90", 300.0f, 180, false, 0, "", "", "", 0.0f},
    };
    const std::string root = "Panel/";
    for (const Case& c : cases) {
        RunState::Current().config->offlineMultMoney = c.percent;
        RunState::Current().config->offlineMaxMinute = c.maxMinute;
        // Only an argument that reads gets a claim. For the bad ones OnOpen has to refuse without
        // a new claim to compare with.
        if (const auto parsed = UIOfflineReward::ParseArgument(c.argument)) Waiting(parsed->money, parsed->minutes);
        // Read anew for each case, because the credits of earlier cases stay in the economy.
        const int before = economy_->Money();
        offline_->OnOpen(c.argument);
        EXPECT_EQ(offline_->gameObject()->activeSelf(), c.opens) << c.what;
        EXPECT_EQ(economy_->Money(), before + c.credited) << c.what;
        // The text and fill columns are blank for a refused case.
        if (!c.opens) continue;
        EXPECT_EQ(TextOf(offline_, root + "AdsBtn/MultMoneyText"), c.multiplied) << c.what;
        EXPECT_EQ(TextOf(offline_, root + "AdsBtn/MultHintText"), c.hint) << c.what;
        EXPECT_EQ(TextOf(offline_, root + "TimeBar/TimeText"), c.time) << c.what;
        EXPECT_NEAR(At(offline_, root + "TimeBar/Fill")->GetComponent<engine::Image>()->fillAmount(), c.fill, 1e-6f)
            << c.what;
        // A second opening with the same argument credits nothing more.
        offline_->OnHide();
        // No new claim is planted between the two openings; that is what makes this one a repeat.
        offline_->OnOpen(c.argument);
        EXPECT_FALSE(offline_->gameObject()->activeSelf()) << c.what;
        EXPECT_EQ(economy_->Money(), before + c.credited) << c.what;
    }
    // Not the stretch waiting: nothing credited, not opened.
    Waiting(500, 60);
    const int before = economy_->Money();
    // The minutes agree with the waiting claim but 600 is not its 500, and one wrong number is
    // enough to refuse.
    offline_->OnOpen(std::string("600,60"));
    EXPECT_FALSE(offline_->gameObject()->activeSelf());
    EXPECT_EQ(economy_->Money(), before);
}

// The dialog shows one way to pay: money if it covers the price, else a coupon if there is one,
// else the advert. The price itself is enough, so 2000 pays for scene2 and 1999 does not. A
// restaurant without a price offers nothing, whatever the player owns.
TEST_F(TravelScreens, TheUnlockDialogOffersOnePaymentForKnownAndTableRestaurants) {
    SceneData fifth;
    fifth.name = "scene5";
    // The table's name is the number of a text, so the dialog is expected to show text 283 and not
    // "283".
    fifth.nameA = "283";
    fifth.unlcok = "900000";
    RunState::Current().sceneDataDic.insert_or_assign("scene5", fifth);
    // This entry has neither name nor price, which must give an empty name, a price of 0$ and no
    // button.
    SceneData sixth;
    sixth.name = "scene6";
    RunState::Current().sceneDataDic.insert_or_assign("scene6", sixth);
    struct Case {
        const char* what;
        const char* scene;
        int money, coupons;
        const char* variant;  // "" for none
        std::string name;
        std::string price;
    };
    const std::string unit = LocalText::Get(238) + "\xEF\xBC\x9A";
    // A price of 2000 is written out, while 900000 is shortened to 900K. The last case opens
    // scene2 again right after scene6, to show that the hidden buttons and the empty name do not
    // stick.
    const Case cases[] = {
        {"scene2, the exact price", "scene2", 2000, 0, "MoneyBtn", LocalText::Get(269), unit + "2000$"},
        {"scene2, short with coupons", "scene2", 1999, 2, "CouponBtn", LocalText::Get(269), unit + "2000$"},
        {"scene3, nothing", "scene3", 0, 0, "AdsBtn", LocalText::Get(270), unit + "25K$"},
        {"scene4 by money", "scene4", 300000, 0, "MoneyBtn", LocalText::Get(283), unit + "200K$"},
        {"a table restaurant", "scene5", 0, 1, "CouponBtn", LocalText::Get(283), unit + "900K$"},
        {"no price anywhere", "scene6", 999999, 3, "", "", unit + "0$"},
        {"scene2 again after scene6", "scene2", 0, 1, "CouponBtn", LocalText::Get(269), unit + "2000$"},
    };
    const std::string panel = "Panel/";
    for (const Case& c : cases) {
        economy_->_moneyDic->insert_or_assign("scene1", c.money);
        // RefreshCoupon takes a change and not a total, so the difference to the present count is
        // passed: going from 2 coupons to 0 passes -2.
        economy_->RefreshCoupon(c.coupons - economy_->_coupon);
        unlock_->OnOpen(std::string(c.scene));
        // All three buttons are checked, so a second one left visible fails the case. The empty
        // variant of scene6 matches none and expects all of them hidden.
        for (const char* variant : {"MoneyBtn", "CouponBtn", "AdsBtn"})
            EXPECT_EQ(Active(unlock_, panel + "GetBtn/" + variant), std::string(variant) == c.variant)
                << c.what << ": " << variant;
        EXPECT_EQ(TextOf(unlock_, panel + "SceneNameText"), c.name) << c.what;
        EXPECT_EQ(TextOf(unlock_, panel + "PriceText"), c.price) << c.what;
        EXPECT_EQ(At(unlock_, panel + "SceneImage")->GetComponent<engine::Image>()->sprite(), "SceneIcon/scene2")
            << c.what << ": the picture follows the unlocked count";
        unlock_->OnHide();
    }
}

// The new-dish offer: free once when the configuration says so, then for a coupon, else the
// advert variant; each offer answers once; over an open menu panel the player stays frozen.
TEST_F(TravelScreens, TheNewDishOfferIsFreeOnceThenForACouponAndAnswersOnce) {
    // Stands in for the menu and reports its panel as open.
    struct MenuOpen : MenuPort {
        bool Active() const override { return true; }
    };
    RunState::Current().config->isFirstFoodFree = 1;
    // One coupon for the whole test: the free offer must leave it, the second offer spends it, and
    // so the third has only the advert. The cases therefore depend on their order.
    economy_->RefreshCoupon(1);
    struct Case {
        const char* what;
        const char* variant;
        int couponsAfter;
        bool menuOpen;
    };
    const Case cases[] = {
        {"the first is free", "FreeDes", 1, false},
        {"then for the coupon", "CouponDes", 0, true},
        {"then the advert", "AdsDes", 0, false},
    };
    const std::string take = "Panel/TakeBtn/";
    for (const Case& c : cases) {
        MenuOpen menu;
        std::optional<test::ScopedPort<MenuPort>> pinned;
        // The port is bound only for the case with an open menu. The optional is declared after
        // the stub and so destroyed before it, which ends the binding while the stub still exists.
        if (c.menuOpen) pinned.emplace(menu);
        // Cleared for each case, so that a 1 after the clicks comes from this offer.
        UserData::inst()->SetFoodRewardSwitch(0);
        offer_->OnOpen(2);
        ASSERT_TRUE(offer_->gameObject()->activeSelf()) << c.what;
        for (const char* variant : {"FreeDes", "CouponDes", "AdsDes"})
            EXPECT_EQ(Active(offer_, take + variant), std::string(variant) == c.variant) << c.what << ": " << variant;
        // The advert variant gives no reward on the click itself: the switch stays 0 and the
        // dialog stays open.
        const bool takes = std::string(c.variant) != "AdsDes";
        offer_->ClickUnlockBtn();
        // The second click must do nothing; the coupon count and the switch are checked only after
        // both.
        offer_->ClickUnlockBtn();
        EXPECT_EQ(economy_->_coupon, c.couponsAfter) << c.what << ": one answer";
        EXPECT_EQ(UserData::inst()->foodRewardSwitch(), takes ? 1 : 0) << c.what;
        EXPECT_EQ(offer_->gameObject()->activeSelf(), !takes) << c.what;
        if (!takes) offer_->OnHide();
        // Frozen means that _canMove is false. Without a PlayerMove the expected value is compared
        // with itself.
        EXPECT_EQ(PlayerMove::Instance() ? !PlayerMove::Instance()->_canMove : c.menuOpen, c.menuOpen)
            << c.what << ": frozen only over the menu panel";
        // Lets the player move again, so the freeze does not reach the next case.
        if (c.menuOpen && PlayerMove::Instance()) PlayerMove::Instance()->SetMoveState(true);
    }
    EXPECT_TRUE(engine::StoredSettings::HasKey("FirstFoodBuffFree"));
}

// Hiding a screen that was never opened frees no player another screen holds.
TEST_F(TravelScreens, HidingAScreenThatIsNotOpenFreesNoOne) {
    // The claim has to match the argument below, or the screen would refuse to open and hold
    // nobody.
    Waiting(100, 30);
    offline_->OnOpen(std::string("100,30"));
    ASSERT_TRUE(offline_->holdsPlayer);
    // This dialog was not opened here, so hiding it must not release the hold that the offline
    // screen took.
    unlock_->OnHide();
    EXPECT_TRUE(offline_->holdsPlayer);
    EXPECT_EQ(PlayerFreeze::Holders(), 1);
    offline_->OnHide();
    EXPECT_EQ(PlayerFreeze::Holders(), 0);
}

}  // namespace
