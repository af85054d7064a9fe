// The first restaurant's bundled scene against its tables: it loads, every row lands on an object,
// guests can walk from the door to every seat and station, and the slots behave.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "core/PrefabContainer.h"
#include "data/GameData.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "simulation/Cashier.h"
#include "simulation/Chef.h"
#include "simulation/Food.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/Guest.h"
#include "simulation/House.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/RoleHangingPoint.h"
#include "simulation/SceneContentCheck.h"
#include "simulation/Waiter.h"
#include "support/BundledScene1.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using bundled::ContentDir;
using bundled::ReadFile;
using bundled::Scene1Tables;
fs::path BundlePath() { return bundled::Scene1BundlePath(); }

// A child of the scene root in the scene's JSON, by name.
json& Part(json& scene, const char* name) {
    // Only direct children of the scene's first root object are searched, so a deeper part such as
    // a station's queue points has to be reached step by step from the result. The returned
    // reference points into the caller's JSON, which is what lets an edit change the text that
    // LoadScene dumps afterwards.
    for (auto& child : scene["objects"][0]["children"])
        if (child["name"] == name) return child;
    // Throwing stops a test whose edit finds nothing to change; otherwise it would go on to check
    // an unbroken scene.
    throw std::runtime_error(std::string("no ") + name);
}

// Keeps the table order and drops the other card types, such as the "2" cards that
// CheckNamesBrokenContent adds as cooks. HouseInit gets this list, and its result is compared with
// the list's size.
std::vector<Card> FurnitureCards(const SceneContentCheck::Tables& t) {
    std::vector<Card> out;
    for (const Card& c : t.cards)
        if (c.type == "1") out.push_back(c);
    return out;
}

class Scene1ContentTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The content root is set on this engine's own loader, so it has to come before the first
        // load, and a test that replaces engine_ must set it again.
        engine::ContentLoader::Of(*engine_).SetContentRoot(ContentDir().string());
        tables_ = Scene1Tables();
    }

    // The bundle's scene as the game adds it; `edit` may break the scene text first.
    engine::SceneObject* LoadScene(const std::function<void(json&)>& edit = {}) {
        // The file is read and parsed again on each call, and the scene is copied out of the
        // temporary document. An edit therefore stays within one load and cannot reach the next
        // case.
        json scene = json::parse(ReadFile(BundlePath()))["scenes"]["scene1"];
        if (edit) edit(scene);
        engine::Scene* into = engine_->scenes().CreateScene("scene1");
        std::string error;
        // An ASSERT cannot be used in a function that returns a value, so a failed load is
        // recorded here and the function carries on. That is why each caller asserts that the root
        // is not null before using it.
        EXPECT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(scene.dump(), "scene1", *into, &error))
            << error;
        return engine::SceneObject::Find("scene1");
    }

    static engine::SceneObject* Slot(engine::SceneObject* root, const std::string& name) {
        return root->FindChild("Level/" + name);
    }

    SceneContentCheck::Tables tables_;
};

