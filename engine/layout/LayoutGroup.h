#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/layout/ILayoutController.h"
#include "engine/object/Component.h"
#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

// Inner margins of a layout group, in UI units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Base of the components that place their children. The layout system runs the four passes
// on the group (calculate horizontal input, set horizontal, calculate vertical input, set
// vertical); the base's horizontal input pass collects the laid-out children: the active
// children with a rect transform that don't ask to be ignored, in sibling order.
// A group reports its own size needs (min, preferred, flexible per axis) to groups above it.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    bool WantsFrameHooks() const override { return false; }
    // UI elements live on rect transforms; one replaces the plain transform here at the latest.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    RectOffset padding() const { return padding_; }
    void SetPadding(const RectOffset& p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override = 0;
    void SetLayoutHorizontal() override = 0;
    void SetLayoutVertical() override = 0;

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }

    // The laid-out children found by the last horizontal input pass (valid during a pass).
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    DrivenRectTransformTracker& tracker() { return tracker_; }
    RectTransform* rectTransform() const;

    // Asks for a layout pass over this group's layout root.
    void SetDirty();

protected:
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    // Where content of the given size starts along an axis, after padding and alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1 from the child alignment: left/centre/right, upper/middle/lower.
    float GetAlignmentOnAxis(int axis) const;
    // Pins a child to the upper-left corner along the axis at `pos` from that edge (the y axis
    // counts downwards from the top), optionally setting its size.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor);
    void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size, float scaleFactor);

private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;
    DrivenRectTransformTracker tracker_;
    glm::vec2 totalMin_{0.0f};
    glm::vec2 totalPreferred_{0.0f};
    glm::vec2 totalFlexible_{0.0f};
};

}  // namespace engine
