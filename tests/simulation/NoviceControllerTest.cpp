// The tutorial controller by what it asks of the tutorial overlay and the floor path: the
// opening dialogues, and the guide line from the player to a target.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "effects/RenderTitlePath.h"
#include "engine/object/SceneObject.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/MeshFilter.h"
#include "services/TAManager.h"
#include "simulation/EGameState.h"
#include "simulation/GameManager.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/ports/GuidePort.h"
#include "support/DataFixture.h"
#include "support/GuideRelay.h"
#include "support/GuideSteps.h"
#include "support/ScopedPort.h"

namespace {

class NoviceControllerTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        SceneData first;
        first.id = "1";
        first.name = "scene1";
        tables_->sceneDataDic.insert_or_assign("scene1", first);
        RunState::Current().firstSceneName.clear();
        // The tutorial steps reach the analytics bridge.
        root_->AddComponent<TAManager>()->OnInit();
        ClearSteps();
        guide_.test = this;
        guidePort_.emplace(guide_);
        // The floor path as the restaurant scene holds it: the ribbon with its outline highlight.
        engine::SceneObject* ribbon = engine::SceneObject::Create("RenderTitlePath");
        ribbon->AddComponent<engine::MeshFilter>();
        glow = ribbon->AddComponent<engine::HighlightEffect>();
        ribbon->AddComponent<RenderTitlePath>();
        novice = NoviceController::Instance();
    }
    void TearDown() override {
        guidePort_.reset();
        DataFixture::TearDown();
    }
    void Place(int pieces) {
        for (int id = 1; id <= pieces; ++id) GameData::Instance()->SaveUnlockFurniture("scene1", id);
    }
    // The steps sent since the last clear.
    std::vector<std::string> Steps() const {
        const std::vector<std::string> all = test::GuideStepsSent();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(stepsSeen, all.size())),
                                        all.end());
    }
    void ClearSteps() { stepsSeen = test::GuideStepsSent().size(); }
    bool Next() {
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
    std::size_t stepsSeen = 0;
    engine::HighlightEffect* glow = nullptr;
    const std::vector<glm::vec3>& Drawn() const { return novice->drawnPath(); }
    // The ribbon's mesh; null until a path was drawn.
    const engine::Mesh* Ribbon() const { return RenderTitlePath::Instance()->meshFilter()->sharedMesh(); }

private:
    // The tutorial overlay's calls.
    struct Guide : test::GuideRelay {
        NoviceControllerTest* test = nullptr;
        void ShowDialogue(const glm::vec3& at, int key, std::function<void()> next, bool forced) override {
            test->shown.push_back(key);
            test->positions.push_back(at);
            test->forcedAll = test->forcedAll && forced;
            test->next = std::move(next);
        }
        void Hide() override { ++test->hides; }
        void SetFingerGuide(bool on) override { test->finger = on; }
    };
    Guide guide_;
    std::optional<test::ScopedPort<GuidePort>> guidePort_;
};

TEST_F(NoviceControllerTest, TheOpeningDialoguesRunUntilFivePiecesStand) {
    for (int pieces : {0, 4}) {
        SCOPED_TRACE(pieces);
        shown.clear();
        Place(pieces);
        GameManager::Instance()->_gameState = EGameState::None;
        logs_.clear();
        novice->CheckNovice();
        EXPECT_TRUE(Logged(engine::LogType::Log, "检查新手引导"));
        ASSERT_EQ(shown, std::vector<int>{101});
        EXPECT_EQ(hides, 0);
        ASSERT_TRUE(Next());
        ASSERT_EQ(shown, (std::vector<int>{101, 102}));
        EXPECT_FALSE(finger);
        EXPECT_TRUE(Steps().empty());
        ASSERT_TRUE(Next());
        EXPECT_EQ(Steps(), std::vector<std::string>{"dialogFirst"});
        EXPECT_EQ(hides, 1);
        EXPECT_TRUE(finger);
        EXPECT_EQ(GameManager::Instance()->_gameState, EGameState::Playing);
        EXPECT_TRUE(forcedAll);
        for (const glm::vec3& at : positions) EXPECT_EQ(at, glm::vec3(0.0f, -40.0f, 0.0f));
        hides = 0;
        finger = false;
        ClearSteps();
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
    EXPECT_TRUE(glow->highlighted());
    engine_->RunFrames(1);
    ASSERT_FALSE(Drawn().empty());
    EXPECT_EQ(Drawn().front(), glm::vec3(0.0f));
    EXPECT_EQ(Drawn().back(), glm::vec3(3.0f, 0.0f, 4.0f));
    ASSERT_NE(Ribbon(), nullptr);
    EXPECT_GT(Ribbon()->vertexCount(), 0) << "the ribbon shows the path";
    // The target moves on: the line stays where it was taken.
    box->transform()->SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));
    player->transform()->SetPosition(glm::vec3(1.0f, 0.0f, 1.0f));
    const int before = glow->refreshCount();
    engine_->RunFrames(1);
    EXPECT_EQ(Drawn().front(), glm::vec3(1.0f, 0.0f, 1.0f)) << "redrawn from where the player is";
    EXPECT_EQ(Drawn().back(), glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(glow->refreshCount(), before + 1);

    // A second open only moves the target; one close removes the line.
    engine::SceneObject* slot = engine::SceneObject::Create("Slot");
    slot->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 6.0f));
    novice->OpenLineGuide(slot->transform());
    engine_->RunFrames(1);
    EXPECT_EQ(Drawn().back(), glm::vec3(0.0f, 0.0f, 6.0f));
    novice->CloseLineGuide();
    EXPECT_FALSE(novice->IsGuideLine());
    EXPECT_FALSE(glow->highlighted());
    EXPECT_TRUE(Drawn().empty()) << "the drawn path is cleared";
    EXPECT_EQ(Ribbon()->vertexCount(), 0) << "and so is the ribbon";
    const std::uint64_t drawn = Ribbon()->version();
    const int refreshed = glow->refreshCount();
    engine_->RunFrames(3);
    EXPECT_EQ(Ribbon()->version(), drawn) << "nothing drawn once closed";
    EXPECT_EQ(glow->refreshCount(), refreshed);
}

TEST_F(NoviceControllerTest, SwitchingTheTutorialOffRemovesTheLine) {
    MakePlayer(glm::vec3(0.0f));
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    novice->OpenLineGuide(target->transform());
    novice->SetOpenNovice(false);
    EXPECT_FALSE(novice->isOpenNovice);
    EXPECT_FALSE(novice->IsGuideLine());
    // Without a player or a target nothing is drawn and nothing fails.
    novice->OpenLineGuide(nullptr);
    EXPECT_FALSE(novice->IsGuideLine());
    EXPECT_EQ(CountLogs(engine::LogType::Error) + CountLogs(engine::LogType::Exception), 0);
}

}  // namespace
