// The tutorial controller by what it asks of the tutorial overlay and the floor path: the
// opening dialogues, and the guide line from the player to a target.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <functional>
#include <string>
#include <vector>

#include "data/Common.h"
#include "data/DataFixture.h"
#include "data/GameData.h"
#include "engine/object/SceneObject.h"
#include "simulation/EGameState.h"
#include "simulation/GameManager.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/SimulationHooks.h"

namespace {

// Swaps the tutorial's outgoing hooks for recorders, so a test sees what the controller asked for
// without an overlay or a drawn path. The dialogues do not advance by themselves; `Next` plays the
// part of the player who closes one.
class NoviceControllerTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        SceneData first;
        first.id = "1";
        first.name = "scene1";
        tables_->sceneDataDic.insert_or_assign("scene1", first);
        // Emptied so that a name left by an earlier test cannot stand in for the table row above.
        RunState::Current().firstSceneName.clear();
        // The hooks are shared by the whole program and the recorders capture `this`. The old set
        // is kept and put back in `TearDown`, or later calls would reach a fixture that no longer
        // exists.
        saved_ = SimulationHooks::Get();
        SimulationHooks& hooks = SimulationHooks::Get();
        hooks.showDialogue = [this](glm::vec3 at, int key, std::function<void()> next, bool forced) {
            shown.push_back(key);
            positions.push_back(at);
            // Turns false at the first dialogue that is not forced and stays false.
            forcedAll = forcedAll && forced;
            this->next = std::move(next);
        };
        hooks.hideGuide = [this] { ++hides; };
        hooks.setFingerGuide = [this](bool on) { finger = on; };
        hooks.completeGuide = [this](std::string step) { steps.push_back(step); };
        hooks.updateTitlePath = [this](std::vector<glm::vec3> path) { paths.push_back(std::move(path)); };
        hooks.titlePathHighlight = [this](bool on) { highlight = on; };
        hooks.refreshTitlePathHighlight = [this] { ++refreshes; };
        novice = NoviceController::Instance();
    }
    void TearDown() override {
        SimulationHooks::Get() = saved_;
        DataFixture::TearDown();
    }
    void Place(int pieces) {
        // Ids start at 1, so `Place(0)` saves nothing.
        for (int id = 1; id <= pieces; ++id) GameData::Instance()->SaveUnlockFurniture("scene1", id);
    }
    bool Next() {
        // The stored callback is taken out and `next` emptied before the call, because the
        // callback may show another dialogue and store a new one. Clearing it afterwards would
        // lose that. Returns false when no dialogue was waiting.
        auto action = std::move(next);
        next = {};
        if (action) action();
        return bool(action);
    }
    // A player (the path starts there) and a target.
    engine::SceneObject* MakePlayer(const glm::vec3& at) {
        engine::SceneObject* p = engine::SceneObject::Create("Player");
        p->transform()->SetPosition(at);
        p->AddComponent<PlayerTrigger>();
        return p;
    }

    NoviceController* novice = nullptr;
    std::vector<int> shown;
    std::vector<glm::vec3> positions;
    bool forcedAll = true;
    std::function<void()> next;
    int hides = 0;
    bool finger = false;
    std::vector<std::string> steps;
    std::vector<std::vector<glm::vec3>> paths;
    bool highlight = false;
    int refreshes = 0;

private:
    SimulationHooks saved_;
};

