/*
 * Finds animator controllers by name in the running engine's asset registry, and reads and writes
 * bool parameters behind null and missing-parameter checks. Bind relies on Controller and changes
 * nothing when the lookup fails, so the animator stays unbound and a later call can try again.
 */
#include "simulation/ActorAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetRegistry.h"
#include "engine/frame/Engine.h"

std::shared_ptr<const engine::AnimatorController> ActorAnimator::Controller(const std::string& name, bool loadBundle) {
    engine::Engine* running = engine::Engine::Get();
    if (name.empty() || !running) return nullptr;
    auto& assets = engine::AssetRegistry::Of(*running);
    auto controller = assets.Find<engine::AnimatorController>(name);
    if (!controller && loadBundle) {
        std::string error;
        // Loading gives only success or failure here; the controller itself comes from a second
        // registry search, and stays null if either step fails.
        if (engine::AssetBundle::LoadFromFile("ab/actors.json", &error))
            controller = assets.Find<engine::AnimatorController>(name);
    }
    return controller;
}

void ActorAnimator::Bind(engine::Animator* animator, const std::string& name, bool loadBundle) {
    if (!animator || animator->controller()) return;
    if (auto controller = Controller(name, loadBundle)) animator->SetController(controller);
}

void ActorAnimator::SetBool(engine::Animator* animator, const char* name, bool value) {
    if (animator && animator->HasParameter(name) && animator->GetBool(name) != value) animator->SetBool(name, value);
}

bool ActorAnimator::GetBool(const engine::Animator* animator, const char* name) {
    return animator && animator->HasParameter(name) && animator->GetBool(name);
}
