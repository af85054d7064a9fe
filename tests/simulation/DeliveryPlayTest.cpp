// The first furniture of a new save, delivered as a person plays it: the boxes come near the box
// point, the player walks into one, carries it to the opening mark and sets the piece down in
// its slot; after the fifth piece the guests come.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/input/InputDriver.h"
#include "engine/navigation/NavigationSystem.h"

#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/input/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "simulation/ArrowHint.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExpressBox.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "support/GuideRelay.h"
#include "support/HudRelay.h"
#include "support/RestaurantFixture.h"
#include "support/ScopedPort.h"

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
    // Walks into the first box, waits out the lift, carries it to the opening mark: the slot
    // whose piece is now in the arms (null when a step did not happen).
    FurnitureTarget* OpenNextBox() {
        PlayerTrigger* hands = Hands();
        if (!hands || Boxes()->_sceneEBoxList.empty() || !Boxes()->_sceneEBoxList.front()) return nullptr;
        const glm::vec3 box = Boxes()->_sceneEBoxList.front()->transform()->position();
        engine::SceneObject* opener = Find("OpenFurniture");
        if (!opener || !WalkUntil(box, [&] { return bool(hands->_ebox); })) return nullptr;
        if (!StepUntil([&] { return hands->_furnitureTarget && PlayerCanMove(); }, 300, "the lift over")) return nullptr;
        if (!WalkUntil(opener->transform()->position(), [&] { return !hands->_ebox; })) return nullptr;
        return hands->_furnitureTarget.Get();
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

// A piece among the first five whose card, furniture row or level row "1" is missing from the
// tables is still set down: the error names what is missing, no card or upgrade is saved for it,
// and the player is free to carry the next box.
TEST_F(DeliveryPlayTest, AMissingTableRowStillEndsThePlacementAndFreesThePlayer) {
    struct Case {
        const char* what;
        std::function<void(RunState&)> breakTables;
        const char* error;
        // Piece 2 shares card 1's furniture rows.
        bool nextHasCard;
    };
    auto cardOf = [](RunState& t) -> Card& {
        for (Card& c : t.cardDic.get("scene1")->cardData)
            if (c.id == "1") return c;
        throw std::runtime_error("no card 1");
    };
    const std::vector<Case> cases = {
        {"no card row",
         [&](RunState& t) {
             auto& cards = t.cardDic.get("scene1")->cardData;
             cards.erase(std::remove_if(cards.begin(), cards.end(), [](const Card& c) { return c.id == "1"; }), cards.end());
         },
         "no card row for furniture 1 in \"scene1\"", true},
        {"no furniture row",
         [&](RunState& t) {
             const Card card = cardOf(t);
             auto& rows = t.buildLevelDic.get("scene1")->BuildData;
             rows.erase(std::remove_if(rows.begin(), rows.end(),
                                       [&](const HierarchyBuildLevel& r) { return r.LEVEL == card.LEVEL && r.rare == card.rare; }),
                        rows.end());
         },
         "no level 1 furniture row for card Zhuozi1", false},
        {"no level row 1",
         [&](RunState& t) {
             const Card card = cardOf(t);
             for (HierarchyBuildLevel& r : t.buildLevelDic.get("scene1")->BuildData)
                 if (r.LEVEL == card.LEVEL && r.rare == card.rare)
                     r.levelData.erase(std::remove_if(r.levelData.begin(), r.levelData.end(),
                                                      [](const BuildLevel& l) { return l.level == "1"; }),
                                       r.levelData.end());
         },
         "no level 1 furniture row for card Zhuozi1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        logs_.clear();
        ASSERT_TRUE(BootToPlay());
        NoviceController::Instance()->isOpenNovice = false;
        ASSERT_TRUE(StepUntil([&] { return Standing() == 5; }, 600, "five boxes standing"));
        c.breakTables(RunState::Current());
        PlayerTrigger* hands = Hands();
        FurnitureTarget* slot = OpenNextBox();
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->_id, 1);
        ASSERT_TRUE(WalkUntil(slot->transform()->position(), [&] { return !PlayerCanMove(); }));
        ASSERT_TRUE(StepUntil([&] { return slot->_isUnlock; }, 600, "the piece set down"));
        EXPECT_TRUE(Logged(engine::LogType::Error, c.error)) << ErrorText();
        EXPECT_EQ(Placed(), 1);
        EXPECT_FALSE(hands->_furnitureTarget);
        EXPECT_FALSE(hands->_ebox);
        const std::vector<int>* cards = Economy()->_unlockCardDic->get("scene1");
        EXPECT_TRUE(!cards || std::find(cards->begin(), cards->end(), 1) == cards->end());
        const UpDataMap* records = UserData::inst()->upDataDic().get("scene1");
        EXPECT_TRUE(!records || !records->get("Zhuozi1"));
        EXPECT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 60, "the player free"));
        // The next piece goes as usual, with its card when the tables have it.
        FurnitureTarget* next = OpenNextBox();
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(WalkUntil(next->transform()->position(), [&] { return !PlayerCanMove(); }));
        ASSERT_TRUE(StepUntil([&] { return next->_isUnlock && PlayerCanMove(); }, 600, "the next piece set down"));
        EXPECT_EQ(Placed(), 2);
        cards = Economy()->_unlockCardDic->get("scene1");
        const bool saved = cards && std::find(cards->begin(), cards->end(), next->_id) != cards->end();
        EXPECT_EQ(saved, c.nextHasCard);
    }
}