TEST_F(NoviceControllerTest, TheOpeningDialoguesRunUntilFivePiecesStand) {
    // Both counts are below five: no furniture at all, and one piece short of the limit.
    for (int pieces : {0, 4}) {
        SCOPED_TRACE(pieces);
        shown.clear();
        Place(pieces);
        // Set to something other than `Playing`, so the check below proves that closing the last
        // dialogue starts the game.
        GameManager::Instance()->_gameState = EGameState::None;
        logs_.clear();
        novice->CheckNovice();
        EXPECT_TRUE(Logged(engine::LogType::Log, "检查新手引导"));
        ASSERT_EQ(shown, std::vector<int>{101});
        EXPECT_EQ(hides, 0);
        // Closing 101 only leads to 102. The step is not completed and the finger stays off until
        // 102 is closed as well.
        ASSERT_TRUE(Next());
        ASSERT_EQ(shown, (std::vector<int>{101, 102}));
        EXPECT_FALSE(finger);
        EXPECT_TRUE(steps.empty());
        ASSERT_TRUE(Next());
        EXPECT_EQ(steps, std::vector<std::string>{"dialogFirst"});
        EXPECT_EQ(hides, 1);
        EXPECT_TRUE(finger);
        EXPECT_EQ(GameManager::Instance()->_gameState, EGameState::Playing);
        EXPECT_TRUE(forcedAll);
        // `positions` is not cleared between the passes, so this covers the dialogues of both.
        for (const glm::vec3& at : positions) EXPECT_EQ(at, glm::vec3(0.0f, -40.0f, 0.0f));
        hides = 0;
        finger = false;
        steps.clear();
    }
    Place(5);
    shown.clear();
    novice->CheckNovice();
    EXPECT_TRUE(shown.empty()) << "the tutorial's furniture part is over";
}

TEST_F(NoviceControllerTest, TheLineLeadsWhereTheTargetStoodAndIsRedrawnAsThePlayerMoves) {
    engine::SceneObject* player = MakePlayer(glm::vec3(0.0f));
    engine::SceneObject* box = engine::SceneObject::Create("Box");
    box->transform()->SetPosition(glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_FALSE(novice->IsGuideLine());
    novice->OpenLineGuide(box->transform());
    EXPECT_TRUE(novice->IsGuideLine());
    EXPECT_TRUE(highlight);
    // The path is drawn by the frame update, not by `OpenLineGuide`, so a frame has to pass first.
    engine_->RunFrames(1);
    ASSERT_FALSE(paths.empty());
    // A path runs from the player to the target, so its first point is the player's position and
    // its last the target's.
    EXPECT_EQ(paths.back().front(), glm::vec3(0.0f));
    EXPECT_EQ(paths.back().back(), glm::vec3(3.0f, 0.0f, 4.0f));
    // The target moves on: the line stays where it was taken.
    box->transform()->SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));
    player->transform()->SetPosition(glm::vec3(1.0f, 0.0f, 1.0f));
    // Compared with the count before the move, so the frames already run do not matter: one frame
    // with the line open adds one refresh.
    const int before = refreshes;
    engine_->RunFrames(1);
    EXPECT_EQ(paths.back().front(), glm::vec3(1.0f, 0.0f, 1.0f)) << "redrawn from where the player is";
    EXPECT_EQ(paths.back().back(), glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(refreshes, before + 1);

    // A second open only moves the target; one close removes the line.
    engine::SceneObject* slot = engine::SceneObject::Create("Slot");
    slot->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 6.0f));
    novice->OpenLineGuide(slot->transform());
    engine_->RunFrames(1);
    EXPECT_EQ(paths.back().back(), glm::vec3(0.0f, 0.0f, 6.0f));
    novice->CloseLineGuide();
    EXPECT_FALSE(novice->IsGuideLine());
    EXPECT_FALSE(highlight);
    // Closing sends an empty path through the same hook, so the last recorded path has no points.
    EXPECT_TRUE(paths.back().empty()) << "the drawn path is cleared";
    // Taken after the clearing call, so that call is not counted as a later drawing.
    const std::size_t drawn = paths.size();
    engine_->RunFrames(3);
    EXPECT_EQ(paths.size(), drawn) << "nothing drawn once closed";
}

TEST_F(NoviceControllerTest, SwitchingTheTutorialOffRemovesTheLine) {
    MakePlayer(glm::vec3(0.0f));
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    novice->OpenLineGuide(target->transform());
    // The tutorial is switched off with the line still open, so this one call has to clear the
    // flag and close the line too.
    novice->SetOpenNovice(false);
    EXPECT_FALSE(novice->isOpenNovice);
    EXPECT_FALSE(novice->IsGuideLine());
    // Without a player or a target nothing is drawn and nothing fails.
    novice->OpenLineGuide(nullptr);
    EXPECT_FALSE(novice->IsGuideLine());
    EXPECT_EQ(CountLogs(engine::LogType::Error) + CountLogs(engine::LogType::Exception), 0);
}

}  // namespace
