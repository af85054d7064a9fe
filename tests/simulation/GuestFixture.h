/*
 * Builds a small playable restaurant, "scene1", on top of DataFixture. SetUp fills the data
 * tables, opens the store, enters the restaurant, registers the prefab templates and places the
 * entrance; a test then adds slots, guests and a player through the helpers. Slots go into the
 * house's furniture list, from which the GuestController picks its usable seats, so SeatAll or
 * Slot must run before guests can be seated. Game time moves only when a test steps the engine,
 * and the HUD port stays bound to hud_ from SetUp until TearDown.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "data/Port.h"
#include "engine/content/ContentLoader.h"
#include "engine/frame/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Image.h"
#include "simulation/Chair.h"
#include "simulation/CheckOutManager.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/ports/HudPort.h"
#include "support/DataFixture.h"
#include "support/HudRelay.h"
#include "support/ScopedPort.h"

// The HUD, shown or not as the test says; the service counters and the pre-income panel are
// recorded where a test asks for them.
struct GuestHud : test::HudRelay {
    bool shown = true;
    // A callback that is set takes the place of the relay, so the call is not passed on as well;
    // an empty one leaves the relay's behaviour as it is.
    std::function<void(bool, EGender)> cashierCount;
    std::function<void(EFoodType, float, bool)> preIncome;
    bool Active() const override { return shown; }
    void RefreshCashierServerCount(bool enqueue, EGender gender) override {
        if (cashierCount)
            cashierCount(enqueue, gender);
        else
            HudRelay::RefreshCashierServerCount(enqueue, gender);
    }
    void RefreshPreIncomeInfo(EFoodType food, float money, bool isDouble) override {
        if (preIncome)
            preIncome(food, money, isDouble);
        else
            HudRelay::RefreshPreIncomeInfo(food, money, isDouble);
    }
};

// The first restaurant of the tables with two tables and their seats, the guest templates from
// the packaged content, an entrance, and the HUD shown. Slots, guests and the player are made by
// each test.
//   table "Zhuozi1" (1) binds seats 2 and 3; table "Chaji1" (4) binds seat 5; "Sofa" (6) is none.
class GuestFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Bound before the restaurant is entered, so the HUD is already in place when the house
        // and GameData are set up below.
        hudPort_.emplace(hud_);

        SceneData first;
        first.id = "1";
        first.name = "scene1";
        tables_->sceneDataDic.insert_or_assign("scene1", first);
        SceneCard cards;
        cards.sceneName = "scene1";
        cards.cardData = FurnitureCards();
        tables_->cardDic.insert_or_assign("scene1", cards);
        HierarchyFoodLevel steak;
        steak.id = "1";
        steak.name = "Steak";
        // The base income of 10 is what the payment test builds on: a recorded value of 5 brings
        // it to 15.
        steak.time = "10";
        steak.income = "10";
        steak.levelData = {{"1", "100", "", "", "num", "5"}};
        SceneFoodLevel foods;
        foods.sceneName = "scene1";
        foods.foodData = {steak};
        tables_->foodLevelDic.insert_or_assign("scene1", foods);

        MakeStore().initDB();
        house_ = EnterRestaurant("scene1");
        GameData::Instance()->Init();
        user_ = UserData::inst().get();

        // Without RESTAURANT_SOURCE_DIR the templates are looked up in "content" under the working
        // directory, so the tests must then be started from the source root.
        const char* dir = std::getenv("RESTAURANT_SOURCE_DIR");
        engine::ContentLoader::Of(*engine_).SetContentRoot((std::filesystem::path(dir ? dir : ".") / "content").string());
        auto& templates = engine::ContentLoader::Of(*engine_).templates();
        PrefabContainer* prefabs = PrefabContainer::Instance();
        // Only these four kinds are registered; a test that needs another prefab has to add it
        // here first.
        prefabs->_prefabDic.Set(EPrefabType::Guest_Man, templates.Get("prefabs/Guest_Man.json"));
        prefabs->_prefabDic.Set(EPrefabType::Guest_Woman, templates.Get("prefabs/Guest_Woman.json"));
        prefabs->_prefabDic.Set(EPrefabType::Food_Steak, templates.Get("prefabs/Food_Steak.json"));
        prefabs->_prefabDic.Set(EPrefabType::Food_coffee_1, templates.Get("prefabs/Food_coffee_1.json"));

        door_ = engine::SceneObject::Create("GuestGeneratePoint");
        // The entrance lies at z = 10 while the slots of SeatAll lie at z = 0, so a new guest has
        // a real way to go.
        door_->transform()->SetPosition({0.0f, 0.0f, 10.0f});
        GeneratePoint::Instance()->_guestPoint = door_->transform();
        level_ = engine::SceneObject::Create("Level", house_->gameObject());
    }
    void TearDown() override {
        // The port goes before the base fixture is torn down, the reverse of the order in SetUp.
        hudPort_.reset();
        DataFixture::TearDown();
    }

    // bind is a comma-separated list of seat ids; seats and the sofa leave it empty.
    static Card MakeCard(const char* id, const char* name, const char* bind = "") {
        Card card;
        card.id = id;
        card.name = name;
        card.type = "1";
        card.LEVEL = "1";
        card.bind = bind;
        return card;
    }
    static std::vector<Card> FurnitureCards() {
        // Built anew on each call, so a test can append cards without changing what the others
        // get.
        return {MakeCard("1", "Zhuozi1", "2,3"), MakeCard("2", "Yizi1"),  MakeCard("3", "S1_Yizi01"),
                MakeCard("4", "Chaji1", "5"),    MakeCard("5", "Yizi3"), MakeCard("6", "Sofa")};
    }

    // A placed furniture slot of the restaurant; seats get "SitPos" and "EatPos".
    FurnitureTarget* Slot(int id, const std::string& name, glm::vec3 at, bool seat) {
        engine::SceneObject* object = engine::SceneObject::Create(name, level_);
        object->transform()->SetPosition(at);
        if (seat) {
            // Offsets are local to the seat: an unrotated seat at (-1, 0, 0) has its sitting point
            // at (-1, 0.5, 0).
            engine::SceneObject::Create("SitPos", object)->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
            engine::SceneObject::Create("EatPos", object)->transform()->SetLocalPosition({0.0f, 0.8f, 0.6f});
        }
        FurnitureTarget* slot = object->AddComponent<FurnitureTarget>();
        slot->_id = id;
        slot->_isUnlock = true;
        // The order of the Slot calls is the scene order, which the list of usable seats follows.
        house_->_furnitureList.emplace_back(slot);
        return slot;
    }

    // Every slot of the two tables, all placed, and the controller paired and filled.
    GuestController* SeatAll(const std::vector<int>& unlocked = {1, 2, 3, 4, 5}) {
        Slot(1, "Zhuozi1", {0, 0, 0}, false);
        Slot(2, "Yizi1", {-1, 0, 0}, true);
        Slot(3, "S1_Yizi01", {1, 0, 0}, true);
        Slot(4, "Chaji1", {4, 0, 0}, false);
        Slot(5, "Yizi3", {5, 0, 0}, true);
        GuestController* gc = GuestController::Instance();
        gc->Init();
        // The ids decide which slots count, not the _isUnlock flag that Slot sets on all of them:
        // with {1, 2} only seat 2 is usable, though seats 3 and 5 stand in the scene too.
        gc->RefreshUnlockChair(&unlocked, house_->_furnitureList);
        return gc;
    }

    // A guest copied from its template, as the pool would hand it out.
    Guest* NewGuest(EGender gender = EGender::Man) {
        engine::SceneObject* tmpl = PrefabContainer::Instance()->GetPrefab(
            gender == EGender::Woman ? EPrefabType::Guest_Woman : EPrefabType::Guest_Man);
        // This may be an idle copy from an earlier life, not a fresh one. The caller still has to
        // call Init, and the guest is not added to the controller's scene list.
        engine::SceneObject* copy = ObjectPool::Instance()->TakeOut(tmpl);
        return copy ? copy->GetComponent<Guest>() : nullptr;
    }

    // The player: tagged, with its trigger, a collider and the shared progress image.
    PlayerTrigger* MakePlayer(glm::vec3 at = {0.0f, 0.0f, 1.0f}) {
        engine::SceneObject* player = engine::SceneObject::Create("Player");
        player->SetTag("Player");
        player->transform()->SetPosition(at);
        auto* collider = player->AddComponent<engine::CapsuleCollider>();
        PlayerTrigger* trigger = player->AddComponent<PlayerTrigger>();
        trigger->_progress = engine::SceneObject::Create("Progress")->AddComponent<engine::Image>();
        // Kept so that tests can hand it to the guests' trigger methods directly.
        playerCollider_ = collider;
        return trigger;
    }

    void StepSeconds(float seconds) {
        // Whole frames are stepped, so the time may run over by up to one frame.
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) engine_->Step();
    }
    // Steps until the condition holds; false after `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        const float end = engine::Time::time() + seconds;
        // The condition is checked before the first step, so one that already holds costs no game
        // time.
        while (!done()) {
            if (engine::Time::time() > end) return false;
            engine_->Step();
        }
        return true;
    }

    void Record(const char* name, EUpDataType kind, int level, float value) {
        // A second record of the same name replaces the first.
        user_->upDataDic()["scene1"].insert_or_assign(
            name, std::make_shared<UpDataBase>(name, kind, level, EValueType::Pct, value));
    }
    void Buff(const char* name, EBuffType type, float value) {
        // Replaces a buff of the same name; buffs under other names stay in force.
        user_->buffDataDic()["scene1"].insert_or_assign(
            name, std::make_shared<BuffDataBase>(name, type, value, true, DateTime::Now(), -1.0f));
    }

    // Declared before hudPort_, which is bound to it, so it is destroyed after the port.
    GuestHud hud_;
    std::optional<test::ScopedPort<HudPort>> hudPort_;
    bool& hudShown_ = hud_.shown;
    House* house_ = nullptr;
    UserData* user_ = nullptr;
    engine::SceneObject* door_ = nullptr;
    engine::SceneObject* level_ = nullptr;
    // Null until MakePlayer has run.
    engine::Collider* playerCollider_ = nullptr;
};
