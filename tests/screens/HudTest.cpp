// The HUD loaded from its content file: its parts, its buttons tapped by name, the red points,
// the count-ups and the fly effects.
#include <gtest/gtest.h>

#include <any>
#include <limits>

#include "HudFixture.h"
#include "core/ToolClass.h"
#include "data/BuffDataBase.h"
#include "data/RunState.h"
#include "data/SceneBuildLevel.h"
#include "data/SceneCard.h"
#include "data/SceneUpTarget.h"
#include "data/UpgradePay.h"
#include "engine/frame/Time.h"
#include "engine/input/InputDriver.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "services/MyAds.h"
#include "simulation/ports/GuidePort.h"
#include "startup/XMLRoot.h"
#include "support/ScopedPort.h"

namespace {

// A screen that only records how it was opened.
class ScreenProbe : public BaseUI {
public:
    int opened = 0;
    // The argument of the latest opening. The upgrade screen gets its tab as an int, and
    // std::any_cast throws if another type was passed.
    std::any last;
    // The base call stays, so the probe goes through the normal opening and the HUD sees an
    // ordinary screen.
    void OnShow(const std::any& tuple) override {
        BaseUI::OnShow(tuple);
        ++opened;
        last = tuple;
    }
};

// Adds the tables and look-ups for red points, buttons and counters. The HUD is not opened in
// advance, so a test can prepare money, cards and records first and then check what OnOpen makes
// of them.
class Hud : public HudFixture {
protected:
    // The object is made inactive before the probe is added, so the screen starts out closed.
    ScreenProbe* Probe(const char* name) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetActive(false);
        return o->AddComponent<ScreenProbe>();
    }
    // The furniture card "Table1" (id 7, level 1, rare 1), placed, at furniture level `level`,
    // whose next level costs 100.
    void FurnitureAt(int level, const char* exchange) {
        // The card and the cost ladder below carry the same LEVEL and rare, and the card's name
        // matches the upgrade record. If one of these is changed alone, the furniture loses its
        // price.
        Card card;
        card.id = "7";
        card.name = "Table1";
        card.type = "1";
        card.LEVEL = "1";
        card.rare = "1";
        SceneCard cards;
        cards.sceneName = "scene1";
        cards.cardData = {card};
        tables_->cardDic.insert_or_assign("scene1", cards);
        HierarchyBuildLevel ladder;
        ladder.LEVEL = "1";
        ladder.rare = "1";
        // Level l sits at index l - 1, so the step after level 1 is levelData[1]. The ladder
        // reaches 6 although furniture stops at level 5; the top-level case therefore stays dark
        // because of the level and not for want of a row.
        for (int l = 1; l <= 6; ++l) {
            BuildLevel step;
            step.level = std::to_string(l);
            step.cost = "100";
            ladder.levelData.push_back(step);
        }
        SceneBuildLevel build;
        build.sceneName = "scene1";
        build.BuildData = {ladder};
        tables_->buildLevelDic.insert_or_assign("scene1", build);
        // The row is for one card because exactly one is unlocked below. Passing null leaves no
        // row for that count, and so no rate for paying in diamonds.
        if (exchange) {
            UpTarget row;
            row.cardNum = "1";
            row.target = "500";
            row.exchange = exchange;
            SceneUpTarget targets;
            targets.sceneName = "scene1";
            targets.TargetData = {row};
            tables_->upTargetDic.insert_or_assign("scene1", targets);
        }
        economy_->SaveUnlockCard(7);
        economy_->SaveUnlockFurniture("scene1", 7);
        Record("Table1", EUpDataType::Fur, level);
    }
    // A missing button or point also reads as not lit, so the opening test checks separately that
    // all three buttons have one.
    bool RedPoint(const char* button) {
        engine::SceneObject* b = hud_->_bottomPanel->gameObject()->FindChild(button);
        engine::SceneObject* point = b ? b->FindChild("Image_redPoint") : nullptr;
        return point && point->activeSelf();
    }
    // An unwired handle counts as hidden.
    static bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }
    static float Scale(engine::Component* c) { return c->transform()->localScale().x; }
};

