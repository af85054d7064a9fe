// The card draw played as a person plays it: serving guests until the score target, the draw
// opening with time stopped, the free card and the advert's cards taken, time running again and
// what the cards gave standing in the restaurant. And the screen's own guards, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrawPlayFixture.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/audio/AudioSource.h"
#include "engine/frame/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeStandIns.h"
#include "screens/UIGuide.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"
#include "simulation/AudioManager.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ports/DrawCardPort.h"
#include "startup/XMLRoot.h"
#include "support/HudRelay.h"
#include "support/RestaurantFixture.h"
#include "support/ScopedPort.h"
#include "upgrades/UIDrawCard.h"

namespace {

// Tap finds a button by its path of object names, so renaming or moving an object on this screen
// means changing these paths too.
constexpr const char* kScreen = "UIMain/ShowLayer/UIDrawCard";
const std::string kDrawBtn = std::string(kScreen) + "/BasePanel/DrawBtn";
const std::string kGetBtn = std::string(kScreen) + "/ChoosePanel/BottomArea/GetBtn";
const std::string kRefuseBtn = std::string(kScreen) + "/ChoosePanel/BottomArea/RefuseBtn";

// No box creator in the scene counts as no boxes.
int BoxCount() {
    const CreateExpressBox* boxes = CreateExpressBox::Instance();
    return boxes ? static_cast<int>(boxes->_sceneEBoxList.size()) : 0;
}

class CardDrawPlayTest : public RestaurantFixture {
protected:
    UIDrawCard* Draw() const { return UIDrawCard::inst(); }
    // Errors other than a staff member's missing template (the staff templates are content still
    // to come), with the first of them.
    int ErrorsBesideStaff(std::string& first) const {
        // first is written only for the first error that counts, so it stays as the caller passed
        // it when the result is 0. Warnings and plain messages are passed over.
        int count = 0;
        for (const auto& entry : logs_) {
            if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception) continue;
            if (entry.text.find("no staff template") != std::string::npos ||
                entry.text.find("PrefabContainer: no template") != std::string::npos)
                continue;
            if (count++ == 0) first = entry.text;
        }
        return count;
    }
};

