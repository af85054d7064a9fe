// What the card draw shows on the HUD, played on a fresh save: the announcement views of new
// staff and dishes and their flight to the upgrade buttons when the draw closes, the staff
// button after the second tutorial draw, the data panels drawn above the draw while it is open,
// the toast when no advert is ready, and the diamonds, buffs, timed buff and lucky cat of the
// cards taken.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DrawPlayFixture.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/UserData.h"
#include "effects/GuideMask.h"
#include "engine/object/SceneObject.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeStandIns.h"
#include "screens/UIFailHint.h"
#include "screens/UIGame.h"
#include "screens/UIGuide.h"
#include "screens/UIMain.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/NoviceController.h"
#include "simulation/ports/DrawCardPort.h"
#include "upgrades/CardDraw.h"
#include "upgrades/CardEffects.h"
#include "upgrades/UIDrawCard.h"

namespace {

// Drives the booted game by tapping the draw screen's buttons and reads the HUD while a draw is
// open and after it has closed. The usual path is Boot, opening through DrawCardPort, Landed, a
// tap on the get or refuse button, then stepping until the draw closes; Landed needs the screen to
// be open already. Two tests leave the screen out and pass cards straight to CardEffects, first
// Take and then ShowInScene. Tutorial progress lives in stored settings, so a test that wants an
// ordinary draw marks the guides as done before opening. The staff icon test needs no game at all.
constexpr const char* kScreen = "UIMain/ShowLayer/UIDrawCard";
const std::string kDrawBtn = std::string(kScreen) + "/BasePanel/DrawBtn";
// Takes the dealt cards, but asks for an advert first when the draw shows its advert face.
const std::string kGetBtn = std::string(kScreen) + "/ChoosePanel/BottomArea/GetBtn";
// Takes the free card and closes the draw without an advert.
const std::string kRefuseBtn = std::string(kScreen) + "/ChoosePanel/BottomArea/RefuseBtn";

std::string ChildText(engine::SceneObject* view, const char* child) {
    engine::SceneObject* found = view ? view->FindChild(child) : nullptr;
    const engine::Text* text = found ? found->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<none>";
}

// Works like ChildText, so an image without a sprite and an absent image give different answers.
std::string ChildSprite(engine::SceneObject* view, const char* child) {
    engine::SceneObject* found = view ? view->FindChild(child) : nullptr;
    const engine::Image* image = found ? found->GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite() : "<none>";
}

// The hierarchy is kept by transforms, hence the step through them and back to an object. Null and
// root objects both give null.
engine::SceneObject* ParentOf(const engine::SceneObject* object) {
    const engine::Transform* parent = object ? object->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

// Adds the HUD to the played draw, along with helpers that return assertion results, so a failed
// boot or landing reports its own reason in the test that called it.
class DrawHudPlayTest : public DrawPlayFixture {
protected:
    void TearDown() override {
        platform::NativeStandIns::ads().settings().rewarded.fill = platform::NativeAdsManager::Fill::Always;
        PlayFixture::TearDown();
    }
    // A fresh save in the first restaurant, five cards drawn and their furniture placed.
    ::testing::AssertionResult Boot() {
        // The HUD pointer can be taken only after the boot has built UIMain, and every test that
        // reads hud has to call this first.
        if (auto booted = BootWithFirstFivePlaced(); !booted) return booted;
        const UIMain* main = UIMain::inst();
        hud = main ? main->_uiGame.Get() : nullptr;
        if (!hud) return ::testing::AssertionFailure() << "no HUD";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Landed() {
        // Reaching the Choosing stage is what makes the get and refuse buttons worth tapping; a
        // tap during the flight would come too early.
        if (auto tapped = Tap(kDrawBtn); !tapped) return tapped;
        return StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "the cards landed");
    }
    // The canvases of the five data panels: how many sort on their own, of how many there are.
    std::pair<int, int> RaisedPanels() const {
        // The second number tells lowered panels from missing ones: {0, 5} means that all five
        // canvases exist and none sorts on its own, while {0, 0} would mean that no canvas was
        // found.
        int raised = 0;
        int count = 0;
        for (const auto* panel : {&hud->_levelProgressPanel, &hud->_moneyImagePanel, &hud->_diamondImagePanel,
                                  &hud->_incomePctPanel, &hud->_eatSpeedPanel}) {
            const engine::RectTransform* rect = panel->Get();
            const engine::Canvas* canvas = rect ? rect->gameObject()->GetComponent<engine::Canvas>() : nullptr;
            if (!canvas) continue;
            ++count;
            if (canvas->overrideSorting()) ++raised;
        }
        return {raised, count};
    }
    // An empty handle gives null, which the callers assert on before using the button.
    static engine::SceneObject* ButtonObject(const engine::Handle<engine::Button>& button) {
        const engine::Button* b = button.Get();
        return b ? b->gameObject() : nullptr;
    }

    // Null until Boot succeeds; the object belongs to UIMain.
    UIGame* hud = nullptr;
};

// Follows an announcement through its whole life. A card's view is registered while the draw is
// open, sits in the HUD's hint area, moves under its target button when the draw closes, and
// returns to the hint area switched off once it has arrived. The first draw has to be played to
// its end, because that is what makes the next one the second tutorial draw.
TEST_F(DrawHudPlayTest, TheSecondTutorialDrawAnnouncesItsStaffAndDishAndTheyFlyToTheirButtons) {
    ASSERT_TRUE(Boot());
    // The first tutorial draw: one piece of furniture, nothing to announce.
    Port<DrawCardPort>::Get().Open(0);
    EXPECT_EQ(RaisedPanels(), std::make_pair(5, 5)) << "the data panels show above the open draw";
    ASSERT_TRUE(Landed());
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "the first draw closed"));
    EXPECT_EQ(RaisedPanels(), std::make_pair(0, 5)) << "and back in their place after";
    EXPECT_TRUE(draw->needHintList().empty());