// Walking into the slot with the stick held: the set-down lets go of the stick, so the player
// does not walk on once it is free again, however long the finger stays down.
TEST_F(DeliveryPlayTest, TheSetDownLetsGoOfTheStick) {
    ASSERT_TRUE(BootToPlay());
    NoviceController::Instance()->isOpenNovice = false;
    int buttonChecks = 0;
    // The HUD's button checks are counted on their way to the HUD.
    struct Counted : test::HudRelay {
        int* checks = nullptr;
        void CheckBtnActive() override {
            ++*checks;
            HudRelay::CheckBtnActive();
        }
    } counted;
    counted.checks = &buttonChecks;
    test::ScopedPort<HudPort> countedHud(counted);
    ASSERT_TRUE(StepUntil([&] { return Standing() == 5; }, 600, "five boxes standing"));
    FurnitureTarget* slot = OpenNextBox();
    ASSERT_NE(slot, nullptr);
    engine::SceneObject* player = PlayerObject();
    // Near the slot, then straight into it and on, the finger held all the while.
    glm::vec3 at = slot->transform()->position();
    ASSERT_TRUE(WalkUntil(at, [&] { return Near(player, at, 2.0f) || !PlayerCanMove(); }));
    const glm::vec3 from = player->transform()->position();
    glm::vec3 way = at - from;
    way.y = 0.0f;
    ASSERT_TRUE(SteerToward(player, at + glm::normalize(way) * 6.0f, 0.05f));
    ASSERT_TRUE(StepUntil([&] { return !PlayerCanMove(); }, 300, "the set-down"));
    engine::Joystick* stick = PlayerMove::Instance()->JoystickScript.Get();
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->isHeld());
    ASSERT_TRUE(StepUntil([&] { return slot->_isUnlock && PlayerCanMove(); }, 600, "the set-down over"));
    const glm::vec3 placedAt = player->transform()->position();
    StepSeconds(1.0);
    EXPECT_LT(glm::length(player->transform()->position() - placedAt), 1e-3f);
    EXPECT_FALSE(PlayerMoving());
    EXPECT_EQ(buttonChecks, 1);
    engine::InputDriver::CancelAll();
}

// In the first restaurant's tutorial, setting down piece 1001 leads on to the furniture upgrades:
// the HUD's button shows when there are upgrades, the overlay masks it with dialogue 1024, and
// the player stays frozen for the tutorial to free.
TEST_F(DeliveryPlayTest, TheTutorialsUpgradePieceKeepsThePlayerForTheUpgradeButton) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::EggBacon}));
    NoviceController::Instance()->isOpenNovice = true;
    std::vector<int> masks;
    // The HUD's own button, as the hooks reach it.
    engine::RectTransform* button = Port<HudPort>::Get().FurBtn();
    ASSERT_NE(button, nullptr);
    std::vector<engine::RectTransform*> maskTargets;
    struct Line {
        glm::vec3 at;
        int key;
        bool forced;
    };
    std::vector<Line> lines;
    // The overlay's masks and dialogues are recorded; the rest reaches the real overlay.
    struct Overlay : test::GuideRelay {
        std::function<void(int, engine::RectTransform*)> mask;
        std::function<void(const glm::vec3&, int, bool)> line;
        void OpenGuideMask(int shape, engine::RectTransform* target) override { mask(shape, target); }
        void ShowDialogue(const glm::vec3& at, int key, std::function<void()>, bool forced) override {
            line(at, key, forced);
        }
    } overlay;
    overlay.mask = [&](int shape, engine::RectTransform* target) {
        masks.push_back(shape);
        maskTargets.push_back(target);
    };
    overlay.line = [&](const glm::vec3& at, int key, bool forced) { lines.push_back({at, key, forced}); };
    test::ScopedPort<GuidePort> recordedOverlay(overlay);
    Economy()->SavePurchasedFurniture(1001);
    Boxes()->CreateEBox(1);
    ASSERT_TRUE(StepUntil([&] { return Standing() == 1; }, 120, "the box"));
    FurnitureTarget* slot = OpenNextBox();
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->_id, 1001);
    ASSERT_TRUE(WalkUntil(slot->transform()->position(), [&] { return !PlayerCanMove(); }));
    ASSERT_TRUE(StepUntil([&] { return slot->_isUnlock; }, 600, "the piece set down"));
    StepSeconds(2.0);
    EXPECT_FALSE(PlayerCanMove());
    EXPECT_EQ(button->gameObject()->activeSelf(), Common::HasUpFur());
    EXPECT_EQ(masks, std::vector<int>{1});
    EXPECT_EQ(maskTargets, std::vector<engine::RectTransform*>{button});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at, glm::vec3(0.0f, 200.0f, 0.0f));
    EXPECT_EQ(lines[0].key, 1024);
    EXPECT_TRUE(lines[0].forced);
}

// A carry clip that ends with empty hands (the carry was cleared meanwhile) neither frees a
// player the game keeps frozen nor reports a lost piece.
TEST_F(DeliveryPlayTest, AClipEndWithEmptyHandsChangesNothing) {
    ASSERT_TRUE(BootToPlay());
    GameManager::Instance()->SetPanGustureState(false);
    const int errors = Errors();
    Hands()->FinishCarryBox();
    StepSeconds(1.0);
    EXPECT_FALSE(PlayerCanMove());
    EXPECT_EQ(Errors(), errors) << ErrorText();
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
