/*
 * Stores size overrides and the ignore flag for one object and asks for a layout pass when one is
 * set. The setters assign their field and call SetDirty, which hands the object's rect to
 * LayoutSystem. Old and new values aren't compared, so setting the same value again also queues a
 * pass.
 */
#include "engine/layout/LayoutElement.h"

#include "engine/layout/LayoutSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Sizes below 0 mean "not set", as in code.
const bool registered =
    TypeRegistry::Register<LayoutElement>("LayoutElement")
        .Property<bool>("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property<float>("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
        .Property<float>("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
        .Property<float>("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth)
        .Property<float>("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight)
        .Property<float>("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property<float>("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight)
        .Property<int>("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority)
        .Done();

}  // namespace

// Queues nothing while the object is inactive; the call from OnEnable covers values set in that
// time.
void LayoutElement::SetDirty() {
    if (gameObject() && gameObject()->activeInHierarchy())
        LayoutSystem::MarkForRebuild(RectTransform::Require(gameObject()));
}

// Changes which children the parent group collects. Marking this rect is enough, as MarkForRebuild
// climbs to the enabled groups above it.
void LayoutElement::SetIgnoreLayout(bool v) {
    ignoreLayout_ = v;
    SetDirty();
}
void LayoutElement::SetMinWidth(float v) {
    minWidth_ = v;
    SetDirty();
}
void LayoutElement::SetMinHeight(float v) {
    minHeight_ = v;
    SetDirty();
}
void LayoutElement::SetPreferredWidth(float v) {
    preferredWidth_ = v;
    SetDirty();
}
void LayoutElement::SetPreferredHeight(float v) {
    preferredHeight_ = v;
    SetDirty();
}
void LayoutElement::SetFlexibleWidth(float v) {
    flexibleWidth_ = v;
    SetDirty();
}
void LayoutElement::SetFlexibleHeight(float v) {
    flexibleHeight_ = v;
    SetDirty();
}
// Can change which element on the object wins, and so the sizes a group sees.
void LayoutElement::SetLayoutPriority(int v) {
    layoutPriority_ = v;
    SetDirty();
}

}  // namespace engine
