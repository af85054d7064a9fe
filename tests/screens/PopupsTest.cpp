// The celebration pop-ups, the pre-opening HUD and the rating letter on their content: what each
// shows for its arguments, what their buttons do, and the rules behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "data/LocalText.h"
#include "data/SceneFoodLevel.h"
#include "engine/native/NativeBridge.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/EventSystem.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIPrepare.h"
#include "services/TAManager.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExpressBox.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/GameManager.h"
#include "simulation/PlayerMove.h"

namespace {

// The pop-ups are opened by direct calls on a small scene built by the fixture, and their buttons
// are pressed through the event system, so a button that cannot be hit fails the test with the
// reason given. Tap also returns that result, letting a caller stop with ASSERT_TRUE, and it
// reports a null node instead of following it. Animations are checked by stepping time with
// Seconds or Frames. The level, the game state, the configuration and the unlocked list are global
// objects that tests set before opening a screen. The letter's tests add a log of native calls,
// from which reports and store prompts are counted.
bool Tap(engine::SceneObject* node) {
    std::string why;
    const bool hit = node && engine::EventSystem::current()->TapNode(node, &why);
    EXPECT_TRUE(hit) << (node ? node->name() : std::string("no node")) << ": " << why;
    return hit;
}
// Turns an empty handle into a null node, which Tap then reports as "no node" instead of the test
// crashing on it.
template <class T>
engine::SceneObject* Object(const engine::Handle<T>& handle) {
    return handle ? handle->gameObject() : nullptr;
}

using PopupsTest = PopupFixture;

// ---- The unlock hint ----

TEST_F(PopupsTest, TheUnlockHintShowsItsArgumentsAndEachOpeningRefillsThem) {
    UIUnlockHint* hint = main_->_uiUnlockHint.Get();
    ASSERT_NE(hint, nullptr);
    struct Case {
        const char* title;
        const char* desc;
        const char* icon;
    };
    // Both cases use the same hint without closing it in between, so the second fails if anything
    // of the first is left over.
    for (const Case& c : {Case{"New coupon", "Spend it at a door", "NewUnlockIcon/coupon"},
                          Case{"New dish", "Seafood", "CardIcon/Item/seafood2"}}) {
        // A stale flight position is put back at the light's centre by the opening.
        hint->_iconImage->transform()->SetLocalPosition(glm::vec3(300.0f, -200.0f, 0.0f));
        hint->ShowUnlcokHint(c.title, c.desc, c.icon, nullptr);
        EXPECT_TRUE(hint->gameObject()->activeSelf());
        EXPECT_EQ(hint->_titleText->text(), c.title);
        EXPECT_EQ(hint->_descText->text(), c.desc);
        EXPECT_EQ(hint->_iconImage->sprite(), c.icon);
        EXPECT_EQ(hint->_iconImage->transform()->localPosition(), hint->_outLight->localPosition());
    }
    // Without a target OK closes at once.
    ASSERT_TRUE(Tap(Object(hint->_okBtn)));
    EXPECT_FALSE(hint->gameObject()->activeSelf());
}

TEST_F(PopupsTest, TheUnlockHintRevealsTheTargetOfTheTapOnceItsIconArrives) {
    UIUnlockHint* hint = main_->_uiUnlockHint.Get();
    engine::SceneObject* table = engine::SceneObject::Create("NewTable", house_->gameObject());
    table->SetActive(false);
    engine::SceneObject* other = engine::SceneObject::Create("Other", house_->gameObject());
    other->SetActive(false);
    hint->ShowUnlcokHint("t", "d", "NewUnlockIcon/coupon", table->transform());
    ASSERT_TRUE(Tap(Object(hint->_okBtn)));
    // The tap starts the flight and leaves the hint open; the target is still hidden at this
    // point.
    ASSERT_TRUE(hint->moving());
    // A second OK and a new target during the flight change nothing of it.
    ASSERT_TRUE(Tap(Object(hint->_okBtn)));
    // The flight must keep the target it started with. If it read this field on arrival, the other
    // object would be revealed instead of the table.
    hint->_targetTra = other->transform();
    // The flight is stepped in two halves: at the middle nothing may have changed yet, and at its
    // full time the target appears and the hint closes.
    Seconds(hint->_moveTime * 0.5f);
    EXPECT_FALSE(table->activeSelf()) << "shown only once the icon has arrived";
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    Seconds(hint->_moveTime * 0.5f);
    EXPECT_TRUE(table->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    // It pulses 1 -> 1.1 -> 1 once.
    float peak = 1.0f;
    // The pulse runs on the table after the hint has closed, so it must not depend on the hint
    // being active. The peak is sampled once a frame and can miss the exact top, hence the looser
    // tolerance on it than on the final scale.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        peak = std::max(peak, table->transform()->localScale().x);
    }
    EXPECT_NEAR(peak, hint->_scaleValue, 0.02f);
    EXPECT_NEAR(table->transform()->localScale().x, 1.0f, 1e-4f);
}

TEST_F(PopupsTest, TheLightsTurnOnTheFixedStepWhileShownOnly) {
    UIUnlockHint* hint = main_->_uiUnlockHint.Get();
    hint->ShowUnlcokHint("t", "d", "NewUnlockIcon/coupon", nullptr);
    Seconds(1.0f);
    const float turned = hint->_outLight->localEulerAngles().z;
    // The light turns towards negative angles, so the turn is taken from 360: an angle of 335
    // gives 25 degrees for the one second. The remainder makes an unturned light count as 0
    // instead of 360.
    EXPECT_NEAR(std::fmod(360.0f - turned, 360.0f), 25.0f, 1.5f) << turned;
    hint->OnHide();
    const float stopped = hint->_outLight->localEulerAngles().z;
    // Activates the object directly, without the opening call. The light must stay still, which
    // shows that the turning is started by the opening and not merely by the object being active.
    hint->gameObject()->SetActive(true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(hint->_outLight->localEulerAngles().z, stopped);
}

// ---- The level-up hint ----

TEST_F(PopupsTest, TheLevelUpHintPunchesInTheLevelAndLeadsToTheReward) {
    UIUpgradeHint* levelUp = main_->_uiUpgradeHint.Get();
    // Level 0 is included so that the first value is shown as a number like the others and not
    // left blank.
    for (int level : {0, 2, 7}) {
        GameManager::Instance()->levelIndex() = level;
        levelUp->OnOpen();
        EXPECT_TRUE(GameManager::Instance()->_gameState == EGameState::Pause);
        // Waits for the full punch-in, after which the text is in place and the background has
        // settled at its normal scale.
        Seconds(levelUp->_scaleTime);
        EXPECT_EQ(levelUp->_levelIndexText->text(), std::to_string(level));
        EXPECT_NEAR(levelUp->_levelBgImage->localScale().x, 1.0f, 1e-3f);
        ASSERT_TRUE(Tap(Object(levelUp->_okBtn)));
        EXPECT_FALSE(levelUp->gameObject()->activeSelf());
        ASSERT_TRUE(main_->_uiLevelReward->gameObject()->activeSelf());
        // The game runs again as soon as the hint closes, although the reward is already open on
        // top of it.
        EXPECT_TRUE(GameManager::Instance()->_gameState == EGameState::Playing);
        // Closes the reward so that the next level starts without a screen left open from this
        // one.
        main_->_uiLevelReward->OnHide();
    }
}

TEST_F(PopupsTest, ClosingTheLevelUpHintSchedulesTheCatAndTheHeapOnlyAtTheirLevelInTheFirstRestaurant) {
    struct Case {
        const char* scene;
        int level;
        bool cat, heap;
    };
    configJson& rules = *RunState::Current().config;
    // The levels must match exactly; reaching them is not enough. With the cat at 3 and the heap
    // at 2, level 2 brings the heap only, level 3 the cat only and level 4 neither. The last case
    // has the heap's level but is in the second restaurant, so it brings nothing.
    rules.offlineCatMinLevel = 3;
    rules.moneyHeapMinLevel = 2;
    for (const Case& c : {Case{"scene1", 2, false, true}, Case{"scene1", 3, true, false},
                          Case{"scene1", 4, false, false}, Case{"scene2", 2, false, false}}) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        // The restaurant's object name serves as the current scene name, so renaming it is enough
        // to play the case in another restaurant.
        house_->gameObject()->SetName(c.scene);
        GameManager::Instance()->levelIndex() = c.level;
        // Set again for each case because the close clears it, and with the flag down a close
        // schedules nothing.
        GameManager::Instance()->_actLevelComp = true;
        ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
        main_->_uiUpgradeHint->OnOpen();
        main_->_uiUpgradeHint->OnHide();
        main_->_uiUpgradeHint->OnHide();  // a second close schedules nothing more
        EXPECT_FALSE(GameManager::Instance()->_actLevelComp);
        // Looks at the pending call itself, so no waiting for the interval is needed.
        EXPECT_EQ(extras->IsInvoking("GenerateCat"), c.cat);
        EXPECT_EQ(extras->IsInvoking("GenerateMoneyHeap"), c.heap);
        // Leaving the restaurant cancels what it scheduled.
        extras->ClearSceneExtras();
        EXPECT_FALSE(extras->IsInvoking("GenerateCat"));
        EXPECT_FALSE(extras->IsInvoking("GenerateMoneyHeap"));
    }
}

TEST_F(PopupsTest, LevelCompleteSetsItsFlagAndNothingElse) {
    GameManager* flow = GameManager::Instance();
    flow->levelIndex() = 1;
    flow->LevelComplete();
    // The level is left to the caller, which has to raise it as well as calling this.
    EXPECT_EQ(flow->levelIndex(), 1);
    EXPECT_TRUE(flow->_actLevelComp);
    EXPECT_FALSE(main_->_uiUpgradeHint->gameObject()->activeSelf());
}

TEST_F(PopupsTest, TheLevelUpHintOverAScreenHoldingThePlayerStaysShutAndWhatItsCloseBringsStillComes) {
    GameManager* flow = GameManager::Instance();
    flow->levelIndex() = 4;
    flow->LevelComplete();
    // Equal to the level set above, so that a close of the hint is due to bring the heap.
    RunState::Current().config->moneyHeapMinLevel = 4;
    main_->_uiThanksLetter->OnOpen();
    // Open gives way to a screen that holds the player, here the letter. It still does the work of
    // a close: the heap is scheduled and the flag is cleared, so what the level brings is not
    // lost.
    main_->_uiUpgradeHint->Open();
    EXPECT_FALSE(main_->_uiUpgradeHint->gameObject()->activeSelf());
    EXPECT_TRUE(ExtraRewardByScene::Instance()->IsInvoking("GenerateMoneyHeap"));
    EXPECT_FALSE(flow->_actLevelComp);
    main_->_uiThanksLetter->OnHide();
    // The same call succeeds once the letter has let go of the player.
    main_->_uiUpgradeHint->Open();
    EXPECT_TRUE(main_->_uiUpgradeHint->gameObject()->activeSelf());
}

// ---- The dish hint and the next restaurant ----

TEST_F(PopupsTest, TheDishHintShowsThePictureOfTheLastRowOfTheId) {
    SceneFoodLevel dishes;
    dishes.sceneName = "scene1";
    // Two rows share the id 2, and the later one decides: seafood3, not seafood2. The id 9 has no
    // row, so its name is empty and only the folder part of the path is left.
    for (const auto& [id, name] :
         std::vector<std::pair<std::string, std::string>>{{"1", "Calzone"}, {"2", "seafood2"}, {"2", "seafood3"}}) {
        HierarchyFoodLevel row;
        row.id = id;
        row.name = name;
        dishes.foodData.push_back(row);
    }
    // Replaces whatever the dictionary held for this restaurant, so the ids are looked up in these
    // three rows only.
    RunState::Current().foodLevelDic.insert_or_assign("scene1", dishes);
    UIHint* hint = main_->_uiHint.Get();
    hint->OnOpen();
    EXPECT_TRUE(GameManager::Instance()->_gameState == EGameState::Pause);
    for (const auto& [id, sprite] : std::vector<std::pair<std::string, std::string>>{
             {"1", "CardIcon/Item/Calzone"}, {"2", "CardIcon/Item/seafood3"}, {"9", "CardIcon/Item/"}}) {
        hint->ShowUnlockFood(id);
        EXPECT_EQ(hint->_hintImage->sprite(), sprite) << id;
    }
    ASSERT_TRUE(Tap(Object(hint->_okBtn)));
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    EXPECT_TRUE(GameManager::Instance()->_gameState == EGameState::Playing);
}

TEST_F(PopupsTest, ThePassScenePopUpShowsTheRestaurantAfterTheUnlockedOnes) {
    UIPassScene* pass = main_->_uiPassScene.Get();
    // The picture is worked out at each opening: one unlocked restaurant gives scene2, and two
    // give scene3.
    for (const auto& [unlocked, sprite] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"scene1"}, "SceneIcon/scene2"}, {{"scene1", "scene2"}, "SceneIcon/scene3"}}) {
        *GameData::Instance()->_unlockSceneList = unlocked;
        pass->OnOpen();
        EXPECT_EQ(pass->_nextSceneImage->sprite(), sprite);
        pass->OnHide();
    }
}

