/*
 * Stores the layout settings of one element and asks for a layout rebuild after each write. Values
 * are kept as given, with no range check, and setting an equal value still asks for a rebuild.
 */
#include "engine/LayoutElement.h"

#include "engine/LayoutSystem.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<LayoutElement>("LayoutElement").Done();

}  // namespace

// Called after the field is written. On an inactive or unattached element the new value is kept
// but no rebuild is requested.
void LayoutElement::SetDirty() {
    if (gameObject() && gameObject()->activeInHierarchy())
        LayoutSystem::MarkForRebuild(RectTransform::Require(gameObject()));
}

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
void LayoutElement::SetLayoutPriority(int v) {
    layoutPriority_ = v;
    SetDirty();
}

}  // namespace engine
