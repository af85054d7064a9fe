/*
 * Answers the layout's size and ignore queries straight from stored fields. Nothing is computed
 * during a pass, so both input methods are empty, and a change reaches the layout through
 * SetDirty, which the setters, OnEnable and OnDisable call.
 */
#pragma once

#include "engine/layout/ILayoutController.h"
#include "engine/object/Component.h"

namespace engine {

// Overrides the sizes a layout group sees for its object (values below 0 are "not set"), or
// takes the object out of its parent's layout altogether (ignoreLayout).
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override { SetDirty(); }
    // Needs a pass as well: groups skip the ignore flag of a disabled component, and the parent
    // may have to take the child back in.
    void OnDisable() override { SetDirty(); }

    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool value);
    void SetMinWidth(float v);
    void SetMinHeight(float v);
    void SetPreferredWidth(float v);
    void SetPreferredHeight(float v);
    void SetFlexibleWidth(float v);
    void SetFlexibleHeight(float v);
    void SetLayoutPriority(int v);

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }

private:
    void SetDirty();

    bool ignoreLayout_ = false;
    // Negative defaults hold no opinion, so a fresh element overrides nothing; 0 would be a real
    // size.
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
    // One above the 0 that LayoutGroup reports, so sizes set here win over a group on the same
    // object.
    int layoutPriority_ = 1;
};

}  // namespace engine