// The parts are tested with EXPECT, so one missing reference does not hide the others. No frame
// runs after OnOpen, which means that the money text has to be written at once: 12345 becomes
// 12.345 thousand, shown as "12.3K".
TEST_F(Hud, OpensFromItsContentWithEveryPartWired) {
    economy_->RefreshMoney(12345);
    hud_->OnOpen();
    EXPECT_TRUE(hud_->gameObject()->activeSelf());
    EXPECT_EQ(hud_->uiState, BaseUIState::SHOW);
    for (bool wired : {bool(hud_->_topPanel), bool(hud_->_bottomPanel), bool(hud_->_middlePanel), bool(hud_->_settingBtn),
                       bool(hud_->_furBtn), bool(hud_->_menuUpgradeBtn), bool(hud_->_npcUpgradeBtn), bool(hud_->_mapBtn),
                       bool(hud_->_levelProgressFill), bool(hud_->_levelProgressText), bool(hud_->_offlineBtn),
                       bool(hud_->_moneyText), bool(hud_->_moneyIcon), bool(hud_->_diamondText), bool(hud_->_couponPanel),
                       bool(hud_->_incomePctBuffText), bool(hud_->_eatSpeedBuffText), bool(hud_->_humanPrefab),
                       bool(hud_->_chefServerHumans), bool(hud_->_waiterServerHumans), bool(hud_->_cashierServerHumans),
                       bool(hud_->_preIncomePanel), bool(hud_->_hintItem), bool(hud_->_hintAreaContent),
                       bool(hud_->_curSingleFoodPanel), bool(hud_->_tvBuffPanel), bool(hud_->incomeProgPanel),
                       bool(hud_->_boxHintPanel), bool(hud_->_unclickMaskImage), bool(hud_->_joystick)})
        EXPECT_TRUE(wired);
    for (engine::Button* button : {hud_->_furBtn.Get(), hud_->_menuUpgradeBtn.Get(), hud_->_npcUpgradeBtn.Get()})
        EXPECT_NE(button->gameObject()->FindChild("Image_redPoint"), nullptr) << button->gameObject()->name();
    EXPECT_EQ(hud_->_moneyText->text(), "12.3K") << "set at once on showing";
    EXPECT_FALSE(hud_->_unclickMaskImage->gameObject()->activeSelf());
    EXPECT_FALSE(hud_->_preIncomePanel->gameObject()->activeSelf());
    EXPECT_FALSE(hud_->_couponPanel->gameObject()->activeSelf());
    // The click mask follows the station interactions.
    hud_->SetBtnInter(false);
    EXPECT_TRUE(hud_->_unclickMaskImage->gameObject()->activeSelf());
    hud_->SetBtnInter(true);
    EXPECT_FALSE(hud_->_unclickMaskImage->gameObject()->activeSelf());
}

