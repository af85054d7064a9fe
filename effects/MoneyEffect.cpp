/*
 * Places the effect at its start point, puts the handle bone on the target and plays one fly
 * animation, recording how long it will run. Awake fills in skeleton data where the graphic has
 * none, and both target methods choose the animation from that data. They then hand over to Play,
 * which uses the graphic without testing it because they already have. Once a graphic is found, a
 * missing animation still leaves its object active and duration at its earlier value.
 */
#include "effects/MoneyEffect.h"

#include <cmath>

#include "engine/animation/SkeletonData.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace {
const bool registered = engine::TypeRegistry::Register<MoneyEffect>("MoneyEffect")
                            .Field("skeletonGraphic", &MoneyEffect::skeletonGraphic)
                            .Field("_handleBone", &MoneyEffect::_handleBone)
                            .Field("_animationNames", &MoneyEffect::_animationNames)
                            .Field("_animationLengths", &MoneyEffect::_animationLengths)
                            .Done();
}

void MoneyEffect::Awake() {
    engine::SkeletonAnimation* graphic = skeletonGraphic.Get();
    if (!graphic || graphic->skeletonData() || _animationNames.empty()) return;
    auto data = std::make_shared<engine::SkeletonData>(gameObject()->name());
    // A name without a matching length is added with 0 seconds, and Play then works out a duration
    // of 0 for it.
    for (std::size_t i = 0; i < _animationNames.size(); ++i)
        data->AddAnimation(_animationNames[i], i < _animationLengths.size() ? _animationLengths[i] : 0.0f);
    graphic->SetSkeletonData(std::move(data));
}

void MoneyEffect::SetWorldTarget(const glm::vec3& worldPos, const glm::vec3& targetPos) {
    transform()->SetPosition(worldPos);
    engine::SkeletonAnimation* graphic = skeletonGraphic.Get();
    if (!graphic) return;
    graphic->gameObject()->SetActive(true);
    const auto& data = graphic->skeletonData();
    if (!data) return;
    if (data->HasAnimation(kMoneyFly)) Play(kMoneyFly, targetPos);
    else if (data->HasAnimation(kFallbackFly)) Play(kFallbackFly, targetPos);
}

void MoneyEffect::SetTarget(const glm::vec3& worldPos, const glm::vec3& targetViewPortPos) {
    const engine::Camera* camera = engine::Camera::main();
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    // Leaves before anything is moved or activated when there is no main camera or the effect is
    // not a UI rect.
    if (!camera || !rect) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPos);
    glm::vec2 at(screen.x, screen.y);
    const engine::SceneObject* registry = engine::SceneObject::Find(kRegistryName);
    if (const auto* units = registry ? dynamic_cast<const engine::RectTransform*>(registry->transform()) : nullptr) {
        // Pixels are scaled to the registry's size: x 960 on a screen 1920 wide becomes 640 in a
        // registry 1280 wide.
        const glm::vec2 size(units->rect().width, units->rect().height);
        at = glm::vec2(at.x / static_cast<float>(engine::Camera::screenWidth()) * size.x,
                       at.y / static_cast<float>(engine::Camera::screenHeight()) * size.y);
    }
    rect->SetAnchoredPosition(at);
    engine::SkeletonAnimation* graphic = skeletonGraphic.Get();
    if (!graphic) return;
    graphic->gameObject()->SetActive(true);
    const auto& data = graphic->skeletonData();
    if (data && data->HasAnimation(kMoneyFly)) Play(kMoneyFly, targetViewPortPos);
}

void MoneyEffect::Play(const std::string& animation, const glm::vec3& targetPos) {
    engine::SkeletonAnimation* graphic = skeletonGraphic.Get();
    if (engine::Transform* bone = _handleBone.Get()) bone->SetPosition(targetPos);
    // When the animation does not start, the bone has already moved but duration is not touched.
    if (!graphic->SetAnimation(0, animation, false)) return;
    const float scale = graphic->timeScale();
    const float length = graphic->skeletonData()->FindAnimation(animation).value_or(0.0f);
    // A 2 second animation at time scale 0.5 lasts 4 seconds; a zero or non-finite scale gives 0
    // instead of a division.
    duration = scale != 0.0f && std::isfinite(scale) ? length / scale : 0.0f;
}
