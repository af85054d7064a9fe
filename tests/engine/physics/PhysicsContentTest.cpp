/*
 * Loads small scenes from JSON text and checks that physics components end up with the field
 * values given there. The first test also clones a loaded object and expects the clone to carry
 * the same collider settings. The second feeds in an invalid size and expects the collider to keep
 * a valid one and the problem to be logged.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentLoader.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using PhysicsContent = EngineFixture;

TEST_F(PhysicsContent, CollidersTakeTheirSettingsFromContentAndCopies) {
    const char* text = R"({"objects": [
      {"name": "Counter", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 1]}},
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]},
      {"name": "Player", "components": [
        {"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.6, "stepOffset": 0.2}}]}
    ]})";
    Scene* scene = engine_->scenes().CreateScene("content");
    std::string error;
    // Stops the test on failure, because the lines below use the found objects without checking
    // them for null.
    ASSERT_TRUE(ContentLoader::Of(*engine_).LoadSceneFromText(text, "scenes/content.json", *scene, &error)) << error;
    auto* box = SceneObject::Find("Counter")->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), glm::vec3(2, 1, 1));
    EXPECT_EQ(box->center(), glm::vec3(0, 0.5f, 0));
    auto* body = SceneObject::Find("Counter")->GetComponent<Rigidbody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    auto* cc = SceneObject::Find("Player")->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->radius(), 0.4f);
    EXPECT_FLOAT_EQ(cc->stepOffset(), 0.2f);

    // The source has non-default values for both the trigger flag and the size, so a clone built
    // with defaults would fail the checks below.
    auto* copy = SceneObject::Instantiate(SceneObject::Find("Counter"));
    auto* copied = copy->GetComponent<BoxCollider>();
    EXPECT_TRUE(copied->isTrigger());
    EXPECT_EQ(copied->size(), glm::vec3(2, 1, 1));
}

TEST_F(PhysicsContent, ANegativeSizeInContentIsRefusedByTheSetter) {
    const char* text = R"({"objects": [{"name": "Bad", "components": [
        {"type": "BoxCollider", "fields": {"size": [-1, 1, 1]}}]}]})";
    Scene* scene = engine_->scenes().CreateScene("content");
    // The result is left unchecked on purpose: what matters is the state of the object and the log
    // afterwards, not whether the load as a whole succeeds.
    ContentLoader::Of(*engine_).LoadSceneFromText(text, "scenes/bad.json", *scene, nullptr);
    auto* bad = SceneObject::Find("Bad");
    ASSERT_NE(bad, nullptr);
    // The refused value leaves the size at 1 on each axis, including y and z, which were valid in
    // the text.
    EXPECT_EQ(bad->GetComponent<BoxCollider>()->size(), glm::vec3(1, 1, 1));
    // Either severity is accepted, so the test does not depend on which one the loader or the
    // setter picks.
    EXPECT_GE(CountLogs(LogType::Error) + CountLogs(LogType::Warning), 1);
}

}  // namespace