// ---- The pre-opening HUD ----

TEST(PreOpeningProgress, OpenedBoxesAndTheBarShareNeverDivideByNothing) {
    struct Case {
        int total, lying, opened;
        float ratio;
    };
    // Opened is the total less the boxes still lying, kept between 0 and the total: 5 with 2 lying
    // gives 3 and 0.6. With 9 lying of 5 it is 0 and not -4, and with -1 lying of 4 it is 4 and
    // not 5. A total of zero or less gives 0 for both, without a division.
    for (const Case& c : {Case{5, 2, 3, 0.6f}, Case{5, 0, 5, 1.0f}, Case{5, 5, 0, 0.0f}, Case{5, 9, 0, 0.0f},
                          Case{0, 0, 0, 0.0f}, Case{0, 3, 0, 0.0f}, Case{-2, 0, 0, 0.0f}, Case{4, -1, 4, 1.0f}}) {
        const UIPrepare::Progress p = UIPrepare::BoxProgress(c.total, c.lying);
        EXPECT_EQ(p.opened, c.opened) << c.total << "/" << c.lying;
        EXPECT_FLOAT_EQ(p.ratio, c.ratio) << c.total << "/" << c.lying;
    }
}

TEST_F(PopupsTest, ThePreOpeningHudCountsTheBoxesAndGrowsItsBarFromTheLeft) {
    UIPrepare* prepare = Part<UIPrepare>();
    ASSERT_NE(prepare, nullptr);
    GameManager::Instance()->levelIndex() = 3;
    prepare->OnOpen();
    EXPECT_EQ(prepare->_gameDayText->text(), LocalText::Get(201) + " 3");
    EXPECT_FALSE(prepare->_progressRec->gameObject()->activeSelf());
    EXPECT_FALSE(prepare->_businessRec->gameObject()->activeSelf());
    CreateExpressBox* boxes = CreateExpressBox::Instance();
    // These two boxes count as still lying in all the cases below; only the total changes.
    for (int i = 0; i < 2; ++i)
        boxes->_sceneEBoxList.push_back(engine::SceneObject::Create("Box")->AddComponent<ExpressBox>());
    struct Case {
        int total;
        const char* text;
        float share;
    };
    // The background's width is the length of a full bar, against which the shares are measured.
    const float width = prepare->_progressBg->rect().width;
    for (const Case& c : {Case{5, "3/5", 0.6f}, Case{0, "0/0", 0.0f}, Case{1, "0/1", 0.0f}}) {
        prepare->_totalEBoxCount = c.total;
        prepare->RefreshProgress();
        EXPECT_EQ(prepare->_eboxText->text(), c.text);
        // The fill moves to its new width over this time, so its size is only read once it has
        // arrived.
        Seconds(prepare->_lerpTime);
        const engine::RectTransform* fill = prepare->_progressFill.Get();
        EXPECT_NEAR(fill->sizeDelta().x, c.share * width, 0.5f) << c.text;
        // The position is half the width, so as the fill widens its left edge stays where it is.
        // On a background 200 wide, a share of 0.6 gives a width of 120 and a position of 60.
        EXPECT_NEAR(fill->anchoredPosition().x, fill->sizeDelta().x * 0.5f, 0.5f);
    }
    prepare->ShowBusinessHint();
    EXPECT_FALSE(prepare->_progressRec->gameObject()->activeSelf());
    EXPECT_TRUE(prepare->_businessRec->gameObject()->activeSelf());
}