// Plays one whole normal draw. The get button is tapped twice: the first tap starts the advert,
// the second takes the three cards. The restaurant is checked only after the screen has closed and
// game time has moved on.
TEST_F(CardDrawPlayTest, ServingToTheTargetOpensTheDrawAndTheAdvertTakesEveryCard) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    // The player is past the card tutorial, and the first five placed pieces are their cards.
    for (const char* key : {"FirstCardGuide", "SecondCardGuide", "ThirdCardGuide", "ShowDrawCardGuide"})
        engine::StoredSettings::SetInt(key, 1);
    // Targets are looked up by the number of cards held, so these five decide which score opens
    // the draw.
    for (int id = 1; id <= 5; ++id) Economy()->SaveUnlockCard(id);
    ASSERT_EQ(Economy()->CardNum(), 5);
    // A missing target becomes -1 and fails the next check, instead of letting the loop below
    // chase a score that does not exist.
    const int target = Common::GetTargetByCardNum(5).value_or(-1);
    ASSERT_GT(target, 0);
    UIDrawCard* draw = Draw();
    ASSERT_TRUE(draw);
    ASSERT_FALSE(draw->showing());

    // Serve guests until the draw opens.
    const double limit = gameTime() + 900.0;
    while (!draw->showing() && gameTime() < limit) PlayerTurn();
    ASSERT_TRUE(draw->showing()) << "no draw after " << Economy()->CurScore() << " of " << target;
    EXPECT_GE(ledger.paid, target) << "the guests' payments reached the target";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the draw stops the game";
    // Opening takes the target out of the score, so only what was earned beyond it is left.
    EXPECT_LT(Economy()->CurScore(), target) << "the target was consumed";
    EXPECT_TRUE(User()->launchDrawCard());
    const double stoppedAt = gameTime();

    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 60 * 10, "the cards landed"));
    // A copy, because the checks after closing need the cards of this draw whatever the screen
    // holds by then.
    const std::vector<Card> cards = draw->draw().cards;
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(draw->draw().kind, CardDraw::Kind::Normal);
    EXPECT_EQ(cards[0].type, "2") << "a staff card of the level is the free card";
    ASSERT_EQ(draw->_curCardItemList.size(), 3u);
    // Card 0 is the free one and lies open. Cards 1 and 2 stay face down until the advert has been
    // rewarded.
    EXPECT_TRUE(draw->_curCardItemList[0]->faceUp());
    EXPECT_FALSE(draw->_curCardItemList[1]->faceUp());
    EXPECT_TRUE(draw->advertFace());
    EXPECT_EQ(gameTime(), stoppedAt) << "no game time passes while the draw is up";

    // The advert: the stand-in plays it out on real time and rewards it.
    ASSERT_TRUE(platform::NativeStandIns::ads().rewardedReady());
    ASSERT_TRUE(Tap(kGetBtn));
    // Checked with no frame in between: the tap itself must move the stage on.
    EXPECT_EQ(draw->stage(), UIDrawCard::Stage::AdvertPending);
    // The stage and both faces are waited for together, so the second tap on the get button comes
    // only when all three cards can be seen.
    ASSERT_TRUE(StepUntil(
        [&] {
            return draw->stage() == UIDrawCard::Stage::Revealed && draw->_curCardItemList[1]->faceUp() &&
                   draw->_curCardItemList[2]->faceUp();
        },
        60 * 20, "the advert revealed the extra cards"));
    EXPECT_FALSE(draw->advertFace());
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 60 * 10, "the screen closed"));

    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "time runs again";
    EXPECT_FALSE(User()->launchDrawCard());
    EXPECT_EQ(User()->drawCard(), 1);
    const int boxesBefore = BoxCount();
    // The draw closed at time scale 1, so three stepped seconds must show up as game time. The 0.1
    // second of slack allows for frame rounding.
    StepSeconds(3.0);
    EXPECT_GT(gameTime(), stoppedAt + 2.9);

    // Each card stands in the restaurant.
    int furniture = 0;
    for (const Card& card : cards) {
        SCOPED_TRACE(card.id + " " + card.name);
        // A synthetic card adds nothing to the unlocked cards, so it is passed over here and taken
        // off the expected count at the end.
        if (CardDraw::IsSynthetic(card)) continue;
        const auto* drawn = Economy()->_unlockCardDic->get("scene1");
        EXPECT_NE(std::find(drawn->begin(), drawn->end(), std::stoi(card.id)), drawn->end());
        // Upgrade records are found by the card's name, while the unlocked list holds its id as a
        // number. The card type decides the kind of record: "1" furniture, "2" staff, "3" a dish.
        auto record = UpDataBase::GetUpData(card.name);
        if (card.type == "1") {
            ++furniture;
            ASSERT_TRUE(record);
            EXPECT_EQ(record->_dataType, EUpDataType::Fur);
        } else if (card.type == "2") {
            ASSERT_TRUE(record) << "the staff member is hired";
            EXPECT_EQ(record->_dataType, EUpDataType::Npc);
            EXPECT_TRUE(Common::HasUpNpc());
        } else if (card.type == "3") {
            ASSERT_TRUE(record) << "the dish is on the menu";
            EXPECT_EQ(record->_dataType, EUpDataType::Food);
        }
    }
    // At least, not exactly: boxes from elsewhere may stand there too, and boxesBefore only serves
    // the message.
    EXPECT_GE(BoxCount(), furniture) << "a delivery box for each new piece (had " << boxesBefore << ")";
    // Five cards from the start and three drawn make 8. With one synthetic card among them it
    // would be 7.
    EXPECT_EQ(Economy()->CardNum(),
              5 + 3 - static_cast<int>(std::count_if(cards.begin(), cards.end(), [](const Card& c) {
                  return CardDraw::IsSynthetic(c);
              })));
    std::string firstError;
    EXPECT_EQ(ErrorsBesideStaff(firstError), 0) << firstError;
}