TEST_F(Scene1ContentTest, LoadsWithItsTemplatesAndControllers) {
    // The log counts below are read straight after the load, before the other lookups, so a
    // warning or error found there belongs to loading the scene.
    engine::SceneObject* root = LoadScene();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);

    // Every template the container lists is there, and the dish templates name their dish.
    PrefabContainer* prefabs = PrefabContainer::Instance();
    for (const auto& dish : tables_.dishes) {
        EPrefabType key;
        // The key has no value until TryParse succeeds, so this must be an ASSERT. The lookup
        // depends on spelling: dish "Insalata" becomes "Food_Insalata", which has to match a
        // prefab type exactly.
        ASSERT_TRUE(PrefabContainer::TryParse("Food_" + dish.name, key)) << dish.name;
        engine::SceneObject* tmpl = prefabs->GetPrefab(key);
        ASSERT_NE(tmpl, nullptr) << dish.name;
        ASSERT_NE(tmpl->GetComponent<Food>(), nullptr);
        // Turning the template's own dish type back into a name catches a template filed under the
        // right key but set up as another dish.
        EXPECT_EQ(EFoodTypeName(tmpl->GetComponent<Food>()->_foodType), dish.name);
    }
    for (auto [key, gender] : {std::pair{EPrefabType::Guest_Man, EGender::Man}, {EPrefabType::Guest_Woman, EGender::Woman}}) {
        engine::SceneObject* tmpl = prefabs->GetPrefab(key);
        ASSERT_NE(tmpl, nullptr);
        Guest* guest = tmpl->GetComponent<Guest>();
        ASSERT_NE(guest, nullptr);
        EXPECT_EQ(guest->_gender, gender);
        EXPECT_NE(guest->_agent.Get(), nullptr);
        EXPECT_NE(guest->_coffeePos.Get(), nullptr);
    }
    // These two keys are checked for presence alone; their components are not looked at here.
    EXPECT_NE(prefabs->GetPrefab(EPrefabType::Money), nullptr);
    EXPECT_NE(prefabs->GetPrefab(EPrefabType::InteractHint), nullptr);
    // The staff: two skins, the second with its hanging points, and what the staff base needs.
    for (EPrefabType key : {EPrefabType::Chef, EPrefabType::Waiter, EPrefabType::Cashier}) {
        SCOPED_TRACE(std::string(PrefabContainer::NameOf(key)));
        engine::SceneObject* tmpl = prefabs->GetPrefab(key);
        ASSERT_NE(tmpl, nullptr);
        // The component is asked for by its base class, so one loop can cover three kinds of
        // staff. It would pass equally if the templates were swapped, which the dynamic_casts
        // after the loop rule out.
        const NPCBase* npc = tmpl->GetComponent<NPCBase>();
        ASSERT_NE(npc, nullptr);
        ASSERT_EQ(npc->_skinList.size(), 2u);
        // The first skin must be the active one at the start. The second need only exist, and that
        // is asserted before its hanging points are read through it.
        EXPECT_TRUE(npc->_skinList[0] && npc->_skinList[0]->activeSelf());
        ASSERT_TRUE(npc->_skinList[1]);
        const RoleHangingPoint* skin2 = npc->_skinList[1]->GetComponent<RoleHangingPoint>();
        ASSERT_NE(skin2, nullptr);
        EXPECT_TRUE(skin2->_animator && skin2->_headTopPos && skin2->_holdFoodPoint);
        EXPECT_TRUE(npc->_animator && npc->_agent && npc->_collider && npc->_holdFoodPos && npc->_showPanel);
        ASSERT_TRUE(npc->_progressPanel);
        EXPECT_NE(npc->_progressPanel->transform()->Find("progressBg/progressFill"), nullptr);
        EXPECT_EQ(npc->_handParticleList.size(), 2u);
        // This is the name under which the controller is looked up further down, once the actors
        // bundle is loaded. A different spelling on either side would leave the two unconnected.
        EXPECT_EQ(npc->_controllerName, "Staff");
    }
    EXPECT_TRUE(dynamic_cast<const Chef*>(prefabs->GetPrefab(EPrefabType::Chef)->GetComponent<NPCBase>()));
    EXPECT_TRUE(dynamic_cast<const Waiter*>(prefabs->GetPrefab(EPrefabType::Waiter)->GetComponent<NPCBase>()));
    EXPECT_TRUE(dynamic_cast<const Cashier*>(prefabs->GetPrefab(EPrefabType::Cashier)->GetComponent<NPCBase>()));

    // The player stands in the scene with its anchors and hidden props.
    PlayerAniState* ani = PlayerAniState::Instance();
    ASSERT_EQ(ani->gameObject()->name(), "Player");
    EXPECT_NE(PlayerTrigger::Find(), nullptr);
    EXPECT_NE(ani->_holdFoodPos.Get(), nullptr);
    EXPECT_NE(ani->_bindPos.Get(), nullptr);
    ASSERT_NE(ani->_knife.Get(), nullptr);
    // The knife must be present but inactive, so the player does not start out holding it.
    EXPECT_FALSE(ani->_knife->activeSelf());

    // The controllers hold every parameter and state the actors use.
    std::string error;
    // The controllers come from this bundle and not from the scene, so it has to be loaded before
    // the registry is asked for them by name.
    ASSERT_NE(engine::AssetBundle::LoadFromFile("ab/actors.json", &error), nullptr) << error;
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    auto player = engine::AssetRegistry::Of(*engine_).Find<engine::AnimatorController>("Player");
    auto guest = engine::AssetRegistry::Of(*engine_).Find<engine::AnimatorController>("Guest");
    ASSERT_TRUE(player && guest);
    // FindParameter gives -1 for an unknown name, so index 0 is a valid find and the comparison
    // must be with -1. The name is streamed into the message because the loop would otherwise not
    // tell which parameter is absent.
    for (const char* p : {"IsWalking", "IsCarry", "IsPutUp", "IsOrder", "IsChop", "IsFry", "IsThinking", "IsShake",
                          "IsOven", "IsFridge", "IsHoldWalk"})
        EXPECT_NE(player->FindParameter(p), -1) << p;
    for (const char* p : {"IsWalking", "IsSit", "IsEat", "IsDrink", "IsRandom", "IsRandom1", "IsRandom2", "IsRandom3"})
        EXPECT_NE(guest->FindParameter(p), -1) << p;
    auto staff = engine::AssetRegistry::Of(*engine_).Find<engine::AnimatorController>("Staff");
    ASSERT_TRUE(staff);
    for (const char* p : {"IsWalk", "IsChop", "IsFry", "IsOven", "IsShake", "IsOrder", "IsCheckOut"})
        EXPECT_NE(staff->FindParameter(p), -1) << p;
}

