// The first restaurant's bundled scene with its own tables: every table's seats become usable
// with their seat points, the checkout line has its slots, and a guest walks the navigation mesh
// from the door to its seat.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "data/Port.h"
#include "engine/content/ContentLoader.h"
#include "engine/frame/Time.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneObject.h"
#include "simulation/Chair.h"
#include "simulation/CheckOutManager.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/House.h"
#include "simulation/ports/HudPort.h"
#include "support/BundledScene1.h"
#include "support/GameFixture.h"
#include "support/HudRelay.h"
#include "support/ScopedPort.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using bundled::ContentDir;
using bundled::ReadFile;

// Collects the type "1" rows of the "scene1" entry as cards. value() hands back the given default
// when a key is absent, so an entry without cardData adds no rows and a missing field becomes an
// empty string, while a field of another JSON type throws. The cards keep the order of the table.
std::vector<Card> Scene1FurnitureCards() {
    std::vector<Card> cards;
    for (const auto& scene : json::parse(ReadFile(ContentDir() / "tables/1/Cards2_1.json"))) {
        if (scene.value("sceneName", "") != "scene1") continue;
        for (const auto& r : scene.value("cardData", json::array())) {
            if (r.value("type", "") != "1") continue;
            Card c;
            c.id = r.value("id", "");
            c.name = r.value("name", "");
            c.type = "1";
            c.bind = r.value("bind", "");
            c.LEVEL = r.value("LEVEL", "");
            cards.push_back(c);
        }
    }
    return cards;
}

// The HUD shown.
struct ShownHud : test::HudRelay {
    bool Active() const override { return true; }
};

class Scene1Guests : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Bound before the scene is built, so that everything SetUp starts already finds a HUD
        // that reports itself active.
        hudPort_.emplace(hud_);
        engine::ContentLoader::Of(*engine_).SetContentRoot(ContentDir().string());
        const json scene = json::parse(ReadFile(ContentDir() / "server/en_android/res/verres/2/scene/scene1.se"));
        engine::Scene* into = engine_->scenes().CreateScene("scene1");
        std::string error;
        // The bundle holds its scenes by name, so the inner "scene1" object alone is turned back
        // into text for the loader. A fatal failure in SetUp makes the test framework skip the
        // test body, so the tests can use root_ without checking it again.
        ASSERT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(scene["scenes"]["scene1"].dump(), "scene1",
                                                                          *into, &error))
            << error;
        root_ = engine::SceneObject::Find("scene1");
        ASSERT_NE(root_, nullptr);

        cards_ = Scene1FurnitureCards();
        // Every card counts as placed, which unlocks all the tables at once. The id has to be a
        // number: std::stoi throws on the empty string that a missing id would leave.
        for (const Card& c : cards_) placed_.push_back(std::stoi(c.id));
        house_ = root_->AddComponent<House>();
        GameManager::Instance()->houseHandle() = house_;
        house_->HouseInit(cards_, &placed_);
        gc_ = GuestController::Instance();
        // The pairs of tables and chairs come from the cards alone. The refresh also takes the
        // house's furniture list, so it follows HouseInit.
        gc_->GetTableChairPair(cards_);
        gc_->RefreshUnlockChair(&placed_, house_->_furnitureList);
    }
    void TearDown() override {
        // The port is released while the engine is still up, and before hud_, which it refers to,
        // is destroyed.
        hudPort_.reset();
        GameFixture::TearDown();
    }

    ShownHud hud_;
    std::optional<test::ScopedPort<HudPort>> hudPort_;
    engine::SceneObject* root_ = nullptr;
    std::vector<Card> cards_;
    std::vector<int> placed_;
    House* house_ = nullptr;
    GuestController* gc_ = nullptr;
};

TEST_F(Scene1Guests, EveryTablesSeatsAreUsableWithTheirSeatPoints) {
    EXPECT_EQ(gc_->_totalTableId.size(), 8u);
    EXPECT_EQ(gc_->_totalChairId.size(), 17u);
    // This count is fatal because the loop below would pass without checking anything on an empty
    // list.
    ASSERT_EQ(gc_->_unlockChairList.size(), 17u);
    for (const auto& seat : gc_->_unlockChairList) {
        SCOPED_TRACE(seat->gameObject()->name());
        EXPECT_NE(seat->gameObject()->GetComponent<Chair>(), nullptr);
        EXPECT_NE(seat->gameObject()->FindChild("SitPos"), nullptr);
        EXPECT_NE(seat->gameObject()->FindChild("EatPos"), nullptr);
    }
}

TEST_F(Scene1Guests, TheCheckoutLineHasItsSlots) {
    engine::SceneObject* station = root_->FindChild("Stations/CheckOutStation");
    ASSERT_NE(station, nullptr);
    // The test adds the component itself and calls Init, which lays out the slots that are counted
    // below.
    auto* line = station->AddComponent<CheckOutManager>();
    line->Init();
    // 2.5 units then 3 units: 6 + 7 slots.
    ASSERT_EQ(line->_guestPoint.size(), 13u);
    EXPECT_FALSE(station->FindChild("Sprite")->activeSelf());
    const glm::vec3 front = station->FindChild("Points")->GetChild(0)->transform()->position();
    // The first slot lies 0.4 behind the front point, not on it. That agrees with the count above:
    // 2.5 / 0.4 rounds down to 6 slots and 3 / 0.4 rounds down to 7.
    EXPECT_NEAR(glm::distance(line->_guestPoint[0].position, front), 0.4f, 1e-4f);
}

TEST_F(Scene1Guests, AGuestWalksFromTheDoorToItsSeat) {
    // The mesh has to exist before the guest is generated, since the guest's agent finds its way
    // on it.
    ASSERT_TRUE(engine::NavigationSystem::Instance().Rebuild());
    GeneratePoint::Instance()->_guestPoint = root_->FindChild("Points/GuestGeneratePoint")->transform();
    // Only the first table's seats.
    gc_->ClearGuestCtrlCache();
    // SetUp has unlocked all 17 seats, so the cache is emptied first. Of these three ids two are
    // seats, which leaves the guest a choice of two close together.
    const std::vector<int> first = {1, 2, 3};
    gc_->RefreshUnlockChair(&first, house_->_furnitureList);
    ASSERT_EQ(gc_->_unlockChairList.size(), 2u);
    engine_->RunFrames(2);
    gc_->GenerateGuest();
    ASSERT_EQ(gc_->_sceneGuestList.size(), 1u);
    Guest* g = gc_->_sceneGuestList[0].Get();
    const glm::vec3 door = GeneratePoint::Instance()->_guestPoint->position();
    EXPECT_LT(glm::distance(g->transform()->position(), door), 0.5f);
    engine_->RunFrames(30);
    EXPECT_FALSE(g->_waitOrder) << "still on the way";
    // The limit is in engine time, so a guest that gets stuck fails the test after 30 simulated
    // seconds instead of looping for good.
    const float end = engine::Time::time() + 30.0f;
    while (!g->_waitOrder && engine::Time::time() < end) engine_->Step();
    ASSERT_TRUE(g->_waitOrder) << "never reached its seat";
    const Chair* chair = g->_sitChair.Get();
    const glm::vec3 sit = chair->gameObject()->FindChild("SitPos")->transform()->position();
    // The tolerance asks for the seat point itself, not for a stop somewhere near it. The agent is
    // switched off by then, so it no longer steers the seated guest.
    EXPECT_NEAR(glm::distance(g->transform()->position(), sit), 0.0f, 1e-4f);
    EXPECT_FALSE(g->_agent->enabled());
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
