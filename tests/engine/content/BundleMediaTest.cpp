/*
 * Checks that an Image given just a sprite's name finds it in a loaded bundle, and that
 * SetNativeSize puts the sprite's 64 by 48 pixels into the size delta of the object's
 * RectTransform.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetBundle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using BundleMedia = EngineFixture;

TEST_F(BundleMedia, ASpriteFromABundleGivesAnImageItsNativeSize) {
    std::string error;
    ASSERT_NE(AssetBundle::LoadFromMemory(R"({"sprites": [{"name": "coin", "size": [64, 48]}]})", "ui.ab", &error),
              nullptr)
        << error;
    auto* icon = SceneObject::Create("Icon");
    auto* image = icon->AddComponent<Image>();
    image->SetSprite("coin");
    image->SetNativeSize();
    EXPECT_EQ(icon->GetComponent<RectTransform>()->sizeDelta(), glm::vec2(64, 48));
}

}  // namespace