TEST_F(PopupsTest, ShowingThePreOpeningHudFreesThePlayerOnlyWhenNoScreenHoldsIt) {
    PlayerMove* player = engine::SceneObject::Create("Player")->AddComponent<PlayerMove>();
    UIPrepare* prepare = Part<UIPrepare>();
    main_->_uiThanksLetter->OnOpen();
    // Confirms that the letter really froze the player; otherwise the next check would prove
    // nothing.
    ASSERT_FALSE(player->_canMove);
    prepare->OnOpen();
    EXPECT_FALSE(player->_canMove) << "the letter still holds the player";
    prepare->OnHide();
    main_->_uiThanksLetter->OnHide();
    // Freezes the player by hand with no screen open, so that the move to free in the last check
    // can only come from the HUD's opening.
    player->SetMoveState(false);
    prepare->OnOpen();
    EXPECT_TRUE(player->_canMove);
}

// ---- The rating letter ----

TEST_F(PopupsTest, TheSelectedStarIsTheChoice) {
    engine::SceneObject* a = engine::SceneObject::Create("a");
    engine::SceneObject* b = engine::SceneObject::Create("b");
    engine::SceneObject* c = engine::SceneObject::Create("c");
    engine::SceneObject* elsewhere = engine::SceneObject::Create("x");
    const std::vector<engine::SceneObject*> stars{a, b, c};
    struct Case {
        const engine::SceneObject* selected;
        int before, after;
    };
    // The choice is the selected star's place in the row counted from one, so c gives 3 whatever
    // was chosen before. With nothing selected, or something outside the row, the earlier choice
    // stays: 2 remains 2 and 3 remains 3.
    for (const Case& k : {Case{a, 0, 1}, Case{c, 1, 3}, Case{b, 3, 2}, Case{nullptr, 2, 2}, Case{elsewhere, 3, 3}})
        EXPECT_EQ(UIThanksLetter::ChosenStars(stars, k.selected, k.before), k.after);
}

