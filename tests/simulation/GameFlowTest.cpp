// The restaurant's game flow on small hand-made fixtures: the first furniture and its boxes, the
// opening to guests, the level bar and the card draw, the input switch, the spawn points, the
// pre-download trigger and a set-up on broken content.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Port.h"
#include "engine/object/Transform.h"
#include "simulation/CameraController.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/GuestController.h"
#include "simulation/MenuController.h"
#include "simulation/NPCManager.h"
#include "simulation/NoviceController.h"
#include "simulation/OfflineManager.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/ports/DrawCardPort.h"
#include "simulation/ports/GuidePort.h"
#include "simulation/ports/HudPort.h"
#include "simulation/ports/SceneBundlesPort.h"
#include "support/DataFixture.h"
#include "support/GuideRelay.h"
#include "support/HudRelay.h"
#include "support/ScopedPort.h"

namespace {

// Runs GameManager and its helpers on tables and scene objects built by hand, with the HUD, card
// draw and guide ports bound to recorders. The fixture enters scene1 with the tutorial off. A case
// then fills the tables, calls a step of the flow and reads back what the recorders, counters and
// log hold. The recorders keep adding up until a case clears them, so the loops over several rows
// empty the ones they compare. A guide dialogue does not go on by itself: its continuation is kept
// in next_, and a case runs it to play the tap.
class GameFlowTest;

// Spies on every screen call the flow makes.
struct FlowHud : test::HudRelay {
    // One entry per call, so an empty list means the bar was left alone, which is a different
    // result from a bar set to 0.
    std::vector<float> bars;
    int opens = 0;
    std::function<void()> clearGuestSprite;
    void RefreshLevelProgress(float ratio) override { bars.push_back(ratio); }
    void Open() override { ++opens; }
    // Falls back to the relay unless a case sets the hook, so the case about leaving a restaurant
    // can count the calls without changing the others.
    void ClearGuestSprite() override {
        if (clearGuestSprite)
            clearGuestSprite();
        else
            HudRelay::ClearGuestSprite();
    }
};
// Open and DelayOpen land in separate lists, which shows whether a draw came at once or was put
// off. Recording a draw does not turn `open` on. A case sets that flag itself to play a draw
// screen that is already up.
struct FlowDraw : DrawCardPort {
    std::vector<int> draws;
    std::vector<int> delayed;
    bool open = false;
    bool Active() const override { return open; }
    void Open(int score) override { draws.push_back(score); }
    void DelayOpen(int score) override { delayed.push_back(score); }
};
// With no `load` set, a request is dropped and its callback does not run. A case that sets it
// receives the callback and decides when the bundle counts as loaded.
struct FlowBundles : SceneBundlesPort {
    std::function<void(std::string, std::string, std::function<void()>)> load;
    void LoadSceneBundle(const std::string& scene, const std::string& key, std::function<void()> act) override {
        if (load) load(scene, key, std::move(act));
    }
};

// Binds the recorders for one case and gives helpers that set cards, score and furniture of
// scene1. GameData and GameManager are reached through their singletons, so data_ and gm_ point at
// the same objects the flow uses.
class GameFlowTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        SceneData first;
        first.id = "1";
        first.name = "scene1";
        tables_->sceneDataDic.insert_or_assign("scene1", first);
        MakeStore().initDB();
        house_ = EnterRestaurant("scene1");
        data_ = GameData::Instance();
        data_->Init();
        gm_ = GameManager::Instance();
        // A new run starts with the tutorial on; these cases switch it on where they need it.
        Tutorial(false);

