/*
 * Drives the static LayerMask name table and feeds the masks built from it into physics ray casts.
 * One test covers lookups in both directions, bit building, refusals and renames; the other shows
 * that a mask decides which collider a ray reports. Names outlive a single test, so the fixture
 * resets them after each one.
 */
#include <gtest/gtest.h>

#include "engine/object/LayerMask.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Layers : public EngineFixture {
protected:
    void TearDown() override {
        // Without this reset, a name set on layer 9 or 10 would leak into the next test, where
        // "SceneUI" has to start out unknown.
        LayerMask::ResetNames();
        EngineFixture::TearDown();
    }
};

TEST_F(Layers, FixedNamesAndGameNames) {
    struct Case {
        const char* name;
        int layer;
    };
    // Unknown names give -1, and case counts: "default" is not "Default".
    for (const Case& c : {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4},
                          Case{"UI", 5}, Case{"SceneUI", -1}, Case{"", -1}, Case{"default", -1}})
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;

    ASSERT_TRUE(LayerMask::SetLayerName(9, "Floor"));
    ASSERT_TRUE(LayerMask::SetLayerName(10, "SceneUI"));
    EXPECT_EQ(LayerMask::NameToLayer("Floor"), 9);
    EXPECT_EQ(LayerMask::LayerToName(10), "SceneUI");
    EXPECT_EQ(LayerMask::GetMask({"Floor"}), 512u);
    // A layer's bit is 1 shifted by its number, so 9 gives 512 and 10 gives 1024; the unknown name
    // adds no bit and doesn't spoil the rest.
    EXPECT_EQ(LayerMask::GetMask({"Floor", "SceneUI", "no such"}), 512u | 1024u);
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_TRUE(LayerMask::Contains(512u, 9));
    EXPECT_FALSE(LayerMask::Contains(512u, 40));

    // Refused: fixed layers, out of range, a name in use elsewhere. Nothing changes.
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Menus"));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
    EXPECT_FALSE(LayerMask::SetLayerName(11, "Floor"));
    EXPECT_FALSE(LayerMask::SetLayerName(12, "UI"));
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::LayerToName(11), "");
    // One error per refusal, which also shows that the failed lookups above logged none.
    EXPECT_EQ(CountLogs(LogType::Error), 4);

    // Renaming a layer drops its old name.
    ASSERT_TRUE(LayerMask::SetLayerName(9, "Ground"));
    EXPECT_EQ(LayerMask::NameToLayer("Floor"), -1);
}

TEST_F(Layers, RayCastsTakeMasksBuiltFromNames) {
    ASSERT_TRUE(LayerMask::SetLayerName(10, "SceneUI"));
    auto* wall = SceneObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, 2});
    wall->AddComponent<BoxCollider>();
    auto* hint = SceneObject::Create("InteractHint");
    hint->transform()->SetPosition({0, 0, 5});
    hint->AddComponent<BoxCollider>();
    hint->SetLayer(LayerMask::NameToLayer("SceneUI"));

    RaycastHit hit;
    // The wall is nearer, yet a collider outside the mask doesn't block the ray.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 1000.0f, LayerMask::GetMask({"SceneUI"})));
    EXPECT_EQ(hit.collider->gameObject()->name(), "InteractHint");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 1000.0f, LayerMask::GetMask({"Default"})));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 1000.0f, LayerMask::GetMask({"Water"})));
}

}  // namespace
