#pragma once

#include "engine/object/Component.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

// Fades and gates a whole UI subtree. alpha only fades (a group at alpha 0 still takes touches);
// blocksRaycasts false lets touches pass through every graphic below; interactable false turns
// the selectables below off. Groups multiply with the groups above them unless
// ignoreParentGroups is set.
class CanvasGroup : public Component, public ICanvasRaycastFilter {
public:
    bool WantsFrameHooks() const override { return false; }

    float alpha() const { return alpha_; }
    // Clamped to [0, 1].
    void SetAlpha(float value);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    bool IsRaycastLocationValid(const glm::vec2&, const CameraView*) override { return blocksRaycasts_; }

    // The combined alpha of the groups at and above an object.
    static float EffectiveAlpha(const SceneObject* object);
    // False when a group at or above the object is not interactable.
    static bool AllowsInteraction(const SceneObject* object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