        // Guide's overrides write through this pointer without a null check, so it has to be set
        // before the port makes the guide reachable.
        guide_.flow = this;
        hudPort_.emplace(hud_);
        drawPort_.emplace(draw_);
        guidePort_.emplace(guide_);
    }
    // The ports are let go in the reverse of the order they were bound, and before the base
    // fixture takes down its own part, so calls made during that teardown no longer reach these
    // recorders.
    void TearDown() override {
        guidePort_.reset();
        drawPort_.reset();
        hudPort_.reset();
        DataFixture::TearDown();
    }

    // A score target per card count: n cards -> n * 100.
    void Targets(int upTo) {
        // Rows go in by rising card count, so the one for n cards sits at index n - 1: five cards
        // are TargetData[4], with a target of 500. A second call replaces the whole table,
        // including a row that a case has altered.
        SceneUpTarget targets;
        targets.sceneName = "scene1";
        for (int n = 1; n <= upTo; ++n) targets.TargetData.push_back({std::to_string(n), std::to_string(n * 100), "10"});
        tables_->upTargetDic.insert_or_assign("scene1", targets);
    }
    // The restaurant's card table of `total` cards, of which the player has drawn `drawn`.
    void Cards(int total, int drawn) {
        // `drawn` may be larger than `total`: Cards(8, 9) unlocks ids 1 to 9 while the table ends
        // at 8. Unlocked cards add to those already there, so a case that wants fewer than before
        // has to clear _unlockCardDic first.
        SceneCard table;
        table.sceneName = "scene1";
        for (int i = 1; i <= total; ++i) {
            Card card;
            card.id = std::to_string(i);
            card.name = "card" + card.id;
            card.type = "1";
            table.cardData.push_back(card);
        }
        tables_->cardDic.insert_or_assign("scene1", table);
        for (int i = 1; i <= drawn; ++i) data_->SaveUnlockCard(i);
    }
    // RefreshLevelScore takes a change and not a total, so the difference is passed: with 125
    // held, Score(500) adds 375, and with 30 held, Score(0) adds -30.
    void Score(int score) { data_->RefreshLevelScore(score - data_->CurScore()); }
    // Indexing creates the scene1 list when there is none. A case about a player with no list at
    // all must therefore not call this before the step it tests.
    std::vector<int>& Obtained() { return (*data_->_purchasedFurnitureDic)["scene1"]; }
    std::vector<int>& Placed() { return (*data_->_unlockFurnitureDic)["scene1"]; }
    void Tutorial(bool on) { NoviceController::Instance()->isOpenNovice = on; }

    // One recorded ShowDialogue call without its continuation, which goes to next_.
    struct Dialogue {
        glm::vec3 pos;
        int key;
        bool forced;
    };
    // Keeps its records in the fixture, reached through `flow`, so cases read masks_, dialogues_
    // and guideHides_ directly.
    struct Guide : test::GuideRelay {
        GameFlowTest* flow = nullptr;
        void OpenGuideMask(int shape, engine::RectTransform*) override;
        void ShowDialogue(const glm::vec3& pos, int key, std::function<void()> next, bool forced) override;
        void Hide() override;
        bool Active() const override;
    };
    FlowHud hud_;
    FlowDraw draw_;
    Guide guide_;
    // Declared after the recorders, so that members destroyed in reverse order release the
    // bindings while hud_, draw_ and guide_ still exist.
    std::optional<test::ScopedPort<HudPort>> hudPort_;
    std::optional<test::ScopedPort<DrawCardPort>> drawPort_;
    std::optional<test::ScopedPort<GuidePort>> guidePort_;
    // Short names for the recorders' own fields, not copies: clearing bars_ clears hud_.bars.
    // Members are initialised in the order they are declared, so these references have to stay
    // below hud_ and draw_.
    std::vector<float>& bars_ = hud_.bars;
    std::vector<int>& draws_ = draw_.draws;
    std::vector<int>& delayed_ = draw_.delayed;
    bool& drawOpen_ = draw_.open;
    int& hudOpens_ = hud_.opens;
    House* house_ = nullptr;
    GameData* data_ = nullptr;
    GameManager* gm_ = nullptr;
    std::vector<int> masks_;
    std::vector<Dialogue> dialogues_;
    // Continuation of the newest dialogue; a later ShowDialogue replaces it. It is empty until the
    // first one, which is why cases assert it before calling it.
    std::function<void()> next_;
    int guideHides_ = 0;
    // The answer Guide::Active gives to the flow. It decides whether another payment finds the
    // draw dialogue still up or has to show it again.
    bool guideShown_ = false;
};

void GameFlowTest::Guide::OpenGuideMask(int shape, engine::RectTransform*) { flow->masks_.push_back(shape); }
// Running next_ does not lower guideShown_. If the overlay closes after a tap, the flow's own
// continuation has called Hide, and guideHides_ counts that.
void GameFlowTest::Guide::ShowDialogue(const glm::vec3& pos, int key, std::function<void()> next, bool forced) {
    flow->dialogues_.push_back({pos, key, forced});
    flow->next_ = std::move(next);
    flow->guideShown_ = true;
}
void GameFlowTest::Guide::Hide() {
    ++flow->guideHides_;
    flow->guideShown_ = false;
}
bool GameFlowTest::Guide::Active() const { return flow->guideShown_; }

