/*
 * Loads a scene from inline JSON and checks that the component fields reach the live objects. The
 * loader fills the scene, and the test then finds the camera through Camera::main() and the other
 * objects by name. Each value is read back through the component's own getter.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentLoader.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using MediaContent = EngineFixture;

TEST_F(MediaContent, CameraAudioAndParticleSettingsComeFromContent) {
    const char* text = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 7.5, "fieldOfView": 40}}]},
      {"name": "Music", "components": [
        {"type": "AudioSource", "fields": {"loop": true, "volume": 0.25, "playOnAwake": false}}]},
      {"name": "Sparks", "components": [
        {"type": "ParticleSystem", "fields": {"duration": 1.5, "loop": false, "startColor": [1, 0, 0, 1]}}]}
    ]})";
    Scene* scene = engine_->scenes().CreateScene("media");
    std::string error;
    // The JSON is passed in directly, so the path argument needs no file here. ASSERT stops the
    // test on failure, since the lookups below dereference what the load created.
    ASSERT_TRUE(ContentLoader::Of(*engine_).LoadSceneFromText(text, "scenes/media.json", *scene, &error)) << error;
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic());
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 7.5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 40.0f);
    auto* music = SceneObject::Find("Music")->GetComponent<AudioSource>();
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.25f);
    EXPECT_FALSE(music->isPlaying()) << "playOnAwake off is set before the source wakes";
    auto* sparks = SceneObject::Find("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(sparks->duration(), 1.5f);
    EXPECT_FALSE(sparks->loop());
    // This compares floats exactly, which works because 0 and 1 have exact float forms.
    EXPECT_EQ(sparks->startColor(), glm::vec4(1, 0, 0, 1));
}

}  // namespace