// The screen on a fresh save, opened through the card-draw port.
class DrawScreenPlayTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        ASSERT_TRUE(BootToPlay());
        // Each piece is saved both as bought and as a card, so every test here starts with CardNum
        // at 5.
        for (int id = 1; id <= 5; ++id) {
            Economy()->SavePurchasedFurniture(id);
            Economy()->SaveUnlockCard(id);
        }
        // With these keys stored, the draws are not the fixed tutorial ones, and the refuse button
        // is there for TakeFreeCard.
        for (const char* key : {"FirstCardGuide", "SecondCardGuide", "ThirdCardGuide"})
            engine::StoredSettings::SetInt(key, 1);
        draw = UIDrawCard::inst();
        ASSERT_TRUE(draw);
    }
    // Draw, land, and take the free card; the screen closes.
    ::testing::AssertionResult TakeFreeCard() {
        // A failed step is returned as it is, so the test that called reports which step failed
        // and why.
        if (auto tapped = Tap(kDrawBtn); !tapped) return tapped;
        if (auto landed = StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed");
            !landed)
            return landed;
        // The count of closed draws is watched, not showing(), because a waiting draw can open in
        // the same moment and showing() would never be seen false. It has to be read before the
        // tap that closes the screen.
        const int closings = User()->drawCard();
        if (auto tapped = Tap(kRefuseBtn); !tapped) return tapped;
        return StepUntil([&] { return User()->drawCard() > closings; }, 600, "closed after the free card");
    }
    UIDrawCard* draw = nullptr;
};

// Opens the same draw three times, then takes one free card. If a repeat had counted as a draw of
// its own, the screen would still be up with time stopped, or the card count would be past 6.
TEST_F(DrawScreenPlayTest, OpeningAnOpenDrawNeverFreezesTheGame) {
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(draw->showing());
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    // The HUD's reopening of a left-open draw, while it is up.
    draw->OnOpen(0);
    Port<DrawCardPort>::Get().Open(0);
    EXPECT_EQ(draw->stage(), UIDrawCard::Stage::WaitDraw);
    ASSERT_TRUE(TakeFreeCard());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The clock is checked besides the time scale: 30 frames must really move the game on.
    const double before = gameTime();
    StepFrames(30);
    EXPECT_GT(gameTime(), before);
    EXPECT_EQ(Economy()->CardNum(), 6) << "one card, once";
}

TEST_F(DrawScreenPlayTest, ADrawThatComesDueMeanwhileOpensAfterAndTimeRunsOnlyAfterTheLast) {
    Economy()->RefreshLevelScore(100);
    // Opening with 40 takes 40 from the score of 100 at once and leaves 60.
    Port<DrawCardPort>::Get().Open(40);
    EXPECT_EQ(Economy()->CurScore(), 60);
    ASSERT_TRUE(Port<DrawCardPort>::Get().Active());
    // The screen is in use, so this draw waits with its own score of 25 until the first has
    // closed.
    Port<DrawCardPort>::Get().DelayOpen(25);
    ASSERT_TRUE(TakeFreeCard());
    // The second opened at once with the queued score, still at time scale 0.
    ASSERT_TRUE(draw->showing());
    EXPECT_EQ(draw->scoreCount, 25);
    // 60 less the waiting draw's 25 gives 35: each draw has taken its score once.
    EXPECT_EQ(Economy()->CurScore(), 35);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(TakeFreeCard());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Economy()->CardNum(), 7);
}