// Fewer than five obtained pieces are filled up with 1 to 5, kept in order and without doubles;
// five or more stay, even {2, 3, 4, 5, 6} without a 1. The boxes asked for are the obtained pieces
// not yet placed, less the boxes standing, and not below zero. Obtained {1, 2, 7, 9} becomes seven
// pieces, one of them placed, which gives 6 boxes; 7 obtained, 3 placed and 2 standing give 2; 5
// obtained, 3 placed and 4 standing give 0 and not -2.
TEST_F(GameFlowTest, TheFirstFurnitureAndTheDeliveryBoxes) {
    struct Case {
        const char* what;
        std::optional<std::vector<int>> obtained;  // none: no list at all
        std::vector<int> placed;
        int standing;  // boxes already in the restaurant
        std::vector<int> obtainedAfter;
        int boxes;
    };
    const Case cases[] = {
        {"a first entry", std::nullopt, {}, 0, {1, 2, 3, 4, 5}, 5},
        {"four obtained get the rest of 1-5", std::vector<int>{1, 2, 7, 9}, {1}, 0, {1, 2, 3, 4, 5, 7, 9}, 6},
        {"five obtained stay as they are", std::vector<int>{2, 3, 4, 5, 6}, {}, 0, {2, 3, 4, 5, 6}, 5},
        {"7 obtained, 3 placed, 2 standing", std::vector<int>{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3}, 2,
         {1, 2, 3, 4, 5, 6, 7}, 2},
        {"everything placed", std::vector<int>{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 0, {1, 2, 3, 4, 5}, 0},
        // A placed id that was never obtained does not hide the box of piece 5.
        {"a stray placed id", std::vector<int>{1, 2, 3, 4, 5}, {1, 2, 3, 4, 99}, 0, {1, 2, 3, 4, 5}, 1},
        {"more boxes than pieces", std::vector<int>{1, 2, 3, 4, 5}, {1, 2, 3}, 4, {1, 2, 3, 4, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data_->_purchasedFurnitureDic->clear();
        data_->_unlockFurnitureDic->clear();
        // Skipped for the first entry, so that GenerateEBox meets a missing list and not an empty
        // one.
        if (c.obtained) Obtained() = *c.obtained;
        if (!c.placed.empty()) Placed() = c.placed;
        CreateExpressBox* boxes = CreateExpressBox::Instance();
        // Empty entries are enough here, since the expected number depends on how many boxes stand
        // and not on which pieces they hold.
        boxes->_sceneEBoxList.assign(c.standing, {});
        boxes->requested = 0;
        gm_->GenerateEBox();
        EXPECT_EQ(Obtained(), c.obtainedAfter);
        EXPECT_EQ(boxes->requested, c.boxes);
    }
}

// The limit is on the number of placed pieces. guestOpenings is not reset between the calls, so
// the final 1 also shows that the two earlier calls opened nothing.
TEST_F(GameFlowTest, GuestsComeOnceFivePiecesArePlaced) {
    gm_->OpenRestaurant();
    EXPECT_EQ(gm_->guestOpenings, 0) << "nothing placed";
    Placed() = {1, 2, 3, 4};
    gm_->OpenRestaurant();
    EXPECT_EQ(gm_->guestOpenings, 0) << "four placed";
    Placed() = {1, 2, 3, 4, 5};
    gm_->OpenRestaurant();
    EXPECT_EQ(gm_->guestOpenings, 1) << "five placed";
}

// The bar gets score / target, and a draw opens once the score reaches the target for the cards
// held. With 5 cards the target is 500: 125 gives 0.25, and 500 opens the draw without touching
// the bar. The draw is handed the target and not the score, so 650 with 6 cards passes 600. Draws
// stop only when every card is drawn and the key is owned; the bar is then clamped, as 5000 / 800
// would be 6.25.
TEST_F(GameFlowTest, TheLevelBarAndTheCardDraw) {
    Targets(12);
    struct Case {
        const char* what;
        int cards;
        int total;
        bool keyOwned;
        int score;
        bool drawScreenOpen;
        std::vector<float> bars;
        std::vector<int> draws;
        std::vector<int> delayed;
    };
    const Case cases[] = {
        {"4 cards: the bar reads 0 whatever the score", 4, 20, false, 5000, false, {0.0f}, {}, {}},
        {"5 cards, below the target", 5, 20, false, 125, false, {0.25f}, {}, {}},
        {"5 cards, score == target", 5, 20, false, 500, false, {}, {500}, {}},
        {"above the target", 6, 20, false, 650, false, {}, {600}, {}},
        {"the draw screen is open: deferred", 5, 20, false, 700, true, {}, {}, {500}},
        {"every card drawn, no key: the draw still opens", 8, 8, false, 800, false, {}, {800}, {}},
        {"every card drawn and the key: no draw, bar clamped", 8, 8, true, 5000, false, {1.0f}, {}, {}},
        {"more drawn than a shortened table holds, and the key: no draw", 9, 8, true, 5000, false, {1.0f}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cards and keys add up, so without this the 4-card row's successors would be fine, but a
        // row with fewer cards than the one before, or without its key, would inherit them.
        data_->_unlockCardDic->clear();
        data_->_sceneKeyList->clear();
        Cards(c.total, c.cards);
        if (c.keyOwned) data_->SaveSceneKeyList("scene1");
        Score(c.score);
        drawOpen_ = c.drawScreenOpen;
        bars_.clear();
        draws_.clear();
        delayed_.clear();
        gm_->RefreshLevelTarget(0);
        EXPECT_EQ(bars_, c.bars);
        EXPECT_EQ(draws_, c.draws);
        EXPECT_EQ(delayed_, c.delayed);
        // Checked on each row, because both halves are needed: 8 of 8 cards without the key must
        // still answer false, and 9 of 8 with the key must answer true.
        EXPECT_EQ(gm_->StopDrawCard(), c.keyOwned && c.cards >= c.total);
    }
    // Income adds to the score first.
    data_->_unlockCardDic->clear();
    data_->_sceneKeyList->clear();
    Cards(20, 5);
    Score(450);
    draws_.clear();
    drawOpen_ = false;
    // The payment is added before the comparison: 450 + 50 reaches the five-card target of 500
    // exactly, so this same call opens the draw.
    gm_->RefreshLevelTarget(50);
    EXPECT_EQ(data_->CurScore(), 500);
    EXPECT_EQ(draws_, std::vector<int>{500});
}

// A broken target neither opens a draw on every payment nor puts NaN on the bar.
TEST_F(GameFlowTest, AZeroOrMissingTargetGivesAFullBarAndOneError) {
    Cards(20, 5);
    Score(300);
    for (const char* target : std::vector<const char*>{"0", "-5", nullptr}) {
        SCOPED_TRACE(target ? target : "no row");
        SceneUpTarget targets;
        targets.sceneName = "scene1";
        if (target) targets.TargetData.push_back({"5", target, "10"});
        // For the null entry the restaurant still has a target table, but one without rows.
        tables_->upTargetDic.insert_or_assign("scene1", targets);
        bars_.clear();
        draws_.clear();
        // Taken afresh on each round, so the check below asks for exactly one new error per
        // refresh and not for a total.
        const int errors = CountLogs(engine::LogType::Error);
        gm_->RefreshLevelTarget(0);
        EXPECT_TRUE(draws_.empty());
        ASSERT_EQ(bars_.size(), 1u);
        EXPECT_FALSE(std::isnan(bars_[0]));
        EXPECT_EQ(bars_[0], 1.0f);
        EXPECT_EQ(CountLogs(engine::LogType::Error), errors + 1);
    }
}

// A target row that is there and reads 0 or less (the rows above check a row that is missing or
// unreadable): each payment reaches the target at once, yet no draw opens.
TEST_F(GameFlowTest, AScoreTargetOfZeroOrLessInItsRowOpensNoDrawOnAnyPayment) {
    Cards(20, 5);
    for (const char* target : {"0", "-5"}) {
        SCOPED_TRACE(target);
        // Rebuilt on each round, since the line below overwrites one row of the table.
        Targets(12);
        // Index 4 is the row for five cards. The assert that follows makes sure the lookup really
        // returns this value, so the case cannot pass by way of a missing row.
        tables_->upTargetDic.get("scene1")->TargetData[4].target = target;
        ASSERT_EQ(Common::GetTargetByCardNum(5), std::stoi(target));
        Score(0);
        for (int payment = 0; payment < 3; ++payment) {
            bars_.clear();
            draws_.clear();
            const int errors = CountLogs(engine::LogType::Error);
            gm_->RefreshLevelTarget(10);
            EXPECT_TRUE(draws_.empty());
            EXPECT_EQ(bars_, std::vector<float>{1.0f});
            EXPECT_EQ(CountLogs(engine::LogType::Error), errors + 1);
        }
        // Three payments of 10 from a score of 0: refusing the draw does not cost the player the
        // income.
        EXPECT_EQ(data_->CurScore(), 30) << "the score is kept";
    }
}

// Five cards, some money and no stored ShowDrawCardGuide lead to the tutorial draw, whatever the
// target says. A score of 40 against 500 would put 0.08 on the bar, yet it is shown full. The draw
// itself is held back until the dialogue's continuation runs.
TEST_F(GameFlowTest, TheTutorialDrawOpensOnceAfterItsDialogue) {
    Targets(12);
    Cards(20, 5);
    Tutorial(true);
    data_->RefreshMoney(30);
    Score(40);

    gm_->RefreshLevelTarget(0);
    EXPECT_EQ(bars_, std::vector<float>{1.0f});
    EXPECT_EQ(masks_, std::vector<int>{1}) << "the rectangle mask over the level panel";
    ASSERT_EQ(dialogues_.size(), 1u);
    EXPECT_EQ(dialogues_[0].key, 1023);
    EXPECT_TRUE(dialogues_[0].forced);
    EXPECT_EQ(dialogues_[0].pos, glm::vec3(0.0f));
    EXPECT_TRUE(draws_.empty()) << "the draw waits for the dialogue";

    // Another payment while the dialogue is up shows it no second time.
    gm_->RefreshLevelTarget(10);
    EXPECT_EQ(dialogues_.size(), 1u);

    ASSERT_TRUE(next_);
    // Plays the tap. The score is read now and not when the dialogue opened: 40 plus the payment
    // of 10 made meanwhile gives a draw of 50.
    next_();
    EXPECT_EQ(engine::StoredSettings::GetInt("ShowDrawCardGuide"), 1);
    EXPECT_EQ(guideHides_, 1);
    EXPECT_EQ(draws_, std::vector<int>{50}) << "the whole score";

    // From then on the regular rule applies.
    draws_.clear();
    bars_.clear();
    // With the setting stored, the same score is measured against the five-card target again: 50 /
    // 500 is 0.1, and no dialogue comes.
    gm_->RefreshLevelTarget(0);
    EXPECT_EQ(dialogues_.size(), 1u);
    EXPECT_EQ(bars_, std::vector<float>{0.1f});
}

// A checkout that starts hides the overlay: the draw dialogue, gone without its tap, comes back
// with the next payment instead of leaving the draw closed for the rest of the run.
TEST_F(GameFlowTest, TheTutorialDrawDialogueHiddenWithoutItsTapComesBack) {
    Targets(12);
    Cards(20, 5);
    Tutorial(true);
    data_->RefreshMoney(30);
    Score(40);
    gm_->RefreshLevelTarget(0);
    ASSERT_EQ(dialogues_.size(), 1u);
    // Closes the overlay without running next_, so the setting that marks the dialogue as done is
    // not stored and the next payment may show it again.
    Port<GuidePort>::Get().Hide();
    gm_->RefreshLevelTarget(5);
    ASSERT_EQ(dialogues_.size(), 2u);
    EXPECT_EQ(dialogues_[1].key, 1023);
    ASSERT_TRUE(next_);
    next_();
    // Two dialogues were shown but one continuation was run, so there is one draw.
    EXPECT_EQ(draws_.size(), 1u);
}

// Each row breaks one condition and keeps the others: exactly five cards, money above zero, no
// stored setting, and the current restaurant being the first one. dialogues_ is not cleared
// between rows, so a dialogue in one row also fails those after it.
TEST_F(GameFlowTest, TheTutorialDrawNeedsFiveCardsMoneyAndNoKey) {
    Targets(12);
    Tutorial(true);
    struct Case {
        const char* what;
        int cards;
        int money;
        bool keyStored;
        bool firstScene;
    };
    const Case cases[] = {
        {"four cards", 4, 30, false, true},
        {"six cards", 6, 30, false, true},
        {"no money", 5, 0, false, true},
        {"already shown", 5, 30, true, true},
        {"another restaurant", 5, 30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tables_->sceneDataDic.clear();
        SceneData first;
        first.id = "1";
        // The player stays in scene1; what changes is which restaurant the table names as the
        // first.
        first.name = c.firstScene ? "scene1" : "scene7";
        tables_->sceneDataDic.insert_or_assign(first.name, first);
        // Emptied so that the first restaurant is worked out from the table just rebuilt and not
        // from a name kept from an earlier row.
        RunState::Current().firstSceneName.clear();
        data_->_unlockCardDic->clear();
        data_->_moneyDic->clear();
        Cards(20, c.cards);
        data_->RefreshMoney(c.money);
        // The other branch deletes the setting, because the "already shown" row would otherwise
        // leave it behind and the restaurant row after it would pass for the wrong reason.
        if (c.keyStored) engine::StoredSettings::SetInt("ShowDrawCardGuide", 1);
        else engine::StoredSettings::DeleteKey("ShowDrawCardGuide");
        gm_->RefreshLevelTarget(0);
        EXPECT_TRUE(dialogues_.empty());
    }
}

// The switch is a plain state and not a counter: two calls with false are undone by a single true.
TEST_F(GameFlowTest, TheInputSwitchFreezesAndFreesThePlayer) {
    PlayerMove* player = PlayerMove::Instance();
    gm_->SetPanGustureState(false);
    gm_->SetPanGustureState(false);
    EXPECT_FALSE(player->_canMove);
    EXPECT_EQ(gm_->_gameState, EGameState::Pause);
    gm_->SetPanGustureState(true);
    EXPECT_TRUE(player->_canMove);
    EXPECT_EQ(gm_->_gameState, EGameState::Playing);
}

// Points are told apart by name, and a suffix such as " (1)" or "2" does not matter. The lists
// follow the order of the children and not of their names, so "ChefStandPoint (1)", made first,
// comes before "ChefStandPoint". "Lamp" is passed over, and the point below "Group" is left out
// because it is not a direct child.
TEST_F(GameFlowTest, SpawnAndStandPointsInSceneOrder) {
    engine::SceneObject* points = engine::SceneObject::Create("Points", house_->gameObject());
    auto point = [&](const char* name) { return engine::SceneObject::Create(name, points)->transform(); };
    engine::Transform* player = point("PlayerPoint");
    engine::Transform* chefA = point("ChefStandPoint (1)");
    engine::Transform* waiter = point("WaiterStandPoint");
    point("Lamp");
    engine::Transform* chefB = point("ChefStandPoint");
    engine::Transform* cashier = point("CashierStandPoint2");
    engine::Transform* guest = point("GuestGeneratePoint");
    engine::Transform* nested =
        engine::SceneObject::Create("ChefStandPoint3", point("Group")->gameObject())->transform();

    GeneratePoint* g = GeneratePoint::Instance();
    g->_chefStandPoints.emplace_back(nested);  // a stale entry from the restaurant before
    g->Init();
    ASSERT_EQ(g->_chefStandPoints.size(), 2u) << "direct children only, the list emptied first";
    EXPECT_EQ(g->_chefStandPoints[0].Get(), chefA);
    EXPECT_EQ(g->_chefStandPoints[1].Get(), chefB);
    ASSERT_EQ(g->_waiterStandPoints.size(), 1u);
    EXPECT_EQ(g->_waiterStandPoints[0].Get(), waiter);
    ASSERT_EQ(g->_cashierStandPoints.size(), 1u);
    EXPECT_EQ(g->_cashierStandPoints[0].Get(), cashier);
    EXPECT_EQ(g->_playerPoint.Get(), player);
    EXPECT_EQ(g->_guestPoint.Get(), guest);
    EXPECT_EQ(g->_eBoxPoint.Get(), nullptr);

    // Set up again, the lists are not doubled.
    g->Init();
    EXPECT_EQ(g->_chefStandPoints.size(), 2u);
}

TEST_F(GameFlowTest, ThePreDownloadStartsAtOneHundredAndOneCards) {
    Cards(120, 100);
    gm_->CheckDownloadScene();
    EXPECT_EQ(gm_->preDownloadRequests, 0);
    data_->SaveUnlockCard(101);
    gm_->CheckDownloadScene();
    EXPECT_EQ(gm_->preDownloadRequests, 1);
}

TEST_F(GameFlowTest, LevelCompleteSetsItsFlag) {
    gm_->LevelComplete();
    EXPECT_TRUE(gm_->_actLevelComp);
    gm_->_actLevelComp = false;
    gm_->LevelComplete();
    EXPECT_TRUE(gm_->_actLevelComp);
}

// Set-up on content a literal build would crash on: each miss is an error naming it, and the
// restaurant is still set up.
TEST_F(GameFlowTest, SetUpOnBrokenContentLogsEachMissAndGoesOn) {
    // A second restaurant object, bare: no points, no level, no stations.
    engine::SceneObject* root = engine::SceneObject::Create("scene9");
    SceneCard cards;
    cards.sceneName = "scene9";
    Card chef;
    chef.id = "30";
    chef.name = "Cook1";
    chef.type = "2";
    // Two staff cards that differ only in their id, so the later stand point check has two cooks
    // to place.
    cards.cardData = {chef, chef};
    cards.cardData[1].id = "31";
    tables_->cardDic.insert_or_assign("scene9", cards);
    SceneStation stations;
    stations.sceneName = "scene9";
    // Both rows carry id "1", which is the doubled id, and no scene object stands for "Chop1".
    stations.stationData = {{"1", "Chop1", "3", "1"}, {"1", "Fry1", "3", "1"}};
    tables_->stationDic.insert_or_assign("scene9", stations);
    SceneFoodLevel dishes;
    dishes.sceneName = "scene9";
    HierarchyFoodLevel dish;
    // Starting at 2 leaves a gap at id 1, and no "Food_Steak" object is made, so this one dish
    // brings about two of the misses below.
    dish.id = "2";
    dish.name = "Steak";
    dish.station = "1";
    dishes.foodData = {dish};
    tables_->foodLevelDic.insert_or_assign("scene9", dishes);

    // Set directly, past the choice Init makes; GameInit then looks for the root object with this
    // name.
    gm_->_sceneName = "scene9";
    gm_->GameInit();
    EXPECT_TRUE(gm_->_gameInit);
    ASSERT_NE(gm_->house(), nullptr);
    EXPECT_EQ(gm_->house()->gameObject(), root);
    for (const char* miss : {"场景内容检查：scene9: no child \"Points\"", "station id \"1\" twice",
                             "station \"Chop1\" has no active object", "no dish with id \"1\"",
                             "dish \"Steak\" has no template \"Food_Steak\"", "no checkout station"}) {
        EXPECT_TRUE(Logged(engine::LogType::Error, miss)) << miss;
    }

    // Enough stand points for the two cooks are asked for by name.
    engine::SceneObject* points = engine::SceneObject::Create("Points", root);
    engine::SceneObject::Create("ChefStandPoint", points);
    // Emptied so that the stand point message has to come from the second set-up.
    logs_.clear();
    gm_->GameInit();
    EXPECT_TRUE(Logged(engine::LogType::Error, "1 ChefStandPoint for 2 staff cards"));
}

// The one miss here that does stop the set-up: without a root object there is nothing to put a
// House on, so _gameInit stays false.
TEST_F(GameFlowTest, SetUpWithoutTheRestaurantObjectStopsWithAnError) {
    gm_->_sceneName = "scene5";
    gm_->GameInit();
    EXPECT_FALSE(gm_->_gameInit);
    EXPECT_TRUE(Logged(engine::LogType::Error, "no root object named \"scene5\""));
}

// Nothing is placed yet, so granting the five pieces asks for five boxes but does not open the
// restaurant to guests.
TEST_F(GameFlowTest, GameStartOpensTheHudAndGrantsTheFirstFurniture) {
    gm_->GameStart(true);
    EXPECT_EQ(gm_->_gameState, EGameState::Playing);
    EXPECT_EQ(hudOpens_, 1);
    EXPECT_EQ(Obtained(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(CreateExpressBox::Instance()->requested, 5);
    EXPECT_EQ(gm_->guestOpenings, 0);
    EXPECT_EQ(NoviceController::Instance()->checkNoviceCalls, 0) << "the tutorial is off";
    EXPECT_FALSE(CameraController::Instance()->_isFirstGuest);
}

// The first guest counts as the tutorial's while the player has five pieces and no money. The flag
// is put back by hand between the two starts, since otherwise the true from the first would hide
// the result of the second.
TEST_F(GameFlowTest, TheTutorialStartsInTheFirstRestaurantWithItsFirstGuest) {
    Tutorial(true);
    gm_->GameStart(true);
    EXPECT_EQ(NoviceController::Instance()->checkNoviceCalls, 1);
    EXPECT_TRUE(CameraController::Instance()->_isFirstGuest) << "5 pieces obtained, no money";

    // With money the first guest is not the tutorial's.
    CameraController::Instance()->_isFirstGuest = false;
    data_->RefreshMoney(10);
    gm_->GameStart(false);
    EXPECT_EQ(NoviceController::Instance()->checkNoviceCalls, 2);
    EXPECT_FALSE(CameraController::Instance()->_isFirstGuest);
}

TEST_F(GameFlowTest, InitLoadsTheLastUnlockedRestaurantsBundleAndSetsItUpWhenItIsIn) {
    std::vector<std::string> loads;
    std::function<void()> whenIn;
    FlowBundles bundles;
    test::ScopedPort<SceneBundlesPort> boundBundles(bundles);
    // Keeps the callback instead of running it, so the state between asking for the bundle and
    // having it can be checked.
    bundles.load = [&](std::string scene, std::string key, std::function<void()> act) {
        loads.push_back(scene + " " + key);
        whenIn = std::move(act);
    };
    // "scene21" begins with "scene2", so the row has to be found by its full file name and not by
    // a prefix.
    for (const char* key : {"scene/scene0.se", "scene/scene2.se", "scene/scene21.se"})
        RunState::Current().verResDict.insert_or_assign(key, VerResData{});
    data_->SaveNewScene("scene2");
    // Stands in for what the loaded bundle would bring: the root object GameInit searches for.
    engine::SceneObject::Create("scene2");

    gm_->Init();
    EXPECT_FALSE(gm_->_gameInit);
    EXPECT_EQ(gm_->_sceneName, "scene2");
    EXPECT_EQ(loads, std::vector<std::string>{"scene2 scene/scene2.se"});
    ASSERT_TRUE(whenIn);
    whenIn();
    EXPECT_TRUE(gm_->_gameInit);
    ASSERT_NE(gm_->house(), nullptr);
    EXPECT_EQ(Common::GetCurSceneName(), "scene2");

    // No row for the restaurant: an error naming the bundle, no load, no set-up.
    RunState::Current().verResDict.clear();
    loads.clear();
    gm_->Init();
    EXPECT_TRUE(loads.empty());
    // It was true after the set-up above, so Init itself puts the flag back before it finds that
    // there is nothing to load.
    EXPECT_FALSE(gm_->_gameInit);
    EXPECT_TRUE(Logged(engine::LogType::Error, "no bundle for \"scene2.se\""));
}

// Walks the obtained list in order and takes the first id that is not placed. With {1, 2, 3, 6}
// obtained and {1, 9} placed that is 2; the placed 9, which was not obtained, makes no difference.
TEST_F(GameFlowTest, TheNextPieceIsTheFirstObtainedAndNotPlaced) {
    // Registers the slot in the House's dictionary under its id, as the lookup goes through there.
    // Piece 6 gets none on purpose.
    auto slot = [&](int id) {
        auto* target = engine::SceneObject::Create("slot" + std::to_string(id), house_->gameObject())
                           ->AddComponent<FurnitureTarget>();
        target->_id = id;
        house_->_furnitureDic[id] = target;
        return target;
    };
    slot(1);
    FurnitureTarget* second = slot(2);
    FurnitureTarget* third = slot(3);
    PlayerTrigger* trigger = engine::SceneObject::Create("Player")->AddComponent<PlayerTrigger>();
    Obtained() = {1, 2, 3, 6};
    Placed() = {1, 9};
    gm_->GetNextFurniture();
    EXPECT_EQ(trigger->_furnitureTarget.Get(), second);
    Placed() = {1, 2};
    gm_->GetNextFurniture();
    EXPECT_EQ(trigger->_furnitureTarget.Get(), third);

    // Piece 6 has no slot in this restaurant: an error, and the target stays.
    Placed() = {1, 2, 3};
    gm_->GetNextFurniture();
    EXPECT_EQ(trigger->_furnitureTarget.Get(), third);
    EXPECT_TRUE(Logged(engine::LogType::Error, "has no slot for furniture 6"));

    // Everything placed: unchanged, and no error.
    Placed() = {1, 2, 3, 6};
    const int errors = CountLogs(engine::LogType::Error);
    gm_->GetNextFurniture();
    EXPECT_EQ(trigger->_furnitureTarget.Get(), third);
    EXPECT_EQ(CountLogs(engine::LogType::Error), errors);
}

TEST_F(GameFlowTest, LeavingARestaurantEmptiesTheHandsTheOrdersAndTheLists) {
    int spritesCleared = 0;
    hud_.clearGuestSprite = [&] { ++spritesCleared; };

    // Clearing an empty restaurant is no fault.
    gm_->ClearSceneCache();
    EXPECT_EQ(spritesCleared, 1);

    // Made only now, so the first clear above also ran without a player in the scene.
    PlayerTrigger* trigger = engine::SceneObject::Create("Player")->AddComponent<PlayerTrigger>();
    engine::SceneObject* box = engine::SceneObject::Create("EBox");
    trigger->_ebox = box;
    Food* dish = engine::SceneObject::Create("Food_Steak")->AddComponent<Food>();
    trigger->_food = dish;
    auto* target = engine::SceneObject::Create("Zhuozi1", house_->gameObject())->AddComponent<FurnitureTarget>();
    Furniture* model = engine::SceneObject::Create("Model", target->gameObject())->AddComponent<Furniture>();
    target->_furniture = model;
    trigger->_furnitureTarget = target;
    engine::SceneObject* heap = engine::SceneObject::Create("MoneyHeap");
    ExtraRewardByScene::Instance()->_sceneMoneyHeap = heap;
    MenuController::Instance()->_FoodDic[EFoodType::Steak].push_back(dish);
    // These entries name no object, so the clear has to cope with empty ones as well as drop them.
    NPCManager::Instance()->_sceneNpcs.emplace_back();
    NPCManager::Instance()->_sceneChefs.emplace_back();
    GuestController::Instance()->_sceneGuestList.emplace_back();
    FoodController::Instance()->_foodStationList.emplace_back();

    gm_->ClearSceneCache();
    // The checks wait one frame, so that objects whose removal is left to the end of the frame are
    // gone too.
    engine_->Step();
    EXPECT_EQ(trigger->_ebox.Get(), nullptr);
    EXPECT_EQ(trigger->_food.Get(), nullptr);
    EXPECT_EQ(trigger->_furnitureTarget.Get(), nullptr);
    EXPECT_EQ(target->_furniture.Get(), nullptr) << "the carried piece's model is gone";
    // The heap is switched off and not destroyed, so the plain pointer can still be read here.
    EXPECT_FALSE(heap->activeSelf());
    EXPECT_TRUE(MenuController::Instance()->_FoodDic.empty());
    EXPECT_TRUE(NPCManager::Instance()->_sceneNpcs.empty());
    EXPECT_TRUE(NPCManager::Instance()->_sceneChefs.empty());
    EXPECT_TRUE(GuestController::Instance()->_sceneGuestList.empty());
    EXPECT_TRUE(FoodController::Instance()->_foodStationList.empty());
    EXPECT_EQ(spritesCleared, 2);
}

TEST_F(GameFlowTest, TheOfflineClockCopiesTheLimitsAndWaitsForTheLoginIncome) {
    tables_->config->offlineMaxMinute = 240;
    OfflineManager* offline = OfflineManager::Instance();
    offline->Init();
    EXPECT_EQ(offline->_offlineMaxMinute, 240);
    EXPECT_EQ(offline->_sceneOLCalGap, 15);
    EXPECT_EQ(offline->_offlineMinLevel, 2);
    // No set-up runs in this case, so the flag is raised by hand. It is not enough on its own: the
    // clock also waits for _finishCauLoginOffline.
    gm_->_gameInit = true;
    engine_->RunGameSeconds(2.5, 1000);
    EXPECT_EQ(offline->offlineRefreshes, 0) << "the login income is not worked out";
    offline->_finishCauLoginOffline = true;
    // In 2.5 seconds of game time the refreshes fall at about 0, 1 and 2 seconds, which makes
    // three.
    engine_->RunGameSeconds(2.5, 1000);
    // At once (more than a second has passed since the last), then once a second of game time.
    EXPECT_EQ(offline->offlineRefreshes, 3);
}

}  // namespace