TEST_F(Hud, TappingItsButtonsByNameOpensTheirScreensOnTheirTabs) {
    UIMain* main = UIMain::inst();
    ScreenProbe* setting = Probe("UISetting");
    ScreenProbe* upgrade = Probe("UIItemUpgrate");
    ScreenProbe* map = Probe("UISceneSelect");
    // The registry is pointed at the probes, so a tap ends in a recorded opening and no real
    // screen is needed.
    main->_uiSetting = setting;
    main->_uiItemUpgrate = upgrade;
    main->_uiSceneSelect = map;
    // Not the first restaurant: the upgrade buttons show as soon as a record of their kind exists.
    RunState::Current().firstSceneName = "scene0";
    // There is one furniture and one dish record but no staff record, so exactly one of the three
    // upgrade buttons must stay hidden.
    Record("Table1", EUpDataType::Fur, 1);
    Record("Insalata", EUpDataType::Food, 1);
    economy_->SaveNewScene("scene1");
    economy_->SaveNewScene("scene2");
    hud_->OnOpen();
    Frames(2);
    ASSERT_TRUE(Shown(hud_->_furBtn));
    EXPECT_TRUE(Shown(hud_->_menuUpgradeBtn));
    EXPECT_FALSE(Shown(hud_->_npcUpgradeBtn)) << "no staff record";
    ASSERT_TRUE(Shown(hud_->_mapBtn)) << "two restaurants";

    ASSERT_TRUE(engine::InputDriver::Tap(Path("TopPanel/SettingBtn")));
    EXPECT_EQ(setting->opened, 1);
    ASSERT_TRUE(engine::InputDriver::Tap(Path("BottomPanel/FurBtn")));
    ASSERT_EQ(upgrade->opened, 1);
    EXPECT_EQ(std::any_cast<int>(upgrade->last), 0) << "furniture tab";
    ASSERT_TRUE(engine::InputDriver::Tap(Path("BottomPanel/MenuUpgradeBtn")));
    ASSERT_EQ(upgrade->opened, 2);
    EXPECT_EQ(std::any_cast<int>(upgrade->last), 1) << "dish tab";
    ASSERT_TRUE(engine::InputDriver::Tap(Path("BottomPanel/MapBtn")));
    EXPECT_EQ(map->opened, 1);

    // Under the click mask nothing gets through.
    hud_->SetBtnInter(false);
    Frames(1);
    // The failed tap and the unchanged count belong together: the mask takes the touch and the
    // settings screen is not opened a second time.
    EXPECT_FALSE(engine::InputDriver::Tap(Path("TopPanel/SettingBtn")));
    EXPECT_EQ(setting->opened, 1);
}

// The map's tutorial step hides the dialogue once: its mark is stored as an int.
TEST_F(Hud, TheMapTutorialStepHidesTheDialogueOnlyTheFirstTime) {
    struct Guide : GuidePort {
        int hidden = 0;
        void Hide() override { ++hidden; }
    } guide;
    // Declared after guide and so destroyed before it; the port cannot outlive the object it
    // refers to.
    test::ScopedPort<GuidePort> pinned(guide);
    UIMain::inst()->_uiSceneSelect = Probe("UISceneSelect");
    // One key and a single restaurant are the situation in which the map step is shown; the
    // assertion below makes sure that the list really holds one.
    economy_->_keyCount = 1;
    economy_->SaveNewScene("scene1");
    ASSERT_EQ(economy_->_unlockSceneList->size(), 1u);
    hud_->ClickMapBtn();
    EXPECT_EQ(guide.hidden, 1) << "first";
    EXPECT_TRUE(engine::StoredSettings::HasKey("MapGuide"));
    // The mark stored by the first click is found here, so the dialogue is left alone and the
    // count stays at 1.
    hud_->ClickMapBtn();
    EXPECT_EQ(guide.hidden, 1);
}

// In the first restaurant a furniture record alone does not bring up the button: 5 cards keep it
// hidden and the 6th shows it. The map needs a second restaurant or, with only one, a key.
TEST_F(Hud, UpgradeButtonsAndTheMapFollowTheRestaurant) {
    RunState::Current().firstSceneName = "scene1";
    Record("Table1", EUpDataType::Fur, 1);
    for (int id = 1; id <= 5; ++id) economy_->SaveUnlockCard(id);
    economy_->SaveNewScene("scene1");
    hud_->OnOpen();
    EXPECT_FALSE(Shown(hud_->_furBtn)) << "first restaurant, 5 cards";
    EXPECT_FALSE(Shown(hud_->_mapBtn)) << "one restaurant, no key";
    economy_->SaveUnlockCard(6);
    economy_->RefreshSceneKey(1);
    // The new card and key take effect on the buttons when this check is made again.
    hud_->CheckBtnActive();
    EXPECT_TRUE(Shown(hud_->_furBtn)) << "the 6th card";
    EXPECT_TRUE(Shown(hud_->_mapBtn)) << "one restaurant and a key";
}

// One state of the purse against a next level that costs 100.
struct PayCase {
    const char* name;
    int level;
    int money;
    int diamonds;
    // Kept as text, as in the table, so that unreadable rates can be tried as well.
    const char* exchange;  // null: no score-target row for the card count
    bool lit;
};

class HudRedPoint : public Hud, public ::testing::WithParamInterface<PayCase> {};