TEST_F(DrawScreenPlayTest, AnAdvertRewardAfterTheDrawClosedGivesNothing) {
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed"));
    const std::vector<Card> cards = draw->draw().cards;
    ASSERT_TRUE(Tap(kRefuseBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));
    // Read after closing, so the free card is already counted and any later change can only come
    // from the late reward.
    const int drawn = Economy()->CardNum();
    const int diamonds = Economy()->_diamond;
    // A late reward: through the advert rules (the draw no longer listens) and straight at the screen.
    if (MyAds* ads = MyAds::Existing()) {
        // Set before the reward is sent, so that it arrives as the one for the extra cards.
        // Existing() may return null, and then only the direct call below is tried.
        ads->AdsCallBack = ERewardAdsCallBack::ExtraCard;
        ads->RewardRewardedCallBack();
    }
    draw->RotateExtraCards();
    // Two seconds' worth of frames at 60 a second, so that cards wrongly set turning would have
    // time to be given.
    StepFrames(120);
    EXPECT_FALSE(draw->showing());
    EXPECT_EQ(Economy()->CardNum(), drawn);
    EXPECT_EQ(Economy()->_diamond, diamonds);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(DrawScreenPlayTest, AnAdvertEndedWithoutItsRewardLeavesTheFreeCard) {
    platform::NativeStandIns::ads().settings().rewardEnd = platform::NativeAdsManager::RewardEnd::Interrupted;
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed"));
    ASSERT_TRUE(StepUntil([] { return platform::NativeStandIns::ads().rewardedReady(); }, 600, "an advert loaded"));
    ASSERT_TRUE(Tap(kGetBtn));
    // The advert must be seen to start before its end is waited for. Otherwise the next condition
    // would hold at once, before anything had played.
    ASSERT_TRUE(StepUntil([] { return platform::NativeStandIns::ads().showingFullScreen(); }, 600, "the advert plays"));
    ASSERT_TRUE(
        StepUntil([] { return !platform::NativeStandIns::ads().showingFullScreen(); }, 60 * 20, "the advert ended"));
    // A few frames more, so that whatever the end of the advert sets off has reached the screen
    // before it is checked.
    StepFrames(10);
    EXPECT_TRUE(draw->showing());
    EXPECT_TRUE(draw->advertFace()) << "the screen is as it was";
    EXPECT_FALSE(draw->_curCardItemList[1]->faceUp());
    const int drawn = Economy()->CardNum();
    const int closings = User()->drawCard();
    ASSERT_TRUE(Tap(kRefuseBtn));
    ASSERT_TRUE(StepUntil([&] { return User()->drawCard() > closings; }, 600, "closed after the free card"));
    // The screen still holds the closed draw's cards. A synthetic free card adds nothing to the
    // count, so the expected gain is then 0 instead of 1.
    const int synthetic = CardDraw::IsSynthetic(draw->draw().cards[0]) ? 1 : 0;
    EXPECT_EQ(Economy()->CardNum(), drawn + 1 - synthetic);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    platform::NativeStandIns::ads().settings().rewardEnd = platform::NativeAdsManager::RewardEnd::Rewarded;
}

// The bottom banner opens once enough draws have closed; from the next draw on the get and refuse
// buttons stand above it, and below the cards still.
TEST_F(DrawScreenPlayTest, OnceTheBannerIsOpenTheButtonsStandAboveIt) {
    engine::RectTransform* area = draw->_bottomAdaptiveArea.Get();
    ASSERT_TRUE(area);
    Port<DrawCardPort>::Get().Open(0);
    // Read with the screen open and no banner yet. This is the base that the later positions are
    // measured from.
    const glm::vec3 plain = area->localPosition();
    EXPECT_EQ(plain, draw->_frameDefPos);
    ASSERT_TRUE(TakeFreeCard());
    // closed is the number of draws finished so far. The passes with 1 and 2 play the second and
    // third draw, after which the banner shows and the loop ends. The bound of 5 stops it if the
    // banner never comes.
    for (int closed = 1; !platform::NativeStandIns::ads().bannerVisible() && closed < 5; ++closed) {
        Port<DrawCardPort>::Get().Open(0);
        EXPECT_EQ(area->localPosition(), plain) << "no banner yet at draw " << closed + 1;
        ASSERT_TRUE(TakeFreeCard());
        StepFrames(5);
    }
    ASSERT_TRUE(platform::NativeStandIns::ads().bannerVisible());
    EXPECT_EQ(User()->drawCard(), 3) << "the banner's count of closed draws";
    // Two draws, because the lift must be counted from the plain position each time: the second
    // again stands 168 higher, not 336.
    for (int more = 0; more < 2; ++more) {
        Port<DrawCardPort>::Get().Open(0);
        EXPECT_EQ(area->localPosition(), plain + glm::vec3(0.0f, 168.0f, 0.0f));
        ASSERT_TRUE(Tap(kDrawBtn));
        ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed"));
        // Both buttons clear the banner's 168 units at the bottom of the 1920-unit screen.
        const float scale = static_cast<float>(engine::Screen::height()) / 1920.0f;
        for (engine::Button* button : {draw->_getBtn.Get(), draw->_refuseBtn.Get()}) {
            auto* rect = dynamic_cast<engine::RectTransform*>(button->gameObject()->transform());
            ASSERT_TRUE(rect);
            // The button's lower edge is its centre less half its height, and y grows upwards, so
            // that edge must lie above the top of the banner.
            EXPECT_GT(rect->worldCenter().y - rect->rect().height * 0.5f * scale, 168.0f * scale)
                << button->gameObject()->name();
        }
        ASSERT_TRUE(Tap(kRefuseBtn));
        ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));
    }
}

