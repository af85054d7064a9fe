/*
 * Builds a restaurant that a test can step frame by frame, and gives it helpers to place orders,
 * look at the result and wait for it. The set-up order matters: the tables come first because the
 * house and the stations are initialised from them, then the scene, the screens and the player.
 * Much of the state lives in singletons such as `GameManager`, `StationSwitch` and
 * `MenuController`, which both the helpers and the tests read. `Order` is the way in for a dish:
 * it ties a guest to a ticket and enters the ticket in the book.
 */
#pragma once

// The first restaurant's bundled scene and tables, set up as the game does it for the kitchen:
// the furniture slots (every appliance placed), the stations, a player standing at the origin,
// the cooking list under a root screen registry, and guests made by hand with their tickets.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "engine/frame/Time.h"
#include "engine/physics/CharacterController.h"
#include "screens/UICooking.h"
#include "screens/UIMain.h"
#include "simulation/CameraController.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/House.h"
#include "simulation/MenuController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"
#include "support/BundledAudio.h"
#include "support/BundledScene1.h"
#include "support/DataFixture.h"

// The raw pointers kept here refer to components and objects that belong to the engine's scenes.
// They are filled by `SetUp`, are not deleted here, and must not be used once a test has destroyed
// the object.
class KitchenFixture : public DataFixture {
protected:
    static std::filesystem::path ContentDir() { return bundled::ContentDir(); }
    static std::string ReadFile(const std::filesystem::path& path) { return bundled::ReadFile(path); }

    void SetUp() override {
        DataFixture::SetUp();
        // Set before any loading, since the screen text below names `screens/UICooking.json` by a
        // relative path.
        engine::ContentLoader::Of(*engine_).SetContentRoot(ContentDir().string());
        LoadTables();
        MakeStore().initDB();
        LoadScene();
        LoadScreens();
        MakePlayer();
        ASSERT_NE(bundled::AddAudio(*engine_), nullptr);
    }

    // Fills the card, station and dish tables under the key `scene1`, replacing an entry that is
    // already there. Cards of type "1" are also kept in `furniture_`, which `LoadScene` later
    // hands to the house, so this has to run first.
    void LoadTables() {
        const SceneContentCheck::Tables t = bundled::Scene1Tables();
        SceneCard cards;
        cards.sceneName = "scene1";
        cards.cardData = t.cards;
        for (const Card& c : t.cards)
            if (c.type == "1") furniture_.push_back(c);
        tables_->cardDic.insert_or_assign("scene1", cards);
        SceneStation stations;
        stations.sceneName = "scene1";
        stations.stationData = t.stations;
        tables_->stationDic.insert_or_assign("scene1", stations);
        SceneFoodLevel dishes;
        dishes.sceneName = "scene1";
        dishes.foodData = t.dishes;
        tables_->foodLevelDic.insert_or_assign("scene1", dishes);
    }

    // The current restaurant's dish row, to break it for a test.
    HierarchyFoodLevel& Dish(const char* name) {
        // The reference points into the stored table, so a change to it is seen by the game code
        // at once and lasts for the rest of the test. After a test changes `name`, the row can no
        // longer be found under the old one.
        for (auto& row : tables_->foodLevelDic.get("scene1")->foodData)
            if (row.name == name) return row;
        throw std::runtime_error(name);
    }