// A level can be paid in money or wholly in diamonds at the table's rate. At a rate of 10, a cost
// of 100 takes 10 diamonds; the 50 money in hand does not lower that, so 9 diamonds are too few.
TEST_P(HudRedPoint, LightsWhenTheNextLevelCanBePaidNow) {
    const PayCase& c = GetParam();
    FurnitureAt(c.level, c.exchange);
    economy_->RefreshMoney(c.money);
    economy_->RefreshDiamond(c.diamonds);
    // Taken after the set-up, so only errors logged by the refresh itself are compared.
    const int errors = CountLogs(engine::LogType::Error);
    hud_->RefreshRedPoint();
    EXPECT_EQ(RedPoint("FurBtn"), c.lit);
    EXPECT_EQ(CountLogs(engine::LogType::Error), errors) << "the pass answers quietly";
    // CanPay looks at the price alone. At level 5 the price could be met while the point stays
    // dark because there is nothing left to buy, so that case expects true here.
    EXPECT_EQ(UpgradePay::CanPay(100), c.lit || c.level > 4);
}

// Exact amounts mark the limits: 100 money and 10 diamonds just suffice. A missing, zero, negative
// or unreadable rate rules out diamonds however many there are, here 1000, and a zero rate must
// never be divided by.
const PayCase kPayCases[] = {
    {"ByMoney", 1, 100, 0, "10", true},
    {"ByDiamonds", 1, 50, 10, "10", true},
    {"TooFewDiamonds", 1, 50, 9, "10", false},
    {"NoTargetRow", 1, 50, 1000, nullptr, false},
    {"ZeroRate", 1, 50, 1000, "0", false},
    {"NegativeRate", 1, 50, 1000, "-5", false},
    {"UnreadableRate", 1, 50, 1000, "ten", false},
    {"TopLevel", 5, 100000, 1000, "10", false},
};
// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, HudRedPoint, ::testing::ValuesIn(kPayCases),
                         [](const ::testing::TestParamInfo<PayCase>& i) { return std::string(i.param.name); });

// One damaged or shortened cost ladder; the money is ample throughout.
struct RowCase {
    const char* name;
    int level;
    const char* nextCost;  // replaces level 2's cost; null keeps "100"
    int rows;              // the ladder cut to this many rows
    bool dropNextRow;
    bool lit;
};

class HudRedPointRows : public Hud, public ::testing::WithParamInterface<RowCase> {};

// The level rows as the upgrade lists read them: what they cannot offer lights no red point.
TEST_P(HudRedPointRows, LightsOnlyForANextRowThatCanBeBought) {
    const RowCase& c = GetParam();
    FurnitureAt(c.level, "10");
    // Works on a copy, which replaces the table's entry only once all the changes are made.
    SceneBuildLevel build = *tables_->buildLevelDic.get("scene1");
    auto& rows = build.BuildData[0].levelData;
    if (c.nextCost) rows[1].cost = c.nextCost;
    // The row is erased before the resize. Six rows become five and the resize to 5 then changes
    // nothing; a larger number in the case would append an empty row instead.
    if (c.dropNextRow) rows.erase(rows.begin() + 1);
    rows.resize(static_cast<std::size_t>(c.rows));
    tables_->buildLevelDic.insert_or_assign("scene1", build);
    // 1000 times the usual cost, so a dark point can only come from the rows.
    economy_->RefreshMoney(100000);
    hud_->RefreshRedPoint();
    EXPECT_EQ(RedPoint("FurBtn"), c.lit);
}

