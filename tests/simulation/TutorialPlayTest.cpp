// The first restaurant's tutorial from a new save, played as a person would: the two opening
// dialogues, then the line on the floor to each next thing to reach (the boxes, the slots, the
// first guest, the chopping board, the guest again, the checkout) until the first guest has paid.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/Port.h"
#include "effects/LineRect.h"
#include "effects/RenderTitlePath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/system/Log.h"
#include "simulation/CameraController.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/EStationType.h"
#include "simulation/ExpressBox.h"
#include "simulation/Food.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/Guest.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"
#include "simulation/ports/GuidePort.h"
#include "support/GuideRelay.h"
#include "support/GuideSteps.h"
#include "support/MaskIds.h"
#include "support/RestaurantFixture.h"
#include "support/ScopedPort.h"

namespace {

// What the tutorial overlay was asked to show, and its "next" button.
struct GuideOverlay {
    struct Dialogue {
        int key = 0;
        glm::vec3 at{0.0f};
        bool forced = false;
    };
    std::vector<Dialogue> dialogues;
    std::function<void()> next;
    int hides = 0;
    bool finger = false;

    int LastKey() const { return dialogues.empty() ? 0 : dialogues.back().key; }
    // The person taps "next" on the dialogue shown.
    bool Next() {
        auto action = std::move(next);
        next = {};
        if (!action) return false;
        action();
        return true;
    }
};

class TutorialPlayTest : public RestaurantFixture {
protected:
    void SetUp() override {
        tutorial = true;
        RestaurantFixture::SetUp();
        guide_.overlay = &overlay;
        guidePort_.emplace(guide_);
    }
    void TearDown() override {
        guidePort_.reset();
        RestaurantFixture::TearDown();
    }

    NoviceController* Novice() const { return NoviceController::Instance(); }
    CreateExpressBox* Boxes() const { return CreateExpressBox::Instance(); }
    // The line shows and leads to that point (boxes are bodies that settle a little).
    bool LineTo(const glm::vec3& where, float within = 1e-3f) const {
        return Novice()->IsGuideLine() && glm::distance(Novice()->target(), where) < within;
    }
    // The line drawn on the floor starts at the player and ends at its target.
    void ExpectLineDrawn() const {
        const std::vector<glm::vec3>& drawn = Novice()->drawnPath();
        ASSERT_FALSE(drawn.empty());
        const glm::vec3 player = PlayerObject()->transform()->position();
        EXPECT_LT(glm::distance(glm::vec2(drawn.front().x, drawn.front().z), glm::vec2(player.x, player.z)), 0.5f);
        const glm::vec3 goal = Novice()->target();
        EXPECT_LT(glm::distance(glm::vec2(drawn.back().x, drawn.back().z), glm::vec2(goal.x, goal.z)), 1.5f);
        // The ribbon on the floor: its first quad near the player, its last at the path's end, all
        // lifted 0.1 above the layer-9 floor.
        const engine::Mesh* ribbon = Ribbon();
        ASSERT_NE(ribbon, nullptr);
        ASSERT_GE(ribbon->vertexCount(), 12);
        const auto& v = ribbon->vertices();
        const glm::vec3 first = (v[0] + v[1]) * 0.5f;
        const glm::vec3 last = (v[v.size() - 6] + v[v.size() - 5]) * 0.5f;
        EXPECT_LT(glm::distance(glm::vec2(first.x, first.z), glm::vec2(player.x, player.z)), 1.5f);
        EXPECT_LT(glm::distance(glm::vec2(last.x, last.z), glm::vec2(drawn.back().x, drawn.back().z)), 1e-3f);
        for (const glm::vec3& corner : v) EXPECT_NEAR(corner.y, 0.1f, 1e-4f);
    }
    // An opened piece's slot shows its green outline, and the slot's collider, fitted to the
    // outline in the floor plane, keeps the height the scene gave it.
    void ExpectSlotOutlined(const FurnitureTarget* slot, float height) const {
        const LineRect* outline = slot->_lineRect.Get();
        ASSERT_NE(outline, nullptr);
        const auto* filter = outline->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh());
        const engine::Mesh& mesh = *filter->sharedMesh();
        EXPECT_GT(mesh.vertexCount(), 0) << "the outline shows";
        for (const glm::vec4& c : mesh.colors()) EXPECT_EQ(c, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
        const engine::BoxCollider* collider = outline->boxCollider.Get();
        ASSERT_NE(collider, nullptr);
        EXPECT_NEAR(collider->size().x, mesh.bounds().size().x, 1e-5f);
        EXPECT_NEAR(collider->size().z, mesh.bounds().size().z, 1e-5f);
        EXPECT_FLOAT_EQ(collider->size().y, height) << "not flattened";
    }
    // The floor path's mesh; null until it was first drawn.
    const engine::Mesh* Ribbon() const {
        RenderTitlePath* path = RenderTitlePath::Existing();
        return path && path->meshFilter() ? path->meshFilter()->sharedMesh() : nullptr;
    }
    // Walks along the line on the floor until within `arrive` of where it leads.
    bool FollowLine(float arrive) { return WalkTo(Novice()->target(), arrive); }
    int Placed() const {
        const std::vector<int>* placed = Economy()->_unlockFurnitureDic->get("scene1");
        return placed ? static_cast<int>(placed->size()) : 0;
    }