class ThanksLetterTest : public PopupFixture {
protected:
    // The base set-up comes first because it provides the root and the screens used here. The call
    // log is cleared last, so the counts in the tests leave out calls made while setting up and
    // opening the letter.
    void SetUp() override {
        PopupFixture::SetUp();
        root_->AddComponent<TAManager>()->OnInit();
        letter_ = main_->_uiThanksLetter.Get();
        letter_->OnOpen();
        engine::NativeBridge::Instance().callLog().Clear();
    }
    // Stars are numbered from one, as the player counts them; zero or a number past the row makes
    // at() throw.
    engine::SceneObject* Star(int n) const { return Object(letter_->_starBtnList.at(n - 1)); }
    // A star counts as lit when its image shows the letter's lit sprite, so the result reflects
    // what is drawn and not the stored count.
    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (const auto& star : letter_->_starBtnList)
            lit.push_back(star->GetComponent<engine::Image>()->sprite() == letter_->_lightStarSprite);
        return lit;
    }
    // Counts logged calls of one method, narrowed to a given first argument if there is one. That
    // argument must exist and be a string for each call of that method, or reading it throws.
    static int Calls(const char* method, const char* firstArg = nullptr) {
        int n = 0;
        for (const auto& call : engine::NativeBridge::Instance().callLog().calls())
            if (call.method == method && (!firstArg || std::get<std::string>(call.args.at(0)) == firstArg)) ++n;
        return n;
    }
    static int Ratings() { return Calls("SetTrackEvent", "user_evaluation"); }
    static int StorePrompts() { return Calls("checkStoreReview"); }
    UIThanksLetter* letter_ = nullptr;
};

