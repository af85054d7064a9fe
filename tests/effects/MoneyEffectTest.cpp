// The money fly effect: which animation it plays, where its handle bone goes, how long it lasts.
#include <gtest/gtest.h>

#include "effects/MoneyEffect.h"
#include "engine/animation/SkeletonData.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"

namespace {

class MoneyFly : public GameFixture {
protected:
    MoneyEffect* Make(std::vector<std::pair<std::string, float>> animations, float timeScale = 1.0f) {
        engine::SceneObject* root = engine::SceneObject::Create("MoneyEffect");
        engine::SceneObject* skeleton = engine::SceneObject::Create("Skeleton", root);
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
    none->duration = 0.25f;
    none->SetWorldTarget({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(graphic_->GetCurrentAnimation(0), "");
    EXPECT_FLOAT_EQ(none->duration, 0.25f) << "kept from before";
}

}  // namespace