    GuideOverlay overlay;

private:
    // The overlay's dialogues, hides and finger are recorded; the rest reaches the real overlay.
    struct Guide : test::GuideRelay {
        GuideOverlay* overlay = nullptr;
        void ShowDialogue(const glm::vec3& at, int key, std::function<void()> next, bool forced) override {
            overlay->dialogues.push_back({key, at, forced});
            overlay->next = std::move(next);
        }
        void Hide() override { ++overlay->hides; }
        void SetFingerGuide(bool on) override { overlay->finger = on; }
    };
    Guide guide_;
    std::optional<test::ScopedPort<GuidePort>> guidePort_;
};

TEST_F(TutorialPlayTest, ANewSaveIsLedFromTheOpeningDialoguesToTheFirstGuestsPayment) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_TRUE(Novice()->isOpenNovice);

    // The opening: 101, then 102, each forced, then the overlay goes and the finger shows.
    ASSERT_EQ(overlay.dialogues.size(), 1u);
    EXPECT_EQ(overlay.dialogues[0].key, NoviceController::kFirstDialogue);
    EXPECT_TRUE(overlay.dialogues[0].forced);
    EXPECT_EQ(overlay.dialogues[0].at, glm::vec3(0.0f, -40.0f, 0.0f));
    StepSeconds(1.0);
    ASSERT_TRUE(overlay.Next());
    ASSERT_EQ(overlay.dialogues.size(), 2u);
    EXPECT_EQ(overlay.dialogues[1].key, NoviceController::kSecondDialogue);
    EXPECT_TRUE(overlay.dialogues[1].forced);
    EXPECT_FALSE(overlay.finger);
    StepSeconds(1.0);
    ASSERT_TRUE(overlay.Next());
    EXPECT_EQ(overlay.hides, 1);
    EXPECT_TRUE(overlay.finger);
    const std::vector<std::string> steps = test::GuideStepsSent();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "dialogFirst");

    // The boxes: the line leads to the first one.
    PlayerTrigger* hands = Hands();
    ASSERT_NE(hands, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Boxes()->_sceneEBoxList.size() == 5 && Novice()->IsGuideLine(); }, 600,
                          "five boxes and a line"));
    // The slots' collider heights as the scene set them (the table's is 0.8).
    std::map<std::string, float> heights;
    for (const FurnitureTarget* slot : engine::Engine::Get()->scenes().FindObjectsOfType<FurnitureTarget>(true))
        if (const LineRect* outline = slot->_lineRect.Get(); outline && outline->boxCollider)
            heights[slot->gameObject()->name()] = outline->boxCollider->size().y;
    EXPECT_FLOAT_EQ(heights.at("Zhuozi1"), 0.8f);
    engine::SceneObject* opener = Find("OpenFurniture");
    ASSERT_NE(opener, nullptr);
    for (int piece = 1; piece <= 5; ++piece) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        // A box the player walked into on the way may be in the hands already; else the line
        // leads to the first box standing.
        if (!hands->_ebox) {
            ExpressBox* box = Boxes()->_sceneEBoxList.front().Get();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(LineTo(box->transform()->position(), 0.5f)) << "the line leads to the first box";
            StepFrames(2);
            ExpectLineDrawn();
            // The walk ends where the player stops: at the box, it is lifted there.
            const bool walked = FollowLine(0.1f);
            ASSERT_TRUE(StepUntil([&] { return hands->_ebox && hands->_furnitureTarget; }, 300, "the box lifted"))
                << (walked ? "" : lastFailure);
        }
        FurnitureTarget* slot = hands->_furnitureTarget.Get();
        ASSERT_NE(slot, nullptr);
        // Lifted: the line leads to the piece's slot.
        ASSERT_TRUE(StepUntil([&] { return LineTo(slot->transform()->position()); }, 300, "the line to the slot"));
        ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 300, "the lift over"));
        ASSERT_TRUE(WalkTo(opener->transform()->position(), 0.2f)) << lastFailure;
        ASSERT_TRUE(StepUntil([&] { return !hands->_ebox; }, 300, "the box opened"));
        EXPECT_TRUE(LineTo(slot->transform()->position())) << "opened: still to the slot";
        ExpectSlotOutlined(slot, heights.at(slot->gameObject()->name()));
        ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 300, "the opening over"));
        StepFrames(2);
        ExpectLineDrawn();
        const bool walked = FollowLine(0.3f);
        ASSERT_TRUE(StepUntil([&] { return slot->_isUnlock; }, 600, "the piece set down")) << (walked ? "" : lastFailure);
        EXPECT_EQ(Placed(), piece);
        if (piece < 5) {
            // Set down with boxes left: the line leads to the first of them (or, when the player
            // has already lifted one that was pushed along, on to its slot).
            ASSERT_FALSE(Boxes()->_sceneEBoxList.empty());
            ExpressBox* next = Boxes()->_sceneEBoxList.front().Get();
            ASSERT_NE(next, nullptr);
            if (hands->_ebox)
                EXPECT_TRUE(StepUntil([&] { return hands->_furnitureTarget &&
                                                   LineTo(hands->_furnitureTarget->transform()->position()); },
                                      300, "the line to the next slot"));
            else
                EXPECT_TRUE(LineTo(next->transform()->position(), 0.5f))
                    << "the line goes back to the next box; it leads to (" << Novice()->target().x << ", "
                    << Novice()->target().z << "), the box stands at (" << next->transform()->position().x << ", "
                    << next->transform()->position().z << "), carrying " << bool(hands->_ebox);
            ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 300, "the set-down over"));
        }
    }

    // The fifth piece: the line goes, the camera shows the first guest coming in, the player waits.
    EXPECT_FALSE(Novice()->IsGuideLine());
    ASSERT_NE(Ribbon(), nullptr);
    EXPECT_EQ(Ribbon()->vertexCount(), 0) << "the ribbon goes with the line";
    CameraController* camera = CameraController::Instance();
    ASSERT_NE(camera->OwnCamera(), nullptr);
    EXPECT_FLOAT_EQ(camera->OwnCamera()->orthographicSize(), 5.5f) << "no camSize group: size 5.5";
    EXPECT_GT(glm::length(camera->_dir), 1.0f) << "the offset measured at set-up";
    EXPECT_FALSE(PlayerCanMove());
    EXPECT_TRUE(camera->_isFirstGuest);
    EXPECT_TRUE(camera->_guestFollow);
    ASSERT_TRUE(StepUntil([&] { return !Guests().empty(); }, 600, "the first guest"));
    Guest* guest = Guests().front();
    engine::Handle<Guest> first(guest);
    // The guest sits: the line leads to it, dialogue 401, and the camera glides back to the player.
    ASSERT_TRUE(StepUntil([&] { return first && first->_waitOrder; }, 60 * 30, "the first guest seated"));
    EXPECT_FALSE(camera->_guestFollow);
    EXPECT_EQ(overlay.LastKey(), 401);
    EXPECT_TRUE(LineTo(guest->transform()->position()));
    ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 120, "the player free again"));
    const glm::vec3 offset = camera->transform()->position() - PlayerObject()->transform()->position();
    EXPECT_LT(glm::distance(offset, camera->_dir), 1e-3f) << "the camera is back over the player";

    // The order: the line moves on to the chopping board.
    ASSERT_TRUE(WalkTo(BesideGuest(guest), 0.15f)) << lastFailure;
    ASSERT_TRUE(StepUntil([&] { return first->_waitEat; }, 60 * 5, "the order taken"));
    Station* chop = StationSwitch::Instance()->GetRequestStation(EStationType::Chop);
    ASSERT_NE(chop, nullptr);
    EXPECT_TRUE(LineTo(chop->transform()->position()));
    ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 120, "the order pose over"));

    // Cooking by hand; once the dish is done the line leads back to the guest.
    for (int turn = 0; turn < 40 && !hands->_food; ++turn) PlayerTurn();
    ASSERT_TRUE(hands->_food) << lastFailure;
    EXPECT_TRUE(LineTo(guest->transform()->position()));

    // Served; when the guest has eaten the line leads to the checkout, with dialogue 403.
    ASSERT_TRUE(WalkTo(BesideGuest(guest), 0.15f)) << lastFailure;
    ASSERT_TRUE(StepUntil([&] { return !hands->_food; }, 60 * 4, "the dish served"));
    Station* checkout = CheckOutStation();
    ASSERT_NE(checkout, nullptr);
    ASSERT_TRUE(StepUntil([&] { return LineTo(checkout->transform()->position()); }, 60 * 20, "the line to the checkout"));
    EXPECT_EQ(overlay.LastKey(), 403);
    EXPECT_FALSE(overlay.dialogues.back().forced);

    // Paid at the checkout: the money is there and the tutorial's first guest is done.
    ASSERT_TRUE(FollowLine(0.3f) || WalkTo(StandPoint(checkout), 0.2f)) << lastFailure;
    ASSERT_TRUE(StepUntil([&] { return Economy()->Money() > 0; }, 60 * 10, "the first payment"));
    EXPECT_TRUE(StepUntil([&] { return !camera->_isFirstGuest && !Novice()->IsGuideLine(); }, 60 * 5,
                          "the tutorial's first guest over"));
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