    // The second: Cook1 (staff), EggBacon (dish), Luzao1 (furniture).
    engine::SceneObject* npcBtn = ButtonObject(hud->_npcUpgradeBtn);
    engine::SceneObject* menuBtn = ButtonObject(hud->_menuUpgradeBtn);
    ASSERT_TRUE(npcBtn && menuBtn);
    // Hidden by hand so that finding it active further down proves that the staff card showed it.
    npcBtn->SetActive(false);
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Landed());
    ASSERT_EQ(draw->draw().kind, CardDraw::Kind::SecondGuide);
    EXPECT_EQ(RaisedPanels(), std::make_pair(5, 5));
    ASSERT_TRUE(Tap(kGetBtn));
    // This draw takes two taps. The first turns the extra cards, and the second is meant for the
    // turned cards, so it waits until the card at index 2 is face up.
    ASSERT_TRUE(StepUntil([&] { return draw->_curCardItemList[2]->faceUp(); }, 600, "the extra cards turned"));
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->needHintList().size() >= 2; }, 600, "two views registered"));
    // The views must be registered before the screen closes, since closing is what sends them
    // flying and empties the list.
    ASSERT_TRUE(draw->showing());
    const auto hints = draw->needHintList();
    ASSERT_EQ(hints.size(), 2u) << "the furniture card announces nothing";
    struct Expected {
        const char* icon;
        int text;
        engine::SceneObject* button;
    };
    // Listed in the order of registration, the staff card before the dish, because the loops match
    // entries by index: hints[0] must be the cook's circle with text 242, aimed at the staff
    // button.
    const Expected expected[] = {{"CardIcon/Item/chefCircle", 242, npcBtn}, {"CardIcon/Item/EggBacon", 241, menuBtn}};
    // The draw's list is empty after closing, so the views are kept here for the checks on their
    // flight and return.
    std::vector<engine::SceneObject*> views;
    for (std::size_t i = 0; i < hints.size(); ++i) {
        SCOPED_TRACE(expected[i].icon);
        engine::SceneObject* view = hints[i].first.Get();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->activeSelf());
        EXPECT_EQ(ParentOf(view), hud->_hintAreaContent->gameObject());
        EXPECT_EQ(ChildSprite(view, "Image_icon"), expected[i].icon);
        // If the text table were not loaded, both sides of the next comparison could be empty and
        // agree; this rules that out.
        EXPECT_FALSE(LocalText::Get(expected[i].text).empty());
        EXPECT_EQ(ChildText(view, "Text_hintText"), LocalText::Get(expected[i].text));
        ASSERT_TRUE(hints[i].second.Get());
        EXPECT_EQ(hints[i].second->gameObject(), expected[i].button);
        views.push_back(view);
    }
    EXPECT_NE(views[0], views[1]);
    EXPECT_TRUE(npcBtn->activeSelf()) << "the staff button shows once the restaurant has staff records";
    EXPECT_TRUE(Common::HasUpNpc());

    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "the second draw closed"));
    EXPECT_TRUE(draw->needHintList().empty());
    EXPECT_EQ(RaisedPanels(), std::make_pair(0, 5));
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(expected[i].icon);
        // The flight starts with a change of parent, so the target can be read from the hierarchy
        // right after closing, while the view is still on its way.
        EXPECT_EQ(ParentOf(views[i]), expected[i].button) << "flying to its button";
        EXPECT_TRUE(views[i]->activeSelf());
    }
    // Long enough for both flights to end.
    StepSeconds(1.5);
    for (engine::SceneObject* view : views) {
        EXPECT_FALSE(view->activeSelf()) << "put away once it arrived";
        EXPECT_EQ(ParentOf(view), hud->_hintAreaContent->gameObject());
    }
    // A put-away view is the first the HUD uses again.
    EXPECT_EQ(hud->ShowHintView("x", "y"), views[0]);
}