TEST_F(ThanksLetterTest, OkWithoutAStarPulsesTheAskingLineAndStaysOpen) {
    ASSERT_TRUE(Tap(Object(letter_->_okBtn)));
    float peak = 1.0f;
    // Follows the line for 45 frames and keeps its largest scale, so the pulse is seen wherever
    // its top falls; by the end it must be back at 1.
    for (int i = 0; i < 45; ++i) {
        Frames(1);
        peak = std::max(peak, letter_->_guideRateText->localScale().x);
    }
    EXPECT_NEAR(peak, 1.1f, 0.02f);
    EXPECT_NEAR(letter_->_guideRateText->localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(letter_->gameObject()->activeSelf());
    EXPECT_EQ(Ratings(), 0);
    // No answer is recorded, so the player can still pick a star and have it reported.
    EXPECT_FALSE(engine::StoredSettings::HasKey(UIThanksLetter::kAnsweredKey));
}

TEST_F(ThanksLetterTest, StarsLightUpToTheChosenOne) {
    // Chosen from high to low on purpose: going from 5 to 4 to 2 shows that stars above the new
    // choice go dark again.
    ASSERT_TRUE(Tap(Star(5)));
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true, true}));
    ASSERT_TRUE(Tap(Star(4)));
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true, false}));
    ASSERT_TRUE(Tap(Star(2)));
    EXPECT_EQ(letter_->starCount, 2);
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(ThanksLetterTest, ThreeStarsAreReportedWithoutTheStorePrompt) {
    ASSERT_TRUE(Tap(Star(3)));
    ASSERT_TRUE(Tap(Object(letter_->_okBtn)));
    EXPECT_EQ(Ratings(), 1);
    EXPECT_EQ(StorePrompts(), 0);
    // The answer is stored even though the store was not asked, since the record belongs to the
    // rating and not to the prompt.
    EXPECT_EQ(engine::StoredSettings::GetInt(UIThanksLetter::kAnsweredKey), 1);
    EXPECT_FALSE(letter_->gameObject()->activeSelf());
}

TEST_F(ThanksLetterTest, EveryStarAsksTheStoreOnceAndTheRatingIsSentOnce) {
    ASSERT_TRUE(Tap(Star(5)));
    ASSERT_TRUE(Tap(Object(letter_->_okBtn)));
    EXPECT_EQ(Ratings(), 1);
    EXPECT_EQ(StorePrompts(), 1);
    // Opened again it shows the last choice; OK closes without a second report or prompt.
    letter_->OnOpen();
    // The choice outlives the closing of the letter, so OK is accepted here without another star
    // being tapped.
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true, true}));
    ASSERT_TRUE(Tap(Object(letter_->_okBtn)));
    // The counts run over the whole test, so staying at 1 means that the second OK added neither a
    // report nor a prompt.
    EXPECT_EQ(Ratings(), 1);
    EXPECT_EQ(StorePrompts(), 1);
    EXPECT_FALSE(letter_->gameObject()->activeSelf());
}

}  // namespace