// With level 2 erased, level 3 slides into index 1 and must not be offered in its place. A ladder
// of two rows ends at level 2: a record at level 2 has no next row, and a record at level 3
// already lies beyond the end.
const RowCase kRowCases[] = {
    {"Payable", 1, nullptr, 6, false, true},
    {"UnparsableCost", 1, "lots", 6, false, false},
    {"NegativeCost", 1, "-100", 6, false, false},
    {"MissingNextRow", 1, nullptr, 5, true, false},
    {"ShortenedBelowTheRecord", 3, nullptr, 2, false, false},
    {"AtTheShortenedEnd", 2, nullptr, 2, false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, HudRedPointRows, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

TEST_F(Hud, ARedPointKeepsOnePulseAndItStopsWhereItStands) {
    FurnitureAt(1, "10");
    economy_->RefreshMoney(1000);
    engine::Transform* button = hud_->_furBtn->transform();
    // Each refresh finds the point already due; starting a tween every time would stack pulses on
    // the button.
    for (int i = 0; i < 4; ++i) hud_->RefreshRedPoint();
    Frames(10);
    const float pulsed = button->localScale().x;
    EXPECT_GT(pulsed, 1.0f);
    // One pulse only: killing the button's tweens finds exactly one.
    hud_->RefreshRedPoint();
    // KillTarget returns how many tweens it ended, so 1 means that five refreshes shared a single
    // pulse.
    EXPECT_EQ(engine::Tweens::KillTarget(engine::Handle<engine::Object>(button)), 1);
    // The pulse was killed from outside, and this refresh has to start a new one; otherwise the
    // stop below would prove nothing.
    hud_->RefreshRedPoint();
    Frames(10);
    // RefreshMoney adds its argument, so this brings the money back to 0 and the level can no
    // longer be paid.
    economy_->RefreshMoney(-1000);
    hud_->RefreshRedPoint();
    EXPECT_FALSE(RedPoint("FurBtn"));
    const float stopped = button->localScale().x;
    Frames(30);
    EXPECT_FLOAT_EQ(button->localScale().x, stopped) << "the pulse stopped where it stood";
}

// The count starts from what the text says, 12300 for "12.3K", and ends at the economy's 12395,
// shown as "12.4K". Game time stands still throughout, so a counter tied to it would stay raised
// at its old value.
TEST_F(Hud, MoneyCountsUpFromItsTextOnRealTimeWithThePanelRaised) {
    economy_->RefreshMoney(12345);
    hud_->OnOpen();
    ASSERT_EQ(hud_->_moneyText->text(), "12.3K");
    economy_->RefreshMoney(50);
    engine::Time::SetTimeScale(0.0f);  // the card draw stops game time; counters go on
    hud_->PlayMoneyTextEffect();
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(hud_->_moneyImagePanel.Get()), 1.3f);
    Seconds(0.6f);
    EXPECT_EQ(hud_->_moneyText->text(), "12.4K");
    EXPECT_FLOAT_EQ(Scale(hud_->_moneyImagePanel.Get()), 1.0f);
    // The time scale is set through a static call, not on the HUD, so it is put back before the
    // test ends.
    engine::Time::SetTimeScale(1.0f);
}

// What the money text says before the count, and the money the count must end at.
struct BrokenText {
    const char* text;
    int money;
};

class HudBrokenCounter : public Hud, public ::testing::WithParamInterface<BrokenText> {};

// The start is parsed from the text and the end comes from the economy, so a bad text may spoil
// the start but not the result. Panel and mask are checked because a count that broke off could
// leave either behind.
TEST_P(HudBrokenCounter, CountsFromZeroOrTheIntLimitAndNeverStaysRaisedOrMasked) {
    EXPECT_EQ(UIGame::CountFromMoneyText(""), 0);
    hud_->OnOpen();
    economy_->RefreshMoney(GetParam().money);
    // Set after OnOpen, which writes a proper value into the text.
    hud_->_moneyText->SetText(GetParam().text);
    hud_->PlayMoneyTextEffect();
    Seconds(0.6f);
    EXPECT_EQ(hud_->_moneyText->text(), ToolClass::ValueConvert(GetParam().money));
    EXPECT_FLOAT_EQ(Scale(hud_->_moneyImagePanel.Get()), 1.0f);
    EXPECT_FALSE(hud_->_unclickMaskImage->gameObject()->activeSelf());
}

// "nanK" may parse as a number that is not finite, and the very large values do not fit an int;
// neither may be cast as it stands. The last entry counts down, from 12300 to 0.
const BrokenText kBrokenTexts[] = {{"", 20}, {"abc", 20}, {"K", 20}, {"-", 20}, {"nanK", 20},
                                   {"99999999999999999999T", 20}, {"1e40", 30}, {"12.3K", 0}};
INSTANTIATE_TEST_SUITE_P(Texts, HudBrokenCounter, ::testing::ValuesIn(kBrokenTexts));

// Every text gives a usable start: suffixes are multiplied out, so "12.3K" is 12300, unreadable
// text counts as 0, and values too large for an int stop at its maximum instead of overflowing in
// the cast.
TEST_F(Hud, CountStartsAreTotal) {
    EXPECT_EQ(UIGame::CountFromMoneyText("12.3K"), 12300);
    EXPECT_EQ(UIGame::CountFromMoneyText("9800"), 9800);
    EXPECT_EQ(UIGame::CountFromMoneyText("garbage"), 0);
    EXPECT_EQ(UIGame::CountFromMoneyText("99999999999T"), std::numeric_limits<int>::max());
    EXPECT_EQ(UIGame::CountFromPlainText("x"), 0);
    EXPECT_EQ(UIGame::CountFromPlainText("1e300"), std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(UIGame::CountFromPercentText("16%"), 16.0f);
    EXPECT_FLOAT_EQ(UIGame::CountFromPercentText("%"), 0.0f);
    EXPECT_FLOAT_EQ(UIGame::CountFromPercentText("abc%"), 0.0f);
}

TEST_F(Hud, TheMoneyFlyIsMadeUnderTheRegistryAndItsActionRunsAfterASecond) {
    hud_->OnOpen();
    int landed = 0;
    hud_->PlayMoneyEffect([&] { ++landed; });
    engine::SceneObject* fly = UIMain::inst()->gameObject()->FindChild("MoneyEffect(Clone)");
    // The exact clone name is tried first; otherwise any child whose name contains the template's
    // name will do.
    if (!fly)
        for (const auto& child : UIMain::inst()->gameObject()->children())
            if (child->name().find("MoneyEffect") != std::string::npos) fly = child.get();
    ASSERT_NE(fly, nullptr);
    // A handle reads as empty once its object is gone, while the raw pointer would dangle after
    // the landing.
    const engine::Handle<engine::SceneObject> flyHandle(fly);
    Seconds(0.5f);
    EXPECT_EQ(landed, 0);
    // Together with the first wait this makes 68 frames, about 1.13 s, just past the one-second
    // flight.
    Seconds(0.6f);
    EXPECT_EQ(landed, 1);
    Frames(2);
    EXPECT_FALSE(flyHandle.Get()) << "destroyed once it landed";
    // Without an action the effect still comes and goes.
    hud_->PlayMoneyEffect(nullptr);
    int flies = 0;
    for (const auto& child : UIMain::inst()->gameObject()->children())
        flies += child->name().find("MoneyEffect") != std::string::npos && !child->IsDestroying();
    EXPECT_EQ(flies, 1);
    Seconds(1.2f);
    flies = 0;
    for (const auto& child : UIMain::inst()->gameObject()->children())
        flies += child->name().find("MoneyEffect") != std::string::npos && !child->IsDestroying();
    EXPECT_EQ(flies, 0);
}

// 0.999 is 99.9 percent, and the fraction is dropped and not rounded, so the text cannot read
// "100%" before the bar is full. The fill itself keeps the exact ratio.
TEST_F(Hud, TheLevelBarFillsOnRealTimeAndShowsTheTruncatedPercent) {
    hud_->OnOpen();
    engine::Time::SetTimeScale(0.0f);
    hud_->RefreshLevelProgress(0.999f);
    Seconds(0.7f);
    EXPECT_EQ(hud_->_levelProgressText->text(), "99%");
    EXPECT_NEAR(hud_->_levelProgressFill->fillAmount(), 0.999f, 1e-4);
    EXPECT_FLOAT_EQ(Scale(hud_->_levelProgressPanel.Get()), 1.0f);
    engine::Time::SetTimeScale(1.0f);
}

// The money enters the economy with the tap, and the offline amount and time are cleared in the
// same step, so a second tap cannot pay again. Only the display waits for the coins.
TEST_F(Hud, TheGoldPigCollectsOnceAndTheMoneyFliesInBeforeItCounts) {
    hud_->OnOpen();
    economy_->RefreshOfflineMoney(500);
    economy_->RefreshOfflineTime(3600);
    Seconds(1.0f);  // the hop ends
    ASSERT_TRUE(engine::InputDriver::Tap(Path("MiddlePanel/OfflinePanel/OfflineBtn")));
    EXPECT_EQ(economy_->Money(), 500);
    EXPECT_EQ(economy_->SceneOfflineMoney(), 0);
    EXPECT_EQ(economy_->SceneOfflineTime(), 0);
    EXPECT_EQ(hud_->_offlineText->text(), "0");
    engine::SceneObject* fly = nullptr;
    for (const auto& child : UIMain::inst()->gameObject()->children())
        if (child->name().find("MoneyEffect") != std::string::npos) fly = child.get();
    EXPECT_NE(fly, nullptr) << "the coins fly into the counter";
    // The flight takes 1 s and the count 0.5 s, so 1.7 s covers both.
    Seconds(1.7f);
    EXPECT_EQ(hud_->_moneyText->text(), "500");
    // A second tap finds nothing to collect.
    ASSERT_TRUE(engine::InputDriver::Tap(Path("MiddlePanel/OfflinePanel/OfflineBtn")));
    EXPECT_EQ(economy_->Money(), 500);
}

// A rise from 0 to 3 shows the coupon panel on a canvas with its own sorting. The drop from 3 to 2
// updates the text just the same but must leave the panel hidden.
TEST_F(Hud, ACouponRewardRaisesTheCouponCounterAndSpendingDoesNot) {
    hud_->OnOpen();
    ASSERT_FALSE(hud_->_couponPanel->gameObject()->activeSelf());
    economy_->RefreshCoupon(3);
    hud_->PlayCouponTextEffect();
    EXPECT_TRUE(hud_->_couponPanel->gameObject()->activeSelf());
    EXPECT_TRUE(hud_->_couponPanel->gameObject()->GetComponent<engine::Canvas>()->overrideSorting());
    Seconds(0.6f);
    EXPECT_EQ(hud_->_couponText->text(), "3");
    // The panel is lowered by hand first, so that if it showed up again, the spending would be the
    // cause.
    hud_->HighlightCouponPanel(false);
    economy_->RefreshCoupon(-1);
    hud_->PlayCouponTextEffect();
    EXPECT_FALSE(hud_->_couponPanel->gameObject()->activeSelf());
    Seconds(0.6f);
    EXPECT_EQ(hud_->_couponText->text(), "2");
}

// A tenth of the furniture's 30 percent is 3; with the buff's 12.5 that makes 15.5, rounded up to
// "16%".
TEST_F(Hud, TheIncomeReadoutAddsATenthOfTheFurniturePercentToTheBuffsRoundedUp) {
    FurnitureAt(1, "10");
    // Record stored the value as 0, so the furniture's percentage is written into the saved record
    // directly.
    UserData::inst()->upDataDic().get("scene1")->get("Table1")->get()->_buffData = 30.0f;
    BuffDataBase::SaveBuffData(std::make_shared<BuffDataBase>("incomePct1", EBuffType::IncomePct, 12.5f, true, DateTime(), -1.0f));
    hud_->OnOpen();
    Seconds(0.6f);
    EXPECT_EQ(hud_->_incomePctBuffText->text(), "16%");
}

// The band moves up by 168 from its place in the scene, and opening again without the banner puts
// it back exactly there. Shifting from the current position instead would add up with each
// opening.
TEST_F(Hud, TheBottomBandMakesRoomForTheBanner) {
    const glm::vec2 scenePos = hud_->_bottomPanel->anchoredPosition();
    MyAds* ads = MyAds::Instance();
    ads->_showBanner = true;
    ads->_gameOpenBanner = true;
    hud_->OnOpen();
    EXPECT_EQ(hud_->_bottomPanel->anchoredPosition(), scenePos + glm::vec2(0.0f, 168.0f));
    // The other flag stays set, so clearing this one alone must be enough to give the room back.
    ads->_showBanner = false;
    hud_->OnOpen();
    EXPECT_EQ(hud_->_bottomPanel->anchoredPosition(), scenePos);
}

}  // namespace