// Without an advert the get button must not leave the draw waiting: it shows the toast and stays
// in the Choosing stage, so the refuse button still works afterwards. The same draw also serves to
// check a view registered with two targets.
TEST_F(DrawHudPlayTest, TheAdvertFaceWithNoAdvertReadyShowsTheToastAndTheDrawStaysOpen) {
    // Set before booting, so that no advert can be loaded during the start and be ready by the
    // time of the tap.
    platform::NativeStandIns::ads().settings().rewarded.fill = platform::NativeAdsManager::Fill::Never;
    ASSERT_TRUE(Boot());
    // With these guides marked as done, Open deals an ordinary draw and not one of the tutorial's,
    // which have their own fixed cards.
    for (const char* key : {"FirstCardGuide", "SecondCardGuide", "ThirdCardGuide"})
        engine::StoredSettings::SetInt(key, 1);
    const UIMain* main = UIMain::inst();
    UIFailHint* toast = main->_uiFailHint.Get();
    ASSERT_TRUE(toast);
    ASSERT_FALSE(toast->gameObject()->activeSelf());
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Landed());
    ASSERT_TRUE(draw->advertFace());
    // Gives the advert layer time to load one, so the check that follows shows that none arrives
    // and not merely that none has arrived yet.
    StepFrames(120);
    ASSERT_FALSE(platform::NativeStandIns::ads().rewardedReady());
    ASSERT_TRUE(Tap(kGetBtn));
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    ASSERT_TRUE(toast->_hintText);
    EXPECT_FALSE(LocalText::Get(224).empty());
    EXPECT_EQ(toast->_hintText->text(), LocalText::Get(224));
    EXPECT_TRUE(draw->showing());
    EXPECT_EQ(draw->stage(), UIDrawCard::Stage::Choosing) << "no advert is waited for";
    EXPECT_TRUE(draw->advertFace());

    // A view registered twice keeps its first target.
    engine::SceneObject* view = hud->ShowHintView("CardIcon/Item/Cook1", "z");
    ASSERT_TRUE(view);
    draw->AddHintList(view, hud->_menuUpgradeBtn->gameObject()->transform());
    draw->AddHintList(view, hud->_npcUpgradeBtn->gameObject()->transform());
    // The size alone does not say which target was kept; the parent after closing does, and it
    // must be the menu button.
    ASSERT_EQ(draw->needHintList().size(), 1u);

    // The free card still closes the draw; the toast goes 2 s of game time later.
    const int closings = User()->drawCard();
    ASSERT_TRUE(Tap(kRefuseBtn));
    // The player's drawCard count goes up when a draw closes, so a rise above the earlier value
    // marks the end of this one.
    ASSERT_TRUE(StepUntil([&] { return User()->drawCard() > closings; }, 900, "closed after the free card"));
    EXPECT_EQ(ParentOf(view), ButtonObject(hud->_menuUpgradeBtn));
    StepSeconds(2.1);
    EXPECT_FALSE(toast->gameObject()->activeSelf());
}