// The same seed and the same input give the same run, line for line.
TEST_F(TutorialPlayTest, TheSameSeedAndInputGiveTheSameLog) {
    auto run = [&] {
        std::vector<std::string> lines;
        const int id = engine::Log::Subscribe(
            [&lines](const std::string& text, const std::string&, engine::LogType) {
                // The new account's identifiers are random by design (they are secrets).
                lines.push_back(MaskGuids(text));
            });
        EXPECT_TRUE(BootToPlay());
        overlay.Next();
        overlay.Next();
        StepSeconds(3.0);
        HoldJoystick(glm::vec2(1.0f, 0.0f), 1.0f);
        HoldJoystick(glm::vec2(0.0f, 1.0f), 1.5f);
        StepSeconds(2.0);
        engine::Log::Unsubscribe(id);
        // Where things stand, which no log line tells.
        std::string state = "player at " + std::to_string(PlayerObject()->transform()->position().x) + ", " +
                            std::to_string(PlayerObject()->transform()->position().z) + "; line to " +
                            std::to_string(Novice()->target().x) + ", " + std::to_string(Novice()->target().z) +
                            "; boxes";
        for (const auto& box : Boxes()->_sceneEBoxList)
            if (box.Get())
                state += " " + std::to_string(box->transform()->position().x) + ", " +
                         std::to_string(box->transform()->position().z);
        lines.push_back(state);
        return lines;
    };
    const std::vector<std::string> first = run();
    Restart();
    overlay = {};
    const std::vector<std::string> second = run();
    ASSERT_GT(first.size(), 20u);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;
}

}  // namespace
