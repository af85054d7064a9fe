// The money fly effect: which animation it plays, where its handle bone goes, how long it lasts.
#include <gtest/gtest.h>

#include "effects/MoneyEffect.h"
#include "engine/animation/SkeletonData.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"

namespace {

class MoneyFly : public GameFixture {
protected:
    // Each call builds a new effect and points graphic_ and bone_ at its parts, so checks on an
    // earlier effect's skeleton must come before the next call. The effect's two fields are
    // assigned by hand and have to be set before a target is given.
    MoneyEffect* Make(std::vector<std::pair<std::string, float>> animations, float timeScale = 1.0f) {
        engine::SceneObject* root = engine::SceneObject::Create("MoneyEffect");
        engine::RectTransform::Require(root);
        engine::SceneObject* skeleton = engine::SceneObject::Create("Skeleton", root);
        // Starts switched off, so that a later activeSelf of true shows that setting the target
        // turned it on.
        skeleton->SetActive(false);
        bone_ = engine::SceneObject::Create("Handle", skeleton)->transform();
        graphic_ = skeleton->AddComponent<engine::SkeletonAnimation>();
        auto data = std::make_shared<engine::SkeletonData>("coins");
        for (auto& [name, length] : animations) data->AddAnimation(name, length);
        graphic_->SetSkeletonData(data);
        graphic_->SetTimeScale(timeScale);
        MoneyEffect* effect = root->AddComponent<MoneyEffect>();
        effect->skeletonGraphic = graphic_;
        effect->_handleBone = bone_;
        return effect;
    }
    engine::SkeletonAnimation* graphic_ = nullptr;
    engine::Transform* bone_ = nullptr;
};

TEST_F(MoneyFly, PlaysMoneyFlyWithTheHandleOnTheTarget) {
    // Both flights are present, so the choice of "money fly" shows which one is preferred. Its 1.2
    // s at time scale 2 last 0.6 s, the expected duration.
    MoneyEffect* effect = Make({{"money fly", 1.2f}, {"1 fly", 3.0f}}, 2.0f);
    effect->SetWorldTarget({10, 20, 0}, {300, 400, 0});
    EXPECT_EQ(effect->transform()->position(), glm::vec3(10, 20, 0));
    EXPECT_TRUE(graphic_->gameObject()->activeSelf());
    EXPECT_EQ(graphic_->GetCurrentAnimation(0), "money fly");
    EXPECT_FALSE(graphic_->IsLooping(0));
    EXPECT_EQ(bone_->position(), glm::vec3(300, 400, 0));
    EXPECT_FLOAT_EQ(effect->duration, 0.6f);
}

TEST_F(MoneyFly, FallsBackToTheOtherFlightAndPlaysNothingWithoutEither) {
    MoneyEffect* effect = Make({{"1 fly", 0.8f}});
    effect->SetWorldTarget({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(graphic_->GetCurrentAnimation(0), "1 fly");
    EXPECT_FLOAT_EQ(effect->duration, 0.8f);

    MoneyEffect* none = Make({{"idle", 1.0f}});
    // A value no animation here has: finding it unchanged afterwards shows that duration is not
    // written when nothing plays.
    none->duration = 0.25f;
    none->SetWorldTarget({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(graphic_->GetCurrentAnimation(0), "");
    EXPECT_FLOAT_EQ(none->duration, 0.25f) << "kept from before";
}

// From a scene position: the effect stands at its screen point in the registry's units (pixels
// without one), the handle on the target, and only "money fly" plays.
TEST_F(MoneyFly, SetTargetPlacesTheEffectAtTheScenePointsScreenPointInTheRegistrysUnits) {
    engine::SceneObject* eye = engine::SceneObject::Create("MainCamera");
    eye->SetTag("MainCamera");
    // The camera looks along +z from 10 behind the origin, so the origin projects to the exact
    // centre of the screen.
    eye->transform()->SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    eye->AddComponent<engine::Camera>();
    struct Case {
        const char* what;
        int screenW, screenH;
        bool registry;
        glm::vec2 expected;  // where the scene origin lands: the screen's centre
    };
    const Case cases[] = {
        {"no registry: pixels", 540, 960, false, {270.0f, 480.0f}},
        {"registry as large as the screen", 1080, 1920, true, {540.0f, 960.0f}},
        {"half-size screen: doubled", 540, 960, true, {540.0f, 960.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen size is static and outlasts the test, so it has to be put back after the
        // loop.
        engine::Camera::SetScreenSize(c.screenW, c.screenH);
        engine::SceneObject* registry = nullptr;
        if (c.registry) {
            registry = engine::SceneObject::Create(MoneyEffect::kRegistryName);
            // On a 540 by 960 screen the centre is pixel (270, 480); the registry is 1080 wide and
            // 1080 / 540 = 2, which gives (540, 960).
            engine::RectTransform::Require(registry)->SetSizeDelta({1080.0f, 1920.0f});
        }
        MoneyEffect* effect = Make({{"money fly", 1.2f}, {"1 fly", 3.0f}}, 2.0f);
        effect->SetTarget(glm::vec3(0.0f), {300, 400, 0});
        const auto* rect = dynamic_cast<engine::RectTransform*>(effect->transform());
        ASSERT_TRUE(rect);
        EXPECT_NEAR(rect->anchoredPosition().x, c.expected.x, 0.5f);
        EXPECT_NEAR(rect->anchoredPosition().y, c.expected.y, 0.5f);
        EXPECT_TRUE(graphic_->gameObject()->activeSelf());
        EXPECT_EQ(graphic_->GetCurrentAnimation(0), "money fly");
        EXPECT_EQ(bone_->position(), glm::vec3(300, 400, 0));
        EXPECT_FLOAT_EQ(effect->duration, 0.6f);
        // Removed at once, so that the next case has no registry but the one it makes itself.
        if (registry) engine::SceneObject::DestroyImmediate(registry);
    }
    engine::Camera::SetScreenSize(1080, 1920);

    // The same data made SetWorldTarget play "1 fly" for 0.8 s; here nothing starts and duration
    // is 0.
    MoneyEffect* fallbackOnly = Make({{"1 fly", 0.8f}});
    fallbackOnly->SetTarget(glm::vec3(0.0f), {1, 1, 0});
    EXPECT_EQ(graphic_->GetCurrentAnimation(0), "") << "no fallback from a scene position";
    EXPECT_FLOAT_EQ(fallbackOnly->duration, 0.0f);
}

}  // namespace
