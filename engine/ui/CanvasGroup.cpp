/*
 * Combines the canvas groups from an object up through its parents. Both static queries take the
 * same walk, skip disabled groups and stop at an object where an enabled group ignores its
 * parents; one multiplies alphas, the other fails at the first group that is not interactable.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

const bool registered =
    TypeRegistry::Register<CanvasGroup>("CanvasGroup")
        .Property<float>("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Property<bool>("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
        .Property<bool>("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Property<bool>("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups)
        .Done();

}  // namespace

// std::clamp would let NaN through, and it would then spread into each product below, so
// non-finite values become fully opaque.
void CanvasGroup::SetAlpha(float value) { alpha_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f; }

float CanvasGroup::EffectiveAlpha(const SceneObject* object) {
    float a = 1.0f;
    for (const SceneObject* o = object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Alpha 0.5 inside a group of 0.5 gives 0.25.
            a *= g->alpha();
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable()) return false;
            // Only noted here, so that the other groups on this object still count before the walk
            // ends.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) break;
    }
    return true;
}

}  // namespace engine
