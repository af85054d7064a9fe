/*
 * Lets a rect take its size from its own layout content. Enabling it or changing a mode marks the
 * rect for rebuild; the layout pass then calls the horizontal and vertical steps, which read the
 * wanted size and write it to the rect. Both steps share one tracker of driven properties, so the
 * horizontal one must run first.
 */
#include "engine/layout/ContentSizeFitter.h"

#include "engine/layout/LayoutSystem.h"
#include "engine/layout/LayoutUtility.h"
#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Fit = ContentSizeFitter::FitMode;

const bool names = EnumNames<Fit>::Set(
    {{"Unconstrained", Fit::Unconstrained}, {"MinSize", Fit::MinSize}, {"PreferredSize", Fit::PreferredSize}});

// Testing names first ties the registration to the enum names, which are set above it in the same
// file and so are initialised earlier.
const bool registered =
    names &&
    TypeRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Property<Fit>("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::SetHorizontalFit)
        .Property<Fit>("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::SetVerticalFit)
        .Done();

}  // namespace

void ContentSizeFitter::OnEnable() {
    LayoutSystem::Register(this);
    SetDirty();
}

void ContentSizeFitter::OnDisable() {
    tracker_.Clear();
    LayoutSystem::Unregister(this);
}

// An inactive object is not marked; OnEnable marks it when it comes back.
void ContentSizeFitter::SetDirty() {
    if (gameObject() && gameObject()->activeInHierarchy())
        LayoutSystem::MarkForRebuild(RectTransform::Require(gameObject()));
}

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    fit_[0] = mode;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    fit_[1] = mode;
    SetDirty();
}

// Clearing here drops the entries of both axes from the last pass, so an axis since set to
// Unconstrained is no longer driven. The vertical step must not clear, or it would lose the width
// entry.
void ContentSizeFitter::SetLayoutHorizontal() {
    tracker_.Clear();
    FitAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical() { FitAlongAxis(1); }

void ContentSizeFitter::FitAlongAxis(int axis) {
    const FitMode mode = fit_[axis];
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = RectTransform::Require(gameObject());
    // Only the fitted axis is claimed, leaving the other one free.
    tracker_.Add(this, rt, axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace engine
