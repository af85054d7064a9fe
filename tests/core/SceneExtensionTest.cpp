/*
 * Checks the SceneExtension helpers that hide objects by scale and fetch components by path. Both
 * accept an object or its transform, and a component that cannot be found gives null and an error
 * in the log.
 */
#include <gtest/gtest.h>

#include "core/SceneExtension.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"

using engine::SceneObject;

// Outside the anonymous namespace, so its name reads as game types' do.
class Marker : public engine::Component {};

namespace {

using SceneExtensions = GameFixture;

TEST_F(SceneExtensions, ShowAndHideByScale) {
    SceneObject* panel = SceneObject::Create("Panel");
    // Hiding sets the scale to 0 and showing sets it to 1, so a panel with some other scale would
    // not get it back.
    SceneExtension::SetHide(panel);
    EXPECT_EQ(panel->transform()->localScale(), glm::vec3(0.0f));
    SceneExtension::SetShow(panel->transform());
    EXPECT_EQ(panel->transform()->localScale(), glm::vec3(1.0f));
    SceneExtension::SetShowState(panel, false);
    EXPECT_EQ(panel->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_TRUE(panel->activeSelf());  // hidden by scale, still active
}

TEST_F(SceneExtensions, GetComByPathOrLogsTheMiss) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* leaf = SceneObject::Create("Leaf", SceneObject::Create("Mid", root));
    auto* marker = leaf->AddComponent<Marker>();

    // The path starts below the given object, so Root itself is not part of it.
    EXPECT_EQ(SceneExtension::GetCom<Marker>(root, "Mid/Leaf"), marker);
    EXPECT_EQ(SceneExtension::GetCom<Marker>(leaf->transform()), marker);
    // Successful lookups log nothing, so the count of 2 at the end belongs to the two misses.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);

    // Without a path only the object itself is searched; the Marker two levels down does not
    // count.
    EXPECT_EQ(SceneExtension::GetCom<Marker>(root), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Root not Marker component!"));
    EXPECT_EQ(SceneExtension::GetCom<Marker>(root, "Mid/Nothing"), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 2);
}

}  // namespace
