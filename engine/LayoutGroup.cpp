/*
 * Gathers the children a layout group arranges, holds its size totals per axis and writes the
 * children's anchors, positions and sizes. CalculateLayoutInputHorizontal rebuilds the child list
 * and clears the tracker, so it has to run before children are placed. Axis 0 is horizontal and 1
 * vertical; positions count from the left or top edge, growing right or down.
 */
#include "engine/LayoutGroup.h"

#include "engine/LayoutSystem.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<LayoutGroup>("LayoutGroup").Done();

// One active, enabled ignorer that answers true is enough to leave the object out; disabled or
// dying ones have no say.
bool Ignored(const SceneObject* o) {
    for (auto& c : o->components()) {
        auto* ig = dynamic_cast<ILayoutIgnorer*>(c.get());
        if (ig && c->isActiveAndEnabled() && !c->IsDestroying() && ig->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return RectTransform::Require(gameObject()); }

void LayoutGroup::Awake() { RectTransform::Require(gameObject()); }

void LayoutGroup::OnEnable() {
    LayoutSystem::Register(this);
    SetDirty();
}

void LayoutGroup::OnDisable() {
    tracker_.Clear();
    LayoutSystem::Unregister(this);
    // The parent's layout may have depended on this group's sizes.
    if (SceneObject* p = gameObject()->parent()) {
        // Marked directly, because SetDirty does nothing once this object is inactive in the
        // hierarchy, and it would mark this group's rect, not the parent's.
        if (auto* prt = dynamic_cast<RectTransform*>(p->transform())) LayoutSystem::MarkForRebuild(prt);
    }
}

void LayoutGroup::SetDirty() {
    if (gameObject() && gameObject()->activeInHierarchy()) LayoutSystem::MarkForRebuild(rectTransform());
}

void LayoutGroup::SetPadding(const RectOffset& p) {
    padding_ = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    childAlignment_ = a;
    SetDirty();
}

// Keeps the children in hierarchy order, skipping inactive or dying ones, those without a
// RectTransform and those that opt out.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (auto& child : gameObject()->children()) {
        if (!child->activeInHierarchy() || child->IsDestroying()) continue;
        auto* rt = dynamic_cast<RectTransform*>(child->transform());
        if (!rt || Ignored(child.get())) continue;
        rectChildren_.push_back(rt);
    }
    // Drops the records of the previous pass, so a child that has left the list does not stay
    // tracked; placing a child adds it again.
    tracker_.Clear();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    // Relies on the enum counting left to right, then top to bottom, in rows of three. Value 5
    // gives 5 % 3 = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float available = rectTransform()->rect().size()[axis];
    // With 200 available, 100 of content and padding of 10 on both sides, the surplus is 80, and
    // centring starts at 10 + 40 = 50. Content that is too large makes the surplus negative, so
    // centred content spills over both ends.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxisWithScale(child, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(child, axis, pos, size, 1.0f);
}

// Places the child at its own size: sizeDelta is read but neither changed nor tracked as driven.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor) {
    if (!child) return;
    tracker_.Add(this, child,
                 axis == 0 ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::AnchorMinX |
                                 DrivenTransformProperties::AnchorMaxX
                           : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::AnchorMinY |
                                 DrivenTransformProperties::AnchorMaxY);
    glm::vec2 amin = child->anchorMin();
    glm::vec2 amax = child->anchorMax();
    // Pins both anchors to the left or top edge, so that pos is an offset from that edge and
    // sizeDelta is the full size. A child that was stretched on this axis loses its stretch.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child->SetAnchors(amin, amax);
    glm::vec2 a = child->anchoredPosition();
    const float size = child->sizeDelta()[axis];
    const float pv = child->pivot()[axis];
    // The anchored position locates the pivot, so the distance from edge to pivot is added. For
    // pos 10, size 100, pivot 0.5 and scale 1, x is 60; y is -60, because y grows upwards while
    // pos counts down from the top.
    a[axis] = axis == 0 ? pos + size * pv * scaleFactor : -pos - size * (1.0f - pv) * scaleFactor;
    child->SetAnchoredPosition(a);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size,
                                             float scaleFactor) {
    if (!child) return;
    tracker_.Add(this, child,
                 axis == 0 ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::AnchorMinX |
                                 DrivenTransformProperties::AnchorMaxX | DrivenTransformProperties::SizeDeltaX
                           : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::AnchorMinY |
                                 DrivenTransformProperties::AnchorMaxY | DrivenTransformProperties::SizeDeltaY);
    glm::vec2 amin = child->anchorMin();
    glm::vec2 amax = child->anchorMax();
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child->SetAnchors(amin, amax);
    glm::vec2 sd = child->sizeDelta();
    // The unscaled size is stored; scaleFactor affects only the pivot offset below. With pos 10,
    // size 100, pivot 0.5 and scale 2, x becomes 10 + 100 = 110.
    sd[axis] = size;
    child->SetSizeDelta(sd);
    glm::vec2 a = child->anchoredPosition();
    const float pv = child->pivot()[axis];
    a[axis] = axis == 0 ? pos + size * pv * scaleFactor : -pos - size * (1.0f - pv) * scaleFactor;
    child->SetAnchoredPosition(a);
}

}  // namespace engine