// A refused normal draw, past the interstitial's card count and cool-down: the chosen card's
// report goes out while the screen is up, the interstitial is asked for once it has closed.
TEST_F(DrawScreenPlayTest, ARefusedDrawReportsItsCardThenAsksForTheInterstitialOnceClosed) {
    // Notes for each event whether the screen was up at that moment, which could no longer be told
    // after the draw.
    struct Seen {
        std::string what;
        bool drawShowing;
    };
    std::vector<Seen> seen;
    // The listener holds references to seen and to this test, so it is taken off again before the
    // results are checked and seen goes away.
    engine::NativeBridge::Instance().callLog().SetListener([&](const engine::NativeCall& call) {
        // The first argument is the event's name. get_if gives null when it holds another type, so
        // such calls are passed over.
        if (call.method == "SetTrackEvent" && !call.args.empty())
            if (const auto* name = std::get_if<std::string>(&call.args[0]); name && *name == "Draw_CardResult")
                seen.push_back({"result", draw->showing()});
        if (call.method == "OnShowInterstitalAd") seen.push_back({"interstitial", draw->showing()});
    });
    // Three closed draws: the interstitial waits for more than three.
    for (int i = 0; i < 3; ++i) {
        Port<DrawCardPort>::Get().Open(0);
        ASSERT_TRUE(TakeFreeCard());
    }
    ASSERT_TRUE(StepUntil([] { return platform::NativeStandIns::ads().interstitialReady(); }, 600, "loaded"));
    StepSeconds(125.0);  // past the cool-down
    // seen also holds the card reports of the first three draws, so the interstitials are counted
    // by name and not by its size.
    int interstitials = 0;
    for (const Seen& s : seen) interstitials += s.what == "interstitial" ? 1 : 0;
    EXPECT_EQ(interstitials, 0) << "not before the fourth closed draw";
    // From here the list belongs to the fourth draw alone, which is why exactly two entries can be
    // asked for below.
    seen.clear();
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(TakeFreeCard());
    // The interstitial is asked for after closing, so the listener has to stay on for a few frames
    // more.
    StepFrames(5);
    engine::NativeBridge::Instance().callLog().SetListener({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "result");
    EXPECT_TRUE(seen[0].drawShowing);
    EXPECT_EQ(seen[1].what, "interstitial");
    EXPECT_FALSE(seen[1].drawShowing) << "asked after the screen closed";
}

// The restaurant's key draw: its one card comes on the plain face, with no advert and no refusal.
TEST_F(DrawScreenPlayTest, TheKeyDrawShowsThePlainFaceAlone) {
    const int keyAt = Common::GetSceneCardNum("scene1");
    // Cards are unlocked in list order until the count reaches the key draw's number. The check
    // comes before each save, so the count cannot run past it, and a list that is too short fails
    // the ASSERT below.
    for (const Card& card : Common::GetSceneCardList()) {
        if (Economy()->CardNum() >= keyAt) break;
        Economy()->SaveUnlockCard(std::stoi(card.id));
    }
    ASSERT_EQ(Economy()->CardNum(), keyAt);
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed"));
    ASSERT_EQ(draw->draw().kind, CardDraw::Kind::SceneKey);
    EXPECT_FALSE(draw->advertFace());
    EXPECT_TRUE(draw->_btnGetRect->activeSelf());
    EXPECT_FALSE(draw->_refuseBtn->gameObject()->activeSelf());
    EXPECT_TRUE(draw->_getBtn->gameObject()->activeSelf());
    // The key draw pays out a key, read before the tap so that exactly one more can be asked for.
    const int keys = Economy()->_keyCount;
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));
    EXPECT_EQ(Economy()->_keyCount, keys + 1);
}

