// The later restaurants' bundled scenes against their tables, and the street: each loads with
// its templates, every row lands on an object, guests can walk to every seat and station, and
// the street has a door and a door point for every restaurant.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "core/PrefabContainer.h"
#include "engine/content/ContentLoader.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "simulation/Food.h"
#include "simulation/Guest.h"
#include "simulation/OutScene.h"
#include "simulation/SceneContentCheck.h"
#include "support/BundledScene1.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The bundle file of a scene as the versioned-resource table names it.
fs::path BundleOf(const std::string& scene) {
    const json rows = json::parse(bundled::ReadFile(bundled::ContentDir() / "tables/1/verres_1.json"));
    // The folder comes from the row's version number. A row with resurl "scene/scene2.se" and ver
    // 3 gives server/en_android/res/verres/3/scene/scene2.se below the content directory.
    for (const auto& row : rows["datas"])
        if (row["resurl"] == "scene/" + scene + ".se")
            return bundled::ContentDir() / "server/en_android/res/verres" / std::to_string(row["ver"].get<int>()) /
                   "scene" / (scene + ".se");
    // An empty path means that the table has no row for the scene; Load reports that by the
    // scene's name.
    return {};
}

// The fixture takes its scene name as a test parameter, but Load gets the name as an argument, so
// a derived suite without parameters can use it too.
class SceneBundlesContentTest : public GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::ContentLoader::Of(*engine_).SetContentRoot(bundled::ContentDir().string());
    }
    // Loads a scene from its versioned bundle into a new engine scene and returns its root object.
    // The checks in here are non-fatal because a fatal one needs a function that returns void, so
    // each caller asserts that the root is not null before it goes on.
    engine::SceneObject* Load(const std::string& scene) {
        const fs::path file = BundleOf(scene);
        EXPECT_FALSE(file.empty()) << scene << " is not in the versioned-resource table";
        // Indexing the parsed, non-const value with an absent name yields a JSON null instead of
        // throwing, so a bundle without this scene reaches the loader as the text "null".
        const json text = json::parse(bundled::ReadFile(file))["scenes"][scene];
        engine::Scene* into = engine_->scenes().CreateScene(scene);
        std::string error;
        EXPECT_TRUE(engine::ContentLoader::Of(*engine_).LoadSceneFromText(text.dump(), scene, *into, &error)) << error;
        return engine::SceneObject::Find(scene);
    }
};

TEST_P(SceneBundlesContentTest, EveryRowLandsOnAnObjectWithItsTemplates) {
    const std::string scene = GetParam();
    engine::SceneObject* root = Load(scene);
    ASSERT_NE(root, nullptr);
    const SceneContentCheck::Tables tables = bundled::SceneTables(scene);
    // Empty tables would let the content check below pass with nothing compared, so both are
    // required first.
    ASSERT_FALSE(tables.cards.empty());
    ASSERT_FALSE(tables.dishes.empty());
    const std::vector<std::string> problems = SceneContentCheck::Check(root, tables, PrefabContainer::Instance());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);

    // Its own dishes, each with a template that names it; guests and the cat and heap.
    PrefabContainer* prefabs = PrefabContainer::Instance();
    for (const auto& dish : tables.dishes) {
        EPrefabType key;
        // The key is the dish's name with a prefix, so Cutlet is looked up as Food_Cutlet. key has
        // no value until TryParse succeeds, which is why a failure ends the test here.
        ASSERT_TRUE(PrefabContainer::TryParse("Food_" + dish.name, key)) << dish.name;
        engine::SceneObject* tmpl = prefabs->GetPrefab(key);
        ASSERT_NE(tmpl, nullptr) << dish.name;
        ASSERT_NE(tmpl->GetComponent<Food>(), nullptr) << dish.name;
        // The type is turned back into a name, which catches a template that is registered under
        // one dish's key but carries another dish's type.
        EXPECT_EQ(EFoodTypeName(tmpl->GetComponent<Food>()->_foodType), dish.name);
    }
    EXPECT_NE(prefabs->GetPrefab(EPrefabType::Guest_Man), nullptr);
    EXPECT_NE(prefabs->GetPrefab(EPrefabType::Guest_Woman), nullptr);
    EXPECT_NE(prefabs->GetPrefab(EPrefabType::Cat), nullptr);
    EXPECT_NE(prefabs->GetPrefab(EPrefabType::MoneyHeap), nullptr);
    // Smaller than the first restaurant, and a street door to leave by.
    EXPECT_LT(tables.cards.size(), bundled::Scene1Tables().cards.size());
    ASSERT_NE(root->FindChild("OutDoor"), nullptr);
    EXPECT_EQ(root->FindChild("OutDoor")->tag(), "OutDoorStation");
}