    void LoadScene() {
        // The bundle is JSON that keeps its scenes by name. Only the `scene1` part is taken out
        // and turned back into text for the loader.
        const auto bundle = nlohmann::json::parse(ReadFile(ContentDir() / "server/en_android/res/verres/2/scene/scene1.se"));
        engine::Scene* into = engine_->scenes().CreateScene("scene1");
        std::string error;
        ASSERT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(bundle["scenes"]["scene1"].dump(), "scene1",
                                                                         *into, &error))
            << error;
        engine::SceneObject* root = engine::SceneObject::Find("scene1");
        ASSERT_NE(root, nullptr);
        house_ = root->AddComponent<House>();
        GameManager::Instance()->houseHandle() = house_;
        // Every furniture card's id goes into the list, so no slot is left empty. The ids are text
        // in the table and must be numeric, because `stoi` throws otherwise.
        std::vector<int> placed;
        for (const Card& c : furniture_) placed.push_back(std::stoi(c.id));
        house_->HouseInit(furniture_, &placed);
        StationSwitch::Instance()->SceneStationInit("scene1");
    }

    void LoadScreens() {
        // The cooking list is loaded inactive, as a child of the registry, so it is closed until a
        // test opens it.
        const char* text = R"({"objects": [{"name": "UIMain", "components": [{"type": "Canvas"}, {"type": "UIMain"}],
            "children": [{"name": "ShowLayer", "children": [
              {"instance": "screens/UICooking.json", "name": "UICooking", "active": false}]}]}]})";
        std::string error;
        ASSERT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(text, "ui", *engine_->scenes().CreateScene("ui"),
                                                                         &error))
            << error;
        ASSERT_NE(UIMain::inst(), nullptr);
        // The HUD with the two panels the list hides.
        UIGame* hud = engine::SceneObject::Create("UIGame")->AddComponent<UIGame>();
        // Walks over the addresses of the two handles, so each one is filled with its own new
        // panel. `HudPanelsShown` reads both without a null check and relies on this.
        for (auto* panel : {&hud->_bottomPanel, &hud->_middlePanel}) {
            engine::SceneObject* o = engine::SceneObject::Create("Panel", hud->gameObject());
            *panel = engine::RectTransform::Require(o);
        }
        UIMain::inst()->_uiGame = hud;
        list_ = UIMain::inst()->_uiCooking.Get();
        ASSERT_NE(list_, nullptr) << "the list registers itself with the registry";
    }

    void MakePlayer() {
        player_ = engine::SceneObject::Create("Player");
        trigger_ = player_->AddComponent<PlayerTrigger>();
        move_ = player_->AddComponent<PlayerMove>();
        // The movement component's controller is assigned by hand here; the cooking tests read it
        // to see whether the player is frozen.
        move_->_characterController = player_->AddComponent<engine::CharacterController>();
        ani_ = player_->AddComponent<PlayerAniState>();
        // The finished dish is expected to hang under this object.
        ani_->_holdFoodPos = engine::SceneObject::Create("HoldFood", player_)->transform();
        // The props start inactive, so a test that finds one active knows the cooking switched it
        // on.
        for (auto* prop : {&ani_->_knife, &ani_->_pot, &ani_->_cup}) {
            engine::SceneObject* o = engine::SceneObject::Create("Prop", player_);
            o->SetActive(false);
            *prop = o;
        }
    }

    // A seated guest who ordered `dish` and waits for it, with its ticket.
    Food* Order(EFoodType dish, EGender gender = EGender::Man) {
        // Guest and ticket sit on one object: destroying the object removes both, while destroying
        // the ticket alone leaves the guest. The running number keeps the names apart.
        engine::SceneObject* o = engine::SceneObject::Create("Guest" + std::to_string(guests_++));
        Guest* guest = o->AddComponent<Guest>();
        guest->_gender = gender;
        // The book counts a ticket only while its guest waits, so this is set before the ticket is
        // entered.
        guest->_waitEat = true;
        guest->_foodType = dish;
        Food* ticket = o->AddComponent<Food>();
        ticket->_foodType = dish;
        ticket->_guest = guest;
        guest->_orderFood = ticket;
        GuestController::Instance()->_sceneGuestList.emplace_back(guest);
        // Comes last, when guest and ticket already refer to each other, because entering a ticket
        // also updates the station markers.
        MenuController::Instance()->AddGuestFood(ticket);
        return ticket;
    }

    Station* StationNamed(const std::string& name) const {
        // A handle whose station is gone is skipped. When nothing matches the result is null,
        // which `Shown` accepts.
        for (const auto& [id, handle] : StationSwitch::Instance()->_stationDic)
            if (handle && handle->gameObject()->name() == name) return handle.Get();
        return nullptr;
    }
    // The player stands on the point (ground plane).
    bool Near(const glm::vec3& point) const {
        // Height is left out, so only x and z count. With the player at (1.03, 0, 2) and the point
        // at (1, 0.5, 2) the distance is 0.03, which is near enough.
        const glm::vec3 at = player_->transform()->position();
        return glm::distance(glm::vec2(at.x, at.z), glm::vec2(point.x, point.z)) < 0.05f;
    }
    // True only when both panels are active, so a false result means that at least one is hidden.
    bool HudPanelsShown() const {
        const UIGame* hud = UIMain::inst()->_uiGame.Get();
        return hud->_bottomPanel->gameObject()->activeSelf() && hud->_middlePanel->gameObject()->activeSelf();
    }
    // A missing station counts as not shown, so false means either no such station or a hidden
    // one.
    static bool Shown(const Station* station) { return station && station->gameObject()->activeSelf(); }
    std::vector<EFoodType> Book() const {
        // Gives one entry per ticket, grouped by dish: two salads and one cutlet make three
        // entries, with the salads side by side.
        std::vector<EFoodType> out;
        for (const auto& [dish, tickets] : MenuController::Instance()->_FoodDic)
            for (std::size_t i = 0; i < tickets.size(); ++i) out.push_back(dish);
        return out;
    }

    // Steps frames until the predicate holds; the game seconds it took, or -1 past the limit.
    double SecondsUntil(const std::function<bool()>& done, double limit) {
        // Time is the engine's, not the wall clock's. The predicate is tested before each step, so
        // a condition that already holds gives 0. The limit is also tested before stepping, so the
        // wait can pass it by one step. Callers check for a negative result before using the
        // number in a sum.
        const double start = engine::Time::time();
        while (!done()) {
            if (engine::Time::time() - start > limit) return -1.0;
            engine_->Step();
        }
        return engine::Time::time() - start;
    }

    std::vector<Card> furniture_;
    House* house_ = nullptr;
    UICooking* list_ = nullptr;
    engine::SceneObject* player_ = nullptr;
    PlayerTrigger* trigger_ = nullptr;
    PlayerMove* move_ = nullptr;
    PlayerAniState* ani_ = nullptr;
    int guests_ = 0;
};