TEST_F(DrawScreenPlayTest, AScoreTargetOfZeroShowsAFullBar) {
    SceneUpTarget* targets = RunState::Current().upTargetDic.get("scene1");
    ASSERT_TRUE(targets);
    // The five cards held become 6 when the free one is taken, so the row for 6 is the target the
    // bar is then measured against. With a score of 0, dividing by this 0 would give NaN.
    for (auto& row : targets->TargetData)
        if (row.cardNum == "6") row.target = "0";
    std::vector<float> ratios;
    // The level bar's calls are recorded, not shown, while the draw runs.
    struct Bar : test::HudRelay {
        std::vector<float>* ratios = nullptr;
        void RefreshLevelProgress(float ratio) override { ratios->push_back(ratio); }
    } bar;
    bar.ratios = &ratios;
    {
        // The block ends the replacement before the checks. bar stands outside it because it must
        // live longer than the port that refers to it.
        test::ScopedPort<HudPort> recorded(bar);
        Port<DrawCardPort>::Get().Open(0);
        ASSERT_TRUE(TakeFreeCard());
    }
    ASSERT_FALSE(ratios.empty());
    // The last ratio is the one after the card was taken. NaN would fail the comparison below too,
    // but this names the cause.
    EXPECT_FALSE(std::isnan(ratios.back()));
    EXPECT_EQ(ratios.back(), 1.0f);
}

}  // namespace

namespace {

// The first restaurant's card tutorial through the screen, on a fresh save.
class DrawTutorialPlayTest : public DrawPlayFixture {
protected:
    // Unlike the fixture above, no guide key is stored here, so the first two draws are the
    // tutorial's own.
    void SetUp() override {
        DrawPlayFixture::SetUp();
        ASSERT_TRUE(BootWithFirstFivePlaced());
    }
};

TEST_F(DrawTutorialPlayTest, TheTutorialDrawsTakeTheirFixedCardsWithoutAnAdvert) {
    // First: one card, laid out in 2.3 s of real time, taken by the plain button alone.
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    // Unscaled time, since the draw holds the time scale at 0 and game time would show no
    // difference at all.
    const float tapped = engine::Time::unscaledTime();
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "one card landed"));
    EXPECT_NEAR(engine::Time::unscaledTime() - tapped, 2.3f, 0.1f);
    EXPECT_EQ(draw->draw().kind, CardDraw::Kind::FirstGuide);
    ASSERT_EQ(draw->draw().cards.size(), 1u);
    EXPECT_EQ(draw->draw().cards[0].id, "1001");
    EXPECT_FALSE(draw->advertFace());
    EXPECT_FALSE(draw->_refuseBtn->gameObject()->activeSelf());
    EXPECT_FALSE(draw->basePanel->activeSelf()) << "hidden when the last card has flown up";
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));
    EXPECT_EQ(Economy()->CardNum(), 6);
    // The stored key marks the first tutorial draw as done, and the next opening gives the second.
    EXPECT_TRUE(engine::StoredSettings::HasKey("FirstCardGuide"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Second: the first press turns the extra cards, the second takes all three. Cook1's staff
    // row is gone from the table: that card is taken without its change and the screen still
    // closes with time running.
    SceneHireLevel* hire = RunState::Current().hireLevelDic.get("scene1");
    ASSERT_TRUE(hire);
    // Removed before the second draw opens, so the row is already missing when the card is taken.
    std::erase_if(hire->HireData, [](const HierarchyHireLevel& r) { return r.name == "Cook1"; });
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "three cards landed"));
    EXPECT_EQ(draw->draw().kind, CardDraw::Kind::SecondGuide);
    std::vector<std::string> ids;
    for (const Card& card : draw->draw().cards) ids.push_back(card.id);
    // The order counts as well as the ids: the first is the card that lies open, the other two are
    // turned by the first press.
    EXPECT_EQ(ids, (std::vector<std::string>{"1021", "1011", "1005"}));
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->_curCardItemList[2]->faceUp(); }, 600, "extra cards turned"));
    EXPECT_EQ(Economy()->CardNum(), 6) << "the first press takes nothing";
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));
    // 6 and all three cards make 9: Cook1 counts as a card even though its staff record cannot be
    // made.
    EXPECT_EQ(Economy()->CardNum(), 9);
    EXPECT_TRUE(engine::StoredSettings::HasKey("SecondCardGuide"));
    EXPECT_FALSE(UpDataBase::GetUpData("Cook1")) << "no row, no record";
    // The dish from the same draw has its record, so the card that failed did not stop the others.
    EXPECT_TRUE(UpDataBase::GetUpData("EggBacon"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "has no level-1 staff row"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(User()->launchDrawCard());
}

}  // namespace