// The way the restaurant set-up adds it: the downloaded bundle's scene source, loaded additively.
TEST_F(Scene1ContentTest, LoadsAdditivelyFromTheDownloadedBundle) {
    engine_->Step();
    std::string error;
    // The bundle is loaded from bytes in memory under a name of its own, and this has to happen
    // before the scene is requested, since the request below gives nothing but the scene's name.
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(ReadFile(BundlePath()), "scene/scene1.se", &error);
    ASSERT_NE(bundle, nullptr) << error;
    engine::AsyncOperationPtr load = engine_->scenes().LoadSceneAsync("scene1", engine::LoadSceneMode::Additive);
    // The load advances as the engine steps, so waiting without stepping would not finish it. Five
    // steps are the upper limit; a load still pending after them fails at the next assertion
    // instead of hanging the test.
    for (int i = 0; i < 5 && !load->isDone(); ++i) engine_->Step();
    ASSERT_TRUE(load->isDone());
    ASSERT_NE(engine_->scenes().GetSceneByName("scene1"), nullptr);
    engine::SceneObject* root = engine::SceneObject::Find("scene1");
    ASSERT_NE(root, nullptr);
    // In an additive load other scenes may stay open, so finding the object by name is not enough;
    // it must also belong to the scene just loaded.
    EXPECT_EQ(root->scene(), engine_->scenes().GetSceneByName("scene1"));
    EXPECT_NE(PrefabContainer::Instance()->GetPrefab(EPrefabType::Guest_Man), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(Scene1ContentTest, EveryTableRowNamesAnObject) {
    engine::SceneObject* root = LoadScene();
    ASSERT_NE(root, nullptr);
    const std::vector<std::string> problems = SceneContentCheck::Check(root, tables_, PrefabContainer::Instance());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(SceneContentCheck::CheckAndLog(root, tables_, PrefabContainer::Instance()));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(Scene1ContentTest, GuestsCanWalkFromTheDoorToEverySeatAndStation) {
    engine::SceneObject* root = LoadScene();
    ASSERT_NE(root, nullptr);
    engine::NavigationSystem& nav = engine::NavigationSystem::Instance();
    // The mesh is rebuilt after the scene is in place, because the paths below must run over this
    // scene's floor and obstacles.
    ASSERT_TRUE(nav.Rebuild());
    const glm::vec3 door = root->FindChild("Points/GuestGeneratePoint")->transform()->position();
    std::vector<std::pair<std::string, glm::vec3>> targets;
    // A child of Level counts as a seat if it has a SitPos. The path is aimed at the slot's own
    // position, not at the SitPos, which marks where the guest ends up sitting.
    for (const auto& slot : root->FindChild("Level")->children())
        if (slot->FindChild("SitPos"))
            targets.emplace_back(slot->name(), slot->transform()->position());
    for (const auto& row : tables_.stations)
        targets.emplace_back(row.name, root->FindChild("Stations/" + row.name + "/StandPoint")->transform()->position());
    // Every named point but the food counter's (on the counter top) and every stand point.
    for (const auto& point : root->FindChild("Points")->children())
        if (point->name() != "FoodPlacePoint") targets.emplace_back(point->name(), point->transform()->position());
    // Guards against an empty pass: if the lookups above collected next to nothing, the loop below
    // would succeed without having tested much.
    ASSERT_GT(targets.size(), 20u);
    for (const auto& [name, target] : targets) {
        std::vector<glm::vec3> corners;
        ASSERT_TRUE(nav.CalculatePath(door, target, corners)) << name;
        ASSERT_FALSE(corners.empty()) << name;
        // A path being returned does not prove arrival, so its last corner is compared with the
        // target. A path that stops 0.3 short, for example at a blocked seat, fails here although
        // CalculatePath returned true.
        EXPECT_LT(glm::distance(corners.back(), target), 0.1f) << name << " is not reached";
    }
}

TEST_F(Scene1ContentTest, HouseMatchesSlotsToCardsAndShowsThePlacedPieces) {
    engine::SceneObject* root = LoadScene([](json& scene) {
        // A stray child of Level that no card names.
        Part(scene, "Level")["children"].push_back({{"name", "Stray"}});
    });
    ASSERT_NE(root, nullptr);
    House* house = root->AddComponent<House>();
    // The ids are deliberately out of order: being placed depends on an id being in the list, not
    // on its position there.
    const std::vector<int> placed = {3, 1};
    const std::vector<Card> cards = FurnitureCards(tables_);
    house->HouseInit(cards, &placed);

    // Both containers must match the number of cards, so the stray child is in neither of them. It
    // is reported as an error and switched off instead.
    EXPECT_EQ(house->_furnitureList.size(), cards.size());
    EXPECT_EQ(house->_furnitureDic.size(), cards.size());
    EXPECT_TRUE(Logged(engine::LogType::Error, std::string(House::kUnmatched) + "Stray"));
    EXPECT_FALSE(root->FindChild("Level/Stray")->activeSelf());
    for (const auto& handle : house->_furnitureList) {
        FurnitureTarget* slot = handle.Get();
        ASSERT_NE(slot, nullptr);
        // With {3, 1} placed, slots 1 and 3 are active and unlocked, and the others are inactive
        // and locked. They all still exist, with their data, tag and furniture set, so a piece can
        // be shown later without building its slot.
        const bool shown = slot->_id == 1 || slot->_id == 3;
        EXPECT_EQ(slot->gameObject()->activeSelf(), shown) << slot->gameObject()->name();
        EXPECT_EQ(slot->_isUnlock, shown);
        EXPECT_EQ(slot->gameObject()->tag(), "Prop");
        // Slots and cards are paired by name, so renaming a scene object without its card breaks
        // the pair.
        EXPECT_EQ(slot->_thisData.name, slot->gameObject()->name());
        ASSERT_NE(slot->_furniture.Get(), nullptr);
        EXPECT_NE(slot->_furniture->_bindPos.Get(), nullptr);
        ASSERT_NE(slot->_mesh.Get(), nullptr);
        EXPECT_FALSE(slot->_mesh->activeSelf());
    }
    // A second set-up rebuilds the same slots without complaining about the slot components.
    house->HouseInit(cards, &placed);
    // After a repeated set-up the list is empty, not refilled: it holds slots attached by the
    // latest call, and this one attached none. Code that needs the slots after a second HouseInit
    // cannot rely on this list.
    EXPECT_EQ(house->_furnitureList.size(), 0u) << "the objects already carry their slots";
}

TEST_F(Scene1ContentTest, PlacedSlotCollidersOutlineAndHint) {
    engine::SceneObject* root = LoadScene();
    ASSERT_NE(root, nullptr);
    House* house = root->AddComponent<House>();
    const std::vector<int> placed = {1};
    house->HouseInit(FurnitureCards(tables_), &placed);
    // The dictionary is keyed by card id, the same number used in the placed list.
    FurnitureTarget* slot = house->_furnitureDic.at(1).Get();
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->_isUnlock);
    engine::Collider* own = slot->_collider.Get();
    engine::Collider* model = slot->_furniture->gameObject()->GetComponent<engine::Collider>();
    ASSERT_TRUE(own && model);
    // A slot has two colliders that take turns: its own and the model's. For a piece standing in
    // place the model's is on and solid, and the slot's own is off.
    EXPECT_FALSE(own->enabled());
    EXPECT_TRUE(model->enabled());
    EXPECT_FALSE(model->isTrigger());

    // Passing false swaps the roles: the slot's collider takes over, and the model's is switched
    // off and also made a trigger. Both properties have to be restored later, which the checks
    // after the outline is hidden confirm.
    slot->SetModelColliderState(false);
    EXPECT_TRUE(own->enabled());
    EXPECT_FALSE(model->enabled());
    EXPECT_TRUE(model->isTrigger());

    slot->SetLineRectState(true);
    EXPECT_TRUE(slot->_mesh->activeSelf());
    EXPECT_EQ(slot->_lineRect->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(slot->_lineRect->vertices.empty());
    EXPECT_TRUE(own->isTrigger());
    // Hiding the outline also puts the colliders back as they were at the start, though
    // SetModelColliderState(true) was not called. Callers thus get a solid piece again from this
    // one call.
    slot->SetLineRectState(false);
    EXPECT_FALSE(slot->_mesh->activeSelf());
    EXPECT_FALSE(own->enabled());
    EXPECT_TRUE(model->enabled());
    EXPECT_FALSE(model->isTrigger());

    // The hint: made at full size on its first showing, popped from zero after a hide (the
    // distance rule is off here; the next test has it).
    slot->SetEnabled(false);
    EXPECT_FALSE(slot->_checkDistance);
    auto* box = dynamic_cast<engine::BoxCollider*>(own);
    ASSERT_NE(box, nullptr);
    // The size is read before the hint is first shown, because showing it enlarges the box.
    const glm::vec3 firstSize = box->size();
    slot->SetInteractHintState(true);
    ASSERT_NE(slot->_hintObj.Get(), nullptr);
    const glm::vec3 full = slot->_hintObjDefaultSize;
    EXPECT_EQ(slot->_hintObj->transform()->localScale(), full);
    // Hiding takes some frames to finish, so the object is checked after 15 of them and not right
    // after the call.
    slot->SetInteractHintState(false);
    engine_->RunFrames(15);
    EXPECT_FALSE(slot->_hintObj->activeSelf());
    slot->SetInteractHintState(true);
    // No frame runs between the call and this check, so it sees the start of the pop. The next 15
    // frames must bring the scale back to the recorded full size.
    EXPECT_EQ(slot->_hintObj->transform()->localScale(), glm::vec3(0.0f));
    engine_->RunFrames(15);
    EXPECT_EQ(slot->_hintObj->transform()->localScale(), full);
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(box->isTrigger());
    // The hint has been shown twice by now, yet the box has grown once: a side of 1.0 must be 1.3,
    // not 1.69. This works because the enlarged size is derived from _colliderSize, which has to
    // keep the original value.
    EXPECT_EQ(box->size(), firstSize * 1.3f);
    EXPECT_EQ(slot->_colliderSize, firstSize);
}

TEST_F(Scene1ContentTest, HintFollowsThePlayersDistance) {
    engine::SceneObject* root = LoadScene();
    ASSERT_NE(root, nullptr);
    House* house = root->AddComponent<House>();
    const std::vector<int> placed = {1};
    house->HouseInit(FurnitureCards(tables_), &placed);
    FurnitureTarget* slot = house->_furnitureDic.at(1).Get();
    engine::Transform* player = PlayerTrigger::Find()->transform();
    const glm::vec3 at = slot->transform()->position();

    // No hint yet: nothing shows on approach.
    player->SetPosition(at + glm::vec3(1.0f, 0.0f, 0.0f));
    engine_->RunFrames(2);
    EXPECT_EQ(slot->_hintObj.Get(), nullptr);

    slot->SetInteractHintState(true);
    player->SetPosition(at + glm::vec3(2.5f, 0.0f, 0.0f));  // exactly at the distance: hides
    engine_->RunFrames(15);
    EXPECT_FLOAT_EQ(slot->_curDistance, 2.5f);
    EXPECT_FALSE(slot->_hintObj->activeSelf());
    // At 2.4 the hint returns by itself, without another call to SetInteractHintState, so hiding
    // by distance does not cancel the request. The offset is now along z, which shows that the
    // distance is not measured along x alone.
    player->SetPosition(at + glm::vec3(0.0f, 0.0f, 2.4f));
    engine_->RunFrames(15);
    EXPECT_TRUE(slot->_hintObj->activeSelf());
}

// Content a set-up would stumble on, each found by the check with a line naming it.
TEST_F(Scene1ContentTest, CheckNamesBrokenContent) {
    // One broken set-up: `scene` edits the JSON before it is loaded, `tables` edits a copy of the
    // tables, and the flag removes a template after loading. An empty function means no edit.
    // `expected` is a fragment of the error line, not the whole of it.
    struct Case {
        const char* what;
        std::function<void(json&)> scene;
        std::function<void(SceneContentCheck::Tables&)> tables;
        bool dropDishTemplate;
        const char* expected;
    };
    // Each case breaks one thing, so the expected line can be traced to it. In the recipe case
    // "1,9" is a list of station ids separated by commas: the 9 matches no station, and the
    // message must name that one.
    const Case cases[] = {
        {"fewer stand points than chefs", {},
         [](auto& t) {
             // Three cooks are added so that they outnumber the stand points in the scene. Their
             // ids, 9000 to 9002, differ from one another, so they do not cause a duplicate among
             // themselves.
             for (int i = 0; i < 3; ++i) {
                 Card c;
                 c.id = std::to_string(9000 + i);
                 c.name = "ExtraCook" + std::to_string(i);
                 c.type = "2";
                 t.cards.push_back(c);
             }
         },
         false, "ChefStandPoint for"},
        {"a dish template missing", {}, {}, true, "has no template \"Food_Insalata\""},
        {"no free dish", {}, [](auto& t) { t.dishes.erase(t.dishes.begin()); }, false, "no dish with id \"1\""},
        {"a station row naming a missing object", {},
         [](auto& t) { t.stations[1].name = "SeaStation1"; }, false, "station \"SeaStation1\" has no active object"},
        {"duplicate station ids", {}, [](auto& t) { t.stations[2].id = t.stations[1].id; }, false, "twice"},
        {"a recipe through an unknown station", {}, [](auto& t) { t.dishes[1].station = "1,9"; }, false,
         "station \"9\""},
        {"a card without its slot",
         [](json& s) {
             // This removes whichever slot comes first in Level, and the expected message names
             // "Zhuozi1", so the case depends on that slot staying first in the scene.
             auto& level = Part(s, "Level")["children"];
             level.erase(level.begin());
         },
         {}, false, "furniture card \"Zhuozi1\" has no slot"},
        {"a queue line of one point",
         [](json& s) {
             // The queue points lie two levels below Stations, hence the nested search. The list
             // is cut to its first point and not emptied, which tests that a single point is too
             // few to make a line.
             for (auto& st : Part(s, "Stations")["children"])
                 if (st["name"] == "CheckOutStation")
                     for (auto& c : st["children"])
                         if (c["name"] == "Points") c["children"] = json::array({c["children"][0]});
         },
         {}, false, "queue line"},
        {"no guest spawn point",
         [](json& s) {
             auto& points = Part(s, "Points")["children"];
             for (auto it = points.begin(); it != points.end(); ++it)
                 if ((*it)["name"] == "GuestGeneratePoint") {
                     // Erasing invalidates the iterator, so the loop has to end here and not
                     // advance.
                     points.erase(it);
                     break;
                 }
         },
         {}, false, "GuestGeneratePoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old engine is destroyed before the new one is built. With the assignment alone, the
        // new one would be constructed while the old one was still alive.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        engine::ContentLoader::Of(*engine_).SetContentRoot(ContentDir().string());
        engine::SceneObject* root = LoadScene(c.scene);
        ASSERT_NE(root, nullptr);
        // A fresh copy for each case keeps one case's edits out of the next; tables_ stays
        // untouched.
        SceneContentCheck::Tables tables = Scene1Tables();
        if (c.tables) c.tables(tables);
        PrefabContainer* prefabs = PrefabContainer::Instance();
        // The entry is removed after loading, so the scene itself loads whole and the check alone
        // has to notice the gap.
        if (c.dropDishTemplate) prefabs->_prefabDic.Erase(EPrefabType::Food_Insalata);
        // Lines logged while the edited scene was loading are dropped, so a match below can only
        // come from the check itself.
        logs_.clear();
        EXPECT_FALSE(SceneContentCheck::CheckAndLog(root, tables, prefabs));
        EXPECT_TRUE(Logged(engine::LogType::Error, c.expected)) << "expected a line with: " << c.expected;
        EXPECT_TRUE(Logged(engine::LogType::Error, SceneContentCheck::kLogPrefix));
    }
}

}  // namespace
