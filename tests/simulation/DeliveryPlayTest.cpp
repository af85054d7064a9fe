// The first furniture of a new save, delivered as a person plays it: the boxes come near the box
// point, the player walks into one, carries it to the opening mark and sets the piece down in
// its slot; after the fifth piece the guests come.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/InputDriver.h"
#include "engine/navigation/NavigationSystem.h"

#include "data/GameData.h"
#include "simulation/ArrowHint.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExpressBox.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GeneratePoint.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerTrigger.h"
#include "support/RestaurantFixture.h"

namespace {

class DeliveryPlayTest : public RestaurantFixture {
protected:
    CreateExpressBox* Boxes() const { return CreateExpressBox::Instance(); }
    int Standing() const { return static_cast<int>(Boxes()->_sceneEBoxList.size()); }
    // Walks along the navigation mesh's corners toward the target until `done` holds (the walk
    // ends in something that stops the player: a box lifted, a box opened, a piece set down),
    // then lets go of the stick.
    bool WalkUntil(const glm::vec3& target, const std::function<bool()>& done, int maxFrames = 60 * 30) {
        engine::SceneObject* player = PlayerObject();
        const std::int64_t until = frame() + maxFrames;
        while (!done()) {
            if (!player || frame() >= until) {
                engine::InputDriver::CancelAll();
                return false;
            }
            const glm::vec3 from = player->transform()->position();
            std::vector<glm::vec3> corners;
            if (!engine::NavigationSystem::Instance().CalculatePath(from, target, corners, 2.0f) || corners.size() < 2)
                corners = {from, target};
            glm::vec3 next = corners.back();
            for (std::size_t i = 1; i < corners.size(); ++i)
                if (glm::length(glm::vec2(corners[i].x - from.x, corners[i].z - from.z)) > 0.25f) {
                    next = corners[i];
                    break;
                }
            engine::InputDriver::CancelAll();
            if (!SteerToward(player, glm::vec3(next.x, from.y, next.z), 0.05f)) return false;
            StepUntil([&] { return done() || !engine::InputDriver::busy() || frame() >= until; }, maxFrames);
        }
        engine::InputDriver::CancelAll();
        return true;
    }
    int Placed() const {
        const std::vector<int>* placed = Economy()->_unlockFurnitureDic->get("scene1");
        return placed ? static_cast<int>(placed->size()) : 0;
    }
};

// From a new save: the boxes of the first grant stand near the box point; the player walks into
// one, carries it to the opening mark, follows the arrow to the slot and sets the piece down, five
// times; then the guests come and the player serves them.
TEST_F(DeliveryPlayTest, TheFirstFivePiecesAreCarriedPlacedAndBringGuests) {
    ASSERT_TRUE(BootToPlay());
    // In the first restaurant the tutorial's guide line stands in for the arrow; the tutorial is
    // played in its own test. Off, as the developer panel switches it.
    NoviceController::Instance()->isOpenNovice = false;
    ASSERT_TRUE(StepUntil([&] { return Standing() == 5; }, 600, "five boxes standing"));
    const glm::vec3 point = GeneratePoint::Instance()->_eBoxPoint->position();
    for (const auto& h : Boxes()->_sceneEBoxList) {
        ASSERT_NE(h.Get(), nullptr);
        const glm::vec3 at = h->transform()->position();
        EXPECT_LE(std::abs(at.x - point.x), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(at.z - point.z), 1.0f + 1e-4f);
    }
    PlayerTrigger* hands = Hands();
    ASSERT_NE(hands, nullptr);
    engine::SceneObject* opener = Find("OpenFurniture");
    ASSERT_NE(opener, nullptr);
    const engine::Transform* carryPoint = PlayerAniState::Instance()->_bindPos.Get();
    ASSERT_NE(carryPoint, nullptr);
    // The lift and the set-down are the player's clips, whose ends carry the flow on.
    const engine::Animator* animator = PlayerAniState::Instance()->_animator.Get();
    ASSERT_TRUE(animator && animator->controller());
    std::vector<int> order;
    for (int piece = 1; piece <= 5; ++piece) {
        SCOPED_TRACE(piece);
        ASSERT_FALSE(Boxes()->_sceneEBoxList.empty());
        ExpressBox* box = Boxes()->_sceneEBoxList.front().Get();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(WalkUntil(box->transform()->position(), [&] { return bool(hands->_ebox); }));
        EXPECT_TRUE(StepUntil([&] { return animator->IsInState("lift"); }, 30, "the lift clip"));
        ASSERT_TRUE(StepUntil([&] { return hands->_ebox && hands->_furnitureTarget; }, 300, "the box lifted"));
        ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 300, "the lift over"));
        engine::SceneObject* carried = hands->_ebox.Get();
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->transform()->parent(), carryPoint);

        ASSERT_TRUE(WalkUntil(opener->transform()->position(), [&] { return !hands->_ebox; }));
        ASSERT_TRUE(StepUntil([&] { return !hands->_ebox; }, 300, "the box opened"));
        FurnitureTarget* slot = hands->_furnitureTarget.Get();
        ASSERT_NE(slot, nullptr);
        order.push_back(slot->_id);
        EXPECT_TRUE(slot->gameObject()->activeSelf());
        EXPECT_EQ(Standing(), 5 - piece);

        // The arrow turns toward the slot once the piece has been carried a while.
        StepSeconds(9.0);
        engine::SceneObject* arrowObj = hands->_arrowHintObj.Get();
        ASSERT_NE(arrowObj, nullptr);
        EXPECT_TRUE(arrowObj->activeSelf());
        ArrowHint* arrow = arrowObj->GetComponent<ArrowHint>();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->_target.Get(), slot);
        glm::vec3 toSlot = slot->transform()->position() - arrowObj->transform()->position();
        toSlot.y = 0.0f;
        EXPECT_GT(glm::dot(glm::normalize(toSlot), arrowObj->transform()->forward()), 0.999f);

        ASSERT_TRUE(WalkUntil(slot->transform()->position(), [&] { return !PlayerCanMove(); }));
        EXPECT_TRUE(StepUntil([&] { return animator->IsInState("putDown"); }, 30, "the set-down clip"));
        ASSERT_TRUE(StepUntil([&] { return slot->_isUnlock; }, 600, "the piece set down"));
        ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 300, "the set-down over"));
        EXPECT_EQ(Placed(), piece);
        EXPECT_FALSE(hands->_furnitureTarget);
        EXPECT_FALSE(arrowObj->activeSelf());
        ASSERT_NE(slot->_furniture.Get(), nullptr);
        EXPECT_EQ(slot->_furniture->transform()->parent(), slot->transform());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Standing(), 0);

    // The restaurant opens: the player takes orders, cooks, serves and takes the payments.
    ASSERT_TRUE(StepUntil([&] { return !Guests().empty(); }, 60 * 20, "the first guest"));
    const double end = gameTime() + 240.0;
    while (Economy()->Money() == 0 && gameTime() < end) PlayerTurn();
    EXPECT_GE(turns[static_cast<int>(Turn::Served)], 1) << lastFailure;
    EXPECT_GT(Economy()->Money(), 0) << lastFailure;
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

// A grant while the boxes are still being made adds its box instead of resetting the count.
TEST_F(DeliveryPlayTest, AGrantDuringTheDeliveryKeepsEveryBox) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_TRUE(StepUntil([&] { return Standing() >= 1; }, 600, "the first box"));
    ASSERT_LT(Standing(), 5);
    Boxes()->CreateEBox(1);
    ASSERT_TRUE(StepUntil([&] { return Standing() == 6; }, 600, "six boxes"));
    StepSeconds(2.0);
    EXPECT_EQ(Standing(), 6);
}

// A box with no piece left to place is not lifted, so the player is never stuck carrying it.
TEST_F(DeliveryPlayTest, ABoxWithNothingToPlaceIsNotLifted) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_TRUE(StepUntil([&] { return Standing() == 5; }, 600, "five boxes standing"));
    for (int id : {1, 2, 3, 4, 5}) Economy()->SaveUnlockFurniture("scene1", id);
    ExpressBox* box = Boxes()->_sceneEBoxList.front().Get();
    Hands()->CarryEBox(box);
    EXPECT_FALSE(Hands()->_ebox);
    EXPECT_FALSE(Hands()->_furnitureTarget);
    EXPECT_TRUE(PlayerCanMove());
}

}  // namespace