TEST_P(SceneBundlesContentTest, GuestsCanWalkFromTheDoorToEverySeatAndStation) {
    const std::string scene = GetParam();
    engine::SceneObject* root = Load(scene);
    ASSERT_NE(root, nullptr);
    engine::NavigationSystem& nav = engine::NavigationSystem::Instance();
    ASSERT_TRUE(nav.Rebuild());
    // All paths start where guests appear, so one unreachable target points to a gap between it
    // and the door.
    const glm::vec3 door = root->FindChild("Points/GuestGeneratePoint")->transform()->position();
    std::vector<std::pair<std::string, glm::vec3>> targets;
    // A child of Level counts as a seat when it has a SitPos. The path goes to the slot's own
    // position, not to SitPos, which is where a guest is put once it has arrived.
    for (const auto& slot : root->FindChild("Level")->children())
        if (slot->FindChild("SitPos")) targets.emplace_back(slot->name(), slot->transform()->position());
    // Stations are reached at their StandPoint, the place to work from, and not at the station's
    // own position.
    for (const auto& row : bundled::SceneTables(scene).stations)
        targets.emplace_back(row.name, root->FindChild("Stations/" + row.name + "/StandPoint")->transform()->position());
    // FoodPlacePoint is left out because dishes are set down there and no one walks to it. The
    // guest point itself stays in, so even a path from the door to the door has to give at least
    // one corner.
    for (const auto& point : root->FindChild("Points")->children())
        if (point->name() != "FoodPlacePoint") targets.emplace_back(point->name(), point->transform()->position());
    targets.emplace_back("OutDoor", root->FindChild("OutDoor")->transform()->position());
    for (const auto& [name, target] : targets) {
        std::vector<glm::vec3> corners;
        ASSERT_TRUE(nav.CalculatePath(door, target, corners)) << scene << ": " << name;
        ASSERT_FALSE(corners.empty()) << name;
        // A successful call is not enough: the last corner has to lie within 0.1 of the target, so
        // a path that stops short of it counts as not reached.
        EXPECT_LT(glm::distance(corners.back(), target), 0.1f) << scene << ": " << name << " is not reached";
    }
}

// Each of the two parameterized tests runs once per name, six runs in all. The first restaurant
// serves as the yardstick for size, and the street has its own suite below.
INSTANTIATE_TEST_SUITE_P(LaterRestaurants, SceneBundlesContentTest, ::testing::Values("scene2", "scene3", "scene4"));

// A suite of its own lets the street use Load in a plain fixture test that runs once. GetParam has
// no value here and must not be called.
class StreetContentTest : public SceneBundlesContentTest {};

TEST_F(StreetContentTest, EveryRestaurantHasADoorAndAPointOutsideIt) {
    engine::SceneObject* street = Load("scene0");
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    OutScene* out = street->AddComponent<OutScene>();
    out->OutSceneInit();
    // One trigger entry for each of the four restaurants. The loop below finds them by name, not
    // by their place in the list.
    ASSERT_EQ(out->_sceneTriggerList.size(), 4u);
    engine::NavigationSystem& nav = engine::NavigationSystem::Instance();
    ASSERT_TRUE(nav.Rebuild());
    for (const std::string scene : {"scene1", "scene2", "scene3", "scene4"}) {
        // The door's name is "out" followed by the scene's name, for example Doors/outscene2.
        engine::SceneObject* door = street->FindChild("Doors/out" + scene);
        ASSERT_NE(door, nullptr) << scene;
        auto* trigger = door->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr) << scene;
        EXPECT_TRUE(trigger->isTrigger());
        // The point the player comes out at: outside the door's trigger, so that coming out
        // does not walk straight back in, and on the way to the door.
        engine::Transform* point = nullptr;
        // An entry belongs to the restaurant whose scene name is part of its object's name. If
        // several matched, the last one would be taken.
        for (const auto& handle : out->_sceneTriggerList)
            if (handle->gameObject()->name().find(scene) != std::string::npos) point = handle.Get();
        ASSERT_NE(point, nullptr) << scene;
        const glm::vec3 doorAt = door->transform()->position();
        // The distance has to lie between 1.5 and 4 units, far enough to be clear of the door and
        // near enough to belong to it.
        EXPECT_GT(glm::distance(point->position(), doorAt), 1.5f) << scene;
        EXPECT_LT(glm::distance(point->position(), doorAt), 4.0f) << scene;
        std::vector<glm::vec3> corners;
        ASSERT_TRUE(nav.CalculatePath(point->position(), doorAt, corners)) << scene;
        // The tolerance is wider than for seats and stations, 0.6 instead of 0.1, because the path
        // is aimed at the door object itself.
        EXPECT_LT(glm::distance(corners.back(), doorAt), 0.6f) << scene;
    }
}

}  // namespace