// Every case runs the same way: its effect must be absent first, then the card is taken and shown,
// and the effect has to appear within the step limit. Without the first check, something already
// on screen would pass for the card's work.
TEST_F(DrawHudPlayTest, DiamondsBuffsTheTimedBuffAndTheLuckyCatShowInTheRestaurant) {
    ASSERT_TRUE(Boot());
    // Searches every level's cards by name. A name that is not found records a failure and yields
    // an empty card, so the test goes on and the message names the missing one.
    const auto tableCard = [](const std::string& name) {
        for (const auto& [level, cards] : Common::GetLevelCardDic())
            for (const Card& card : cards)
                if (card.name == name) return card;
        ADD_FAILURE() << "no card " << name;
        return Card();
    };
    ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
    ASSERT_TRUE(extras);
    struct Case {
        const char* what;
        Card card;
        // Called once before the card and then again on every step while waiting, so it must read
        // the current state and change nothing.
        std::function<bool()> shown;
    };
    const std::vector<Case> cases = {
        {"diamonds counted up and flown in", CardDraw::CommonDiamond(),
         [&] {
             // Both parts are needed: the text could match the total before any card is taken, and
             // the flying effect alone would not show that the readout reached the new amount.
             const UIMain* main = UIMain::inst();
             bool flying = false;
             for (const auto& child : main->gameObject()->children())
                 if (child->name().find("DiamondEffect") != std::string::npos) flying = true;
             return flying && hud->_diamondText->text() == UIGame::MoneyText(Economy()->_diamond);
         }},
        {"eat-speed readout", tableCard("eatingPct1"),
         [&] { return hud->_eatSpeedBuffText->text() == "10%"; }},
        {"timed buff panels", tableCard("advertising"),
         [&] {
             // rfind with position 0 is a starts-with test. It fixes the hours and minutes and
             // leaves the seconds open, so 00:01:59 and 00:01:42 both pass, however many frames
             // have gone by.
             return hud->_tvBuffPanel->gameObject()->activeSelf() && hud->incomeProgPanel->gameObject()->activeSelf() &&
                    hud->_tvTimeText->text().rfind("00:01:", 0) == 0;
         }},
        {"lucky cat", tableCard("luckyCat"), [&] { return extras->_sceneCat.Get() != nullptr; }},
    };
    // These two panels must start hidden, or the timed buff's check before its card would find
    // them already on.
    hud->_tvBuffPanel->gameObject()->SetActive(false);
    hud->incomeProgPanel->gameObject()->SetActive(false);
    ASSERT_FALSE(extras->_sceneCat.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int diamonds = Economy()->_diamond;
        const int diamondCountUps = hud->diamondEffects;
        EXPECT_FALSE(c.shown()) << "before the card";
        // Take changes the economy and reports an outcome for each card; nothing is shown until
        // ShowInScene gets those outcomes.
        const auto outcomes = CardEffects::Take({c.card});
        ASSERT_EQ(outcomes.size(), 1u);
        ASSERT_TRUE(outcomes[0].applied);
        CardEffects::ShowInScene(outcomes);
        EXPECT_TRUE(StepUntil(c.shown, 120, c.what));
        // Only the diamond card reports diamonds, so the gain of 10 and the single extra count-up
        // are checked for that case alone.
        if (outcomes[0].diamonds) {
            EXPECT_EQ(Economy()->_diamond, diamonds + 10);
            EXPECT_EQ(hud->diamondEffects, diamondCountUps + 1) << "one count-up";
        }
    }
}