namespace {

class DrawTutorialViewsPlayTest : public DrawPlayFixture {
protected:
    void SetUp() override {
        DrawPlayFixture::SetUp();
        ASSERT_TRUE(BootWithFirstFivePlaced());
    }
    // Gives null when the main screen, the guide or its canvas is missing, so callers need not
    // check each step.
    static const engine::Canvas* Spotlight() {
        const UIMain* main = UIMain::inst();
        const UIGuide* guide = main ? main->_uiGuide.Get() : nullptr;
        return guide ? guide->GetComponent<engine::Canvas>() : nullptr;
    }
    // The cards whose own canvas draws above the spotlight's dimmed screen.
    int CardsAboveSpotlight() const {
        const engine::Canvas* spotlight = Spotlight();
        int above = 0;
        for (const auto& handle : draw->_curCardItemList) {
            const engine::Canvas* own = handle.Get() ? handle->GetComponent<engine::Canvas>() : nullptr;
            // A canvas follows its parent's order unless it overrides the sorting, so only one
            // that does so with a higher order counts. With no spotlight the result is 0.
            if (own && spotlight && own->overrideSorting() &&
                own->effectiveSortingOrder() > spotlight->effectiveSortingOrder())
                ++above;
        }
        return above;
    }
    // The name of the clip now set on the effects source, whether or not it is still playing.
    // Empty when there is no audio manager, source or clip.
    static std::string EffectsClip() {
        const AudioManager* audio = AudioManager::Instance();
        const engine::AudioSource* source = audio ? audio->_audioSource.Get() : nullptr;
        return source && source->clip() ? source->clip()->name : std::string();
    }
};

// The first tutorial draw shows its one card through the spotlight on the get button, the second
// all three; its first press on get turns the extra cards with its own dialogue. Each card taken
// clicks.
TEST_F(DrawTutorialViewsPlayTest, TheTutorialDrawsShowTheirCardsThroughTheSpotlightAndEachTakeClicks) {
    // Checked first, so that a wrong count of cards later cannot come from a missing spotlight.
    ASSERT_TRUE(Spotlight());
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "one card landed"));
    EXPECT_EQ(CardsAboveSpotlight(), 1);
    // Ruling the clip out before the tap means that the one found after it comes from this take
    // and not from an earlier sound.
    EXPECT_NE(EffectsClip(), "click_card") << "nothing taken yet";
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return EffectsClip() == "click_card"; }, 60, "the take's click"));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));

    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "three cards landed"));
    ASSERT_EQ(draw->draw().kind, CardDraw::Kind::SecondGuide);
    EXPECT_EQ(CardsAboveSpotlight(), 3);
    ASSERT_TRUE(Tap(kGetBtn));
    const UIGuide* guide = UIMain::inst()->_uiGuide.Get();
    // No frame is stepped after the tap: the press itself must bring up the guide and its text.
    // The text is compared through LocalText, so the check holds in any language.
    EXPECT_TRUE(guide->gameObject()->activeSelf());
    EXPECT_EQ(guide->_dialoguoStr, LocalText::Get(1026));
    ASSERT_TRUE(StepUntil([&] { return draw->_curCardItemList[2]->faceUp(); }, 600, "extra cards turned"));
    ASSERT_TRUE(Tap(kGetBtn));
    ASSERT_TRUE(StepUntil([&] { return !draw->showing(); }, 600, "closed"));
    // Five placed pieces, one card from the first draw and three from the second make 9.
    EXPECT_EQ(Economy()->CardNum(), 9);
}

}  // namespace