TEST_F(DrawHudPlayTest, EachCardOfTheTutorialLeavesTheUpgradeButtonsItsStepShows) {
    ASSERT_TRUE(Boot());
    engine::SceneObject* npcBtn = ButtonObject(hud->_npcUpgradeBtn);
    engine::SceneObject* menuBtn = ButtonObject(hud->_menuUpgradeBtn);
    ASSERT_TRUE(npcBtn && menuBtn);
    struct Step {
        const char* card;
        int cardNum;  // after the card
        bool npcShown;
        bool menuShown;
    };
    // The first tutorial card shows nothing yet; the second shows the staff button alone; any
    // later card has every button checked (the dish is on the menu by then).
    const Step steps[] = {{"1011", 6, false, false}, {"1021", 7, true, false}, {"1009", 8, true, true}};
    // The steps depend on their order, since the buttons shown follow the number of cards owned:
    // Boot leaves five, so card 1011 makes six, 1021 seven and 1009 eight.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.card);
        // Both buttons are hidden again before every card, so what is seen afterwards comes from
        // this card and not from the one before.
        npcBtn->SetActive(false);
        menuBtn->SetActive(false);
        const auto card = Common::GetCardById(step.card);
        ASSERT_TRUE(card);
        CardEffects::ShowInScene(CardEffects::Take({*card}));
        EXPECT_EQ(Economy()->CardNum(), step.cardNum);
        EXPECT_EQ(npcBtn->activeSelf(), step.npcShown);
        EXPECT_EQ(menuBtn->activeSelf(), step.menuShown);
    }
}

// Runs the same draw without a key and then with one. The first round is the control: closing a
// draw must not open the guide by itself, so in the second round it is the key that brings up the
// spotlight.
TEST_F(DrawHudPlayTest, ADrawClosedWithTheFirstRestaurantKeyOwnedSpotlightsTheMapButton) {
    ASSERT_TRUE(Boot());
    // A tutorial step still pending could open the guide for its own reasons and spoil the round
    // in which it must stay hidden.
    for (const char* key : {"ClickDrawCardGuide", "FirstCardGuide", "SecondCardGuide", "ThirdCardGuide"})
        engine::StoredSettings::SetInt(key, 1);
    NoviceController* novice = NoviceController::Instance();
    ASSERT_TRUE(novice);
    novice->isOpenNovice = true;
    const UIMain* main = UIMain::inst();
    UIGuide* guide = main->_uiGuide.Get();
    ASSERT_TRUE(guide);
    // The guide holds its mask under a more general type, so the cast is needed to read which
    // button is spotlighted.
    const auto* mask = dynamic_cast<const GuideMask*>(guide->_rectMask.Get());
    ASSERT_TRUE(mask);
    engine::RectTransform* mapBtn = engine::RectTransform::Require(ButtonObject(hud->_mapBtn));
    ASSERT_TRUE(mapBtn);
    ASSERT_EQ(Economy()->_unlockSceneList->size(), 1u);
    for (const int keys : {0, 1}) {
        SCOPED_TRACE(keys);
        // The call takes a change and not a total, hence the subtraction: with no key owned, the
        // rounds pass 0 and then 1.
        Economy()->RefreshSceneKey(keys - Economy()->_keyCount);
        // Closes whatever guide is open, so its state after the draw reflects this round alone.
        guide->OnHide();
        Port<DrawCardPort>::Get().Open(0);
        ASSERT_TRUE(Landed());
        const int closings = User()->drawCard();
        ASSERT_TRUE(Tap(kRefuseBtn));
        ASSERT_TRUE(StepUntil([&] { return User()->drawCard() > closings; }, 900, "closed after the free card"));
        EXPECT_EQ(guide->gameObject()->activeSelf(), keys == 1);
        if (keys == 1) {
            EXPECT_EQ(mask->_target.Get(), mapBtn);
            // The dialogue text is waited for, not read at once, because it may need some frames
            // to be written out in full.
            EXPECT_TRUE(StepUntil([&] { return guide->_dialogueText->text() == LocalText::Get(1031); }, 600,
                                  "the map dialogue"));
        }
    }
}

// The order of the tests decides names that fit two kinds: CashWaiter gets the cash icon because
// cash is tried before waiter, and CookCash the chef's because cook comes first. A name that fits
// none gives an empty path.
TEST(DrawHudStaffIconTest, NamesAreTestedCookThenCashThenWaiter) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cook1", "CardIcon/Item/chefCircle"},     {"Cashier2", "CardIcon/Item/cashCircle"},
        {"Waiter3", "CardIcon/Item/waiterCircle"}, {"CashWaiter", "CardIcon/Item/cashCircle"},
        {"CookCash", "CardIcon/Item/chefCircle"},  {"Dog", ""},
    };
    for (const auto& [name, icon] : cases) EXPECT_EQ(CardEffects::StaffHintIcon(name), icon) << name;
}

}  // namespace
